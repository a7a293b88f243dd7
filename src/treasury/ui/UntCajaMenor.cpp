/*
 * Builds the petty-cash entry window and fills three combo boxes with the companies, the concepts
 * and the cash accounts. Any change of company, concept, account or calendar date recomputes two
 * things: the balance of the chosen account on that date, and the next voucher number for the
 * chosen concept's voucher type. ">> &Siguiente" refreshes again, checks that all three choices
 * are made and runs the movement dialog modally with them and the date, then refreshes once more.
 * The CajaMenorUi entries are std::function variables, so the message boxes and the report preview
 * can be swapped for other callables.
 */
#include "UntCajaMenor.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "UntCajaConceptosMovimiento.h"
#include "UntPagosCuentas.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace CajaMenorUi {

std::function<void(QWidget *, const QString &)> mostrar = [](QWidget *parent, const QString &texto) {
    QMessageBox::information(parent, QStringLiteral("Caja Menor"), texto);
};

// No is the default button, so only an explicit Yes returns true.
std::function<bool(QWidget *, const QString &)> confirmar = [](QWidget *parent, const QString &texto) {
    return QMessageBox::question(parent, QStringLiteral("Caja Menor"), texto, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
};

std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme =
    [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };

// The constructor stores this connection in m_db, and every query of the window goes through it.
QSqlDatabase db()
{
    return Db::database(Db::kMain);
}

} // namespace CajaMenorUi

TFrmCajaMenor::TFrmCajaMenor(QWidget *parent) : QDialog(parent), m_db(CajaMenorUi::db())
{
    setWindowTitle(QStringLiteral("Movimiento de  Caja Menor"));
    setObjectName(QStringLiteral("FrmCajaMenor"));
    auto *layout = new QVBoxLayout(this);

    auto *menu = new QMenuBar(this);
    QMenu *parametros = menu->addMenu(QStringLiteral("Parametros"));
    QAction *cuentas = parametros->addAction(QStringLiteral("Cuentas"));
    cuentas->setObjectName(QStringLiteral("MnCuentas"));
    connect(cuentas, &QAction::triggered, this, [this] { abrirCuentas(); });
    layout->setMenuBar(menu);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Facturado a Nombre de :"), this), 0, 0);
    m_compania = new QComboBox(this);
    m_compania->setObjectName(QStringLiteral("CbCompania"));
    grid->addWidget(m_compania, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Concepto"), this), 1, 0);
    m_concepto = new QComboBox(this);
    m_concepto->setObjectName(QStringLiteral("CbConcepto"));
    grid->addWidget(m_concepto, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cuenta Caja"), this), 2, 0);
    m_cuenta = new QComboBox(this);
    m_cuenta->setObjectName(QStringLiteral("CbCuenta"));
    grid->addWidget(m_cuenta, 2, 1);
    // 380 pixels for each of the three combo boxes.
    for (QComboBox *c : {m_compania, m_concepto, m_cuenta})
        c->setMinimumWidth(380);
    layout->addLayout(grid);

    m_calendario = new QCalendarWidget(this);
    m_calendario->setObjectName(QStringLiteral("Calendario"));
    m_calendario->setSelectedDate(QDate::currentDate());
    m_calendario->setGridVisible(true);
    // Month and day names follow Spanish (Colombia).
    m_calendario->setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    layout->addWidget(m_calendario);

    auto *saldo = new QGroupBox(QStringLiteral("Saldo Caja :"), this);
    auto *saldoLayout = new QVBoxLayout(saldo);
    m_saldo = new QLabel(saldo);
    m_saldo->setObjectName(QStringLiteral("LblSaldo"));
    // The same bold font is used again for the voucher number.
    QFont f = m_saldo->font();
    f.setBold(true);
    m_saldo->setFont(f);
    saldoLayout->addWidget(m_saldo);
    layout->addWidget(saldo);

    auto *pie = new QHBoxLayout;
    pie->addWidget(new QLabel(QStringLiteral("Consecutivo"), this));
    m_consecutivo = new QLabel(this);
    m_consecutivo->setObjectName(QStringLiteral("LblConsecutivo"));
    m_consecutivo->setFont(f);
    m_consecutivo->setMinimumWidth(80);
    pie->addWidget(m_consecutivo);
    pie->addStretch();
    m_siguiente = new QPushButton(QStringLiteral(">> &Siguiente"), this);
    // Without autoDefault, pressing Enter in a combo box or the calendar does not click the
    // button.
    m_siguiente->setAutoDefault(false);
    pie->addWidget(m_siguiente);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setAutoDefault(false);
    pie->addWidget(salir);
    layout->addLayout(pie);

    // The lists are filled before the signals are connected, so adding items does not fire
    // refrescar over half-filled lists. The explicit refrescar at the end does the first
    // computation.
    cargar();
    connect(m_compania, &QComboBox::currentIndexChanged, this, [this] { refrescar(); });
    connect(m_concepto, &QComboBox::currentIndexChanged, this, [this] { refrescar(); });
    connect(m_cuenta, &QComboBox::currentIndexChanged, this, [this] { refrescar(); });
    connect(m_calendario, &QCalendarWidget::selectionChanged, this, [this] { refrescar(); });
    connect(m_siguiente, &QPushButton::clicked, this, [this] { abrirMovimiento(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    refrescar();
}

void TFrmCajaMenor::cargar()
{
    protegerBd([&] {
        // With no DmContabilidad, nothing is preselected from the main window, and the combo keeps
        // the first company added.
        const QString actual = DmContabilidad ? DmContabilidad->companiaActual() : QString();
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
        // Each item is shown as "code - name" and carries the bare code as data, which is what
        // companiaActual returns.
        while (Db::next(q))
            m_compania->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
        const int i = m_compania->findData(actual);
        if (i >= 0)
            m_compania->setCurrentIndex(i);
        // The concepts are kept so that refrescar can find the voucher type of the selected item.
        m_conceptos = CajaMenor::conceptos(m_db);
        for (const CajaMenor::Concepto &c : m_conceptos)
            m_concepto->addItem(c.descripcion, c.item);
        for (const CajaMenor::CuentaCaja &c : CajaMenor::cuentasCaja(m_db))
            m_cuenta->addItem(c.cuenta + QStringLiteral(" ") + c.descripcion, c.cuenta);
    });
}

// With nothing selected, these return an empty string or 0, because currentData is then invalid.
QString TFrmCajaMenor::companiaActual() const { return m_compania->currentData().toString(); }
int TFrmCajaMenor::conceptoActual() const { return m_concepto->currentData().toInt(); }
QString TFrmCajaMenor::cuentaActual() const { return m_cuenta->currentData().toString(); }

void TFrmCajaMenor::refrescar()
{
    protegerBd([&] {
        const QDate fecha = m_calendario->selectedDate();
        // With no cash account, no balance query runs: the balance is 0 and the label is blank.
        m_valorSaldo = cuentaActual().isEmpty() ? 0 : CajaMenor::saldoCaja(m_db, companiaActual(), cuentaActual(), fecha);
        m_saldo->setText(cuentaActual().isEmpty() ? QString() : CajaMenor::textoSaldo(fecha, m_valorSaldo));
        QString numero;
        // If the selected concept has no voucher type, the number stays empty. If several concepts
        // share the item, the last one with a type decides.
        for (const CajaMenor::Concepto &c : m_conceptos)
            if (c.item == conceptoActual() && !c.tipoComprobante.isEmpty())
                numero = QString::number(CajaMenor::siguienteComprobante(m_db, companiaActual(), c.tipoComprobante));
        m_consecutivo->setText(numero);
    });
}

void TFrmCajaMenor::abrirMovimiento()
{
    // Refreshing first means the checks below and the dialog see the current choices.
    refrescar();
    if (companiaActual().isEmpty() || m_concepto->currentIndex() < 0 || cuentaActual().isEmpty()) {
        CajaMenorUi::mostrar(this, QStringLiteral("Escoja la compañía, el concepto y la cuenta de caja"));
        return;
    }
    // Built on the stack with this window as parent and destroyed when the method returns. If the
    // concept could not be read (listo false), the dialog is never shown.
    TFrmCajaConceptosMovimiento w(companiaActual(), conceptoActual(), cuentaActual(), m_calendario->selectedDate(),
                                  this);
    if (!w.listo())
        return;
    w.exec();
    // A posted movement changes the balance and takes a voucher number, so both are recomputed.
    refrescar();
}

void TFrmCajaMenor::abrirCuentas()
{
    // Without a company, the menu entry does nothing.
    if (companiaActual().isEmpty())
        return;
    TFrmPagosCuentas w(companiaActual(), this);
    w.exec();
}
