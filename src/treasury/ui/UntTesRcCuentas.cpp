/*
 * Edits a company's receipt parameter accounts. Each field is a QLineEdit stored in m_cajas under
 * its column name; Recibos::leerCuentas loads them, and guardar writes them back through
 * Recibos::guardarCuentas. Account fields open the account look-up on double-click through
 * eventFilter. Every close goes through done, which saves first and stays open only when
 * guardarCuentas refuses the values.
 */
#include "UntTesRcCuentas.h"

#include "ProtegerBd.h"
#include "Recibos.h"
#include "UntPagosComun.h"
#include "UntTesRcComun.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Parallel to kEtiquetas: index k is the account and the description of discount k+1, matching
// Cuentas::impuesto[k] and etiqueta[k].
const char *const kImpuestos[] = {"CTAIMPUESTO1RC", "CTAIMPUESTO2RC", "CTAIMPUESTO3RC"};
const char *const kEtiquetas[] = {"CTAIMPUESTO1RCL", "CTAIMPUESTO2RCL", "CTAIMPUESTO3RCL"};
} // namespace

TFrmTesRcCuentas::TFrmTesRcCuentas(const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(RecibosUi::db()), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Parmetros Recibos de caja"));
    setObjectName(QStringLiteral("FrmTesRcCuentas"));
    auto *layout = new QVBoxLayout(this);
    // Registers each editor in m_cajas under its field name. Only account fields get the event
    // filter, so only they react to double-clicks.
    auto caja = [this](const QString &campo, int largo, bool cuenta) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Ed") + campo);
        e->setMaxLength(largo);
        e->setMinimumWidth(cuenta ? 160 : 90);
        if (cuenta) {
            e->setToolTip(QStringLiteral("Doble click: buscar cuenta"));
            e->installEventFilter(this);
        }
        m_cajas.insert(campo, e);
        return e;
    };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Cuenta Retencion En Pagos :"), caja(QStringLiteral("CTARETENCION"), 16, true));
    form->addRow(QStringLiteral("Cuenta Ica En Pagos :"), caja(QStringLiteral("CTAICA"), 16, true));
    form->addRow(QStringLiteral("Cuenta Retencion de Iva En Pagos :"), caja(QStringLiteral("CTARETEIVA"), 16, true));
    form->addRow(QStringLiteral("Cuenta Retencion de Cree En Pagos :"), caja(QStringLiteral("CTACREERC"), 16, true));
    form->addRow(QStringLiteral("Proveedores Descuentos Pronto Pago :"), caja(QStringLiteral("CTAPROVEEDORES"), 16, true));
    auto *dif = new QHBoxLayout;
    dif->addWidget(new QLabel(QStringLiteral("Debito"), this));
    dif->addWidget(caja(QStringLiteral("CTAPDIFERNCIA"), 16, true));
    dif->addWidget(new QLabel(QStringLiteral("Credito"), this));
    dif->addWidget(caja(QStringLiteral("CTAPDIFERNCIACR"), 16, true));
    form->addRow(QStringLiteral("Diferencia en Cambio :"), dif);
    layout->addLayout(form);

    auto *descuentos = new QGroupBox(QStringLiteral("Descuento Pagos :"), this);
    auto *g = new QGridLayout(descuentos);
    g->addWidget(new QLabel(QStringLiteral("Cuenta"), descuentos), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Descripcion Impuestos"), descuentos), 0, 2);
    const QString kDescuentos[] = {QStringLiteral("Descuento 1"), QStringLiteral("Descuento 2"),
                                   QStringLiteral("Descuento 3")};
    // Three rows, each with the label in column 0, the account in column 1 and an eight-character
    // description in column 2.
    for (int k = 0; k < 3; ++k) {
        g->addWidget(new QLabel(kDescuentos[k], descuentos), k + 1, 0);
        g->addWidget(caja(QString::fromLatin1(kImpuestos[k]), 16, true), k + 1, 1);
        g->addWidget(caja(QString::fromLatin1(kEtiquetas[k]), 8, false), k + 1, 2);
    }
    layout->addWidget(descuentos);

    auto *pie = new QHBoxLayout;
    pie->addStretch();
    auto *grabar = new QPushButton(QStringLiteral("&Grabar"), this);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    grabar->setAutoDefault(false);
    salir->setAutoDefault(false);
    pie->addWidget(grabar);
    pie->addWidget(salir);
    layout->addLayout(pie);
    connect(grabar, &QPushButton::clicked, this, [this] { guardar(); });
    // accept ends in done, so Salir also saves.
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);

    // If the read fails inside protegerBd, the fields stay empty.
    protegerBd([&] {
        const Recibos::Cuentas c = Recibos::leerCuentas(m_db, m_compania);
        m_cajas.value(QStringLiteral("CTARETENCION"))->setText(c.retencion);
        m_cajas.value(QStringLiteral("CTAICA"))->setText(c.ica);
        m_cajas.value(QStringLiteral("CTARETEIVA"))->setText(c.reteIva);
        m_cajas.value(QStringLiteral("CTACREERC"))->setText(c.cree);
        m_cajas.value(QStringLiteral("CTAPROVEEDORES"))->setText(c.proveedores);
        m_cajas.value(QStringLiteral("CTAPDIFERNCIA"))->setText(c.difCambioDb);
        m_cajas.value(QStringLiteral("CTAPDIFERNCIACR"))->setText(c.difCambioCr);
        for (int k = 0; k < 3; ++k) {
            m_cajas.value(QString::fromLatin1(kImpuestos[k]))->setText(c.impuesto[k]);
            m_cajas.value(QString::fromLatin1(kEtiquetas[k]))->setText(c.etiqueta[k]);
        }
    });
}

void TFrmTesRcCuentas::buscarCuenta(QLineEdit *caja)
{
    QString cuenta;
    if (PagosUi::buscarCuenta(this, true, &cuenta))
        caja->setText(cuenta);
}

bool TFrmTesRcCuentas::guardar()
{
    Recibos::Cuentas c;
    // The keys must match the names registered in the constructor, since m_cajas.value gives
    // nullptr for an unknown key.
    auto texto = [this](const char *campo) { return m_cajas.value(QString::fromLatin1(campo))->text().trimmed(); };
    c.retencion = texto("CTARETENCION");
    c.ica = texto("CTAICA");
    c.reteIva = texto("CTARETEIVA");
    c.cree = texto("CTACREERC");
    c.proveedores = texto("CTAPROVEEDORES");
    c.difCambioDb = texto("CTAPDIFERNCIA");
    c.difCambioCr = texto("CTAPDIFERNCIACR");
    for (int k = 0; k < 3; ++k) {
        c.impuesto[k] = texto(kImpuestos[k]);
        c.etiqueta[k] = texto(kEtiquetas[k]);
    }
    QString rechazo;
    // Reset before saving, so a database failure, which returns below with the flag still false,
    // is not taken for a refusal.
    m_rechazado = false;
    if (!protegerBd([&] { rechazo = Recibos::guardarCuentas(m_db, m_compania, c); }))
        return false;
    if (!rechazo.isEmpty()) {
        m_rechazado = true;
        RecibosUi::mostrar(this, rechazo);
        return false;
    }
    return true;
}

bool TFrmTesRcCuentas::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double-click on one of the registered editors is consumed; every other event goes on
    // to QDialog.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QLineEdit *e : std::as_const(m_cajas))
            if (watched == e) {
                buscarCuenta(e);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Every close, including Escape and Salir, saves first. A refusal keeps the window open. A
// database failure or a successful save lets it close.
void TFrmTesRcCuentas::done(int result)
{
    // A refused account keeps the window open to correct it.
    if (!guardar() && m_rechazado)
        return;
    QDialog::done(result);
}
