/*
 * Runs the year-end closing of results for one company. Picking a company fills in its default
 * closing date, its year and a voucher type. "Preparar" has Cierre prepare the closing, shows the
 * voucher type and number, lists each account to close with its final balance, and only then
 * enables "Ejecutar". Typing in the date or account fields, choosing a calendar date or changing
 * company all go through cambio(), which disables Ejecutar and empties the list, so the user must
 * prepare again. Ejecutar reads the fields again, asks for confirmation, runs the closing, shows
 * the summary, can preview the voucher and then accepts the dialog.
 */
#include "UntCierredeResultados.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PeriodoBalance.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntCalendario.h"
#include "UserMessage.h"
#include "PreviewWindow.h"
#include "VoucherReport.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
// Used both to show and to parse the closing date; text that does not match parses to an invalid
// date, which leerParametros rejects.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
}

TFrmCierredeResultados::TFrmCierredeResultados(QWidget *parent) : TFrmCierredeResultados(Db::database(), parent) {}

TFrmCierredeResultados::TFrmCierredeResultados(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Cierre de Resultados"));
    // Default message, question and preview handlers; tests can swap mostrar, confirmar and
    // mostrarInforme before calling preparar or ejecutar.
    mostrar = [this](const QString &texto) { QMessageBox::information(this, windowTitle(), texto); };
    confirmar = [this](const QString &pregunta) {
        return QMessageBox::question(this, windowTitle(), pregunta, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
               == QMessageBox::Yes;
    };
    // The record source is moved into the preview, which takes ownership of it.
    mostrarInforme = [](QWidget *padre, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> f) {
        Rpt::PreviewWindow::preview(r, std::move(f), padre);
    };

    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(30);
    CmbCompania->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    LblAno = new QLabel;
    EdtFecha = new QLineEdit;
    EdtFecha->setToolTip(QStringLiteral("Doble clic: calendario"));
    // A double click on the date goes through eventFilter and opens the calendar.
    EdtFecha->installEventFilter(this);
    // Default result, loss and profit accounts; they are read as trimmed text only when preparing
    // or executing.
    EdtResultado = new QLineEdit(QStringLiteral("590505"));
    EdtPerdida = new QLineEdit(QStringLiteral("361005"));
    EdtUtilidad = new QLineEdit(QStringLiteral("360505"));
    for (QLineEdit *e : {EdtFecha, EdtResultado, EdtPerdida, EdtUtilidad})
        e->setMaximumWidth(140);
    EdtTipo = new QLineEdit;
    EdtTipo->setReadOnly(true);
    EdtNumero = new QLineEdit;
    EdtNumero->setReadOnly(true);
    for (QLineEdit *e : {EdtTipo, EdtNumero})
        e->setMaximumWidth(120);
    BtnPreparar = new QToolButton;
    BtnPreparar->setText(QStringLiteral("Preparar"));
    BtnPreparar->setArrowType(Qt::DownArrow);
    BtnPreparar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtnPreparar->setToolTip(QStringLiteral("Prepara las fechas del cierre y lista las cuentas a cerrar"));
    BtnEjecutar = new QPushButton(QStringLiteral("Ejecutar"));
    // Stays disabled until preparar succeeds with the current inputs.
    BtnEjecutar->setEnabled(false);
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));

    // The four columns match the four items that preparar appends for each account.
    Modelo = new QStandardItemModel(0, 4, this);
    Modelo->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Descripcion"),
                                       QStringLiteral("Tipo Auxiliar"), QStringLiteral("Saldo Final")});
    Grid = new QTableView;
    Grid->setModel(Modelo);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(false);
    ajustarColumnas(Grid);

    auto *datos = new QFormLayout;
    auto *filaCompania = new QHBoxLayout;
    filaCompania->addWidget(CmbCompania, 1);
    filaCompania->addWidget(LblAno);
    datos->addRow(QStringLiteral("Compañia"), filaCompania);
    datos->addRow(QStringLiteral("Fecha"), EdtFecha);
    datos->addRow(QStringLiteral("Cuenta de Resultado ?"), EdtResultado);
    datos->addRow(QStringLiteral("Cuenta de Perdida ?"), EdtPerdida);
    datos->addRow(QStringLiteral("Cuenta de Utilidad ?"), EdtUtilidad);

    auto *comprobante = new QGroupBox;
    auto *filaComprobante = new QFormLayout(comprobante);
    filaComprobante->addRow(QStringLiteral("Tipo de Comprobante"), EdtTipo);
    filaComprobante->addRow(QStringLiteral("Numero de Comprobante"), EdtNumero);
    filaComprobante->addRow(QString(), BtnPreparar);

    auto *arriba = new QHBoxLayout;
    arriba->addLayout(datos, 3);
    arriba->addWidget(comprobante, 2);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnEjecutar);
    botones->addWidget(BtnSalir);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(Grid, 1);
    layout->addLayout(botones);
    resize(920, 560);

    // The companies, the selected one first.
    protegerBd([&] {
        // The company already selected in DmContabilidad, when that object exists, is picked. A
        // company without a name is shown by its code, and the code is kept as item data, which is
        // what compania() returns.
        const QString actual = DmContabilidad ? DmContabilidad->companiaActual() : QString();
        for (const CompaniaBalance &c : companiasBalance(m_db))
            CmbCompania->addItem(c.nombre.isEmpty() ? c.codigo : c.nombre, c.codigo);
        const int i = CmbCompania->findData(actual);
        if (i >= 0)
            CmbCompania->setCurrentIndex(i);
        // Called directly because the combo's signal is connected only below, so filling and
        // selecting here does not trigger it.
        companiaElegida();
    });

    connect(CmbCompania, &QComboBox::currentIndexChanged, this, [this] { protegerBd([&] { companiaElegida(); }); });
    // textEdited fires only when the user types, not on setText, so the date that companiaElegida
    // writes does not call cambio a second time.
    for (QLineEdit *e : {EdtFecha, EdtResultado, EdtPerdida, EdtUtilidad})
        connect(e, &QLineEdit::textEdited, this, &TFrmCierredeResultados::cambio);
    connect(BtnPreparar, &QToolButton::clicked, this, &TFrmCierredeResultados::preparar);
    connect(BtnEjecutar, &QPushButton::clicked, this, &TFrmCierredeResultados::ejecutar);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmCierredeResultados::compania() const { return CmbCompania->currentData().toString(); }

void TFrmCierredeResultados::companiaElegida()
{
    const QString cia = compania();
    // With no company or no default date, the year label, the date and the voucher type are all
    // left blank. For example, a default date in year N shows "Año N", that date, and N as the
    // type.
    const QDate fecha = cia.isEmpty() ? QDate() : Cierre::fechaPorDefecto(m_db, cia);
    LblAno->setText(fecha.isValid() ? QStringLiteral("Año %1").arg(fecha.year()) : QString());
    EdtFecha->setText(fecha.isValid() ? fecha.toString(kFormatoFecha) : QString());
    // The voucher type starts as the year; preparar replaces it with the type that Cierre returns.
    EdtTipo->setText(fecha.isValid() ? QString::number(fecha.year()) : QString());
    cambio();
}

// Anything changed after the preparation asks for a new one.
void TFrmCierredeResultados::cambio()
{
    // Clears the voucher number and the grid but keeps the voucher type.
    BtnEjecutar->setEnabled(false);
    EdtNumero->clear();
    Modelo->removeRows(0, Modelo->rowCount());
}

bool TFrmCierredeResultados::eventFilter(QObject *watched, QEvent *event)
{
    // The calendar opens at the typed date (an invalid date if the text can't be read). The chosen
    // date is read from FechaCalendario. The event is consumed either way, so the line edit never
    // sees the double click.
    if (watched == EdtFecha && event->type() == QEvent::MouseButtonDblClick) {
        TFrmCalendario calendario(this);
        if (calendario.pedirFecha(QDate::fromString(EdtFecha->text().trimmed(), kFormatoFecha))) {
            EdtFecha->setText(FechaCalendario.toString(kFormatoFecha));
            cambio();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Fills p from the form and stops at the first problem: no company, then a date not in dd/MM/yyyy.
// The account codes are only trimmed here; Cierre reports bad ones as a CierreError.
bool TFrmCierredeResultados::leerParametros(Cierre::Parametros *p)
{
    p->compania = compania();
    if (p->compania.isEmpty()) {
        mostrar(QStringLiteral("Seleccione la compañía"));
        return false;
    }
    p->fecha = QDate::fromString(EdtFecha->text().trimmed(), kFormatoFecha);
    if (!p->fecha.isValid()) {
        mostrar(QStringLiteral("La fecha de cierre no es válida (dd/mm/aaaa): %1").arg(EdtFecha->text()));
        EdtFecha->setFocus();
        return false;
    }
    p->cuentaResultado = EdtResultado->text().trimmed();
    p->cuentaPerdida = EdtPerdida->text().trimmed();
    p->cuentaUtilidad = EdtUtilidad->text().trimmed();
    return true;
}

void TFrmCierredeResultados::rechazo(const CierreError &e)
{
    mostrar(e.mensaje);
    // e.campo chooses the field to focus: 1 result, 2 loss, 3 profit, 4 date. Zero or anything out
    // of range leaves the focus where it is, and the null entry at index 0 is never reached.
    QLineEdit *campos[] = {nullptr, EdtResultado, EdtPerdida, EdtUtilidad, EdtFecha};
    if (e.campo > 0 && e.campo <= 4)
        campos[e.campo]->setFocus();
}

void TFrmCierredeResultados::preparar()
{
    // Clearing first means a failed preparation leaves Ejecutar disabled and the grid empty.
    cambio();
    Cierre::Parametros p;
    if (!leerParametros(&p))
        return;
    protegerBd([&] {
        try {
            const Cierre::Preparacion prep = Cierre(m_db, UsuarioActual).preparar(p);
            // Kept so that ejecutar can build its confirmation text from it.
            m_preparacion = prep;
            EdtTipo->setText(prep.tipo);
            EdtNumero->setText(QString::number(prep.numero));
            for (const Cierre::CuentaACerrar &c : prep.cuentas) {
                // The balance is shown with thousands separators and two decimals, aligned right.
                auto *saldo = new QStandardItem(Fmt::formatFloat(QStringLiteral("###,###.00"), c.saldo));
                saldo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                Modelo->appendRow({new QStandardItem(c.cuenta), new QStandardItem(c.descripcion),
                                   new QStandardItem(c.tipoAuxiliar), saldo});
            }
            // Reached only if Cierre raised no CierreError; other exceptions leave this lambda and
            // go to protegerBd.
            BtnEjecutar->setEnabled(true);
        } catch (const CierreError &e) {
            rechazo(e);
        }
    });
}

void TFrmCierredeResultados::ejecutar()
{
    // The parameters are read again from the fields rather than from m_preparacion.
    Cierre::Parametros p;
    if (!leerParametros(&p))
        return;
    // The question is built from the parameters, the company's shown name and the kept
    // preparation.
    if (!confirmar(Cierre::confirmacion(p, CmbCompania->currentText(), m_preparacion)))
        return;
    // Any failure leaves the previous closing as it was (one transaction).
    Cierre::Resultado r;
    // A CierreError also calls cambio, so the user must prepare again. Database errors and other
    // exceptions keep the preparation and are shown as "Transacción Devuelta".
    try {
        r = Cierre(m_db, UsuarioActual).ejecutar(p);
    } catch (const CierreError &e) {
        rechazo(e);
        cambio();
        return;
    } catch (const Db::DbError &e) {
        mostrar(QStringLiteral("Transacción Devuelta\n") + Db::userMessage(e));
        return;
    } catch (const std::exception &e) {
        mostrar(QStringLiteral("Transacción Devuelta\n") + QString::fromUtf8(e.what()));
        return;
    }
    // The standard completion text, then the summary of parameters and result.
    mostrar(Cierre::kTerminoOk + QStringLiteral("\n\n") + Cierre::resumen(p, r));
    if (confirmar(QStringLiteral("¿Imprimir el comprobante de cierre?"))) {
        VoucherReport::Seleccion s;
        s.compania = p.compania;
        s.tipo = r.voucher.tipo;
        // Setting both ends of the range to the new voucher's number prints exactly that voucher.
        s.desde = s.hasta = r.voucher.numero;
        protegerBd([&] { mostrarInforme(this, VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s)); });
    }
    // The dialog closes whether or not the voucher was printed.
    accept();
}
