/*
 * Registers the treasury schema with a Db::SchemaRegistry: the demo loader, the purchase and
 * receipt schemas, then the bank, payables, authorisation and egress tables with their indexes and
 * one view. Each table is given as full CREATE TABLE text, and its indexes are registered right
 * after it under the same table name. CXPPENDIENTES is built from kColumnasCxp, so that list and
 * the CXP definition must change together. EGRESOS also registers an added column and a wider
 * primary key, with a lambda that fills the new column in rows already stored.
 */
#include "TreasurySchema.h"

#include "Database.h"

#include "Recibos.h"
#include "TreasuryDemo.h"

namespace {

// The columns of CXP, in order; CXPPENDIENTES shows exactly these.
const char *const kColumnasCxp =
    "CONSECUTIVO, CODIGOCOMPANIA, NUMERODOCUMENTO, NUMEROCOTAS, VALOR, VALORCUOTA, SALDO, IVA, DESCUENTO, "
    "RETENCIONES, RETENCIONIVA, RETENCIONICA, PAGADO, CAUSADO, FECHA, FECHAPAGO, FECHAVENCIMIENTO, "
    "CODIGOTIPODOCUMENTO, NITAUTORIZACION, NIT, NITCLIENTE, CUENTACAUSADA, CUENTADS, CODIGOCENTROCOSTO, "
    "CODIGOPRODUCTO, CODIGOMONEDA, APAGAR, DETALLE, NC, PLACA";

} // namespace

void registerTreasurySchema(Db::SchemaRegistry &r)
{
    // The demo loader goes to the registry as a function pointer; it receives only the database
    // and adds no voucher, per its declaration.
    r.addDemo(loadTreasuryDemo);
    // The purchase and receipt schemas are registered before this file's tables, so their entries
    // come first in the registry.
    registerPagosSchema(r);
    registerRecibosSchema(r);
    // The key is the account number alone, without CODIGOCOMPANIA, so one account number can
    // belong to only one company.
    r.addTable(QStringLiteral("CUENTABANCARIA"), QStringLiteral(
        "CREATE TABLE CUENTABANCARIA (\n"
        "  CUENTABANCARIA CHAR(15) NOT NULL,\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  NITBANCO DOUBLE PRECISION NOT NULL,\n"
        "  NITTITULAR DOUBLE PRECISION NOT NULL,\n"
        "  CUENTACONTABLE CHAR(15) NOT NULL,\n"
        "  SUCURSAL CHAR(10),\n"
        "  DIRECCION CHAR(40),\n"
        "  TELEFONO CHAR(7),\n"
        "  CONTACTO CHAR(40),\n"
        "  CODIGOCIUDAD INTEGER NOT NULL,\n"
        "  CHEQUEFINAL DOUBLE PRECISION,\n"
        "  CHEQUECORRIENTE DOUBLE PRECISION,\n"
        "  ESTADO CHAR(1),\n"
        "  PRIMARY KEY (CUENTABANCARIA))"));
    // Non-unique index for listing a company's accounts.
    r.addIndex(QStringLiteral("CUENTABANCARIA"), QStringLiteral("CUENTABANCARIA_COMPANIA"),
               QStringLiteral("CREATE INDEX CUENTABANCARIA_COMPANIA ON CUENTABANCARIA (CODIGOCOMPANIA)"));

    // Column order here must match kColumnasCxp: a column added to CXP but not to that list stays
    // out of CXPPENDIENTES. The key is per company, so CONSECUTIVO 1 may exist in every company.
    r.addTable(QStringLiteral("CXP"), QStringLiteral(
        "CREATE TABLE CXP (\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  NUMERODOCUMENTO CHAR(10),\n"
        "  NUMEROCOTAS SMALLINT,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  VALORCUOTA DOUBLE PRECISION,\n"
        "  SALDO DOUBLE PRECISION,\n"
        "  IVA DOUBLE PRECISION,\n"
        "  DESCUENTO DOUBLE PRECISION,\n"
        "  RETENCIONES DOUBLE PRECISION,\n"
        "  RETENCIONIVA DOUBLE PRECISION,\n"
        "  RETENCIONICA DOUBLE PRECISION,\n"
        "  PAGADO CHAR(1),\n"
        "  CAUSADO CHAR(1),\n"
        "  FECHA TIMESTAMP,\n"
        "  FECHAPAGO TIMESTAMP,\n"
        "  FECHAVENCIMIENTO TIMESTAMP,\n"
        "  CODIGOTIPODOCUMENTO CHAR(10) NOT NULL,\n"
        "  NITAUTORIZACION DOUBLE PRECISION NOT NULL,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  NITCLIENTE DOUBLE PRECISION,\n"
        "  CUENTACAUSADA CHAR(16),\n"
        "  CUENTADS CHAR(16),\n"
        "  CODIGOCENTROCOSTO CHAR(6),\n"
        "  CODIGOPRODUCTO CHAR(5),\n"
        "  CODIGOMONEDA CHAR(5),\n"
        "  APAGAR DOUBLE PRECISION,\n"
        "  DETALLE CHAR(40),\n"
        "  NC CHAR(1),\n"
        "  PLACA CHAR(6),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO))"));
    // Non-unique lookup of a supplier's document under a booked account; the same document number
    // may repeat.
    r.addIndex(QStringLiteral("CXP"), QStringLiteral("CXP_DOCUMENTO"),
               QStringLiteral("CREATE INDEX CXP_DOCUMENTO ON CXP (CODIGOCOMPANIA, NIT, CUENTACAUSADA, NUMERODOCUMENTO)"));

    // Linked to CXP only by the shared CODIGOCOMPANIA and CONSECUTIVO; no foreign key is declared,
    // so deleting a payable leaves these rows unless the caller removes them. ITEM numbers the
    // lines within one payable.
    r.addTable(QStringLiteral("CXPDETALLE"), QStringLiteral(
        "CREATE TABLE CXPDETALLE (\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  DOCUMENTO CHAR(10),\n"
        "  CUENTA CHAR(16),\n"
        "  DETALLE CHAR(60),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  CODIGOCENTROCOSTO CHAR(6),\n"
        "  CODIGOPRODUCTO CHAR(5),\n"
        "  NIT DOUBLE PRECISION,\n"
        "  TIPO CHAR(1),\n"
        "  DOCUMENTO1 CHAR(10),\n"
        "  BASEIVA DOUBLE PRECISION,\n"
        "  VALORIVA DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO, ITEM))"));

    // NUMEROABONO numbers the instalments of one payable; SOLICITUDCHEQUE holds the consecutive of
    // the authorisation that paid it.
    r.addTable(QStringLiteral("CXPABONOS"), QStringLiteral(
        "CREATE TABLE CXPABONOS (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  NUMEROABONO INTEGER NOT NULL,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  FECHA TIMESTAMP,\n"
        "  SOLICITUDCHEQUE INTEGER,\n"
        "  CODIGOEMPRESAINTER CHAR(5),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO, NUMEROABONO))"));
    // Keyed on CODIGOEMPRESAINTER, not CODIGOCOMPANIA, so lookups of the instalments paid by an
    // authorisation must supply that column.
    r.addIndex(QStringLiteral("CXPABONOS"), QStringLiteral("CXPABONOS_SOLICITUD"),
               QStringLiteral("CREATE INDEX CXPABONOS_SOLICITUD ON CXPABONOS (CODIGOEMPRESAINTER, SOLICITUDCHEQUE)"));

    // QString::arg replaces both %1 markers, giving "CREATE VIEW CXPPENDIENTES (CONSECUTIVO, ...,
    // PLACA) AS SELECT CONSECUTIVO, ..., PLACA FROM CXP". The view has no WHERE, so it lists every
    // payable, paid or not.
    r.addView(QStringLiteral("CXPPENDIENTES"),
              QStringLiteral("CREATE VIEW CXPPENDIENTES (%1) AS SELECT %1 FROM CXP").arg(QLatin1String(kColumnasCxp)));

    // CXP holds the CONSECUTIVO of the payable being paid and EGRESO the number of the egress that
    // paid it; neither is a declared foreign key.
    r.addTable(QStringLiteral("SOLICITUDCHEQUE"), QStringLiteral(
        "CREATE TABLE SOLICITUDCHEQUE (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  NIT1 DOUBLE PRECISION,\n"
        "  FECHA TIMESTAMP,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  CONCEPTO CHAR(40),\n"
        "  STATUS CHAR(1),\n"
        "  CUENTA CHAR(15),\n"
        "  EGRESO INTEGER,\n"
        "  DOCUMENTO CHAR(10),\n"
        "  CODIGOCENTROCOSTO CHAR(6),\n"
        "  CODIGOPRODUCTO CHAR(5),\n"
        "  CXP INTEGER,\n"
        "  NC CHAR(1),\n"
        "  CUENTABANCARIA CHAR(15),\n"
        "  PLACA CHAR(6),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO))"));
    // Finds the authorisations carried by one egress number. It omits the voucher type, so two
    // egress types sharing a number match together.
    r.addIndex(QStringLiteral("SOLICITUDCHEQUE"), QStringLiteral("SOLICITUDCHEQUE_EGRESO"),
               QStringLiteral("CREATE INDEX SOLICITUDCHEQUE_EGRESO ON SOLICITUDCHEQUE (CODIGOCOMPANIA, EGRESO)"));
    // Finds the authorisations raised for one payable.
    r.addIndex(QStringLiteral("SOLICITUDCHEQUE"), QStringLiteral("SOLICITUDCHEQUE_CXP"),
               QStringLiteral("CREATE INDEX SOLICITUDCHEQUE_CXP ON SOLICITUDCHEQUE (CODIGOCOMPANIA, CXP)"));

    // The key includes the voucher type, so egress 100 may exist once per disbursement type of a
    // company.
    r.addTable(QStringLiteral("EGRESOS"), QStringLiteral(
        "CREATE TABLE EGRESOS (\n"
        "  NUMEROEGRESO INTEGER NOT NULL,\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  FECHA TIMESTAMP,\n"
        "  FECHAEGRESO TIMESTAMP,\n"
        "  NUMEROCHEQUE INTEGER,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  STATUS CHAR(1),\n"
        "  ELABORADO CHAR(5),\n"
        "  CUENTABANCARIA CHAR(15) NOT NULL,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  PORENTREGA CHAR(1),\n"
        "  CODIGOTIPOCOMPROBANTE CHAR(10) NOT NULL,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROEGRESO))"));
    // An egress is its disbursement voucher: two disbursement types may use
    // the same number. Older databases get the voucher type of each row (the
    // disbursement voucher of its number, else the company's first
    // disbursement type) and the wider key; every row is kept.
    r.addColumn(QStringLiteral("EGRESOS"), QStringLiteral("CODIGOTIPOCOMPROBANTE"),
                QStringLiteral("ALTER TABLE EGRESOS ADD CODIGOTIPOCOMPROBANTE CHAR(10) DEFAULT '' NOT NULL"));
    // The lambda receives the database and fills the type before the wider key is set. COALESCE
    // takes the first non-null choice. Example: egress 120 of company 01 with vouchers CE 120 and
    // EG 120, both of TIPO '2', gets CE, because FIRST 1 after ORDER BY takes the lowest code.
    // With no such voucher it gets the company's lowest TIPO '2' code. With none of those it keeps
    // ''. Rows that already have a type are not touched.
    r.addPrimaryKey(QStringLiteral("EGRESOS"), QStringLiteral("CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROEGRESO"),
                    [](const QSqlDatabase &db) {
                        Db::exec(db, QStringLiteral(
                            "UPDATE EGRESOS E SET CODIGOTIPOCOMPROBANTE = COALESCE(\n"
                            "  (SELECT FIRST 1 C.CODIGOTIPOCOMPROBANTE FROM COMPROBANTECONTABLE C JOIN TIPOCOMPROBANTE T\n"
                            "     ON T.CODIGOCOMPANIA = C.CODIGOCOMPANIA AND T.CODIGOTIPOCOMPROBANTE = C.CODIGOTIPOCOMPROBANTE\n"
                            "   WHERE C.CODIGOCOMPANIA = E.CODIGOCOMPANIA AND C.NUMEROCOMPROBANTE = E.NUMEROEGRESO\n"
                            "     AND T.TIPO = '2' ORDER BY C.CODIGOTIPOCOMPROBANTE),\n"
                            "  (SELECT FIRST 1 T.CODIGOTIPOCOMPROBANTE FROM TIPOCOMPROBANTE T\n"
                            "   WHERE T.CODIGOCOMPANIA = E.CODIGOCOMPANIA AND T.TIPO = '2' ORDER BY T.CODIGOTIPOCOMPROBANTE),\n"
                            "  '')\n"
                            "WHERE E.CODIGOTIPOCOMPROBANTE IS NULL OR E.CODIGOTIPOCOMPROBANTE = ''"));
                    });
    // Non-unique index for finding an egress by cheque number within one bank account; it leaves
    // out the voucher type.
    r.addIndex(QStringLiteral("EGRESOS"), QStringLiteral("EGRESOS_CHEQUE"),
               QStringLiteral("CREATE INDEX EGRESOS_CHEQUE ON EGRESOS (CODIGOCOMPANIA, CUENTABANCARIA, NUMEROCHEQUE)"));

    // Has no primary key, so duplicate lines are accepted.
    r.addTable(QStringLiteral("MOVIMIENTOCONTABLE_TES"), QStringLiteral(
        "CREATE TABLE MOVIMIENTOCONTABLE_TES (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CODIGOTIPOCOMPROBANTE CHAR(10) NOT NULL,\n"
        "  NUMEROCOMPROBANTE INTEGER NOT NULL,\n"
        "  ITEM SMALLINT NOT NULL,\n"
        "  CUENTA CHAR(15),\n"
        "  DETALLE VARCHAR(120),\n"
        "  TIPO CHAR(1),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  DOCUMENTO CHAR(10),\n"
        "  CODIGOUSUARIO INTEGER)"));
    // The index is non-unique; it orders the lines of one voucher by ITEM without forbidding
    // repeats.
    r.addIndex(QStringLiteral("MOVIMIENTOCONTABLE_TES"), QStringLiteral("MOVIMIENTOCONTABLE_TES_COMP"),
               QStringLiteral("CREATE INDEX MOVIMIENTOCONTABLE_TES_COMP ON MOVIMIENTOCONTABLE_TES "
                              "(CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM)"));
}
