/*
 * Declares the invoicing tables to the schema registry: the invoice header table, keyed by
 * company, type and number, and its line table, keyed by the same three plus ITEM, so a line
 * belongs to the header with the same first three values. DETALLE1 of the lines is registered
 * apart from the CREATE TABLE, with its own ALTER TABLE statement.
 */
#include "InvoicingSchema.h"

#include "FacturaLayouts.h"

// The column names are those the invoice list and format 1647 query by name, such as
// FECHAFACTURACION, TOTAL and the VALORRET columns, so renaming one means changing those queries.
// NIT and amounts are DOUBLE PRECISION, matching the doubles the code binds; the key columns are
// NOT NULL.
void registerInvoicingSchema(Db::SchemaRegistry &r)
{
    // One row per sale invoice; TIPO is the invoice type's voucher code.
    r.addTable(QStringLiteral("FACTURACIONFIJAIMP"), QStringLiteral(
        "CREATE TABLE FACTURACIONFIJAIMP (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  TIPO CHAR(6) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  DIRECCIONI CHAR(60),\n"
        "  TELEFONOI CHAR(20),\n"
        "  CODIGOCIUDADI CHAR(5),\n"
        "  DIRECCIONF CHAR(60),\n"
        "  TELEFONOF CHAR(20),\n"
        "  CODIGOCIUDADF CHAR(5),\n"
        "  EMAILF CHAR(60),\n"
        "  DIAFACTURA INTEGER,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  SUBTOTAL DOUBLE PRECISION,\n"
        "  IVABASE DOUBLE PRECISION,\n"
        "  IVAPORCENTAJE DOUBLE PRECISION,\n"
        "  VALORIVA DOUBLE PRECISION,\n"
        "  VALORRETFTE DOUBLE PRECISION,\n"
        "  VALORRETIVA DOUBLE PRECISION,\n"
        "  VALORRETICA DOUBLE PRECISION,\n"
        "  VALOR6 DOUBLE PRECISION,\n"
        "  VALOR11 DOUBLE PRECISION,\n"
        "  VALOR21 DOUBLE PRECISION,\n"
        "  TOTAL DOUBLE PRECISION,\n"
        "  CUENTACR CHAR(16),\n"
        "  CUENTADB CHAR(16),\n"
        "  CUENTAIVA CHAR(16),\n"
        "  STATUS CHAR(1),\n"
        "  FECHAFACTURACION TIMESTAMP,\n"
        "  FECHAGRABACION TIMESTAMP,\n"
        "  MONEDA CHAR(5),\n"
        "  TASA DOUBLE PRECISION,\n"
        "  DETALLE VARCHAR(300),\n"
        "  MARCA CHAR(25),\n"
        "  REFERENCIA CHAR(25),\n"
        "  PRESUPUESTO CHAR(25),\n"
        "  ESTIMADO CHAR(25),\n"
        "  ORDEN CHAR(25),\n"
        "  PACIENTE DOUBLE PRECISION,\n"
        "  CONTABILIA CHAR(5),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, TIPO, CONSECUTIVO))"));

    // The lines of an invoice.
    r.addTable(QStringLiteral("FACTURACIONFIJADIMP"), QStringLiteral(
        "CREATE TABLE FACTURACIONFIJADIMP (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  TIPO CHAR(6) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  CENTROCOSTO CHAR(6),\n"
        "  CUENTA CHAR(16),\n"
        "  CANTIDAD DOUBLE PRECISION,\n"
        "  VALORUNIDAD DOUBLE PRECISION,\n"
        "  IVA CHAR(1),\n"
        "  PORCENTAJEIVA DOUBLE PRECISION,\n"
        "  VALORIVA DOUBLE PRECISION,\n"
        "  VALORTOTAL DOUBLE PRECISION,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  PLACA CHAR(6),\n"
        "  DETALLE VARCHAR(300),\n"
        "  VALORABONO DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, TIPO, CONSECUTIVO, ITEM))"));
    // The second line text came with a later version of the invoice window.
    r.addColumn(QStringLiteral("FACTURACIONFIJADIMP"), QStringLiteral("DETALLE1"),
                QStringLiteral("ALTER TABLE FACTURACIONFIJADIMP ADD DETALLE1 BLOB SUB_TYPE 0 SEGMENT SIZE 80"));
    // The layout tables are registered after the invoice tables, through FacturaLayouts' own
    // registration.
    FacturaLayouts::registerSchema(r);
}
