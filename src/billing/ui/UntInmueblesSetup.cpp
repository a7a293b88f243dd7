/*
 * Edit form for the billing parameters. kCampos drives every step: it gives the columns of the
 * SELECT, one line edit per column, and the SET list of the UPDATE. The constructor makes sure a
 * parameter row exists and loads it. done saves through guardar and lets the dialog close only
 * when the save succeeds. The columns of the query are read by position, so the SELECT list, the
 * kCampos order and the three memo columns after it must stay in step.
 */
#include "UntInmueblesSetup.h"

#include "AmountBox.h"
#include "Database.h"
#include "Format.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

// Column names are spliced into the SQL text, so each must be a real INMUEBLESCUENTAS column.
struct Campo { const char *columna; const char *titulo; char clase; };   // t text, m amount, d day
// The order is significant: the first 15 entries go to the left form and the remaining 7 (DIA1 to
// DIA4POR) go to the "Pagos Despues de Fecha" group.
const Campo kCampos[] = {
    {"COMPANIA", "Compañia", 't'}, {"COMPROBANTEFACTURA", "Comprobante Factura", 't'},
    {"CODBAR", "Codigo de Barras", 't'}, {"CUENTAARRIENDOP", "Cxc Arrendamientos Propios", 't'},
    {"CUENTAARRIENDOT", "Cxc Arrendamientos De Terceros", 't'}, {"CUENTAADMPH", "I.V.A. Arrendamientos Propios", 't'},
    {"CUENTAIVA", "I.V.A. Mandantes", 't'}, {"PORCENTEJEIVA", "%", 'm'},
    {"CUENTARETE", "Retencion", 't'}, {"PORCENTEJERETE", "%", 'm'},
    {"CUENTARETEICA", "RETEICA", 't'}, {"PORCENTEJERETEICA", "%", 'm'},
    {"CUENTARETEIVA", "RETEIVA", 't'}, {"PORCENTEJERETEIVA", "%", 'm'},
    {"CUANTAGASTOSBANCARIOS", "GASTOS BANCARIOS", 't'},
    {"DIA1", "Dia Pago 1", 'd'}, {"DIA2", "Dia Pago 2", 'd'}, {"DIA2POR", "%", 'm'},
    {"DIA3", "Dia Pago 3", 'd'}, {"DIA3POR", "%", 'm'}, {"DIA4", "Dia Pago 4", 'd'}, {"DIA4POR", "%", 'm'},
};

} // namespace

TFrmInmueblesSetup::TFrmInmueblesSetup(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Parametros Facturas"));
    mostrar = [this](const QString &t) { QMessageBox::warning(this, windowTitle(), t); };
    // Creates the row when the table is empty, so the SELECT below always finds one and the
    // unconditional UPDATE in guardar has a row to change.
    if (!Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM INMUEBLESCUENTAS")).isValid())
        Db::exec(m_db, QStringLiteral("INSERT INTO INMUEBLESCUENTAS (CONSECUTIVOFACTURA) VALUES (0)"));
    QStringList cols;
    for (const Campo &c : kCampos)
        cols << QString::fromLatin1(c.columna);
    // The 22 kCampos columns come first, then the three memo columns at indexes 22, 23 and 24.
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT FIRST 1 %1, OBSERVACIONES, IMPORTANTE, RESOLUCIONFACTURACION "
                                                "FROM INMUEBLESCUENTAS").arg(cols.join(QStringLiteral(", "))));
    // The row is known to exist, so the result of next is not checked.
    Db::next(q);
    auto *g = new QGridLayout(this);
    auto *f = new QFormLayout;
    auto *f2 = new QFormLayout;
    int i = 0;
    for (const Campo &c : kCampos) {
        const QVariant v = q.value(i);
        // Amount fields show up to three decimals and get an AmountBox with three decimals; text
        // and day fields show the stored value as text.
        auto *e = new QLineEdit(c.clase == 'm' ? Fmt::formatFloat(QStringLiteral("#,##0.###"), v.toDouble())
                                               : Db::valueText(v));
        if (c.clase == 'm')
            AmountBox::install(e, QString::fromUtf8(c.titulo), false, 3);
        campos.insert(QString::fromLatin1(c.columna), e);
        (i < 15 ? f : f2)->addRow(QString::fromUtf8(c.titulo), e);
        ++i;
    }
    auto *pagos = new QGroupBox(QStringLiteral("Pagos Despues de Fecha"));
    pagos->setLayout(f2);
    auto *tabs = new QTabWidget;
    const char *const memos[][2] = {{"OBSERVACIONES", "Observacion Factura"}, {"IMPORTANTE", "Importante"},
                                    {"RESOLUCIONFACTURACION", "Resolucion Facturacion"}};
    for (int k = 0; k < 3; ++k) {
        // After the field loop i is 22, so the memos are read from columns 22, 23 and 24.
        auto *t = new QPlainTextEdit(Db::blobText(q, i + k));
        textos.insert(QString::fromLatin1(memos[k][0]), t);
        tabs->addTab(t, QString::fromLatin1(memos[k][1]));
    }
    g->addLayout(f, 0, 0);
    g->addWidget(pagos, 0, 1);
    g->addWidget(tabs, 1, 0, 1, 2);
}

// Validates amount and day fields in kCampos order. An empty field counts as 0, and days must be 0
// to 31. At the first bad field the error is shown, focus moves there and false is returned with
// nothing written. Text fields are stored trimmed.
bool TFrmInmueblesSetup::guardar()
{
    QStringList sets;
    QVariantList valores;
    for (const Campo &c : kCampos) {
        const QString col = QString::fromLatin1(c.columna);
        const QString t = campos[col]->text().trimmed();
        QVariant v = t;
        if (c.clase == 'm' || c.clase == 'd') {
            const Fmt::Parsed p = c.clase == 'm' ? Fmt::parseAmount(t.isEmpty() ? QStringLiteral("0") : t, false, 3)
                                                 : Fmt::parseInteger(t.isEmpty() ? QStringLiteral("0") : t, 0, 31);
            if (!p.ok) {
                mostrar(QString::fromUtf8(c.titulo) + QStringLiteral(": ") + p.error);
                campos[col]->setFocus();
                return false;
            }
            // Days are stored as integers; amounts as the parsed double.
            v = c.clase == 'm' ? QVariant(p.value) : QVariant(int(p.value));
        }
        sets << col + QStringLiteral(" = ?");
        valores << v;
    }
    // The QMap walks in key order; column and value are appended together, so the placeholders
    // stay matched.
    for (auto it = textos.cbegin(); it != textos.cend(); ++it) {
        sets << it.key() + QStringLiteral(" = ?");
        valores << it.value()->toPlainText();
    }
    try {
        Db::Transaction t(m_db);
        // The UPDATE has no WHERE clause, so it writes every row of INMUEBLESCUENTAS.
        Db::exec(m_db, QStringLiteral("UPDATE INMUEBLESCUENTAS SET %1").arg(sets.join(QStringLiteral(", "))), valores);
        t.commit();
    } catch (const Db::DbError &e) {
        // A database error keeps the dialog open and shows its message.
        mostrar(e.message());
        return false;
    }
    return true;
}

// Accept, reject, Escape and closing the window all arrive here, so every way of closing tries to
// save, and a failed save keeps the dialog open.
void TFrmInmueblesSetup::done(int r)
{
    if (guardar())
        QDialog::done(r);
}
