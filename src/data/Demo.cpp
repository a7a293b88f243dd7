#include "Demo.h"
#include "DemoChart.h"
#include "DemoInsert.h"

#include "Database.h"
#include "DigitoVerificacion.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

// The demo company is a passenger and freight transport company in Bogotá
// with affiliated vehicles. Everything below is generated from fixed tables
// and fixed-seed generators, so every database built with --demo holds the
// same rows (only the year follows the calendar).

namespace DemoData {

namespace {

// A small deterministic generator: std::mt19937 yields the same sequence on
// every platform, the standard distributions may not, so we draw by modulo.
class Dice
{
public:
    explicit Dice(std::uint32_t seed) : m_gen(seed) {}
    int between(int lo, int hi) { return lo + int(m_gen() % std::uint32_t(hi - lo + 1)); }
    // A whole amount in [lo, hi] rounded to a multiple of step.
    double amount(double lo, double hi, double step)
    {
        const int steps = int((hi - lo) / step);
        return lo + step * between(0, steps);
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::mt19937 m_gen;
};

double roundPesos(double v) { return std::nearbyint(v); }   // halves to even

struct CompanyRow
{
    double nit;
    ThirdParty::Role role;
    const char *name;
    int city;
    const char *address;
    const char *phone;
    const char *email;
};

// Companies and entities: customers, suppliers, public entities, social
// security entities and banks. NITs are fictitious except those of the two tax offices.
const CompanyRow kCompanies[] = {
    {900417238, ThirdParty::Company, "TRANSPORTES ANDINOS DE PRUEBA S.A.S.", 11001, "AVENIDA CALLE 26 # 69-76 OF 402", "601 7458200", "contabilidad@transandinos.com.co"},
    // customers
    {900345127, ThirdParty::Customer, "COMERCIALIZADORA DEL VALLE S.A.S.", 76001, "CALLE 15 # 26-110 BODEGA 4", "602 4871230", "pagos@comervalle.com.co"},
    {860512734, ThirdParty::Customer, "INDUSTRIAS ALIMENTICIAS LA SABANA S.A.", 11001, "AUTOPISTA NORTE KM 21", "601 6761500", "tesoreria@alimentossabana.com.co"},
    {860078451, ThirdParty::Customer, "UNIVERSIDAD TECNOLOGICA DE LOS ANDES", 11001, "CARRERA 7 # 40-62", "601 3208320", "compras@utandes.edu.co"},
    {900612583, ThirdParty::Customer, "CLINICA SANTA LUCIA DEL NORTE S.A.S.", 8001, "CARRERA 50 # 80-45", "605 3567800", "facturas@clinicasantalucia.co"},
    {901023456, ThirdParty::Customer, "CONSTRUCTORA ALTOS DEL RIO S.A.S.", 5001, "CALLE 10 SUR # 50-28", "604 4448520", "cuentasporpagar@altosdelrio.co"},
    {802013478, ThirdParty::Customer, "DISTRIBUIDORA COSTA NORTE LTDA", 8001, "VIA 40 # 73-290", "605 3712244", "admin@costanorte.com.co"},
    {900871234, ThirdParty::Customer, "HOTEL PLAZA COLONIAL S.A.S.", 13001, "CALLE DEL ARSENAL # 8-19", "605 6645100", "reservas@plazacolonial.co"},
    {822004561, ThirdParty::Customer, "COLEGIO SAN MARTIN DE LOS LLANOS", 50001, "KILOMETRO 4 VIA PUERTO LOPEZ", "608 6625410", "rectoria@sanmartinllanos.edu.co"},
    {890204567, ThirdParty::Customer, "MINERA DEL SANTANDER S.A.", 68001, "CARRERA 27 # 36-14 PISO 9", "607 6354800", "proveedores@minerasantander.com.co"},
    {900556781, ThirdParty::Customer, "CAFE DE ORIGEN EXPORTADORES S.A.S.", 17001, "CALLE 23 # 21-41", "606 8841270", "logistica@cafedeorigen.co"},
    {830045672, ThirdParty::Customer, "FLORES DE LA SABANA C.I. S.A.", 11001, "CALLE 127 # 70G-35", "601 6254410", "cartera@floresdelasabana.co"},
    {816004523, ThirdParty::Customer, "TEXTILES DEL EJE CAFETERO S.A.S.", 66001, "AVENIDA 30 DE AGOSTO # 45-20", "606 3361190", "contabilidad@textileseje.co"},
    {900234561, ThirdParty::Customer, "AGROINDUSTRIAL DEL HUILA S.A.S.", 41001, "CARRERA 5 # 21-33", "608 8712345", "pagos@agrohuila.co"},
    {891800456, ThirdParty::Customer, "CEMENTOS Y AGREGADOS DE BOYACA S.A.", 15001, "KILOMETRO 2 VIA PAIPA", "608 7423366", "tesoreria@cementosboyaca.co"},
    {900781245, ThirdParty::Customer, "LABORATORIOS QUIMICOS ANDINOS S.A.S.", 11001, "CALLE 19 # 68D-45", "601 4123870", "cxp@labandinos.co"},
    {900456789, ThirdParty::Customer, "FUNDACION EDUCATIVA NUEVO HORIZONTE", 73001, "CARRERA 3 # 12-20", "608 2614480", "fundacion@nuevohorizonte.org.co"},
    {901145678, ThirdParty::Customer, "ENERGIA RENOVABLE DEL CARIBE S.A.S. E.S.P.", 47001, "CARRERA 1 # 22-58", "605 4205566", "compras@energiacaribe.co"},
    {900123987, ThirdParty::Customer, "SUPERMERCADOS LA ECONOMIA S.A.S.", 54001, "AVENIDA 0 # 11-45", "607 5712090", "proveedores@laeconomia.co"},
    {891201234, ThirdParty::Customer, "PAPELES Y EMPAQUES DEL SUR S.A.", 52001, "CALLE 18 # 29-52", "602 7234510", "cartera@empaquesdelsur.co"},
    {809005678, ThirdParty::Customer, "ASOCIACION DE TURISMO DEL TOLIMA", 73001, "CALLE 10 # 4-35", "608 2637700", "info@turismotolima.org"},
    // suppliers
    {900287654, ThirdParty::Supplier, "ESTACION DE SERVICIO LA AUTOPISTA S.A.S.", 11001, "AUTOPISTA SUR # 65-10", "601 7101234", "ventas@eds-autopista.co"},
    {900398765, ThirdParty::Supplier, "LLANTAS Y RINES DEL CENTRO S.A.S.", 11001, "CARRERA 30 # 10-45", "601 2771560", "facturacion@llantascentro.co"},
    {860534567, ThirdParty::Supplier, "REPUESTOS DIESEL DE COLOMBIA S.A.", 11001, "CALLE 13 # 32-61", "601 3705544", "ventas@repuestosdiesel.com.co"},
    {900476543, ThirdParty::Supplier, "TALLER AUTOMOTRIZ EL PISTON S.A.S.", 11001, "CALLE 17 # 68B-20", "601 4117788", "taller@elpiston.co"},
    {860009876, ThirdParty::Supplier, "ASEGURADORA DEL PACIFICO S.A.", 11001, "CARRERA 11 # 93-53", "601 6381000", "recaudos@asegpacifico.com.co"},
    {830123456, ThirdParty::Supplier, "TELECOMUNICACIONES ANDINAS S.A. E.S.P.", 11001, "CALLE 100 # 7-33", "601 5940000", "empresas@telandinas.co"},
    {830987612, ThirdParty::Supplier, "ENERGIA Y LUZ DE LA SABANA S.A. E.S.P.", 11001, "CARRERA 13A # 93-66", "601 6015115", "grandesclientes@luzsabana.co"},
    {899076543, ThirdParty::Supplier, "ACUEDUCTO Y ALCANTARILLADO DE LA SABANA E.S.P.", 11001, "AVENIDA CALLE 24 # 37-15", "601 3447000", "atencion@acueductosabana.co"},
    {900654321, ThirdParty::Supplier, "INMOBILIARIA SANTA FE S.A.S.", 11001, "CARRERA 15 # 88-64 OF 301", "601 6215500", "arriendos@inmosantafe.co"},
    {830098765, ThirdParty::Supplier, "PAPELERIA Y SUMINISTROS EL ESCRITORIO LTDA", 11001, "CALLE 63 # 13-22", "601 2485510", "pedidos@elescritorio.co"},
    {900765432, ThirdParty::Supplier, "SEGURIDAD Y ASEO INTEGRAL S.A.S.", 11001, "CALLE 80 # 68-15", "601 4309900", "facturas@segaseo.co"},
    {901234567, ThirdParty::Supplier, "SOLUCIONES TECNOLOGICAS EN LA NUBE S.A.S.", 5001, "CARRERA 43A # 1-50 OF 1204", "604 6041234", "cobros@solnube.co"},
    {900543219, ThirdParty::Supplier, "PUBLICIDAD Y MEDIOS CREATIVOS S.A.S.", 5001, "CALLE 10 # 43E-31", "604 3127766", "admin@mediascreativos.co"},
    {900432198, ThirdParty::Supplier, "TRANSPORTES DE CARGA EL CONDOR S.A.S.", 5001, "CARRERA 52 # 14-30 BODEGA 7", "604 2856610", "tesoreria@tcelcondor.co"},
    {900321987, ThirdParty::Supplier, "LUBRICANTES Y FILTROS DE ANTIOQUIA S.A.S.", 5001, "CARRERA 65 # 8B-91", "604 3614455", "ventas@lubrifiltros.co"},
    // public and social-security entities
    {800197268, ThirdParty::Entity, "U.A.E. DIRECCION DE IMPUESTOS Y ADUANAS NACIONALES", 11001, "CARRERA 8 # 6C-38", "601 3078064", "notificaciones@dian.gov.co"},
    {899999061, ThirdParty::Entity, "SECRETARIA DISTRITAL DE HACIENDA", 11001, "CARRERA 30 # 25-90", "601 3385000", "radicacion@shd.gov.co"},
    {800251447, ThirdParty::Entity, "ENTIDAD PROMOTORA DE SALUD BIENESTAR S.A.", 11001, "CALLE 72 # 10-07", "601 6466060", "aportes@epsbienestar.co"},
    {800229739, ThirdParty::Entity, "FONDO DE PENSIONES Y CESANTIAS HORIZONTE ANDINO S.A.", 11001, "CALLE 67 # 7-94", "601 7447678", "empleadores@fondohorizonte.co"},
    {860011157, ThirdParty::Entity, "ARL SEGUROS DE VIDA CONFIANZA S.A.", 11001, "CARRERA 7 # 26-20", "601 3307000", "afiliaciones@arlconfianza.co"},
    {860013570, ThirdParty::Entity, "CAJA DE COMPENSACION FAMILIAR DEL ALTIPLANO", 11001, "CALLE 67 # 10-67", "601 3077001", "aportes@cajaaltiplano.co"},
    // banks
    {860034313, ThirdParty::Bank, "BANCO DE PRUEBA DE COLOMBIA S.A.", 11001, "CARRERA 7 # 71-21", "601 5878787", "empresas@bancoprueba.com.co"},
    {860007738, ThirdParty::Bank, "BANCO COOPERATIVO DEL AHORRO S.A.", 11001, "CALLE 36 # 7-47", "601 3320000", "corporativo@bancoahorro.com.co"},
};

const char *const kMaleNames[] = {"CARLOS", "ANDRES", "JUAN", "LUIS", "JORGE", "DIEGO", "SERGIO", "JAVIER",
                                  "MAURICIO", "FERNANDO", "HERNAN", "RICARDO", "GUSTAVO", "OSCAR", "WILSON"};
const char *const kMaleSecond[] = {"CAMILO", "ALBERTO", "EDUARDO", "FELIPE", "ANTONIO", "ENRIQUE", "DAVID", ""};
const char *const kFemaleNames[] = {"ANDREA", "CATALINA", "PAOLA", "DIANA", "MARIA", "LUZ", "CLAUDIA",
                                    "SANDRA", "ADRIANA", "MONICA", "LILIANA", "NATALIA"};
const char *const kFemaleSecond[] = {"ALEJANDRA", "PATRICIA", "ISABEL", "MARCELA", "FERNANDA", "ELENA", ""};
const char *const kSurnames[] = {"GARCIA", "RODRIGUEZ", "MARTINEZ", "LOPEZ", "GONZALEZ", "HERNANDEZ",
                                 "SANCHEZ", "RAMIREZ", "TORRES", "DIAZ", "MORENO", "ROJAS", "VARGAS",
                                 "CASTRO", "JIMENEZ", "GOMEZ", "RUIZ", "OSPINA", "CARDENAS", "PINEDA",
                                 "MEJIA", "SUAREZ", "QUINTERO", "ARIAS", "BETANCUR", "RESTREPO",
                                 "SALAZAR", "VALENCIA", "ORTIZ", "MUÑOZ"};
const int kCapitals[] = {11001, 11001, 11001, 5001, 76001, 15001, 73001, 50001, 68001, 17001, 66001, 41001};
const char *const kStreets[] = {"CALLE", "CARRERA", "TRANSVERSAL", "DIAGONAL", "AVENIDA CARRERA"};

template<typename T, std::size_t N>
constexpr int count(const T (&)[N]) { return int(N); }

QString asciiLower(QString s)
{
    s = s.toLower();
    s.replace(QStringLiteral("ñ"), QStringLiteral("n"));
    return s;
}

QVector<ThirdParty> buildThirdParties()
{
    QVector<ThirdParty> out;
    QSet<qint64> used;
    for (const CompanyRow &c : kCompanies) {
        ThirdParty t;
        t.nit = c.nit;
        t.role = c.role;
        t.razonSocial = QString::fromUtf8(c.name);
        t.ciudad = c.city;
        t.direccion = QString::fromUtf8(c.address);
        t.telefono = QString::fromUtf8(c.phone);
        t.email = QString::fromUtf8(c.email);
        used.insert(qint64(c.nit));
        out.append(t);
    }
    // People: the legal representative, auditor and accountant, an attorney,
    // twelve employees and the holders and owners of the affiliated vehicles.
    struct Group { ThirdParty::Role role; int n; qint64 base; };
    const Group groups[] = {
        {ThirdParty::Officer, 3, 79000000},
        {ThirdParty::Supplier, 1, 52000000},
        {ThirdParty::Employee, 12, 1010000000},
        {ThirdParty::VehicleOwner, 22, 80000000},
    };
    int k = 0;
    for (const Group &g : groups) {
        for (int i = 0; i < g.n; ++i, ++k) {
            ThirdParty t;
            t.role = g.role;
            t.person = true;
            const bool female = (k % 3 == 1);
            t.nombre1 = QString::fromUtf8(female ? kFemaleNames[(k * 5 + 2) % count(kFemaleNames)]
                                                 : kMaleNames[(k * 7 + 1) % count(kMaleNames)]);
            t.nombre2 = QString::fromUtf8(female ? kFemaleSecond[(k * 3) % count(kFemaleSecond)]
                                                 : kMaleSecond[(k * 3 + 1) % count(kMaleSecond)]);
            t.apellido1 = QString::fromUtf8(kSurnames[(k * 7 + 3) % count(kSurnames)]);
            t.apellido2 = QString::fromUtf8(kSurnames[(k * 11 + 8) % count(kSurnames)]);
            QStringList parts{t.apellido1, t.apellido2, t.nombre1};
            if (!t.nombre2.isEmpty())
                parts << t.nombre2;
            t.razonSocial = parts.join(QLatin1Char(' '));
            qint64 nit = g.base + (qint64(k + 1) * 7919311LL) % 999983LL * (g.base >= 1000000000 ? 7 : 1);
            while (used.contains(nit))
                ++nit;
            used.insert(nit);
            t.nit = double(nit);
            t.ciudad = kCapitals[(k * 5) % count(kCapitals)];
            if (g.role == ThirdParty::Employee || g.role == ThirdParty::Officer)
                t.ciudad = 11001;
            t.direccion = QStringLiteral("%1 %2 # %3-%4")
                              .arg(QString::fromUtf8(kStreets[k % count(kStreets)]))
                              .arg(10 + (k * 37) % 150)
                              .arg(5 + (k * 13) % 90)
                              .arg(10 + (k * 29) % 80);
            t.telefono = QStringLiteral("3%1 %2").arg(10 + (k * 7) % 12).arg(2000000 + (k * 486217) % 7999999);
            t.email = asciiLower(t.nombre1 + QLatin1Char('.') + t.apellido1) + QStringLiteral("@correo.com.co");
            out.append(t);
        }
    }
    return out;
}

// Affiliated vehicles: plates, makes, modalities and the persons who hold them.
QVector<Vehicle> buildVehicles()
{
    const char *const prefixes[] = {"TPA", "SXE", "WHN", "TKL", "SKR", "UFN", "WGM", "TJR", "SZP", "VBC"};
    const char *const makes[] = {"CH", "HI", "MB", "IN", "VW", "KI"};
    const char *const modalities[] = {"01", "01", "01", "02", "02", "04"};
    QVector<double> holders;
    for (const ThirdParty &t : thirdParties())
        if (t.role == ThirdParty::VehicleOwner)
            holders.append(t.nit);
    QVector<Vehicle> out;
    const int year = demoYear();
    for (int i = 0; i < 30; ++i) {
        Vehicle v;
        v.placa = QString::fromLatin1(prefixes[i % count(prefixes)]) +
                  QStringLiteral("%1").arg(100 + (i * 137 + 211) % 900, 3, 10, QLatin1Char('0'));
        v.numero = 101 + i;
        v.modelo = std::min(year, 2011 + (i * 7) % 14);
        v.marca = QString::fromLatin1(makes[(i * 5) % count(makes)]);
        v.modalidad = QString::fromLatin1(modalities[i % count(modalities)]);
        v.tenedor = holders[i % holders.size()];
        v.propietario = (i % 3 == 2) ? holders[(i + 5) % holders.size()] : v.tenedor;
        v.porcentajeDescuento = 4 + (i % 3);
        out.append(v);
    }
    return out;
}

struct Route { const char *origen; const char *destino; double fare; };
const Route kRoutes[] = {
    {"BOGOTA", "TUNJA", 35000},      {"BOGOTA", "VILLAVICENCIO", 42000}, {"BOGOTA", "IBAGUE", 45000},
    {"BOGOTA", "GIRARDOT", 32000},   {"BOGOTA", "NEIVA", 75000},         {"BOGOTA", "MEDELLIN", 85000},
    {"BOGOTA", "BUCARAMANGA", 80000}, {"BOGOTA", "MANIZALES", 70000},    {"TUNJA", "BOGOTA", 35000},
    {"VILLAVICENCIO", "BOGOTA", 42000},
};

QVector<Dispatch> buildDispatches()
{
    Dice dice(0x44505331u);
    const int year = demoYear();
    QVector<int> intercity;   // only intercity vehicles are dispatched from the terminal
    for (int i = 0; i < vehicles().size(); ++i)
        if (vehicles()[i].modalidad == QLatin1String("01"))
            intercity.append(i);
    QVector<Dispatch> out;
    for (int month = 1; month <= 12; ++month) {
        const int days = QDate(year, month, 1).daysInMonth();
        for (int n = 0; n < 20; ++n) {
            Dispatch d;
            d.fecha = QDate(year, month, dice.between(1, days));
            d.vehicle = intercity[dice.between(0, int(intercity.size()) - 1)];
            const Route &r = kRoutes[dice.between(0, count(kRoutes) - 1)];
            d.origen = QString::fromLatin1(r.origen);
            d.destino = QString::fromLatin1(r.destino);
            d.pasajeros = dice.between(12, 40);
            d.pasajes = d.pasajeros * r.fare;
            d.encomiendas = 5000.0 * dice.between(0, 60);
            out.append(d);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Dispatch &a, const Dispatch &b) { return a.fecha < b.fecha; });
    for (int i = 0; i < out.size(); ++i) {
        out[i].numero = i + 1;
        out[i].planilla = 30001 + i;
    }
    return out;
}

} // namespace

int demoYear() { return QDate::currentDate().year(); }

const QVector<ThirdParty> &thirdParties()
{
    static const QVector<ThirdParty> list = buildThirdParties();
    return list;
}

double companyNit() { return kCompanies[0].nit; }

const QVector<Vehicle> &vehicles()
{
    static const QVector<Vehicle> list = buildVehicles();
    return list;
}

const QVector<Deduction> &deductions()
{
    static const QVector<Deduction> list = {
        {1, QStringLiteral("VALOR ADMINISTRACION"), QStringLiteral("41459505"), 8},
        {2, QStringLiteral("APORTES ORDINARIOS"), QStringLiteral("28150501"), 3},
        {3, QStringLiteral("APORTES FONDO DE AYUDA COMUN"), QStringLiteral("28150502"), 1},
        {4, QStringLiteral("FONDO DE REPOSICION"), QStringLiteral("28150503"), 0},
    };
    return list;
}

QString fundAccount() { return QStringLiteral("28150503"); }
QString producedAccount() { return QStringLiteral("28150505"); }
QString collectionAccount() { return QStringLiteral("11050510"); }

const QVector<Dispatch> &dispatches()
{
    static const QVector<Dispatch> list = buildDispatches();
    return list;
}

QVector<double> dispatchDeductions(const Dispatch &d)
{
    const double total = d.pasajes + d.encomiendas;
    QVector<double> out;
    for (const Deduction &x : deductions()) {
        const double rate = x.item == 4 ? vehicles()[d.vehicle].porcentajeDescuento : x.porcentaje;
        out.append(roundPesos(total * rate / 100.0));
    }
    return out;
}

double dispatchNet(const Dispatch &d)
{
    double net = d.pasajes + d.encomiendas;
    for (double x : dispatchDeductions(d))
        net -= x;
    return net;
}

} // namespace DemoData

using namespace DemoData;

namespace {

QStringList cols(const char *list) { return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts); }
QVariant nul() { return QVariant(); }
QVariant ts(const QDate &d, QTime t = QTime(0, 0)) { return QDateTime(d, t); }
QString company() { return QString::fromLatin1(kCompany); }

// ---------------------------------------------------------------- chart

struct AccountRow { const char *code; const char *name; const char *ifrsName; };

// The chart: classes, groups (2 digits), accounts (4), sub-accounts (6) and
// auxiliaries (8). The leaves are the posting accounts.
const AccountRow kChart[] = {
    {"1", "ACTIVO", "ACTIVOS"},
    {"11", "DISPONIBLE", "EFECTIVO Y EQUIVALENTES AL EFECTIVO"},
    {"1105", "CAJA", "EFECTIVO EN CAJA"},
    {"110505", "CAJA GENERAL", nullptr},
    {"11050501", "CAJA GENERAL OFICINA PRINCIPAL", nullptr},
    {"11050510", "RECAUDO DESPACHOS TERMINAL", "EFECTIVO RECAUDADO PARA TERCEROS"},
    {"1110", "BANCOS", "DEPOSITOS EN BANCOS"},
    {"111005", "MONEDA NACIONAL", nullptr},
    {"11100501", "BANCO DE PRUEBA CTA CORRIENTE 001-45871-2", nullptr},
    {"11100502", "BANCO COOPERATIVO CTA AHORROS 204-98713-5", nullptr},
    {"12", "INVERSIONES", "INSTRUMENTOS FINANCIEROS"},
    {"1225", "CERTIFICADOS", "INVERSIONES AL COSTO AMORTIZADO"},
    {"122505", "CERTIFICADOS DE DEPOSITO A TERMINO", nullptr},
    {"13", "DEUDORES", "CUENTAS COMERCIALES POR COBRAR Y OTRAS"},
    {"1305", "CLIENTES", "CUENTAS POR COBRAR COMERCIALES"},
    {"130505", "CLIENTES NACIONALES", nullptr},
    {"1355", "ANTICIPO DE IMPUESTOS Y CONTRIBUCIONES", "ACTIVOS POR IMPUESTOS CORRIENTES"},
    {"135515", "RETENCION EN LA FUENTE", nullptr},
    {"13551501", "RETENCION EN LA FUENTE QUE NOS PRACTICARON", nullptr},
    {"135517", "IMPUESTO A LAS VENTAS RETENIDO", nullptr},
    {"13551701", "RETENCION DE IVA QUE NOS PRACTICARON", nullptr},
    {"135518", "IMPUESTO DE INDUSTRIA Y COMERCIO RETENIDO", nullptr},
    {"13551801", "RETENCION DE ICA QUE NOS PRACTICARON", nullptr},
    {"1399", "PROVISIONES", "DETERIORO DE CUENTAS POR COBRAR"},
    {"139905", "CLIENTES", nullptr},
    {"13990501", "PROVISION CLIENTES NACIONALES", "DETERIORO ACUMULADO CLIENTES"},
    {"14", "INVENTARIOS", "INVENTARIOS"},
    {"1455", "MATERIALES, REPUESTOS Y ACCESORIOS", nullptr},
    {"145505", "MATERIALES", nullptr},
    {"14550501", "REPUESTOS PARA FLOTA", nullptr},
    {"14550502", "LLANTAS EN ALMACEN", nullptr},
    {"15", "PROPIEDADES, PLANTA Y EQUIPO", "PROPIEDADES, PLANTA Y EQUIPO"},
    {"1504", "TERRENOS", nullptr},
    {"150405", "URBANOS", nullptr},
    {"15040501", "LOTE SEDE ADMINISTRATIVA", nullptr},
    {"1516", "CONSTRUCCIONES Y EDIFICACIONES", nullptr},
    {"151605", "EDIFICIOS", nullptr},
    {"15160501", "EDIFICIO SEDE ADMINISTRATIVA", nullptr},
    {"1524", "EQUIPO DE OFICINA", nullptr},
    {"152405", "MUEBLES Y ENSERES", nullptr},
    {"15240501", "MUEBLES Y ENSERES OFICINA", nullptr},
    {"1528", "EQUIPO DE COMPUTACION Y COMUNICACION", nullptr},
    {"152805", "EQUIPOS DE PROCESAMIENTO DE DATOS", nullptr},
    {"15280501", "COMPUTADORES Y SERVIDORES", nullptr},
    {"1540", "FLOTA Y EQUIPO DE TRANSPORTE", nullptr},
    {"154005", "AUTOS, CAMIONETAS Y CAMPEROS", nullptr},
    {"15400501", "CAMIONETAS ADMINISTRATIVAS", nullptr},
    {"154008", "BUSES", nullptr},
    {"15400801", "BUSES DE SERVICIO ESPECIAL", nullptr},
    {"1592", "DEPRECIACION ACUMULADA", "DEPRECIACION ACUMULADA"},
    {"159205", "CONSTRUCCIONES Y EDIFICACIONES", nullptr},
    {"15920501", "DEPRECIACION ACUMULADA EDIFICIOS", nullptr},
    {"159215", "EQUIPO DE OFICINA", nullptr},
    {"15921501", "DEPRECIACION ACUMULADA MUEBLES", nullptr},
    {"159220", "EQUIPO DE COMPUTACION Y COMUNICACION", nullptr},
    {"15922001", "DEPRECIACION ACUMULADA COMPUTADORES", nullptr},
    {"159235", "FLOTA Y EQUIPO DE TRANSPORTE", nullptr},
    {"15923501", "DEPRECIACION ACUMULADA FLOTA", nullptr},
    {"17", "DIFERIDOS", "GASTOS PAGADOS POR ANTICIPADO"},
    {"1705", "GASTOS PAGADOS POR ANTICIPADO", nullptr},
    {"170520", "SEGUROS Y FIANZAS", nullptr},
    {"17052001", "POLIZAS DE SEGURO FLOTA", nullptr},

    {"2", "PASIVO", "PASIVOS"},
    {"21", "OBLIGACIONES FINANCIERAS", "PRESTAMOS Y OBLIGACIONES FINANCIERAS"},
    {"2105", "BANCOS NACIONALES", nullptr},
    {"210510", "PAGARES", nullptr},
    {"21051001", "PAGARE BANCO DE PRUEBA", nullptr},
    {"22", "PROVEEDORES", "CUENTAS COMERCIALES POR PAGAR"},
    {"2205", "NACIONALES", nullptr},
    {"220505", "PROVEEDORES NACIONALES", nullptr},
    {"22050501", "PROVEEDORES DE BIENES", nullptr},
    {"23", "CUENTAS POR PAGAR", "OTRAS CUENTAS POR PAGAR"},
    {"2335", "COSTOS Y GASTOS POR PAGAR", nullptr},
    {"233525", "HONORARIOS", nullptr},
    {"23352501", "HONORARIOS POR PAGAR", nullptr},
    {"233535", "SERVICIOS DE MANTENIMIENTO", nullptr},
    {"23353501", "MANTENIMIENTO POR PAGAR", nullptr},
    {"233540", "ARRENDAMIENTOS", nullptr},
    {"23354001", "ARRENDAMIENTOS POR PAGAR", nullptr},
    {"233550", "SERVICIOS PUBLICOS", nullptr},
    {"23355001", "SERVICIOS PUBLICOS POR PAGAR", nullptr},
    {"233595", "OTROS", nullptr},
    {"23359501", "OTROS COSTOS Y GASTOS POR PAGAR", nullptr},
    {"2365", "RETENCION EN LA FUENTE", "RETENCIONES POR PAGAR"},
    {"236505", "SALARIOS Y PAGOS LABORALES", nullptr},
    {"23650501", "RETENCION SALARIOS", nullptr},
    {"236515", "HONORARIOS", nullptr},
    {"23651501", "RETENCION HONORARIOS 11%", nullptr},
    {"236525", "SERVICIOS", nullptr},
    {"23652501", "RETENCION SERVICIOS 4%", nullptr},
    {"23652502", "RETENCION SERVICIOS 2%", nullptr},
    {"23652503", "RETENCION TRANSPORTE DE CARGA 1%", nullptr},
    {"236530", "ARRENDAMIENTOS", nullptr},
    {"23653001", "RETENCION ARRENDAMIENTOS 3.5%", nullptr},
    {"236540", "COMPRAS", nullptr},
    {"23654001", "RETENCION COMPRAS 2.5%", nullptr},
    {"23654002", "RETENCION COMBUSTIBLES 0.1%", nullptr},
    {"2367", "IMPUESTO A LAS VENTAS RETENIDO", nullptr},
    {"236701", "IVA RETENIDO", nullptr},
    {"23670101", "RETENCION DE IVA 15%", nullptr},
    {"2368", "IMPUESTO DE INDUSTRIA Y COMERCIO RETENIDO", nullptr},
    {"236801", "ICA RETENIDO", nullptr},
    {"23680101", "RETENCION DE ICA BOGOTA 9.66 X MIL", nullptr},
    {"2370", "RETENCIONES Y APORTES DE NOMINA", nullptr},
    {"237005", "APORTES A ENTIDADES PROMOTORAS DE SALUD", nullptr},
    {"23700501", "APORTES EPS", nullptr},
    {"237006", "APORTES A ADMINISTRADORAS DE RIESGOS LABORALES", nullptr},
    {"23700601", "APORTES ARL", nullptr},
    {"237010", "APORTES PARAFISCALES", nullptr},
    {"23701001", "APORTES CAJA DE COMPENSACION", nullptr},
    {"2380", "ACREEDORES VARIOS", nullptr},
    {"238030", "FONDOS DE CESANTIAS Y PENSIONES", nullptr},
    {"23803001", "APORTES FONDOS DE PENSIONES", nullptr},
    {"24", "IMPUESTOS, GRAVAMENES Y TASAS", "PASIVOS POR IMPUESTOS CORRIENTES"},
    {"2404", "DE RENTA Y COMPLEMENTARIOS", nullptr},
    {"240405", "VIGENCIA FISCAL CORRIENTE", nullptr},
    {"24040501", "IMPUESTO DE RENTA POR PAGAR", nullptr},
    {"2408", "IMPUESTO SOBRE LAS VENTAS POR PAGAR", nullptr},
    {"240802", "IVA GENERADO", nullptr},
    {"24080201", "IVA GENERADO EN VENTAS 19%", nullptr},
    {"240810", "IVA DESCONTABLE", nullptr},
    {"24081001", "IVA DESCONTABLE EN COMPRAS 19%", nullptr},
    {"25", "OBLIGACIONES LABORALES", "BENEFICIOS A LOS EMPLEADOS"},
    {"2505", "SALARIOS POR PAGAR", nullptr},
    {"250505", "SALARIOS", nullptr},
    {"25050501", "NOMINA POR PAGAR", nullptr},
    {"2510", "CESANTIAS CONSOLIDADAS", nullptr},
    {"251010", "LEY 50 DE 1990", nullptr},
    {"25101001", "CESANTIAS POR PAGAR", nullptr},
    {"2515", "INTERESES SOBRE CESANTIAS", nullptr},
    {"251505", "INTERESES SOBRE CESANTIAS", nullptr},
    {"25150501", "INTERESES CESANTIAS POR PAGAR", nullptr},
    {"26", "PASIVOS ESTIMADOS Y PROVISIONES", "PROVISIONES"},
    {"2610", "PARA OBLIGACIONES LABORALES", nullptr},
    {"261005", "CESANTIAS", nullptr},
    {"26100501", "PROVISION CESANTIAS", nullptr},
    {"261010", "INTERESES SOBRE CESANTIAS", nullptr},
    {"26101001", "PROVISION INTERESES CESANTIAS", nullptr},
    {"261015", "VACACIONES", nullptr},
    {"26101501", "PROVISION VACACIONES", nullptr},
    {"261020", "PRIMA DE SERVICIOS", nullptr},
    {"26102001", "PROVISION PRIMA DE SERVICIOS", nullptr},
    {"28", "OTROS PASIVOS", "OTROS PASIVOS"},
    {"2805", "ANTICIPOS Y AVANCES RECIBIDOS", nullptr},
    {"280505", "DE CLIENTES", nullptr},
    {"2815", "INGRESOS RECIBIDOS PARA TERCEROS", "PASIVOS POR RECAUDOS A FAVOR DE TERCEROS"},
    {"281505", "VALORES RECIBIDOS PARA TERCEROS", nullptr},
    {"28150501", "APORTES ORDINARIOS PROPIETARIOS", nullptr},
    {"28150502", "APORTES FONDO DE AYUDA COMUN", nullptr},
    {"28150503", "FONDO DE REPOSICION VEHICULOS", nullptr},
    {"28150505", "PRODUCIDO VEHICULOS AFILIADOS", nullptr},

    {"3", "PATRIMONIO", "PATRIMONIO"},
    {"31", "CAPITAL SOCIAL", "CAPITAL EMITIDO"},
    {"3105", "CAPITAL SUSCRITO Y PAGADO", nullptr},
    {"310505", "CAPITAL AUTORIZADO", nullptr},
    {"33", "RESERVAS", "RESERVAS"},
    {"3305", "RESERVAS OBLIGATORIAS", nullptr},
    {"330505", "RESERVA LEGAL", nullptr},
    {"36", "RESULTADOS DEL EJERCICIO", "RESULTADO DEL PERIODO"},
    {"3605", "UTILIDAD DEL EJERCICIO", nullptr},
    {"360505", "UTILIDAD DEL EJERCICIO", nullptr},
    {"3610", "PERDIDA DEL EJERCICIO", nullptr},
    {"361005", "PERDIDA DEL EJERCICIO", nullptr},
    {"37", "RESULTADOS DE EJERCICIOS ANTERIORES", "GANANCIAS ACUMULADAS"},
    {"3705", "UTILIDADES ACUMULADAS", nullptr},
    {"370505", "UTILIDADES ACUMULADAS", nullptr},

    {"4", "INGRESOS", "INGRESOS"},
    {"41", "OPERACIONALES", "INGRESOS DE ACTIVIDADES ORDINARIAS"},
    {"4145", "TRANSPORTE, ALMACENAMIENTO Y COMUNICACIONES", nullptr},
    {"414505", "SERVICIO DE TRANSPORTE POR CARRETERA", nullptr},
    {"41450501", "TRANSPORTE ESPECIAL DE PASAJEROS", nullptr},
    {"41450502", "TRANSPORTE DE CARGA", nullptr},
    {"414550", "CORREO", nullptr},
    {"41455001", "SERVICIO DE ENCOMIENDAS", nullptr},
    {"414595", "ACTIVIDADES CONEXAS", nullptr},
    {"41459501", "ARRENDAMIENTO DE ESPACIOS EN TERMINAL", nullptr},
    {"41459505", "ADMINISTRACION VEHICULOS AFILIADOS", nullptr},
    {"4175", "DEVOLUCIONES EN VENTAS (DB)", nullptr},
    {"417505", "DEVOLUCIONES EN SERVICIOS", nullptr},
    {"41750501", "DESCUENTOS Y DEVOLUCIONES SERVICIOS", nullptr},
    {"42", "NO OPERACIONALES", "OTROS INGRESOS"},
    {"4210", "FINANCIEROS", "INGRESOS FINANCIEROS"},
    {"421005", "INTERESES", nullptr},
    {"42100501", "INTERESES CUENTAS DE AHORRO", nullptr},
    {"42100502", "INTERESES DE MORA CLIENTES", nullptr},
    {"421020", "DIFERENCIA EN CAMBIO", nullptr},
    {"42102001", "DIFERENCIA EN CAMBIO", nullptr},
    {"421040", "DESCUENTOS COMERCIALES CONDICIONADOS", nullptr},
    {"42104001", "DESCUENTOS PRONTO PAGO", nullptr},

    {"5", "GASTOS", "GASTOS"},
    {"51", "OPERACIONALES DE ADMINISTRACION", "GASTOS DE ADMINISTRACION"},
    {"5105", "GASTOS DE PERSONAL", "BENEFICIOS A EMPLEADOS"},
    {"510506", "SUELDOS", nullptr},
    {"51050601", "SUELDOS PERSONAL ADMINISTRATIVO", nullptr},
    {"510527", "AUXILIO DE TRANSPORTE", nullptr},
    {"51052701", "AUXILIO DE TRANSPORTE", nullptr},
    {"510530", "CESANTIAS", nullptr},
    {"51053001", "CESANTIAS", nullptr},
    {"510533", "INTERESES SOBRE CESANTIAS", nullptr},
    {"51053301", "INTERESES SOBRE CESANTIAS", nullptr},
    {"510536", "PRIMA DE SERVICIOS", nullptr},
    {"51053601", "PRIMA DE SERVICIOS", nullptr},
    {"510539", "VACACIONES", nullptr},
    {"51053901", "VACACIONES", nullptr},
    {"510568", "APORTES A ADMINISTRADORAS DE RIESGOS LABORALES", nullptr},
    {"51056801", "APORTES ARL", nullptr},
    {"510570", "APORTES A FONDOS DE PENSIONES", nullptr},
    {"51057001", "APORTES PENSIONES", nullptr},
    {"510572", "APORTES CAJAS DE COMPENSACION FAMILIAR", nullptr},
    {"51057201", "APORTES CAJA DE COMPENSACION", nullptr},
    {"5110", "HONORARIOS", nullptr},
    {"511010", "REVISORIA FISCAL", nullptr},
    {"51101001", "REVISORIA FISCAL", nullptr},
    {"511025", "ASESORIA JURIDICA", nullptr},
    {"51102501", "ASESORIA JURIDICA", nullptr},
    {"5120", "ARRENDAMIENTOS", nullptr},
    {"512010", "CONSTRUCCIONES Y EDIFICACIONES", nullptr},
    {"51201001", "ARRENDAMIENTO OFICINAS", nullptr},
    {"5130", "SEGUROS", nullptr},
    {"513040", "FLOTA Y EQUIPO DE TRANSPORTE", nullptr},
    {"51304001", "SEGUROS FLOTA", nullptr},
    {"5135", "SERVICIOS", nullptr},
    {"513505", "ASEO Y VIGILANCIA", nullptr},
    {"51350501", "ASEO Y VIGILANCIA", nullptr},
    {"513525", "ACUEDUCTO Y ALCANTARILLADO", nullptr},
    {"51352501", "ACUEDUCTO Y ALCANTARILLADO", nullptr},
    {"513530", "ENERGIA ELECTRICA", nullptr},
    {"51353001", "ENERGIA ELECTRICA", nullptr},
    {"513535", "TELEFONO", nullptr},
    {"51353501", "TELEFONO E INTERNET", nullptr},
    {"513595", "OTROS", nullptr},
    {"51359501", "SERVICIOS DE SOFTWARE", nullptr},
    {"5145", "MANTENIMIENTO Y REPARACIONES", nullptr},
    {"514540", "FLOTA Y EQUIPO DE TRANSPORTE", nullptr},
    {"51454001", "MANTENIMIENTO VEHICULOS ADMINISTRATIVOS", nullptr},
    {"5160", "DEPRECIACIONES", nullptr},
    {"516005", "CONSTRUCCIONES Y EDIFICACIONES", nullptr},
    {"51600501", "DEPRECIACION EDIFICIOS", nullptr},
    {"516015", "EQUIPO DE OFICINA", nullptr},
    {"51601501", "DEPRECIACION MUEBLES Y ENSERES", nullptr},
    {"516020", "EQUIPO DE COMPUTACION Y COMUNICACION", nullptr},
    {"51602001", "DEPRECIACION EQUIPOS DE COMPUTO", nullptr},
    {"516035", "FLOTA Y EQUIPO DE TRANSPORTE", nullptr},
    {"51603501", "DEPRECIACION FLOTA", nullptr},
    {"5195", "DIVERSOS", nullptr},
    {"519530", "UTILES, PAPELERIA Y FOTOCOPIAS", nullptr},
    {"51953001", "PAPELERIA Y UTILES DE OFICINA", nullptr},
    {"5199", "PROVISIONES", "DETERIORO DE VALOR"},
    {"519910", "DEUDORES", nullptr},
    {"51991001", "PROVISION DEUDORES", "DETERIORO CUENTAS POR COBRAR"},
    {"52", "OPERACIONALES DE VENTAS", "GASTOS DE VENTAS"},
    {"5205", "GASTOS DE PERSONAL", nullptr},
    {"520506", "SUELDOS", nullptr},
    {"52050601", "SUELDOS PERSONAL COMERCIAL", nullptr},
    {"520527", "AUXILIO DE TRANSPORTE", nullptr},
    {"52052701", "AUXILIO DE TRANSPORTE COMERCIAL", nullptr},
    {"5235", "SERVICIOS", nullptr},
    {"523560", "PUBLICIDAD, PROPAGANDA Y PROMOCION", nullptr},
    {"52356001", "PUBLICIDAD Y PROMOCION", nullptr},
    {"53", "NO OPERACIONALES", "OTROS GASTOS"},
    {"5305", "FINANCIEROS", "COSTOS FINANCIEROS"},
    {"530505", "GASTOS BANCARIOS", nullptr},
    {"53050501", "GASTOS BANCARIOS", nullptr},
    {"530515", "COMISIONES", nullptr},
    {"53051501", "COMISIONES BANCARIAS", nullptr},
    {"530520", "INTERESES", nullptr},
    {"53052001", "INTERESES OBLIGACIONES FINANCIERAS", nullptr},
    {"530525", "DIFERENCIA EN CAMBIO", nullptr},
    {"53052501", "DIFERENCIA EN CAMBIO", nullptr},
    {"530595", "OTROS", nullptr},
    {"53059501", "GRAVAMEN A LOS MOVIMIENTOS FINANCIEROS", nullptr},
    {"54", "IMPUESTO DE RENTA Y COMPLEMENTARIOS", "GASTO POR IMPUESTO A LAS GANANCIAS"},
    {"5405", "IMPUESTO DE RENTA Y COMPLEMENTARIOS", nullptr},
    {"540505", "IMPUESTO DE RENTA Y COMPLEMENTARIOS", nullptr},
    {"59", "GANANCIAS Y PERDIDAS", "RESULTADO DEL PERIODO"},
    {"5905", "GANANCIAS Y PERDIDAS", nullptr},
    {"590505", "GANANCIAS Y PERDIDAS", nullptr},

    {"6", "COSTOS DE VENTAS", "COSTO DE VENTAS"},
    {"61", "COSTO DE VENTAS Y DE PRESTACION DE SERVICIOS", "COSTO DE LA PRESTACION DEL SERVICIO"},
    {"6145", "TRANSPORTE, ALMACENAMIENTO Y COMUNICACIONES", nullptr},
    {"614505", "SERVICIO DE TRANSPORTE POR CARRETERA", nullptr},
    {"61450502", "LLANTAS Y NEUMATICOS", nullptr},

    {"7", "COSTOS DE PRODUCCION O DE OPERACION", "COSTOS DE OPERACION"},
    {"71", "MATERIA PRIMA", nullptr},
    {"7105", "MATERIALES DIRECTOS", nullptr},
    {"710505", "COMBUSTIBLES Y LUBRICANTES", nullptr},
    {"71050501", "COMBUSTIBLE ACPM", nullptr},
    {"71050502", "LUBRICANTES Y FILTROS", nullptr},
    {"72", "MANO DE OBRA DIRECTA", nullptr},
    {"7205", "SUELDOS Y SALARIOS", nullptr},
    {"720506", "SUELDOS", nullptr},
    {"72050601", "SUELDOS CONDUCTORES Y MECANICOS", nullptr},
    {"720527", "AUXILIO DE TRANSPORTE", nullptr},
    {"72052701", "AUXILIO DE TRANSPORTE OPERATIVOS", nullptr},
    {"73", "COSTOS INDIRECTOS", nullptr},
    {"7305", "COSTOS INDIRECTOS DE OPERACION", nullptr},
    {"730505", "MANTENIMIENTO Y REPARACIONES", nullptr},
    {"73050501", "MANTENIMIENTO FLOTA", nullptr},
    {"74", "CONTRATOS DE SERVICIOS", nullptr},
    {"7405", "CONTRATOS DE TRANSPORTE", nullptr},
    {"740505", "TRANSPORTE CONTRATADO", nullptr},
    {"74050501", "FLETES CONTRATADOS CON TERCEROS", nullptr},

    {"8", "CUENTAS DE ORDEN DEUDORAS", "CUENTAS DE ORDEN DEUDORAS"},
    {"83", "DEUDORAS DE CONTROL", nullptr},
    {"8315", "PROPIEDADES, PLANTA Y EQUIPO TOTALMENTE DEPRECIADOS", nullptr},
    {"831510", "EQUIPO DE OFICINA", nullptr},
    {"83151001", "MUEBLES TOTALMENTE DEPRECIADOS", nullptr},
    {"86", "DEUDORAS DE CONTROL POR CONTRA (CR)", nullptr},
    {"8605", "DEUDORAS DE CONTROL POR CONTRA", nullptr},
    {"860505", "ACTIVOS TOTALMENTE DEPRECIADOS POR CONTRA", nullptr},
    {"86050501", "ACTIVOS TOTALMENTE DEPRECIADOS POR CONTRA", nullptr},

    {"9", "CUENTAS DE ORDEN ACREEDORAS", "CUENTAS DE ORDEN ACREEDORAS"},
    {"91", "RESPONSABILIDADES CONTINGENTES", nullptr},
    {"9105", "BIENES Y VALORES RECIBIDOS EN CUSTODIA", nullptr},
    {"910505", "VALORES MOBILIARIOS", nullptr},
    {"91050501", "VEHICULOS DE AFILIADOS EN CUSTODIA", nullptr},
    {"99", "ACREEDORAS DE CONTROL POR CONTRA (DB)", nullptr},
    {"9905", "RESPONSABILIDADES CONTINGENTES POR CONTRA", nullptr},
    {"990505", "BIENES Y VALORES RECIBIDOS POR CONTRA", nullptr},
    {"99050501", "VEHICULOS EN CUSTODIA POR CONTRA", nullptr},
};

struct AccountFlags
{
    bool posting = false;
    bool third = false;
    bool costCentre = false;
    bool vehicles = false;
    QString auxiliary = QStringLiteral("N");
    QString taxBase = QStringLiteral("N");   // ADMINISTRAIVA
    double rate = 0;
};

bool startsWithAny(const QString &code, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes)
        if (code.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Withholding rates of the withholding accounts (percent).
double withholdingRate(const QString &code)
{
    static const QHash<QString, double> rates = {
        {QStringLiteral("23651501"), 11},  {QStringLiteral("23652501"), 4},   {QStringLiteral("23652502"), 2},
        {QStringLiteral("23652503"), 1},   {QStringLiteral("23653001"), 3.5}, {QStringLiteral("23654001"), 2.5},
        {QStringLiteral("23654002"), 0.1}, {QStringLiteral("23670101"), 15},  {QStringLiteral("23680101"), 0.966},
    };
    return rates.value(code, 0);
}

AccountFlags flagsOf(const QString &code, bool leaf)
{
    AccountFlags f;
    if (!leaf)
        return f;
    f.posting = true;
    f.third = startsWithAny(code, {"13", "21", "22", "23", "24", "25", "28", "41", "51", "52", "53", "61", "7"}) &&
              !code.startsWith(QLatin1String("1399"));
    f.costCentre = startsWithAny(code, {"41", "51", "52", "53", "61", "7"});
    f.vehicles = code == collectionAccount() || code.startsWith(QLatin1String("2815")) ||
                 code == QLatin1String("41459505");
    if (code.startsWith(QLatin1String("1305")))
        f.auxiliary = QStringLiteral("B");
    else if (startsWithAny(code, {"2205", "2335"}))
        f.auxiliary = QStringLiteral("A");
    else if (f.costCentre && startsWithAny(code, {"5", "6", "7"}))
        f.auxiliary = QStringLiteral("C");
    else if (f.third)
        f.auxiliary = QStringLiteral("T");
    if (code.startsWith(QLatin1String("2408")) || code.startsWith(QLatin1String("1355")))
        f.taxBase = QStringLiteral("S");
    else if (startsWithAny(code, {"2365", "2367", "2368"})) {
        f.rate = withholdingRate(code);
        f.taxBase = f.rate > 0 ? QStringLiteral("R") : QStringLiteral("S");
    }
    return f;
}

struct TaxReport { const char *prefix; const char *format; const char *conceptCode; };
// Exogenous-report format and concept fed by each family of accounts.
const TaxReport kTaxReports[] = {
    {"5105", "1001", "5001"}, {"5205", "1001", "5001"}, {"7205", "1001", "5001"}, {"5110", "1001", "5002"},
    {"5120", "1001", "5005"}, {"5135", "1001", "5004"}, {"5145", "1001", "5004"}, {"5235", "1001", "5004"},
    {"7305", "1001", "5004"}, {"7405", "1001", "5004"}, {"5130", "1001", "5010"}, {"5195", "1001", "5007"},
    {"6145", "1001", "5007"}, {"7105", "1001", "5007"}, {"5305", "1001", "5016"}, {"41", "1007", "4001"},
    {"1305", "1008", "1315"}, {"2205", "1009", "2201"}, {"2335", "1009", "2201"}, {"2365", "1003", "1302"},
};

double depreciationRate(const QString &code)
{
    if (code == QLatin1String("15160501")) return 5;
    if (code == QLatin1String("15240501")) return 10;
    if (code == QLatin1String("15280501")) return 20;
    if (code == QLatin1String("15400501") || code == QLatin1String("15400801")) return 10;
    return 0;
}

QString levelOf(const QString &code)
{
    // Levels of 1, 2, 4, 6 and 8 digits.
    const int n = int(code.size());
    return QString::number(n <= 1 ? 1 : n <= 2 ? 2 : n <= 4 ? 3 : n <= 6 ? 4 : 5);
}

QHash<QString, AccountFlags> writeChart(const QSqlDatabase &db)
{
    QStringList codes;
    for (const AccountRow &a : kChart)
        codes << QString::fromLatin1(a.code);
    QHash<QString, AccountFlags> flags;
    Insert ins(db, QStringLiteral("PLANUNICOCUENTAS"),
               cols("CUENTA,CUENTANIIF,NIVEL,NIVELNIIF,CODIGOCOMPANIA,DESCRIPCION,DESCRIPCIONOI,TIPCUE,MOVIMIENTO,"
                    "TIPOAUXILIAR,RECIBETERCERO,RECIBECENTROCOSTO,RECIBETASACAMBIO,RECIBEBLOQUE,AJUSTAINFLACION,"
                    "DEPRECIA,PORCENTAJE,CUENTADEPRECIACIONDB,CUENTADEPRECIACIONCR,AMORTIZA,CAPITALIZA,"
                    "DIANFORMATO1,DIANCONCEPTO1,DIANMONTOREPORTE,ADMINISTRAIVA,ADMINISTRAVEHICULOS,"
                    "RECIBEDEPENDENCIA,RECIBEIMPORTADO,RECIBECONCEPTO,RECIBEMONEDAEXTRANJERA,RECIBEPRODUCTO,"
                    "CIERRADOCUMENTO"));
    auto yn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    for (const AccountRow &a : kChart) {
        const QString code = QString::fromLatin1(a.code);
        bool leaf = true;
        for (const QString &other : codes)
            if (other.size() > code.size() && other.startsWith(code)) {
                leaf = false;
                break;
            }
        const AccountFlags f = flagsOf(code, leaf);
        flags.insert(code, f);
        const QString name = QString::fromUtf8(a.name);
        const QString ifrsName = a.ifrsName ? QString::fromUtf8(a.ifrsName) : name;
        QString costClass;   // materials, labour, overhead for the capitalisation
        if (leaf && code.startsWith(QLatin1String("71")))
            costClass = QStringLiteral("M");
        else if (leaf && code.startsWith(QLatin1String("72")))
            costClass = QStringLiteral("O");
        else if (leaf && startsWithAny(code, {"73", "74"}))
            costClass = QStringLiteral("C");
        QVariant format, conceptCode;
        if (leaf)
            for (const TaxReport &t : kTaxReports)
                if (code.startsWith(QLatin1String(t.prefix))) {
                    format = QString::fromLatin1(t.format);
                    conceptCode = QString::fromLatin1(t.conceptCode);
                    break;
                }
        const double depRate = leaf ? depreciationRate(code) : 0;
        QVariant depDb, depCr;
        if (depRate > 0) {
            static const QHash<QString, QPair<QString, QString>> dep = {
                {QStringLiteral("15160501"), {QStringLiteral("51600501"), QStringLiteral("15920501")}},
                {QStringLiteral("15240501"), {QStringLiteral("51601501"), QStringLiteral("15921501")}},
                {QStringLiteral("15280501"), {QStringLiteral("51602001"), QStringLiteral("15922001")}},
                {QStringLiteral("15400501"), {QStringLiteral("51603501"), QStringLiteral("15923501")}},
                {QStringLiteral("15400801"), {QStringLiteral("51603501"), QStringLiteral("15923501")}},
            };
            depDb = dep.value(code).first;
            depCr = dep.value(code).second;
        }
        const double rate = depRate > 0 ? depRate : f.rate;
        ins.row({code, code, levelOf(code), levelOf(code), QStringLiteral(""), name, ifrsName,
                 costClass.isEmpty() ? nul() : QVariant(costClass), yn(f.posting), f.auxiliary, yn(f.third),
                 yn(f.costCentre), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
                 yn(depRate > 0), rate, depDb, depCr, QStringLiteral("N"), yn(!costClass.isEmpty()), format,
                 conceptCode, 0.0, f.taxBase, yn(f.vehicles), QStringLiteral("N"), QStringLiteral("N"),
                 QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")});
    }
    return flags;
}

// ---------------------------------------------------------------- masters

struct CostCentre { const char *code; const char *name; };
const CostCentre kCostCentres[] = {
    {"01", "ADMINISTRACION"},        {"02", "COMERCIAL Y VENTAS"},    {"03", "OPERACION BOGOTA"},
    {"04", "OPERACION MEDELLIN"},    {"05", "OPERACION CALI"},        {"06", "TALLER Y MANTENIMIENTO"},
    {"07", "ENCOMIENDAS"},           {"08", "TERMINAL Y DESPACHOS"},
};

struct VoucherType { const char *code; const char *name; const char *kind; };
// One voucher type per kind the voucher rules know: 1 cash receipt,
// 2 disbursement, 3 payable, 4 receivable, 5 depreciation, 9 vehicle
// statements, X IFRS only, 0 fiscal.
const VoucherType kVoucherTypes[] = {
    {"RC", "RECIBOS DE CAJA", "1"},
    {"CE", "COMPROBANTES DE EGRESO", "2"},
    {"SC", "SOLICITUDES DE CHEQUE", "2"},
    {"CP", "CUENTAS POR PAGAR", "3"},
    {"CC", "CUENTAS POR COBRAR", "4"},
    {"FV", "FACTURAS DE VENTA", "4"},
    {"NC", "NOTAS CREDITO", "4"},
    {"ND", "NOTAS DEBITO", "4"},
    {"DE", "DEPRECIACIONES", "5"},
    {"DP", "DESPACHOS Y PLANILLAS DE VIAJE", "9"},
    {"EX", "EXTRACTOS VEHICULOS", "9"},
    {"NI", "AJUSTES NIIF", "X"},
    {"CG", "COMPROBANTES DE DIARIO", "0"},
    {"NO", "NOMINA", "0"},
    {"SI", "SALDOS INICIALES", "0"},
    {"CI", "CIERRE DE VIGENCIA", "0"},
    {"CA", "CAPITALIZACION", "0"},
    {"AM", "AMORTIZACIONES", "0"},
    {"AI", "AJUSTES POR INFLACION", "0"},
};

// Companies and entities withhold taxes from what they pay us, except half of
// the customers; people do not.
bool withholdingAgent(const ThirdParty &t)
{
    if (t.person)
        return false;
    return t.role != ThirdParty::Customer || qint64(t.nit) % 2 == 1;
}

void writeThirdParties(const QSqlDatabase &db)
{
    Insert ins(db, QStringLiteral("TERCEROS"),
               cols("NIT,DV,TIPODOC,RAZONSOCIAL,PRIMERAPELLIDO,SEGUNDOAPELLIDO,PRIMERNOMBRE,SEGUNDONOMBRE,DIRECCION,"
                    "TELEFONO,SUJETORETENCION,AGENTERETENEDOR,CODIGOCIUDAD,FECHAGRABACION,EMAIL,WEB,AUTORETENEDOR,"
                    "REGIMEN,PAIS,AFILIADOFONDO,NOMBRE"));
    const QDate created(demoYear(), 1, 1);
    int k = 0;
    for (const ThirdParty &t : thirdParties()) {
        ++k;
        QString regimen = QStringLiteral("1");
        if (t.role == ThirdParty::Employee || t.role == ThirdParty::Officer)
            regimen = QStringLiteral("2");
        else if (t.role == ThirdParty::VehicleOwner)
            regimen = (k % 2) ? QStringLiteral("4") : QStringLiteral("3");
        const bool agent = withholdingAgent(t);
        QString web;
        if (!t.person) {
            const int at = int(t.email.indexOf(QLatin1Char('@')));
            web = QStringLiteral("www.") + t.email.mid(at + 1);
        }
        ins.row({t.nit, QString::number(DigitoVerificacion(t.nit)),
                 t.person ? QStringLiteral("13") : QStringLiteral("31"), t.razonSocial.left(120),
                 t.person ? QVariant(t.apellido1.left(20)) : nul(), t.person ? QVariant(t.apellido2.left(20)) : nul(),
                 t.person ? QVariant(t.nombre1.left(20)) : nul(), t.person ? QVariant(t.nombre2.left(20)) : nul(),
                 t.direccion.left(120), t.telefono.left(60), QStringLiteral("S"), agent ? QStringLiteral("S") : QStringLiteral("N"),
                 t.ciudad, ts(created), t.email.toLower(), web.isEmpty() ? nul() : QVariant(web),
                 agent ? QStringLiteral("S") : QStringLiteral("C"), regimen, 169, QStringLiteral("N"),
                 (t.person ? t.nombre1 + QLatin1Char(' ') + t.apellido1 : t.razonSocial).left(20)});
    }
}

// ---------------------------------------------------------------- vouchers

struct Line
{
    QString cuenta;
    QChar tipo;
    double valor = 0;
    QString detalle;
    double nit = 0;
    QString cc;
    QString doc;
    QString placa;
    int numeroVh = 0;
    double base = 0;
    double iva = 0;
    QDate due;

    Line &withNit(double n) { nit = n; return *this; }
    Line &withCc(const QString &c) { cc = c; return *this; }
    Line &withDoc(const QString &d, const QDate &dueDate = {}) { doc = d; due = dueDate; return *this; }
    Line &withBase(double b, double v) { base = b; iva = v; return *this; }
    Line &withVehicle(const QString &p, int n) { placa = p; numeroVh = n; return *this; }
};

struct Voucher
{
    QString type;
    int number = 0;
    QDate date;
    QString description;
    QVector<Line> lines;

    Line &debit(const QString &account, double value, const QString &detail)
    {
        return add(account, QLatin1Char('D'), value, detail);
    }
    Line &credit(const QString &account, double value, const QString &detail)
    {
        return add(account, QLatin1Char('C'), value, detail);
    }
    Line &add(const QString &account, QChar side, double value, const QString &detail)
    {
        Line l;
        l.cuenta = account;
        l.tipo = side;
        l.valor = value;
        l.detalle = detail;
        lines.append(l);
        return lines.last();
    }
};

struct OpenItem
{
    double nit;
    QString doc;
    double amount;
    QDate date;
    QString account;
};

struct Stats
{
    int vouchers = 0;
    int lines = 0;
};

class VoucherWriter
{
public:
    VoucherWriter(const QSqlDatabase &db, const QHash<QString, AccountFlags> &chart, int user)
        : m_header(db, QStringLiteral("COMPROBANTECONTABLE"),
                   cols("CODIGOCOMPANIA,CODIGOTIPOCOMPROBANTE,NUMEROCOMPROBANTE,FECHA,VALORDB,VALORCR,DESCRIPCION")),
          m_line(db, QStringLiteral("MOVIMIENTOCONTABLE"),
                 cols("CODIGOCOMPANIA,CODIGOTIPOCOMPROBANTE,NUMEROCOMPROBANTE,FECHA,ITEM,DOCUMENTO,DETALLE,TIPO,VALOR,"
                      "FECHAGRABACION,CUENTA,PLACA,CODIGOMONEDA,CODIGOUSUARIO,CODIGOCENTROCOSTO,NIT,"
                      "VALOROTRAMONEDA,BASEIVA,VALORIVA,VALORDEBITO,VALORCREDITO,FECHAVENCIMIENTO,NUMEROVH")),
          m_chart(chart),
          m_user(user)
    {
    }

    void write(Voucher &v)
    {
        // Zero lines are left out; amounts are whole pesos.
        v.lines.erase(std::remove_if(v.lines.begin(), v.lines.end(), [](const Line &l) { return l.valor <= 0; }),
                      v.lines.end());
        if (v.lines.isEmpty())
            return;
        qint64 debits = 0, credits = 0;
        for (const Line &l : v.lines) {
            check(v, l);
            (l.tipo == QLatin1Char('D') ? debits : credits) += qint64(l.valor);
        }
        if (debits != credits)
            throw Db::DbError(QStringLiteral("Demo: comprobante %1 %2 descuadrado (%3 / %4)")
                                  .arg(v.type).arg(v.number).arg(debits).arg(credits));
        const QVariant date = ts(v.date);
        m_header.row({company(), v.type, v.number, date, double(debits), double(credits), v.description});
        // Recorded during the working day of the voucher date.
        const QDateTime recorded(v.date, QTime(8, 0).addSecs(60 * (v.number % 540)));
        int item = 0;
        for (const Line &l : v.lines) {
            ++item;
            const bool isDebit = l.tipo == QLatin1Char('D');
            m_line.row({company(), v.type, v.number, date, item, l.doc.isEmpty() ? nul() : QVariant(l.doc),
                        l.detalle.left(60), QString(l.tipo), l.valor, recorded, l.cuenta,
                        l.placa.isEmpty() ? QStringLiteral(" ") : l.placa, QStringLiteral("1"), m_user,
                        l.cc.isEmpty() ? nul() : QVariant(l.cc), l.nit > 0 ? QVariant(l.nit) : nul(), 0.0, l.base,
                        l.iva, isDebit ? l.valor : 0.0, isDebit ? 0.0 : l.valor,
                        ts(l.due.isValid() ? l.due : v.date), l.numeroVh > 0 ? QVariant(l.numeroVh) : nul()});
        }
        ++m_stats.vouchers;
        m_stats.lines += item;
    }

    Stats stats() const { return m_stats; }

private:
    // The posting rules every writer follows; a slip here is a bug of the
    // generator, reported before anything reaches the database.
    void check(const Voucher &v, const Line &l) const
    {
        auto bad = [&](const QString &why) {
            return Db::DbError(QStringLiteral("Demo: %1 %2 cuenta %3: %4").arg(v.type).arg(v.number).arg(l.cuenta, why));
        };
        const auto it = m_chart.constFind(l.cuenta);
        if (it == m_chart.constEnd() || !it->posting)
            throw bad(QStringLiteral("no es de movimiento"));
        if (it->third && l.nit <= 0)
            throw bad(QStringLiteral("falta el tercero"));
        if (it->costCentre && l.cc.isEmpty())
            throw bad(QStringLiteral("falta el centro de costo"));
        if ((it->auxiliary == QLatin1String("A") || it->auxiliary == QLatin1String("B")) && l.doc.isEmpty())
            throw bad(QStringLiteral("falta el documento"));
        if (it->vehicles != !l.placa.isEmpty())
            throw bad(QStringLiteral("placa"));
        if (l.valor != std::floor(l.valor))
            throw bad(QStringLiteral("valor con centavos"));
    }

    Insert m_header;
    Insert m_line;
    const QHash<QString, AccountFlags> &m_chart;
    int m_user;
    Stats m_stats;
};

// Generates the year's vouchers in date order.
class Year
{
public:
    explicit Year(int year) : m_year(year), m_dice(20240611u)
    {
        QVector<double> officers;   // legal representative, auditor, accountant
        for (const ThirdParty &t : thirdParties()) {
            switch (t.role) {
            case ThirdParty::Customer: m_customers.append(t); break;
            case ThirdParty::Employee: m_employees.append(t); break;
            case ThirdParty::Supplier: if (t.person) m_attorney = t.nit; break;
            case ThirdParty::Officer: officers.append(t.nit); break;
            default: break;
            }
            m_byNit.insert(qint64(t.nit), t);
        }
        m_dian = 800197268;
        m_hacienda = 899999061;
        m_eps = 800251447;
        m_pension = 800229739;
        m_arl = 860011157;
        m_caja = 860013570;
        m_bank1 = 860034313;
        m_bank2 = 860007738;
        m_auditor = officers.value(1);
    }

    QVector<Voucher> build();
    QMap<QString, int> lastNumbers() const { return m_numbers; }
    QMap<QString, int> payablesPerMonth() const { return m_payablesPerMonth; }

private:
    struct Event { QDate date; int order; std::function<void()> run; };

    Voucher &open(const QString &type, const QDate &date, const QString &description, int number = 0)
    {
        m_vouchers.append(Voucher{type, number ? number : ++m_numbers[type], date, description, {}});
        if (number)
            m_numbers[type] = std::max(m_numbers[type], number);
        return m_vouchers.last();
    }
    QString name(double nit) const { return m_byNit.value(qint64(nit)).razonSocial; }
    double rnd(double v) const { return roundPesos(v); }

    void openingBalances();
    void memorandum();
    void sale(const QDate &d);
    void creditNote(const QDate &d);
    void debitNote(const QDate &d);
    void receipts(const QDate &d);
    void purchase(const QDate &d, int category);
    void payments(const QDate &d);
    void payroll(const QDate &d);
    void socialSecurity(const QDate &d);
    void withholdingReturn(const QDate &d);
    void vatReturn(const QDate &d);
    void loanInstalment(const QDate &d);
    void depreciation(const QDate &d);
    void bankStatement(const QDate &d);
    void dispatch(const Dispatch &x);
    void dispatchDeposit(const QDate &d);
    void holdersPayment(const QDate &d);
    void impairment(const QDate &d);

    QString bank(int which) const { return which == 1 ? QStringLiteral("11100501") : QStringLiteral("11100502"); }

    int m_year;
    Dice m_dice;
    QVector<Voucher> m_vouchers;
    QMap<QString, int> m_numbers;
    QMap<QString, int> m_payablesPerMonth;
    QVector<ThirdParty> m_customers, m_employees;
    QHash<qint64, ThirdParty> m_byNit;
    double m_dian, m_hacienda, m_eps, m_pension, m_arl, m_caja, m_bank1, m_bank2;
    double m_attorney = 0, m_auditor = 0;

    QVector<OpenItem> m_receivables;
    QVector<OpenItem> m_payables;
    QMap<QString, double> m_withheld, m_withheldLast;   // withholding account -> month total
    double m_vatSold = 0, m_vatBought = 0;              // current two-month period
    QMap<QString, double> m_social, m_socialLast;       // payroll contributions account -> month total
    double m_loan = 150000000;
    double m_monthPayments = 0;                         // bank debits of the month, for the financial tax
    QHash<int, double> m_cashByVehicle, m_netByVehicle; // dispatches of the month per vehicle
    QHash<int, double> m_netLastMonth;
    int m_invoiceCounter = 0;
    QHash<qint64, int> m_supplierInvoice;
};

const int kSmmlv = 1423500;
const int kTransportAid = 200000;

void Year::openingBalances()
{
    const QDate d(m_year, 1, 1);
    Voucher &v = open(QStringLiteral("SI"), d, QStringLiteral("Saldos iniciales de la vigencia %1").arg(m_year));
    const QString si = QStringLiteral("Saldo inicial");
    v.debit(QStringLiteral("11050501"), 6500000, si);
    v.debit(bank(1), 185400000, si);
    v.debit(bank(2), 72800000, si);
    v.debit(QStringLiteral("122505"), 50000000, si);
    const QDate prev(m_year - 1, 12, 1);
    for (int i = 0; i < 6; ++i) {
        const ThirdParty &c = m_customers[i * 3 % m_customers.size()];
        const QString doc = QStringLiteral("FV-%1").arg(9000 + i * 7);
        const double amount = 4000000 + 1350000.0 * i;
        const QDate date = prev.addDays(i * 4);
        v.debit(QStringLiteral("130505"), amount, si + QStringLiteral(" factura ") + doc).withNit(c.nit).withDoc(doc, date.addDays(30));
        m_receivables.append({c.nit, doc, amount, date, QStringLiteral("130505")});
    }
    v.debit(QStringLiteral("14550501"), 28750000, si);
    v.debit(QStringLiteral("14550502"), 14200000, si);
    v.debit(QStringLiteral("15040501"), 320000000, si);
    v.debit(QStringLiteral("15160501"), 850000000, si);
    v.debit(QStringLiteral("15240501"), 45000000, si);
    v.debit(QStringLiteral("15280501"), 60000000, si);
    v.debit(QStringLiteral("15400501"), 180000000, si);
    v.debit(QStringLiteral("15400801"), 1150000000, si);
    v.credit(QStringLiteral("15920501"), 212500000, si);
    v.credit(QStringLiteral("15921501"), 18000000, si);
    v.credit(QStringLiteral("15922001"), 36000000, si);
    v.credit(QStringLiteral("15923501"), 460000000, si);
    v.debit(QStringLiteral("17052001"), 9600000, si);
    v.credit(QStringLiteral("21051001"), m_loan, si).withNit(m_bank1);
    const char *const openSuppliers[] = {"900287654", "900398765", "860534567", "900321987"};
    for (int i = 0; i < 4; ++i) {
        const double nit = QString::fromLatin1(openSuppliers[i]).toDouble();
        const QString doc = QStringLiteral("FE-%1").arg(7100 + i * 13);
        const double amount = 3200000 + 1150000.0 * i;
        const QDate date = QDate(m_year - 1, 12, 10 + i * 4);
        v.credit(QStringLiteral("22050501"), amount, si + QStringLiteral(" factura ") + doc).withNit(nit).withDoc(doc, date.addDays(30));
        m_payables.append({nit, doc, amount, date, QStringLiteral("22050501")});
    }
    const QPair<const char *, double> withheld[] = {
        {"23650501", 420000}, {"23651501", 847000}, {"23652501", 860000}, {"23653001", 297500},
        {"23654001", 1250000}, {"23654002", 38000}, {"23670101", 310000}, {"23680101", 210000},
    };
    for (const auto &w : withheld) {
        const QString acct = QString::fromLatin1(w.first);
        const double nit = acct == QLatin1String("23680101") ? m_hacienda : m_dian;
        v.credit(acct, w.second, si).withNit(nit);
        m_withheldLast[acct] = w.second;
    }
    v.credit(QStringLiteral("24080201"), 14250000, si).withNit(m_dian);
    v.debit(QStringLiteral("24081001"), 5830000, si).withNit(m_dian);
    m_vatSold = 14250000;
    m_vatBought = 5830000;
    v.credit(QStringLiteral("24040501"), 38500000, si).withNit(m_dian);
    const QPair<const char *, double> social[] = {
        {"23700501", 1210000}, {"23803001", 4840000}, {"23700601", 262000}, {"23701001", 1610000},
    };
    for (const auto &s : social) {
        const QString acct = QString::fromLatin1(s.first);
        const double nit = acct == QLatin1String("23700501") ? m_eps
                           : acct == QLatin1String("23803001") ? m_pension
                           : acct == QLatin1String("23700601") ? m_arl : m_caja;
        v.credit(acct, s.second, si).withNit(nit);
        m_socialLast[acct] = s.second;
    }
    v.credit(QStringLiteral("25101001"), 18400000, si).withNit(m_pension);
    v.credit(QStringLiteral("25150501"), 2208000, si).withNit(m_pension);
    v.credit(QStringLiteral("310505"), 1200000000, si);
    v.credit(QStringLiteral("330505"), 85000000, si);
    qint64 balance = 0;
    for (const Line &l : v.lines)
        balance += (l.tipo == QLatin1Char('D') ? 1 : -1) * qint64(l.valor);
    // What is left is the retained earnings of earlier years.
    v.credit(QStringLiteral("370505"), double(balance), si);
    Q_ASSERT(balance > 0);
}

void Year::memorandum()
{
    Voucher &v = open(QStringLiteral("CG"), QDate(m_year, 1, 2), QStringLiteral("Registro de cuentas de orden"));
    v.debit(QStringLiteral("83151001"), 12400000, QStringLiteral("Muebles totalmente depreciados"));
    v.credit(QStringLiteral("86050501"), 12400000, QStringLiteral("Muebles totalmente depreciados"));
    v.debit(QStringLiteral("99050501"), 45000000, QStringLiteral("Vehiculos de afiliados en custodia"));
    v.credit(QStringLiteral("91050501"), 45000000, QStringLiteral("Vehiculos de afiliados en custodia"));
}

struct Service { const char *account; const char *text; bool vat; double withholding; const char *cc; double lo, hi; };
const Service kServices[] = {
    {"41450501", "Transporte especial de pasajeros", false, 3.5, "03", 1500000, 18000000},
    {"41450502", "Transporte de carga", false, 1.0, "04", 800000, 12000000},
    {"41455001", "Servicio de encomiendas", true, 4.0, "07", 200000, 3000000},
    {"41459501", "Arrendamiento de espacios en terminal", true, 3.5, "08", 1200000, 4000000},
};

void Year::sale(const QDate &d)
{
    const ThirdParty &c = m_customers[m_dice.between(0, int(m_customers.size()) - 1)];
    const bool agent = withholdingAgent(c);
    const int number = m_numbers[QStringLiteral("FV")] + 1;
    const QString doc = QStringLiteral("FV-%1").arg(number);
    Voucher &v = open(QStringLiteral("FV"), d, QStringLiteral("Factura de venta %1 a %2").arg(doc, c.razonSocial));
    const int items = m_dice.between(1, 2);
    const int first = m_dice.between(0, 3);
    double subtotal = 0, vatBase = 0, withholding = 0;
    for (int i = 0; i < items; ++i) {
        const Service &s = kServices[(first + i * 2) % 4];
        const double value = m_dice.amount(s.lo, s.hi, 1000);
        QString cc = QString::fromLatin1(s.cc);
        if (cc == QLatin1String("03"))
            cc = QStringLiteral("0%1").arg(3 + m_dice.between(0, 2));
        v.credit(QString::fromLatin1(s.account), value, QString::fromLatin1(s.text) + QStringLiteral(" ") + doc)
            .withNit(c.nit).withCc(cc);
        subtotal += value;
        if (s.vat)
            vatBase += value;
        withholding += rnd(value * s.withholding / 100.0);
    }
    const double vat = rnd(vatBase * 0.19);
    v.credit(QStringLiteral("24080201"), vat, QStringLiteral("IVA 19% ") + doc).withNit(c.nit).withBase(vatBase, vat);
    m_vatSold += vat;
    double receivable = subtotal + vat;
    if (agent) {
        v.debit(QStringLiteral("13551501"), withholding, QStringLiteral("Retencion que nos practicaron ") + doc)
            .withNit(c.nit).withBase(subtotal, withholding);
        receivable -= withholding;
        const double vatWithheld = rnd(vat * 0.15);
        v.debit(QStringLiteral("13551701"), vatWithheld, QStringLiteral("Retencion de IVA ") + doc)
            .withNit(c.nit).withBase(vat, vatWithheld);
        receivable -= vatWithheld;
        if (c.ciudad == 11001) {
            const double ica = rnd(subtotal * 0.00966);
            v.debit(QStringLiteral("13551801"), ica, QStringLiteral("Retencion de ICA ") + doc)
                .withNit(c.nit).withBase(subtotal, ica);
            receivable -= ica;
        }
    }
    v.debit(QStringLiteral("130505"), receivable, QStringLiteral("Factura ") + doc + QStringLiteral(" ") + c.razonSocial)
        .withNit(c.nit).withDoc(doc, d.addDays(30));
    m_receivables.append({c.nit, doc, receivable, d, QStringLiteral("130505")});
}

void Year::creditNote(const QDate &d)
{
    // A discount on an open invoice of a transport service.
    QVector<int> candidates;
    for (int i = 0; i < m_receivables.size(); ++i)
        if (m_receivables[i].amount > 2000000 && m_receivables[i].date < d)
            candidates.append(i);
    if (candidates.isEmpty())
        return;
    OpenItem &r = m_receivables[candidates[m_dice.between(0, int(candidates.size()) - 1)]];
    const double value = rnd(r.amount * m_dice.between(3, 10) / 100.0 / 1000.0) * 1000.0;
    Voucher &v = open(QStringLiteral("NC"), d, QStringLiteral("Nota credito por descuento sobre %1").arg(r.doc));
    v.debit(QStringLiteral("41750501"), value, QStringLiteral("Descuento sobre ") + r.doc).withNit(r.nit).withCc(QStringLiteral("02"));
    v.credit(QStringLiteral("130505"), value, QStringLiteral("Nota credito a ") + r.doc).withNit(r.nit).withDoc(r.doc);
    r.amount -= value;
}

void Year::debitNote(const QDate &d)
{
    const ThirdParty &c = m_customers[m_dice.between(0, int(m_customers.size()) - 1)];
    const int number = m_numbers[QStringLiteral("ND")] + 1;
    const QString doc = QStringLiteral("ND-%1").arg(number);
    const double value = m_dice.amount(50000, 400000, 1000);
    Voucher &v = open(QStringLiteral("ND"), d, QStringLiteral("Nota debito %1 intereses de mora").arg(doc));
    v.debit(QStringLiteral("130505"), value, QStringLiteral("Intereses de mora ") + doc).withNit(c.nit).withDoc(doc, d.addDays(15));
    v.credit(QStringLiteral("42100502"), value, QStringLiteral("Intereses de mora ") + c.razonSocial);
    m_receivables.append({c.nit, doc, value, d, QStringLiteral("130505")});
}

void Year::receipts(const QDate &d)
{
    // Customers pay their invoices about a month after issue.
    QMap<qint64, QVector<int>> due;
    for (int i = 0; i < m_receivables.size(); ++i)
        if (m_receivables[i].amount > 0 && m_receivables[i].date.daysTo(d) >= 25)
            due[qint64(m_receivables[i].nit)].append(i);
    int made = 0;
    for (auto it = due.begin(); it != due.end() && made < 3; ++it) {
        if (!m_dice.chance(45))
            continue;
        ++made;
        const double nit = double(it.key());
        Voucher &v = open(QStringLiteral("RC"), d, QStringLiteral("Recibo de caja de %1").arg(name(nit)));
        double total = 0;
        for (int i : it.value()) {
            OpenItem &r = m_receivables[i];
            v.credit(r.account, r.amount, QStringLiteral("Abono ") + r.doc).withNit(nit).withDoc(r.doc);
            total += r.amount;
            r.amount = 0;
        }
        v.debit(bank(1), total, QStringLiteral("Consignacion ") + name(nit)).withNit(m_bank1);
    }
    m_receivables.erase(std::remove_if(m_receivables.begin(), m_receivables.end(),
                                       [](const OpenItem &r) { return r.amount <= 0; }),
                        m_receivables.end());
}

struct Purchase
{
    const char *supplier;
    const char *account;
    const char *cc;
    bool vat;
    const char *withholding;   // account, empty when none
    bool ica;
    bool vatWithholding;
    const char *payable;
    double lo, hi;
    const char *text;
};
const Purchase kPurchases[] = {
    /* 0*/ {"900287654", "71050501", "03", false, "23654002", false, false, "22050501", 2000000, 9000000, "Combustible ACPM"},
    /* 1*/ {"900398765", "61450502", "06", true, "23654001", false, false, "22050501", 2000000, 12000000, "Llantas para flota"},
    /* 2*/ {"860534567", "14550501", "", true, "23654001", false, false, "22050501", 1000000, 8000000, "Repuestos para almacen"},
    /* 3*/ {"900476543", "73050501", "06", true, "23652501", true, true, "23353501", 800000, 6000000, "Mantenimiento de flota"},
    /* 4*/ {"860009876", "51304001", "01", true, "", false, false, "23359501", 3200000, 3200000, "Poliza de seguros flota"},
    /* 5*/ {"830123456", "51353501", "01", true, "23652501", true, false, "23355001", 600000, 1500000, "Telefonia e internet"},
    /* 6*/ {"830987612", "51353001", "08", false, "", false, false, "23355001", 1200000, 3000000, "Energia electrica"},
    /* 7*/ {"899076543", "51352501", "01", false, "", false, false, "23355001", 300000, 900000, "Acueducto y alcantarillado"},
    /* 8*/ {"900654321", "51201001", "01", true, "23653001", true, false, "23354001", 8500000, 8500000, "Arrendamiento oficinas"},
    /* 9*/ {"830098765", "51953001", "01", true, "23654001", false, false, "22050501", 200000, 1200000, "Papeleria y utiles"},
    /*10*/ {"900765432", "51350501", "08", true, "23652502", true, true, "23359501", 6800000, 6800000, "Servicio de aseo y vigilancia"},
    /*11*/ {"901234567", "51359501", "01", true, "23652501", false, false, "23359501", 900000, 900000, "Servicio de software en la nube"},
    /*12*/ {"900543219", "52356001", "02", true, "23652501", false, false, "23359501", 1000000, 5000000, "Campana publicitaria"},
    /*13*/ {"900432198", "74050501", "04", false, "23652503", false, false, "23359501", 2000000, 8000000, "Fletes contratados"},
    /*14*/ {"900321987", "71050502", "06", true, "23654001", false, false, "22050501", 500000, 3000000, "Lubricantes y filtros"},
    /*15*/ {"", "51102501", "01", false, "23651501", true, false, "23352501", 3500000, 3500000, "Honorarios asesoria juridica"},
    /*16*/ {"", "51101001", "01", false, "23651501", true, false, "23352501", 4200000, 4200000, "Honorarios revisoria fiscal"},
};

void Year::purchase(const QDate &d, int category)
{
    const Purchase &p = kPurchases[category];
    double nit = QString::fromLatin1(p.supplier).toDouble();
    if (category == 15)
        nit = m_attorney;
    else if (category == 16)
        nit = m_auditor;
    int &counter = m_supplierInvoice[qint64(nit)];
    if (counter == 0)
        counter = 1000 + int(qint64(nit) % 7919);
    const QString doc = QStringLiteral("FE-%1").arg(++counter);
    const double base = m_dice.amount(p.lo, p.hi, 1000);
    Voucher &v = open(QStringLiteral("CP"), d, QStringLiteral("%1 factura %2 de %3").arg(QString::fromLatin1(p.text), doc, name(nit)));
    m_payablesPerMonth[QStringLiteral("%1%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year())]++;
    QString cc = QString::fromLatin1(p.cc);
    if (category == 0 || category == 13)
        cc = QStringLiteral("0%1").arg(3 + m_dice.between(0, 2));
    const QString text = QString::fromLatin1(p.text) + QStringLiteral(" ") + doc;
    Line &cost = v.debit(QString::fromLatin1(p.account), base, text).withNit(nit);
    if (!cc.isEmpty())
        cost.withCc(cc);
    double payable = base;
    const double vat = p.vat ? rnd(base * 0.19) : 0;
    if (vat > 0) {
        v.debit(QStringLiteral("24081001"), vat, QStringLiteral("IVA descontable ") + doc).withNit(nit).withBase(base, vat);
        m_vatBought += vat;
        payable += vat;
    }
    auto withhold = [&](const QString &account, double onBase, const QString &what) {
        const double value = rnd(onBase * withholdingRate(account) / 100.0);
        if (value <= 0)
            return;
        v.credit(account, value, what + QStringLiteral(" ") + doc)
            .withNit(nit).withBase(onBase, value);
        m_withheld[account] += value;
        payable -= value;
    };
    if (*p.withholding)
        withhold(QString::fromLatin1(p.withholding), base, QStringLiteral("Retencion en la fuente"));
    if (p.vatWithholding && vat > 0)
        withhold(QStringLiteral("23670101"), vat, QStringLiteral("Retencion de IVA"));
    if (p.ica && m_byNit.value(qint64(nit)).ciudad == 11001)
        withhold(QStringLiteral("23680101"), base, QStringLiteral("Retencion de ICA"));
    v.credit(QString::fromLatin1(p.payable), payable, QStringLiteral("Factura ") + doc + QStringLiteral(" ") + name(nit))
        .withNit(nit).withDoc(doc, d.addDays(30));
    m_payables.append({nit, doc, payable, d, QString::fromLatin1(p.payable)});
}

void Year::payments(const QDate &d)
{
    // One disbursement per supplier whose invoices are three weeks old.
    QMap<qint64, QVector<int>> due;
    for (int i = 0; i < m_payables.size(); ++i)
        if (m_payables[i].amount > 0 && m_payables[i].date.daysTo(d) >= 21)
            due[qint64(m_payables[i].nit)].append(i);
    for (auto it = due.begin(); it != due.end(); ++it) {
        const double nit = double(it.key());
        Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago a %1").arg(name(nit)));
        double total = 0;
        for (int i : it.value()) {
            OpenItem &p = m_payables[i];
            v.debit(p.account, p.amount, QStringLiteral("Pago factura ") + p.doc).withNit(nit).withDoc(p.doc);
            total += p.amount;
            p.amount = 0;
        }
        v.credit(bank(1), total, QStringLiteral("Transferencia a ") + name(nit)).withNit(m_bank1);
        m_monthPayments += total;
    }
    m_payables.erase(std::remove_if(m_payables.begin(), m_payables.end(),
                                    [](const OpenItem &p) { return p.amount <= 0; }),
                     m_payables.end());
}

void Year::payroll(const QDate &d)
{
    static const char *const months[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                         "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    const QString period = QStringLiteral("%1 %2").arg(QString::fromLatin1(months[d.month() - 1])).arg(d.year());
    Voucher &v = open(QStringLiteral("NO"), d, QStringLiteral("Nomina del mes de %1").arg(period));
    Voucher pay{QStringLiteral("CE"), 0, d, QStringLiteral("Pago nomina %1").arg(period), {}};
    struct PerCc { double salaries = 0; double arlRate = 0; };
    QMap<QString, PerCc> perCc;
    double net = 0;
    for (int i = 0; i < m_employees.size(); ++i) {
        const ThirdParty &e = m_employees[i];
        // Four administrative, two commercial, four drivers, two mechanics.
        const QString cc = i < 4 ? QStringLiteral("01") : i < 6 ? QStringLiteral("02")
                         : i < 10 ? QStringLiteral("0%1").arg(3 + (i - 6) % 3) : QStringLiteral("06");
        const QString salaryAcct = i < 4 ? QStringLiteral("51050601") : i < 6 ? QStringLiteral("52050601") : QStringLiteral("72050601");
        const QString aidAcct = i < 4 ? QStringLiteral("51052701") : i < 6 ? QStringLiteral("52052701") : QStringLiteral("72052701");
        const double salary = i == 0 ? 6500000 : i < 4 ? 2800000 + 350000.0 * i : i < 6 ? 2100000 + 200000.0 * i : 1650000 + 60000.0 * i;
        v.debit(salaryAcct, salary, QStringLiteral("Sueldo ") + period).withNit(e.nit).withCc(cc);
        double toPay = salary;
        if (salary <= 2 * kSmmlv) {
            v.debit(aidAcct, kTransportAid, QStringLiteral("Auxilio de transporte ") + period).withNit(e.nit).withCc(cc);
            toPay += kTransportAid;
        }
        const double health = rnd(salary * 0.04), pension = rnd(salary * 0.04);
        v.credit(QStringLiteral("23700501"), health, QStringLiteral("Salud empleado ") + e.razonSocial).withNit(m_eps);
        v.credit(QStringLiteral("23803001"), pension, QStringLiteral("Pension empleado ") + e.razonSocial).withNit(m_pension);
        m_social[QStringLiteral("23700501")] += health;
        m_social[QStringLiteral("23803001")] += pension;
        toPay -= health + pension;
        if (salary > 5000000) {
            const double tax = rnd((salary - 5000000) * 0.19);
            v.credit(QStringLiteral("23650501"), tax, QStringLiteral("Retencion salarios ") + period).withNit(e.nit).withBase(salary, tax);
            m_withheld[QStringLiteral("23650501")] += tax;
            toPay -= tax;
        }
        v.credit(QStringLiteral("25050501"), toPay, QStringLiteral("Neto a pagar ") + period).withNit(e.nit);
        pay.debit(QStringLiteral("25050501"), toPay, QStringLiteral("Pago nomina ") + period).withNit(e.nit);
        net += toPay;
        PerCc &p = perCc[cc];
        p.salaries += salary;
        p.arlRate = i >= 6 ? 2.436 : 0.522;
    }
    // Employer contributions and provisions by cost centre.
    const double company = companyNit();
    struct Concept { const char *expense; const char *liability; double rate; double nit; const char *text; };
    const Concept concepts[] = {
        {"51057001", "23803001", 12.0, m_pension, "Aporte pension empleador"},
        {"51056801", "23700601", 0, m_arl, "Aporte ARL"},
        {"51057201", "23701001", 4.0, m_caja, "Aporte caja de compensacion"},
        {"51053001", "26100501", 8.33, 0, "Provision cesantias"},
        {"51053301", "26101001", 1.0, 0, "Provision intereses cesantias"},
        {"51053601", "26102001", 8.33, 0, "Provision prima de servicios"},
        {"51053901", "26101501", 4.17, 0, "Provision vacaciones"},
    };
    for (const Concept &c : concepts) {
        double total = 0;
        for (auto it = perCc.begin(); it != perCc.end(); ++it) {
            const double rate = c.rate > 0 ? c.rate : it->arlRate;
            const double value = rnd(it->salaries * rate / 100.0);
            v.debit(QString::fromLatin1(c.expense), value, QString::fromLatin1(c.text) + QStringLiteral(" ") + period)
                .withNit(c.nit > 0 ? c.nit : company).withCc(it.key());
            total += value;
        }
        Line &l = v.credit(QString::fromLatin1(c.liability), total, QString::fromLatin1(c.text) + QStringLiteral(" ") + period);
        if (c.nit > 0) {
            l.withNit(c.nit);
            m_social[QString::fromLatin1(c.liability)] += total;
        }
    }
    pay.credit(bank(1), net, QStringLiteral("Pago nomina ") + period).withNit(m_bank1);
    pay.number = ++m_numbers[QStringLiteral("CE")];
    m_vouchers.append(pay);
    m_monthPayments += net;
}

void Year::socialSecurity(const QDate &d)
{
    if (m_socialLast.isEmpty())
        return;
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago planilla de seguridad social"));
    double total = 0;
    for (auto it = m_socialLast.begin(); it != m_socialLast.end(); ++it) {
        const double nit = it.key() == QLatin1String("23700501") ? m_eps
                           : it.key() == QLatin1String("23803001") ? m_pension
                           : it.key() == QLatin1String("23700601") ? m_arl : m_caja;
        v.debit(it.key(), it.value(), QStringLiteral("Pago aportes ") + name(nit)).withNit(nit);
        total += it.value();
    }
    v.credit(bank(1), total, QStringLiteral("Pago planilla integrada de aportes")).withNit(m_bank1);
    m_monthPayments += total;
    m_socialLast.clear();
}

void Year::withholdingReturn(const QDate &d)
{
    if (m_withheldLast.isEmpty())
        return;
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago declaracion de retencion en la fuente"));
    double total = 0;
    for (auto it = m_withheldLast.begin(); it != m_withheldLast.end(); ++it) {
        const double nit = it.key() == QLatin1String("23680101") ? m_hacienda : m_dian;
        v.debit(it.key(), it.value(), QStringLiteral("Pago retenciones mes anterior")).withNit(nit);
        total += it.value();
    }
    v.credit(bank(1), total, QStringLiteral("Pago impuestos")).withNit(m_bank1);
    m_monthPayments += total;
    m_withheldLast.clear();
}

void Year::vatReturn(const QDate &d)
{
    const double net = m_vatSold - m_vatBought;
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago declaracion bimestral de IVA"));
    v.debit(QStringLiteral("24080201"), m_vatSold, QStringLiteral("Cierre IVA generado")).withNit(m_dian);
    v.credit(QStringLiteral("24081001"), m_vatBought, QStringLiteral("Cierre IVA descontable")).withNit(m_dian);
    if (net >= 0) {
        v.credit(bank(1), net, QStringLiteral("Pago IVA bimestre")).withNit(m_bank1);
        m_monthPayments += net;
    } else {
        v.debit(QStringLiteral("13551701"), -net, QStringLiteral("Saldo a favor IVA")).withNit(m_dian);
    }
    m_vatSold = m_vatBought = 0;
}

void Year::loanInstalment(const QDate &d)
{
    const double capital = 4166000;
    const double interest = rnd(m_loan * 0.0115);
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago cuota pagare banco"));
    v.debit(QStringLiteral("21051001"), capital, QStringLiteral("Abono a capital pagare")).withNit(m_bank1);
    v.debit(QStringLiteral("53052001"), interest, QStringLiteral("Intereses pagare")).withNit(m_bank1).withCc(QStringLiteral("01"));
    v.credit(bank(1), capital + interest, QStringLiteral("Debito cuota pagare")).withNit(m_bank1);
    m_loan -= capital;
}

void Year::depreciation(const QDate &d)
{
    Voucher &v = open(QStringLiteral("DE"), d, QStringLiteral("Depreciacion del mes %1/%2").arg(d.month()).arg(d.year()));
    const struct { const char *expense; const char *accumulated; double cost; double rate; const char *cc; } assets[] = {
        {"51600501", "15920501", 850000000, 5, "01"},
        {"51601501", "15921501", 45000000, 10, "01"},
        {"51602001", "15922001", 60000000, 20, "01"},
        {"51603501", "15923501", 1330000000, 10, "03"},
    };
    for (const auto &a : assets) {
        const double value = rnd(a.cost * a.rate / 100.0 / 12.0);
        v.debit(QString::fromLatin1(a.expense), value, QStringLiteral("Depreciacion del mes")).withNit(companyNit()).withCc(QString::fromLatin1(a.cc));
        v.credit(QString::fromLatin1(a.accumulated), value, QStringLiteral("Depreciacion del mes"));
    }
}

void Year::bankStatement(const QDate &d)
{
    Voucher &v = open(QStringLiteral("CG"), d, QStringLiteral("Notas del extracto bancario"));
    const double fees = m_dice.amount(85000, 240000, 100);
    const double tax = rnd(m_monthPayments * 0.004);
    const double interest = m_dice.amount(120000, 380000, 1);
    v.debit(QStringLiteral("53050501"), fees, QStringLiteral("Comisiones y cuota de manejo")).withNit(m_bank1).withCc(QStringLiteral("01"));
    v.credit(bank(1), fees, QStringLiteral("Comisiones y cuota de manejo")).withNit(m_bank1);
    v.debit(QStringLiteral("53059501"), tax, QStringLiteral("Gravamen movimientos financieros")).withNit(m_bank1).withCc(QStringLiteral("01"));
    v.credit(bank(1), tax, QStringLiteral("Gravamen movimientos financieros")).withNit(m_bank1);
    v.debit(bank(2), interest, QStringLiteral("Intereses cuenta de ahorros")).withNit(m_bank2);
    v.credit(QStringLiteral("42100501"), interest, QStringLiteral("Intereses cuenta de ahorros"));
    m_monthPayments = 0;
}

void Year::dispatch(const Dispatch &x)
{
    const Vehicle &veh = vehicles()[x.vehicle];
    const QString doc = QString::number(x.planilla);
    const QString route = x.origen + QStringLiteral(" - ") + x.destino;
    Voucher &v = open(QString::fromLatin1(kDispatchType), x.fecha,
                      QStringLiteral("Despacho %1 planilla %2 vehiculo %3").arg(x.numero).arg(x.planilla).arg(veh.placa),
                      x.numero);
    const double total = x.pasajes + x.encomiendas;
    v.debit(collectionAccount(), total, QStringLiteral("Recaudo planilla ") + route)
        .withNit(veh.tenedor).withDoc(doc).withVehicle(veh.placa, veh.numero);
    const QVector<double> cut = dispatchDeductions(x);
    for (int i = 0; i < deductions().size(); ++i) {
        const Deduction &dd = deductions()[i];
        Line &l = v.credit(dd.cuenta, cut[i], dd.descripcion.left(1) + dd.descripcion.mid(1).toLower() + QStringLiteral(" ") + route)
                      .withNit(veh.tenedor).withDoc(doc).withVehicle(veh.placa, veh.numero);
        if (dd.cuenta.startsWith(QLatin1String("41")))
            l.withCc(QStringLiteral("08"));
    }
    const double net = dispatchNet(x);
    v.credit(producedAccount(), net, QStringLiteral("Producido planilla ") + route)
        .withNit(veh.tenedor).withDoc(doc).withVehicle(veh.placa, veh.numero);
    m_cashByVehicle[x.vehicle] += total;
    m_netByVehicle[x.vehicle] += net;
}

void Year::dispatchDeposit(const QDate &d)
{
    if (m_cashByVehicle.isEmpty())
        return;
    Voucher &v = open(QStringLiteral("CG"), d, QStringLiteral("Consignacion recaudo de despachos del mes"));
    QList<int> keys = m_cashByVehicle.keys();
    std::sort(keys.begin(), keys.end());
    double total = 0;
    for (int k : keys) {
        const Vehicle &veh = vehicles()[k];
        v.credit(collectionAccount(), m_cashByVehicle[k], QStringLiteral("Consignacion recaudo ") + veh.placa)
            .withNit(veh.tenedor).withVehicle(veh.placa, veh.numero);
        total += m_cashByVehicle[k];
    }
    v.debit(bank(1), total, QStringLiteral("Consignacion recaudo despachos")).withNit(m_bank1);
    m_cashByVehicle.clear();
    m_netLastMonth = m_netByVehicle;
    m_netByVehicle.clear();
}

void Year::holdersPayment(const QDate &d)
{
    if (m_netLastMonth.isEmpty())
        return;
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago producido a propietarios de vehiculos"));
    QList<int> keys = m_netLastMonth.keys();
    std::sort(keys.begin(), keys.end());
    double total = 0;
    for (int k : keys) {
        const Vehicle &veh = vehicles()[k];
        v.debit(producedAccount(), m_netLastMonth[k], QStringLiteral("Pago producido ") + veh.placa)
            .withNit(veh.tenedor).withDoc(QString::number(veh.numero)).withVehicle(veh.placa, veh.numero);
        total += m_netLastMonth[k];
    }
    v.credit(bank(1), total, QStringLiteral("Pago producido vehiculos")).withNit(m_bank1);
    m_monthPayments += total;
    m_netLastMonth.clear();
}

void Year::impairment(const QDate &d)
{
    double pending = 0;
    for (const OpenItem &r : m_receivables)
        pending += r.amount;
    const double value = rnd(pending * 0.01);
    Voucher &v = open(QStringLiteral("NI"), d, QStringLiteral("Deterioro de cartera trimestral"));
    v.debit(QStringLiteral("51991001"), value, QStringLiteral("Deterioro de cartera")).withNit(companyNit()).withCc(QStringLiteral("01"));
    v.credit(QStringLiteral("13990501"), value, QStringLiteral("Deterioro de cartera"));
}

QVector<Voucher> Year::build()
{
    QVector<Event> events;
    auto at = [&](const QDate &d, int order, std::function<void()> f) { events.append({d, order, std::move(f)}); };
    at(QDate(m_year, 1, 1), 0, [this] { openingBalances(); });
    at(QDate(m_year, 1, 2), 1, [this] { memorandum(); });
    for (int m = 1; m <= 12; ++m) {
        const QDate first(m_year, m, 1);
        const int last = first.daysInMonth();
        const QDate end(m_year, m, last);
        // Sales and notes.
        for (int i = 0; i < 24; ++i) {
            const QDate d(m_year, m, m_dice.between(1, last - 2));
            at(d, 10, [this, d] { sale(d); });
        }
        for (int i = 0; i < 2; ++i) {
            const QDate d(m_year, m, m_dice.between(5, last));
            at(d, 12, [this, d] { creditNote(d); });
        }
        {
            const QDate d(m_year, m, m_dice.between(5, last));
            at(d, 12, [this, d] { debitNote(d); });
        }
        for (int day = 2; day <= last; day += 2) {
            const QDate d(m_year, m, day);
            at(d, 14, [this, d] { receipts(d); });
        }
        // Purchases: the monthly bills and a run of operating purchases.
        const int monthly[] = {4, 5, 6, 7, 8, 10, 11, 15, 16};
        for (int c : monthly) {
            const QDate d(m_year, m, std::min(last, 3 + c));
            at(d, 20, [this, d, c] { purchase(d, c); });
        }
        const QPair<int, int> operating[] = {{0, 6}, {1, 2}, {2, 3}, {3, 3}, {9, 1}, {13, 2}, {14, 1}};
        for (const auto &o : operating)
            for (int i = 0; i < o.second; ++i) {
                const QDate d(m_year, m, m_dice.between(1, last));
                const int c = o.first;
                at(d, 20, [this, d, c] { purchase(d, c); });
            }
        if (m % 2 == 0) {
            const QDate d(m_year, m, m_dice.between(1, last));
            at(d, 20, [this, d] { purchase(d, 12); });
        }
        for (int day = 4; day <= last; day += 4) {
            const QDate d(m_year, m, day);
            at(d, 30, [this, d] { payments(d); });
        }
        at(QDate(m_year, m, 5), 32, [this, d = QDate(m_year, m, 5)] { loanInstalment(d); });
        at(QDate(m_year, m, 6), 33, [this, d = QDate(m_year, m, 6)] { holdersPayment(d); });
        at(QDate(m_year, m, 10), 34, [this, d = QDate(m_year, m, 10)] { socialSecurity(d); });
        at(QDate(m_year, m, 18), 35, [this, d = QDate(m_year, m, 18)] { withholdingReturn(d); });
        if (m % 2 == 1)
            at(QDate(m_year, m, 20), 36, [this, d = QDate(m_year, m, 20)] { vatReturn(d); });
        // Month end.
        at(end, 80, [this, end] { payroll(end); });
        at(end, 81, [this, end] { depreciation(end); });
        at(end, 82, [this, end] { dispatchDeposit(end); });
        at(end, 83, [this, end] { bankStatement(end); });
        if (m % 3 == 0)
            at(end, 84, [this, end] { impairment(end); });
        // Month close for the withholding return of the next month.
        at(end, 90, [this] { m_withheldLast = m_withheld; m_withheld.clear(); m_socialLast = m_social; m_social.clear(); });
    }
    for (const Dispatch &x : dispatches())
        at(x.fecha, 40, [this, &x] { dispatch(x); });
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.date != b.date ? a.date < b.date : a.order < b.order;
    });
    for (const Event &e : events)
        e.run();
    return m_vouchers;
}

} // namespace

void loadDemoData(QSqlDatabase db)
{
    Db::Transaction tr(db);
    const int year = demoYear();
    const QVariant userCode = Db::scalar(db, QStringLiteral("SELECT MIN(CODIGO) FROM USUARIOS"));
    const int user = userCode.isNull() ? 1 : userCode.toInt();

    {
        Insert ins(db, QStringLiteral("CENTROCOSTO"), cols("CODIGOCENTROCOSTO,DESCRIPCION,ESTADO,APLICA"));
        for (const CostCentre &c : kCostCentres)
            ins.row({QString::fromLatin1(c.code), QString::fromLatin1(c.name), QStringLiteral("A"), QStringLiteral("S")});
    }
    writeThirdParties(db);
    const QHash<QString, AccountFlags> chart = writeChart(db);

    {
        Insert ins(db, QStringLiteral("CONCEPTO"), cols("CODIGOCONCEPTO,DESCRIPCION,MONTO,PORCENTAJE,CUENTA,CUENTACR"));
        const struct { const char *code; const char *name; double base; double rate; const char *account; } concepts[] = {
            {"R01", "RETENCION POR COMPRAS", 1344000, 2.5, "23654001"},
            {"R02", "RETENCION POR SERVICIOS", 199000, 4, "23652501"},
            {"R03", "RETENCION POR ARRENDAMIENTOS", 1344000, 3.5, "23653001"},
            {"R04", "RETENCION TRANSPORTE DE CARGA", 199000, 1, "23652503"},
            {"H01", "RETENCION POR HONORARIOS", 0, 11, "23651501"},
            {"I01", "RETENCION DE IVA", 0, 15, "23670101"},
            {"C01", "RETENCION DE ICA BOGOTA", 0, 0.966, "23680101"},
        };
        for (const auto &c : concepts)
            ins.row({QString::fromLatin1(c.code), QString::fromLatin1(c.name), c.base, c.rate,
                     QString::fromLatin1(c.account), QStringLiteral("24081001")});
    }

    // The year's vouchers are generated first: voucher-type counters and the
    // payables' monthly counters come from them.
    Year generator(year);
    QVector<Voucher> vouchers = generator.build();
    const QMap<QString, int> last = generator.lastNumbers();

    {
        const double nit = companyNit();
        double officers[3] = {0, 0, 0};
        int k = 0;
        for (const ThirdParty &t : thirdParties())
            if (t.role == ThirdParty::Officer && k < 3)
                officers[k++] = t.nit;
        QVariantList row = {company(), nit, QStringLiteral("TRANSPORTES ANDINOS DE PRUEBA S.A.S."),
                            QStringLiteral("AVENIDA CALLE 26 # 69-76 OF 402"), QStringLiteral("11001"),
                            QStringLiteral("601 7458200"), QStringLiteral("310 2458877"), QStringLiteral("145872-T"),
                            QStringLiteral("98741-T"), QString::number(year), QStringLiteral("49"),
                            1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            officers[0], officers[1], officers[2], QString::number(DigitoVerificacion(nit))};
        for (int m = 0; m < 12; ++m)
            row << QStringLiteral("N");
        row << QStringLiteral("CP") << QStringLiteral("CC") << QStringLiteral("RC") << QStringLiteral("SC")
            << QStringLiteral("FV") << QStringLiteral("ND") << QStringLiteral("NC") << QStringLiteral("CA")
            << QStringLiteral("AM") << QStringLiteral("CI") << QStringLiteral("AI") << 0 << QStringLiteral("DE") << 0
            << QStringLiteral("SI") << QStringLiteral("13551501") << QStringLiteral("13551801")
            << QStringLiteral("13551701") << QStringLiteral("13551801") << QStringLiteral("42104001")
            << QStringLiteral("53052501") << QStringLiteral("42102001") << QStringLiteral("CE")
            << QStringLiteral("FV")
            << QStringLiteral("Autorizacion de numeracion de facturacion electronica No. 18764000000001 "
                              "del 1 de enero, prefijo FV del 1 al 5000, vigencia 24 meses.");
        Insert ins(db, QStringLiteral("COMPANIA"),
                   cols("CODIGOCOMPANIA,NIT,NOMBRE,DIRECCION,CODIGOCIUDAD,TELEFONO1,TELEFONO2,MATRICULACONTADOR,"
                        "MATRICULAREVISOR,ANO,ACTIVIDADECONOMICO,CSCUENTASXPAGAR,CSCUENTASXCOBRAR,CSRECIBOSCAJA,"
                        "CSSOLICITUDCHEQUE,CSFACTURAVENTA,CSNOTADEBITO,CSNOTACREDITO,CSEGRESOS,CSCAPITALIZACION,"
                        "CSAMORTIZACION,CEDULAGERENTE,CEDULAREVISOR,CEDULACONTADOR,DV,CIERREENERO,CIERREFEBRERO,"
                        "CIERREMARZO,CIERREABRIL,CIERREMAYO,CIERREJUNIO,CIERREJULIO,CIERREAGOSTO,CIERRESEPTIEMBRE,"
                        "CIERREOCTUBRE,CIERRENOVIEMBRE,CIERREDICIEMBRE,TIPUENTASXPAGAR,TIPCUENTASXCOBRAR,"
                        "TIPRECIBOSCAJA,TIPSOLICITUDCHEQUE,TIPFACTURAVENTA,TIPNOTADEBITO,TIPNOTACREDITO,"
                        "TIPCAPITALIZACION,TIPAMORTIZACION,TIPCIERRE,TIPAJUSTEI,CSCAJUSTEI,TIPDEPRESIACION,"
                        "CSCDEPRESIACION,TIPSALDOSINICIALES,CTARETENCION,CTAICA,CTARETEIVA,CTARETEICA,"
                        "CTAPROVEEDORES,CTAPDIFERNCIA,CTAPDIFERNCIACR,TIPEGRESOS,SERIEFAC,RESOLUCIONFACTURACION"));
        ins.row(row);
    }
    {
        Insert ins(db, QStringLiteral("TIPOCOMPROBANTE"),
                   cols("CODIGOCOMPANIA,CODIGOTIPOCOMPROBANTE,DESCRIPCION,CONSECUTIVO,TIPO"));
        for (const VoucherType &t : kVoucherTypes)
            ins.row({company(), QString::fromLatin1(t.code), QString::fromLatin1(t.name),
                     last.value(QString::fromLatin1(t.code), 0), QString::fromLatin1(t.kind)});
    }
    {
        // Payables are also counted per month (VIGENCIA = month and year).
        Insert ins(db, QStringLiteral("CONSECUTIVO"), cols("CODIGOCOMPANIA,CODIGOTIPOCOMPROBANTE,VIGENCIA,CONSECUTIVO"));
        const QMap<QString, int> perMonth = generator.payablesPerMonth();
        for (auto it = perMonth.begin(); it != perMonth.end(); ++it)
            ins.row({company(), QStringLiteral("CP"), it.key(), it.value()});
    }

    // The demo company is also the installation's owner.
    {
        QString manager;
        for (const ThirdParty &t : thirdParties())
            if (t.role == ThirdParty::Officer) {
                manager = t.razonSocial;
                break;
            }
        Db::exec(db, QStringLiteral("UPDATE REGISTRO SET NOMBRE = ?, RESPONSABLE = ?, NIT = ?"),
                 {QStringLiteral("TRANSPORTES ANDINOS DE PRUEBA S.A.S."), manager.left(40), companyNit()});
    }

    VoucherWriter writer(db, chart, user);
    for (Voucher &v : vouchers)
        writer.write(v);
    tr.commit();
}

namespace DemoData {

QVector<ChartAccount> writeDemoChart(QSqlDatabase db)
{
    const QHash<QString, AccountFlags> flags = writeChart(db);
    QVector<ChartAccount> accounts;
    for (const AccountRow &a : kChart) {
        const QString code = QString::fromLatin1(a.code);
        const AccountFlags f = flags.value(code);
        accounts.append({code, f.posting, f.third, f.costCentre, f.vehicles, f.auxiliary});
    }
    return accounts;
}

QStringList demoCostCentres()
{
    QStringList codes;
    for (const CostCentre &c : kCostCentres)
        codes << QString::fromLatin1(c.code);
    return codes;
}

void writeDemoCostCentres(QSqlDatabase db)
{
    Insert ins(db, QStringLiteral("CENTROCOSTO"), cols("CODIGOCENTROCOSTO,DESCRIPCION,ESTADO,APLICA"));
    for (const CostCentre &c : kCostCentres)
        ins.row({QString::fromLatin1(c.code), QString::fromLatin1(c.name), QStringLiteral("A"), QStringLiteral("S")});
}

} // namespace DemoData
