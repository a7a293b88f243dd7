/*
 * Edits the accounting accounts tied to one invoice type and one company, and writes them back
 * only when the dialog closes with values that differ from what was loaded. The constructor builds
 * two groups of line edits and records them in m_orden in creation order for Enter navigation. It
 * then fills them from FacturasDatos::leerCuentas and keeps that snapshot in m_leidas. done
 * rebuilds a Cuentas from the edits, compares it with m_leidas and calls guardarCuentas only on a
 * difference. A parse error, a false result from protegerBd or a returned error text keeps the
 * window open.
 */
#include "UntFacturasCrearCuentas.h"
#include "AmountBox.h"

#include "Format.h"
#include "ProtegerBd.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

TFrmFacturasCrearCuentas::TFrmFacturasCrearCuentas(QWidget *parent, QSqlDatabase db, const QString &compania,
                                                   const QString &tipo)
    : QDialog(parent), m_db(std::move(db)), m_compania(compania), m_tipo(tipo)
{
    setWindowTitle(QStringLiteral("Cuentas Contables"));
    setObjectName(QStringLiteral("FrmFacturasCrearCuentas"));
    // mostrar is a public, assignable hook; by default it shows an information box titled like the
    // window.
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Cuentas Contables"), m); };

    auto *deTipo = new QGroupBox(QStringLiteral("Tipo de factura %1").arg(tipo), this);
    auto *ft = new QFormLayout(deTipo);
    auto *deCompania = new QGroupBox(QStringLiteral("Compañía %1").arg(compania), this);
    auto *fc = new QFormLayout(deCompania);
    // caja parents each edit to its group, adds the labelled row, makes this dialog the edit's
    // event filter and appends it to m_orden, so the order of the calls below is the order Enter
    // walks through.
    auto caja = [&](QFormLayout *f, QWidget *padre, QLineEdit *&e, const QString &etiqueta) {
        e = new QLineEdit(padre);
        e->setMinimumWidth(160);
        f->addRow(etiqueta, e);
        e->installEventFilter(this);
        m_orden.append(e);
    };
    caja(ft, deTipo, EdCuentaDb, QStringLiteral("Cuenta Debito"));
    caja(ft, deTipo, EdCuentaCr, QStringLiteral("Cuenta Credito"));
    caja(ft, deTipo, EdCuentaIva, QStringLiteral("Cuenta Iva"));
    caja(ft, deTipo, EdCuentaRtf, QStringLiteral("Cuenta Retencion"));
    caja(ft, deTipo, EdSerie, QStringLiteral("Serie"));
    caja(ft, deTipo, EdPorcentaje, QStringLiteral("Porcentaje"));
    // Uses the same false and 4 arguments that done later passes to Fmt::parseAmount for this box.
    AmountBox::install(EdPorcentaje, QStringLiteral("Porcentaje"), false, 4);
    caja(ft, deTipo, EdCuentaDbp, QStringLiteral("Vehiculos Propios"));
    caja(fc, deCompania, EdReteIva, QStringLiteral("Cuenta Retencion Iva"));
    caja(fc, deCompania, EdReteIca, QStringLiteral("Cuenta Retencion Ica"));
    caja(fc, deCompania, EdCree, QStringLiteral("Cuenta Cree"));
    caja(fc, deCompania, EdCreeAsumida, QStringLiteral("credito"));
    EdSerie->setMaxLength(6);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(deTipo);
    layout->addWidget(deCompania, 0, Qt::AlignTop);

    // The whole load runs inside protegerBd; m_leidas becomes the snapshot that done compares
    // against.
    protegerBd([&] {
        m_leidas = FacturasDatos::leerCuentas(m_db, m_compania, m_tipo);
        EdCuentaDb->setText(m_leidas.cuentaDb);
        EdCuentaCr->setText(m_leidas.cuentaCr);
        EdCuentaIva->setText(m_leidas.cuentaIva);
        EdCuentaRtf->setText(m_leidas.cuentaRtf);
        EdSerie->setText(m_leidas.serie);
        EdPorcentaje->setText(Fmt::formatFloat(QStringLiteral("0.00"), m_leidas.porcentajeCree));
        EdCuentaDbp->setText(m_leidas.cuentaDbp);
        EdReteIva->setText(m_leidas.ctaReteIva);
        EdReteIca->setText(m_leidas.ctaReteIca);
        EdCree->setText(m_leidas.ctaCree);
        EdCreeAsumida->setText(m_leidas.ctaCreeAsumida);
    });
}

// Enter or Return in any of the 11 boxes moves focus to the next one, wrapping with the modulo:
// index 10 goes back to 0. Returning true keeps the key from reaching the edit and, through it,
// the dialog.
bool TFrmFacturasCrearCuentas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The cast only serves as a lookup key; a watched object not in m_orden gives -1 and falls
        // through to QDialog.
        const int i = int(m_orden.indexOf(static_cast<QLineEdit *>(watched)));
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && i >= 0) {
            m_orden.at((i + 1) % m_orden.size())->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accept, reject and Escape all end in done, so the save runs on every close; returning without
// calling QDialog::done keeps the window open.
void TFrmFacturasCrearCuentas::done(int result)
{
    FacturasDatos::Cuentas c;
    c.cuentaDb = EdCuentaDb->text().trimmed();
    c.cuentaCr = EdCuentaCr->text().trimmed();
    c.cuentaIva = EdCuentaIva->text().trimmed();
    c.cuentaRtf = EdCuentaRtf->text().trimmed();
    c.serie = EdSerie->text().trimmed();
    c.cuentaDbp = EdCuentaDbp->text().trimmed();
    c.ctaReteIva = EdReteIva->text().trimmed();
    c.ctaReteIca = EdReteIca->text().trimmed();
    c.ctaCree = EdCree->text().trimmed();
    c.ctaCreeAsumida = EdCreeAsumida->text().trimmed();
    // An empty or blank percentage counts as 0 without calling parseAmount, so a cleared box
    // stores porcentajeCree 0; parseAmount receives the untrimmed text.
    const Fmt::Parsed p = EdPorcentaje->text().trimmed().isEmpty() ? Fmt::Parsed{true, 0, {}}
                                                                    : Fmt::parseAmount(EdPorcentaje->text(), false, 4);
    if (!p.ok) {
        mostrar(this, QStringLiteral("Porcentaje: ") + p.error);
        return;
    }
    c.porcentajeCree = p.value;
    // Only a difference from the snapshot writes to the database; Cuentas needs just operator==.
    if (!(c == m_leidas)) {
        QString error;
        // A false protegerBd result leaves the window open with no message from this method.
        if (!protegerBd([&] { error = FacturasDatos::guardarCuentas(m_db, m_compania, m_tipo, c); }))
            return;
        // guardarCuentas reports a refusal as a non-empty text; the window stays open so the user
        // can correct it.
        if (!error.isEmpty()) {
            mostrar(this, error);
            return;
        }
        // Keeps the snapshot equal to what was just stored.
        m_leidas = c;
    }
    QDialog::done(result);
}
