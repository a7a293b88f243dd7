/*
 * Edits five free-text extra fields of one invoice, identified by compania, tipo and numero. The
 * constructor builds a form, loads the values with FacturasDatos::leerDatosMas and keeps them in
 * m_leidos. done writes through guardarDatosMas, together with the current user's name, only when
 * the trimmed texts differ from that snapshot. A false protegerBd result or an error text keeps
 * the window open.
 */
#include "UntFacturasDatosMas.h"

#include "ProtegerBd.h"
#include "Session.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

TFrmFacturasDatosMas::TFrmFacturasDatosMas(QWidget *parent, QSqlDatabase db, const QString &compania,
                                           const QString &tipo, int numero)
    : QDialog(parent), m_db(std::move(db)), m_compania(compania), m_tipo(tipo), m_numero(numero)
{
    setWindowTitle(QStringLiteral("Mas Datos Factura"));
    setObjectName(QStringLiteral("FrmFacturasDatosMas"));
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Mas Datos Factura"), m); };
    auto *form = new QFormLayout(this);
    // Read-only line showing the invoice as "tipo numero".
    form->addRow(QStringLiteral("Factura"), new QLabel(QStringLiteral("%1 %2").arg(tipo).arg(numero), this));
    auto caja = [&](QLineEdit *&e, const QString &etiqueta) {
        e = new QLineEdit(this);
        // Each field accepts at most 25 characters.
        e->setMaxLength(25);
        e->setMinimumWidth(220);
        form->addRow(etiqueta, e);
    };
    caja(EdMarca, QStringLiteral("Marca"));
    caja(EdReferencia, QStringLiteral("Referencia"));
    caja(EdPresupuesto, QStringLiteral("Presupuesto"));
    caja(EdEstimado, QStringLiteral("Estimado"));
    caja(EdOrden, QStringLiteral("Orden"));
    protegerBd([&] {
        m_leidos = FacturasDatos::leerDatosMas(m_db, m_compania, m_tipo, m_numero);
        EdMarca->setText(m_leidos.marca);
        EdReferencia->setText(m_leidos.referencia);
        EdPresupuesto->setText(m_leidos.presupuesto);
        EdEstimado->setText(m_leidos.estimado);
        EdOrden->setText(m_leidos.orden);
    });
}

// Closing by accept, reject or Escape all reach done, so changes are saved on every close.
void TFrmFacturasDatosMas::done(int result)
{
    // Aggregate initialisation, so the order must match the members of DatosMas. Values are
    // trimmed before comparing: if "ABC" is stored, an edit that only adds spaces around it leaves
    // d equal to m_leidos and writes nothing.
    const FacturasDatos::DatosMas d{EdMarca->text().trimmed(), EdReferencia->text().trimmed(),
                                    EdPresupuesto->text().trimmed(), EdEstimado->text().trimmed(),
                                    EdOrden->text().trimmed()};
    if (!(d == m_leidos)) {
        QString error;
        // A false protegerBd result returns with the window open and no message from here.
        if (!protegerBd([&] { error = FacturasDatos::guardarDatosMas(m_db, m_compania, m_tipo, m_numero, d,
                                                                             NombreUsuarioActual); }))
            return;
        if (!error.isEmpty()) {
            mostrar(this, error);
            return;
        }
        // After a successful write the snapshot matches what was stored.
        m_leidos = d;
    }
    QDialog::done(result);
}
