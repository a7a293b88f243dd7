/*
 * Edits one pending cheque authorisation, identified by company and consecutivo. The constructor
 * loads the company's bank accounts and the matching SOLICITUDCHEQUE row into the form. grabar
 * sends the edited NIT, beneficiary NIT, concept and account to
 * Egresos::Generador::cambiarSolicitud, and closes the dialog with accept only when that call
 * succeeds.
 */
#include "UntTesEgresosCambioBanco.h"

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

TFrmTesEgresosCambioBanco::TFrmTesEgresosCambioBanco(const QString &compania, int consecutivo, QWidget *parent)
    : QDialog(parent), m_db(TesEgresos::db()), m_compania(compania), m_consecutivo(consecutivo)
{
    setWindowTitle(QStringLiteral("Cambio de Banco"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The consecutivo is only displayed; it cannot be changed here.
    form->addRow(QStringLiteral("Autorizacion"), new QLabel(QString::number(consecutivo), this));
    m_nit = new QLineEdit(this);
    m_nit1 = new QLineEdit(this);
    for (QLineEdit *e : {m_nit, m_nit1})
        e->setMaximumWidth(140);
    form->addRow(QStringLiteral("Nit"), m_nit);
    form->addRow(QStringLiteral("Girado a"), m_nit1);
    m_nombre1 = new QLabel(this);
    form->addRow(QString(), m_nombre1);
    m_concepto = new QLineEdit(this);
    m_concepto->setMaxLength(40);
    m_concepto->setMinimumWidth(320);
    form->addRow(QStringLiteral("Concepto"), m_concepto);
    m_cuenta = new QComboBox(this);
    m_cuenta->setMinimumWidth(320);
    form->addRow(QStringLiteral("Cuenta Bancaria"), m_cuenta);
    layout->addLayout(form);
    auto *botones = new QHBoxLayout;
    auto *grabarBoton = new QPushButton(QStringLiteral("&Grabar"), this);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    for (QPushButton *b : {grabarBoton, salir})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(grabarBoton);
    botones->addWidget(salir);
    layout->addLayout(botones);
    connect(grabarBoton, &QPushButton::clicked, this, [this] { grabar(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);

    // Bank accounts are loaded before the request row, because the request's stored account is
    // then found in the combo by its item data.
    protegerBd([this] {
        QSqlQuery b = Db::exec(m_db,
                               QStringLiteral("SELECT B.CUENTABANCARIA, T.RAZONSOCIAL FROM CUENTABANCARIA B LEFT JOIN "
                                              "TERCEROS T ON T.NIT = B.NITBANCO WHERE B.CODIGOCOMPANIA = ? ORDER BY 1"),
                               {m_compania});
        while (Db::next(b))
            m_cuenta->addItem(Db::text(b, 0).trimmed() + QStringLiteral("  ") + Db::text(b, 1).trimmed(),
                              Db::text(b, 0).trimmed());
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT NIT, NIT1, CONCEPTO, CUENTABANCARIA FROM SOLICITUDCHEQUE WHERE "
                                              "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                               {m_compania, m_consecutivo});
        // If no row matches, every field stays empty.
        if (Db::next(q)) {
            m_nit->setText(QString::number(q.value(0).toLongLong()));
            m_nit1->setText(QString::number(q.value(1).toLongLong()));
            m_nombre1->setText(TesEgresos::nombreTercero(m_db, q.value(1).toDouble()));
            m_concepto->setText(Db::text(q, 2).trimmed());
            // findData gives -1 when the stored account is not among the company's accounts; the
            // combo is then left with no selection, and grabar sends the empty string from
            // currentData.
            m_cuenta->setCurrentIndex(m_cuenta->findData(Db::text(q, 3).trimmed()));
        }
    });
}

void TFrmTesEgresosCambioBanco::grabar()
{
    // Both NITs are parsed as integers with the limits 1 and 99999999999; the first one that fails
    // is reported and focused.
    const Fmt::Parsed nit = Fmt::parseInteger(m_nit->text().trimmed(), 1, 99999999999LL);
    const Fmt::Parsed nit1 = Fmt::parseInteger(m_nit1->text().trimmed(), 1, 99999999999LL);
    if (!nit.ok || !nit1.ok) {
        TesEgresos::mostrar(this, !nit.ok ? nit.error : nit1.error);
        (!nit.ok ? m_nit : m_nit1)->setFocus();
        return;
    }
    Egresos::Resultado r;
    // A failure inside protegerBd returns with no message from here, while a failed Resultado
    // shows r.mensaje and keeps the dialog open.
    if (!protegerBd([&] {
            r = Egresos::Generador(m_db, UsuarioActual)
                    .cambiarSolicitud(m_compania, m_consecutivo, double(nit.value), double(nit1.value),
                                      m_concepto->text().trimmed(), m_cuenta->currentData().toString());
        }))
        return;
    if (!r) {
        TesEgresos::mostrar(this, r.mensaje);
        return;
    }
    accept();
}
