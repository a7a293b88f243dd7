/*
 * Builds the ledger reports ("auxiliares") and writes them to a file. Each public builder checks
 * its options, lays out an Rpt::Report and returns it in an Informe together with the record
 * source that feeds it. The layout is a shared page heading from encabezar, nested groups added
 * from the broadest key to the narrowest (each narrower key repeats the broader ones), the detail
 * band from lineas or a custom one, and group footers with sums or balances. The sources are
 * FuenteCuentas over a shared Resumen, FuenteCentros, FuenteDocumentos over the user's
 * AUXILIARPORDOCUMENTO rows, or a plain SqlSource. An empty or failed source throws AuxiliarError,
 * so a caller never gets a blank report. escribir picks one of these builders and writes its rows
 * as .txt, as .xlsx, or as a rendered report.
 */
#include "AuxiliaresReport.h"

#include "Database.h"
#include "Engine.h"
#include "Format.h"
#include "OutputFile.h"
#include "TarvoFolder.h"
#include "Workbook.h"

#include <QFileInfo>

namespace AuxiliaresReport {

using namespace Auxiliares;

namespace {

// Letter, landscape, 10 mm margins.
constexpr double kAncho = 259.3;
// kMonto forces no integer digit and is used mostly for single line amounts; kTotal keeps a
// leading 0 and is used for sums and balances.
const QString kMonto = QStringLiteral("#,###.00");
// Used for every total and running balance, so a zero balance still shows its digits.
const QString kTotal = QStringLiteral("#,##0.00");
// The date mask for printed fields and the period line; the error messages use QDate::toString
// with "dd/MM/yyyy" instead.
const QString kFecha = QStringLiteral("dd/mmm/yyyy");

// Columns of a ledger line.
constexpr double xFecha = 0, wFecha = 21;
// Each column starts where the previous one ends: 0+21=21, 21+27=48, 48+20=68, 68+88=156. HABER
// starts at 190, one mm after DEBE's 189. SALDO ends at 224+35.3=259.3, which is kAncho.
constexpr double xComp = 21, wComp = 27;
constexpr double xDoc = 48, wDoc = 20;
constexpr double xDet = 68, wDet = 88;
constexpr double xDebe = 156, wDebe = 33;
constexpr double xHaber = 190, wHaber = 33;
constexpr double xSaldo = 224, wSaldo = 35.3;

// Used as a printWhen test so that a zero amount leaves its cell blank instead of printing a zero.
Rpt::Predicate distinto(const QString &campo)
{
    return [campo](const Rpt::Record &r) { return r.number(campo) != 0; };
}

// The period line under the title, with both dates formatted with kFecha.
QString periodo(const Opciones &o)
{
    return QStringLiteral("Desde %1 Hasta %2")
        .arg(Fmt::formatDate(kFecha, o.desde), Fmt::formatDate(kFecha, o.hasta));
}

// The heading of every ledger; returns the band and where the column titles go.
std::pair<Rpt::Band *, double> encabezar(Rpt::Report &rep, const QSqlDatabase &db, const Opciones &o,
                                         const QString &titulo, const QString &subtitulo = {}, bool columnas = true)
{
    // Supplies the company name and Nit printed at the top left of every page.
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, o.compania);
    rep.setTitle(titulo).setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5);
    // The band is 24 mm tall, or 28 with a subtitle. Rows stack as 0 (name, 6), 6 (Nit, 4.5), 10.5
    // (title, 5), 15.5 (period, 4), then column titles at 19.5. A subtitle takes 19.5 and pushes
    // the titles to 23.5, so the 4 mm titles end exactly at 23.5 or 27.5.
    Rpt::Band &h = rep.pageHeader(subtitulo.isEmpty() ? 24 : 28);
    h.label(0, 0, kAncho * 0.7, 6, e.nombre).bold().size(11);
    h.label(0, 6, kAncho * 0.7, 4.5, QStringLiteral("Nit: ") + e.nit);
    // The page number fills the right 30% of the width, beside the company name; %1 is the
    // placeholder for the number.
    h.pageNumber(kAncho * 0.7, 0, kAncho * 0.3, 5, QStringLiteral("Pagina : %1")).right();
    h.label(0, 10.5, kAncho, 5, titulo).center().bold().size(10);
    h.label(0, 15.5, kAncho, 4, periodo(o)).center();
    double y = 19.5;
    if (!subtitulo.isEmpty()) {
        h.label(0, y, kAncho, 4, subtitulo).center().bold();
        y += 4;
    }
    // The rule is drawn at the same y as the column titles, so it runs across their top edge.
    h.line(0, y, kAncho, y).pen(0.3);
    h.label(xFecha, y, wFecha, 4, QStringLiteral("FECHA")).bold();
    h.label(xComp, y, wComp, 4, QStringLiteral("COMPROBANTE")).bold();
    // With columnas false the DOCUMENTO and DETALLE titles are left out so the caller can put its
    // own titles in that space at the returned y.
    if (columnas) {
        h.label(xDoc, y, wDoc, 4, QStringLiteral("DOCUMENTO")).bold();
        h.label(xDet, y, wDet, 4, QStringLiteral("DETALLE")).bold();
    }
    h.label(xDebe, y, wDebe, 4, QStringLiteral("DEBE")).bold().right();
    h.label(xHaber, y, wHaber, 4, QStringLiteral("HABER")).bold().right();
    h.label(xSaldo, y, wSaldo, 4, QStringLiteral("SALDO")).bold().right();
    // Callers that rearrange columns use this band and y to add titles in the same row; the other
    // callers ignore the result.
    return {&h, y};
}

// One ledger line: date, voucher, document, detail, debit or credit, balance.
void lineas(Rpt::Report &rep)
{
    // The shared detail band; each row is 3.8 mm tall and fields are placed with the column
    // constants above.
    Rpt::Band &d = rep.detail(3.8);
    // Rows whose FILA is "A" print no date; escribirHoja leaves the date cell empty for the same
    // rows.
    d.field(xFecha, 0, wFecha, 3.8, QStringLiteral("FECHA"), kFecha)
        .printWhen([](const Rpt::Record &r) { return r.text(QStringLiteral("FILA")) != QLatin1String("A"); });
    d.field(xComp, 0, wComp, 3.8, QStringLiteral("COMPROBANTE"));
    d.field(xDoc, 0, wDoc, 3.8, QStringLiteral("DOCUMENTO"));
    d.field(xDet, 0, wDet, 3.8, QStringLiteral("DETALLE"));
    // Debit and credit cells stay blank when zero, while the balance always prints.
    d.field(xDebe, 0, wDebe, 3.8, QStringLiteral("DEBE"), kMonto).right().printWhen(distinto(QStringLiteral("DEBE")));
    d.field(xHaber, 0, wHaber, 3.8, QStringLiteral("HABER"), kMonto).right().printWhen(distinto(QStringLiteral("HABER")));
    d.field(xSaldo, 0, wSaldo, 3.8, QStringLiteral("SALDO"), kTotal).right();
}


// A ledger that finds nothing says so rather than show an empty preview; one
// whose source could not read says why.
void exigirFilas(const Rpt::RecordSource &fuente, bool vacia, const QString &mensaje)
{
    // A read error is checked before emptiness, because a failed source also looks empty and its
    // own message is more useful.
    if (!fuente.errorString().isEmpty())
        throw AuxiliarError(fuente.errorString());
    // vacia is worked out by the caller, so each source can test emptiness in its own way.
    if (vacia)
        throw AuxiliarError(mensaje);
}

// The same over the user's rows of AUXILIARPORDOCUMENTO.
void exigirFilasDe(const QSqlDatabase &db, const QString &usuario, const QString &mensaje)
{
    // Only the first six characters of the user name are compared with USUARIO. Db::scalar yields
    // an invalid QVariant when the query returns no row, which is taken as nothing to list.
    if (!Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM AUXILIARPORDOCUMENTO WHERE USUARIO = ?"),
                    {usuario.left(6)})
             .isValid())
        throw AuxiliarError(mensaje);
}

} // namespace

// Ledger by account with a subtotal heading for each account prefix. It needs a non-empty Resumen,
// which is built once and shared by the heading expressions and the source.
Informe porCuenta(const QSqlDatabase &db, const Opciones &o)
{
    validar(db, o);
    // Held in a shared_ptr because the lambdas in the group bands capture it and are evaluated
    // later, while the report renders.
    auto res = std::make_shared<const Resumen>(resumen(db, o));
    // Nothing is laid out when the summary has no accounts.
    if (res->cuentas.isEmpty())
        throw AuxiliarError(nadaQueListar(o));
    Informe inf;
    Rpt::Report &rep = inf.report;
    encabezar(rep, db, o, QStringLiteral("Auxiliar Mayor Detallado"));

    // Class, group, account and sub-account with their figures.
    for (int n : kPrefijos) {
        // One group per prefix length n, named "P<n>" and keyed by the first n characters of
        // CUENTA.
        const QString nombre = QStringLiteral("P%1").arg(n);
        Rpt::Group &g = rep.group(nombre, [n](const Rpt::Record &r) { return r.text(QStringLiteral("CUENTA")).left(n); });
        Rpt::Band &h = g.header(4.5);
        // The heading prints only when the account is longer than the prefix, so an account equal
        // to its prefix gets no duplicate heading. With n=4, "1105" is skipped and "110505" prints
        // a "1105" heading.
        h.printWhen([n](const Rpt::Record &r) { return r.text(QStringLiteral("CUENTA")).size() > n; });
        h.expr(0, 0.5, 100, 4, [n, res](const Rpt::Record &r) {
             const QString p = r.text(QStringLiteral("CUENTA")).left(n);
             return QString(p + QStringLiteral("  ") + res->nombre(p));
         }).bold();
        // Builds an expression that reads one Cifras member for the record's prefix. A prefix
        // missing from prefijos yields a default-constructed Cifras.
        auto cifra = [n, res](double Cifras::*campo) {
            return [n, res, campo](const Rpt::Record &r) {
                return QVariant(res->prefijos.value(r.text(QStringLiteral("CUENTA")).left(n)).*campo);
            };
        };
        h.label(100, 0.5, 22, 4, QStringLiteral("Saldo Anterior")).italic();
        // The opening balance sits at 122 with width 33, ending at 155, just left of the DEBE
        // column at 156.
        h.expr(122, 0.5, 33, 4, cifra(&Cifras::inicial), kTotal).right().italic();
        h.expr(xDebe, 0.5, wDebe, 4, cifra(&Cifras::debitos), kTotal).right().italic();
        h.expr(xHaber, 0.5, wHaber, 4, cifra(&Cifras::creditos), kTotal).right().italic();
        // The prefix's closing balance comes from Cifras::final() on the summary, not from the
        // printed lines.
        h.expr(xSaldo, 0.5, wSaldo, 4, [n, res](const Rpt::Record &r) {
             return QVariant(res->prefijos.value(r.text(QStringLiteral("CUENTA")).left(n)).final());
         }, kMonto).right().italic();
    }
    Rpt::Group &c = rep.group(QStringLiteral("CUENTA"));
    c.repeatHeader();
    Rpt::Band &ch = c.header(5);
    ch.field(0, 1, 30, 4, QStringLiteral("CUENTA")).bold();
    ch.field(30, 1, 150, 4, QStringLiteral("NOMBRECUENTA")).bold();
    lineas(rep);
    // With sinProducidos the footer gets a second row at y 5, so it grows from 5.5 to 9.5 mm.
    Rpt::Band &cf = c.footer(o.sinProducidos ? 9.5 : 5.5);
    cf.line(xDebe, 0.5, kAncho, 0.5);
    if (o.sinProducidos) {
        // The label starts at xDet-40=28 with width 128, so it ends at 156, where DEBE begins.
        cf.label(xDet - 40, 1, wDet + 40, 4, QStringLiteral("Total Cuenta  Mas Producidos")).bold();
        cf.label(xDet, 5, wDet, 4, QStringLiteral("Producidos")).italic();
        // The production debits and credits are read per account from res->cuentas rather than
        // summed from the lines.
        auto pd = [res](double Cifras::*campo) {
            return [res, campo](const Rpt::Record &r) {
                return QVariant(res->cuentas.value(r.text(QStringLiteral("CUENTA"))).*campo);
            };
        };
        cf.expr(xDebe, 5, wDebe, 4, pd(&Cifras::pdDebitos), kTotal).right().italic();
        cf.expr(xHaber, 5, wHaber, 4, pd(&Cifras::pdCreditos), kTotal).right().italic();
    } else {
        cf.expr(xDet - 40, 1, wDet + 40, 4, [](const Rpt::Record &r) {
              return QVariant(QStringLiteral("Total Cuenta ") + r.text(QStringLiteral("NOMBRECUENTA")));
          }).bold();
    }
    // The debits and credits are summed over the account's detail rows, but the balance beside
    // them is the summary's final figure for the account.
    cf.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    cf.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    cf.expr(xSaldo, 1, wSaldo, 4, [res](const Rpt::Record &r) {
          return QVariant(res->cuentas.value(r.text(QStringLiteral("CUENTA"))).final());
      }, kTotal).right().bold();
    rep.pageFooter(5).printDate(0, 1, 80, 4, QStringLiteral("dd/mm/yyyy hh:nn"));
    // The source gets the same Resumen that the bands read, so the figures in the headings and
    // footers agree with the rows it yields.
    inf.fuente = std::make_unique<FuenteCuentas>(db, o, res);
    return inf;
}

// Account ledger with foreign-currency amounts. saldoOtra picks the title and shows either the
// foreign running balance or the exchange rate in the fourth column.
Informe otraMonedaPorCuenta(const QSqlDatabase &db, const Opciones &o, bool saldoOtra)
{
    validar(db, o);
    auto res = std::make_shared<const Resumen>(resumen(db, o));
    if (res->cuentas.isEmpty())
        throw AuxiliarError(nadaQueListar(o));
    Informe inf;
    Rpt::Report &rep = inf.report;
    // The document column gives its place to the foreign amount and the rate
    // (or the foreign running balance).
    const auto [hp, y] = encabezar(rep, db, o,
                                   saldoOtra ? QStringLiteral("Auxiliar Otra Moneda - Saldo en Otra Moneda")
                                             : QStringLiteral("Auxiliar Otra Moneda"),
                                   {}, false);
    // The standard titles were asked for without DOCUMENTO and DETALLE. Here DETALLE takes 48–98,
    // OTRA MONEDA 98–126 and the rate or foreign balance 127–155, all before DEBE at 156.
    Rpt::Band &h = *hp;
    h.label(xDoc, y, 50, 4, QStringLiteral("DETALLE")).bold();
    h.label(98, y, 28, 4, QStringLiteral("OTRA MONEDA")).bold().right();
    h.label(127, y, 28, 4, saldoOtra ? QStringLiteral("SALDO OTRA") : QStringLiteral("TASA")).bold().right();
    Rpt::Group &c = rep.group(QStringLiteral("CUENTA"));
    c.repeatHeader();
    Rpt::Band &ch = c.header(5);
    ch.field(0, 1, 30, 4, QStringLiteral("CUENTA")).bold();
    ch.field(30, 1, 150, 4, QStringLiteral("NOMBRECUENTA")).bold();
    Rpt::Band &d = rep.detail(3.8);
    d.field(xFecha, 0, wFecha, 3.8, QStringLiteral("FECHA"), kFecha)
        .printWhen([](const Rpt::Record &r) { return r.text(QStringLiteral("FILA")) != QLatin1String("A"); });
    d.field(xComp, 0, wComp, 3.8, QStringLiteral("COMPROBANTE"));
    d.field(xDoc, 0, 50, 3.8, QStringLiteral("DETALLE"));
    // The foreign amount stays blank when zero, like debits and credits.
    d.field(98, 0, 28, 3.8, QStringLiteral("VALOROTRAMONEDA"), kMonto).right().printWhen(distinto(QStringLiteral("VALOROTRAMONEDA")));
    // The foreign balance always prints with kTotal; the rate prints with kMonto and stays blank
    // when zero.
    if (saldoOtra)
        d.field(127, 0, 28, 3.8, QStringLiteral("SALDOOTRA"), kTotal).right();
    else
        d.field(127, 0, 28, 3.8, QStringLiteral("TASA"), kMonto).right().printWhen(distinto(QStringLiteral("TASA")));
    d.field(xDebe, 0, wDebe, 3.8, QStringLiteral("DEBE"), kMonto).right().printWhen(distinto(QStringLiteral("DEBE")));
    d.field(xHaber, 0, wHaber, 3.8, QStringLiteral("HABER"), kMonto).right().printWhen(distinto(QStringLiteral("HABER")));
    d.field(xSaldo, 0, wSaldo, 3.8, QStringLiteral("SALDO"), kTotal).right();
    Rpt::Band &cf = c.footer(5.5);
    cf.line(xDebe, 0.5, kAncho, 0.5);
    cf.expr(0, 1, 98, 4, [](const Rpt::Record &r) {
          return QVariant(QStringLiteral("Total Cuenta ") + r.text(QStringLiteral("NOMBRECUENTA")));
      }).bold();
    // SALDOOTRA and SALDO are shown with field rather than summed, unlike DEBE and HABER.
    if (saldoOtra)
        cf.field(127, 1, 28, 4, QStringLiteral("SALDOOTRA"), kTotal).right().bold();
    cf.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    cf.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    cf.field(xSaldo, 1, wSaldo, 4, QStringLiteral("SALDO"), kTotal).right().bold();
    rep.pageFooter(5).printDate(0, 1, 80, 4, QStringLiteral("dd/mm/yyyy hh:nn"));
    // The Resumen built above is handed to the source.
    inf.fuente = std::make_unique<FuenteCuentas>(db, o, res);
    return inf;
}

// Ledger by account and third party over the rows already stored for the user. There is no validar
// call; o is used only for the heading and the empty message.
Informe porDocumento(const QSqlDatabase &db, const Opciones &o, const QString &usuario)
{
    // Stops before any layout when the user has no rows stored.
    exigirFilasDe(db, usuario, nadaQueListar(o));
    Informe inf;
    Rpt::Report &rep = inf.report;
    encabezar(rep, db, o, QStringLiteral("Auxiliar por Nit y Documento"));
    Rpt::Group &c = rep.group(QStringLiteral("CUENTA"));
    c.repeatHeader();
    Rpt::Band &ch = c.header(5);
    ch.field(0, 1, 30, 4, QStringLiteral("CUENTA")).bold();
    ch.field(30, 1, 150, 4, QStringLiteral("NOMBRECUENTA")).bold();
    // The key joins CUENTA and NIT, so the same Nit under another account starts a new group.
    Rpt::Group &t = rep.group(QStringLiteral("TERCERO"), [](const Rpt::Record &r) {
        return QVariant(r.text(QStringLiteral("CUENTA")) + QLatin1Char('|') + r.text(QStringLiteral("NIT")));
    });
    Rpt::Band &th = t.header(4.5);
    th.expr(5, 0.5, 200, 4, [](const Rpt::Record &r) {
          // NIT is read as a number and formatted with thousands separators.
          return QVariant(Fmt::formatFloat(QStringLiteral("###,###"), r.number(QStringLiteral("NIT"))) + QStringLiteral("  ")
                          + r.text(QStringLiteral("NOMBRETERCERO")));
      }).bold();
    lineas(rep);
    Rpt::Band &tf = t.footer(5);
    tf.line(xDebe, 0.5, kAncho, 0.5);
    tf.expr(xDet - 40, 1, wDet + 40, 4, [](const Rpt::Record &r) {
          return QVariant(QStringLiteral("Total Nit : ") + Fmt::formatFloat(QStringLiteral("###,###"), r.number(QStringLiteral("NIT")))
                          + QLatin1Char(' ') + r.text(QStringLiteral("NOMBRETERCERO")));
      }).bold();
    tf.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    tf.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    // The third party's balance adds SALDO for rows of TIPO "A" or "S" and DEBE minus HABER for
    // any other row. For example, an "A" row with SALDO 500 plus a movement with DEBE 100 and
    // HABER 30 gives 570.
    tf.sum(xSaldo, 1, wSaldo, 4, [](const Rpt::Record &r) {
          const QString tipo = r.text(QStringLiteral("TIPO"));
          const double v = r.number(QStringLiteral("DEBE")) - r.number(QStringLiteral("HABER"));
          return QVariant(tipo == QLatin1String("A") || tipo == QLatin1String("S") ? r.number(QStringLiteral("SALDO")) : v);
      }, kTotal).right().bold();
    // The account footer sums debits and credits only; it shows no balance.
    Rpt::Band &cf = c.footer(5.5);
    cf.line(xDebe, 0.5, kAncho, 0.5);
    cf.expr(xDet - 40, 1, wDet + 40, 4, [](const Rpt::Record &r) {
          return QVariant(QStringLiteral("Total Cuenta ") + r.text(QStringLiteral("NOMBRECUENTA")));
      }).bold();
    cf.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    cf.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    rep.pageFooter(5).printDate(0, 1, 80, 4, QStringLiteral("dd/mm/yyyy hh:nn"));
    // Rows come from the user's stored rows, not from a query over the options.
    inf.fuente = std::make_unique<FuenteDocumentos>(db, usuario);
    return inf;
}

// Foreign-currency ledger by account, third party and document, showing each document's exchange
// difference at rate tasa.
Informe otraMoneda(const QSqlDatabase &db, const Opciones &o, const QString &usuario, double tasa,
                   const QString &tituloAjuste)
{
    exigirFilasDe(db, usuario, nadaQueListar(o));
    Informe inf;
    Rpt::Report &rep = inf.report;
    // The rate text becomes the subtitle, with tituloAjuste before it when given. That makes the
    // heading 28 mm tall.
    const QString tasaTexto = QStringLiteral("Tasa de cambio a :") + Fmt::formatFloat(QStringLiteral("###,###.00"), tasa);
    encabezar(rep, db, o, QStringLiteral("Auxiliar por Nit Otra Moneda"),
              tituloAjuste.isEmpty() ? tasaTexto : tituloAjuste + QStringLiteral("   ") + tasaTexto);
    // Unlike the other account groups, this one does not call repeatHeader.
    Rpt::Group &c = rep.group(QStringLiteral("CUENTA"));
    Rpt::Band &ch = c.header(5);
    ch.field(0, 1, 30, 4, QStringLiteral("CUENTA")).bold();
    ch.field(30, 1, 150, 4, QStringLiteral("NOMBRECUENTA")).bold();
    Rpt::Group &t = rep.group(QStringLiteral("TERCERO"), [](const Rpt::Record &r) {
        return QVariant(r.text(QStringLiteral("CUENTA")) + QLatin1Char('|') + r.text(QStringLiteral("NIT")));
    });
    t.header(4.5).expr(5, 0.5, 200, 4, [](const Rpt::Record &r) {
        return QVariant(Fmt::formatFloat(QStringLiteral("###,###"), r.number(QStringLiteral("NIT"))) + QStringLiteral("  ")
                        + r.text(QStringLiteral("NOMBRETERCERO")));
    }).bold();
    // A group per account, Nit and document, with no heading. Its footer closes each document.
    Rpt::Group &d = rep.group(QStringLiteral("DOC"), [](const Rpt::Record &r) {
        return QVariant(r.text(QStringLiteral("CUENTA")) + QLatin1Char('|') + r.text(QStringLiteral("NIT")) + QLatin1Char('|')
                        + r.text(QStringLiteral("DOCUMENTO")));
    });
    lineas(rep);
    Rpt::Band &df = d.footer(4.5);
    df.expr(xDoc, 0.5, 60, 4, [](const Rpt::Record &r) {
          return QVariant(QStringLiteral("Documento ") + r.text(QStringLiteral("DOCUMENTO")));
      }).italic();
    df.label(xDet + 15, 0.5, 20, 4, QStringLiteral("Otra Moneda")).italic();
    df.field(xDet + 35, 0.5, 30, 4, QStringLiteral("SALDOOTRA"), kTotal).right();
    df.label(xHaber - 10, 0.5, 22, 4, QStringLiteral("Diferencia")).italic();
    // The difference is the foreign balance converted at tasa minus the local balance, rounded to
    // two decimals. SALDOOTRA 100, tasa 4000.5 and SALDO 400000 give 400050 − 400000 = 50.00.
    df.expr(xSaldo, 0.5, wSaldo, 4, [tasa](const Rpt::Record &r) {
          return QVariant(Fmt::Round2(r.number(QStringLiteral("SALDOOTRA")) * tasa - r.number(QStringLiteral("SALDO"))));
      }, kTotal).right().bold();
    rep.pageFooter(5).printDate(0, 1, 80, 4, QStringLiteral("dd/mm/yyyy hh:nn"));
    inf.fuente = std::make_unique<FuenteDocumentos>(db, usuario);
    return inf;
}

// Ledger by account and cost centre, with opening balances for the account and for each centre.
Informe porCentro(const QSqlDatabase &db, const Opciones &o)
{
    validar(db, o);
    Informe inf;
    Rpt::Report &rep = inf.report;
    // The source is built before the layout so that an empty result throws before any band exists;
    // this check passes true to nadaQueListar.
    auto fuente = std::make_unique<FuenteCentros>(db, o);
    exigirFilas(*fuente, fuente->vacia(), nadaQueListar(o, true));
    encabezar(rep, db, o, QStringLiteral("Auxiliar por Centro de Costos"));
    Rpt::Group &c = rep.group(QStringLiteral("CUENTA"));
    c.repeatHeader();
    Rpt::Band &ch = c.header(5);
    ch.field(0, 1, 30, 4, QStringLiteral("CUENTA")).bold();
    ch.field(30, 1, 100, 4, QStringLiteral("NOMBRECUENTA")).bold();
    // The account's opening: all its lines before the first date, every centre.
    ch.label(xHaber - 10, 1, 22, 4, QStringLiteral("Saldo Anterior")).italic();
    ch.field(xSaldo, 1, wSaldo, 4, QStringLiteral("INICIALCUENTA"), kTotal).right().italic();
    // The centre key joins CUENTA and CENTRO, so a centre restarts under each account.
    Rpt::Group &cc = rep.group(QStringLiteral("CC"), [](const Rpt::Record &r) {
        return QVariant(r.text(QStringLiteral("CUENTA")) + QLatin1Char('|') + r.text(QStringLiteral("CENTRO")));
    });
    Rpt::Band &cch = cc.header(4.5);
    cch.expr(5, 0.5, 150, 4, [](const Rpt::Record &r) {
        return QVariant(r.text(QStringLiteral("CENTRO")) + QStringLiteral("  ") + r.text(QStringLiteral("NOMBRECENTRO")));
    }).bold();
    cch.label(xHaber - 10, 0.5, 22, 4, QStringLiteral("Saldo Anterior")).italic();
    // The centre's opening is read from the row's INICIALCENTRO field, not computed here.
    cch.field(xSaldo, 0.5, wSaldo, 4, QStringLiteral("INICIALCENTRO"), kTotal).right().italic();
    // Each document from its own opening.
    rep.group(QStringLiteral("DOC"), [](const Rpt::Record &r) {
        return QVariant(r.text(QStringLiteral("CUENTA")) + QLatin1Char('|') + r.text(QStringLiteral("GRUPO")));
    });
    lineas(rep);
    Rpt::Band &f = cc.footer(5);
    f.line(xDebe, 0.5, kAncho, 0.5);
    f.expr(xDet - 40, 1, wDet + 40, 4, [](const Rpt::Record &r) {
         return QVariant(QStringLiteral("Total Centro de Costos : ") + r.text(QStringLiteral("CENTRO")) + QLatin1Char(' ')
                         + r.text(QStringLiteral("NOMBRECENTRO")));
     }).bold();
    f.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    f.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    // The centre and account footers show the SALDOCENTRO and SALDOCUENTA fields from the source,
    // not a sum of the lines.
    f.field(xSaldo, 1, wSaldo, 4, QStringLiteral("SALDOCENTRO"), kTotal).right().bold();
    Rpt::Band &cf = c.footer(5.5);
    cf.line(xDebe, 0.5, kAncho, 0.5);
    cf.label(xDet - 40, 1, wDet + 40, 4, QStringLiteral("TOTAL CUENTA")).bold();
    cf.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    cf.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    cf.field(xSaldo, 1, wSaldo, 4, QStringLiteral("SALDOCUENTA"), kTotal).right().bold();
    rep.pageFooter(5).printDate(0, 1, 80, 4, QStringLiteral("dd/mm/yyyy hh:nn"));
    inf.fuente = std::move(fuente);
    return inf;
}

// Statement of current accounts grouped by cost centre and then third party, limited to a range of
// documents.
Informe cuentasCorrientes(const QSqlDatabase &db, const Opciones &o, const QString &documentoDesde,
                          const QString &documentoHasta)
{
    validar(db, o);
    Informe inf;
    Rpt::Report &rep = inf.report;
    encabezar(rep, db, o, QStringLiteral("Extracto de Cuentas Corrientes"));
    // The outer group is the centre, not the account, so a third party's lines across accounts
    // fall under one centre.
    Rpt::Group &c = rep.group(QStringLiteral("CENTRO"));
    c.repeatHeader();
    c.header(5).expr(0, 1, 200, 4, [](const Rpt::Record &r) {
        return QVariant(QStringLiteral("Centro de Costos : ") + r.text(QStringLiteral("CENTRO")) + QLatin1Char(' ')
                        + r.text(QStringLiteral("NOMBRECENTRO")));
    }).bold();
    // The third-party key joins CENTRO and NIT, so the same Nit restarts under each centre.
    Rpt::Group &t = rep.group(QStringLiteral("TERCERO"), [](const Rpt::Record &r) {
        return QVariant(r.text(QStringLiteral("CENTRO")) + QLatin1Char('|') + r.text(QStringLiteral("NIT")));
    });
    t.header(4.5).expr(5, 0.5, 200, 4, [](const Rpt::Record &r) {
        return QVariant(Fmt::formatFloat(QStringLiteral("###,###"), r.number(QStringLiteral("NIT"))) + QStringLiteral("  ")
                        + r.text(QStringLiteral("NOMBRETERCERO")));
    }).bold();
    lineas(rep);
    Rpt::Band &f = t.footer(5);
    f.line(xDebe, 0.5, kAncho, 0.5);
    f.expr(xDet - 40, 1, wDet + 40, 4, [](const Rpt::Record &r) {
         return QVariant(QStringLiteral("Total Nit : ") + Fmt::formatFloat(QStringLiteral("###,###"), r.number(QStringLiteral("NIT")))
                         + QLatin1Char(' ') + r.text(QStringLiteral("NOMBRETERCERO")));
     }).bold();
    f.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    f.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    // The third party's balance is the SALDO field as the footer's record carries it.
    f.field(xSaldo, 1, wSaldo, 4, QStringLiteral("SALDO"), kTotal).right().bold();
    rep.pageFooter(5).printDate(0, 1, 80, 4, QStringLiteral("dd/mm/yyyy hh:nn"));
    // The document range goes to the source. The options' own account range is not used for the
    // empty message below.
    auto fuente = std::make_unique<FuenteCentros>(db, o, FuenteCentros::Agrupacion::CentroTercero, documentoDesde,
                                                  documentoHasta);
    // Its accounts are those under "23", whatever the range of the screen.
    exigirFilas(*fuente, fuente->vacia(),
                nadaQueListar(QStringLiteral("23"), QStringLiteral("23"),
                              QStringLiteral("hasta el %1").arg(o.hasta.toString(QStringLiteral("dd/MM/yyyy")))));
    inf.fuente = std::move(fuente);
    return inf;
}

// One layout for ledgers discriminated by account and a second key chosen by a. The source
// supplies that key as GRUPO, and a picks the title, the group heading, the totals wording and the
// source's grouping.
Informe discriminado(const QSqlDatabase &db, const Opciones &o, FuenteCentros::Agrupacion a)
{
    using A = FuenteCentros::Agrupacion;
    validar(db, o);
    Informe inf;
    Rpt::Report &rep = inf.report;
    // Any value not listed, such as CuentaCentro, falls through to the cost-centre title.
    const QString titulo = a == A::CuentaTercero         ? QStringLiteral("Auxiliar por Nits")
                           : a == A::CuentaCentroTercero ? QStringLiteral("Auxiliar por Nit y Centro de Costos")
                           : a == A::CuentaTerceroPlaca  ? QStringLiteral("Auxiliar por Nit y Placa")
                           : a == A::CuentaPlaca         ? QStringLiteral("Auxiliar por Placa")
                           : a == A::CuentaDocumento     ? QStringLiteral("Auxiliar por Documento")
                                                         : QStringLiteral("Auxiliar por Centro de Costos");
    encabezar(rep, db, o, titulo);
    Rpt::Group &c = rep.group(QStringLiteral("CUENTA"));
    c.repeatHeader();
    Rpt::Band &ch = c.header(5);
    ch.field(0, 1, 30, 4, QStringLiteral("CUENTA")).bold();
    ch.field(30, 1, 150, 4, QStringLiteral("NOMBRECUENTA")).bold();
    // Nit with thousands separators, followed by the third party's name.
    auto nit = [](const Rpt::Record &r) {
        return Fmt::formatFloat(QStringLiteral("###,###"), r.number(QStringLiteral("NIT"))) + QStringLiteral(" ")
               + r.text(QStringLiteral("NOMBRETERCERO"));
    };
    // The group heading text for a; a falls through to the centre code and name when none of the
    // cases match.
    auto nombre = [a, nit](const Rpt::Record &r) {
        const QString centro = r.text(QStringLiteral("CENTRO")) + QLatin1Char(' ') + r.text(QStringLiteral("NOMBRECENTRO"));
        switch (a) {
        case A::CuentaTercero: return nit(r);
        case A::CuentaCentroTercero: return centro + QStringLiteral(" / ") + nit(r);
        case A::CuentaTerceroPlaca: return nit(r) + QStringLiteral(" Placa ") + r.text(QStringLiteral("PLACA"));
        case A::CuentaPlaca: return QStringLiteral("Placa ") + r.text(QStringLiteral("PLACA"));
        case A::CuentaDocumento: return QStringLiteral("Documento ") + r.text(QStringLiteral("GRUPO"));
        default: return centro;
        }
    };
    // The key joins CUENTA and GRUPO with '#', so each account restarts the groups.
    Rpt::Group &g = rep.group(QStringLiteral("G"), [](const Rpt::Record &r) {
        return QVariant(r.text(QStringLiteral("CUENTA")) + QLatin1Char('#') + r.text(QStringLiteral("GRUPO")));
    });
    g.header(4.5).expr(5, 0.5, 220, 4, [nombre](const Rpt::Record &r) { return QVariant(nombre(r)); }).bold();
    lineas(rep);
    // Every value not named, including CuentaCentroTercero and CuentaTerceroPlaca, totals as
    // "Total Nit : ".
    const QString total = a == A::CuentaPlaca       ? QStringLiteral("Total Placa : ")
                          : a == A::CuentaDocumento ? QStringLiteral("Total ")
                          : a == A::CuentaCentro ? QStringLiteral("Total Centro de Costos : ")
                                                 : QStringLiteral("Total Nit : ");
    // With production vouchers kept apart the third party's total says so and
    // their debits and credits go beside it; the balance counts them.
    const bool producidos = o.sinProducidos && a == A::CuentaTercero;
    // The production row adds a second line at y 5, so the footer grows from 5 to 9.5 mm.
    Rpt::Band &f = g.footer(producidos ? 9.5 : 5);
    f.line(xDebe, 0.5, kAncho, 0.5);
    if (producidos) {
        f.label(xDet - 40, 1, wDet + 40, 4, QStringLiteral("Total Nit  Mas Producidos")).bold();
        f.expr(xDet - 40, 5, wDet + 10, 4, [nombre](const Rpt::Record &r) { return QVariant(nombre(r)); }).italic();
        f.label(xDebe - 30, 5, 28, 4, QStringLiteral("Producidos")).italic().right();
        f.field(xDebe, 5, wDebe, 4, QStringLiteral("PDDEBE"), kTotal).right().italic();
        f.field(xHaber, 5, wHaber, 4, QStringLiteral("PDHABER"), kTotal).right().italic();
        // The balance adds production debits and subtracts production credits: SALDO 1000, PDDEBE
        // 200 and PDHABER 50 give 1150.
        f.expr(xSaldo, 1, wSaldo, 4, [](const Rpt::Record &r) {
             return QVariant(r.number(QStringLiteral("SALDO")) + r.number(QStringLiteral("PDDEBE"))
                             - r.number(QStringLiteral("PDHABER")));
         }, kTotal).right().bold();
    } else {
        f.expr(xDet - 40, 1, wDet + 40, 4, [total, nombre](const Rpt::Record &r) { return QVariant(total + nombre(r)); }).bold();
        f.field(xSaldo, 1, wSaldo, 4, QStringLiteral("SALDO"), kTotal).right().bold();
    }
    // The debit and credit sums go in both layouts and come after the if only because they are the
    // same in both.
    f.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    f.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    Rpt::Band &cf = c.footer(5.5);
    cf.line(xDebe, 0.5, kAncho, 0.5);
    cf.expr(xDet - 40, 1, wDet + 40, 4, [](const Rpt::Record &r) {
          return QVariant(QStringLiteral("Total Cuenta ") + r.text(QStringLiteral("NOMBRECUENTA")));
      }).bold();
    cf.sum(xDebe, 1, wDebe, 4, QStringLiteral("DEBE"), kTotal).right().bold();
    cf.sum(xHaber, 1, wHaber, 4, QStringLiteral("HABER"), kTotal).right().bold();
    rep.pageFooter(5).printDate(0, 1, 80, 4, QStringLiteral("dd/mm/yyyy hh:nn"));
    // Here the layout is built before the source and its emptiness check, the reverse of
    // porCentro.
    auto fuente = std::make_unique<FuenteCentros>(db, o, a);
    exigirFilas(*fuente, fuente->vacia(), nadaQueListar(o));
    inf.fuente = std::move(fuente);
    return inf;
}

// Balance per account and Nit before the period's start date, read directly with SQL.
Informe saldosPorNit(const QSqlDatabase &db, const Opciones &o)
{
    validar(db, o);
    Informe inf;
    Rpt::Report &rep = inf.report;
    // Only the header band is wanted. The standard titles appear without DOCUMENTO and DETALLE,
    // and DEBE and HABER remain, though this report fills neither.
    const auto [h, y] = encabezar(rep, db, o, QStringLiteral("Saldos por Nit"), {}, false);
    Q_UNUSED(h);
    Q_UNUSED(y);
    Rpt::Group &c = rep.group(QStringLiteral("CUENTA"));
    Rpt::Band &ch = c.header(5);
    ch.field(0, 1, 30, 4, QStringLiteral("CUENTA")).bold();
    ch.field(30, 1, 150, 4, QStringLiteral("NOMBRECUENTA")).bold();
    Rpt::Band &d = rep.detail(3.8);
    // NIT at 21 with width 30, the name at 53 with width 103, and the balance in the usual SALDO
    // column.
    d.field(xComp, 0, 30, 3.8, QStringLiteral("NIT"), QStringLiteral("###,###"));
    d.field(xDet - 15, 0, wDet + 15, 3.8, QStringLiteral("NOMBRETERCERO"));
    d.field(xSaldo, 0, wSaldo, 3.8, QStringLiteral("SALDO"), kTotal).right();
    Rpt::Band &cf = c.footer(5.5);
    cf.line(xSaldo, 0.5, kAncho, 0.5);
    cf.expr(xDet - 40, 1, wDet + 40, 4, [](const Rpt::Record &r) {
          return QVariant(QStringLiteral("Total Cuenta ") + r.text(QStringLiteral("NOMBRECUENTA")));
      }).bold();
    cf.sum(xSaldo, 1, wSaldo, 4, QStringLiteral("SALDO"), kTotal).right().bold();
    // %1 selects MOVIMIENTOCONTABLE when o.niif is set and MOVIMIENTOFISCAL otherwise. A null NIT
    // is grouped as 0.
    QString sql = QStringLiteral(
        "SELECT M.CUENTA, MAX(P.DESCRIPCION) AS NOMBRECUENTA, COALESCE(M.NIT, 0) AS NIT, "
        "MAX(T.RAZONSOCIAL) AS NOMBRETERCERO, "
        "SUM(COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0)) AS SALDO\n"
        "FROM %1 M LEFT JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA) LEFT JOIN TERCEROS T ON (T.NIT = M.NIT)\n"
        "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA < ? AND M.CUENTA >= ? AND M.CUENTA <= ?")
                      .arg(o.niif ? QStringLiteral("MOVIMIENTOCONTABLE") : QStringLiteral("MOVIMIENTOFISCAL"));
    // The parameters follow the placeholders in order: company, the start of the desde day (so
    // FECHA < ? keeps only earlier movement), lower account, upper account. The upper bound keeps
    // 14 characters and appends '~', which sorts after ASCII digits and letters, so "1105" becomes
    // "1105~" and still takes in "110505".
    QVariantList v{o.compania, QDateTime(o.desde, QTime(0, 0)), o.cuentaDesde.trimmed().left(15),
                   o.cuentaHasta.trimmed().left(14) + QLatin1Char('~')};
    // Each non-blank Nit bound adds one condition and one parameter, so the placeholders and the
    // values stay in the same order.
    for (const auto &[texto, op] : {std::pair{o.seleccionDesde, ">="}, std::pair{o.seleccionHasta, "<="}}) {
        if (texto.trimmed().isEmpty())
            continue;
        // The bound is parsed as an amount; text that does not parse throws instead of being
        // ignored.
        const Fmt::Parsed n = Fmt::parseAmount(texto);
        if (!n.ok)
            throw AuxiliarError(QStringLiteral("La referencia debe ser un Nit: %1").arg(texto));
        sql += QStringLiteral(" AND COALESCE(M.NIT, 0) %1 ?").arg(QLatin1String(op));
        v << n.value;
    }
    // Column 3 is the COALESCE of NIT. The HAVING clause drops balances whose absolute value is
    // under 0.005, which would print as 0.00.
    sql += QStringLiteral("\nGROUP BY M.CUENTA, 3 HAVING ABS(SUM(COALESCE(M.VALORDEBITO, 0) - "
                          "COALESCE(M.VALORCREDITO, 0))) >= 0.005 ORDER BY M.CUENTA, 3");
    rep.pageFooter(5).printDate(0, 1, 80, 4, QStringLiteral("dd/mm/yyyy hh:nn"));
    inf.fuente = std::make_unique<Rpt::SqlSource>(db, sql, v);
    // Reading one row is the only way to know whether the query is empty, so the source is rewound
    // afterwards for the report to start at its first row.
    const bool vacia = !inf.fuente->next();
    exigirFilas(*inf.fuente, vacia,
                nadaQueListar(o.cuentaDesde, o.cuentaHasta,
                              QStringLiteral("antes del %1").arg(o.desde.toString(QStringLiteral("dd/MM/yyyy")))));
    inf.fuente->rewind();
    return inf;
}

// Por::Tercero writes to AuxiliarPorNit.txt; every other value writes to Auxiliar.txt, both under
// TarvoFolder.
QString archivoPlano(Por por)
{
    return TarvoFolder::file(por == Por::Tercero ? QStringLiteral("AuxiliarPorNit.txt") : QStringLiteral("Auxiliar.txt"));
}

// Returns the number of rows whose FILA is "L", which can differ from the number of rows written,
// or −1 with *error set. Nothing is saved unless every row fits.
qint64 escribirHoja(Rpt::RecordSource &src, const QString &path, QString *error, qint64 maxFilas)
{
    // Every failure returns −1, and error may be null.
    auto falla = [error](const QString &m) {
        if (error)
            *error = m;
        return qint64(-1);
    };
    // The rows are counted first, reading the ledger as it prints (one line
    // at a time): a ledger that does not fit one sheet is refused before any
    // of it is held in memory, never cut.
    qint64 filas = 0;
    while (src.next())
        ++filas;
    // next() also stops on a read error, so the error is checked after the count rather than
    // inside the loop.
    if (!src.errorString().isEmpty())
        return falla(src.errorString());
    if (filas > maxFilas)
        return falla(QStringLiteral("El auxiliar tiene %1 filas y una hoja de cálculo admite %2; "
                                    "acote las cuentas o las fechas, o genérelo en .pdf o .txt")
                         .arg(Fmt::formatFloat(QStringLiteral("#,##0"), double(filas)),
                              Fmt::formatFloat(QStringLiteral("#,##0"), double(maxFilas))));
    // The second reading needs the source back at its start; an empty error string falls back to a
    // fixed message.
    if (!src.rewind())
        return falla(src.errorString().isEmpty() ? QStringLiteral("No se pudo volver a leer el auxiliar")
                                                 : src.errorString());
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet(QStringLiteral("Auxiliar"));
    const QStringList titulos{QStringLiteral("CUENTA"), QStringLiteral("NOMBRE"), QStringLiteral("FECHA"),
                              QStringLiteral("COMPROBANTE"), QStringLiteral("DOCUMENTO"), QStringLiteral("DETALLE"),
                              QStringLiteral("DEBE"), QStringLiteral("HABER"), QStringLiteral("SALDO")};
    // Row 1 holds the bold titles, so data starts at row 2.
    for (int i = 0; i < titulos.size(); ++i) {
        h.setText(1, i + 1, titulos.at(i));
        h.setBold(1, i + 1);
    }
    // DEBE, HABER and SALDO are columns 7 to 9.
    for (int col : {7, 8, 9})
        h.setColumnFormat(col, QStringLiteral("#,##0.00"));
    h.setColumnWidth(2, 30);
    h.setColumnWidth(6, 45);
    const QStringList f = src.fields();
    // Columns are found by name once, so the loop reads by index and does not depend on the
    // source's field order.
    const int iCuenta = f.indexOf(QStringLiteral("CUENTA")), iNombre = f.indexOf(QStringLiteral("NOMBRECUENTA")),
              iFila = f.indexOf(QStringLiteral("FILA")), iFecha = f.indexOf(QStringLiteral("FECHA")),
              iComp = f.indexOf(QStringLiteral("COMPROBANTE")), iDoc = f.indexOf(QStringLiteral("DOCUMENTO")),
              iDet = f.indexOf(QStringLiteral("DETALLE")), iDebe = f.indexOf(QStringLiteral("DEBE")),
              iHaber = f.indexOf(QStringLiteral("HABER")), iSaldo = f.indexOf(QStringLiteral("SALDO"));
    int fila = 1;
    qint64 n = 0;
    while (src.next()) {
        // The lines changed between the two readings (someone posted):
        // refuse rather than cut.
        if (fila - 1 >= maxFilas)
            return falla(QStringLiteral("El auxiliar cambió mientras se generaba y ya no cabe en una hoja de "
                                        "cálculo; genérelo de nuevo o en .pdf o .txt"));
        ++fila;
        h.setText(fila, 1, src.value(iCuenta).toString());
        h.setText(fila, 2, src.value(iNombre).toString());
        // Rows whose FILA is "A" leave the date cell empty, as the printed ledger does.
        if (src.value(iFila).toString() != QLatin1String("A"))
            h.setDate(fila, 3, src.value(iFecha).toDate());
        h.setText(fila, 4, src.value(iComp).toString());
        h.setText(fila, 5, src.value(iDoc).toString());
        h.setText(fila, 6, src.value(iDet).toString());
        h.setNumber(fila, 7, src.value(iDebe).toDouble());
        h.setNumber(fila, 8, src.value(iHaber).toDouble());
        h.setNumber(fila, 9, src.value(iSaldo).toDouble());
        if (src.value(iFila).toString() == QLatin1String("L"))
            ++n;
    }
    if (!src.errorString().isEmpty())
        return falla(src.errorString());
    QString e;
    // The workbook is written only here, after every row is in, so a refused or failed run saves
    // nothing.
    if (!libro.save(path, &e))
        return falla(e);
    return n;
}

// Builds the chosen ledger and writes it according to the path's extension. Builder failures
// propagate as AuxiliarError rather than returning −1.
qint64 escribir(const QSqlDatabase &db, const Opciones &o, Por por, const QString &usuario, const QString &path,
                QString *error)
{
    auto falla = [error](const QString &m) {
        if (error)
            *error = m;
        return qint64(-1);
    };
    // Any Por value not named here, including Tercero, builds porDocumento from the user's stored
    // rows.
    Informe inf = por == Por::Cuenta      ? porCuenta(db, o)
                  : por == Por::Centro    ? porCentro(db, o)
                  : por == Por::Documento ? discriminado(db, o, FuenteCentros::Agrupacion::CuentaDocumento)
                                          : porDocumento(db, o, usuario);
    // The extension is compared in lower case, so ".TXT" and ".txt" are handled alike.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("txt")) {
        OutputFile f(path);
        if (!f.open())
            return falla(f.errorString());
        QTextStream out(f.device());
        out.setEncoding(QStringConverter::Utf8);
        const qint64 n = escribirPlano(*inf.fuente, out);
        // The stream is flushed before the source error and the commit are checked, so that commit
        // sees everything written.
        out.flush();
        if (!inf.fuente->errorString().isEmpty())
            return falla(inf.fuente->errorString());
        // commit is the step that finishes the file; a failure there is reported like an open
        // failure.
        if (!f.commit())
            return falla(f.errorString());
        return n;
    }
    if (ext == QLatin1String("xlsx"))
        return escribirHoja(*inf.fuente, path, error);
    QString e;
    // Any other extension is rendered from the report layout and returns 0 rather than a row
    // count.
    if (!Rpt::renderToFile(inf.report, *inf.fuente, path, &e))
        return falla(e);
    return 0;
}

} // namespace AuxiliaresReport
