#include "BillingSchema.h"

#include "Database.h"
#include "Inmuebles.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Accounts of the rentals and the school, added to the demo chart with
// their parents when missing.
void cuenta(const QSqlDatabase &db, const QString &codigo, const QString &nombre, bool tercero)
{
    if (Db::scalar(db, QStringLiteral("SELECT 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {codigo}).isValid())
        return;
    const int nivel = codigo.size() <= 2 ? codigo.size() : codigo.size() / 2 + 1;
    Db::exec(db, QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, NIVELNIIF, DESCRIPCION, "
                                "MOVIMIENTO, RECIBETERCERO, RECIBECENTROCOSTO) VALUES (?, ?, ?, ?, ?, ?, ?, 'N')"),
             {codigo, codigo, QString::number(nivel), QString::number(nivel), nombre,
              codigo.size() >= 8 ? QStringLiteral("S") : QStringLiteral("N"),
              tercero ? QStringLiteral("S") : QStringLiteral("N")});
}

// The demo agency rents out three premises of its own and nine that two
// other owners entrust to it; one tenant is in arrears, one contract ends
// next month and one has ended. A school bills its pupils monthly.
void cargarDemoInmuebles(QSqlDatabase db)
{
    const QString cia = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    if (cia.isEmpty() || Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM INMUEBLESCUENTAS")).isValid())
        return;
    QVector<double> nits;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 20 NIT FROM TERCEROS WHERE NIT < 100000000 ORDER BY NIT"));
        while (Db::next(q))
            nits.append(Db::number(q, 0));
    }
    if (nits.size() < 20)
        return;
    const double dueno = Inmuebles::nitPropietario(db);
    const int ano = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {cia})).toInt();
    const QDate hoy = QDate::currentDate();

    Db::Transaction t(db);
    cuenta(db, QStringLiteral("1380"), QStringLiteral("DEUDORES VARIOS"), false);
    cuenta(db, QStringLiteral("138095"), QStringLiteral("OTROS"), false);
    cuenta(db, QStringLiteral("13809501"), QStringLiteral("ARRENDAMIENTOS POR COBRAR MANDANTES"), true);
    cuenta(db, QStringLiteral("13809502"), QStringLiteral("ARRENDAMIENTOS PROPIOS POR COBRAR"), true);
    cuenta(db, QStringLiteral("13809503"), QStringLiteral("PENSIONES POR COBRAR"), true);
    cuenta(db, QStringLiteral("28150510"), QStringLiteral("ARRENDAMIENTOS RECIBIDOS PARA MANDANTES"), true);
    cuenta(db, QStringLiteral("4155"), QStringLiteral("ACTIVIDADES INMOBILIARIAS"), false);
    cuenta(db, QStringLiteral("415505"), QStringLiteral("ARRENDAMIENTOS DE BIENES INMUEBLES"), false);
    cuenta(db, QStringLiteral("41550501"), QStringLiteral("ARRENDAMIENTOS INMUEBLES PROPIOS"), true);
    cuenta(db, QStringLiteral("41550502"), QStringLiteral("ADMINISTRACION DE INMUEBLES"), true);
    cuenta(db, QStringLiteral("41550503"), QStringLiteral("GASTOS BANCARIOS RECUPERADOS"), true);
    cuenta(db, QStringLiteral("4160"), QStringLiteral("ENSEÑANZA"), false);
    cuenta(db, QStringLiteral("416005"), QStringLiteral("ACTIVIDADES EDUCATIVAS"), false);
    cuenta(db, QStringLiteral("41600501"), QStringLiteral("PENSIONES ESCOLARES"), true);

    for (const auto &tp : {std::pair{"FAI", "FACTURAS DE ARRENDAMIENTO"}, std::pair{"PE", "PENSIONES ESCOLARES"}})
        if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                        {cia, QString::fromLatin1(tp.first)}).isValid())
            Db::exec(db, QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                        "CONSECUTIVO, TIPO) VALUES (?, ?, ?, 0, '4')"),
                     {cia, QString::fromLatin1(tp.first), QString::fromLatin1(tp.second)});

    Db::exec(db, QStringLiteral(
        "INSERT INTO INMUEBLESCUENTAS (COMPANIA, COMPROBANTEFACTURA, CODBAR, CUENTAARRIENDOP, CUENTAARRIENDOT, "
        "CUENTAADMPH, CUENTAIVA, PORCENTEJEIVA, CUENTARETE, CUENTARETEICA, CUENTARETEIVA, PORCENTEJERETE, "
        "PORCENTEJERETEICA, PORCENTEJERETEIVA, CUANTAGASTOSBANCARIOS, DIA1, DIA2, DIA3, DIA4, DIA1POR, DIA2POR, "
        "DIA3POR, DIA4POR, OBSERVACIONES, IMPORTANTE, RESOLUCIONFACTURACION, CONSECUTIVOFACTURA) "
        "VALUES (?, 'FAI', '7701234567890', '13809502', '13809501', '24080201', '24080201', 19, '13551501', "
        "'13551801', '13551701', 3.5, 0.966, 15, '41550503', 5, 10, 15, 20, 0, 5, 10, 15, ?, ?, ?, 0)"),
        {cia, QStringLiteral("Pague en cualquier oficina DAVIVIENDA con este recibo."),
         QStringLiteral("Después de la fecha límite se cobra el recargo indicado."),
         QStringLiteral("Resolución de facturación No. 18764000000002, del 1 al 9999.")});

    struct Demo { int tipo; int dueno; int inquilino; const char *dir; double canon; double admin; const char *bloqueo;
                  int finMeses; bool rete; bool ica; bool adm; };
    // dueno: 0 the agency, 1 and 2 the two other owners.
    const Demo demo[] = {
        {4, 0, 3, "AV CALLE 26 # 69-76 LOCAL 101", 2500000, 0, "1", 12, true, true, false},
        {2, 0, 4, "AV CALLE 26 # 69-76 OF 301", 1800000, 250000, "1", 9, true, false, true},
        {5, 0, 5, "CARRERA 68 # 12-40 BODEGA 3", 3200000, 0, "1", 18, true, true, false},
        {3, 1, 6, "CALLE 80 # 15-22 APTO 402", 1350000, 280000, "1", 7, false, false, false},
        {3, 1, 7, "CALLE 80 # 15-22 APTO 503", 1400000, 280000, "2", 10, false, false, false},
        {1, 1, 8, "TRANSVERSAL 23 # 95-10 CASA 4", 2900000, 0, "1", 2, false, false, false},
        {2, 1, 9, "CARRERA 7 # 71-21 OF 902", 2100000, 410000, "1", 14, true, false, false},
        {3, 2, 10, "CALLE 127 # 19-50 APTO 201", 1650000, 320000, "1", 11, false, false, false},
        {4, 2, 11, "CALLE 13 # 65-10 LOCAL 12", 1000000, 200000, "1", 15, true, false, false},
        {3, 2, 12, "CARRERA 15 # 118-30 APTO 804", 1750000, 330000, "3", -2, false, false, false},
        {2, 2, 13, "CALLE 93 # 11-26 OF 505", 2300000, 380000, "1", 20, true, true, true},
        {1, 2, 14, "CARRERA 50 # 100-15 CASA 9", 1950000, 0, "1", 8, false, false, false},
    };
    int n = 0;
    for (const Demo &d : demo) {
        Inmuebles::Contrato c;
        c.consecutivo = ++n;
        c.tipo = QString::number(d.tipo);
        c.propietario = d.dueno == 0 ? dueno : nits[d.dueno - 1];
        c.arrendatario = nits[d.inquilino];
        c.direccion = QString::fromLatin1(d.dir);
        c.barrio = QStringLiteral("CHAPINERO");
        c.ciudad = 11001;
        c.cannon = d.canon;
        c.cannonIva = d.tipo == 4 || d.tipo == 2 || d.tipo == 5 ? 19 : 0;   // dwellings pay no VAT
        c.administracion = d.admin;
        c.administracionIva = d.admin > 0 ? 19 : 0;
        c.gastosBancarios = 3000;
        c.retencion = d.rete;
        c.reteIca = d.ica;
        c.admMinBase = d.adm;
        const bool propio = d.dueno == 0;
        c.cuentaCannon = propio ? QStringLiteral("41550501") : QStringLiteral("28150510");
        c.cuentaAdmin = QStringLiteral("41550502");
        c.cuentaCannonIva = QStringLiteral("24080201");
        c.cuentaAdminIva = QStringLiteral("24080201");
        c.bloqueo = QString::fromLatin1(d.bloqueo);
        c.saldo = c.bloqueo == QLatin1String("2") ? 1500000 : 0;
        c.inicio = QDate(ano > 0 ? ano - 1 : hoy.year() - 1, (n % 12) + 1, 1);
        c.fin = QDate(hoy.year(), hoy.month(), 1).addMonths(d.finMeses).addDays(-1);
        c.centroCostos = QStringLiteral("01");
        Db::exec(db, QStringLiteral("INSERT INTO INMUEBLES (CONSECUTIVO, BLOQUEO) VALUES (?, '1')"), {n});
        Db::exec(db, QStringLiteral("UPDATE INMUEBLES SET TIPO = ?, PROPIETARIO = ?, ARRENDATARIO = ?, DIRECCION = ?, "
                                    "BARRIO = ?, CIUDAD = ?, CANNON = ?, CANNONIVA = ?, ADMINISTRACION = ?, "
                                    "ADMINISTRACIONIVA = ?, GASTOSBANCARIOS = ?, RETENCION = ?, RETEICA = ?, RETEIVA = 'N', "
                                    "ADMMINBASE = ?, CUENTACANNON = ?, CUENTAADMIN = ?, CUENTACANNONIVA = ?, "
                                    "CUENTAADMINIVA = ?, BLOQUEO = ?, SALDO = ?, FACTURA = 0, FECHAINICIOCONTRATO = ?, "
                                    "FECHAFINCONTRATO = ?, CENTRODECOSTOS = ?, ESTRATO = 4, MONEDA = 'COP', "
                                    "INMUEBLEAMOBLADO = 'N', DIASAVISO = 30 WHERE CONSECUTIVO = ?"),
                 {c.tipo, c.propietario, c.arrendatario, c.direccion, c.barrio, c.ciudad, c.cannon, c.cannonIva,
                  c.administracion, c.administracionIva, c.gastosBancarios, c.retencion ? "S" : "N",
                  c.reteIca ? "S" : "N", c.admMinBase ? "S" : "N", c.cuentaCannon, c.cuentaAdmin, c.cuentaCannonIva,
                  c.cuentaAdminIva, c.bloqueo, c.saldo, QDateTime(c.inicio, QTime(0, 0)), QDateTime(c.fin, QTime(0, 0)),
                  c.centroCostos, n});
    }

    // The school: its monthly fees booked with their own voucher type.
    const int item = Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM FORMULARIOIMPUTACION "
                                                   "WHERE CODIGOCOMPANIA = ?"), {cia}).toInt();
    Db::exec(db, QStringLiteral("INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, TIPOCOMPROBANTE, "
                                "CUENTADB, CUENTACR) VALUES (?, ?, 'C', 'PENSIONES ESCOLARES', 'PE', '13809503', '41600501')"),
             {cia, item});
    const struct { const char *curso; double valor; } alumnos[] = {
        {"01", 450000}, {"01", 450000}, {"01", 450000}, {"02", 520000}, {"02", 520000},
    };
    int k = 0;
    for (const auto &a : alumnos) {
        ++k;
        Db::exec(db, QStringLiteral("INSERT INTO FACTURACIONFIJA (CONSECUTIVO, NIT, DIRECCIONI, TELEFONOI, VALOR, "
                                    "CUENTAIVA, CUENTADB, CUENTACR, STATUS, EMAILF) VALUES (?, ?, 'CALLE 45 # 13-20', "
                                    "'601 2345678', ?, ?, '13809503', '41600501', 'A', '')"),
                 {k, nits[14 + k], a.valor, QString::fromLatin1(a.curso)});
    }
    t.commit();
}

} // namespace

void registerBillingSchema(Db::SchemaRegistry &r)
{
    r.addTable(QStringLiteral("INMUEBLES"), QStringLiteral(
        "CREATE TABLE INMUEBLES (\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  TIPO CHAR(1),\n"
        "  ESTRATO INTEGER,\n"
        "  PROPIETARIO DOUBLE PRECISION,\n"
        "  ARRENDATARIO DOUBLE PRECISION,\n"
        "  DIRECCION VARCHAR(120),\n"
        "  CIUDAD INTEGER,\n"
        "  BARRIO VARCHAR(60),\n"
        "  CEDULACATRASTAL VARCHAR(30),\n"
        "  CHIP VARCHAR(30),\n"
        "  NUMEROMATRICULA VARCHAR(30),\n"
        "  CANNON DOUBLE PRECISION,\n"
        "  CANNONIVA DOUBLE PRECISION,\n"
        "  ADMINISTRACION DOUBLE PRECISION,\n"
        "  ADMINISTRACIONIVA DOUBLE PRECISION,\n"
        "  MONEDA VARCHAR(5),\n"
        "  BLOQUEO CHAR(1),\n"
        "  EDADINMUEBLE INTEGER,\n"
        "  ANOCONSTRUCCION INTEGER,\n"
        "  AVALUOCATASTRAL DOUBLE PRECISION,\n"
        "  FECHACONSIGNACION TIMESTAMP,\n"
        "  FECHACAUSACIONCONTRATO TIMESTAMP,\n"
        "  FECHAINICIOCONTRATO TIMESTAMP,\n"
        "  FECHAFINCONTRATO TIMESTAMP,\n"
        "  FECHADEVOLUCIONINMUEBLE TIMESTAMP,\n"
        "  FECHACESIONCONTRATO TIMESTAMP,\n"
        "  CENTRODECOSTOS VARCHAR(6),\n"
        "  INMUEBLEAMOBLADO CHAR(1),\n"
        "  RETENCION CHAR(1),\n"
        "  RETEICA CHAR(1),\n"
        "  RETEIVA CHAR(1),\n"
        "  ADMMINBASE CHAR(1),\n"
        "  CUENTACANNON VARCHAR(16),\n"
        "  CUENTAADMIN VARCHAR(16),\n"
        "  CUENTACANNONIVA VARCHAR(16),\n"
        "  CUENTAADMINIVA VARCHAR(16),\n"
        "  GASTOSBANCARIOS DOUBLE PRECISION,\n"
        "  DIASAVISO INTEGER,\n"
        "  TELEFONO VARCHAR(16),\n"
        "  TELEFONOFACTURA VARCHAR(16),\n"
        "  DIRECCIONFACTURA VARCHAR(120),\n"
        "  CIUDADFACTURA INTEGER,\n"
        "  MAILFACTURA VARCHAR(120),\n"
        "  SALDO DOUBLE PRECISION,\n"
        "  FACTURA INTEGER,\n"
        "  PRIMARY KEY (CONSECUTIVO))"));
    r.addTable(QStringLiteral("INMUEBLESCUENTAS"), QStringLiteral(
        "CREATE TABLE INMUEBLESCUENTAS (\n"
        "  COMPANIA VARCHAR(5),\n"
        "  COMPROBANTEFACTURA VARCHAR(5),\n"
        "  CODBAR VARCHAR(25),\n"
        "  CUENTAARRIENDOP VARCHAR(16),\n"
        "  CUENTAARRIENDOT VARCHAR(16),\n"
        "  CUENTAADMPH VARCHAR(16),\n"
        "  CUENTAIVA VARCHAR(16),\n"
        "  PORCENTEJEIVA DOUBLE PRECISION,\n"
        "  CUENTARETE VARCHAR(16),\n"
        "  CUENTARETEICA VARCHAR(16),\n"
        "  CUENTARETEIVA VARCHAR(16),\n"
        "  PORCENTEJERETE DOUBLE PRECISION,\n"
        "  PORCENTEJERETEICA DOUBLE PRECISION,\n"
        "  PORCENTEJERETEIVA DOUBLE PRECISION,\n"
        "  CUANTAGASTOSBANCARIOS VARCHAR(16),\n"
        "  DIA1 INTEGER,\n"
        "  DIA2 INTEGER,\n"
        "  DIA3 INTEGER,\n"
        "  DIA4 INTEGER,\n"
        "  DIA1POR DOUBLE PRECISION,\n"
        "  DIA2POR DOUBLE PRECISION,\n"
        "  DIA3POR DOUBLE PRECISION,\n"
        "  DIA4POR DOUBLE PRECISION,\n"
        "  OBSERVACIONES BLOB SUB_TYPE TEXT,\n"
        "  IMPORTANTE BLOB SUB_TYPE TEXT,\n"
        "  RESOLUCIONFACTURACION BLOB SUB_TYPE TEXT,\n"
        "  CONSECUTIVOFACTURA INTEGER)"));
    r.addTable(QStringLiteral("FACTURACIONFIJA"), QStringLiteral(
        "CREATE TABLE FACTURACIONFIJA (\n"
        "  CONSECUTIVO INTEGER NOT NULL,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  NITE DOUBLE PRECISION,\n"
        "  DIRECCIONI VARCHAR(120),\n"
        "  TELEFONOI VARCHAR(30),\n"
        "  DIRECCIONF VARCHAR(120),\n"
        "  TELEFONOF VARCHAR(30),\n"
        "  EMAILF VARCHAR(120),\n"
        "  CODIGOCIUDADI INTEGER,\n"
        "  CODIGOCIUDADF INTEGER,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  CUENTAIVA VARCHAR(16),\n"
        "  CUENTADB VARCHAR(16),\n"
        "  CUENTACR VARCHAR(16),\n"
        "  STATUS CHAR(1),\n"
        "  DIAFACTURA INTEGER,\n"
        "  DIASMORA INTEGER,\n"
        "  FECHAFACTURACION TIMESTAMP,\n"
        "  IVABASE DOUBLE PRECISION,\n"
        "  IVAPORCENTAJE DOUBLE PRECISION,\n"
        "  REGIMEN CHAR(1),\n"
        "  AUTORETENEDOR CHAR(1),\n"
        "  FECHAGRABACION TIMESTAMP,\n"
        "  PRIMARY KEY (CONSECUTIVO))"));
    r.addDemo(cargarDemoInmuebles);
}
