/*
 * Shows the company's seven withholding accounts in boxes kept in m_cajas under their COMPANIA
 * column names, fills them once from CajaMenor::leerCuentasRetencion and writes them back through
 * guardar when the dialog finishes. The event filter on every box turns a double-click into the
 * account look-up. Since Salir, Escape and the close button all end in done, each way of leaving
 * saves first. guardar tells a database failure apart from a refusal text returned by the save,
 * and m_rechazado carries that choice to done.
 */
#include "UntPagosCuentas.h"

#include "CajaMenor.h"
#include "ProtegerBd.h"
#include "UntCajaMenor.h"
#include "VoucherPickers.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPagosCuentas::TFrmPagosCuentas(const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(CajaMenorUi::db()), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Parametros en Recibos de Caja"));
    setObjectName(QStringLiteral("FrmPagosCuentas"));
    auto *layout = new QVBoxLayout(this);
    // Each box is registered under its column name, so the constructor, guardar and eventFilter
    // reach it by that key; "CTAICA" gets the object name "EdCTAICA".
    auto caja = [this](const QString &campo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Ed") + campo);
        e->setMaxLength(16);
        e->setMinimumWidth(160);
        e->setToolTip(QStringLiteral("Doble click: buscar cuenta"));
        // The filter is installed on this dialog, so a double-click on the box arrives in
        // eventFilter.
        e->installEventFilter(this);
        m_cajas.insert(campo, e);
        return e;
    };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Cuenta Retencion En Pagos :"), caja(QStringLiteral("CTARETENCION")));
    form->addRow(QStringLiteral("Cuenta Ica En Pagos :"), caja(QStringLiteral("CTAICA")));
    form->addRow(QStringLiteral("Cuenta Retencion de Iva En Pagos :"), caja(QStringLiteral("CTARETEIVA")));
    form->addRow(QStringLiteral("Cree  :"), caja(QStringLiteral("CTACREE")));
    layout->addLayout(form);
    auto *asumidas = new QGroupBox(QStringLiteral("Cuentas Asumidas"), this);
    auto *fa = new QFormLayout(asumidas);
    fa->addRow(QStringLiteral("Retencion :"), caja(QStringLiteral("CTARETENCIONASUMIDA")));
    fa->addRow(QStringLiteral("Ica :"), caja(QStringLiteral("CTAICAASUMIDA")));
    fa->addRow(QStringLiteral("Cree :"), caja(QStringLiteral("CTACREEASUMIDA")));
    layout->addWidget(asumidas);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    // With auto-default off, pressing Enter in a box does not press Salir and close (and save) the
    // window.
    salir->setAutoDefault(false);
    pie->addWidget(salir);
    layout->addLayout(pie);
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);

    // A read failure is caught here before any setText, so every box stays empty.
    protegerBd([&] {
        const CajaMenor::CuentasRetencion c = CajaMenor::leerCuentasRetencion(m_db, m_compania);
        m_cajas.value(QStringLiteral("CTARETENCION"))->setText(c.retencion);
        m_cajas.value(QStringLiteral("CTAICA"))->setText(c.ica);
        m_cajas.value(QStringLiteral("CTARETEIVA"))->setText(c.reteIva);
        m_cajas.value(QStringLiteral("CTACREE"))->setText(c.cree);
        m_cajas.value(QStringLiteral("CTARETENCIONASUMIDA"))->setText(c.retencionAsumida);
        m_cajas.value(QStringLiteral("CTAICAASUMIDA"))->setText(c.icaAsumida);
        m_cajas.value(QStringLiteral("CTACREEASUMIDA"))->setText(c.creeAsumida);
    });
}

void TFrmPagosCuentas::buscarCuenta(QLineEdit *caja)
{
    QString cuenta;
    // The box changes only when an account is chosen; cancelling the look-up keeps the typed text.
    if (VoucherPickers::cuenta(this, false, &cuenta))
        caja->setText(cuenta);
}

bool TFrmPagosCuentas::guardar()
{
    CajaMenor::CuentasRetencion c;
    c.retencion = m_cajas.value(QStringLiteral("CTARETENCION"))->text();
    c.ica = m_cajas.value(QStringLiteral("CTAICA"))->text();
    c.reteIva = m_cajas.value(QStringLiteral("CTARETEIVA"))->text();
    c.cree = m_cajas.value(QStringLiteral("CTACREE"))->text();
    c.retencionAsumida = m_cajas.value(QStringLiteral("CTARETENCIONASUMIDA"))->text();
    c.icaAsumida = m_cajas.value(QStringLiteral("CTAICAASUMIDA"))->text();
    c.creeAsumida = m_cajas.value(QStringLiteral("CTACREEASUMIDA"))->text();
    QString rechazo;
    // Reset on every call, so an earlier refusal does not turn a later database failure into a
    // kept-open window.
    m_rechazado = false;
    // On a database failure m_rechazado stays false, which lets done close the window.
    if (!protegerBd([&] { rechazo = CajaMenor::guardarCuentasRetencion(m_db, m_compania, c); }))
        return false;
    // A non-empty text from the save is the reason for refusing; the window stays open so the
    // account can be corrected.
    if (!rechazo.isEmpty()) {
        m_rechazado = true;
        CajaMenorUi::mostrar(this, rechazo);
        return false;
    }
    return true;
}

bool TFrmPagosCuentas::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double-click on one of the boxes is consumed; every other event, and double-clicks
    // elsewhere, go on to QDialog.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QLineEdit *e : std::as_const(m_cajas))
            if (watched == e) {
                buscarCuenta(e);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void TFrmPagosCuentas::done(int result)
{
    // A refused account keeps the window open to correct it; a database
    // failure has been shown and lets it close.
    if (!guardar() && m_rechazado)
        return;
    QDialog::done(result);
}
