/*
 * Holds what the receipt windows share, together with the main receipts window. The TesRcY members
 * (message, yes/no question, text prompt, account search and report preview) are std::function
 * objects that the windows call instead of Qt dialogs, so they can be replaced. TFrmTesRcY pairs a
 * company navigator with a cash-box list, and whenever the company changes, leer refreshes the
 * receipt type and the consecutive. Its buttons open the receipt-building window, the retention
 * accounts window, voiding and reprinting. siguiente and cambiarConsecutivo call leer again when
 * they finish.
 */
#include "UntTesRcY.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "RecibosY.h"
#include "UntBuscaCuentas.h"
#include "UntPagosComun.h"
#include "UntTesRcYCuentas.h"
#include "UntTesRcYPaso1.h"
#include "UntTesReciboCajaY.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace TesRcY {

std::function<void(QWidget *, const QString &)> mostrar = [](QWidget *parent, const QString &texto) {
    QMessageBox::information(parent, QStringLiteral("Recibos de Caja"), texto);
};

// No is the default button, so pressing Enter or Escape without choosing answers false.
std::function<bool(QWidget *, const QString &)> confirmar = [](QWidget *parent, const QString &texto) {
    return QMessageBox::question(parent, QStringLiteral("Recibos de Caja"), texto, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
};

// The initial value comes in through texto, and texto is overwritten only when the user accepts,
// so a cancel leaves the caller's text as it was.
std::function<bool(QWidget *, const QString &, const QString &, QString *)> pedirTexto =
    [](QWidget *parent, const QString &titulo, const QString &etiqueta, QString *texto) {
        bool ok = false;
        const QString r = QInputDialog::getText(parent, titulo, etiqueta, QLineEdit::Normal, *texto, &ok);
        if (ok)
            *texto = r;
        return ok;
    };

// CuentaSeleccionada is cleared before the search dialog runs, so closing it without picking an
// account leaves the result empty and the function returns false.
std::function<bool(QWidget *, QString *)> buscarCuenta = [](QWidget *parent, QString *cuenta) {
    CuentaSeleccionada.clear();
    TFrmBuscaCuentas dlg(parent);
    dlg.exec();
    *cuenta = CuentaSeleccionada;
    return !cuenta->isEmpty();
};

std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme =
    [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };

QSqlDatabase db()
{
    return Db::database(Db::kMain);
}

// The pattern groups thousands and always shows two decimals, with at least one digit before the
// point.
QString monto(double valor)
{
    return Fmt::formatFloat(QStringLiteral("###,##0.00"), valor);
}

namespace {
// Event filter that turns a double-click on its watched widget into a call of m_f. It is parented
// to that widget, so it is deleted with it.
class FiltroDobleClic : public QObject
{
public:
    FiltroDobleClic(QObject *padre, std::function<void()> f) : QObject(padre), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Every other event passes through untouched. The double-click itself is consumed, so the
        // widget's own double-click handling, such as selecting a word in a line edit, does not
        // run.
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        m_f();
        return true;
    }

private:
    std::function<void()> m_f;
};
} // namespace

void alDobleClic(QWidget *w, std::function<void()> f)
{
    w->installEventFilter(new FiltroDobleClic(w, std::move(f)));
}

} // namespace TesRcY

TFrmTesRcY::TFrmTesRcY(QWidget *parent) : QDialog(parent), m_db(TesRcY::db())
{
    setWindowTitle(QStringLiteral("Recibos de Caja"));
    auto *layout = new QVBoxLayout(this);

    m_navegador = new NavegadorCompania(this);
    // Any company change rereads the receipt type and the consecutive for the new company.
    connect(m_navegador, &NavegadorCompania::cambio, this, [this] { protegerBd([this] { leer(); }); });
    layout->addWidget(m_navegador);

    auto *datos = new QGridLayout;
    datos->addWidget(new QLabel(QStringLiteral("Caja"), this), 0, 0);
    m_cajas = new QComboBox(this);
    m_cajas->setMinimumWidth(320);
    datos->addWidget(m_cajas, 0, 1);
    datos->addWidget(new QLabel(QStringLiteral("Tipo de Comprobante"), this), 1, 0);
    m_tipo = new QLabel(this);
    datos->addWidget(m_tipo, 1, 1);
    datos->addWidget(new QLabel(QStringLiteral("Número Recibo de Caja"), this), 2, 0);
    m_consecutivo = new QLineEdit(this);
    m_consecutivo->setReadOnly(true);
    m_consecutivo->setMaximumWidth(120);
    m_consecutivo->setToolTip(QStringLiteral("Doble Click Para Cambiar el Consecutivo"));
    // The number field is read-only, so a double-click through cambiarConsecutivo is the only way
    // to change it.
    TesRcY::alDobleClic(m_consecutivo, [this] { cambiarConsecutivo(); });
    datos->addWidget(m_consecutivo, 2, 1);
    datos->setColumnStretch(2, 1);
    layout->addLayout(datos);
    layout->addStretch();

    auto *botones = new QGridLayout;
    auto nuevo = [this](const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *siguiente = nuevo(QStringLiteral(">> &Siguiente"));
    QPushButton *cuentas = nuevo(QStringLiteral("Cuentas de Retencion...."));
    QPushButton *anular = nuevo(QStringLiteral(">> Anular Recibos de Caja"));
    QPushButton *reimprimir = nuevo(QStringLiteral("Reimpresion Recibos"));
    QPushButton *terminar = nuevo(QStringLiteral("<< &Terminar"));
    botones->addWidget(cuentas, 0, 0);
    botones->addWidget(anular, 0, 1);
    botones->addWidget(reimprimir, 0, 2);
    botones->addWidget(terminar, 1, 1);
    botones->addWidget(siguiente, 1, 2);
    layout->addLayout(botones);
    connect(siguiente, &QPushButton::clicked, this, [this] { this->siguiente(); });
    connect(cuentas, &QPushButton::clicked, this, [this] { this->cuentas(); });
    connect(anular, &QPushButton::clicked, this, [this] { this->anular(); });
    connect(reimprimir, &QPushButton::clicked, this, [this] { this->reimprimir(); });
    connect(terminar, &QPushButton::clicked, this, &QDialog::accept);

    // Cash boxes load once. The combo shows code and description but stores the trimmed code as
    // item data, which caja() returns. leer runs after the list is filled, for the company the
    // navigator starts on.
    protegerBd([this] {
        QSqlQuery c = Db::exec(m_db, QStringLiteral("SELECT CODIGOCAJA, DESCRIPCION FROM CAJAS ORDER BY CODIGOCAJA"));
        while (Db::next(c))
            m_cajas->addItem(Db::text(c, 0).trimmed() + QStringLiteral("  ") + Db::text(c, 1).trimmed(),
                             Db::text(c, 0).trimmed());
        leer();
    });
    resize(720, 260);
}

QString TFrmTesRcY::compania() const
{
    return m_navegador->compania();
}

void TFrmTesRcY::seleccionarCompania(const QString &codigo)
{
    // For the company already shown, the data is reread directly; any other code is handed to the
    // navigator.
    if (codigo.trimmed() == compania())
        protegerBd([this] { leer(); });
    else
        m_navegador->seleccionar(codigo);   // its signal reads the company's receipt data
}

void TFrmTesRcY::moverCompania(int paso)
{
    m_navegador->mover(paso);
}

QString TFrmTesRcY::caja() const
{
    return m_cajas->currentData().toString();
}

void TFrmTesRcY::elegirCaja(const QString &codigo)
{
    // An unknown code makes findData return -1, which clears the selection. caja() then returns an
    // empty string and siguiente refuses to continue.
    m_cajas->setCurrentIndex(m_cajas->findData(codigo));
}

void TFrmTesRcY::leer()
{
    m_tipo->setText(RecibosY::tipoRecibo(m_db, compania()));
    m_consecutivo->setText(QString::number(RecibosY::consecutivo(m_db, compania())));
}

void TFrmTesRcY::cambiarConsecutivo()
{
    QString texto = m_consecutivo->text();
    // The prompt starts from the shown number, and a cancel changes nothing.
    if (!TesRcY::pedirTexto(this, QStringLiteral("Cambia Consecutivo"), QStringLiteral("Número Recibo de Caja"), &texto))
        return;
    protegerBd([&] {
        // fijarConsecutivo returns an error text, or an empty one on success. leer runs either
        // way, so the field shows what is stored rather than what was typed.
        const QString error = RecibosY::fijarConsecutivo(m_db, compania(), texto);
        if (!error.isEmpty())
            TesRcY::mostrar(this, error);
        leer();
    });
}

void TFrmTesRcY::siguiente()
{
    // A cash box and a receipt voucher type are both required before a receipt can be built.
    if (caja().isEmpty()) {
        TesRcY::mostrar(this, QStringLiteral("Escoja la Caja del Recibo"));
        return;
    }
    if (m_tipo->text().isEmpty()) {
        TesRcY::mostrar(this, QStringLiteral("La compañía no tiene tipo de comprobante para los recibos de caja"));
        return;
    }
    {
        TFrmTesRcPaso1Y paso1(compania(), caja(), this);
        paso1.exec();
    }
    protegerBd([this] { leer(); });
}

void TFrmTesRcY::cuentas()
{
    TFrmTesRcYCuentas w(compania(), this);
    w.exec();
}

void TFrmTesRcY::anular()
{
    // Unlike cambiarConsecutivo, this prompt starts empty.
    QString texto;
    if (!TesRcY::pedirTexto(this, QStringLiteral("Cambia Consecutivo"), QStringLiteral("Número Recibo de Caja"), &texto))
        return;
    const Fmt::Parsed n = Fmt::parseInteger(texto.trimmed(), 1);
    if (!n.ok) {
        TesRcY::mostrar(this, RecibosY::kNumeroInvalido);
        return;
    }
    protegerBd([&] {
        const QString tipo = RecibosY::tipoRecibo(m_db, compania());
        // The receipt must exist in RC for this company, the selected cash box and the company's
        // receipt type before the user is asked to confirm.
        const bool existe = Db::scalar(m_db, QStringLiteral("SELECT 1 FROM RC WHERE CODIGOCOMPANIA = ? AND CODIGOCAJA = ? "
                                                            "AND TIPODOC = ? AND NUMERORECIBOCAJA = ?"),
                                       {compania(), caja(), tipo, int(n.value)})
                                .isValid();
        if (!existe) {
            TesRcY::mostrar(this, Recibos::kNoExiste);
            return;
        }
        if (!TesRcY::confirmar(this, QStringLiteral("Realmente Quiere Anularlo ?")))
            return;
        // Whatever anular reports, success or refusal, is shown through its mensaje.
        TesRcY::mostrar(this, RecibosY::anular(m_db, compania(), caja(), int(n.value)).mensaje);
    });
}

void TFrmTesRcY::reimprimir()
{
    QString texto;
    if (!TesRcY::pedirTexto(this, QStringLiteral("Reimpresion Recibos"), QStringLiteral("Número Recibo de Caja"), &texto))
        return;
    const Fmt::Parsed n = Fmt::parseInteger(texto.trimmed(), 1);
    if (!n.ok) {
        TesRcY::mostrar(this, RecibosY::kNumeroInvalido);
        return;
    }
    // Reprinting is keyed by company and number only; the selected cash box is not passed.
    protegerBd([&] { TFrmTesReciboCajaY::previsualizar(this, compania(), int(n.value)); });
}
