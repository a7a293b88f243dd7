/*
 * Registers the loan module's tables with the schema registry, plus one column added to an
 * existing PRESTAMOS, and hooks up a demo loader. The loader works on the lowest company code. It
 * adds any missing chart accounts, stores the loan parameters and adds voucher types and a cash
 * box when absent. It then affiliates the first third parties and creates and pays loans through
 * Prestamos, so the demo rows pass through the module's own posting logic rather than direct
 * inserts.
 */
#include "LoansSchema.h"

#include "Database.h"
#include "Prestamos.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// The demo chart's accounts of the fund: loans receivable per link type,
// interest receivable, interest income, the insurance payable and what the
// vehicle owners are owed from their income. Added when missing.
void cuentasDemo(QSqlDatabase db)
{
    // An account code and its description, both plain Latin-1 literals.
    struct C { const char *cuenta, *nombre; };
    const C cuentas[] = {{"1325", "CUENTAS POR COBRAR A SOCIOS Y ACCIONISTAS"},
                         {"132505", "PRESTAMOS FONDO DE ASOCIADOS"},
                         {"13250501", "PRESTAMOS A ACCIONISTAS"},
                         {"13250502", "PRESTAMOS CON CARGO A PRODUCIDOS"},
                         {"13250503", "PRESTAMOS A AFILIADOS"},
                         {"13250504", "PRESTAMOS A AGENCISTAS"},
                         {"1380", "DEUDORES VARIOS"},
                         {"138095", "INTERESES POR COBRAR"},
                         {"13809501", "INTERESES POR COBRAR PRESTAMOS FONDO"},
                         {"42100503", "INTERESES PRESTAMOS FONDO DE ASOCIADOS"},
                         {"2380", "ACREEDORES VARIOS"},
                         {"238095", "OTROS ACREEDORES"},
                         {"23809501", "SEGUROS DE PRESTAMOS POR PAGAR"},
                         {"233595", "OTROS COSTOS Y GASTOS POR PAGAR"},
                         {"23359501", "PRODUCIDOS POR PAGAR A PROPIETARIOS"}};
    for (const C &c : cuentas) {
        const QString cuenta = QString::fromLatin1(c.cuenta);
        // Only missing accounts are inserted, so running this again leaves existing ones
        // untouched.
        if (Db::scalar(db, QStringLiteral("SELECT 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta}).isValid())
            continue;
        const int n = int(cuenta.size());
        // The level follows the code length: "1325" is level 3, "132505" level 4, "13250501" level
        // 5. Only eight-digit accounts take movements, and every account gets the same code as its
        // NIIF code.
        const QString nivel = QString::number(n <= 1 ? 1 : n <= 2 ? 2 : n <= 4 ? 3 : n <= 6 ? 4 : 5);
        Db::exec(db, QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, NIVELNIIF, DESCRIPCION, "
                                    "MOVIMIENTO, RECIBETERCERO, RECIBECENTROCOSTO) VALUES (?, ?, ?, ?, ?, ?, 'S', 'N')"),
                 {cuenta, cuenta, nivel, nivel, QString::fromLatin1(c.nombre),
                  n == 8 ? QStringLiteral("S") : QStringLiteral("N")});
    }
}

// The demo's fund: the parameter row on the demo company, three members,
// a fixed-instalment loan with two payments and a current-interest loan,
// all written through the loans' own logic.
void cargarDemoPrestamos(QSqlDatabase db)
{
    const QString cia = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    // Nothing happens without a company. Nothing happens either once PRESTAMOSCUENTAS holds a row,
    // which guardarParametros below provides, so the demo loads only once.
    if (cia.isEmpty() || Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM PRESTAMOSCUENTAS")).isValid())
        return;
    cuentasDemo(db);
    const QString banco = Db::valueText(Db::scalar(
        db, QStringLiteral("SELECT MIN(CUENTABANCARIA) FROM CUENTABANCARIA WHERE CODIGOCOMPANIA = ?"), {cia}));
    const QString anoTxt = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {cia}));
    // The company's year is used when it looks like a real year, otherwise the current one.
    const int ano = anoTxt.toInt() > 1900 ? anoTxt.toInt() : QDate::currentDate().year();

    Prestamos::Parametros p;
    p.compania = cia;
    p.comprobanteCausacionP = QStringLiteral("PP");
    p.comprobanteCausacionI = QStringLiteral("PI");
    p.comprobantePago = QStringLiteral("PR");
    p.cuentaMora = QStringLiteral("42100502");
    p.interesMora = 2;
    const char *const capital[5] = {"13250501", "13250502", "13250503", "13250504", "23809501"};
    // The five capital accounts differ, while all five groups share the same interest receivable
    // and interest income accounts.
    for (int k = 0; k < 5; ++k) {
        p.cuentaCapital[k] = QString::fromLatin1(capital[k]);   // "O": the insurance account
        p.cuentaInteresD[k] = QStringLiteral("13809501");
        p.cuentaInteresC[k] = QStringLiteral("42100503");
    }
    p.cuentaProducidoPago = QStringLiteral("23359501");
    Prestamos prestamos(db, 1);
    // The parameters are saved before any loan below is created or paid.
    prestamos.guardarParametros(p);
    for (const auto &[codigo, descripcion] :
         {std::pair{QStringLiteral("PP"), QStringLiteral("CARGO PRESTAMOS A PRODUCIDOS")},
          std::pair{QStringLiteral("PI"), QStringLiteral("CAUSACION INTERESES PRESTAMOS")},
          std::pair{QStringLiteral("PR"), QStringLiteral("PAGO DE PRESTAMOS")},
          std::pair{QStringLiteral("RA"), QStringLiteral("RETIRO ASOCIADOS")}})
        if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                        {cia, codigo}).isValid())
            Db::exec(db, QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                        "CONSECUTIVO, TIPO) VALUES (?, ?, ?, 0, 'N')"),
                     {cia, codigo, descripcion});
    // The "PR" cash box is created only once.
    if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM CAJAS WHERE CODIGOCAJA = 'PR'")).isValid())
        Db::exec(db, QStringLiteral("INSERT INTO CAJAS (CODIGOCAJA, DESCRIPCION, CUENTACONTABLE) "
                                    "VALUES ('PR', 'CAJA FONDO', '11050501')"));

    // Three members of the fund (the first third parties of the demo).
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 3 NIT FROM TERCEROS WHERE NIT > 1000 ORDER BY NIT"));
    // The query picks up to three NITs above 1000, in ascending order.
    QVector<double> nits;
    while (Db::next(q))
        nits.append(Db::number(q, 0));
    q.finish();
    // Both loans need nits.at(0) and nits.at(1); the third member is optional.
    if (nits.size() < 2)
        return;
    for (int k = 0; k < nits.size(); ++k)
        Prestamos::afiliar(db, nits.at(k), QDate(ano, 1, 10 + k));

    Prestamos::Solicitud fija;
    // The fixed-instalment loan: 1,000,000 over 12 months at 2.5%. Through valorCuota that gives
    // an instalment of about 97,487.
    fija.tipoPrestamo = QStringLiteral("2");
    fija.nit = nits.at(0);
    fija.vinculo = QLatin1Char('F');
    fija.fechaDesembolso = QDate(ano, 1, 31);
    fija.fecha = QDate(ano, 1, 31);
    fija.valor = 1000000;
    fija.cuotas = 12;
    fija.interes = 2.5;
    fija.porcentajeSeguro = 12;
    fija.cuentaBancaria = banco;
    // Its number is kept for the two payments below.
    const Prestamos::Creado a = prestamos.crear(fija);

    Prestamos::Solicitud corriente;
    // The current-interest loan goes to the second member; no insurance percentage is set.
    corriente.tipoPrestamo = QStringLiteral("1");
    corriente.nit = nits.at(1);
    corriente.vinculo = QLatin1Char('A');
    corriente.fechaDesembolso = QDate(ano, 3, 15);
    corriente.fecha = QDate(ano, 3, 15);
    corriente.valor = 2500000;
    corriente.cuotas = 10;
    corriente.interes = 1.8;
    corriente.cuentaBancaria = banco;
    prestamos.crear(corriente);

    // Two instalments of the fixed loan paid at the counter.
    prestamos.pagar(a.numero, QDate(ano, 2, 28), 110000, QStringLiteral("PR"));
    // Both payments use the "PR" cash box, one on the last day of February and one on the last day
    // of March.
    prestamos.pagar(a.numero, QDate(ano, 3, 31), 110000, QStringLiteral("PR"));
}

} // namespace

void registerLoansSchema(Db::SchemaRegistry &r)
{
    // Each table is registered by name with its full CREATE statement.
    r.addTable(QStringLiteral("PRESTAMOS"), QStringLiteral(
        "CREATE TABLE PRESTAMOS (\n"
        "  NUMEROPRESTAMO INTEGER NOT NULL,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  PLACA VARCHAR(6),\n"
        "  FECHADESEMBOLSO TIMESTAMP,\n"
        "  FECHA TIMESTAMP,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  NUMEROCUOTAS INTEGER,\n"
        "  INTERES DOUBLE PRECISION,\n"
        "  CAPITALPAGADO DOUBLE PRECISION,\n"
        "  INTERESESPAGADOS DOUBLE PRECISION,\n"
        "  FECHAULTIMOPAGO TIMESTAMP,\n"
        "  TIPOPRESTAMO CHAR(1),\n"
        "  STATUS CHAR(1) DEFAULT 'N',\n"
        "  AFILIADOSOCIO CHAR(1),\n"
        "  CUENTA VARCHAR(16),\n"
        "  CUENTAINTERESESD VARCHAR(16),\n"
        "  CUENTAINTERESESC VARCHAR(16),\n"
        "  PORCENTAJESEGURO DOUBLE PRECISION,\n"
        "  PRIMARY KEY (NUMEROPRESTAMO))"));
    // The CREATE above already has PORCENTAJESEGURO; this entry adds it to a PRESTAMOS table that
    // lacks it.
    r.addColumn(QStringLiteral("PRESTAMOS"), QStringLiteral("PORCENTAJESEGURO"),
                QStringLiteral("ALTER TABLE PRESTAMOS ADD PORCENTAJESEGURO DOUBLE PRECISION"));
    // Instalments are keyed by loan, NIT and instalment number.
    r.addTable(QStringLiteral("PRESTAMOSCUOTAS"), QStringLiteral(
        "CREATE TABLE PRESTAMOSCUOTAS (\n"
        "  NUMEROPRESTAMO INTEGER NOT NULL,\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  CUOTA INTEGER NOT NULL,\n"
        "  FECHAVENCIMIENTO TIMESTAMP,\n"
        "  CAPITAL DOUBLE PRECISION,\n"
        "  INTERESES DOUBLE PRECISION,\n"
        "  NUMEROCOMPROBANTE INTEGER,\n"
        "  CODIGOTIPOCOMPROBANTE VARCHAR(10),\n"
        "  STATUS CHAR(1),\n"
        "  VALORPAGO DOUBLE PRECISION,\n"
        "  PRIMARY KEY (NUMEROPRESTAMO, NIT, CUOTA))"));
    // A work table with no key. Its columns mirror Amortizacion::Cuota, with VALOR holding the
    // capital.
    r.addTable(QStringLiteral("CUOTASWK"), QStringLiteral(
        "CREATE TABLE CUOTASWK (\n"
        "  CUOTA INTEGER,\n"
        "  FECHAVENCIMIENTO TIMESTAMP,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  INTERES DOUBLE PRECISION,\n"
        "  SALDO DOUBLE PRECISION,\n"
        "  SEGURO DOUBLE PRECISION)"));
    // The loan parameters: voucher codes, five capital accounts, five ID and five IC interest
    // accounts, the account paid from income, and the late-interest account and rate.
    r.addTable(QStringLiteral("PRESTAMOSCUENTAS"), QStringLiteral(
        "CREATE TABLE PRESTAMOSCUENTAS (\n"
        "  COMPANIA VARCHAR(5),\n"
        "  COMPROBANTECAUSACIONP VARCHAR(10),\n"
        "  COMPROBANTECAUSACIONI VARCHAR(10),\n"
        "  CUENTAACCIONISTAS VARCHAR(16),\n"
        "  CUENTAPRODUCIDO VARCHAR(16),\n"
        "  CUENTAAFILIADOS VARCHAR(16),\n"
        "  CUENTAAAGENCISTAS VARCHAR(16),\n"
        "  CUENTAAOTROS VARCHAR(16),\n"
        "  CUENTAACCIONISTASID VARCHAR(16),\n"
        "  CUENTAPRODUCIDOID VARCHAR(16),\n"
        "  CUENTAAFILIADOSID VARCHAR(16),\n"
        "  CUENTAAAGENCISTASID VARCHAR(16),\n"
        "  CUENTAAOTROSID VARCHAR(16),\n"
        "  CUENTAACCIONISTASIC VARCHAR(16),\n"
        "  CUENTAPRODUCIDOIC VARCHAR(16),\n"
        "  CUENTAAFILIADOSIC VARCHAR(16),\n"
        "  CUENTAAAGENCISTASIC VARCHAR(16),\n"
        "  CUENTAAOTROSIC VARCHAR(16),\n"
        "  CUENTAPRODUCIDOPAGO VARCHAR(16),\n"
        "  COMPROBANTEPAGO VARCHAR(10),\n"
        "  CUENTAMORA VARCHAR(16),\n"
        "  INTERESMORA DOUBLE PRECISION)"));
    // The columns after NIT follow the order and widths of HojaVida::campos().
    r.addTable(QStringLiteral("TERCEROSHV"), QStringLiteral(
        "CREATE TABLE TERCEROSHV (\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  FECHAEXPEDICION TIMESTAMP,\n"
        "  CIUDAEXPEDICION INTEGER,\n"
        "  FECHANACIMIENTO TIMESTAMP,\n"
        "  ESTADOCIVIL CHAR(1),\n"
        "  GRADOESCOLARIDAD CHAR(1),\n"
        "  PROFESIONOOFICIO VARCHAR(30),\n"
        "  ESTRATO CHAR(1),\n"
        "  MUJERCABEZAFAMILIA CHAR(1),\n"
        "  TIPOVIVIENDA CHAR(1),\n"
        "  ANOSVIVIENDA INTEGER,\n"
        "  VIVIENDAARRENDADOR VARCHAR(40),\n"
        "  VIVIENDAARRENDADORT VARCHAR(25),\n"
        "  CONYUGE VARCHAR(40),\n"
        "  CONYUGETIEMPO INTEGER,\n"
        "  FECHACONYUGE TIMESTAMP,\n"
        "  CONYUGETELEFONO VARCHAR(25),\n"
        "  ENTIDADLABORA VARCHAR(40),\n"
        "  ENTIDADDEPENDENCIA VARCHAR(20),\n"
        "  ENTIDADDIRECCION VARCHAR(60),\n"
        "  ENTIDADCARGO VARCHAR(25),\n"
        "  ENTIDADFECHAINGRESO TIMESTAMP,\n"
        "  ENTIDADCIUDAD INTEGER,\n"
        "  ENTIDADTELEFONO VARCHAR(25),\n"
        "  ENTIDADMAIL VARCHAR(60),\n"
        "  ENTIDADTIPOCONTRATO VARCHAR(25),\n"
        "  ENTIDADSALARIO DOUBLE PRECISION,\n"
        "  OTROSINGRESOS DOUBLE PRECISION,\n"
        "  OTROSINGRESOSD VARCHAR(60),\n"
        "  PROFESIONOFICIO VARCHAR(25),\n"
        "  ACTIVIDADECONOMINA INTEGER,\n"
        "  ACTIVIDADECONOMINAD VARCHAR(25),\n"
        "  SECTORECONOMICO VARCHAR(25),\n"
        "  JORNADALABORAL VARCHAR(10),\n"
        "  ASISTIOASAMBLEA CHAR(1),\n"
        "  GENERO CHAR(1),\n"
        "  EMPLEADO CHAR(1),\n"
        "  PRIMARY KEY (NIT),\n"
        "  FOREIGN KEY (NIT) REFERENCES TERCEROS)"));
    // Both child tables reference TERCEROSHV, not TERCEROS, so a member's file row must exist
    // before its children.
    r.addTable(QStringLiteral("TERCEROSHVREFERENCIAS"), QStringLiteral(
        "CREATE TABLE TERCEROSHVREFERENCIAS (\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  REFERENCIA INTEGER NOT NULL,\n"
        "  NOMBRE VARCHAR(40),\n"
        "  DIRECCION VARCHAR(40),\n"
        "  TELEFONO VARCHAR(20),\n"
        "  CIUDAD INTEGER,\n"
        "  TIPO CHAR(1),\n"
        "  CONFIRMACION BLOB SUB_TYPE TEXT SEGMENT SIZE 80,\n"
        "  PRIMARY KEY (NIT,REFERENCIA),\n"
        "  FOREIGN KEY (NIT) REFERENCES TERCEROSHV)"));
    r.addTable(QStringLiteral("TERCEROSHVACARGO"), QStringLiteral(
        "CREATE TABLE TERCEROSHVACARGO (\n"
        "  NIT DOUBLE PRECISION NOT NULL,\n"
        "  ACARGO INTEGER NOT NULL,\n"
        "  NOMBRE VARCHAR(40),\n"
        "  PARENTESCO CHAR(1),\n"
        "  FECHANACIMIENTO TIMESTAMP,\n"
        "  PRIMARY KEY (NIT,ACARGO),\n"
        "  FOREIGN KEY (NIT) REFERENCES TERCEROSHV)"));
    // The demo is run through the registry, which decides when it is called.
    r.addDemo(cargarDemoPrestamos);
}
