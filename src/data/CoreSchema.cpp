#include "CoreSchema.h"

// The shared tables of the accounting database. Column names, types and NOT
// NULLs are the ones every window and report of the system reads; text BLOBs
// are declared SUB_TYPE TEXT so that they come back as UTF-8 text, pictures
// stay binary BLOBs. The only foreign key is the one the start-up repair has
// always created (foreign cities to their country): the programs write master
// data and movements in orders (imports, take-overs, replace-a-voucher) that
// stricter references would refuse.

QString paisesDdl()
{
    return QStringLiteral(
        "CREATE TABLE PAISES (\n"
        "PAIS INTEGER NOT NULL,\n"
        "NOMBRE VARCHAR(60),\n"
        "CONTINENTE CHAR(1),\n"
        "PRIMARY KEY (PAIS))");
}

QString ciudadesPaisesDdl()
{
    return QStringLiteral(
        "CREATE TABLE CIUDADESPAISES (\n"
        "  PAIS INTEGER NOT NULL,\n"
        "  CIUDAD INTEGER NOT NULL,\n"
        "  NOMBRE VARCHAR(60),\n"
        "  PRIMARY KEY (PAIS, CIUDAD),\n"
        "  FOREIGN KEY (PAIS) REFERENCES PAISES)");
}

QString formatoDianMovimiento2Ddl()
{
    return QStringLiteral(
        "CREATE VIEW FORMATODIANMOVIMIENTO2 (   \n"
        "  CODIGOCOMPANIA,\n"
        "  FORMATO,\n"
        "  CONCEPTO,\n"
        "  NIT,\n"
        "  VALORDEBITO,\n"
        "  VALORCREDITO,\n"
        "  SALDO,\n"
        "  BASEIVA,\n"
        "  VALORIVA\n"
        ") AS SELECT Compania.CODIGOCOMPANIA,\n"
        "       Planunicocuentas.DIANFORMATO1,\n"
        "       Planunicocuentas.DIANCONCEPTO1,\n"
        "       Movimientocontable.NIT,\n"
        "       SUM( Movimientocontable.VALORDEBITO ),\n"
        "       SUM( Movimientocontable.VALORCREDITO ),\n"
        "       SUM( Movimientocontable.VALORDEBITO - Movimientocontable.VALORCREDITO ),\n"
        "       SUM( Movimientocontable.BASEIVA ),\n"
        "       SUM( Movimientocontable.VALORIVA )\n"
        "FROM MOVIMIENTOCONTABLE Movimientocontable\n"
        "   INNER JOIN PLANUNICOCUENTAS Planunicocuentas\n"
        "   ON  (Movimientocontable.CUENTA = Planunicocuentas.CUENTA)\n"
        "   INNER JOIN COMPANIA Compania\n"
        "   ON  (Movimientocontable.CODIGOCOMPANIA = Compania.CODIGOCOMPANIA)\n"
        "WHERE  (Movimientocontable.FECHA <= Compania.FECHAFIN)\n"
        "GROUP BY Compania.CODIGOCOMPANIA,\n"
        "         Planunicocuentas.DIANFORMATO1,\n"
        "         Planunicocuentas.DIANCONCEPTO1,\n"
        "         Movimientocontable.NIT");
}

void registerCoreSchema(Db::SchemaRegistry &r)
{
    // Geography. Foreign cities hang from their country.
    r.addTable(QStringLiteral("PAISES"), paisesDdl());
    r.addTable(QStringLiteral("CIUDADESPAISES"), ciudadesPaisesDdl());
    r.addTable(QStringLiteral("DEPARTAMENTO"), QStringLiteral(
        "CREATE TABLE DEPARTAMENTO (\n"
        "  CODIGODEPARTAMENTO CHAR(2) NOT NULL,\n"
        "  NOMBRE CHAR(40),\n"
        "  PRIMARY KEY (CODIGODEPARTAMENTO))"));
    // CIUDAD is the municipality's five-digit code (department + municipality)
    // as a number: Bogotá is 11001, Medellín 5001.
    r.addTable(QStringLiteral("CIUDADES"), QStringLiteral(
        "CREATE TABLE CIUDADES (\n"
        "  CIUDAD INTEGER NOT NULL,\n"
        "  NOMBRE CHAR(40),\n"
        "  DEPARTAMENTO CHAR(2),\n"
        "  MUNICIPIO CHAR(3),\n"
        "  INDICATIVO CHAR(5),\n"
        "  INDICATIVO1 CHAR(5),\n"
        "  INDICATIVO2 CHAR(5),\n"
        "  PRIMARY KEY (CIUDAD))"));

    // Companies (bookkeeping entities).
    r.addTable(QStringLiteral("COMPANIA"), QStringLiteral(
        "CREATE TABLE COMPANIA (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  NOMBRE CHAR(120),\n"
        "  DIRECCION CHAR(120),\n"
        "  CODIGOCIUDAD CHAR(5) NOT NULL,\n"
        "  TELEFONO1 CHAR(20),\n"
        "  TELEFONO2 CHAR(20),\n"
        "  MATRICULACONTADOR CHAR(10),\n"
        "  MATRICULAREVISOR CHAR(10),\n"
        "  ANO CHAR(4),\n"
        "  ACTIVIDADECONOMICO CHAR(2),\n"
        "  CSCUENTASXPAGAR INTEGER,\n"
        "  CSCUENTASXCOBRAR INTEGER,\n"
        "  CSRECIBOSCAJA INTEGER,\n"
        "  CSSOLICITUDCHEQUE INTEGER,\n"
        "  CSFACTURAVENTA INTEGER,\n"
        "  CSNOTADEBITO INTEGER,\n"
        "  CSNOTACREDITO INTEGER,\n"
        "  CSEGRESOS INTEGER,\n"
        "  CSCAPITALIZACION INTEGER,\n"
        "  CSAMORTIZACION INTEGER,\n"
        "  CEDULAGERENTE DOUBLE PRECISION NOT NULL,\n"
        "  CEDULAREVISOR DOUBLE PRECISION NOT NULL,\n"
        "  CEDULACONTADOR DOUBLE PRECISION NOT NULL,\n"
        "  DV CHAR(1),\n"
        "  CIERREENERO CHAR(1),\n"
        "  CIERREFEBRERO CHAR(1),\n"
        "  CIERREMARZO CHAR(1),\n"
        "  CIERREABRIL CHAR(1),\n"
        "  CIERREMAYO CHAR(1),\n"
        "  CIERREJUNIO CHAR(1),\n"
        "  CIERREJULIO CHAR(1),\n"
        "  CIERREAGOSTO CHAR(1),\n"
        "  CIERRESEPTIEMBRE CHAR(1),\n"
        "  CIERREOCTUBRE CHAR(1),\n"
        "  CIERRENOVIEMBRE CHAR(1),\n"
        "  CIERREDICIEMBRE CHAR(1),\n"
        "  TIPUENTASXPAGAR CHAR(5),\n"
        "  TIPCUENTASXCOBRAR CHAR(5),\n"
        "  TIPRECIBOSCAJA CHAR(5),\n"
        "  TIPSOLICITUDCHEQUE CHAR(5),\n"
        "  TIPFACTURAVENTA CHAR(5),\n"
        "  TIPNOTADEBITO CHAR(5),\n"
        "  TIPNOTACREDITO CHAR(5),\n"
        "  TIPCAPITALIZACION CHAR(5),\n"
        "  TIPAMORTIZACION CHAR(5),\n"
        "  TIPCIERRE CHAR(5),\n"
        "  TIPAJUSTEI CHAR(5),\n"
        "  CSCAJUSTEI INTEGER,\n"
        "  TIPDEPRESIACION CHAR(5),\n"
        "  CSCDEPRESIACION INTEGER,\n"
        "  TIPSALDOSINICIALES CHAR(5),\n"
        "  FECHAINICIO TIMESTAMP,\n"
        "  FECHAFIN TIMESTAMP,\n"
        "  CIERRE CHAR(5),\n"
        "  FECHACORTE TIMESTAMP,\n"
        "  ULTIMOBALANCE VARCHAR(120),\n"
        "  CERTIFICADO1 BLOB SUB_TYPE TEXT,\n"
        "  CERTIFICADO2 BLOB SUB_TYPE TEXT,\n"
        "  CERTIFICADO3 BLOB SUB_TYPE TEXT,\n"
        "  CERTIFICADO4 BLOB SUB_TYPE TEXT,\n"
        "  CERTIFICADO5 BLOB SUB_TYPE TEXT,\n"
        "  CTARETENCION CHAR(16),\n"
        "  CTAICA CHAR(16),\n"
        "  CTARETEIVA CHAR(16),\n"
        "  CTARETEICA CHAR(16),\n"
        "  CTAPROVEEDORES CHAR(16),\n"
        "  CTAPDIFERNCIA CHAR(16),\n"
        "  CTAPDIFERNCIACR CHAR(16),\n"
        "  RESOLUCIONFACTURACION BLOB SUB_TYPE TEXT,\n"
        "  CTARETENCIONASUMIDA CHAR(16),\n"
        "  CTAICAASUMIDA CHAR(16),\n"
        "  CTACREEASUMIDA CHAR(16),\n"
        "  CTACREERC VARCHAR(16),\n"
        "  CTAIMPUESTO1RC VARCHAR(16),\n"
        "  CTAIMPUESTO2RC VARCHAR(16),\n"
        "  CTAIMPUESTO3RC VARCHAR(16),\n"
        "  CTAIMPUESTO1RCL VARCHAR(8),\n"
        "  CTAIMPUESTO2RCL VARCHAR(8),\n"
        "  CTAIMPUESTO3RCL VARCHAR(8),\n"
        "  FECHACIERRE TIMESTAMP,\n"
        "  TIPEGRESOS CHAR(5),\n"
        "  CTACREE VARCHAR(16),\n"
        "  LOGO BLOB,\n"
        "  SERIEFAC VARCHAR(10),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA))"));

    // Cumulative code length of each account level; a single row.
    r.addTable(QStringLiteral("PARAMETRO"), QStringLiteral(
        "CREATE TABLE PARAMETRO (\n"
        "  NIVEL1 SMALLINT,\n"
        "  NIVEL2 SMALLINT,\n"
        "  NIVEL3 SMALLINT,\n"
        "  NIVEL4 SMALLINT,\n"
        "  NIVEL5 SMALLINT,\n"
        "  NIVEL6 SMALLINT,\n"
        "  NIVEL7 SMALLINT,\n"
        "  NIVEL8 SMALLINT,\n"
        "  NIVEL9 SMALLINT)"));

    // Chart of accounts, shared by all companies.
    r.addTable(QStringLiteral("PLANUNICOCUENTAS"), QStringLiteral(
        "CREATE TABLE PLANUNICOCUENTAS (\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  CUENTANIIF CHAR(15) NOT NULL,\n"
        "  NIVEL CHAR(1),\n"
        "  NIVELNIIF CHAR(1),\n"
        "  CODIGOCOMPANIA CHAR(5),\n"
        "  DESCRIPCION CHAR(120),\n"
        "  DESCRIPCIONOI CHAR(120),\n"
        "  TIPCUE CHAR(1),\n"
        "  MOVIMIENTO CHAR(1),\n"
        "  TIPOAUXILIAR CHAR(1),\n"
        "  RECIBETERCERO CHAR(1),\n"
        "  RECIBECENTROCOSTO CHAR(1),\n"
        "  RECIBETASACAMBIO CHAR(1),\n"
        "  RECIBEBLOQUE CHAR(1),\n"
        "  AJUSTAINFLACION CHAR(10),\n"
        "  CUENTAINFLACIONCR CHAR(15),\n"
        "  CUENTAINFLACIONDB CHAR(15),\n"
        "  DEPRECIA CHAR(1),\n"
        "  PORCENTAJE DOUBLE PRECISION,\n"
        "  CUENTADEPRECIACIONDB CHAR(15),\n"
        "  CUENTADEPRECIACIONCR CHAR(15),\n"
        "  AMORTIZA CHAR(1),\n"
        "  CAPITALIZA CHAR(1),\n"
        "  DIANFORMATO1 CHAR(5),\n"
        "  DIANFORMATO2 CHAR(5),\n"
        "  DIANCONCEPTO1 CHAR(5),\n"
        "  DIANCONCEPTO2 CHAR(5),\n"
        "  DIANCOMENTARIO VARCHAR(60),\n"
        "  DIANMONTOREPORTE DOUBLE PRECISION,\n"
        "  ADMINISTRAIVA CHAR(1),\n"
        "  ADMINISTRAVEHICULOS CHAR(1),\n"
        "  RECIBEDEPENDENCIA CHAR(1),\n"
        "  RECIBEIMPORTADO CHAR(1),\n"
        "  RECIBECONCEPTO CHAR(1),\n"
        "  RECIBEMONEDAEXTRANJERA CHAR(1),\n"
        "  RECIBEPRODUCTO CHAR(1),\n"
        "  CODIGOTRIBUTARIO CHAR(2),\n"
        "  SUBCODIGOTRIBUTARIO CHAR(10),\n"
        "  PRIMERVALORINFORMADO CHAR(1),\n"
        "  CODIGOCONCEPTO CHAR(5),\n"
        "  CIERRADOCUMENTO CHAR(1),\n"
        "  PRIMARY KEY (CUENTA))"));

    // Third parties, keyed by NIT without its check digit.
    r.addTable(QStringLiteral("TERCEROS"), QStringLiteral(
        "CREATE TABLE TERCEROS (\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  DV CHAR(1),\n"
        "  TIPODOC CHAR(2),\n"
        "  RAZONSOCIAL CHAR(120),\n"
        "  PRIMERAPELLIDO CHAR(20),\n"
        "  SEGUNDOAPELLIDO CHAR(20),\n"
        "  PRIMERNOMBRE CHAR(20),\n"
        "  SEGUNDONOMBRE CHAR(20),\n"
        "  DIRECCION CHAR(120),\n"
        "  TELEFONO CHAR(60),\n"
        "  SUJETORETENCION CHAR(1),\n"
        "  AGENTERETENEDOR CHAR(1),\n"
        "  CODIGOCIUDAD INTEGER,\n"
        "  FECHAGRABACION TIMESTAMP,\n"
        "  FOTO BLOB,\n"
        "  EMAIL VARCHAR(120),\n"
        "  WEB VARCHAR(120),\n"
        "  AUTORETENEDOR CHAR(1),\n"
        "  REGIMEN CHAR(1),\n"
        "  NITE VARCHAR(25),\n"
        "  PAIS INTEGER,\n"
        "  AFILIADOFONDO CHAR(1),\n"
        "  FECHAAFILIACION TIMESTAMP,\n"
        "  FECHARETIRO TIMESTAMP,\n"
        "  BCOTERCERO CHAR(2),\n"
        "  CTBTERCERO CHAR(16),\n"
        "  TCTTERCERO CHAR(2),\n"
        "  NOMBRE CHAR(20),\n"
        "  PORCENTAJECREE DOUBLE PRECISION,\n"
        "  CUENTACREE VARCHAR(16),\n"
        "  PRIMARY KEY (NIT))"));

    // Voucher types and numbering.
    r.addTable(QStringLiteral("TIPOCOMPROBANTE"), QStringLiteral(
        "CREATE TABLE TIPOCOMPROBANTE (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CODIGOTIPOCOMPROBANTE CHAR(10) NOT NULL,\n"
        "  DESCRIPCION CHAR(40),\n"
        "  CONSECUTIVO INTEGER,\n"
        "  TIPO CHAR(1),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE))"));
    r.addTable(QStringLiteral("CONSECUTIVO"), QStringLiteral(
        "CREATE TABLE CONSECUTIVO (\n"
        "  CODIGOCOMPANIA VARCHAR(5) NOT NULL,\n"
        "  CODIGOTIPOCOMPROBANTE VARCHAR(5) NOT NULL,\n"
        "  VIGENCIA VARCHAR(6) NOT NULL,\n"
        "  CONSECUTIVO INTEGER,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VIGENCIA))"));

    // Voucher headers and lines.
    r.addTable(QStringLiteral("COMPROBANTECONTABLE"), QStringLiteral(
        "CREATE TABLE COMPROBANTECONTABLE (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CODIGOTIPOCOMPROBANTE CHAR(10) NOT NULL,\n"
        "  NUMEROCOMPROBANTE INTEGER NOT NULL,\n"
        "  FECHA TIMESTAMP NOT NULL,\n"
        "  VALORDB DOUBLE PRECISION,\n"
        "  VALORCR DOUBLE PRECISION,\n"
        "  DESCRIPCION BLOB SUB_TYPE TEXT,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA))"));
    r.addTable(QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral(
        "CREATE TABLE MOVIMIENTOCONTABLE (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CODIGOTIPOCOMPROBANTE CHAR(10) NOT NULL,\n"
        "  NUMEROCOMPROBANTE INTEGER NOT NULL,\n"
        "  FECHA TIMESTAMP NOT NULL,\n"
        "  ITEM SMALLINT NOT NULL,\n"
        "  DOCUMENTO CHAR(10),\n"
        "  DETALLE VARCHAR(120),\n"
        "  TIPO CHAR(1),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  FECHAGRABACION TIMESTAMP,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  PLACA CHAR(10) NOT NULL,\n"
        "  CODIGOMONEDA CHAR(5) NOT NULL,\n"
        "  CODIGOUSUARIO INTEGER NOT NULL,\n"
        "  CODIGOCENTROCOSTO CHAR(6),\n"
        "  NIT DOUBLE PRECISION,\n"
        "  TASA DOUBLE PRECISION,\n"
        "  VALOROTRAMONEDA DOUBLE PRECISION,\n"
        "  MOVIMIENTOCIERRE CHAR(1),\n"
        "  DOCUMENTO1 CHAR(10),\n"
        "  BASEIVA DOUBLE PRECISION,\n"
        "  VALORIVA DOUBLE PRECISION,\n"
        "  VALORDEBITO DOUBLE PRECISION,\n"
        "  VALORCREDITO DOUBLE PRECISION,\n"
        "  FECHAVENCIMIENTO TIMESTAMP,\n"
        "  NUMEROVH INTEGER,\n"
        "  CODIGODEPENDENCIA VARCHAR(5),\n"
        "  CODIGOIMPORTADO VARCHAR(5),\n"
        "  CODIGOBLOQUE VARCHAR(5),\n"
        "  CODIGOPRODUCTO VARCHAR(5),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, ITEM))"));

    // Catalogues.
    r.addTable(QStringLiteral("CENTROCOSTO"), QStringLiteral(
        "CREATE TABLE CENTROCOSTO (\n"
        "  CODIGOCENTROCOSTO VARCHAR(6) NOT NULL,\n"
        "  DESCRIPCION CHAR(60),\n"
        "  ESTADO CHAR(1),\n"
        "  APLICA CHAR(1),\n"
        "  PRIMARY KEY (CODIGOCENTROCOSTO))"));
    r.addTable(QStringLiteral("MONEDA"), QStringLiteral(
        "CREATE TABLE MONEDA (\n"
        "  CODIGOMONEDA CHAR(5) NOT NULL,\n"
        "  DESCRIPCION CHAR(40),\n"
        "  PRIMARY KEY (CODIGOMONEDA))"));
    r.addTable(QStringLiteral("CONCEPTO"), QStringLiteral(
        "CREATE TABLE CONCEPTO (\n"
        "  CODIGOCONCEPTO CHAR(5) NOT NULL,\n"
        "  DESCRIPCION CHAR(80),\n"
        "  MONTO DOUBLE PRECISION,\n"
        "  PORCENTAJE DOUBLE PRECISION,\n"
        "  CUENTA CHAR(16),\n"
        "  CUENTACR CHAR(16),\n"
        "  PRIMARY KEY (CODIGOCONCEPTO))"));

    // Receivable documents.
    r.addTable(QStringLiteral("CXC"), QStringLiteral(
        "CREATE TABLE CXC (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  NUMERODOCUMENTO CHAR(10) NOT NULL,\n"
        "  NITCLIENTE DOUBLE PRECISION,\n"
        "  CODIGOMONEDA CHAR(5),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  APAGAR DOUBLE PRECISION,\n"
        "  FECHA TIMESTAMP,\n"
        "  FECHAVENCIMIENTO TIMESTAMP,\n"
        "  NUMEROCUOTAS SMALLINT,\n"
        "  CODIGOCENTROCOSTO CHAR(6),\n"
        "  CUENTACAUSADA CHAR(16),\n"
        "  DETALLE VARCHAR(60),\n"
        "  CAUSADO CHAR(1),\n"
        "  STATUS CHAR(1),\n"
        "  FECHAGRABACION TIMESTAMP,\n"
        "  NC CHAR(1),\n"
        "  RETENCION DOUBLE PRECISION,\n"
        "  ICA DOUBLE PRECISION,\n"
        "  RETEIVA DOUBLE PRECISION,\n"
        "  RETIVA DOUBLE PRECISION,\n"
        "  VALORCREE DOUBLE PRECISION,\n"
        "  VALORIMPUESTO1 DOUBLE PRECISION,\n"
        "  VALORIMPUESTO2 DOUBLE PRECISION,\n"
        "  VALORIMPUESTO3 DOUBLE PRECISION,\n"
        "  VALORND DOUBLE PRECISION,\n"
        "  VALORNC DOUBLE PRECISION,\n"
        "  RC INTEGER,\n"
        "  VENDEDOR DOUBLE PRECISION,\n"
        "  TASACAMBIO DOUBLE PRECISION,\n"
        "  CODIGOTIPODOCUMENTO CHAR(10) NOT NULL,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO))"));

    // Balance results, rebuilt per company by the balance preparation.
    r.addTable(QStringLiteral("BALANCES"), QStringLiteral(
        "CREATE TABLE BALANCES (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  SALDOINICIAL DOUBLE PRECISION,\n"
        "  MOVIMIENTODEBITO DOUBLE PRECISION,\n"
        "  MOVIMIENTOCREDITO DOUBLE PRECISION,\n"
        "  MOVIMIENTO CHAR(1),\n"
        "  NIVEL CHAR(1),\n"
        "  SALDO DOUBLE PRECISION,\n"
        "  CUENTANIIF VARCHAR(16),\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CUENTA))"));
    r.addTable(QStringLiteral("BALANCESNIIF"), QStringLiteral(
        "CREATE TABLE BALANCESNIIF (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  SALDOINICIAL DOUBLE PRECISION,\n"
        "  MOVIMIENTODEBITO DOUBLE PRECISION,\n"
        "  MOVIMIENTOCREDITO DOUBLE PRECISION,\n"
        "  MOVIMIENTO CHAR(1),\n"
        "  NIVEL CHAR(1),\n"
        "  SALDO DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CUENTA))"));
    // Detail of BALANCES by third party ('T') or cost centre ('C').
    r.addTable(QStringLiteral("BALANCEDETALLADO"), QStringLiteral(
        "CREATE TABLE BALANCEDETALLADO (\n"
        "  CODIGOCOMPANIA VARCHAR(5) NOT NULL,\n"
        "  CUENTA VARCHAR(15) NOT NULL,\n"
        "  AUXILIAR VARCHAR(15) NOT NULL,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  CLASE VARCHAR(1))"));
    // Opening balances not recorded as vouchers.
    r.addTable(QStringLiteral("SALDOCONTABLE"), QStringLiteral(
        "CREATE TABLE SALDOCONTABLE (\n"
        "  CODIGOCOMPANIA VARCHAR(5) NOT NULL,\n"
        "  CUENTA VARCHAR(15) NOT NULL,\n"
        "  TIPO VARCHAR(1),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  CODIGOCENTROCOSTO VARCHAR(6),\n"
        "  CODIGODEPENDENCIA VARCHAR(5),\n"
        "  CODIGOIMPORTADO VARCHAR(5),\n"
        "  CODIGOPRODUCTO VARCHAR(5),\n"
        "  CODIGOBLOQUE VARCHAR(5),\n"
        "  NIT DOUBLE PRECISION,\n"
        "  ANO VARCHAR(4))"));

    // Users, their menu permissions, the module tree, the activity log and
    // the installation owner. A user's MENU row outlives the user on purpose
    // (a new user with the same code inherits it): no reference to USUARIOS.
    r.addTable(QStringLiteral("USUARIOS"), QStringLiteral(
        "CREATE TABLE USUARIOS (\n"
        "  CODIGO INTEGER NOT NULL,\n"
        "  NOMBRE CHAR(30),\n"
        "  CLAVE CHAR(20),\n"
        "  ACTIVO CHAR(1),\n"
        "  FECHAHORA TIMESTAMP,\n"
        "  FECHAVENCIMIENTO TIMESTAMP,\n"
        "  PRIMARY KEY (CODIGO))"));
    r.addTable(QStringLiteral("MENU"), QStringLiteral(
        "CREATE TABLE MENU (\n"
        "  CODIGOUSUARIO INTEGER NOT NULL,\n"
        "  OPCIONES CHAR(200),\n"
        "  PRIMARY KEY (CODIGOUSUARIO))"));
    r.addTable(QStringLiteral("PROGRAMAS"), QStringLiteral(
        "CREATE TABLE PROGRAMAS (\n"
        "  NUMEROPROGRAMA DOUBLE PRECISION NOT NULL,\n"
        "  DESCRIPCION CHAR(40),\n"
        "  OBSERVACION BLOB SUB_TYPE TEXT,\n"
        "  INDIMAGEN SMALLINT,\n"
        "  INDSELECION SMALLINT,\n"
        "  NIVEL INTEGER,\n"
        "  PROGRAMA INTEGER,\n"
        "  PRIMARY KEY (NUMEROPROGRAMA))"));
    r.addTable(QStringLiteral("LOG"), QStringLiteral(
        "CREATE TABLE LOG (\n"
        "  CODIGOUSUARIO INTEGER NOT NULL,\n"
        "  FECHA TIMESTAMP NOT NULL,\n"
        "  ACCION VARCHAR(128))"));
    r.addTable(QStringLiteral("REGISTRO"), QStringLiteral(
        "CREATE TABLE REGISTRO (\n"
        "  NOMBRE CHAR(40),\n"
        "  RESPONSABLE CHAR(40),\n"
        "  NIT DOUBLE PRECISION,\n"
        "  LOGO BLOB,\n"
        "  FECHA TIMESTAMP)"));

    // Open items per account, third party and document: a work table that the
    // receivables receipt and the open-item splitters empty and rebuild.
    r.addTable(QStringLiteral("AUXILIARCARTERA"), QStringLiteral(
        "CREATE TABLE AUXILIARCARTERA (\n"
        "  CUENTA CHAR(15),\n"
        "  NIT DOUBLE PRECISION,\n"
        "  DOCUMENTO CHAR(15),\n"
        "  FECHA TIMESTAMP,\n"
        "  FECHAVENCIMIENTO TIMESTAMP,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  VALORDB DOUBLE PRECISION,\n"
        "  VALORCR DOUBLE PRECISION,\n"
        "  VALOROTRAMONEDA DOUBLE PRECISION,\n"
        "  VALOROTRAMONEDADB DOUBLE PRECISION,\n"
        "  VALOROTRAMONEDACR DOUBLE PRECISION,\n"
        "  DOCUMENTO1 CHAR(10),\n"
        "  DETALLE CHAR(60))"));

    // Movement totals by tax-report format and concept, per third party.
    r.addView(QStringLiteral("FORMATODIANMOVIMIENTO2"), formatoDianMovimiento2Ddl());

    // The journal is read by company and period (balances), by company,
    // account and period (ledgers), by account alone (chart repairs) and by
    // third party (deletion checks, certificates, open items).
    r.addIndex(QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("MOVCONTABLE_CIA_FECHA"),
               QStringLiteral("CREATE INDEX MOVCONTABLE_CIA_FECHA ON MOVIMIENTOCONTABLE (CODIGOCOMPANIA, FECHA)"));
    r.addIndex(QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("MOVCONTABLE_CIA_CUENTA_FECHA"),
               QStringLiteral("CREATE INDEX MOVCONTABLE_CIA_CUENTA_FECHA ON MOVIMIENTOCONTABLE "
                              "(CODIGOCOMPANIA, CUENTA, FECHA)"));
    r.addIndex(QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("MOVCONTABLE_CUENTA"),
               QStringLiteral("CREATE INDEX MOVCONTABLE_CUENTA ON MOVIMIENTOCONTABLE (CUENTA)"));
    r.addIndex(QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("MOVCONTABLE_NIT"),
               QStringLiteral("CREATE INDEX MOVCONTABLE_NIT ON MOVIMIENTOCONTABLE (NIT)"));
}
