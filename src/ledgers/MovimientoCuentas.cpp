/*
 * Builds a year of monthly movement per account and lays it out in a spreadsheet. calcular checks
 * the company, the year and the optional cost centre, and collects the accounts of the range that
 * the company's lines use. It then sums the amounts by account, month and side, folds everything
 * dated before 1 January into an opening balance, and runs a balance through the twelve months.
 * llenarHoja only writes out a Resultado from calcular, so it is called after it.
 */
#include "MovimientoCuentas.h"

#include "Auxiliares.h"
#include "Database.h"
#include "Sheet.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

MovimientoCuentas::MovimientoCuentas(QSqlDatabase db) : m_db(std::move(db)) {}

QString MovimientoCuentas::mesMayusculas(int mes)
{
    static const char *const nombres[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                          "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    // Month numbers outside 1..12 give an empty string instead of reading past the table.
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nombres[mes - 1]) : QString();
}

MovimientoCuentas::Resultado MovimientoCuentas::calcular(const Parametros &p) const
{
    Resultado r;
    const QString cia = p.compania.trimmed();
    QSqlQuery c = Db::exec(m_db, QStringLiteral("SELECT NOMBRE, ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {cia});
    if (!Db::next(c))
        throw MovimientoError(QStringLiteral("No existe la compañía %1").arg(cia));
    r.nombreCompania = Db::text(c, 0);
    bool ok = false;
    // A positive requested year wins. ok is set only by the conversion in the other branch, so the
    // check below applies only when the company's ANO is used.
    r.ano = p.ano > 0 ? p.ano : Db::text(c, 1).toInt(&ok);
    if (p.ano <= 0 && (!ok || r.ano < 1900))
        throw MovimientoError(QStringLiteral("La compañía %1 no tiene una vigencia (año) válida").arg(cia));
    const QString centro = p.centroCosto.trimmed();
    if (!centro.isEmpty()) {
        // The description is looked up by the first six characters. A longer code is then refused
        // even if those six match.
        const QVariant d = Db::scalar(m_db, QStringLiteral("SELECT DESCRIPCION FROM CENTROCOSTO WHERE "
                                                           "CODIGOCENTROCOSTO = ?"),
                                      {centro.left(6)});
        if (!d.isValid() || centro.size() > 6)
            throw MovimientoError(QStringLiteral("No existe el centro de costo %1").arg(centro));
        r.centroCosto = Db::valueText(d);
    }
    const QString desde = p.desde.trimmed(), hasta = p.hasta.trimmed();
    if (desde.isEmpty() || hasta.isEmpty())
        throw MovimientoError(QStringLiteral("Falta la cuenta inicial o la final"));

    // The accounts the company has used, in the range ("A" with its sub-accounts).
    QHash<QString, int> indice;
    {
        // DISTINCT keeps only the accounts the company has used. The left join keeps codes missing
        // from the chart, with an empty description. Because of the STARTING WITH test, desde 1
        // and hasta 11 take 1105, although it sorts after 11 as text, but not 12.
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT C.CUENTA, MAX(P.DESCRIPCION) FROM (SELECT DISTINCT CUENTA FROM "
                                              "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?) C LEFT JOIN "
                                              "PLANUNICOCUENTAS P ON (P.CUENTA = C.CUENTA) WHERE C.CUENTA >= ? AND "
                                              "(C.CUENTA <= ? OR C.CUENTA STARTING WITH ?) GROUP BY C.CUENTA "
                                              "ORDER BY C.CUENTA"),
                               {cia, desde, hasta, hasta});
        while (Db::next(q)) {
            Cuenta a;
            a.cuenta = Db::text(q, 0);
            a.descripcion = Db::text(q, 1);
            // indice lets each summed row reach its account without a search. The accounts keep
            // their CUENTA order.
            indice.insert(a.cuenta, int(r.cuentas.size()));
            r.cuentas.append(a);
        }
    }
    // An empty range says so, as the ledgers do, rather than give an empty sheet.
    if (r.cuentas.isEmpty())
        throw MovimientoError(Auxiliares::nadaQueListar(desde, hasta, QStringLiteral("en la compañía %1").arg(cia)));

    // Whole company: the summary table (fiscal lines by date and side);
    // a cost centre: its fiscal lines.
    const QDateTime inicio(QDate(r.ano, 1, 1), QTime(0, 0));
    // With midnight of the next 1 January as the bound, every time on 31 December is counted.
    const QDateTime fin(QDate(r.ano + 1, 1, 1), QTime(0, 0));
    QString sql;
    QVariantList valores;
    if (centro.isEmpty()) {
        // Amounts before inicio go to month 0, however many years back. The CASE placeholder comes
        // first, which is why inicio leads the bound values.
        sql = QStringLiteral("SELECT CUENTA, CASE WHEN FECHA < ? THEN 0 ELSE EXTRACT(MONTH FROM FECHA) END, TIPO, "
                             "SUM(VALOR) FROM SUMATORIAPORCUENTA WHERE CODIGOCOMPANIA = ? AND FECHA < ? "
                             "GROUP BY 1, 2, 3");
        valores = {inicio, cia, fin};
    } else {
        sql = QStringLiteral("SELECT CUENTA, CASE WHEN FECHA < ? THEN 0 ELSE EXTRACT(MONTH FROM FECHA) END, TIPO, "
                             "SUM(VALOR) FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ? AND CODIGOCENTROCOSTO = ? "
                             "AND FECHA < ? GROUP BY 1, 2, 3");
        valores = {inicio, cia, centro, fin};
    }
    QSqlQuery q = Db::exec(m_db, sql, valores);
    while (Db::next(q)) {
        const auto it = indice.constFind(Db::text(q, 0));
        // Rows of accounts outside the listed range are dropped.
        if (it == indice.constEnd())
            continue;
        Cuenta &a = r.cuentas[*it];
        const int mes = q.value(1).toInt();
        // Any side other than D counts as a credit.
        const bool debito = Db::text(q, 2) == QLatin1String("D");
        const double valor = Db::number(q, 3);
        if (mes == 0)
            a.saldoAnterior += debito ? valor : -valor;
        else if (mes >= 1 && mes <= 12)
            (debito ? a.meses[mes - 1].debitos : a.meses[mes - 1].creditos) += valor;
    }
    // Each month's saldo carries the opening balance plus the debits minus the credits so far.
    // With saldoAnterior 100, January debits of 50 and credits of 20 give 130, and an empty
    // February stays at 130.
    for (Cuenta &a : r.cuentas) {
        double saldo = a.saldoAnterior;
        for (Mes &m : a.meses) {
            saldo += m.debitos - m.creditos;
            m.saldo = saldo;
        }
    }
    return r;
}

void MovimientoCuentas::llenarHoja(Xlsx::Sheet &hoja, const Resultado &r)
{
    const QString mascara = QStringLiteral("###,###.00");
    hoja.setText(1, 1, r.nombreCompania);
    hoja.setBold(1, 1);
    hoja.setText(2, 1, QStringLiteral("Movimiento Cuentas"));
    hoja.setBold(2, 1);
    hoja.setText(3, 1, QStringLiteral("Vigencia :") + QString::number(r.ano));
    if (!r.centroCosto.isEmpty())
        hoja.setText(3, 5, r.centroCosto);
    hoja.setText(4, 1, QStringLiteral("Cuenta"));
    hoja.setText(4, 2, QStringLiteral("Descripcion"));
    hoja.setColumnWidth(1, 12);
    hoja.setColumnWidth(2, 36);
    // Month m takes the three columns from 3m, so January uses 3 to 5 and December 36 to 38. Its
    // name goes in row 5, above the balance column.
    for (int m = 1; m <= 12; ++m) {
        hoja.setText(4, 3 * m, QStringLiteral("Debito"));
        hoja.setText(4, 3 * m + 1, QStringLiteral("Credito"));
        hoja.setText(4, 3 * m + 2, QStringLiteral("Saldo"));
        hoja.setText(5, 3 * m + 2, mesMayusculas(m));
        for (int c = 3 * m; c <= 3 * m + 2; ++c) {
            hoja.setBold(4, c);
            hoja.setColumnWidth(c, 15);
            hoja.setColumnFormat(c, mascara);
        }
        hoja.setBold(5, 3 * m + 2);
    }
    // Row 6 stays empty between the titles and the first account.
    int fila = 7;
    for (const Cuenta &a : r.cuentas) {
        hoja.setText(fila, 1, a.cuenta);
        hoja.setText(fila, 2, a.descripcion);
        for (int m = 1; m <= 12; ++m) {
            const Mes &x = a.meses[m - 1];
            hoja.setNumber(fila, 3 * m, x.debitos);
            hoja.setNumber(fila, 3 * m + 1, x.creditos);
            hoja.setNumber(fila, 3 * m + 2, x.saldo);
            for (int c = 3 * m; c <= 3 * m + 2; ++c)
                hoja.setFormat(fila, c, mascara);
        }
        ++fila;
    }
}
