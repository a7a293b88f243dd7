/*
 * Registers with the schema registry the capitalisation tables, the widening of the distribution
 * table's primary key, the unique voucher-number index and three open-document views, and lists
 * the headers that keep that index from being unique. The three views share one FROM/WHERE tail,
 * kOpenDocumentLines, and each appends its own filters and GROUP BY to it. CARTERAOM reads
 * CARTERAMVOM, so it is registered right after it. comprobantesRepetidos is handed to the registry
 * together with the index definition.
 */
#include "VoucherSchema.h"

#include "Database.h"

namespace {

// One name for the index, used both as the registry key and inside its CREATE statement, so the
// two cannot drift apart.
const char *const kIndiceNumero = "COMPROBANTECONTABLE_NUMERO";

// Lines of accounts kept by document, outside IFRS-only voucher types.
const char *const kOpenDocumentLines =
    "FROM MOVIMIENTOCONTABLE M "
    "JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
    "JOIN TIPOCOMPROBANTE T ON T.CODIGOCOMPANIA = M.CODIGOCOMPANIA "
    "AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
    "WHERE P.TIPOAUXILIAR IN ('A', 'B') AND COALESCE(T.TIPO, '') <> 'X' ";

} // namespace

// Groups the headers by company, type and number and keeps the keys that are held more than once.
// LIST joins their dates, cut to plain dates, with ", ". Example: two headers of company 01, type
// CE, number 7 dated on two days give one line with a count of 2 and both dates.
QStringList comprobantesRepetidos(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, COUNT(*), "
        "LIST(CAST(CAST(FECHA AS DATE) AS VARCHAR(10)), ', ') FROM COMPROBANTECONTABLE "
        "GROUP BY CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE HAVING COUNT(*) > 1 "
        "ORDER BY CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE"));
    // Every column is read as text, including the count, and goes straight into the message.
    while (Db::next(q))
        out << QStringLiteral("Comprobante repetido: compañía %1, tipo %2, número %3: %4 cabeceras (fechas %5)")
                   .arg(Db::text(q, 0), Db::text(q, 1), Db::text(q, 2), Db::text(q, 3), Db::text(q, 4));
    // Empty when every key is unique.
    return out;
}

void registerVoucherSchema(Db::SchemaRegistry &registry)
{
    // The monthly capitalisation: its runs and each run's distribution of
    // the balances to capitalise.
    registry.addTable(QStringLiteral("CAPITALIZACION"),
                      QStringLiteral("CREATE TABLE CAPITALIZACION (CODIGOCOMPANIA CHAR(5) NOT NULL, "
                                     "CONSECUTIVO INTEGER NOT NULL, PERIODOINICIAL TIMESTAMP, PERIODOFINAL TIMESTAMP, "
                                     "COMPROBANTE INTEGER, PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO))"));
    // Keyed on company, run number, account and product. CODIGOPRODUCTO defaults to '' so that a
    // row without a product still has a full key.
    registry.addTable(QStringLiteral("DISTRIBUICIONCAPITALIZACION"),
                      QStringLiteral("CREATE TABLE DISTRIBUICIONCAPITALIZACION (CONSECUTIVO INTEGER NOT NULL, "
                                     "CUENTA CHAR(15) NOT NULL, CODIGOCOMPANIA CHAR(5) NOT NULL, "
                                     "VALOR DOUBLE PRECISION, CODIGOPRODUCTO CHAR(5) DEFAULT '' NOT NULL, "
                                     "PORCENTAJE DOUBLE PRECISION, PORCENTAJE1 DOUBLE PRECISION, "
                                     "PORCENTAJE2 DOUBLE PRECISION, "
                                     "PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO, CUENTA, CODIGOPRODUCTO))"));
    // One capitalisation account may carry several products. An older table
    // keyed without the product gets its empty products as '' and the wider
    // key; every row is kept.
    registry.addPrimaryKey(QStringLiteral("DISTRIBUICIONCAPITALIZACION"),
                           QStringLiteral("CODIGOCOMPANIA, CONSECUTIVO, CUENTA, CODIGOPRODUCTO"),
                           [](const QSqlDatabase &db) {
                               // Runs first: rows with a NULL product get '', so the NOT NULL
                               // change that follows, which a primary-key column needs, does not
                               // fail on them.
                               Db::exec(db, QStringLiteral("UPDATE DISTRIBUICIONCAPITALIZACION SET CODIGOPRODUCTO = '' "
                                                           "WHERE CODIGOPRODUCTO IS NULL"));
                               Db::execDdl(db, QStringLiteral("ALTER TABLE DISTRIBUICIONCAPITALIZACION ALTER "
                                                              "CODIGOPRODUCTO SET NOT NULL"));
                           });
    // One voucher per company, type and number, whatever its date. An older
    // database that already holds twins keeps them (listed) until they are
    // renumbered by hand.
    registry.addUniqueIndex(QStringLiteral("COMPROBANTECONTABLE"), QString::fromLatin1(kIndiceNumero),
                            QStringLiteral("CREATE UNIQUE INDEX %1 ON COMPROBANTECONTABLE "
                                           "(CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE)")
                                .arg(QString::fromLatin1(kIndiceNumero)),
                            comprobantesRepetidos);
    // The shared tail ends in a WHERE clause with a trailing space, so each view appends either
    // AND filters or its GROUP BY directly.
    const QString lines = QString::fromLatin1(kOpenDocumentLines);
    // SALDO is debits minus credits per document. COALESCE makes a document whose lines all lack
    // one side show 0 instead of NULL. Example: lines of 500 debit and 200 credit give VALORDB
    // 500, VALORCR 200 and SALDO 300.
    registry.addView(QStringLiteral("CARTERA"),
                     QStringLiteral("CREATE VIEW CARTERA (CODIGOCOMPANIA, CUENTA, NIT, DOCUMENTO, VALORDB, VALORCR, SALDO) AS "
                                    "SELECT M.CODIGOCOMPANIA, M.CUENTA, M.NIT, M.DOCUMENTO, "
                                    "SUM(COALESCE(M.VALORDEBITO, 0)), SUM(COALESCE(M.VALORCREDITO, 0)), "
                                    "SUM(COALESCE(M.VALORDEBITO, 0)) - SUM(COALESCE(M.VALORCREDITO, 0)) ")
                         + lines + QStringLiteral("GROUP BY M.CODIGOCOMPANIA, M.CUENTA, M.NIT, M.DOCUMENTO"));
    // Covers only accounts with RECIBETASACAMBIO 'S'. The first branch takes debit lines (TIPO
    // 'D') and puts zero in the credit columns; the second does the reverse. A document with both
    // sides therefore yields two rows, which CARTERAOM adds together. VALOROTRAMONEDA goes to the
    // foreign-currency column of the line's own side.
    registry.addView(QStringLiteral("CARTERAMVOM"),
                     QStringLiteral("CREATE VIEW CARTERAMVOM (CODIGOCOMPANIA, CUENTA, NIT, DOCUMENTO, VALORDB, VALORCR, "
                                    "VALORDBOM, VALORCROM) AS "
                                    "SELECT M.CODIGOCOMPANIA, M.CUENTA, M.NIT, M.DOCUMENTO, "
                                    "SUM(COALESCE(M.VALORDEBITO, 0)), CAST(0 AS DOUBLE PRECISION), "
                                    "SUM(COALESCE(M.VALOROTRAMONEDA, 0)), CAST(0 AS DOUBLE PRECISION) ")
                         + lines
                         + QStringLiteral("AND P.RECIBETASACAMBIO = 'S' AND M.TIPO = 'D' "
                                          "GROUP BY M.CODIGOCOMPANIA, M.CUENTA, M.NIT, M.DOCUMENTO "
                                          "UNION ALL "
                                          "SELECT M.CODIGOCOMPANIA, M.CUENTA, M.NIT, M.DOCUMENTO, "
                                          "CAST(0 AS DOUBLE PRECISION), SUM(COALESCE(M.VALORCREDITO, 0)), "
                                          "CAST(0 AS DOUBLE PRECISION), SUM(COALESCE(M.VALOROTRAMONEDA, 0)) ")
                         + lines
                         + QStringLiteral("AND P.RECIBETASACAMBIO = 'S' AND M.TIPO = 'C' "
                                          "GROUP BY M.CODIGOCOMPANIA, M.CUENTA, M.NIT, M.DOCUMENTO"));
    // Sums the up to two rows per document from CARTERAMVOM into one row and derives SALDO and
    // SALDOOM as debit minus credit in each currency.
    registry.addView(QStringLiteral("CARTERAOM"),
                     QStringLiteral("CREATE VIEW CARTERAOM (CODIGOCOMPANIA, CUENTA, NIT, DOCUMENTO, VALORDB, VALORCR, SALDO, "
                                    "VALORDBOM, VALORCROM, SALDOOM) AS "
                                    "SELECT CODIGOCOMPANIA, CUENTA, NIT, DOCUMENTO, SUM(VALORDB), SUM(VALORCR), "
                                    "SUM(VALORDB) - SUM(VALORCR), SUM(VALORDBOM), SUM(VALORCROM), "
                                    "SUM(VALORDBOM) - SUM(VALORCROM) FROM CARTERAMVOM "
                                    "GROUP BY CODIGOCOMPANIA, CUENTA, NIT, DOCUMENTO"));
}
