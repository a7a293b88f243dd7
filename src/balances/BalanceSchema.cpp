#include "BalanceSchema.h"

#include "Database.h"
#include "EstadosFinancieros.h"

namespace {

// Columns of the detailed balances.
const char *const kFigures =
    "  SALDOINICIAL DOUBLE PRECISION DEFAULT 0,\n"
    "  MOVIMIENTODEBITO DOUBLE PRECISION DEFAULT 0,\n"
    "  MOVIMIENTOCREDITO DOUBLE PRECISION DEFAULT 0,\n"
    "  SALDOFINAL DOUBLE PRECISION DEFAULT 0,\n";

QString table(const char *head, const char *key)
{
    return QString::fromLatin1(head) + QString::fromLatin1(kFigures) + QString::fromLatin1(key);
}

// Per account (and detail column), opening before FECHAINICIO and the period's
// debit and credit up to FECHAFIN, from the lines that count for the balance.
QString finalView(const QString &name, const QString &detail, const QString &detailColumn)
{
    const QString cols = detail.isEmpty() ? QString() : QStringLiteral("  ") + detail + QStringLiteral(",\n");
    const QString sel = detail.isEmpty() ? QString() : QStringLiteral("       M.") + detailColumn + QStringLiteral(",\n");
    const QString grp = detail.isEmpty() ? QString() : QStringLiteral(", M.") + detailColumn;
    return QStringLiteral("CREATE VIEW %1 (\n"
                          "  CODIGOCOMPANIA,\n"
                          "  CUENTA,\n"
                          "%2"
                          "  SALDOINICIAL,\n"
                          "  MOVIMIENTODEBITO,\n"
                          "  MOVIMIENTOCREDITO\n"
                          ") AS SELECT M.CODIGOCOMPANIA,\n"
                          "       M.CUENTA,\n"
                          "%3"
                          "       SUM(CASE WHEN M.FECHA < M.FECHAINICIO THEN M.VALORDEBITO - M.VALORCREDITO ELSE 0 END),\n"
                          "       SUM(CASE WHEN M.FECHA >= M.FECHAINICIO THEN M.VALORDEBITO ELSE 0 END),\n"
                          "       SUM(CASE WHEN M.FECHA >= M.FECHAINICIO THEN M.VALORCREDITO ELSE 0 END)\n"
                          "FROM MOVIMIENTOBALANCE M\n"
                          "WHERE M.FECHA < M.FECHAFIN + 1\n"
                          "GROUP BY M.CODIGOCOMPANIA, M.CUENTA%4")
        .arg(name, cols, sel, grp);
}

// Movement totals by date and side at one grain, for the ledgers' summary tables.
QString sumView(const QString &name, const QString &detailColumn)
{
    const QString cols = detailColumn.isEmpty() ? QString() : QStringLiteral("  ") + detailColumn + QStringLiteral(",\n");
    const QString sel = detailColumn.isEmpty() ? QString() : QStringLiteral("       M.") + detailColumn + QStringLiteral(",\n");
    const QString grp = detailColumn.isEmpty() ? QString() : QStringLiteral(", M.") + detailColumn;
    return QStringLiteral("CREATE VIEW %1 (\n"
                          "  CODIGOCOMPANIA,\n"
                          "  CUENTA,\n"
                          "%2"
                          "  FECHA,\n"
                          "  TIPO,\n"
                          "  VALOR,\n"
                          "  VALOROTRA\n"
                          ") AS SELECT M.CODIGOCOMPANIA,\n"
                          "       M.CUENTA,\n"
                          "%3"
                          "       M.FECHA,\n"
                          "       M.TIPO,\n"
                          "       SUM(M.VALOR),\n"
                          "       SUM(M.VALOROTRAMONEDA)\n"
                          "FROM MOVIMIENTOFISCAL M\n"
                          "GROUP BY M.CODIGOCOMPANIA, M.CUENTA%4, M.FECHA, M.TIPO")
        .arg(name, cols, sel, grp);
}

QString sumTable(const QString &name, const QString &detailDdl)
{
    return QStringLiteral("CREATE TABLE %1 (\n"
                          "  CODIGOCOMPANIA CHAR(5),\n"
                          "  CUENTA CHAR(15),\n"
                          "%2"
                          "  FECHA TIMESTAMP,\n"
                          "  TIPO CHAR(1),\n"
                          "  VALOR DOUBLE PRECISION,\n"
                          "  VALOROTRA DOUBLE PRECISION)")
        .arg(name, detailDdl.isEmpty() ? QString() : QStringLiteral("  ") + detailDdl + QStringLiteral(",\n"));
}

// Vehicle accounts: kept by third party ('T', 'A', 'B') and carrying plates.
const char *const kVehicleAccounts =
    "P.TIPOAUXILIAR IN ('T', 'A', 'B') AND P.ADMINISTRAVEHICULOS = 'S'";

} // namespace

void registerBalanceSchema(Db::SchemaRegistry &r)
{
    // ------------------------------------------------------------ tables
    // A line without third party is kept under NIT 0: the key needs a value.
    r.addTable(QStringLiteral("BALANCESDETALLADOT"), table(
        "CREATE TABLE BALANCESDETALLADOT (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n",
        "  PRIMARY KEY (CODIGOCOMPANIA, CUENTA, NIT))"));
    r.addTable(QStringLiteral("BALANCESDETALLADOTP"), table(
        "CREATE TABLE BALANCESDETALLADOTP (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  PLACA CHAR(10) NOT NULL,\n",
        "  PRIMARY KEY (CODIGOCOMPANIA, CUENTA, NIT, PLACA))"));
    r.addTable(QStringLiteral("BALANCESDETALLADOC"), table(
        "CREATE TABLE BALANCESDETALLADOC (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  CODIGOCENTROCOSTO VARCHAR(6) NOT NULL,\n",
        "  PRIMARY KEY (CODIGOCOMPANIA, CUENTA, CODIGOCENTROCOSTO))"));
    // Monthly snapshots of BALANCES and BALANCESDETALLADOT.
    r.addTable(QStringLiteral("BALANCEHISTORICO"), QStringLiteral(
        "CREATE TABLE BALANCEHISTORICO (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  ANO CHAR(4) NOT NULL,\n"
        "  PERIODO CHAR(2) NOT NULL,\n"
        "  MOVIMIENTO CHAR(1),\n"
        "  NIVEL CHAR(1),\n"
        "  SALDOI DOUBLE PRECISION,\n"
        "  MD DOUBLE PRECISION,\n"
        "  MC DOUBLE PRECISION,\n"
        "  MM DOUBLE PRECISION,\n"
        "  SALDO DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CUENTA, ANO, PERIODO))"));
    r.addTable(QStringLiteral("BALANCEHISTORICOT"), QStringLiteral(
        "CREATE TABLE BALANCEHISTORICOT (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  ANO CHAR(4) NOT NULL,\n"
        "  PERIODO CHAR(2) NOT NULL,\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  SALDOINICIAL DOUBLE PRECISION DEFAULT 0,\n"
        "  MOVIMIENTODEBITO DOUBLE PRECISION DEFAULT 0,\n"
        "  MOVIMIENTOCREDITO DOUBLE PRECISION DEFAULT 0,\n"
        "  MM DOUBLE PRECISION DEFAULT 0,\n"
        "  SALDOFINAL DOUBLE PRECISION DEFAULT 0,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CUENTA, ANO, PERIODO, NIT))"));

    // The official journal's work table: a period's movement per account of
    // one level and voucher type, rebuilt by every preparation. Each row
    // carries the period it was prepared for; a control row (blank account
    // and type) keeps it even when the period had no movement.
    r.addTable(QStringLiteral("DIARIOOFICIAL"), QStringLiteral(
        "CREATE TABLE DIARIOOFICIAL (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  CODIGOTIPOCOMPROBANTE CHAR(10) NOT NULL,\n"
        "  MOVIMIENTODEBITO DOUBLE PRECISION DEFAULT 0,\n"
        "  MOVIMIENTOCREDITO DOUBLE PRECISION DEFAULT 0,\n"
        "  FECHAINICIAL DATE,\n"
        "  FECHAFINAL DATE,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CUENTA, CODIGOTIPOCOMPROBANTE))"));
    r.addColumn(QStringLiteral("DIARIOOFICIAL"), QStringLiteral("FECHAINICIAL"),
                QStringLiteral("ALTER TABLE DIARIOOFICIAL ADD FECHAINICIAL DATE"));
    r.addColumn(QStringLiteral("DIARIOOFICIAL"), QStringLiteral("FECHAFINAL"),
                QStringLiteral("ALTER TABLE DIARIOOFICIAL ADD FECHAFINAL DATE"));
    // The ledgers' summary tables: stored copies of the SUMAPORCUENTA* views.
    r.addTable(QStringLiteral("SUMATORIAPORCUENTA"), sumTable(QStringLiteral("SUMATORIAPORCUENTA"), {}));
    r.addTable(QStringLiteral("SUMATORIAPORNIT"),
               sumTable(QStringLiteral("SUMATORIAPORNIT"), QStringLiteral("NIT DOUBLE PRECISION")));
    r.addTable(QStringLiteral("SUMATORIAPORCOSTOS"),
               sumTable(QStringLiteral("SUMATORIAPORCOSTOS"), QStringLiteral("CODIGOCENTROCOSTO VARCHAR(6)")));
    r.addTable(QStringLiteral("SUMATORIAPORPRODUCTO"),
               sumTable(QStringLiteral("SUMATORIAPORPRODUCTO"), QStringLiteral("CODIGOPRODUCTO VARCHAR(5)")));
    r.addTable(QStringLiteral("SUMATORIAPORPLACA"),
               sumTable(QStringLiteral("SUMATORIAPORPLACA"), QStringLiteral("PLACA CHAR(10)")));
    for (const char *t : {"SUMATORIAPORCUENTA", "SUMATORIAPORNIT", "SUMATORIAPORCOSTOS", "SUMATORIAPORPRODUCTO",
                          "SUMATORIAPORPLACA"}) {
        const QString name = QString::fromLatin1(t);
        r.addIndex(name, QStringLiteral("IX_") + name,
                   QStringLiteral("CREATE INDEX IX_%1 ON %1 (CODIGOCOMPANIA, CUENTA, FECHA)").arg(name));
    }

    // Statements defined as report lines: the lines of each statement code,
    // the accounts of its detail lines and what the last run of each code
    // was computed for.
    r.addTable(QStringLiteral("LINEASINFORMES"), QStringLiteral(
        "CREATE TABLE LINEASINFORMES (\n"
        "  CODIGO CHAR(5) NOT NULL,\n"
        "  LINEA INTEGER NOT NULL,\n"
        "  TITULO CHAR(40),\n"
        "  LINEASUMA INTEGER,\n"
        "  TIPO CHAR(1),\n"
        "  VALOR DOUBLE PRECISION DEFAULT 0,\n"
        "  VALORCOMPARATIVO DOUBLE PRECISION DEFAULT 0,\n"
        "  VALORC DOUBLE PRECISION DEFAULT 0,\n"
        "  LINEASUMAEXT INTEGER,\n"
        "  ORIGENEXTERNA CHAR(1),\n"
        "  PRIMARY KEY (CODIGO, LINEA))"));
    r.addTable(QStringLiteral("LINEASCUENTAS"), QStringLiteral(
        "CREATE TABLE LINEASCUENTAS (\n"
        "  CODIGO CHAR(5) NOT NULL,\n"
        "  LINEA INTEGER NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  CUENTA CHAR(15),\n"
        "  PRIMARY KEY (CODIGO, LINEA, ITEM))"));
    r.addTable(QStringLiteral("PROCESOSINFORMES"), QStringLiteral(
        "CREATE TABLE PROCESOSINFORMES (\n"
        "  CODIGO CHAR(5) NOT NULL,\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  FECHAFINAL DATE,\n"
        "  FECHACOMPARATIVA DATE,\n"
        "  MENSUAL CHAR(1),\n"
        "  CODIGOCENTROCOSTO VARCHAR(6),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGO))"));
    // The figures of each company's last run, line by line (the layout in
    // LINEASINFORMES is shared by every company).
    r.addTable(QStringLiteral("VALORESINFORMES"), QStringLiteral(
        "CREATE TABLE VALORESINFORMES (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CODIGO CHAR(5) NOT NULL,\n"
        "  LINEA INTEGER NOT NULL,\n"
        "  VALOR DOUBLE PRECISION DEFAULT 0,\n"
        "  VALORCOMPARATIVO DOUBLE PRECISION DEFAULT 0,\n"
        "  VALORC DOUBLE PRECISION DEFAULT 0,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGO, LINEA))"));
    // Older databases kept one run per statement: its figures become those
    // of the company it was run for, and the run is keyed by company too.
    r.addPrimaryKey(QStringLiteral("PROCESOSINFORMES"), QStringLiteral("CODIGOCOMPANIA, CODIGO"),
                    [](const QSqlDatabase &db) {
                        Db::exec(db, QStringLiteral(
                            "INSERT INTO VALORESINFORMES (CODIGOCOMPANIA, CODIGO, LINEA, VALOR, VALORCOMPARATIVO, VALORC)\n"
                            "SELECT P.CODIGOCOMPANIA, L.CODIGO, L.LINEA, L.VALOR, L.VALORCOMPARATIVO, L.VALORC\n"
                            "FROM LINEASINFORMES L JOIN PROCESOSINFORMES P ON P.CODIGO = L.CODIGO\n"
                            "WHERE P.CODIGOCOMPANIA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM VALORESINFORMES V\n"
                            "  WHERE V.CODIGOCOMPANIA = P.CODIGOCOMPANIA AND V.CODIGO = L.CODIGO AND V.LINEA = L.LINEA)"));
                        // A run without a company belongs to none: it is not kept.
                        Db::exec(db, QStringLiteral("DELETE FROM PROCESOSINFORMES WHERE CODIGOCOMPANIA IS NULL"));
                        if (Db::scalar(db, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                                          "'PROCESOSINFORMES' AND RDB$FIELD_NAME = 'CODIGOCOMPANIA' AND "
                                                          "COALESCE(RDB$NULL_FLAG, 0) = 0"))
                                .isValid())
                            Db::execDdl(db, QStringLiteral("ALTER TABLE PROCESOSINFORMES ALTER CODIGOCOMPANIA SET NOT NULL"));
                    });
    r.addDemo(EstadosFinancieros::cargarDemo);

    // ------------------------------------------------------------ views
    // The lines of the fiscal books: every voucher type but the IFRS-only ones.
    r.addView(QStringLiteral("MOVIMIENTOFISCAL"), QStringLiteral(
        "CREATE VIEW MOVIMIENTOFISCAL AS SELECT M.*\n"
        "FROM MOVIMIENTOCONTABLE M\n"
        "   LEFT JOIN TIPOCOMPROBANTE T\n"
        "   ON  (T.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE)\n"
        "WHERE T.TIPO IS NULL OR T.TIPO <> 'X'"));
    // The fiscal lines that count for the prepared balance, with its period:
    // the closing voucher of the working year only when CIERRE names it.
    r.addView(QStringLiteral("MOVIMIENTOBALANCE"), QStringLiteral(
        "CREATE VIEW MOVIMIENTOBALANCE (\n"
        "  CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, CUENTA, NIT, PLACA,\n"
        "  CODIGOCENTROCOSTO, VALORDEBITO, VALORCREDITO, FECHAINICIO, FECHAFIN\n"
        ") AS SELECT M.CODIGOCOMPANIA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.FECHA, M.CUENTA, M.NIT,\n"
        "       M.PLACA, M.CODIGOCENTROCOSTO, COALESCE(M.VALORDEBITO, 0), COALESCE(M.VALORCREDITO, 0),\n"
        "       C.FECHAINICIO, C.FECHAFIN\n"
        "FROM MOVIMIENTOFISCAL M\n"
        "   INNER JOIN COMPANIA C\n"
        "   ON  (C.CODIGOCOMPANIA = M.CODIGOCOMPANIA)\n"
        "WHERE C.ANO IS NULL OR M.CODIGOTIPOCOMPROBANTE <> C.ANO OR C.CIERRE = C.ANO"));

    r.addView(QStringLiteral("BALANCESALDOANTERIOR"), QStringLiteral(
        "CREATE VIEW BALANCESALDOANTERIOR (CODIGOCOMPANIA, CUENTA, SALDODB, SALDOCR)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, SUM(M.VALORDEBITO), SUM(M.VALORCREDITO)\n"
        "FROM MOVIMIENTOBALANCE M\n"
        "WHERE M.FECHA < M.FECHAINICIO\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA"));
    r.addView(QStringLiteral("BALANCEMOVIMIENTO"), QStringLiteral(
        "CREATE VIEW BALANCEMOVIMIENTO (CODIGOCOMPANIA, CUENTA, MOVIMIENTODB, MOVIMIENTOCR)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, SUM(M.VALORDEBITO), SUM(M.VALORCREDITO)\n"
        "FROM MOVIMIENTOBALANCE M\n"
        "WHERE M.FECHA >= M.FECHAINICIO AND M.FECHA < M.FECHAFIN + 1\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA"));
    r.addView(QStringLiteral("BALANCEFINALNEW"), QStringLiteral(
        "CREATE VIEW BALANCEFINALNEW (CODIGOCOMPANIA, CUENTA, SALDODEBITO, SALDOCREDITO, MOVIMIENTODEBITO,\n"
        "  MOVIMIENTOCREDITO)\n"
        "AS SELECT CODIGOCOMPANIA, CUENTA, SALDODB, SALDOCR, 0E0, 0E0 FROM BALANCESALDOANTERIOR\n"
        "UNION ALL\n"
        "SELECT CODIGOCOMPANIA, CUENTA, 0E0, 0E0, MOVIMIENTODB, MOVIMIENTOCR FROM BALANCEMOVIMIENTO"));
    r.addView(QStringLiteral("BALANCEFINALT"),
              finalView(QStringLiteral("BALANCEFINALT"), QStringLiteral("NIT"), QStringLiteral("NIT")));
    r.addView(QStringLiteral("BALANCEFINALC"),
              finalView(QStringLiteral("BALANCEFINALC"), QStringLiteral("CODIGOCENTROCOSTO"),
                        QStringLiteral("CODIGOCENTROCOSTO")));

    // Vehicle accounts by third party and plate (a line without third party
    // under NIT 0).
    r.addView(QStringLiteral("BALANCESALDOTP"), QStringLiteral(
        "CREATE VIEW BALANCESALDOTP (CODIGOCOMPANIA, CUENTA, NIT, PLACA, SALDOINICIAL, VALORDEBITO, VALORCREDITO,\n"
        "  SALDOFINAL)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, COALESCE(M.NIT, 0), M.PLACA,\n"
        "       SUM(M.VALORDEBITO) - SUM(M.VALORCREDITO), 0E0, 0E0, 0E0\n"
        "FROM MOVIMIENTOBALANCE M\n"
        "   INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "WHERE M.FECHA < M.FECHAINICIO AND %1\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA, COALESCE(M.NIT, 0), M.PLACA").arg(QString::fromLatin1(kVehicleAccounts)));
    r.addView(QStringLiteral("MOVIMIENTOTERCEROSP"), QStringLiteral(
        "CREATE VIEW MOVIMIENTOTERCEROSP (CODIGOCOMPANIA, CUENTA, NIT, PLACA, SALDOINICIAL, MOVIMIENTODB,\n"
        "  MOVIMIENTOCR, SALDOFINAL)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, COALESCE(M.NIT, 0), M.PLACA,\n"
        "       0E0, SUM(M.VALORDEBITO), SUM(M.VALORCREDITO), 0E0\n"
        "FROM MOVIMIENTOBALANCE M\n"
        "   INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "WHERE M.FECHA >= M.FECHAINICIO AND M.FECHA < M.FECHAFIN + 1 AND %1\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA, COALESCE(M.NIT, 0), M.PLACA").arg(QString::fromLatin1(kVehicleAccounts)));
    r.addView(QStringLiteral("BALANCEFINALTP"), QStringLiteral(
        "CREATE VIEW BALANCEFINALTP (CODIGOCOMPANIA, CUENTA, NIT, PLACA, SALDOINICIAL, MOVIMIENTODEBITO,\n"
        "  MOVIMIENTOCREDITO, SALDOFINAL)\n"
        "AS SELECT CODIGOCOMPANIA, CUENTA, NIT, PLACA, SALDOINICIAL, MOVIMIENTODB, MOVIMIENTOCR, SALDOFINAL\n"
        "FROM MOVIMIENTOTERCEROSP\n"
        "UNION ALL\n"
        "SELECT CODIGOCOMPANIA, CUENTA, NIT, PLACA, SALDOINICIAL, VALORDEBITO, VALORCREDITO, SALDOFINAL\n"
        "FROM BALANCESALDOTP"));

    // The IFRS-only movement (voucher types 'X') of the prepared period, per
    // fiscal account; the IFRS conversion adds it on top of the fiscal balance.
    r.addView(QStringLiteral("BALANCEFINALNIIF"), QStringLiteral(
        "CREATE VIEW BALANCEFINALNIIF (CODIGOCOMPANIA, CUENTA, SALDOINICIAL, MOVIMIENTODB, MOVIMIENTOCR, MOVIMIENTO,\n"
        "  NIVEL, SALDO)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA,\n"
        "       SUM(CASE WHEN M.FECHA < C.FECHAINICIO THEN COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0)"
        " ELSE 0 END),\n"
        "       SUM(CASE WHEN M.FECHA >= C.FECHAINICIO THEN COALESCE(M.VALORDEBITO, 0) ELSE 0 END),\n"
        "       SUM(CASE WHEN M.FECHA >= C.FECHAINICIO THEN COALESCE(M.VALORCREDITO, 0) ELSE 0 END),\n"
        "       P.MOVIMIENTO, P.NIVEL,\n"
        "       SUM(COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0))\n"
        "FROM MOVIMIENTOCONTABLE M\n"
        "   INNER JOIN TIPOCOMPROBANTE T\n"
        "   ON  (T.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE)\n"
        "   INNER JOIN COMPANIA C ON (C.CODIGOCOMPANIA = M.CODIGOCOMPANIA)\n"
        "   LEFT JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "WHERE T.TIPO = 'X' AND M.FECHA < C.FECHAFIN + 1\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA, P.MOVIMIENTO, P.NIVEL"));

    r.addView(QStringLiteral("SUMAPORCUENTA"), sumView(QStringLiteral("SUMAPORCUENTA"), {}));
    r.addView(QStringLiteral("SUMAPORCUENTANIT"), sumView(QStringLiteral("SUMAPORCUENTANIT"), QStringLiteral("NIT")));
    r.addView(QStringLiteral("SUMAPORCUENTACOSTOS"),
              sumView(QStringLiteral("SUMAPORCUENTACOSTOS"), QStringLiteral("CODIGOCENTROCOSTO")));
    r.addView(QStringLiteral("SUMAPORCUENTAPRODUCTO"),
              sumView(QStringLiteral("SUMAPORCUENTAPRODUCTO"), QStringLiteral("CODIGOPRODUCTO")));
    r.addView(QStringLiteral("SUMAPORCUENTAPLACA"), sumView(QStringLiteral("SUMAPORCUENTAPLACA"), QStringLiteral("PLACA")));
}
