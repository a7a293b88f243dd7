#include "TaxSchema.h"

#include "Certificados.h"
#include "Database.h"

void registerTaxSchema(Db::SchemaRegistry &r)
{
    // The fiscal lines (IFRS-only voucher types left out) that feed a format,
    // per company, format, concept, third party and day, through either
    // format/concept pair of the chart. The day stays in the view so that the
    // exports bound the period with values of their own query: the company
    // row's dates are not touched.
    r.addView(QStringLiteral("FORMATODIANMOVIMIENTO"), QStringLiteral(
        "CREATE VIEW FORMATODIANMOVIMIENTO (\n"
        "  CODIGOCOMPANIA, FORMATO, CONCEPTO, NIT, FECHA, VALORDEBITO, VALORCREDITO, BASEIVA, VALORIVA\n"
        ") AS SELECT M.CODIGOCOMPANIA, P.DIANFORMATO1, P.DIANCONCEPTO1, M.NIT, M.FECHA,\n"
        "       SUM(COALESCE(M.VALORDEBITO, 0)), SUM(COALESCE(M.VALORCREDITO, 0)),\n"
        "       SUM(COALESCE(M.BASEIVA, 0)), SUM(COALESCE(M.VALORIVA, 0))\n"
        "FROM MOVIMIENTOFISCAL M\n"
        "   INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "WHERE P.DIANFORMATO1 IS NOT NULL AND TRIM(P.DIANFORMATO1) <> ''\n"
        "GROUP BY M.CODIGOCOMPANIA, P.DIANFORMATO1, P.DIANCONCEPTO1, M.NIT, M.FECHA\n"
        "UNION ALL\n"
        "SELECT M.CODIGOCOMPANIA, P.DIANFORMATO2, P.DIANCONCEPTO2, M.NIT, M.FECHA,\n"
        "       SUM(COALESCE(M.VALORDEBITO, 0)), SUM(COALESCE(M.VALORCREDITO, 0)),\n"
        "       SUM(COALESCE(M.BASEIVA, 0)), SUM(COALESCE(M.VALORIVA, 0))\n"
        "FROM MOVIMIENTOFISCAL M\n"
        "   INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "WHERE P.DIANFORMATO2 IS NOT NULL AND TRIM(P.DIANFORMATO2) <> ''\n"
        "GROUP BY M.CODIGOCOMPANIA, P.DIANFORMATO2, P.DIANCONCEPTO2, M.NIT, M.FECHA"));

    // The demo company's closing texts of the certificates.
    r.addDemo([](QSqlDatabase db) {
        Db::Transaction tr(db);
        const QString consignados = Certificados::textoConsignacion();
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CERTIFICADO1 = ?, CERTIFICADO2 = ?, CERTIFICADO3 = ?, "
                                    "CERTIFICADO4 = ?, CERTIFICADO5 = ? WHERE CERTIFICADO1 IS NULL"),
                 {consignados, consignados, consignados, consignados,
                  QStringLiteral("LOS PAGOS Y RETENCIONES DE ESTE CERTIFICADO FUERON DECLARADOS Y CONSIGNADOS "
                                 "DENTRO DE LOS PLAZOS DE LEY.")});
        tr.commit();
    });
}
