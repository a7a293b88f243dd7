/*
 * Reads, validates, stores and prints a member's personal file. The data spans four tables:
 * TERCEROS, the single TERCEROSHV row, and the TERCEROSHVREFERENCIAS and TERCEROSHVACARGO child
 * rows. The campos() table drives the TERCEROSHV part: leer builds its select list from it,
 * guardar checks each value by the field's type and width, and solicitud prints codes through
 * opciones/textoCodigo. guardar runs every check before opening its Db::Transaction, so a rejected
 * file writes nothing. Failures surface as PrestamoError.
 */
#include "HojaVida.h"

#include "Database.h"
#include "Format.h"
#include "Prestamos.h"

#include <QSqlQuery>

#include <cmath>

namespace HojaVida {

namespace {

// The amount pattern used for salary and other income on the printed form.
const QString kMonto = QStringLiteral("###,###.00");

// A blank or all-space text becomes a typed null, so the column is stored as NULL rather than an
// empty string; other text is trimmed.
QVariant nulo(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
}

// A valid date is sent as a midnight timestamp to match the TIMESTAMP columns; an invalid one
// becomes a typed null.
QVariant fechaONulo(const QDate &d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

// An invalid date prints as an empty string, leaving a blank on the form.
QString fechaLarga(const QDate &d)
{
    return d.isValid() ? Fmt::formatDate(QStringLiteral("dd mmm yyyy"), d) : QString();
}

} // namespace

const QVector<Campo> &campos()
{
    // Built once on first call. The order matters: leer reads values by position in this order,
    // and guardar builds its column list and its values in the same order.
    static const QVector<Campo> c = {
        {"FECHAEXPEDICION", "Fecha Expedición", 'D', 0, nullptr, 0},
        {"CIUDAEXPEDICION", "Ciudad Expedición", 'K', 0, nullptr, 0},
        {"FECHANACIMIENTO", "Fecha Nacimiento", 'D', 0, nullptr, 0},
        {"ESTADOCIVIL", "Estado Civil", 'C', 1, "1=Soltero|2=Casado|3=Union Libre|4=Mujer Cabeza de Familia", 0},
        {"GRADOESCOLARIDAD", "Grado Escolaridad", 'C', 1, "1=Primaria|2=Secundaria|3=Tecnico|4=Profesional|5=Otro", 0},
        {"PROFESIONOOFICIO", "Profesión u Oficio", 'T', 30, nullptr, 0},
        {"ESTRATO", "Estrato", 'C', 1, "R=Rural|1=1|2=2|3=3|4=4|5=5|6=6", 0},
        {"MUJERCABEZAFAMILIA", "Mujer Cabeza de Familia", 'C', 1, "N=No|S=Si", 0},
        {"TIPOVIVIENDA", "Tipo Vivienda", 'C', 1, "1=Propia|2=Arrendada|3=Familiar", 0},
        {"ANOSVIVIENDA", "Tiempo Vivienda", 'I', 0, nullptr, 0},
        {"VIVIENDAARRENDADOR", "Arrendador", 'T', 40, nullptr, 0},
        {"VIVIENDAARRENDADORT", "Telefono Arrendador", 'T', 25, nullptr, 0},
        {"CONYUGE", "Conyuge", 'T', 40, nullptr, 0},
        {"CONYUGETIEMPO", "Tiempo Conyuge", 'I', 0, nullptr, 0},
        {"FECHACONYUGE", "Fecha Inicio", 'D', 0, nullptr, 0},
        {"CONYUGETELEFONO", "Telefono Conyuge", 'T', 25, nullptr, 0},
        {"ENTIDADLABORA", "Entidad Donde Labora", 'T', 40, nullptr, 1},
        {"ENTIDADDEPENDENCIA", "Dependencia", 'T', 20, nullptr, 1},
        {"ENTIDADDIRECCION", "Dirección", 'T', 60, nullptr, 1},
        {"ENTIDADCARGO", "Cargo", 'T', 25, nullptr, 1},
        {"ENTIDADFECHAINGRESO", "Fecha De Ingreso", 'D', 0, nullptr, 1},
        {"ENTIDADCIUDAD", "Ciudad", 'K', 0, nullptr, 1},
        {"ENTIDADTELEFONO", "Telefono", 'T', 25, nullptr, 1},
        {"ENTIDADMAIL", "Correo Electronico", 'T', 60, nullptr, 1},
        {"ENTIDADTIPOCONTRATO", "Tipo De Contrato", 'T', 25, nullptr, 1},
        {"ENTIDADSALARIO", "Salario Basico", 'F', 0, nullptr, 1},
        {"OTROSINGRESOS", "Otros Ingresos", 'F', 0, nullptr, 1},
        {"OTROSINGRESOSD", "Detallelos", 'T', 60, nullptr, 1},
        {"PROFESIONOFICIO", "Profesión", 'T', 25, nullptr, 1},
        {"ACTIVIDADECONOMINA", "Actividad Económica", 'I', 0, nullptr, 1},
        {"ACTIVIDADECONOMINAD", "Actividad Económica (texto)", 'T', 25, nullptr, 1},
        {"SECTORECONOMICO", "Sector Económico", 'T', 25, nullptr, 1},
        {"JORNADALABORAL", "Jornada Laboral", 'T', 10, nullptr, 1},
        {"ASISTIOASAMBLEA", "Asistió a la Asamblea", 'C', 1, "N=No|S=Si", 1},
        {"GENERO", "Genero", 'C', 1, "H=Hombre|M=Mujer", 0},
        {"EMPLEADO", "Empleado ?", 'C', 1, "N=No|S=Si", 1},
    };
    return c;
}

QVector<QPair<QString, QString>> opciones(const QString &columna)
{
    QVector<QPair<QString, QString>> r;
    // A linear scan over campos(). Each "code=text" pair is split on '|', then the code is taken
    // before the first '=' and the text is everything after it. A column without options, or an
    // unknown column, yields an empty list.
    for (const Campo &c : campos())
        if (QLatin1String(c.columna) == columna && c.opciones)
            for (const QString &par : QString::fromUtf8(c.opciones).split(QLatin1Char('|')))
                r.append({par.section(QLatin1Char('='), 0, 0), par.section(QLatin1Char('='), 1)});
    return r;
}

QString textoCodigo(const QString &columna, const QString &codigo)
{
    const QVector<QPair<QString, QString>> o = opciones(columna);
    for (const auto &p : o)
        if (p.first == codigo)
            return p.second;
    // An unknown or empty code falls back to the first text: an empty ESTADOCIVIL prints as
    // "Soltero". An uncoded column gives an empty string.
    return o.isEmpty() ? QString() : o.first().second;
}

QString nombreCiudad(const QSqlDatabase &db, int ciudad)
{
    // A missing city gives an empty name here, which is replaced by the fixed fallback.
    const QString n = Db::valueText(Db::scalar(db, QStringLiteral("SELECT NOMBRE FROM CIUDADES WHERE CIUDAD = ?"), {ciudad}));
    return n.isEmpty() ? QStringLiteral("Sin Definir") : n;
}

Ficha leer(const QSqlDatabase &db, double nit)
{
    Ficha f;
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT PRIMERAPELLIDO, SEGUNDOAPELLIDO, PRIMERNOMBRE, SEGUNDONOMBRE, DIRECCION, TELEFONO, EMAIL, CODIGOCIUDAD, "
        "FECHAAFILIACION, FECHARETIRO, AFILIADOFONDO FROM TERCEROS WHERE NIT = ?"), {nit});
    // Only the TERCEROS row is required. Without a TERCEROSHV row, existe stays false and hv stays
    // empty.
    if (!Db::next(q))
        throw PrestamoError(QStringLiteral("Tercero No Creado"));
    Tercero &t = f.tercero;
    t.nit = nit;
    t.primerApellido = Db::text(q, 0);
    t.segundoApellido = Db::text(q, 1);
    t.primerNombre = Db::text(q, 2);
    t.segundoNombre = Db::text(q, 3);
    t.direccion = Db::text(q, 4);
    t.telefono = Db::text(q, 5);
    t.email = Db::text(q, 6);
    t.ciudad = q.value(7).toInt();
    t.fechaAfiliacion = q.value(8).toDate();
    t.fechaRetiro = q.value(9).toDate();
    t.afiliado = Db::text(q, 10);
    // The result is closed before q is reassigned to the next statement.
    q.finish();
    QStringList cols;
    for (const Campo &c : campos())
        cols << QString::fromLatin1(c.columna);
    // The select list comes from campos(), so value k belongs to cols.at(k).
    q = Db::exec(db, QStringLiteral("SELECT %1 FROM TERCEROSHV WHERE NIT = ?").arg(cols.join(QStringLiteral(", "))), {nit});
    if (Db::next(q)) {
        f.existe = true;
        for (int k = 0; k < cols.size(); ++k) {
            const QVariant v = q.value(k);
            // Strings are trimmed because fixed-width CHAR values can come back padded. Other
            // values, nulls included, are kept as read.
            f.hv.insert(cols.at(k), v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
    }
    q.finish();
    q = Db::exec(db, QStringLiteral("SELECT REFERENCIA, NOMBRE, DIRECCION, TELEFONO, CIUDAD, TIPO, CONFIRMACION "
                                    "FROM TERCEROSHVREFERENCIAS WHERE NIT = ? ORDER BY REFERENCIA"), {nit});
    // References come in REFERENCIA order. CONFIRMACION is a text BLOB, so it goes through
    // Db::blobText rather than Db::text.
    while (Db::next(q))
        f.referencias.append({q.value(0).toInt(), Db::text(q, 1), Db::text(q, 2), Db::text(q, 3), q.value(4).toInt(),
                              Db::text(q, 5), Db::blobText(q, 6)});
    q.finish();
    q = Db::exec(db, QStringLiteral("SELECT ACARGO, NOMBRE, PARENTESCO, FECHANACIMIENTO FROM TERCEROSHVACARGO WHERE NIT = ? "
                                    "ORDER BY ACARGO"), {nit});
    while (Db::next(q))
        f.aCargo.append({q.value(0).toInt(), Db::text(q, 1), Db::text(q, 2), q.value(3).toDate()});
    return f;
}

void guardar(const QSqlDatabase &db, const Ficha &f)
{
    const Tercero &t = f.tercero;
    // An invalid scalar means no row was found.
    if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {t.nit}).isValid())
        throw PrestamoError(QStringLiteral("Tercero No Creado"));
    // Empty, "S", "N", "R" and "A" pass; an empty value is later stored as NULL.
    if (!t.afiliado.isEmpty() && t.afiliado != QLatin1String("S") && t.afiliado != QLatin1String("N")
        && t.afiliado != QLatin1String("R") && t.afiliado != QLatin1String("A"))
        throw PrestamoError(QStringLiteral("Afiliado Al Fondo? debe ser S, N o R"));
    // Every value checked against its column before anything is written.
    QStringList cols;
    // NIT leads the values so they line up with "NIT, %1" in the upsert below.
    QVariantList vals{t.nit};
    for (const Campo &c : campos()) {
        const QString col = QString::fromLatin1(c.columna);
        const QVariant v = f.hv.value(col);
        cols << col;
        // A null or blank value skips the type checks and is stored as NULL, so any field can be
        // cleared.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
            vals << QVariant(QMetaType(QMetaType::QString));
            continue;
        }
        switch (c.tipo) {
        case 'T':
            // The width is counted after trimming: a 31-character PROFESIONOOFICIO fails against
            // its largo of 30.
            if (v.toString().trimmed().size() > c.largo)
                throw PrestamoError(QStringLiteral("%1 admite hasta %2 caracteres").arg(QString::fromUtf8(c.titulo)).arg(c.largo));
            vals << v.toString().trimmed();
            break;
        // The raw, untrimmed text must equal one of the column's codes exactly: ESTRATO accepts
        // "R" and "1" to "6", and rejects "7".
        case 'C': {
            bool valido = false;
            for (const auto &o : opciones(col))
                valido = valido || o.first == v.toString();
            if (!valido)
                throw PrestamoError(QStringLiteral("%1: código no válido %2").arg(QString::fromUtf8(c.titulo), v.toString()));
            vals << v.toString();
            break;
        }
        case 'D':
            if (!v.toDate().isValid())
                throw PrestamoError(QStringLiteral("%1: fecha no válida").arg(QString::fromUtf8(c.titulo)));
            vals << QDateTime(v.toDate(), QTime(0, 0));
            break;
        case 'F':
            if (!std::isfinite(v.toDouble()) || v.toDouble() < 0)
                throw PrestamoError(QStringLiteral("%1: valor no válido").arg(QString::fromUtf8(c.titulo)));
            vals << v.toDouble();
            break;
        // The remaining types, 'I' and the 'K' city codes, are stored as integers.
        default:
            vals << v.toInt();
        }
    }
    // The width limits of 40, 40 and 20 are the VARCHAR widths of TERCEROSHVREFERENCIAS.
    for (const Referencia &r : f.referencias)
        if (r.nombre.size() > 40 || r.direccion.size() > 40 || r.telefono.size() > 20
            || (r.tipo != QLatin1String("1") && r.tipo != QLatin1String("2")))
            throw PrestamoError(QStringLiteral("Referencia %1: nombre o dirección de hasta 40 caracteres, teléfono de hasta 20 y "
                                               "tipo 1 Familiar o 2 Comercial").arg(r.referencia));
    // Because the length must be exactly 1, the string comparison limits the code to the
    // characters "1" through "7".
    for (const ACargo &a : f.aCargo)
        if (a.nombre.size() > 40 || a.parentesco.size() != 1 || a.parentesco < QLatin1String("1") || a.parentesco > QLatin1String("7"))
            throw PrestamoError(QStringLiteral("Persona a cargo %1: nombre de hasta 40 caracteres y parentesco de 1 a 7").arg(a.acargo));

    // Every check above has passed by now. commit is reached only if no statement below throws.
    Db::Transaction tr(db);
    // Each name, address and contact field is cut with left() to its set width, and blanks become
    // NULL.
    Db::exec(db, QStringLiteral("UPDATE TERCEROS SET PRIMERAPELLIDO = ?, SEGUNDOAPELLIDO = ?, PRIMERNOMBRE = ?, SEGUNDONOMBRE = ?, "
                                "DIRECCION = ?, TELEFONO = ?, EMAIL = ?, FECHAAFILIACION = ?, FECHARETIRO = ?, AFILIADOFONDO = ? "
                                "WHERE NIT = ?"),
             {nulo(t.primerApellido.left(20)), nulo(t.segundoApellido.left(20)), nulo(t.primerNombre.left(20)),
              nulo(t.segundoNombre.left(20)), nulo(t.direccion.left(120)), nulo(t.telefono.left(60)), nulo(t.email.left(120)),
              fechaONulo(t.fechaAfiliacion), fechaONulo(t.fechaRetiro), nulo(t.afiliado), t.nit});
    // One placeholder for NIT plus one per field: 37 for the 36 entries of campos().
    QStringList marcas(cols.size() + 1, QStringLiteral("?"));
    // UPDATE OR INSERT ... MATCHING (NIT) updates the member's row or creates it. It must run
    // before the child inserts, whose foreign keys reference TERCEROSHV.
    Db::exec(db, QStringLiteral("UPDATE OR INSERT INTO TERCEROSHV (NIT, %1) VALUES (%2) MATCHING (NIT)")
                     .arg(cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
             vals);
    // The stored references and dependants are replaced wholesale: deleted here, then reinserted
    // from the Ficha.
    Db::exec(db, QStringLiteral("DELETE FROM TERCEROSHVREFERENCIAS WHERE NIT = ?"), {t.nit});
    Db::exec(db, QStringLiteral("DELETE FROM TERCEROSHVACARGO WHERE NIT = ?"), {t.nit});
    // Rows are renumbered from 1 in list order; the referencia and acargo numbers carried in the
    // structs are not written.
    int n = 0;
    for (const Referencia &r : f.referencias)
        Db::exec(db, QStringLiteral("INSERT INTO TERCEROSHVREFERENCIAS (NIT, REFERENCIA, NOMBRE, DIRECCION, TELEFONO, CIUDAD, "
                                    "TIPO, CONFIRMACION) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {t.nit, ++n, nulo(r.nombre), nulo(r.direccion), nulo(r.telefono), r.ciudad, r.tipo, nulo(r.confirmacion)});
    n = 0;
    for (const ACargo &a : f.aCargo)
        Db::exec(db, QStringLiteral("INSERT INTO TERCEROSHVACARGO (NIT, ACARGO, NOMBRE, PARENTESCO, FECHANACIMIENTO) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                 {t.nit, ++n, nulo(a.nombre), a.parentesco, fechaONulo(a.nacimiento)});
    tr.commit();
}

BalanceReports::Informe solicitud(const QSqlDatabase &db, double nit)
{
    // Throws the same "Tercero No Creado" error when the third party is missing.
    const Ficha f = leer(db, nit);
    const Tercero &t = f.tercero;
    // The company comes from the loan parameters, falling back to the lowest company code when
    // none is set.
    QString cia = Prestamos(db, 0).parametros().compania;
    if (cia.isEmpty())
        cia = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, cia);
    // A column absent from hv gives an invalid QVariant. That prints as an empty text, a zero
    // amount or a blank date, and city 0 prints through nombreCiudad's fallback.
    auto hv = [&](const char *c) { return f.hv.value(QString::fromLatin1(c)); };
    const QString ciudadExp = nombreCiudad(db, hv("CIUDAEXPEDICION").toInt());
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    // The Letter page's 215.9 mm width less the two 10 mm margins.
    const double ancho = 195.9;
    rep.setTitle(QStringLiteral("SOLICITUD DE AFILIACION"));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Portrait).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    // Starts at 250 tall; the height is raised at the end if the content runs longer.
    Rpt::Band &b = rep.title(250);
    double y = 0;
    // A bold caption 55 wide, then the value across the rest of the width; each row is 4.5 high
    // and advances y by 5.
    auto linea = [&](const QString &a, const QString &v) {
        b.label(0, y, 55, 4.5, a).bold();
        b.label(55, y, ancho - 55, 4.5, v);
        y += 5;
    };
    b.label(0, y, ancho, 6, e.nombre).center().bold().size(11);
    y += 7;
    b.label(0, y, ancho, 6, QStringLiteral("SOLICITUD DE AFILIACION")).center().bold().size(11);
    y += 9;
    linea(QStringLiteral("Nombre :"), QStringList{t.primerApellido, t.segundoApellido, t.primerNombre, t.segundoNombre}.join(QLatin1Char(' ')));
    linea(QStringLiteral("Nùmero Documento :"), Fmt::formatFloat(QStringLiteral("###,###."), nit) + QStringLiteral(" De ") + ciudadExp);
    linea(QStringLiteral("Dirección :"), t.direccion + QStringLiteral(" [") + nombreCiudad(db, t.ciudad) + QStringLiteral("]"));
    linea(QStringLiteral("Fecha Expedición :"), fechaLarga(hv("FECHAEXPEDICION").toDate()) + QStringLiteral(" Expedida En ") + ciudadExp);
    linea(QStringLiteral("Telefonos :"), t.telefono);
    linea(QStringLiteral("Email :"), t.email);
    linea(QStringLiteral("Fecha Nacimiento :"), fechaLarga(hv("FECHANACIMIENTO").toDate()));
    linea(QStringLiteral("Estado Civil :"), textoCodigo(QStringLiteral("ESTADOCIVIL"), hv("ESTADOCIVIL").toString()));
    linea(QStringLiteral("Grado Escolaridad :"), textoCodigo(QStringLiteral("GRADOESCOLARIDAD"), hv("GRADOESCOLARIDAD").toString()));
    linea(QStringLiteral("Tipo Vivienda :"), textoCodigo(QStringLiteral("TIPOVIVIENDA"), hv("TIPOVIVIENDA").toString()));
    linea(QStringLiteral("Profesión u Oficio :"), hv("PROFESIONOOFICIO").toString());
    linea(QStringLiteral("Estrato :"), hv("ESTRATO").toString());
    linea(QStringLiteral("Arrendador :"), hv("VIVIENDAARRENDADOR").toString() + QStringLiteral("  ") + hv("VIVIENDAARRENDADORT").toString());
    linea(QStringLiteral("Conyuge :"), hv("CONYUGE").toString());
    y += 2;
    linea(QStringLiteral("Entidad Donde Labora"), hv("ENTIDADLABORA").toString());
    linea(QStringLiteral("Dependencia"), hv("ENTIDADDEPENDENCIA").toString());
    linea(QStringLiteral("Cargo"), hv("ENTIDADCARGO").toString());
    linea(QStringLiteral("Fecha De Ingreso"), fechaLarga(hv("ENTIDADFECHAINGRESO").toDate()));
    linea(QStringLiteral("Dirección"), hv("ENTIDADDIRECCION").toString());
    linea(QStringLiteral("Telefono"), hv("ENTIDADTELEFONO").toString());
    linea(QStringLiteral("Correo Electronico"), hv("ENTIDADMAIL").toString());
    linea(QStringLiteral("Ciudad"), nombreCiudad(db, hv("ENTIDADCIUDAD").toInt()));
    linea(QStringLiteral("Tipo De Contrato"), hv("ENTIDADTIPOCONTRATO").toString());
    linea(QStringLiteral("Salario Basico"), Fmt::formatFloat(kMonto, hv("ENTIDADSALARIO").toDouble()));
    linea(QStringLiteral("Otros Ingresos"), Fmt::formatFloat(kMonto, hv("OTROSINGRESOS").toDouble()));
    linea(QStringLiteral("Detallelos"), hv("OTROSINGRESOSD").toString());
    y += 2;
    b.label(0, y, ancho, 4.5, QStringLiteral("Personas a Cargo")).bold();
    y += 5;
    for (const ACargo &a : f.aCargo) {
        b.label(5, y, 90, 4.5, a.nombre);
        static const QStringList parentescos{QStringLiteral("Padre"), QStringLiteral("Madre"), QStringLiteral("Hijo"),
                                             QStringLiteral("Hija"), QStringLiteral("Hermano"), QStringLiteral("Hermana"),
                                             QStringLiteral("Conyuge")};
        // Codes "1" to "7" index this list; anything else, an empty code included, falls back to
        // "Padre".
        b.label(95, y, 40, 4.5, parentescos.value(a.parentesco.toInt() - 1, parentescos.first()));
        b.label(135, y, 40, 4.5, fechaLarga(a.nacimiento));
        y += 4.5;
    }
    b.label(0, y, ancho, 4.5, QStringLiteral("Referencias")).bold();
    y += 5;
    for (const Referencia &r : f.referencias) {
        b.label(5, y, 60, 4.5, r.nombre);
        b.label(65, y, 55, 4.5, r.direccion);
        b.label(120, y, 40, 4.5, nombreCiudad(db, r.ciudad));
        b.label(160, y, 35, 4.5, r.telefono);
        y += 4.5;
    }
    y += 3;
    b.label(0, y, ancho, 4.5, QStringLiteral("Por Medio de la presente autorizo a:") + QStringLiteral(" ") + e.nombre);
    y += 5;
    b.label(0, y, ancho, 4.5, QStringLiteral("para que descuenten de mi sueldo el siguiente Valor de $"));
    y += 6;
    b.label(0, y, ancho, 9, QStringLiteral("Certifico que toda la información suministrada es veridica y me comprometo a "
                                           "INFORMAR CUALQUIER CAMBIO que sobre ella pueda presentar")).wrap();
    y += 10;
    b.label(0, y, ancho, 9, QStringLiteral("Por medio de la presente me comprometo a pagar mensualmente el valor de ($50..000) "
                                           "Cincuenta mil  Pesos que en adelante conformaran mis aportes sociales al Fondo.")).wrap();
    y += 16;
    b.line(0, y, 60, y);
    b.line(70, y, 130, y);
    y += 1;
    b.label(0, y, 60, 4.5, QStringLiteral("Firma Solicitante"));
    b.label(70, y, 60, 4.5, QStringLiteral("Firma de quien recibe"));
    b.label(140, y, 56, 4.5, QStringLiteral("Calificaciòn Final") + QStringLiteral("      / 100"));
    y += 5;
    b.label(0, y, 60, 4.5, QStringLiteral("C.C Nro."));
    b.label(70, y, 70, 4.5, QStringLiteral("Nombre Responsable APROBACION"));
    b.label(140, y, 30, 4.5, QStringLiteral("Acta"));
    b.label(170, y, 26, 4.5, QStringLiteral("Fecha"));
    // Grows the band when y + 6 exceeds 250, so long lists of dependants or references are not
    // clipped.
    b.height(std::max(250.0, y + 6));
    // The source holds one empty row; every printed value is already fixed in the title band's
    // labels.
    inf.fuente = std::make_unique<Rpt::ListSource>(QVector<QVariantMap>{QVariantMap{}});
    return inf;
}

} // namespace HojaVida
