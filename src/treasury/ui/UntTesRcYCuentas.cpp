/*
 * Edits the company's receipt account parameters in six account fields. The fields are filled in
 * the order RecibosY::leerParametros returns the parameters, and guardar saves them as a list in
 * the same order through RecibosY::guardarParametros. Each field opens the account search on
 * double-click. Grabar closes the window only when guardar succeeds, and Salir closes without
 * saving.
 */
#include "UntTesRcYCuentas.h"

#include "ProtegerBd.h"
#include "RecibosY.h"
#include "UntTesRcY.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTesRcYCuentas::TFrmTesRcYCuentas(const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(TesRcY::db()), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Parmetros Recibos de caja"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each call appends its field to m_campos, so the order of the nueva() calls below decides
    // which position of the parameter list each field reads and writes.
    auto nueva = [this] {
        auto *e = new QLineEdit(this);
        e->setMaxLength(16);
        e->setMinimumWidth(160);
        e->setToolTip(QStringLiteral("Doble Click Para Buscar la Cuenta"));
        // A search that ends without an account leaves the field as it was.
        TesRcY::alDobleClic(e, [this, e] {
            QString cuenta;
            if (TesRcY::buscarCuenta(this, &cuenta))
                e->setText(cuenta.trimmed());
        });
        m_campos << e;
        return e;
    };
    // In the order of RecibosY::camposCuentas().
    form->addRow(QStringLiteral("Cuenta Retencion En Pagos :"), nueva());
    form->addRow(QStringLiteral("Cuenta Ica En Pagos :"), nueva());
    form->addRow(QStringLiteral("Cuenta Retencion de Iva En Pagos :"), nueva());
    form->addRow(QStringLiteral("Proveedores Descuentos Pronto Pago :"), nueva());
    // The exchange-difference debit and credit fields take positions five and six of the list.
    auto *dif = new QHBoxLayout;
    dif->addWidget(new QLabel(QStringLiteral("Debito"), this));
    dif->addWidget(nueva());
    dif->addWidget(new QLabel(QStringLiteral("Credito"), this));
    dif->addWidget(nueva());
    form->addRow(QStringLiteral("Diferencia en Cambio :"), dif);
    layout->addLayout(form);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *grabar = new QPushButton(QStringLiteral("&Grabar"), this);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    grabar->setAutoDefault(false);
    salir->setAutoDefault(false);
    botones->addWidget(grabar);
    botones->addWidget(salir);
    layout->addLayout(botones);
    connect(grabar, &QPushButton::clicked, this, [this] {
        if (guardar())
            accept();
    });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    // Only as many fields as both lists hold are filled, so a shorter parameter list leaves the
    // remaining fields empty.
    protegerBd([this] {
        const QStringList c = RecibosY::leerParametros(m_db, m_compania);
        for (int i = 0; i < m_campos.size() && i < c.size(); ++i)
            m_campos[i]->setText(c.at(i));
    });
}

bool TFrmTesRcYCuentas::guardar()
{
    QStringList c;
    for (QLineEdit *e : m_campos)
        c << e->text();
    QString error;
    // A database failure inside protegerBd and a refusal text from guardarParametros both return
    // false, which keeps the window open.
    if (!protegerBd([&] { error = RecibosY::guardarParametros(m_db, m_compania, c); }))
        return false;
    if (!error.isEmpty()) {
        TesRcY::mostrar(this, error);
        return false;
    }
    return true;
}
