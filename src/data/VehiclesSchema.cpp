#include "VehiclesSchema.h"

// The dispatch system owns these tables; this system reads vehicles, holders,
// trips and trip sheets, and writes only the invoice number of a trip sheet.
// Only the columns our windows and reports use are declared, plus the plate
// and date of a dispatched trip so that a dispatch can be traced on its own.

void registerVehiclesSchema(Db::SchemaRegistry &r)
{
    r.addTable(QStringLiteral("MARCAS"), QStringLiteral(
        "CREATE TABLE MARCAS (\n"
        "  MARCA VARCHAR(5) NOT NULL,\n"
        "  DESCRIPCION VARCHAR(40),\n"
        "  PRIMARY KEY (MARCA))"));
    r.addTable(QStringLiteral("VEHICULOSMODALIDAD"), QStringLiteral(
        "CREATE TABLE VEHICULOSMODALIDAD (\n"
        "  MODALIDAD VARCHAR(5) NOT NULL,\n"
        "  DESCRIPCION VARCHAR(40),\n"
        "  PRIMARY KEY (MODALIDAD))"));
    // Holders and owners of the vehicles and the customers of trip sheets.
    r.addTable(QStringLiteral("TERCEROS"), QStringLiteral(
        "CREATE TABLE TERCEROS (\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  RAZONSOCIAL VARCHAR(120),\n"
        "  DIRECCION VARCHAR(120),\n"
        "  TELEFONO VARCHAR(30),\n"
        "  TELEFONOS VARCHAR(30),\n"
        "  EMAIL VARCHAR(120),\n"
        "  PRIMARY KEY (NIT))"));
    // TENEDORDOCUMENTO is the NIT of the holder (who drives and collects),
    // PROPIETARIODOCUMENTO the NIT of the registered owner.
    r.addTable(QStringLiteral("VEHICULOS"), QStringLiteral(
        "CREATE TABLE VEHICULOS (\n"
        "  PLACA VARCHAR(10) NOT NULL,\n"
        "  NUMEROVEHICULO INTEGER,\n"
        "  MODELO INTEGER,\n"
        "  MARCA VARCHAR(5),\n"
        "  MODALIDAD VARCHAR(5),\n"
        "  TENEDORDOCUMENTO DOUBLE PRECISION,\n"
        "  PROPIETARIODOCUMENTO DOUBLE PRECISION,\n"
        "  PORCENTEJEDESCUENTO DOUBLE PRECISION,\n"
        "  CTAFONDOREP VARCHAR(16),\n"
        "  PRIMARY KEY (PLACA))"));
    // Deductions from what a vehicle produces; items 1 to 4 are the four
    // deduction columns of the vehicle statement.
    r.addTable(QStringLiteral("TARVODESCUENTOSPRODUCIDO"), QStringLiteral(
        "CREATE TABLE TARVODESCUENTOSPRODUCIDO (\n"
        "  ITEM INTEGER NOT NULL,\n"
        "  DESCRIPCION VARCHAR(40),\n"
        "  CUENTA VARCHAR(16),\n"
        "  PORCENTAJE DOUBLE PRECISION,\n"
        "  TIPO VARCHAR(1),\n"
        "  PRIMARY KEY (ITEM))"));
    // Dispatched trips: DESPACHO is the number of the collection voucher of
    // type CODIGOTIPOCOMPROBANTE in the accounting database.
    r.addTable(QStringLiteral("TQVIAJEOTRASOFICINAS"), QStringLiteral(
        "CREATE TABLE TQVIAJEOTRASOFICINAS (\n"
        "  DESPACHO INTEGER NOT NULL,\n"
        "  CODIGOTIPOCOMPROBANTE VARCHAR(10) NOT NULL,\n"
        "  PLACA VARCHAR(10),\n"
        "  FECHA TIMESTAMP,\n"
        "  PASAJEROS INTEGER,\n"
        "  VALORENCOMIENDAS DOUBLE PRECISION,\n"
        "  VALORPASAJES DOUBLE PRECISION,\n"
        "  PRIMARY KEY (DESPACHO, CODIGOTIPOCOMPROBANTE))"));
    // Trip sheets of contracted services: NIT is the customer, FACTURA the
    // invoice that billed the sheet (empty or 0 while not billed).
    r.addTable(QStringLiteral("PLANILLAS"), QStringLiteral(
        "CREATE TABLE PLANILLAS (\n"
        "  NUMERO INTEGER NOT NULL,\n"
        "  PLACA VARCHAR(10),\n"
        "  NIT DOUBLE PRECISION,\n"
        "  FECHA TIMESTAMP,\n"
        "  HORA VARCHAR(8),\n"
        "  ORIGEN VARCHAR(40),\n"
        "  DESTINO VARCHAR(40),\n"
        "  NOMBREFUNCIONARIOS VARCHAR(120),\n"
        "  DIAS INTEGER,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  VALORFACTURA DOUBLE PRECISION,\n"
        "  FECHACUMPLIDO TIMESTAMP,\n"
        "  FACTURA INTEGER,\n"
        "  FACTURAITEM INTEGER,\n"
        "  PRIMARY KEY (NUMERO))"));
    // The dispatch system's accounting parameters, one row.
    r.addTable(QStringLiteral("TARVOCUENTAS"), QStringLiteral(
        "CREATE TABLE TARVOCUENTAS (\n"
        "  CTASFLETES VARCHAR(16),\n"
        "  CUENTAADMINISTRACIONDB VARCHAR(16))"));
    r.addIndex(QStringLiteral("PLANILLAS"), QStringLiteral("PLANILLAS_NIT"),
               QStringLiteral("CREATE INDEX PLANILLAS_NIT ON PLANILLAS (NIT)"));
}
