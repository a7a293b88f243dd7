/*
 * Moves third parties (TERCEROS) and the chart of accounts (PLANUNICOCUENTAS) between the database
 * and spreadsheet sheets, and writes the associates' report for the Superintendencia. Each import
 * checks its row range and reads the rows one by one. A refused row gets a refusal mark and a
 * reason beside it. The rest are gathered in batches that escribirLote stores in one transaction
 * each, falling back to one transaction per row when the database refuses one. A key repeated
 * inside a batch flushes the batch first, so the later row is read as an update. Exports write a
 * registry header in rows 1–3 and data below it, and return how many rows they wrote.
 */
#include "MaestrosHoja.h"

#include "Cuentas.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "Schema.h"
#include "Terceros.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <utility>
#include <stdexcept>

namespace {

// A batch is also flushed early when a key repeats in it, and whatever is left is flushed after
// the last row.
constexpr int kLote = 500;   // rows per transaction

// Writes rows 1–3 of an export: the name from the first REGISTRO row, its NIT with thousands
// grouping followed by '-' and the check digit, and the date. With REGISTRO empty, the name is
// empty and the NIT is formatted from 0. The check digit is computed only for a NIT above zero and
// is written as 0 otherwise.
QString cabeceraRegistro(const QSqlDatabase &db, Xlsx::Sheet &hoja, const QDate &hoy)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 1 NOMBRE, NIT FROM REGISTRO"));
    QString nombre;
    double nit = 0;
    if (Db::next(q)) {
        nombre = Db::text(q, 0);
        nit = Db::number(q, 1);
    }
    hoja.setText(1, 1, nombre);
    hoja.setText(2, 1, Fmt::formatFloat(QStringLiteral("###,###"), nit) + QLatin1Char('-')
                           + QString::number(nit > 0 ? DigitoVerificacion(nit) : 0));
    hoja.setText(3, 1, QStringLiteral("TERCEROS A Fecha : ") + Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), hoy));
    return nombre;
}

// Throws std::invalid_argument before any row is read when the first row is below 1, the last is
// before the first, or the last passes the sheet's row limit. A single row (inicial == final) is
// allowed.
void exigirRango(int inicial, int final)
{
    if (inicial < 1 || final < inicial || final > Xlsx::Sheet::MaxRows)
        throw std::invalid_argument(
            QStringLiteral("Las filas deben ir de 1 a %1 y la final no puede ser menor que la inicial")
                .arg(Xlsx::Sheet::MaxRows).toStdString());
}

// NIT as whole-number text with no grouping: 900123456.0 gives "900123456".
QString nitTexto(double nit) { return QString::number(nit, 'f', 0); }

// Text of a cell as the user typed it: numbers without a decimal part come as
// whole numbers ("170001", not "170001.0").
QString celda(const Xlsx::Sheet &hoja, int fila, int col) { return hoja.text(fila, col).trimmed(); }

// A TERCEROS column paired with the most characters an imported cell may hold for it.
struct Largo
{
    const char *columna;
    int largo;
};
// A column missing here, such as CODIGOCIUDAD, has no length check, because largoDe returns 0 for
// it.
constexpr Largo kLargos[] = {{"TIPODOC", 2},         {"RAZONSOCIAL", 120}, {"PRIMERAPELLIDO", 20},
                             {"SEGUNDOAPELLIDO", 20}, {"PRIMERNOMBRE", 20}, {"SEGUNDONOMBRE", 20},
                             {"DIRECCION", 120},      {"TELEFONO", 60},     {"EMAIL", 120},
                             {"WEB", 120},            {"REGIMEN", 1}};

int largoDe(const QString &columna)
{
    for (const Largo &l : kLargos)
        if (columna == QLatin1String(l.columna))
            return l.largo;
    return 0;
}

// Writes the row's mark in colMarca. An empty reason clears the reason cell, so no older reason
// stays beside a stored row, and counts nothing. A non-empty reason is written, counts the row as
// refused and adds "Fila N: reason" to the summary. Stored rows are counted by the caller.
void marcar(Xlsx::Sheet &hoja, int fila, const QString &marca, const QString &motivo, ResumenImportacion &r,
            int colMarca, int colMotivo)
{
    hoja.setText(fila, colMarca, marca);
    if (motivo.isEmpty()) {
        hoja.clear(fila, colMotivo);
        return;
    }
    hoja.setText(fila, colMotivo, motivo);
    ++r.rechazados;
    r.rechazos << QStringLiteral("Fila %1: %2").arg(fila).arg(motivo);
}

// Writes one batch in one transaction. When the database refuses one of its
// rows, the batch is undone and its rows are written one by one, so that only
// the refused row stays out.
template <typename FilaT, typename Grabar, typename Marca>
void escribirLote(const QSqlDatabase &db, const QVector<FilaT> &lote, Grabar grabarFila, Marca marcaDe,
                  Xlsx::Sheet &hoja, ResumenImportacion &r, int colMarca, int colMotivo, const QString &rechazo)
{
    // An empty batch opens no transaction.
    if (lote.isEmpty())
        return;
    try {
        // All rows go into one transaction. A DbError from any row skips the commit and every
        // mark, and control falls to the row-by-row pass below.
        Db::Transaction tx(db);
        for (const FilaT &f : lote)
            grabarFila(f);
        tx.commit();
        // Marks are written only after the commit, so they describe rows that were really stored.
        for (const FilaT &f : lote) {
            marcar(hoja, f.fila, marcaDe(f), {}, r, colMarca, colMotivo);
            // existe was decided when the row was prepared: an update counts as modified and an
            // insert as stored.
            ++(f.existe ? r.modificados : r.grabados);
        }
        return;
    } catch (const Db::DbError &) {
    }
    // After a refused batch, each row gets its own transaction, so the rows before and after the
    // refused one are still stored. Only DbError is caught; any other exception leaves the import.
    for (const FilaT &f : lote) {
        try {
            Db::Transaction tx(db);
            grabarFila(f);
            tx.commit();
            marcar(hoja, f.fila, marcaDe(f), {}, r, colMarca, colMotivo);
            ++(f.existe ? r.modificados : r.grabados);
        } catch (const Db::DbError &e) {
            // The database's message becomes the row's reason, written beside the refusal mark.
            marcar(hoja, f.fila, rechazo, e.message(), r, colMarca, colMotivo);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- third parties

namespace HojaTerceros {

// Header texts of the 14 third-party columns in sheet order. Their positions match the default
// sheet columns in camposPorDefecto: Identificacion is column 1 and Clase column 14. Column 2, the
// check digit, has no field, because the digit is recomputed on import.
QStringList titulos()
{
    return {QStringLiteral("Identificacion"),   QStringLiteral("Digito de Verificacion"),
            QStringLiteral("Tipo Documento"),   QStringLiteral("Razon Social"),
            QStringLiteral("Primer Apellido"),  QStringLiteral("Segundo Apellido"),
            QStringLiteral("Primer Nombre"),    QStringLiteral("Segundo Nombre"),
            QStringLiteral("Direccion"),        QStringLiteral("Telefono"),
            QStringLiteral("Codigo de Ciudad"), QStringLiteral("Email"),
            QStringLiteral("Web"),              QStringLiteral("Clase")};
}

// Each entry names a TERCEROS column, the label that messages use, a flag that is set on all
// twelve, and the sheet column to read, 3 to 14.
QVector<Campo> Opciones::camposPorDefecto()
{
    return {{QStringLiteral("TIPODOC"), QStringLiteral("Tipo De Documento"), true, 3},
            {QStringLiteral("RAZONSOCIAL"), QStringLiteral("Razon Social"), true, 4},
            {QStringLiteral("PRIMERAPELLIDO"), QStringLiteral("Primer Apellido"), true, 5},
            {QStringLiteral("SEGUNDOAPELLIDO"), QStringLiteral("Segundo Apellido"), true, 6},
            {QStringLiteral("PRIMERNOMBRE"), QStringLiteral("Primer Nombre"), true, 7},
            {QStringLiteral("SEGUNDONOMBRE"), QStringLiteral("Segundo Nombre"), true, 8},
            {QStringLiteral("DIRECCION"), QStringLiteral("Direcciòn"), true, 9},
            {QStringLiteral("TELEFONO"), QStringLiteral("Telèfono"), true, 10},
            {QStringLiteral("CODIGOCIUDAD"), QStringLiteral("Codigo Ciudad"), true, 11},
            {QStringLiteral("EMAIL"), QStringLiteral("EMail"), true, 12},
            {QStringLiteral("WEB"), QStringLiteral("Web"), true, 13},
            {QStringLiteral("REGIMEN"), QStringLiteral("Clase"), true, 14}};
}

// Writes only the bold title row 1.
void plantilla(Xlsx::Sheet &hoja)
{
    const QStringList t = titulos();
    for (int c = 0; c < t.size(); ++c) {
        hoja.setText(1, c + 1, t.at(c));
        hoja.setBold(1, c + 1);
    }
}

namespace {

// One prepared row: its sheet row, used for marking, the third party to store, and whether a
// TERCEROS row with that NIT existed when it was prepared, which chooses UPDATE or INSERT.
struct Fila
{
    int fila = 0;
    Tercero t;
    bool existe = false;
};

// Checks one row and builds what it stores; an empty text when it can be stored.
QString preparar(const QSqlDatabase &db, const Xlsx::Sheet &hoja, const Opciones &o, int fila, Fila &f,
                 QHash<int, bool> &ciudades)
{
    // The sheet row is set first so that a refused row can still be marked. The first fault
    // returns at once, and later cells are left unread.
    f.fila = fila;
    QString error;
    double nit = 0;
    // Column 1 is read as the NIT whatever the options say. When leerNitConDigito cannot read it,
    // its message in error becomes the reason.
    const QString nitCelda = celda(hoja, fila, 1);
    if (nitCelda.isEmpty())
        return QStringLiteral("Falta la identificación");
    if (!leerNitConDigito(nitCelda, &error, &nit))
        return error;
    if (nit <= 0)
        return QStringLiteral("La identificación debe ser mayor que cero");
    // The stored record is the base. On an update, fields not marked in the options keep their
    // stored values; on an insert they take a default Tercero's.
    const std::optional<Tercero> actual = Terceros(db).leer(nit);
    f.existe = actual.has_value();
    f.t = actual.value_or(Tercero());
    f.t.nit = nit;
    for (const Campo &c : o.campos) {
        if (!c.marcado)
            continue;
        const QString v = celda(hoja, fila, c.columnaHoja);
        // An empty cell clears the city to null. Otherwise the cell must read as an integer and
        // the city must exist. Each code's existence is asked once per import and kept in
        // ciudades, so 500 rows naming the same city run a single query.
        if (c.columna == QLatin1String("CODIGOCIUDAD")) {
            if (v.isEmpty()) {
                f.t.codigoCiudad = QVariant();
                continue;
            }
            const Fmt::Parsed p = Fmt::parseInteger(v, 1);
            if (!p.ok)
                return QStringLiteral("Código de ciudad no válido: %1").arg(v);
            const int ciudad = int(p.value);
            if (!ciudades.contains(ciudad))
                ciudades.insert(ciudad, Db::scalar(db, QStringLiteral("SELECT 1 FROM CIUDADES WHERE CIUDAD = ?"),
                                                   {ciudad}).isValid());
            if (!ciudades.value(ciudad))
                return QStringLiteral("No existe la ciudad %1").arg(ciudad);
            f.t.codigoCiudad = ciudad;
            continue;
        }
        // A cell longer than its limit is refused, not cut: a 3-character TIPODOC against its
        // limit of 2 is refused.
        const int largo = largoDe(c.columna);
        if (largo > 0 && v.size() > largo)
            return QStringLiteral("%1 tiene más de %2 caracteres").arg(c.etiqueta).arg(largo);
        // Marked text fields take the trimmed cell even when it is empty, overwriting the stored
        // value. EMAIL and WEB are lowercased.
        if (c.columna == QLatin1String("TIPODOC"))
            f.t.tipoDoc = v;
        else if (c.columna == QLatin1String("RAZONSOCIAL"))
            f.t.razonSocial = v;
        else if (c.columna == QLatin1String("PRIMERAPELLIDO"))
            f.t.primerApellido = v;
        else if (c.columna == QLatin1String("SEGUNDOAPELLIDO"))
            f.t.segundoApellido = v;
        else if (c.columna == QLatin1String("PRIMERNOMBRE"))
            f.t.primerNombre = v;
        else if (c.columna == QLatin1String("SEGUNDONOMBRE"))
            f.t.segundoNombre = v;
        else if (c.columna == QLatin1String("DIRECCION"))
            f.t.direccion = v;
        else if (c.columna == QLatin1String("TELEFONO"))
            f.t.telefono = v;
        else if (c.columna == QLatin1String("EMAIL"))
            f.t.email = v.toLower();
        else if (c.columna == QLatin1String("WEB"))
            f.t.web = v.toLower();
        else if (c.columna == QLatin1String("REGIMEN")) {
            if (!v.isEmpty() && !QStringLiteral("1234").contains(v))
                return QStringLiteral("Clase no válida: %1 (1 proveedor, 2 empleado, 3 asociado, 4 conductor)").arg(v);
            // An empty class is accepted and stored empty.
            f.t.regimen = v;
        }
    }
    // For document type 13, the business name is rebuilt from the name parts by
    // componerRazonSocial and cut to 120 characters, replacing any imported RAZONSOCIAL.
    if (f.t.tipoDoc.trimmed() == QLatin1String("13"))
        f.t.razonSocial = Terceros::componerRazonSocial(f.t).left(120);
    // The check digit is always recomputed from the NIT.
    f.t.dv = QString::number(DigitoVerificacion(nit));
    return {};
}

void grabar(const QSqlDatabase &db, const Fila &f)
{
    const Tercero &t = f.t;
    // These 13 values are in the column order of both statements. A new column must go in the same
    // place here, in the SET list and in the INSERT list.
    const QVariantList comunes{t.dv,        t.tipoDoc,  t.razonSocial, t.primerApellido,
                               t.segundoApellido, t.primerNombre, t.segundoNombre, t.direccion,
                               t.telefono,  t.codigoCiudad, t.email,   t.web,
                               t.regimen};
    // An update leaves AUTORETENEDOR and FECHAGRABACION as stored. An insert adds the NIT,
    // AUTORETENEDOR from a default Tercero, and the current time.
    if (f.existe) {
        Db::exec(db,
                 QStringLiteral("UPDATE TERCEROS SET DV = ?, TIPODOC = ?, RAZONSOCIAL = ?, PRIMERAPELLIDO = ?, "
                                "SEGUNDOAPELLIDO = ?, PRIMERNOMBRE = ?, SEGUNDONOMBRE = ?, DIRECCION = ?, TELEFONO = ?, "
                                "CODIGOCIUDAD = ?, EMAIL = ?, WEB = ?, REGIMEN = ? WHERE NIT = ?"),
                 comunes + QVariantList{t.nit});
    } else {
        Db::exec(db,
                 QStringLiteral("INSERT INTO TERCEROS (DV, TIPODOC, RAZONSOCIAL, PRIMERAPELLIDO, SEGUNDOAPELLIDO, "
                                "PRIMERNOMBRE, SEGUNDONOMBRE, DIRECCION, TELEFONO, CODIGOCIUDAD, EMAIL, WEB, REGIMEN, "
                                "NIT, AUTORETENEDOR, FECHAGRABACION) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 comunes + QVariantList{t.nit, t.autoretenedor, QDateTime::currentDateTime()});
    }
}

} // namespace

// Checks the range and every option's sheet column before any row is read, so a bad option changes
// nothing.
ResumenImportacion importar(const QSqlDatabase &db, Xlsx::Sheet &hoja, const Opciones &o, const AvanceHoja &avance)
{
    exigirRango(o.filaInicial, o.filaFinal);
    // Every field's column is checked, whether the field is marked or not.
    for (const Campo &c : o.campos)
        if (c.columnaHoja < 1 || c.columnaHoja > Xlsx::Sheet::MaxColumns)
            throw std::invalid_argument(
                QStringLiteral("La columna de %1 debe ser un número entre 1 y %2").arg(c.etiqueta)
                    .arg(Xlsx::Sheet::MaxColumns).toStdString());
    ResumenImportacion r;
    QHash<int, bool> ciudades;
    QVector<Fila> lote;
    // After exigirRango, total is at least 1.
    const int total = o.filaFinal - o.filaInicial + 1;
    // A stored row is marked kRegrabado when it updated an existing third party and kGrabado when
    // it was inserted.
    auto marcaDe = [](const Fila &f) { return f.existe ? kRegrabado : kGrabado; };
    auto grabarFila = [&db](const Fila &f) { grabar(db, f); };
    for (int fila = o.filaInicial; fila <= o.filaFinal; ++fila) {
        Fila f;
        const QString motivo = preparar(db, hoja, o, fila, f, ciudades);
        if (!motivo.isEmpty())
            marcar(hoja, fila, kNoGrabo, motivo, r, kColumnaMarca, kColumnaMotivo);
        else {
            // The NIT is already waiting in the batch, so the batch is written first and the row
            // is prepared again. It now finds the stored record and becomes an update. With rows
            // 10 and 12 sharing a NIT, row 10 is inserted and row 12 updates it.
            if (std::any_of(lote.begin(), lote.end(), [&](const Fila &g) { return g.t.nit == f.t.nit; })) {
                // The same NIT twice in one batch: the first row is stored before the second is read again.
                escribirLote(db, std::exchange(lote, {}), grabarFila, marcaDe, hoja, r, kColumnaMarca,
                             kColumnaMotivo, kNoGrabo);
                preparar(db, hoja, o, fila, f, ciudades);
            }
            lote.append(f);
        }
        // Checked after every row, so a batch never holds more than kLote rows.
        if (lote.size() >= kLote)
            escribirLote(db, std::exchange(lote, {}), grabarFila, marcaDe, hoja, r, kColumnaMarca, kColumnaMotivo,
                         kNoGrabo);
        // hechas counts rows looked at, refused or not. With 2500 rows, progress is reported at
        // 1000, 2000 and 2500.
        const int hechas = fila - o.filaInicial + 1;
        if (avance && (hechas % 1000 == 0 || hechas == total))
            avance(fila, hechas, total, nitTexto(f.t.nit));
    }
    // The last, partial batch.
    escribirLote(db, lote, grabarFila, marcaDe, hoja, r, kColumnaMarca, kColumnaMotivo, kNoGrabo);
    return r;
}

// Lists third parties by NIT from row 4. Column 1 is the grouped NIT; columns 2–14 follow the
// SELECT, whose order matches titulos(). Returns fila - 4, which is 0 when TERCEROS is empty.
int exportar(const QSqlDatabase &db, Xlsx::Sheet &hoja, const QDate &hoy)
{
    cabeceraRegistro(db, hoja, hoy);
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NIT, DV, TIPODOC, RAZONSOCIAL, PRIMERAPELLIDO, SEGUNDOAPELLIDO, "
                                              "PRIMERNOMBRE, SEGUNDONOMBRE, DIRECCION, TELEFONO, CODIGOCIUDAD, EMAIL, "
                                              "WEB, REGIMEN FROM TERCEROS ORDER BY NIT"));
    int fila = 4;
    while (Db::next(q)) {
        hoja.setText(fila, 1, Fmt::formatFloat(QStringLiteral("###,###"), Db::number(q, 0)));
        for (int c = 1; c < 14; ++c)
            hoja.setText(fila, c + 1, Db::valueText(q.value(c)));
        ++fila;
    }
    return fila - 4;
}

// Rows 1–3 hold a title, the company name and the date. Row 4 holds 27 column titles, and data
// starts at row 5. Listed are third parties with AFILIADOFONDO 'A', or 'R' with FECHARETIRO on or
// after retiradosHasta. Returns the number of data rows.
int reporteSuperintendencia(const QSqlDatabase &db, Xlsx::Sheet &hoja, const QDate &retiradosHasta, const QDate &hoy)
{
    hoja.setText(1, 1, QStringLiteral("Superintendencia de la Economia Solidaria"));
    hoja.setText(2, 1, Db::valueText(Db::scalar(db, QStringLiteral("SELECT FIRST 1 NOMBRE FROM REGISTRO"))));
    hoja.setText(3, 1, QStringLiteral("Asociados Empleados y Deudores por Venta de Bienes y Servicios : ")
                           + Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), hoy));
    const QStringList t{
        QStringLiteral("Tipo de identificación"), QStringLiteral("Número de identificación"),
        QStringLiteral("Primer apellido"), QStringLiteral("Segundo apellido"), QStringLiteral("Nombres"),
        QStringLiteral("Fecha de ingreso"), QStringLiteral("Teléfono"), QStringLiteral("Dirección"),
        QStringLiteral("Asociado"), QStringLiteral("Activo"), QStringLiteral("Actividad económica"),
        QStringLiteral("Código Municipio"), QStringLiteral("EMail"), QStringLiteral("Genero"),
        QStringLiteral("Empleado"), QStringLiteral("TipoContrato"), QStringLiteral("NivelEscolaridad"),
        QStringLiteral("Estrato"), QStringLiteral("NivelIngresos"), QStringLiteral("FechaNacimiento"),
        QStringLiteral("EstadoCivil"), QStringLiteral("MujerCabezaFamilia"), QStringLiteral("Ocupacion"),
        QStringLiteral("Sector Economico"), QStringLiteral("Jornada Laboral"),
        QStringLiteral("Fecha de Retiro (ExAsociado)"), QStringLiteral("AsistioUltAsamblea")};
    for (int c = 0; c < t.size(); ++c)
        hoja.setText(4, c + 1, t.at(c));

    // The associates' personal data: each column read when the database has it.
    const QStringList hv{QStringLiteral("ACTIVIDADECONOMINA"), QStringLiteral("GENERO"), QStringLiteral("EMPLEADO"),
                         QStringLiteral("ENTIDADTIPOCONTRATO"), QStringLiteral("GRADOESCOLARIDAD"),
                         QStringLiteral("ESTRATO"), QStringLiteral("ENTIDADSALARIO"), QStringLiteral("FECHANACIMIENTO"),
                         QStringLiteral("ESTADOCIVIL"), QStringLiteral("PROFESIONOOFICIO"),
                         QStringLiteral("SECTORECONOMICO"), QStringLiteral("JORNADALABORAL"),
                         QStringLiteral("ASISTIOASAMBLEA")};
    const Db::SelfRepair probe(db);
    // When TERCEROSHV is missing it is not joined, and each of its columns is selected as NULL. A
    // column missing from it is also NULL. The list therefore always has 26 columns and the
    // indexes below stay fixed: 0–12 come from TERCEROS and 13–25 follow the order of hv.
    const bool hayHv = probe.relationExists(QStringLiteral("TERCEROSHV"));
    QStringList select{QStringLiteral("T.TIPODOC"), QStringLiteral("T.NIT"), QStringLiteral("T.PRIMERAPELLIDO"),
                       QStringLiteral("T.SEGUNDOAPELLIDO"), QStringLiteral("T.PRIMERNOMBRE"),
                       QStringLiteral("T.SEGUNDONOMBRE"), QStringLiteral("T.FECHAAFILIACION"),
                       QStringLiteral("T.TELEFONO"), QStringLiteral("T.DIRECCION"), QStringLiteral("T.AFILIADOFONDO"),
                       QStringLiteral("T.CODIGOCIUDAD"), QStringLiteral("T.EMAIL"), QStringLiteral("T.FECHARETIRO")};
    for (const QString &c : hv)
        select << ((hayHv && probe.columnExists(QStringLiteral("TERCEROSHV"), c)) ? QStringLiteral("H.") + c
                                                                                 : QStringLiteral("NULL"));
    // With TERCEROSHV present, the plain JOIN lists only the third parties that have a row in it.
    const QString sql =
        QStringLiteral("SELECT %1 FROM TERCEROS T %2 WHERE (T.AFILIADOFONDO = 'A' OR (T.AFILIADOFONDO = 'R' AND "
                       "T.FECHARETIRO >= ?)) ORDER BY T.TIPODOC, T.NIT")
            .arg(select.join(QStringLiteral(", ")),
                 hayHv ? QStringLiteral("JOIN TERCEROSHV H ON H.NIT = T.NIT") : QString());
    // The one parameter is retiradosHasta at 00:00, compared with FECHARETIRO.
    QSqlQuery q = Db::exec(db, sql, {QDateTime(retiradosHasta, QTime(0, 0))});
    // A null date gives an empty text.
    auto fecha = [](const QVariant &v) {
        return v.isNull() ? QString() : Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), v.toDateTime().date());
    };
    int fila = 5;
    while (Db::next(q)) {
        auto txt = [&q](int i) { return Db::valueText(q.value(i)); };
        hoja.setText(fila, 1, txt(0));
        hoja.setText(fila, 2, nitTexto(Db::number(q, 1)));
        hoja.setText(fila, 3, txt(2));
        hoja.setText(fila, 4, txt(3));
        // Both first names joined by a space; a missing second name leaves a trailing space.
        hoja.setText(fila, 5, txt(4) + QLatin1Char(' ') + txt(5));
        hoja.setText(fila, 6, fecha(q.value(6)));
        hoja.setText(fila, 7, txt(7));
        hoja.setText(fila, 8, txt(8));
        // AFILIADOFONDO (index 9) fills both Asociado and Activo.
        hoja.setText(fila, 9, txt(9));
        hoja.setText(fila, 10, txt(9));
        // The economic activity (index 13) comes before the city code and email from TERCEROS.
        hoja.setText(fila, 11, txt(13));
        hoja.setText(fila, 12, txt(10));
        hoja.setText(fila, 13, txt(11));
        hoja.setText(fila, 14, txt(14));
        hoja.setText(fila, 15, txt(15));
        hoja.setText(fila, 16, txt(16));
        static const QHash<QString, QString> grados{{QStringLiteral("1"), QStringLiteral("Primaria")},
                                                    {QStringLiteral("2"), QStringLiteral("Secundaria")},
                                                    {QStringLiteral("3"), QStringLiteral("Tecnico")},
                                                    {QStringLiteral("4"), QStringLiteral("Profesional")},
                                                    {QStringLiteral("5"), QStringLiteral("Otro")}};
        // Codes 1–5 become their names; any other value, null included, writes an empty text.
        hoja.setText(fila, 17, grados.value(txt(17)));
        hoja.setText(fila, 18, txt(18));
        hoja.setText(fila, 19, txt(19));
        hoja.setText(fila, 20, fecha(q.value(20)));
        // Non-null ESTADOCIVIL: 2 is Casado, 3 Union Libre, and any other value, 4 included,
        // Soltero. Column 22 gets S only for 4. A null leaves both cells unwritten.
        const QString civil = txt(21);
        // Without the personal data there is no civil state to name.
        if (!q.value(21).isNull())
            hoja.setText(fila, 21, civil == QLatin1String("2")   ? QStringLiteral("Casado")
                                   : civil == QLatin1String("3") ? QStringLiteral("Union Libre")
                                                                 : QStringLiteral("Soltero"));
        if (!q.value(21).isNull())
            hoja.setText(fila, 22, civil == QLatin1String("4") ? QStringLiteral("S") : QStringLiteral("N"));
        hoja.setText(fila, 23, txt(22));
        hoja.setText(fila, 24, txt(23));
        hoja.setText(fila, 25, txt(24));
        // FECHARETIRO (index 12) goes into column 26 as a date cell, unlike the other dates, which
        // are written as text.
        if (!q.value(12).isNull())
            hoja.setDate(fila, 26, q.value(12).toDateTime().date());
        hoja.setText(fila, 27, txt(25));
        ++fila;
    }
    return fila - 5;
}

} // namespace HojaTerceros

// ---------------------------------------------------------------- accounts

namespace HojaCuentas {

// The three import columns, read from sheet columns 1–3.
QStringList titulos()
{
    return {QStringLiteral("Cuenta"), QStringLiteral("Cuenta Niif"), QStringLiteral("Descripcion")};
}

// Writes only the bold title row 1.
void plantilla(Xlsx::Sheet &hoja)
{
    const QStringList t = titulos();
    for (int c = 0; c < t.size(); ++c) {
        hoja.setText(1, c + 1, t.at(c));
        hoja.setBold(1, c + 1);
    }
}

namespace {

// One account row. nivel is filled only for a new account, and existe chooses UPDATE or INSERT.
struct Fila
{
    int fila = 0;
    QString cuenta;
    QString niif;
    QString descripcion;
    QString nivel;
    bool existe = false;
};

} // namespace

// The same batch flow as third parties, with fixed columns. A row needs an account code and a
// description of at most 120 characters.
ResumenImportacion importar(const QSqlDatabase &db, Xlsx::Sheet &hoja, int filaInicial, int filaFinal,
                            const AvanceHoja &avance)
{
    exigirRango(filaInicial, filaFinal);
    // The levels are read once and used both to check codes and to give a new account its level.
    const NivelesCuenta niveles = NivelesCuenta::leer(db);
    ResumenImportacion r;
    QVector<Fila> lote;
    const int total = filaFinal - filaInicial + 1;
    // An existing account only has its description updated, in both DESCRIPCION and DESCRIPCIONOI;
    // its NIIF code and level stay as stored. A new account gets equal NIVEL and NIVELNIIF and
    // fixed 'S'/'N' flags.
    auto grabarFila = [&db](const Fila &f) {
        if (f.existe)
            Db::exec(db, QStringLiteral("UPDATE PLANUNICOCUENTAS SET DESCRIPCION = ?, DESCRIPCIONOI = ? WHERE CUENTA = ?"),
                     {f.descripcion, f.descripcion, f.cuenta});
        else
            Db::exec(db,
                     QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, NIVELNIIF, DESCRIPCION, "
                                    "DESCRIPCIONOI, MOVIMIENTO, RECIBETERCERO, RECIBECENTROCOSTO, RECIBETASACAMBIO, "
                                    "ADMINISTRAIVA, ADMINISTRAVEHICULOS, TIPOAUXILIAR) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 'S', 'N', 'N', 'N', 'N', 'N', 'N')"),
                     {f.cuenta, f.niif, f.nivel, f.nivel, f.descripcion, f.descripcion});
    };
    auto marcaDe = [](const Fila &f) { return f.existe ? kModificado : kGrabado; };
    for (int fila = filaInicial; fila <= filaFinal; ++fila) {
        Fila f;
        f.fila = fila;
        f.cuenta = celda(hoja, fila, 1);
        f.niif = celda(hoja, fila, 2);
        f.descripcion = celda(hoja, fila, 3);
        QString motivo;
        if (f.cuenta.isEmpty())
            motivo = QStringLiteral("Falta la cuenta");
        else if (f.descripcion.size() > 120)
            motivo = QStringLiteral("La descripción tiene más de 120 caracteres");
        else if (std::any_of(lote.begin(), lote.end(), [&](const Fila &g) { return g.cuenta == f.cuenta; }))
            escribirLote(db, std::exchange(lote, {}), grabarFila, marcaDe, hoja, r, kColumnaMarca, kColumnaMotivo,
                         kRechazado);
        if (motivo.isEmpty()) {
            // Looked up after any flush above, so it sees the rows just written.
            f.existe = PlanCuentas::existe(db, f.cuenta);
            if (!f.existe) {
                // A new account with no NIIF code takes its own code: "110505" with an empty NIIF
                // is checked twice as "110505". The account is checked first, and the first fault
                // becomes the reason.
                if (f.niif.isEmpty())
                    f.niif = f.cuenta;
                for (const QString &codigo : {f.cuenta, f.niif}) {
                    motivo = PlanCuentas::validarCodigo(niveles, codigo);
                    if (!motivo.isEmpty())
                        break;
                }
                // The level comes from the account code alone.
                f.nivel = QString::number(niveles.nivelDe(f.cuenta));
            }
        }
        if (motivo.isEmpty())
            lote.append(f);
        else
            marcar(hoja, fila, kRechazado, motivo, r, kColumnaMarca, kColumnaMotivo);
        // Keeps every batch at or below kLote rows.
        if (lote.size() >= kLote)
            escribirLote(db, std::exchange(lote, {}), grabarFila, marcaDe, hoja, r, kColumnaMarca, kColumnaMotivo,
                         kRechazado);
        const int hechas = fila - filaInicial + 1;
        // Progress shows the code of the row just read, empty when its cell was empty.
        if (avance && (hechas % 1000 == 0 || hechas == total))
            avance(fila, hechas, total, f.cuenta);
    }
    escribirLote(db, lote, grabarFila, marcaDe, hoja, r, kColumnaMarca, kColumnaMotivo, kRechazado);
    return r;
}

// Same registry header as the third-party export. From row 4, account, NIIF account, description
// and DESCRIPCIONOI, ordered by account. Returns the number of rows written.
int exportar(const QSqlDatabase &db, Xlsx::Sheet &hoja, const QDate &hoy)
{
    cabeceraRegistro(db, hoja, hoy);
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, CUENTANIIF, DESCRIPCION, DESCRIPCIONOI FROM "
                                              "PLANUNICOCUENTAS ORDER BY CUENTA"));
    int fila = 4;
    while (Db::next(q)) {
        for (int c = 0; c < 4; ++c)
            hoja.setText(fila, c + 1, Db::valueText(q.value(c)));
        ++fila;
    }
    return fila - 4;
}

} // namespace HojaCuentas
