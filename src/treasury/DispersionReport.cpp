/*
 * Builds two printable reports about dispersion payments, each from a SQL record source paired
 * with a layout. The listing shows the authorisations in a consecutive range, grouped by paying
 * account, with totals per account and overall in which credit notes subtract. The egress report
 * prints one voucher page per beneficiary, with the bank and the beneficiary's debit total.
 * listado and egresos first check that the source has a row, then rewind it and render the layout
 * to a file.
 */
#include "DispersionReport.h"

#include "Engine.h"

#include <QLocale>

using namespace Rpt;

namespace DispersionReport {

namespace {
const QString kMoneda = QStringLiteral("###,###.00");

// Signed value for the totals: a credit note counts as negative, so a payment of 1,000 and a note
// of 200 on the same account total 800.
QVariant valorFirmado(const Record &r)
{
    const double v = r.number(QStringLiteral("VALOR"));
    return r.text(QStringLiteral("NC")) == QLatin1String("S") ? -v : v;
}
} // namespace

std::unique_ptr<RecordSource> fuenteListado(const QSqlDatabase &db, const QString &compania, int desde, int hasta)
{
    // Authorisations of any status in the range are listed. CONSIGNA joins the beneficiary's bank
    // code, account type and account, each trimmed, with nulls as empty text, separated by spaces.
    // BANCO is the name of the third party whose NIT is the paying account's NITBANCO.
    return std::make_unique<SqlSource>(
        db,
        QStringLiteral(
            "SELECT S.CUENTABANCARIA, S.CONSECUTIVO, S.FECHA, S.CONCEPTO, S.CUENTA, S.NIT1, S.VALOR, S.NC, "
            "TRIM(COALESCE(T.BCOTERCERO, '')) || ' ' || TRIM(COALESCE(T.TCTTERCERO, '')) || ' ' || "
            "TRIM(COALESCE(T.CTBTERCERO, '')) AS CONSIGNA, B.RAZONSOCIAL AS BANCO "
            "FROM SOLICITUDCHEQUE S LEFT JOIN TERCEROS T ON T.NIT = S.NIT1 "
            "LEFT JOIN CUENTABANCARIA C ON C.CUENTABANCARIA = S.CUENTABANCARIA "
            "LEFT JOIN TERCEROS B ON B.NIT = C.NITBANCO "
            "WHERE S.CODIGOCOMPANIA = ? AND S.CONSECUTIVO BETWEEN ? AND ? "
            "ORDER BY S.CUENTABANCARIA, S.NIT1, S.CONSECUTIVO"),
        QVariantList{compania, desde, hasta});
}

Report definicionListado()
{
    Report rep;
    rep.setTitle(QStringLiteral("RELACION PAGOS POR DISPERCIÒN"));
    rep.setPaper(Paper::Letter, Orientation::Landscape);
    rep.setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    // Usable width: 279.4, the width of Letter in landscape, less two margins of 10. The column x
    // positions below are measured from the left edge of that width.
    constexpr double kAncho = 259.4;
    constexpr double kAut = 0, kFecha = 27, kConcepto = 50, kCuenta = 116, kNit = 142, kConsigna = 167,
                     kValor = 222;

    Band &t = rep.pageHeader(18);
    t.label(0, 0, kAncho, 7, QStringLiteral("RELACION PAGOS POR DISPERCIÒN")).bold().center().size(12);
    t.pageNumber(kAncho - 40, 0, 40, 5).right();
    t.label(kAut, 12, 24, 5, QStringLiteral("Autorizaciòn")).bold();
    t.label(kFecha, 12, 22, 5, QStringLiteral("Fecha")).bold();
    t.label(kConcepto, 12, 64, 5, QStringLiteral("Concepto")).bold();
    t.label(kCuenta, 12, 28, 5, QStringLiteral("Cuenta")).bold();
    t.label(kNit, 12, 25, 5, QStringLiteral("Nit")).bold();
    t.label(kConsigna, 12, 57, 5, QStringLiteral("Consigna En")).bold();
    t.label(kValor, 12, kAncho - kValor, 5, QStringLiteral("Valor")).bold().right();
    t.line(0, 17.5, kAncho, 17.5).pen(0.3);

    // Grouping on CUENTABANCARIA relies on the source's ORDER BY, which starts with that column.
    Group &g = rep.group(QStringLiteral("CUENTABANCARIA"));
    Band &h = g.header(7);
    h.field(0, 1, 40, 5, QStringLiteral("CUENTABANCARIA")).bold();
    h.field(27, 1, 150, 5, QStringLiteral("BANCO")).bold();

    Band &d = rep.detail(4.6);
    d.field(kAut, 0, 20, 4.5, QStringLiteral("CONSECUTIVO")).right();
    d.expr(kFecha, 0, 22, 4.5, [](const Record &r) {
        return r.date(QStringLiteral("FECHA")).toString(QStringLiteral("dd/MM/yyyy"));
    });
    d.field(kConcepto, 0, 64, 4.5, QStringLiteral("CONCEPTO"));
    d.field(kCuenta, 0, 28, 4.5, QStringLiteral("CUENTA"));
    d.field(kNit, 0, 25, 4.5, QStringLiteral("NIT1"), QStringLiteral("###,###."));
    d.field(kConsigna, 0, 57, 4.5, QStringLiteral("CONSIGNA"));
    // The detail shows the unsigned value and marks a credit note with " ND"; the sign is applied
    // only in the sums.
    d.expr(kValor, 0, kAncho - kValor, 4.5, [](const Record &r) {
         QString v = Fmt::formatFloat(kMoneda, r.number(QStringLiteral("VALOR")));
         if (r.text(QStringLiteral("NC")) == QLatin1String("S"))
             v += QStringLiteral(" ND");
         return v;
     }).right();

    Band &f = g.footer(8);
    f.line(kValor, 0.5, kAncho, 0.5).pen(0.2);
    f.label(kConsigna, 1.5, 55, 5, QStringLiteral("Total Cuenta")).bold();
    // This total restarts for each paying account; the summary sum below covers the whole report.
    f.sum(kValor, 1.5, kAncho - kValor, 5, valorFirmado, kMoneda).bold().right().perGroup(QStringLiteral("CUENTABANCARIA"));

    Band &s = rep.summary(10);
    s.line(kValor, 1, kAncho, 1).pen(0.3);
    s.label(kConsigna, 2.5, 55, 5, QStringLiteral("TOTAL DISPERCIÒN")).bold();
    s.sum(kValor, 2.5, kAncho - kValor, 5, valorFirmado, kMoneda).bold().right().perReport();
    return rep;
}

bool listado(const QSqlDatabase &db, const QString &compania, int desde, int hasta, const QString &path,
             QString *error)
{
    std::unique_ptr<RecordSource> src = fuenteListado(db, compania, desde, hasta);
    // An empty range is refused before anything is rendered; otherwise rewind gives back the
    // probed row, so rendering starts at the first record.
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("No hay autorizaciones entre la %1 y la %2").arg(desde).arg(hasta);
        return false;
    }
    src->rewind();
    return renderToFile(definicionListado(), *src, path, error);
}

// One row per voucher line, with VALOR split into DEBITO and CREDITO by TIPO. BANCO takes the
// first bank account by code whose CUENTACONTABLE appears in any line of the voucher. TOTAL sums
// the voucher's debits for the line's NIT, with a null NIT counted as 0, so every line of one
// beneficiary shows the same figure.
std::unique_ptr<RecordSource> fuenteEgresos(const QSqlDatabase &db, const QString &compania, const QString &tipo,
                                            int numero)
{
    // The paying account is the bank account whose ledger account the
    // voucher uses; the beneficiary is each line's third party.
    return std::make_unique<SqlSource>(
        db,
        QStringLiteral(
            "SELECT M.NIT, M.ITEM, M.FECHA, M.CUENTA, M.DETALLE, M.DOCUMENTO, M.NUMEROCOMPROBANTE, "
            "CASE WHEN M.TIPO = 'D' THEN M.VALOR ELSE 0 END AS DEBITO, "
            "CASE WHEN M.TIPO = 'C' THEN M.VALOR ELSE 0 END AS CREDITO, "
            "T.RAZONSOCIAL AS BENEFICIARIO, "
            "(SELECT FIRST 1 TRIM(C.CUENTABANCARIA) || ' ' || COALESCE(TRIM(B.RAZONSOCIAL), '') "
            "   FROM CUENTABANCARIA C LEFT JOIN TERCEROS B ON B.NIT = C.NITBANCO "
            "  WHERE C.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND C.CUENTACONTABLE IN "
            "   (SELECT X.CUENTA FROM MOVIMIENTOCONTABLE X WHERE X.CODIGOCOMPANIA = M.CODIGOCOMPANIA "
            "     AND X.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
            "     AND X.NUMEROCOMPROBANTE = M.NUMEROCOMPROBANTE) "
            "  ORDER BY C.CUENTABANCARIA) AS BANCO, "
            "(SELECT SUM(Y.VALOR) FROM MOVIMIENTOCONTABLE Y WHERE Y.CODIGOCOMPANIA = M.CODIGOCOMPANIA "
            "   AND Y.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
            "   AND Y.NUMEROCOMPROBANTE = M.NUMEROCOMPROBANTE AND Y.TIPO = 'D' "
            "   AND COALESCE(Y.NIT, 0) = COALESCE(M.NIT, 0)) AS TOTAL "
            "FROM MOVIMIENTOCONTABLE M LEFT JOIN TERCEROS T ON T.NIT = M.NIT "
            "WHERE M.CODIGOCOMPANIA = ? AND M.CODIGOTIPOCOMPROBANTE = ? AND M.NUMEROCOMPROBANTE = ? "
            "ORDER BY M.NIT, M.ITEM"),
        QVariantList{compania, tipo, numero});
}

Report definicionEgresos()
{
    Report rep;
    rep.setTitle(QStringLiteral("COMPROBANTE DISPERSION"));
    rep.setPaper(Paper::Letter);
    rep.setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    // 195.9 is Letter's portrait width of 215.9 less two margins of 10.
    constexpr double kAncho = 195.9;
    constexpr double kCuenta = 0, kDetalle = 30, kDocumento = 110, kDebito = 135, kCredito = 165;

    // Grouping on NIT matches the source's ORDER BY M.NIT, M.ITEM. With newPage, each beneficiary
    // starts a page of its own, headed by its beneficiary, bank and total.
    Group &g = rep.group(QStringLiteral("NIT"));
    g.newPage();
    Band &h = g.header(52);
    h.label(0, 0, kAncho, 7, QStringLiteral("COMPROBANTE")).bold().center().size(12);
    h.label(0, 7, kAncho, 6, QStringLiteral("DISPERSION")).bold().center().size(11);
    h.label(110, 15, 45, 5, QStringLiteral("Comprobante Egreso No.")).bold();
    h.field(155, 15, 40.9, 5, QStringLiteral("NUMEROCOMPROBANTE"), QStringLiteral("00000000")).bold().right();
    h.label(0, 22, 30, 5, QStringLiteral("FECHA")).bold();
    h.expr(30, 22, 80, 5, [](const Record &r) {
        const QDate d = r.date(QStringLiteral("FECHA"));
        // The month name is written in Spanish as used in Colombia, whatever the machine's own
        // locale.
        return QLocale(QLocale::Spanish, QLocale::Colombia).toString(d, QStringLiteral("MMMM  dd/yyyy"));
    });
    h.label(0, 28, 30, 5, QStringLiteral("BENEFICIARIO")).bold();
    h.field(30, 28, 100, 5, QStringLiteral("BENEFICIARIO"));
    h.label(135, 28, 12, 5, QStringLiteral("NIT")).bold();
    h.field(147, 28, 48.9, 5, QStringLiteral("NIT"), QStringLiteral("###,###."));
    h.label(0, 34, 30, 5, QStringLiteral("BANCO")).bold();
    h.field(30, 34, 100, 5, QStringLiteral("BANCO"));
    h.label(135, 34, 20, 5, QStringLiteral("TOTAL")).bold();
    h.field(155, 34, 40.9, 5, QStringLiteral("TOTAL"), kMoneda).bold().right();
    h.line(0, 41.5, kAncho, 41.5).pen(0.3);
    h.label(kCuenta, 43, 28, 5, QStringLiteral("Cuenta")).bold();
    h.label(kDetalle, 43, 78, 5, QStringLiteral("Detalle")).bold();
    h.label(kDocumento, 43, 24, 5, QStringLiteral("Documento")).bold();
    h.label(kDebito, 43, 29, 5, QStringLiteral("Debito")).bold().right();
    h.label(kCredito, 43, 30.9, 5, QStringLiteral("Crèdito")).bold().right();
    h.line(0, 49, kAncho, 49).pen(0.2);

    Band &d = rep.detail(4.6);
    d.field(kCuenta, 0, 28, 4.5, QStringLiteral("CUENTA"));
    d.field(kDetalle, 0, 78, 4.5, QStringLiteral("DETALLE"));
    d.field(kDocumento, 0, 24, 4.5, QStringLiteral("DOCUMENTO"));
    // A side without value stays blank.
    d.field(kDebito, 0, 29, 4.5, QStringLiteral("DEBITO"), kMoneda).right().printWhen([](const Record &r) {
        return r.number(QStringLiteral("DEBITO")) != 0;
    });
    d.field(kCredito, 0, 30.9, 4.5, QStringLiteral("CREDITO"), kMoneda).right().printWhen([](const Record &r) {
        return r.number(QStringLiteral("CREDITO")) != 0;
    });

    Band &f = g.footer(36);
    f.line(kDebito, 0.5, kAncho, 0.5).pen(0.3);
    // Debit and credit totals restart for each beneficiary, so one page's figures never carry into
    // the next.
    f.sum(kDebito, 1, 29, 5, QStringLiteral("DEBITO"), kMoneda).bold().right().perGroup(QStringLiteral("NIT"));
    f.sum(kCredito, 1, 30.9, 5, QStringLiteral("CREDITO"), kMoneda).bold().right().perGroup(QStringLiteral("NIT"));
    const QStringList firmas = {QStringLiteral("ELABORO"), QStringLiteral("REVISO"), QStringLiteral("RECIBIDO POR")};
    // Three signature boxes share the width with two gaps of 3: w = (195.9 − 6) / 3 = 63.3, placed
    // at x = 0, 66.3 and 132.6, so the last box ends at 195.9.
    const double w = (kAncho - 6) / 3;
    for (int k = 0; k < firmas.size(); ++k) {
        const double x = k * (w + 3);
        f.rect(x, 10, w, 22).pen(0.3);
        f.label(x, 26, w, 5, firmas.at(k)).bold().center().size(7);
    }
    return rep;
}

bool egresos(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, const QString &path,
             QString *error)
{
    std::unique_ptr<RecordSource> src = fuenteEgresos(db, compania, tipo, numero);
    // No row means the company has no lines under that voucher type and number.
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("Comprobante No Existe");
        return false;
    }
    src->rewind();
    return renderToFile(definicionEgresos(), *src, path, error);
}

} // namespace DispersionReport
