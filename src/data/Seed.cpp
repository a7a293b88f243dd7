#include "Seed.h"

#include "Database.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>

namespace {

// ---------------------------------------------------------------------------
// Module tree. The tree is built from PROGRAMAS in key order: the root at
// level 0, each module at level 1 followed by its programs at level 2. Keys
// leave room for new rows: module m is m*100, its k-th program m*100 + k.
// Node texts are unique because a double click finds the row by its text.

struct Program
{
    int number;
    const char *name;          // node text (at most 40 characters)
    const char *observation;   // shown beside the tree
};

struct Module
{
    const char *name;
    std::initializer_list<Program> programs;
};

const char *const kRootName = "Corvela";

// Images of the tree's image list: root, module (closed / open), program.
constexpr int kRootImage = 0;
constexpr int kModuleImage = 1;
constexpr int kModuleSelectedImage = 2;
constexpr int kProgramImage = 3;
constexpr int kProgramSelectedImage = 4;

const Module kModules[] = {
    {"Configuración",
     {
         {1, "Compañías", "Datos de cada compañía: vigencia, cierres, cuentas y consecutivos."},
         {2, "Tipos de Comprobantes", "Tipos de comprobante de la compañía y su último número."},
         {10, "Conceptos de Retención", "Conceptos de retención e impuestos con su tarifa y cuentas."},
         {11, "Monedas", "Monedas en que se registran los movimientos."},
         {12, "Centros de Costo", "Centros de costo de los movimientos."},
         {13, "Parámetros de Cierre", "Meses abiertos y cerrados de la compañía."},
     }},
    {"Cuentas y Terceros",
     {
         {3, "Plan de Cuentas", "Cuentas fiscales y NIIF, niveles y parámetros de movimiento."},
         {4, "Parámetros de Cuentas", "Medios magnéticos, depreciación y ajustes por inflación de las cuentas."},
         {9, "Terceros", "Clientes, proveedores, empleados, asociados y conductores."},
     }},
    {"Contabilidad",
     {
         {20, "Comprobantes Contables", "Registro y modificación de comprobantes."},
         {30, "Impresión de Comprobantes", "Impresión de comprobantes por rango de números."},
         {24, "Copia de Comprobantes", "Copia y anulación de comprobantes."},
         {21, "Contabilización General", "Contabilización por lotes desde el plan de contabilización."},
         {22, "Capitalización", "Capitalización de cuentas."},
         {25, "Ajuste a Cero", "Ajuste de cuentas a saldo cero."},
         {26, "Ajuste a Cero por Tercero", "Ajuste a saldo cero por tercero."},
         {23, "Cierre de Resultados", "Cierre de las cuentas de resultado al final del año."},
     }},
    {"Informes Contables",
     {
         {40, "Balance de Prueba", "Preparación del balance del periodo y sus informes."},
         {41, "Balance de Prueba NIIF", "Conversión del balance a cuentas NIIF y sus informes."},
         {18, "Líneas de Estados Financieros", "Definición de las líneas de los estados financieros."},
         {42, "Estados Financieros", "Estados financieros y balances comparativos."},
         {43, "Libro Diario Oficial", "Libro diario oficial y libro mayor."},
         {31, "Auxiliar por Cuenta", "Auxiliar de una cuenta."},
         {32, "Auxiliares", "Auxiliares por cuenta, tercero y centro de costo."},
         {34, "Informes por Centro de Costo", "Informes de resultados por centro de costo."},
         {35, "Reportes en Excel", "Informes contables en hoja de cálculo."},
     }},
    {"Tesorería",
     {
         {5, "Conceptos de Recibos de Caja", "Conceptos y cuentas de los recibos de caja."},
         {14, "Cajas", "Cajas de recaudo."},
         {16, "Conceptos por Caja", "Conceptos de recaudo de cada caja."},
         {19, "Cuentas Bancarias", "Cuentas bancarias, chequeras y dispersión electrónica."},
         {53, "Recibos de Caja", "Recibos de caja y su comprobante."},
         {56, "Recibos de Caja de Cartera", "Recibos de caja contra la cartera de clientes."},
         {54, "Generación de Egresos", "Egresos con cheque o transferencia de pagos autorizados."},
         {55, "Egresos de Comprobantes", "Egresos de comprobantes contables."},
         {61, "Autorización de Pagos", "Autorización de cuentas por pagar."},
         {15, "Conceptos de Caja Menor", "Conceptos de gasto de la caja menor."},
         {52, "Caja Menor", "Movimientos y reembolsos de la caja menor."},
     }},
    {"Cuentas por Pagar y Cobrar",
     {
         {60, "Documentos de Pago En Linea", "Facturas de proveedores con sus retenciones."},
         {8, "Codificar Cuentas Causación", "Formulario de imputación de los tipos de pago."},
         {17, "Conceptos de Pago", "Formulario de imputación de los tipos de pago."},
         {50, "Cartera por Pagar", "Partidas abiertas y edades de cuentas por pagar."},
         {51, "Cartera por Cobrar", "Partidas abiertas y edades de cuentas por cobrar."},
     }},
    {"Presupuesto",
     {
         {7, "Presupuesto Inicial", "Valores mensuales presupuestados por cuenta."},
         {36, "Ejecución Presupuestal", "Ejecución del presupuesto contra la contabilidad."},
     }},
    {"Impuestos",
     {
         {5001, "Medios Magnéticos", "Formatos de información exógena."},
         {5002, "Formatos DIAN", "Formatos de información exógena."},
         {33, "Certificados de Retención", "Certificados de retención en la fuente, ICA e IVA."},
     }},
    {"Activos Fijos",
     {
         {2001, "Registro de Activos Fijos", "Activos fijos de la compañía."},
         {29, "Depreciación", "Depreciación mensual de los activos."},
     }},
    {"Fondo de Asociados",
     {
         {3008, "Afiliados", "Registro de asociados del fondo."},
         {3007, "Retiro de Asociados", "Liquidación del retiro de un asociado."},
         {3006, "Parámetros de Préstamos", "Líneas, tasas y cuentas de los préstamos."},
         {3001, "Orientación de Préstamos", "Proyección del plan de pagos de un préstamo."},
         {3002, "Préstamos", "Creación de préstamos y su plan de pagos."},
         {3005, "Pagos de Préstamos", "Pago de cuotas de préstamos."},
         {3004, "Cancelación de Préstamos", "Pago total de un préstamo."},
         {3003, "Cuotas a Producidos", "Cargo mensual de cuotas a los producidos de vehículos."},
     }},
    {"Facturación y Cobros",
     {
         {4000, "Facturación de Ventas", "Programa de facturación."},
         {6001, "Inmuebles", "Contratos de arrendamiento y facturación de inmuebles."},
         {7001, "Alumnos Activos", "Alumnos y sus recibos de pago."},
     }},
    {"Utilidades",
     {
         {27, "Exportar e Importar Tablas", "Intercambio de comprobantes en archivos planos."},
         {28, "Heredar Datos", "Traslado de datos de una base de datos anterior."},
         {70, "Cambiar Cuentas", "Cambio de cuenta en los movimientos."},
         {71, "Eliminar Movimientos", "Eliminación de comprobantes por rango."},
         {72, "Cambiar NIT de Tercero", "Cambio del NIT de un tercero en los movimientos."},
         {73, "Comprobantes Descuadrados", "Comprobantes cuyos débitos y créditos no cuadran."},
         {74, "Consola de Datos", "Consulta de tablas y sentencias SQL."},
     }},
};

void seedPrograms(const QSqlDatabase &db)
{
    const QString sql = QStringLiteral(
        "INSERT INTO PROGRAMAS (NUMEROPROGRAMA, DESCRIPCION, OBSERVACION, INDIMAGEN, INDSELECION, NIVEL, PROGRAMA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    Db::exec(db, sql, {0.0, QString::fromUtf8(kRootName), QString(), kRootImage, kRootImage, 0, 0});
    int m = 0;
    for (const Module &module : kModules) {
        ++m;
        Db::exec(db, sql,
                 {double(m * 100), QString::fromUtf8(module.name), QString(), kModuleImage,
                  kModuleSelectedImage, 1, 0});
        int k = 0;
        for (const Program &p : module.programs) {
            ++k;
            Db::exec(db, sql,
                     {double(m * 100 + k), QString::fromUtf8(p.name), QString::fromUtf8(p.observation),
                      kProgramImage, kProgramSelectedImage, 2, p.number});
        }
    }
}

// ---------------------------------------------------------------------------
// Administrator. Passwords are kept as typed; a user allowed everything has
// 200 '1' in MENU.OPCIONES.

void seedAdministrator(const QSqlDatabase &db, const QDateTime &now)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE, CLAVE, ACTIVO, FECHAHORA) VALUES (?, ?, ?, ?, ?)"),
             {1, QString::fromLatin1(kAdminUser), QString::fromLatin1(kAdminPassword), QStringLiteral("S"), now});
    Db::exec(db, QStringLiteral("INSERT INTO MENU (CODIGOUSUARIO, OPCIONES) VALUES (?, ?)"),
             {1, QString(200, QLatin1Char('1'))});
}

// ---------------------------------------------------------------------------
// Account levels: class 1, group 2, account 4, sub-account 6, then
// auxiliaries every two digits up to the 15 characters of an account code.

void seedLevels(const QSqlDatabase &db)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO PARAMETRO (NIVEL1, NIVEL2, NIVEL3, NIVEL4, NIVEL5, NIVEL6, NIVEL7, NIVEL8, "
                            "NIVEL9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {1, 2, 4, 6, 8, 10, 12, 14, 15});
}

// ---------------------------------------------------------------------------
// Countries with the tax authority's country codes. CONTINENTE: 'A' América,
// 'E' Europa, 'S' Asia, 'F' África, 'O' Oceanía.

struct Country
{
    int code;
    const char *name;
    char continent;
};

const Country kCountries[] = {
    {23, "Alemania", 'E'},
    {53, "Arabia Saudita", 'S'},
    {63, "Argentina", 'A'},
    {27, "Aruba", 'A'},
    {69, "Australia", 'O'},
    {72, "Austria", 'E'},
    {87, "Bélgica", 'E'},
    {97, "Bolivia", 'A'},
    {105, "Brasil", 'A'},
    {149, "Canadá", 'A'},
    {211, "Chile", 'A'},
    {215, "China", 'S'},
    {169, "Colombia", 'A'},
    {190, "Corea del Sur", 'S'},
    {196, "Costa Rica", 'A'},
    {199, "Cuba", 'A'},
    {789, "Curazao", 'A'},
    {232, "Dinamarca", 'E'},
    {239, "Ecuador", 'A'},
    {240, "Egipto", 'F'},
    {242, "El Salvador", 'A'},
    {244, "Emiratos Árabes Unidos", 'S'},
    {245, "España", 'E'},
    {249, "Estados Unidos", 'A'},
    {267, "Filipinas", 'S'},
    {271, "Finlandia", 'E'},
    {275, "Francia", 'E'},
    {301, "Grecia", 'E'},
    {317, "Guatemala", 'A'},
    {341, "Haití", 'A'},
    {345, "Honduras", 'A'},
    {351, "Hong Kong", 'S'},
    {361, "India", 'S'},
    {375, "Irlanda", 'E'},
    {383, "Israel", 'S'},
    {386, "Italia", 'E'},
    {391, "Jamaica", 'A'},
    {399, "Japón", 'S'},
    {493, "México", 'A'},
    {521, "Nicaragua", 'A'},
    {538, "Noruega", 'E'},
    {548, "Nueva Zelanda", 'O'},
    {573, "Países Bajos", 'E'},
    {580, "Panamá", 'A'},
    {586, "Paraguay", 'A'},
    {589, "Perú", 'A'},
    {603, "Polonia", 'E'},
    {607, "Portugal", 'E'},
    {611, "Puerto Rico", 'A'},
    {628, "Reino Unido", 'E'},
    {644, "República Checa", 'E'},
    {647, "República Dominicana", 'A'},
    {676, "Rusia", 'E'},
    {756, "Sudáfrica", 'F'},
    {764, "Suecia", 'E'},
    {767, "Suiza", 'E'},
    {815, "Trinidad y Tobago", 'A'},
    {827, "Turquía", 'S'},
    {845, "Uruguay", 'A'},
    {850, "Venezuela", 'A'},
};

void seedCountries(const QSqlDatabase &db)
{
    const QString sql = QStringLiteral("INSERT INTO PAISES (PAIS, NOMBRE, CONTINENTE) VALUES (?, ?, ?)");
    for (const Country &c : kCountries)
        Db::exec(db, sql, {c.code, QString::fromUtf8(c.name), QString(QLatin1Char(c.continent))});
}

// ---------------------------------------------------------------------------
// Departments and municipalities with the national statistics office's codes
// (two digits of department, three of municipality). CIUDADES.CIUDAD is the
// five-digit code as a number; INDICATIVO is the landline area code.

struct Department
{
    const char *code;
    const char *name;
    const char *areaCode;
};

const Department kDepartments[] = {
    {"05", "Antioquia", "604"},
    {"08", "Atlántico", "605"},
    {"11", "Bogotá, D.C.", "601"},
    {"13", "Bolívar", "605"},
    {"15", "Boyacá", "608"},
    {"17", "Caldas", "606"},
    {"18", "Caquetá", "608"},
    {"19", "Cauca", "602"},
    {"20", "Cesar", "605"},
    {"23", "Córdoba", "604"},
    {"25", "Cundinamarca", "601"},
    {"27", "Chocó", "604"},
    {"41", "Huila", "608"},
    {"44", "La Guajira", "605"},
    {"47", "Magdalena", "605"},
    {"50", "Meta", "608"},
    {"52", "Nariño", "602"},
    {"54", "Norte de Santander", "607"},
    {"63", "Quindío", "606"},
    {"66", "Risaralda", "606"},
    {"68", "Santander", "607"},
    {"70", "Sucre", "605"},
    {"73", "Tolima", "608"},
    {"76", "Valle del Cauca", "602"},
    {"81", "Arauca", "607"},
    {"85", "Casanare", "608"},
    {"86", "Putumayo", "608"},
    {"88", "San Andrés, Providencia y Santa Catalina", "605"},
    {"91", "Amazonas", "608"},
    {"94", "Guainía", "608"},
    {"95", "Guaviare", "608"},
    {"97", "Vaupés", "608"},
    {"99", "Vichada", "608"},
};

struct City
{
    int code;   // department * 1000 + municipality
    const char *name;
};

const City kCities[] = {
    // Capitals.
    {5001, "Medellín"},
    {8001, "Barranquilla"},
    {11001, "Bogotá, D.C."},
    {13001, "Cartagena de Indias"},
    {15001, "Tunja"},
    {17001, "Manizales"},
    {18001, "Florencia"},
    {19001, "Popayán"},
    {20001, "Valledupar"},
    {23001, "Montería"},
    {27001, "Quibdó"},
    {41001, "Neiva"},
    {44001, "Riohacha"},
    {47001, "Santa Marta"},
    {50001, "Villavicencio"},
    {52001, "Pasto"},
    {54001, "Cúcuta"},
    {63001, "Armenia"},
    {66001, "Pereira"},
    {68001, "Bucaramanga"},
    {70001, "Sincelejo"},
    {73001, "Ibagué"},
    {76001, "Cali"},
    {81001, "Arauca"},
    {85001, "Yopal"},
    {86001, "Mocoa"},
    {88001, "San Andrés"},
    {91001, "Leticia"},
    {94001, "Inírida"},
    {95001, "San José del Guaviare"},
    {97001, "Mitú"},
    {99001, "Puerto Carreño"},
    // Other large municipalities.
    {5045, "Apartadó"},
    {5088, "Bello"},
    {5266, "Envigado"},
    {5360, "Itagüí"},
    {5615, "Rionegro"},
    {5631, "Sabaneta"},
    {8758, "Soledad"},
    {13430, "Magangué"},
    {15238, "Duitama"},
    {15759, "Sogamoso"},
    {25175, "Chía"},
    {25269, "Facatativá"},
    {25290, "Fusagasugá"},
    {25307, "Girardot"},
    {25754, "Soacha"},
    {25899, "Zipaquirá"},
    {44430, "Maicao"},
    {47189, "Ciénaga"},
    {52356, "Ipiales"},
    {52835, "Tumaco"},
    {63130, "Calarcá"},
    {66170, "Dosquebradas"},
    {68081, "Barrancabermeja"},
    {68276, "Floridablanca"},
    {68307, "Girón"},
    {68547, "Piedecuesta"},
    {76109, "Buenaventura"},
    {76111, "Buga"},
    {76147, "Cartago"},
    {76364, "Jamundí"},
    {76520, "Palmira"},
    {76834, "Tuluá"},
    {76892, "Yumbo"},
};

QString departmentCode(int city) { return QStringLiteral("%1").arg(city / 1000, 2, 10, QLatin1Char('0')); }

void seedGeography(const QSqlDatabase &db)
{
    for (const Department &d : kDepartments)
        Db::exec(db, QStringLiteral("INSERT INTO DEPARTAMENTO (CODIGODEPARTAMENTO, NOMBRE) VALUES (?, ?)"),
                 {QString::fromLatin1(d.code), QString::fromUtf8(d.name)});

    const QString sql = QStringLiteral(
        "INSERT INTO CIUDADES (CIUDAD, NOMBRE, DEPARTAMENTO, MUNICIPIO, INDICATIVO) VALUES (?, ?, ?, ?, ?)");
    for (const City &c : kCities) {
        const QString department = departmentCode(c.code);
        QString areaCode;
        for (const Department &d : kDepartments)
            if (department == QLatin1String(d.code))
                areaCode = QString::fromLatin1(d.areaCode);
        Db::exec(db, sql,
                 {c.code, QString::fromUtf8(c.name), department,
                  QStringLiteral("%1").arg(c.code % 1000, 3, 10, QLatin1Char('0')), areaCode});
    }
}

} // namespace

void seedNewDatabase(QSqlDatabase db)
{
    const QDateTime now = QDateTime::currentDateTime();
    Db::Transaction t(db);
    seedPrograms(db);
    seedAdministrator(db, now);
    seedLevels(db);
    Db::exec(db, QStringLiteral("INSERT INTO MONEDA (CODIGOMONEDA, DESCRIPCION) VALUES (?, ?)"),
             {QStringLiteral("1"), QStringLiteral("Peso Colombiano")});
    seedCountries(db);
    seedGeography(db);
    // The owner's record of a new installation, to be completed by the owner.
    Db::exec(db, QStringLiteral("INSERT INTO REGISTRO (NOMBRE, RESPONSABLE, NIT, FECHA) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("Nueva Instalación"), QString::fromLatin1(kAdminUser), 0.0, now});
    t.commit();
}
