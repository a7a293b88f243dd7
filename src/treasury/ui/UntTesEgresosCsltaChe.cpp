/*
 * Looks up the egress paid with a given cheque number on one of the company's bank accounts. The
 * constructor lists the accounts, with the account code as item data. buscar runs from the button
 * or from Enter in the number field; it calls Egresos::Generador::consultaCheque and writes the
 * egress number, beneficiary, NIT, cheque date, value and cheque into the result label.
 */
#include "UntTesEgresosCsltaChe.h"

#include "Database.h"
#include "Egresos.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesEgresos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmTesEgresosCsltaChe::TFrmTesEgresosCsltaChe(const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(TesEgresos::db()), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Consulta Cheques"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_cuenta = new QComboBox(this);
    m_cuenta->setMinimumWidth(320);
    form->addRow(QStringLiteral("Cuenta Bancaria"), m_cuenta);
    m_cheque = new QLineEdit(this);
    m_cheque->setMaximumWidth(120);
    form->addRow(QStringLiteral("Numero Cheque"), m_cheque);
    layout->addLayout(form);
    m_resultado = new QLabel(this);
    m_resultado->setMinimumSize(420, 80);
    m_resultado->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(m_resultado);
    auto *botones = new QHBoxLayout;
    auto *buscarBoton = new QPushButton(QStringLiteral("Buscar"), this);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    for (QPushButton *b : {buscarBoton, salir})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(buscarBoton);
    botones->addWidget(salir);
    layout->addLayout(botones);
    connect(buscarBoton, &QPushButton::clicked, this, [this] { buscar(); });
    connect(m_cheque, &QLineEdit::returnPressed, this, [this] { buscar(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    protegerBd([this] {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT B.CUENTABANCARIA, T.RAZONSOCIAL FROM CUENTABANCARIA B LEFT JOIN "
                                              "TERCEROS T ON T.NIT = B.NITBANCO WHERE B.CODIGOCOMPANIA = ? ORDER BY 1"),
                               {m_compania});
        while (Db::next(q))
            m_cuenta->addItem(Db::text(q, 0).trimmed() + QStringLiteral("  ") + Db::text(q, 1).trimmed(),
                              Db::text(q, 0).trimmed());
    });
}

QString TFrmTesEgresosCsltaChe::resultado() const
{
    return m_resultado->text();
}

void TFrmTesEgresosCsltaChe::buscar()
{
    // The result is cleared first, so after any failure the label is empty and resultado returns
    // an empty string.
    m_resultado->clear();
    // The cheque number must parse as an integer with 1 passed as the lower limit.
    const Fmt::Parsed n = Fmt::parseInteger(m_cheque->text().trimmed(), 1);
    if (!n.ok) {
        TesEgresos::mostrar(this, n.error);
        return;
    }
    Egresos::Cheque c;
    if (!protegerBd([&] {
            c = Egresos::Generador(m_db, UsuarioActual)
                    .consultaCheque(m_compania, m_cuenta->currentData().toString(), int(n.value));
        }))
        return;
    if (!c.encontrado) {
        // When the lookup gives no message of its own, the generic kChequeNoExiste text is shown.
        TesEgresos::mostrar(this, c.mensaje.isEmpty() ? Egresos::kChequeNoExiste : c.mensaje);
        return;
    }
    // The first arg fills %1 with the egress number, the four-argument arg fills %2 to %5 in one
    // pass, and the last arg fills %6 with the cheque.
    m_resultado->setText(QStringLiteral("Egreso %1\nBeneficiario: %2  Nit : %3\nFecha Cheque: %4\nValor: %5\n"
                                        "Cheque: %6")
                             .arg(c.numero)
                             .arg(c.beneficiario, TesEgresos::nit(c.nit),
                                  c.fechaCheque.toString(QStringLiteral("dd/MM/yyyy")), TesEgresos::monto(c.valor))
                             .arg(c.cheque));
}
