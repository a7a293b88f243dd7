/*
 * Builds the demo's chart of accounts and cost centres from fixed tables, so every demo database
 * gets the same rows. writeChart walks kChart in order. It finds which codes are leaves, derives
 * each leaf's posting, third-party, cost-centre, vehicle, auxiliary and tax flags from code
 * prefixes, and adds a capitalisation class, exogenous-report format and concept, and depreciation
 * data. It then inserts one PLANUNICOCUENTAS row per code and returns the flags keyed by code,
 * which the voucher generator later receives. writeDemoChart wraps writeChart and flattens those
 * flags into a list in table order. Each of the two inserts the whole chart, so running both on
 * one database inserts it twice.
 */
#include "DemoParts.h"

#include "Database.h"
#include "DemoChart.h"

// The demo's chart of accounts and cost centres.

namespace DemoData {

using namespace Parts;

namespace {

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
    {"417502", "DESCUENTOS POR PRONTO PAGO", nullptr},
    {"41750201", "DESCUENTO PRONTO PAGO PROVEEDORES", nullptr},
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

// True on the first prefix that starts the code, false for an empty list. An empty prefix matches
// every code.
bool startsWithAny(const QString &code, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes)
        if (code.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Prefix rules for one account. Worked cases: "23652501" gets third party, auxiliary "T", rate 4
// and tax base "R". "51050601" gets third party and cost centre, with auxiliary "C". "13990501"
// starts with "13" but falls under "1399", so it gets no third party and no auxiliary.
AccountFlags flagsOf(const QString &code, bool leaf)
{
    AccountFlags f;
    // Summary accounts keep a default-constructed AccountFlags, so only leaves can be posting or
    // receive any flag.
    if (!leaf)
        return f;
    f.posting = true;
    // Balance-sheet debtors and creditors, income, expenses and costs take a third party.
    // Provisions under 1399 are the one exclusion inside class 13.
    f.third = startsWithAny(code, {"13", "21", "22", "23", "24", "25", "28", "41", "51", "52", "53", "61", "7"}) &&
              !code.startsWith(QLatin1String("1399"));
    // Only income (41), expenses (51, 52, 53), cost of sales (61) and class 7 take a cost centre.
    f.costCentre = startsWithAny(code, {"41", "51", "52", "53", "61", "7"});
    // Vehicle administration covers the dispatch collection account, everything under 2815
    // (amounts received for third parties such as the replacement fund and the holders' net) and
    // the affiliated-vehicle administration income.
    f.vehicles = code == collectionAccount() || code.startsWith(QLatin1String("2815")) ||
                 code == QLatin1String("41459505");
    // The order of these checks decides overlaps. Customers (1305) get "B" even though they also
    // take a third party, and suppliers and payables (2205, 2335) get "A". Cost-centre accounts in
    // classes 5, 6 and 7 get "C", while 41 income falls through to "T". Leaves with none of these
    // flags keep an empty auxiliary.
    if (code.startsWith(QLatin1String("1305")))
        f.auxiliary = QStringLiteral("B");
    else if (startsWithAny(code, {"2205", "2335"}))
        f.auxiliary = QStringLiteral("A");
    else if (f.costCentre && startsWithAny(code, {"5", "6", "7"}))
        f.auxiliary = QStringLiteral("C");
    else if (f.third)
        f.auxiliary = QStringLiteral("T");
    // VAT (2408) and tax advances (1355) are marked "S". A withholding payable is "R" only when
    // withholdingRate knows its code; for example, "23650501" has no rate and so gets "S".
    if (code.startsWith(QLatin1String("2408")) || code.startsWith(QLatin1String("1355")))
        f.taxBase = QStringLiteral("S");
    else if (startsWithAny(code, {"2365", "2367", "2368"})) {
        f.rate = withholdingRate(code);
        f.taxBase = f.rate > 0 ? QStringLiteral("R") : QStringLiteral("S");
    }
    return f;
}

// A leaf takes the first entry whose prefix starts its code. No two prefixes in the table overlap,
// so the order only matters if entries are added. Leaves that match none get a null format and
// concept.
struct TaxReport { const char *prefix; const char *format; const char *conceptCode; };
// Exogenous-report format and concept fed by each family of accounts.
const TaxReport kTaxReports[] = {
    {"5105", "1001", "5001"}, {"5205", "1001", "5001"}, {"7205", "1001", "5001"}, {"5110", "1001", "5002"},
    {"5120", "1001", "5005"}, {"5135", "1001", "5004"}, {"5145", "1001", "5004"}, {"5235", "1001", "5004"},
    {"7305", "1001", "5004"}, {"7405", "1001", "5004"}, {"5130", "1001", "5010"}, {"5195", "1001", "5007"},
    {"6145", "1001", "5007"}, {"7105", "1001", "5007"}, {"5305", "1001", "5016"}, {"41", "1007", "4001"},
    {"1305", "1008", "1315"}, {"2205", "1009", "2201"}, {"2335", "1009", "2201"}, {"2365", "1003", "1302"},
};

// Annual depreciation percent for the five depreciable fixed-asset leaves; 0 means the account
// does not depreciate. Every code given a rate here also needs an entry in the debit/credit table
// in writeChart, or its depreciation accounts are written as empty strings.
double depreciationRate(const QString &code)
{
    if (code == QLatin1String("15160501")) return 5;
    if (code == QLatin1String("15240501")) return 10;
    if (code == QLatin1String("15280501")) return 20;
    if (code == QLatin1String("15400501") || code == QLatin1String("15400801")) return 10;
    return 0;
}

// Lengths between level boundaries round up: 3 digits gives level 3, 5 gives 4 and 7 gives 5.
// Anything over 8 digits stays at level 5. For example, "1105" is level 3 and "11050510" is level
// 5.
QString levelOf(const QString &code)
{
    // Levels of 1, 2, 4, 6 and 8 digits.
    const int n = int(code.size());
    return QString::number(n <= 1 ? 1 : n <= 2 ? 2 : n <= 4 ? 3 : n <= 6 ? 4 : 5);
}

} // namespace

namespace Parts {

// Inserts every kChart row and returns the flags of every code, summary accounts included, keyed
// by code.
QHash<QString, AccountFlags> writeChart(const QSqlDatabase &db)
{
    // The full code list is built before the insert loop, so the leaf test sees children that come
    // later in the table.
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
    // Boolean columns are stored as "S"/"N".
    auto yn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    for (const AccountRow &a : kChart) {
        const QString code = QString::fromLatin1(a.code);
        // A code is a leaf when no longer code starts with it. This is a full scan per code, so
        // the cost is quadratic in the table size. Depth does not decide it: "280505" and "310505"
        // have no children and so become posting accounts at six digits.
        bool leaf = true;
        for (const QString &other : codes)
            if (other.size() > code.size() && other.startsWith(code)) {
                leaf = false;
                break;
            }
        const AccountFlags f = flagsOf(code, leaf);
        flags.insert(code, f);
        const QString name = QString::fromUtf8(a.name);
        // Rows without an IFRS name reuse the local name as DESCRIPCIONOI.
        const QString ifrsName = a.ifrsName ? QString::fromUtf8(a.ifrsName) : name;
        // Only leaves under 71, 72 and 73/74 get a class. The same class also switches on
        // CAPITALIZA in the row below.
        QString costClass;   // materials, labour, overhead for the capitalisation
        if (leaf && code.startsWith(QLatin1String("71")))
            costClass = QStringLiteral("M");
        else if (leaf && code.startsWith(QLatin1String("72")))
            costClass = QStringLiteral("O");
        else if (leaf && startsWithAny(code, {"73", "74"}))
            costClass = QStringLiteral("C");
        // These stay null QVariants for summary accounts and unmatched leaves, so those rows store
        // NULL format and concept.
        QVariant format, conceptCode;
        if (leaf)
            for (const TaxReport &t : kTaxReports)
                if (code.startsWith(QLatin1String(t.prefix))) {
                    format = QString::fromLatin1(t.format);
                    conceptCode = QString::fromLatin1(t.conceptCode);
                    break;
                }
        // Depreciation is looked up only for leaves, so summary accounts never depreciate.
        const double depRate = leaf ? depreciationRate(code) : 0;
        QVariant depDb, depCr;
        if (depRate > 0) {
            // For each depreciable asset, the expense account debited and the
            // accumulated-depreciation account credited. Both vehicle accounts share one pair.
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
        // PORCENTAJE holds the depreciation rate when there is one, otherwise the withholding rate
        // from the flags. The two sets of accounts do not overlap (15xx versus 236x).
        const double rate = depRate > 0 ? depRate : f.rate;
        // Values follow the cols list one for one, 32 in all. The IFRS code and level repeat the
        // local ones. The tax base lands in ADMINISTRAIVA and the vehicle flag in
        // ADMINISTRAVEHICULOS. An empty auxiliary is written as an empty string, not as NULL.
        ins.row({code, code, levelOf(code), levelOf(code), QStringLiteral(""), name, ifrsName,
                 costClass.isEmpty() ? nul() : QVariant(costClass), yn(f.posting), f.auxiliary, yn(f.third),
                 yn(f.costCentre), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
                 yn(depRate > 0), rate, depDb, depCr, QStringLiteral("N"), yn(!costClass.isEmpty()), format,
                 conceptCode, 0.0, f.taxBase, yn(f.vehicles), QStringLiteral("N"), QStringLiteral("N"),
                 QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")});
    }
    // The voucher generator relies on these flags to decide which lines carry third parties, cost
    // centres and vehicle data.
    return flags;
}

} // namespace Parts

namespace {

// Eight fixed two-digit cost centres; their codes are also exposed through demoCostCentres.
struct CostCentre { const char *code; const char *name; };
const CostCentre kCostCentres[] = {
    {"01", "ADMINISTRACION"},        {"02", "COMERCIAL Y VENTAS"},    {"03", "OPERACION BOGOTA"},
    {"04", "OPERACION MEDELLIN"},    {"05", "OPERACION CALI"},        {"06", "TALLER Y MANTENIMIENTO"},
    {"07", "ENCOMIENDAS"},           {"08", "TERMINAL Y DESPACHOS"},
};

} // namespace

namespace Parts {

// Withholding rates of the withholding accounts (percent).
double withholdingRate(const QString &code)
{
    // Rates in percent, matching the withholding concepts written in loadDemoData. For example,
    // "23652501" is 4, the same as concept R02.
    static const QHash<QString, double> rates = {
        {QStringLiteral("23651501"), 11},  {QStringLiteral("23652501"), 4},   {QStringLiteral("23652502"), 2},
        {QStringLiteral("23652503"), 1},   {QStringLiteral("23653001"), 3.5}, {QStringLiteral("23654001"), 2.5},
        {QStringLiteral("23654002"), 0.1}, {QStringLiteral("23670101"), 15},  {QStringLiteral("23680101"), 0.966},
    };
    // Unknown codes give 0, which flagsOf reads as "no withholding rate" and marks with tax base
    // "S".
    return rates.value(code, 0);
}

} // namespace Parts

// Inserts the chart through writeChart, then lists every account in kChart order with its flags.
QVector<ChartAccount> writeDemoChart(QSqlDatabase db)
{
    const QHash<QString, AccountFlags> flags = writeChart(db);
    QVector<ChartAccount> accounts;
    for (const AccountRow &a : kChart) {
        const QString code = QString::fromLatin1(a.code);
        // Every kChart code was inserted into the hash by writeChart, so this lookup finds real
        // flags rather than defaults.
        const AccountFlags f = flags.value(code);
        accounts.append({code, f.posting, f.third, f.costCentre, f.vehicles, f.auxiliary});
    }
    return accounts;
}

// Codes in table order, without touching the database.
QStringList demoCostCentres()
{
    QStringList codes;
    for (const CostCentre &c : kCostCentres)
        codes << QString::fromLatin1(c.code);
    return codes;
}

// Inserts all eight centres with the same ESTADO "A" and APLICA "S". It runs before the chart in
// loadDemoData, and the voucher lines that use cost centres are written after both.
void writeDemoCostCentres(QSqlDatabase db)
{
    Insert ins(db, QStringLiteral("CENTROCOSTO"), cols("CODIGOCENTROCOSTO,DESCRIPCION,ESTADO,APLICA"));
    for (const CostCentre &c : kCostCentres)
        ins.row({QString::fromLatin1(c.code), QString::fromLatin1(c.name), QStringLiteral("A"), QStringLiteral("S")});
}

} // namespace DemoData
