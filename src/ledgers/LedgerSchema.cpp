#include "LedgerSchema.h"

#include "Auxiliares.h"

void registerLedgerSchema(Db::SchemaRegistry &r)
{
    // ------------------------------------------------------------ closing
    // The fiscal lines (IFRS-only voucher types left out, as in the balances)
    // of the income statement accounts up to the closing date the company row
    // holds (COMPANIA.FECHAFIN). The closing voucher of that very date (type =
    // the working year, dated FECHAFIN) is left out, so that running the
    // closing again computes the balances it has to close, not zero.
    r.addView(QStringLiteral("MOVIMIENTOPARACIERRE"), QStringLiteral(
        "CREATE VIEW MOVIMIENTOPARACIERRE (CODIGOCOMPANIA, CUENTA, NIT, CODIGOCENTROCOSTO, SALDO)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, M.NIT, M.CODIGOCENTROCOSTO,\n"
        "       COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0)\n"
        "FROM MOVIMIENTOFISCAL M\n"
        "   INNER JOIN COMPANIA C ON (C.CODIGOCOMPANIA = M.CODIGOCOMPANIA)\n"
        "WHERE M.FECHA < C.FECHAFIN + 1\n"
        "  AND (M.CUENTA STARTING WITH '4' OR M.CUENTA STARTING WITH '5' OR M.CUENTA STARTING WITH '6'\n"
        "       OR M.CUENTA STARTING WITH '7')\n"
        "  AND NOT (C.ANO IS NOT NULL AND M.CODIGOTIPOCOMPROBANTE = C.ANO AND M.FECHA >= C.FECHAFIN)"));
    r.addView(QStringLiteral("CIERREDECUENTAS"), QStringLiteral(
        "CREATE VIEW CIERREDECUENTAS (CODIGOCOMPANIA, CUENTA, SALDOFINAL)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, SUM(M.SALDO)\n"
        "FROM MOVIMIENTOPARACIERRE M\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA"));
    // Lines without a third party are not a third party's balance: the
    // closing takes them as the account's remainder.
    r.addView(QStringLiteral("SALDOTERCEROS"), QStringLiteral(
        "CREATE VIEW SALDOTERCEROS (CODIGOCOMPANIA, CUENTA, NIT, SALDONIT)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, M.NIT, SUM(M.SALDO)\n"
        "FROM MOVIMIENTOPARACIERRE M\n"
        "   INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "WHERE P.TIPOAUXILIAR IN ('T', 'A', 'B') AND M.NIT IS NOT NULL AND M.NIT <> 0\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA, M.NIT"));
    r.addView(QStringLiteral("SALDOCOSTOS"), QStringLiteral(
        "CREATE VIEW SALDOCOSTOS (CODIGOCOMPANIA, CUENTA, CODIGOCENTROCOSTO, SALDOCOSTOS)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, M.CODIGOCENTROCOSTO, SUM(M.SALDO)\n"
        "FROM MOVIMIENTOPARACIERRE M\n"
        "   INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "WHERE P.TIPOAUXILIAR = 'C' AND M.CODIGOCENTROCOSTO IS NOT NULL AND TRIM(M.CODIGOCENTROCOSTO) <> ''\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA, M.CODIGOCENTROCOSTO"));
    registerAuxiliaresSchema(r);
}
