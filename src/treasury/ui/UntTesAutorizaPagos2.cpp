/*
 * Requests the payment of one payable from a chosen bank account. It shows the amount still
 * pending, proposes that amount as the value, and prefills the beneficiary NIT and the concept
 * from the payable. abonar parses the value and checks the NIT. It then builds a SolicitudPago and
 * authorises it through CuentasPorPagar, reports the request number and what is left, and accepts.
 * Every other way of closing runs through the reject override, which logs the on-screen values
 * with CuentasPorPagar::cancelar before closing.
 */
#include "UntTesAutorizaPagos2.h"
#include "AmountBox.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "Payables.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesAutorizaPagosComun.h"
#include "VoucherPickers.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTesAutorizaPagos2::TFrmTesAutorizaPagos2(const QString &compania, int cxp, const QString &cuentaBancaria,
                                             QWidget *parent)
    : QDialog(parent), m_db(TesAutoriza::db()), m_compania(compania.trimmed()), m_cxp(cxp),
      m_cuentaBancaria(cuentaBancaria.trimmed())
{
    setWindowTitle(QStringLiteral("Pago de la Cuenta Por Pagar %1").arg(cxp));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_saldo = new QLabel(this);
    m_saldo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_valor = new QLineEdit(this);
    AmountBox::install(m_valor, QStringLiteral("Valor"));
    m_beneficiario = new QLineEdit(this);
    m_beneficiario->setToolTip(QStringLiteral("Doble click para buscar el tercero"));
    // The filter turns a double click on the beneficiary into the third-party picker.
    m_beneficiario->installEventFilter(this);
    m_concepto = new QLineEdit(this);
    m_concepto->setMaxLength(40);
    m_concepto->setMinimumWidth(320);
    form->addRow(QStringLiteral("SALDO CUENTA POR PAGAR :"), m_saldo);
    form->addRow(QStringLiteral("VALOR A CANCELAR : "), m_valor);
    form->addRow(QStringLiteral("BENEFICIARIO DEL CHEQUE : "), m_beneficiario);
    form->addRow(QStringLiteral("CONCEPTO DEL PAGO : "), m_concepto);
    form->addRow(QStringLiteral("CUENTA BANCARIA : "), new QLabel(m_cuentaBancaria, this));
    layout->addLayout(form);
    m_dispersion = new QCheckBox(QStringLiteral("Por Dispersión de Fondos"), this);
    layout->addWidget(m_dispersion);
    layout->addStretch();

    auto *botones = new QHBoxLayout;
    auto *cancelar = new QPushButton(QStringLiteral("<< &Cancelar"), this);
    m_abonar = new QPushButton(QStringLiteral("Abonar"), this);
    for (QPushButton *b : {cancelar, m_abonar})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(cancelar);
    botones->addWidget(m_abonar);
    layout->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, [this] { this->cancelar(); });
    connect(m_abonar, &QPushButton::clicked, this, [this] { abonar(); });

    protegerBd([this] {
        CuentasPorPagar cxp(m_db, UsuarioActual);
        // The value box starts at the full pending amount, so leaving it unchanged asks for
        // everything still due.
        const double pendiente = cxp.pendiente(m_compania, m_cxp);
        m_saldo->setText(Fmt::formatFloat(QStringLiteral("###,###.00."), pendiente));
        m_valor->setText(Fmt::formatFloat(QStringLiteral("#,##0.00"), pendiente));
        // If the payable cannot be read, the beneficiary and concept stay empty.
        if (const auto c = cxp.leer(m_compania, m_cxp)) {
            m_beneficiario->setText(TesAutoriza::nit(c->nit));
            m_concepto->setText(c->detalle);
        }
    });
    resize(560, 260);
}

QString TFrmTesAutorizaPagos2::textoSaldo() const
{
    return m_saldo->text();
}

void TFrmTesAutorizaPagos2::abonar()
{
    // An unreadable amount is reported and focus goes back to the value box.
    const Fmt::Parsed valor = Fmt::parseAmount(m_valor->text().trimmed());
    if (!valor.ok) {
        TesAutoriza::mostrar(this, valor.error);
        m_valor->setFocus();
        return;
    }
    QString error;
    double beneficiario = 0;
    if (!validarNit(m_beneficiario->text().trimmed(), &error, &beneficiario)) {
        TesAutoriza::mostrar(this, error);
        m_beneficiario->setFocus();
        return;
    }
    SolicitudPago s;
    s.compania = m_compania;
    s.cxp = m_cxp;
    s.valor = valor.value;
    // Both the parsed amount and the text as typed are sent.
    s.textoValor = m_valor->text().trimmed();
    s.beneficiario = beneficiario;
    s.concepto = m_concepto->text().trimmed();
    s.cuentaBancaria = m_cuentaBancaria;
    s.dispersion = m_dispersion->isChecked();
    ResultadoCxp r;
    // When protegerBd reports a failure, the window stays open with no further message here.
    if (!protegerBd([&] { r = CuentasPorPagar(m_db, UsuarioActual).autorizar(s); }))
        return;
    if (!r) {
        TesAutoriza::mostrar(this, r.mensaje);
        // Only the kNegativo refusal resets the value to "0". Other refusals keep what was typed.
        if (r.mensaje == CuentasPorPagar::kNegativo)
            m_valor->setText(QStringLiteral("0"));
        m_valor->setFocus();
        return;
    }
    // Written and committed: say what was authorised and what is left.
    QString aviso = QStringLiteral("Autorizado el pago No. %1 por %2 de la cuenta por pagar %3")
                        .arg(r.numero)
                        .arg(TesAutoriza::monto(r.valor))
                        .arg(m_cxp);
    // r.pagada decides the ending. Otherwise the amount still to authorise is added.
    aviso += r.pagada ? QStringLiteral(", que queda pagada.")
                      : QStringLiteral(". Queda por autorizar: %1").arg(TesAutoriza::monto(r.pendiente));
    TesAutoriza::mostrar(this, aviso);
    // accept does not pass through reject, so a successful authorisation is not logged as a
    // cancellation.
    accept();
}

void TFrmTesAutorizaPagos2::cancelar()
{
    // The button goes through reject so it shares the logging path with Escape and the close
    // button.
    reject();
}

void TFrmTesAutorizaPagos2::reject()
{
    // "<< &Cancelar", Escape or the window's close button: the log keeps what
    // was on the screen.
    SolicitudPago s;
    // Only the company, payable, typed value, concept and beneficiary are filled. The other fields
    // keep SolicitudPago's defaults.
    s.compania = m_compania;
    s.cxp = m_cxp;
    s.textoValor = m_valor->text().trimmed();
    s.concepto = m_concepto->text().trimmed();
    QString error;
    validarNit(m_beneficiario->text().trimmed(), &error, &s.beneficiario);   // for the log; unreadable: 0
    protegerBd([&] { CuentasPorPagar(m_db, UsuarioActual).cancelar(s); });
    // The window closes even if logging the cancellation failed, because this runs after
    // protegerBd whatever it returned.
    QDialog::reject();
}

bool TFrmTesAutorizaPagos2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_beneficiario && event->type() == QEvent::MouseButtonDblClick) {
        double nit = 0;
        if (VoucherPickers::tercero(this, &nit))
            m_beneficiario->setText(TesAutoriza::nit(nit));
        // The double click is consumed even when the picker is cancelled.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
