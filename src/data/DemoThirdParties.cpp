#include "DemoParts.h"

#include "Database.h"
#include "DigitoVerificacion.h"

#include <QSet>

// The demo's third parties: companies, public and social security entities,
// banks, and the people (officers, employees, vehicle holders).

namespace DemoData {

using namespace Parts;

namespace {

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

} // namespace

const QVector<ThirdParty> &thirdParties()
{
    static const QVector<ThirdParty> list = buildThirdParties();
    return list;
}

double companyNit() { return kCompanies[0].nit; }

namespace Parts {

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

} // namespace Parts

} // namespace DemoData
