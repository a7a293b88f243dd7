/*
 * Turns ledger movements (MOVIMIENTOCONTABLE) into spreadsheet reports, and for two of them into a
 * '*'-separated plain file: voucher listings, movements by account with a running balance, the ICA
 * form, the VAT and movement relations, and withholding bases. Each public function first checks
 * its dates or ranges, which throws ReporteHojaError before any query runs. It then runs one query
 * ordered the way the rows must appear, writes any titles and fills rows from a fixed start row.
 * Periods are half-open, from midnight of desde to midnight of the day after hasta. Each function
 * returns the number of data rows written.
 */
#include "ReportesHoja.h"

#include "Database.h"
#include "Format.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include <cmath>

namespace ReportesHoja {

namespace {

// Lower bound of a period, taken as the start of the day and compared with FECHA >= ?.
QDateTime inicio(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
// Exclusive upper bound: with hasta = 31 Mar the bound is 1 Apr 00:00, so a movement stamped 31
// Mar 23:59 still falls inside the period.
QDateTime despues(const QDate &d) { return QDateTime(d.addDays(1), QTime(0, 0)); }

// Equal dates are accepted as a one-day period; an invalid date or a reversed pair throws before
// anything is queried or written.
void exigirFechas(const QDate &desde, const QDate &hasta)
{
    if (!desde.isValid() || !hasta.isValid())
        throw ReporteHojaError(QStringLiteral("Las fechas del informe no son válidas"));
    if (hasta < desde)
        throw ReporteHojaError(QStringLiteral("La fecha final es anterior a la inicial"));
}

// Rounds to no decimals, so 1234.6 becomes "1235"; NITs are read as doubles and go through here so
// they print without decimals or an exponent.
QString entero(double v) { return QString::number(v, 'f', 0); }
QString plano(double v) { return Xlsx::plainNumber(v); }
QString montoPuntos(double v) { return Fmt::formatFloat(QStringLiteral("###.00"), v); }

// Used as the heading in row 1 or 2 of the relation and withholding reports.
QString nombreCompania(const QSqlDatabase &db, const QString &compania)
{
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}));
}

// Gives "PERIODO :" followed by both dates in dd/mmm/yyyy, joined by " a ".
QString periodo(const QDate &desde, const QDate &hasta)
{
    return QStringLiteral("PERIODO :") + Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), desde) + QStringLiteral(" a ")
           + Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), hasta);
}

// Title line of the plain file: eleven '*'-terminated names and CRLF, without the two
// foreign-currency columns that the sheet listing has.
const QByteArray kTitulosPlano = "Tipo De Comprobante*Numero Comprobante*Item*Cuenta*Documento*Detalle*Valor Debito*"
                                 "Valor Credito*Centro de Costos*Nit*Fecha*\r\n";

// A short write throws with the device's error string, so a failed disk write stops the report
// instead of leaving a silently truncated file.
void escribir(QIODevice &archivo, const QByteArray &bytes)
{
    if (archivo.write(bytes) != bytes.size())
        throw ReporteHojaError(QStringLiteral("No se pudo escribir el archivo plano: %1").arg(archivo.errorString()));
}

// One voucher line of the plain file: type, number, item, account, document,
// detail, debit and credit (one of them "0"), cost centre, NIT and the date.
// The file is 8-bit text, as the spreadsheet programs read it.
void lineaPlano(QIODevice &archivo, const QStringList &inicioFila, bool debito, double valor, const QString &centro,
                double nit, const QDate &fecha)
{
    // The first six voucher fields come already as text, each followed by '*'.
    QString linea;
    for (const QString &s : inicioFila)
        linea += s + QLatin1Char('*');
    // A debit writes the value and then "0"; a credit writes "0" and then the value, so a credit
    // of 150 gives "0*150*".
    linea += debito ? plano(valor) + QStringLiteral("*0*") : QStringLiteral("0*") + plano(valor) + QLatin1Char('*');
    linea += centro + QLatin1Char('*') + entero(nit) + QLatin1Char('*')
             + Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), fecha);
    // toLatin1 turns any character outside Latin-1 into '?', so the file stays 8-bit.
    escribir(archivo, linea.toLatin1() + "\r\n");
}

} // namespace

// Recovers the taxable base from credits and a per-thousand rate: 50000 at a rate of 10 gives
// trunc(50000 / 10 * 1000) = "5000000". A zero rate gives an empty cell instead of dividing by
// zero.
QString baseIca(double creditosTruncados, double tarifaPorMil)
{
    if (tarifaPorMil == 0)
        return {};
    return entero(std::trunc(creditosTruncados / tarifaPorMil * 1000));
}

// Same idea with a percentage: 2500 at 2.5 gives trunc(2500 / 2.5 * 100) = "100000"; a zero
// percentage gives an empty cell.
QString baseRetencion(double creditosTruncados, double porcentaje)
{
    if (porcentaje == 0)
        return {};
    return entero(std::trunc(creditosTruncados / porcentaje * 100));
}

// Either output may be null, and the same rows go to every output that is given. The filter is
// either a date period or a voucher-number range, always within the voucher types tipoDe..tipoA.
// Returns the number of movements written.
int comprobantes(const QSqlDatabase &db, Xlsx::Sheet *hoja, QIODevice *archivo, const OpcionesComprobantes &o)
{
    // Only the chosen filter is checked: with porFecha the number range is ignored, and without it
    // the dates are ignored.
    if (o.porFecha)
        exigirFechas(o.desde, o.hasta);
    else if (o.numeroA < o.numeroDe)
        throw ReporteHojaError(QStringLiteral("El número final es menor que el inicial"));
    QString sql = QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM, CUENTA, DOCUMENTO, DETALLE, "
                                 "TIPO, VALOR, VALOROTRAMONEDA, CODIGOCENTROCOSTO, NIT, FECHA FROM MOVIMIENTOCONTABLE "
                                 "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE BETWEEN ? AND ? AND ");
    // Parameters are bound in placeholder order: company and type range first, then the two values
    // of the chosen filter.
    QVariantList v{o.compania, o.tipoDe, o.tipoA};
    if (o.porFecha) {
        sql += QStringLiteral("FECHA >= ? AND FECHA < ?");
        v << inicio(o.desde) << despues(o.hasta);
    } else {
        sql += QStringLiteral("NUMEROCOMPROBANTE BETWEEN ? AND ?");
        v << o.numeroDe << o.numeroA;
    }
    sql += QStringLiteral(" ORDER BY CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM");
    QSqlQuery q = Db::exec(db, sql, v);
    // Thirteen titles on row 1; the sheet carries foreign-currency debit and credit in columns 9
    // and 10, which the plain file leaves out.
    if (hoja) {
        const QStringList t{QStringLiteral("Tipo De Comprobante"), QStringLiteral("Numero Comprobante"),
                            QStringLiteral("Item"), QStringLiteral("Cuenta"), QStringLiteral("Documento"),
                            QStringLiteral("Detalle"), QStringLiteral("Valor Debito"), QStringLiteral("Valor Credito"),
                            QStringLiteral("Debito OM"), QStringLiteral("Credito OM"),
                            QStringLiteral("Centro de Costos"), QStringLiteral("Nit"), QStringLiteral("Fecha")};
        for (int c = 0; c < t.size(); ++c)
            hoja->setText(1, c + 1, t.at(c));
    }
    // The plain title is written even when no movement matches.
    if (archivo)
        escribir(*archivo, kTitulosPlano);
    int fila = 2;
    while (Db::next(q)) {
        // Only TIPO "D" counts as a debit; any other value is treated as a credit.
        const bool debito = Db::text(q, 6) == QLatin1String("D");
        const double valor = Db::number(q, 7);
        const double om = Db::number(q, 8);
        // This formatted date is used only by the sheet; lineaPlano formats the same date itself.
        const QString fecha = Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), q.value(11).toDateTime().date());
        QStringList inicioFila;
        for (int c = 0; c < 6; ++c)
            inicioFila << Db::valueText(q.value(c));
        if (hoja) {
            for (int c = 0; c < 6; ++c)
                hoja->setText(fila, c + 1, inicioFila.at(c));
            hoja->setText(fila, 7, debito ? montoPuntos(valor) : QStringLiteral("0"));
            hoja->setText(fila, 8, debito ? QStringLiteral("0") : montoPuntos(valor));
            hoja->setText(fila, 9, debito ? montoPuntos(om) : QStringLiteral("0"));
            hoja->setText(fila, 10, debito ? QStringLiteral("0") : plano(om));
            hoja->setText(fila, 11, Db::text(q, 9));
            hoja->setText(fila, 12, entero(Db::number(q, 10)));
            hoja->setText(fila, 13, fecha);
        }
        // Cost centre and NIT are read again here because the plain line takes them after the
        // amounts.
        if (archivo)
            lineaPlano(*archivo, inicioFila, debito, valor, Db::text(q, 9), Db::number(q, 10),
                       q.value(11).toDateTime().date());
        ++fila;
    }
    // Data starts on row 2, so fila - 2 is the count of movements.
    return fila - 2;
}

// Writes 20 titles, then each movement ordered by account and date, with a running balance in
// column 9. Each account opens with a "SALDO INICIAL" row, and the returned count includes those
// opening rows.
int datosPorCuentas(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesCuentas &o)
{
    exigirFechas(o.desde, o.hasta);
    const QStringList t{QStringLiteral("Tipo De Comprobante"), QStringLiteral("Numero Comprobante"),
                        QStringLiteral("Item"), QStringLiteral("Cuenta"), QStringLiteral("Documento"),
                        QStringLiteral("Detalle"), QStringLiteral("Valor Debito"), QStringLiteral("Valor Credito"),
                        QStringLiteral("Saldo"), QStringLiteral("Centro de Costos"), QStringLiteral("Nit"),
                        QStringLiteral("Fecha"), QStringLiteral("Razon Social"), QStringLiteral("Direccion"),
                        QStringLiteral("Telefono"), QStringLiteral("Email"), QStringLiteral("Fecha Ingreso"),
                        QStringLiteral("Fecha Retiro"), QStringLiteral("Debito"), QStringLiteral("Credito")};
    for (int c = 0; c < t.size(); ++c)
        hoja.setText(1, c + 1, t.at(c));
    // Without conNiif, voucher types whose TIPO is 'X' are left out; COALESCE keeps types with a
    // null TIPO. The same filter goes into the opening-balance query so both figures agree.
    const QString filtroNiif = o.conNiif ? QString() : QStringLiteral(" AND COALESCE(TC.TIPO, '') <> 'X'");
    // The LEFT JOIN keeps movements whose NIT has no third party, and ordering by account and then
    // date makes the balance build up in date order within each account.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM, M.CUENTA, M.DOCUMENTO, M.DETALLE, "
                       "M.TIPO, M.VALOR, M.VALOROTRAMONEDA, M.CODIGOCENTROCOSTO, M.NIT, M.FECHA, T.NIT, T.RAZONSOCIAL, "
                       "T.DIRECCION, T.TELEFONO, T.EMAIL, T.FECHAAFILIACION, T.FECHARETIRO "
                       "FROM MOVIMIENTOCONTABLE M JOIN TIPOCOMPROBANTE TC ON TC.CODIGOCOMPANIA = M.CODIGOCOMPANIA "
                       "AND TC.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE LEFT JOIN TERCEROS T ON T.NIT = M.NIT "
                       "WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA BETWEEN ? AND ? AND M.FECHA >= ? AND M.FECHA < ?%1 "
                       "ORDER BY M.CODIGOCOMPANIA, M.CUENTA, M.FECHA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM")
            .arg(filtroNiif),
        {o.compania, o.cuentaDe, o.cuentaA, inicio(o.desde), despues(o.hasta)});
    // A null date gives an empty cell rather than a formatted default date.
    auto fecha = [](const QVariant &v) {
        return v.isNull() ? QString() : Fmt::formatDate(QStringLiteral("dd mmm yyyy"), v.toDateTime().date());
    };
    QString anterior;
    double saldo = 0;
    int fila = 2;
    while (Db::next(q)) {
        const QString cuenta = Db::text(q, 3);
        // Rows come grouped by account, so the first row of each account triggers its opening
        // balance and opening row.
        if (cuenta != anterior) {
            anterior = cuenta;
            // Opening balance: VALORDEBITO minus VALORCREDITO for all movements before desde,
            // matched with STARTING WITH on the account code, so accounts whose codes begin with
            // it are summed too.
            saldo = Db::scalar(db,
                               QStringLiteral("SELECT COALESCE(SUM(M.VALORDEBITO - M.VALORCREDITO), 0) FROM "
                                              "MOVIMIENTOCONTABLE M JOIN TIPOCOMPROBANTE TC ON TC.CODIGOCOMPANIA = "
                                              "M.CODIGOCOMPANIA AND TC.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
                                              "WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA STARTING WITH ? AND M.FECHA < ?%1")
                                   .arg(filtroNiif),
                               {o.compania, cuenta, inicio(o.desde)})
                        .toDouble();
            // The opening row fills only the account (column 4), the label (column 6) and the
            // balance (column 9).
            hoja.setText(fila, 4, cuenta);
            hoja.setText(fila, 6, QStringLiteral("SALDO INICIAL"));
            hoja.setText(fila, 9, plano(Fmt::Round2(saldo)));
            ++fila;
        }
        const bool debito = Db::text(q, 6) == QLatin1String("D");
        const double valor = Db::number(q, 7);
        const double om = Db::number(q, 8);
        for (int c = 0; c < 6; ++c)
            hoja.setText(fila, c + 1, Db::valueText(q.value(c)));
        // The balance is kept unrounded and rounded only for display: an opening 100, a debit of
        // 50 and a credit of 30 show 150 and then 120.
        saldo += debito ? valor : -valor;
        hoja.setText(fila, 7, debito ? montoPuntos(valor) : QStringLiteral("0"));
        hoja.setText(fila, 8, debito ? QStringLiteral("0") : montoPuntos(valor));
        hoja.setText(fila, 9, plano(Fmt::Round2(saldo)));
        // Foreign-currency amounts sit in columns 19 and 20, after the third-party columns.
        hoja.setText(fila, 19, debito ? plano(om) : QStringLiteral("0"));
        hoja.setText(fila, 20, debito ? QStringLiteral("0") : plano(om));
        hoja.setText(fila, 10, Db::text(q, 9));
        hoja.setText(fila, 11, entero(Db::number(q, 10)));
        hoja.setText(fila, 12, fecha(q.value(11)));
        // Column 12 of the query is T.NIT, which is null when the LEFT JOIN found no third party;
        // such rows get "Sin Registro" in column 13 and nothing further.
        if (!q.value(12).isNull()) {
            hoja.setText(fila, 13, Db::text(q, 13));
            hoja.setText(fila, 14, Db::text(q, 14));
            hoja.setText(fila, 15, Db::text(q, 15));
            hoja.setText(fila, 16, Db::text(q, 16));
            hoja.setText(fila, 17, fecha(q.value(17)));
            // When the affiliation date is later than the withdrawal date, column 18 is left empty
            // instead of showing the withdrawal.
            const bool retiroAntes = !q.value(17).isNull() && !q.value(18).isNull()
                                     && q.value(17).toDateTime() > q.value(18).toDateTime();
            hoja.setText(fila, 18, retiroAntes ? QString() : fecha(q.value(18)));
        } else {
            hoja.setText(fila, 13, QStringLiteral("Sin Registro"));
        }
        ++fila;
    }
    return fila - 2;
}

// Uses the same account, period and voucher-type filter and the same order as datosPorCuentas, but
// writes plain lines only, with no opening balances, running balance or third-party data. Returns
// the number of lines after the title.
int datosPorCuentasPlano(const QSqlDatabase &db, QIODevice &archivo, const OpcionesCuentas &o)
{
    exigirFechas(o.desde, o.hasta);
    // Without VALOROTRAMONEDA in the select list, the cost centre, NIT and date are columns 8, 9
    // and 10 here.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM, M.CUENTA, M.DOCUMENTO, M.DETALLE, "
                       "M.TIPO, M.VALOR, M.CODIGOCENTROCOSTO, M.NIT, M.FECHA FROM MOVIMIENTOCONTABLE M "
                       "JOIN TIPOCOMPROBANTE TC ON TC.CODIGOCOMPANIA = M.CODIGOCOMPANIA "
                       "AND TC.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
                       "WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA BETWEEN ? AND ? AND M.FECHA >= ? AND M.FECHA < ?%1 "
                       "ORDER BY M.CODIGOCOMPANIA, M.CUENTA, M.FECHA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM")
            .arg(o.conNiif ? QString() : QStringLiteral(" AND COALESCE(TC.TIPO, '') <> 'X'")),
        {o.compania, o.cuentaDe, o.cuentaA, inicio(o.desde), despues(o.hasta)});
    escribir(archivo, kTitulosPlano);
    int n = 0;
    while (Db::next(q)) {
        QStringList inicioFila;
        for (int c = 0; c < 6; ++c)
            inicioFila << Db::valueText(q.value(c));
        lineaPlano(archivo, inicioFila, Db::text(q, 6) == QLatin1String("D"), Db::number(q, 7), Db::text(q, 8),
                   Db::number(q, 9), q.value(10).toDateTime().date());
        ++n;
    }
    return n;
}

// Writes one row per account and NIT pair with movements in the period, starting on row 1 with no
// titles. The rate as typed goes into column 8, while its parsed value feeds the base.
int formatoIca(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesIca &o)
{
    exigirFechas(o.desde, o.hasta);
    // An unparsable rate throws with the parser's message before the query runs.
    const Fmt::Parsed tarifa = Fmt::parseAmount(o.tarifa, false, 4);
    if (!tarifa.ok)
        throw ReporteHojaError(QStringLiteral("Tarifa: %1").arg(tarifa.error));
    // The inner joins to TERCEROS and CIUDADES drop any movement whose third party or city is not
    // found. Column 6 sums credits and column 7 sums debits.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT M.CUENTA, M.NIT, MAX(T.RAZONSOCIAL), MAX(T.DIRECCION), MAX(T.TELEFONO), MAX(C.NOMBRE), "
                       "SUM(CASE WHEN M.TIPO = 'C' THEN M.VALOR ELSE 0 END), "
                       "SUM(CASE WHEN M.TIPO = 'D' THEN M.VALOR ELSE 0 END) "
                       "FROM MOVIMIENTOCONTABLE M JOIN TERCEROS T ON T.NIT = M.NIT "
                       "JOIN CIUDADES C ON C.CIUDAD = T.CODIGOCIUDAD "
                       "WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA BETWEEN ? AND ? AND M.FECHA >= ? AND M.FECHA < ? "
                       "GROUP BY M.CUENTA, M.NIT ORDER BY M.CUENTA, M.NIT"),
        {o.compania, o.cuentaDe, o.cuentaA, inicio(o.desde), despues(o.hasta)});
    int fila = 1;
    while (Db::next(q)) {
        // Credits are rounded to cents and then truncated: 1234.567 becomes 1234.57 and then 1234.
        // Debits keep their cents.
        const double creditos = std::trunc(Fmt::Round2(Db::number(q, 6)));
        const double debitos = Fmt::Round2(Db::number(q, 7));
        // A pair with no credits and no debits is skipped without using up a row.
        if (creditos == 0 && debitos == 0)
            continue;
        hoja.setText(fila, 1, Db::text(q, 2));
        hoja.setText(fila, 2, entero(Db::number(q, 1)));
        hoja.setText(fila, 3, Db::text(q, 3));
        hoja.setText(fila, 4, Db::text(q, 4));
        hoja.setText(fila, 5, Db::text(q, 5));
        hoja.setText(fila, 6, o.concepto);
        hoja.setText(fila, 7, o.bimestre);
        hoja.setText(fila, 8, o.tarifa);
        hoja.setText(fila, 9, baseIca(creditos, tarifa.value));
        hoja.setText(fila, 10, entero(creditos));
        hoja.setText(fila, 11, plano(debitos));
        ++fila;
    }
    return fila - 1;
}

namespace {

// The VAT and movement relations share their layout: company, title, period,
// subtitle, the six titles, one column per posting account from column 7, one
// row per third party from row 8.
int relacion(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesRelacion &o, bool movimiento)
{
    exigirFechas(o.desde, o.hasta);
    QStringList prefijos{o.prefijo.trimmed()};
    if (movimiento)
        prefijos << o.segundoPrefijo.trimmed();
    for (const QString &p : prefijos)
        if (p.isEmpty())
            throw ReporteHojaError(QStringLiteral("Falta el prefijo de las cuentas"));
    // %1 becomes the column name; the movement relation matches either of two prefixes, and vp
    // binds them in the same order.
    const QString deCuenta = movimiento ? QStringLiteral("(%1 STARTING WITH ? OR %1 STARTING WITH ?)")
                                        : QStringLiteral("%1 STARTING WITH ?");
    QVariantList vp;
    for (const QString &p : prefijos)
        vp << p;

    // Rows 1 to 4 hold the heading and row 5 holds the six titles; row 7 stays empty, and data
    // starts on row 8.
    hoja.setText(1, 1, nombreCompania(db, o.compania));
    hoja.setText(2, 1, movimiento ? QStringLiteral("RELACION DE CUENTAS ") + o.prefijo
                                  : QStringLiteral("SOLICITUD DE COMPENSACION DE IMPUESTO A LAS VENTAS"));
    hoja.setText(3, 1, periodo(o.desde, o.hasta));
    hoja.setText(4, 1, movimiento ? QStringLiteral("...") : QStringLiteral("RELACION DE IMPUESTOS DESCONTABLES"));
    const QStringList t{QStringLiteral("NIT"),    QStringLiteral("PROVEEDOR"), QStringLiteral("DIRECCION"),
                        QStringLiteral("CIUDAD"), QStringLiteral("BASE"),      QStringLiteral("IMPUESTO")};
    for (int c = 0; c < t.size(); ++c)
        hoja.setText(5, c + 1, t.at(c));

    struct Cuenta
    {
        QString codigo;
        double monto = 0;   // CONCEPTO.MONTO; 0 when no concept names the account
        bool concepto = false;
    };
    QVector<Cuenta> cuentas;
    // Posting accounts (MOVIMIENTO = 'S') under the prefixes, each with the MONTO of one CONCEPTO
    // naming it and the number of such concepts.
    QSqlQuery qc = Db::exec(db,
                            QStringLiteral("SELECT P.CUENTA, P.DESCRIPCION, (SELECT FIRST 1 C.MONTO FROM CONCEPTO C "
                                           "WHERE C.CUENTA = P.CUENTA), (SELECT COUNT(*) FROM CONCEPTO C WHERE "
                                           "C.CUENTA = P.CUENTA) FROM PLANUNICOCUENTAS P WHERE P.MOVIMIENTO = 'S' AND ")
                                + deCuenta.arg(QStringLiteral("P.CUENTA")) + QStringLiteral(" ORDER BY P.CUENTA"),
                            vp);
    // Each account takes the next column from 7, with its description in row 5 and its code in row
    // 6; its index k later maps to column 7 + k.
    while (Db::next(qc)) {
        const int col = 7 + int(cuentas.size());
        hoja.setText(5, col, Db::text(qc, 1));
        hoja.setText(6, col, Db::text(qc, 0));
        cuentas.append({Db::text(qc, 0), Db::number(qc, 2), qc.value(3).toInt() > 0});
    }

    // Third parties with at least one debit under the prefixes in the period. The LEFT JOINs keep
    // an unknown NIT with empty name, address and city. Company and dates bind before the
    // prefixes, matching their order in the SQL.
    QSqlQuery qt = Db::exec(
        db,
        QStringLiteral("SELECT M.NIT, MAX(T.RAZONSOCIAL), MAX(T.DIRECCION), MAX(C.NOMBRE) FROM MOVIMIENTOCONTABLE M "
                       "LEFT JOIN TERCEROS T ON T.NIT = M.NIT LEFT JOIN CIUDADES C ON C.CIUDAD = T.CODIGOCIUDAD "
                       "WHERE M.CODIGOCOMPANIA = ? AND M.TIPO = 'D' AND M.FECHA >= ? AND M.FECHA < ? AND ")
            + deCuenta.arg(QStringLiteral("M.CUENTA")) + QStringLiteral(" GROUP BY M.NIT ORDER BY M.NIT, 2"),
        QVariantList{o.compania, inicio(o.desde), despues(o.hasta)} + vp);
    // One scalar query per third party and per account, so the work grows with rows times columns.
    int fila = 8;
    while (Db::next(qt)) {
        const double nit = Db::number(qt, 0);
        hoja.setText(fila, 1, entero(nit));
        hoja.setText(fila, 2, Db::text(qt, 1));
        hoja.setText(fila, 3, Db::text(qt, 2));
        hoja.setText(fila, 4, Db::text(qt, 3));
        double total = 0;
        double base = 0;
        for (int k = 0; k < cuentas.size(); ++k) {
            double monto = 0;
            // Movement relation: the balance, debits minus credits, of all movements up to the end
            // of the period. VAT relation: only the debits inside the period.
            if (movimiento)
                monto = Db::scalar(db,
                                   QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOR ELSE -VALOR END), 0) "
                                                  "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND NIT = ? AND "
                                                  "CUENTA = ? AND FECHA < ?"),
                                   {o.compania, nit, cuentas.at(k).codigo, despues(o.hasta)})
                            .toDouble();
            else
                monto = Db::scalar(db,
                                   QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM MOVIMIENTOCONTABLE WHERE "
                                                  "CODIGOCOMPANIA = ? AND NIT = ? AND CUENTA = ? AND TIPO = 'D' AND "
                                                  "FECHA >= ? AND FECHA < ?"),
                                   {o.compania, nit, cuentas.at(k).codigo, inicio(o.desde), despues(o.hasta)})
                            .toDouble();
            monto = Fmt::Round2(monto);
            hoja.setText(fila, 7 + k, plano(monto));
            total += monto;
            // A concept without a rate cannot give a base: it adds nothing.
            if (!movimiento && cuentas.at(k).concepto && cuentas.at(k).monto != 0)
                base += std::trunc(monto * 100 / cuentas.at(k).monto);
        }
        // For VAT, column 5 sums the base of each account: tax 190 under a concept of 19 and 50
        // under one of 5 give 1000 + 1000 = 2000. The movement relation always shows "0".
        hoja.setText(fila, 5, movimiento ? QStringLiteral("0") : plano(base));
        hoja.setText(fila, 6, plano(Fmt::Round2(total)));
        ++fila;
    }
    // The count is of third-party rows, since data starts on row 8.
    return fila - 8;
}

} // namespace

// The VAT-compensation layout: one prefix, debits inside the period, and a base computed from
// concept amounts.
int relacionIva(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesRelacion &o)
{
    return relacion(db, hoja, o, false);
}

// The movement layout: two prefixes, balances up to the end of the period, and no base.
int relacionMovimiento(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesRelacion &o)
{
    return relacion(db, hoja, o, true);
}

// Formats rows 1 to 3 green and bold and row 4 yellow with eight titles, and sets column widths
// and number formats. It then writes, from row 5, one row per third party and account marked
// ADMINISTRAIVA = 'R' with movements in the period.
int retenciones(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesRetenciones &o)
{
    exigirFechas(o.desde, o.hasta);
    const QColor verde(192, 220, 192);
    hoja.setText(1, 1, QStringLiteral("BASES DE RETENCIONES PRACTICADAS"));
    hoja.setText(2, 1, nombreCompania(db, o.compania));
    hoja.setText(3, 1, QStringLiteral("PERIODO ") + Fmt::formatDate(QStringLiteral("dd mmm yyyy"), o.desde)
                           + QStringLiteral(" Hasta ") + Fmt::formatDate(QStringLiteral("dd mmm yyyy"), o.hasta));
    const QStringList t{QStringLiteral("Tercero"),     QStringLiteral("Nit"),        QStringLiteral("Cuenta"),
                        QStringLiteral("Descripción"), QStringLiteral("Porcentaje"), QStringLiteral("Base"),
                        QStringLiteral("Total Debitos"), QStringLiteral("Total Creditos")};
    for (int c = 1; c <= 8; ++c) {
        for (int f = 1; f <= 3; ++f) {
            hoja.setFill(f, c, verde);
            hoja.setBold(f, c);
        }
        hoja.setText(4, c, t.at(c - 1));
        hoja.setFill(4, c, QColor(Qt::yellow));
    }
    hoja.setColumnWidth(1, 40);
    hoja.setColumnWidth(4, 40);
    hoja.setColumnFormat(2, QStringLiteral("###,###"));
    hoja.setColumnFormat(3, QStringLiteral("@"));
    hoja.setColumnFormat(5, QStringLiteral("###,###.000"));
    for (int c = 6; c <= 8; ++c)
        hoja.setColumnFormat(c, QStringLiteral("###,###.00"));

    // Grouped by NIT and account and sorted by name and then account; the LEFT JOIN keeps
    // movements whose third party is missing, with an empty name.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT MAX(T.RAZONSOCIAL), M.NIT, M.CUENTA, MAX(P.DESCRIPCION), MAX(P.PORCENTAJE), "
                       "SUM(M.VALORDEBITO), SUM(M.VALORCREDITO) FROM MOVIMIENTOCONTABLE M "
                       "JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA LEFT JOIN TERCEROS T ON T.NIT = M.NIT "
                       "WHERE M.CODIGOCOMPANIA = ? AND P.ADMINISTRAIVA = 'R' AND M.FECHA >= ? AND M.FECHA < ? "
                       "GROUP BY M.NIT, M.CUENTA ORDER BY 1, 3"),
        {o.compania, inicio(o.desde), despues(o.hasta)});
    int fila = 5;
    while (Db::next(q)) {
        const double porcentaje = Db::number(q, 4);
        const double debitos = Fmt::Round2(Db::number(q, 5));
        // Credits are truncated to whole units before the base is computed, so 2500.75 at 2.5
        // percent gives a base of trunc(2500 / 2.5 * 100) = 100000.
        const double creditos = std::trunc(Fmt::Round2(Db::number(q, 6)));
        // A pair with neither debits nor credits is skipped and leaves no gap, because fila
        // advances only for rows that are written.
        if (creditos == 0 && debitos == 0)
            continue;
        hoja.setText(fila, 1, Db::text(q, 0));
        hoja.setText(fila, 2, entero(Db::number(q, 1)));
        hoja.setText(fila, 3, Db::text(q, 2));
        hoja.setText(fila, 4, Db::text(q, 3));
        hoja.setText(fila, 5, plano(porcentaje));
        hoja.setText(fila, 6, baseRetencion(creditos, porcentaje));
        hoja.setText(fila, 7, plano(debitos));
        hoja.setText(fila, 8, entero(creditos));
        ++fila;
    }
    // Data starts on row 5, so fila - 5 is the count of rows written.
    return fila - 5;
}

} // namespace ReportesHoja
