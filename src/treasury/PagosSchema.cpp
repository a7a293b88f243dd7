/*
 * Registers the demo loader and the table and index definitions for payment types, purchase
 * documents, batch booking, equivalent documents and petty cash with the schema registry. The form
 * tables share the key (CODIGOCOMPANIA, ITEM, TIPO). Each child table adds one more column to that
 * key: CODIGOCONCEPTO for concepts, and CONSECUTIVO for the distribution rows and for the branch
 * expense rows. Purchase documents and the batch sheet point to a payable through CSCUENTAXPAGAR.
 * No foreign keys are declared, so links between tables are kept only by matching key values.
 */
#include "TreasurySchema.h"

#include "Pagos.h"

// The tables of purchase documents, the imputation form that books them, the
// branches' monthly expense plan and petty cash.
void registerPagosSchema(Db::SchemaRegistry &r)
{
    // After the treasury's demo: its payables' suppliers are the documents' suppliers.
    r.addDemo(Pagos::loadPagosDemo);
    // Payment types of a company ("Plan Imputacion") and their accounts.
    r.addTable(QStringLiteral("FORMULARIOIMPUTACION"), QStringLiteral(
        "CREATE TABLE FORMULARIOIMPUTACION (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  TIPO CHAR(1) NOT NULL,\n"
        "  DESCRIPCION CHAR(60),\n"
        "  CUENTADB CHAR(16),\n"
        "  CUENTAIVA CHAR(16),\n"
        "  CUENTARTF CHAR(16),\n"
        "  CUENTAICA CHAR(16),\n"
        "  CUENTACR CHAR(16),\n"
        "  PORCENTAJEIVA DOUBLE PRECISION,\n"
        "  PORCENTAJERTE DOUBLE PRECISION,\n"
        "  PORCENTAJEICA DOUBLE PRECISION,\n"
        "  TIPOCOMPROBANTE CHAR(5),\n"
        "  RESOLUCIONFACTURACION BLOB SUB_TYPE TEXT,\n"
        "  SERIEFAC CHAR(6),\n"
        "  PORCENTAJECREE DOUBLE PRECISION,\n"
        "  CUENTADBP CHAR(16),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, ITEM, TIPO))"));

    // The withholding concepts of a payment type (CODIGOCONCEPTO: CONCEPTO).
    r.addTable(QStringLiteral("FORMULARIOIMPUTACIONC"), QStringLiteral(
        "CREATE TABLE FORMULARIOIMPUTACIONC (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  TIPO CHAR(1) NOT NULL,\n"
        "  CODIGOCONCEPTO CHAR(5) NOT NULL,\n"
        "  DESCRIPCION CHAR(60),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, ITEM, TIPO, CODIGOCONCEPTO))"));

    // Fixed distribution of a payment type: PORCENTAJERTE is a percentage of
    // the document up to 100, a fixed amount from 101 on.
    r.addTable(QStringLiteral("FORMULARIOIMPUTACIONDSTBCION"), QStringLiteral(
        "CREATE TABLE FORMULARIOIMPUTACIONDSTBCION (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  TIPO CHAR(1) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  PORCENTAJERTE DOUBLE PRECISION,\n"
        "  CODIGOCENTROCOSTO CHAR(6),\n"
        "  PLACA CHAR(6),\n"
        "  NUMEROINTERNO INTEGER,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO))"));

    // A branch's monthly expense rows per payment type.
    r.addTable(QStringLiteral("FORMULARIOIMPUTACIOND"), QStringLiteral(
        "CREATE TABLE FORMULARIOIMPUTACIOND (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  TIPO CHAR(1) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  DESCRIPCION CHAR(60),\n"
        "  CCONIT DOUBLE PRECISION,\n"
        "  DOCUMENTO CHAR(10),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  IVA DOUBLE PRECISION,\n"
        "  RTFFUENTE DOUBLE PRECISION,\n"
        "  ICA DOUBLE PRECISION,\n"
        "  PORPAGAR DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO))"));

    // Purchase documents registered; CSCUENTAXPAGAR is the payable made of it.
    r.addTable(QStringLiteral("FACTURACOMPRA"), QStringLiteral(
        "CREATE TABLE FACTURACOMPRA (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  NITPROVEEDOR DOUBLE PRECISION NOT NULL,\n"
        "  NUMERO CHAR(10) NOT NULL,\n"
        "  MES CHAR(2) NOT NULL,\n"
        "  FECHA TIMESTAMP,\n"
        "  FECHAVENCIMIENTO TIMESTAMP,\n"
        "  FECHARECIBO TIMESTAMP,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  VALORIVA DOUBLE PRECISION,\n"
        "  RETENCIONIVA DOUBLE PRECISION,\n"
        "  RETENCIONICA DOUBLE PRECISION,\n"
        "  VALORDESCUENTO DOUBLE PRECISION,\n"
        "  RADICACION CHAR(1),\n"
        "  LEGALIZACION CHAR(1),\n"
        "  CODIFICACION CHAR(1),\n"
        "  CUENTASXPAGAR CHAR(1),\n"
        "  ACTIVOSFIJOS CHAR(1),\n"
        "  LEGALIZADOPOR DOUBLE PRECISION NOT NULL,\n"
        "  CSCUENTAXPAGAR INTEGER NOT NULL,\n"
        "  FECHALEGALIZACION TIMESTAMP,\n"
        "  NC CHAR(1),\n"
        "  PRIMARY KEY (NITPROVEEDOR, NUMERO, CODIGOCOMPANIA))"));
    // The primary key starts with the supplier NIT and the document number. This index on company
    // and CSCUENTAXPAGAR serves lookups that start from a payable and look for the document it
    // came from, without scanning the whole table.
    r.addIndex(QStringLiteral("FACTURACOMPRA"), QStringLiteral("FACTURACOMPRA_CXP"),
               QStringLiteral("CREATE INDEX FACTURACOMPRA_CXP ON FACTURACOMPRA (CODIGOCOMPANIA, CSCUENTAXPAGAR)"));

    // The sheet of documents to be booked in batch. CSCUENTAXPAGAR: the
    // payable a booked row produced (0 or null: not booked yet), so running
    // the batch again does not book it twice.
    r.addTable(QStringLiteral("PARACAUSAR"), QStringLiteral(
        "CREATE TABLE PARACAUSAR (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  ITEMFORMULARIO INTEGER,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  NUMERODOCUMENTO CHAR(10),\n"
        "  CODIGOCENTROCOSTO CHAR(6),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  IVA DOUBLE PRECISION,\n"
        "  DETALLE CHAR(60),\n"
        "  CSCUENTAXPAGAR INTEGER,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO))"));

    // Equivalent documents (issued by the buyer) and their items.
    r.addTable(QStringLiteral("FACTURAEQUIVALENTE"), QStringLiteral(
        "CREATE TABLE FACTURAEQUIVALENTE (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  TIPO CHAR(6) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  FECHA TIMESTAMP,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  CODIGOCIUDAD CHAR(5),\n"
        "  DIRECCION CHAR(60),\n"
        "  TELEFONOS VARCHAR(60),\n"
        "  EMAIL CHAR(60),\n"
        "  DIASPLAZO INTEGER,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, TIPO, CONSECUTIVO))"));
    // Items use the header's key (CODIGOCOMPANIA, TIPO, CONSECUTIVO) plus ITEM, so one document
    // can hold many items, numbered from 1 or any other start. VALORTOTAL is stored on its own
    // column; the schema does not tie it to CANTIDAD times VALORUNIDAD.
    r.addTable(QStringLiteral("FACTURAEQUIVALENTED"), QStringLiteral(
        "CREATE TABLE FACTURAEQUIVALENTED (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  TIPO CHAR(6) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  CENTROCOSTO CHAR(6),\n"
        "  DETALLE BLOB SUB_TYPE TEXT,\n"
        "  CANTIDAD DOUBLE PRECISION,\n"
        "  VALORUNIDAD DOUBLE PRECISION,\n"
        "  VALORTOTAL DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, TIPO, CONSECUTIVO, ITEM))"));

    // Petty-cash concepts and movements (shared by all companies).
    r.addTable(QStringLiteral("MOVIMIENTOCAJAMENORCP"), QStringLiteral(
        "CREATE TABLE MOVIMIENTOCAJAMENORCP (\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  TIPOCOMPROBANTE CHAR(5),\n"
        "  NATURALEZA CHAR(1),\n"
        "  DESCRIPCION CHAR(60),\n"
        "  CUENTADB CHAR(16),\n"
        "  CTARETENCION CHAR(16),\n"
        "  CTARETENCIONICA CHAR(16),\n"
        "  CTARETENCIONASUMIDA CHAR(16),\n"
        "  CTARETENCIONICAASUMIDA CHAR(16),\n"
        "  CTARETENCIONCREEASUMIDA CHAR(16),\n"
        "  PRIMARY KEY (ITEM))"));
    // Movements are keyed by CONSECUTIVO alone and have no company column. ITEM matches the key of
    // MOVIMIENTOCAJAMENORCP, where the concept holds the debit and withholding accounts. The
    // movement itself holds the amounts: withholding, ICA, CREE and IVA.
    r.addTable(QStringLiteral("MOVIMIENTOCAJAMENOR"), QStringLiteral(
        "CREATE TABLE MOVIMIENTOCAJAMENOR (\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  FECHA TIMESTAMP,\n"
        "  DESCRIPCION CHAR(60),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  CENTROCOS CHAR(6),\n"
        "  NATURALEZA CHAR(1),\n"
        "  VALORRETENCION DOUBLE PRECISION,\n"
        "  VALORRETENCIONICA DOUBLE PRECISION,\n"
        "  VALORRETENCIONCREE DOUBLE PRECISION,\n"
        "  VALORIVA DOUBLE PRECISION,\n"
        "  NUMEROVEHICULO INTEGER,\n"
        "  PLACA CHAR(6),\n"
        "  PRIMARY KEY (CONSECUTIVO))"));
}
