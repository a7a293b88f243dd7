/*
 * Moves accounting movement lines between the database and a spreadsheet in both directions. An
 * export first checks with `caben` that the rows fit, then lays out the titles and formats with
 * `prepararHoja`, and streams the lines through `recorrer` into `escribirFila` in voucher order.
 * The split export writes each income line (account starting with 41) as two rows. `importar`
 * reads every row with `leerFila`, groups the rows into vouchers by type and number, and writes
 * each voucher whole or rejects all of its rows, marking the outcome in the sheet's result
 * columns. `importarEnComprobante` instead adds each row as a line of one given voucher, writing a
 * receivable or payable in the same transaction when the account's auxiliary type asks for one.
 */
#include "CanjeExcel.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "Sheet.h"
#include "UserMessage.h"
#include "ValidaPeriodo.h"
#include "Pagos.h"
#include "ReemplazoComprobante.h"
#include "Reintento.h"
#include "VoucherEditing.h"
#include "VoucherWriter.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace CanjeExcel {

// The build fails whenever the export's row limit and the sheet's maximum rows differ.
static_assert(kFilasHoja == Xlsx::Sheet::MaxRows, "the export's limit is the sheet's");

namespace {

// Cell formats the export applies by column: amounts with two decimals, third-party ids with
// thousands separators, text ("@") and day/month/year dates.
const QString kFormatoValor = QStringLiteral("###,###.00");
const QString kFormatoNit = QStringLiteral("###,###");
const QString kFormatoTexto = QStringLiteral("@");
const QString kFormatoFecha = QStringLiteral("dd/mm/yyyy");

// One movement line as read from the database, together with its voucher's type, number and date.
struct LineaLeida
{
    QString tipo;
    int numero = 0;
    QDate fecha;
    VoucherLine linea;
};

using Escribir = std::function<void(const LineaLeida &)>;

// The lines an export reads: the company's, of [desde, hasta], of one type
// when `tipo` is not empty. Fills the values bound to the condition.
QString condicion(const QString &compania, const QString &tipo, const QDate &desde, const QDate &hasta,
                  QVariantList *valores)
{
    *valores = {compania, QDateTime(desde, QTime(0, 0)), QDateTime(hasta.addDays(1), QTime(0, 0))};
    // The date range is half-open on the day after `hasta`, so any time of day on `hasta` is
    // included: FECHA >= desde 00:00 and FECHA < (hasta + 1 day) 00:00.
    QString sql = QStringLiteral(" FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND FECHA >= ? AND FECHA < ?");
    // The type is bound last, matching its place after the three values already in `valores`.
    if (!tipo.isEmpty()) {
        sql += QStringLiteral(" AND CODIGOTIPOCOMPROBANTE = ?");
        *valores << tipo;
    }
    // Only the FROM/WHERE part is returned, so `caben` and `recorrer` put their own SELECT in
    // front and always count and read the same lines.
    return sql;
}

// Whether the rows the export would write fit below the titles; the lines
// of income accounts count twice in the split export. Checked before the
// first row is written, so a sheet is never left short of lines.
bool caben(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QDate &desde,
           const QDate &hasta, bool dividido, int maxFilas, QString *error)
{
    // One query gives both the total line count and the count of income lines (accounts starting
    // with 41).
    QVariantList valores;
    const QString desdeDonde = condicion(compania, tipo, desde, hasta, &valores);
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN CUENTA STARTING WITH '41' THEN 1 "
                                          "ELSE 0 END), 0)")
                               + desdeDonde,
                           valores);
    qint64 filas = 0;
    // When the query yields no row, `filas` stays 0 and the export fits.
    if (Db::next(q))
        filas = q.value(0).toLongLong() + (dividido ? q.value(1).toLongLong() : 0);
    // Row 1 holds the titles, so maxFilas - 1 rows remain. For example, 1000 lines of which 300
    // are income take 1300 rows split, 1000 not. The sum is kept in qint64 so it cannot overflow.
    if (filas <= qint64(maxFilas) - 1)
        return true;
    // `error` is optional; the caller still gets false without a message.
    if (error)
        *error = QStringLiteral("El movimiento tiene %1 filas y la hoja admite %2 debajo de los títulos; exporte un "
                                "rango de fechas menor o un solo tipo de comprobante")
                     .arg(filas)
                     .arg(maxFilas - 1);
    return false;
}

// Reads each line matching the condition, ordered by company, type, number and item so a voucher's
// lines come together, hands each one to `escribir`, and returns how many it read.
int recorrer(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QDate &desde,
             const QDate &hasta, const Escribir &escribir)
{
    QVariantList valores;
    const QString sql =
        QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, CUENTA, DETALLE, CODIGOCENTROCOSTO, "
                       "VALOR, TIPO, NIT, DOCUMENTO, PLACA, NUMEROVH, BASEIVA, VALORIVA")
        + condicion(compania, tipo, desde, hasta, &valores)
        + QStringLiteral(" ORDER BY CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM");
    QSqlQuery q = Db::exec(db, sql, valores);
    int n = 0;
    while (Db::next(q)) {
        LineaLeida l;
        // Text columns are trimmed before use.
        l.tipo = q.value(0).toString().trimmed();
        l.numero = q.value(1).toInt();
        l.fecha = q.value(2).toDateTime().date();
        l.linea.cuenta = q.value(3).toString().trimmed();
        l.linea.detalle = q.value(4).toString().trimmed();
        l.linea.centroCosto = q.value(5).toString().trimmed();
        l.linea.valor = q.value(6).toDouble();
        // Any side other than "C" after trimming and upper-casing, an empty one included, is read
        // as debit.
        l.linea.tipo = q.value(7).toString().trimmed().toUpper() == QLatin1String("C") ? QLatin1Char('C')
                                                                                        : QLatin1Char('D');
        l.linea.nit = q.value(8).toDouble();
        l.linea.documento = q.value(9).toString().trimmed();
        l.linea.placa = q.value(10).toString().trimmed();
        l.linea.numeroVh = q.value(11).toInt();
        l.linea.baseIva = q.value(12).toDouble();
        l.linea.valorIva = q.value(13).toDouble();
        escribir(l);
        ++n;
    }
    return n;
}

// Writes one line across columns 1-14 in title order. A zero third-party id or vehicle number
// leaves its cell empty, while the IVA base and value are always written, even when zero.
void escribirFila(Xlsx::Sheet &hoja, int fila, const LineaLeida &l)
{
    const VoucherLine &v = l.linea;
    hoja.setText(fila, 1, l.tipo);
    hoja.setNumber(fila, 2, l.numero);
    hoja.setDate(fila, 3, l.fecha);
    hoja.setText(fila, 4, v.cuenta);
    hoja.setText(fila, 5, v.detalle);
    hoja.setText(fila, 6, v.centroCosto);
    hoja.setNumber(fila, 7, v.valor);
    hoja.setText(fila, 8, QString(v.tipo));
    if (v.nit != 0)
        hoja.setNumber(fila, 9, v.nit);
    hoja.setText(fila, 10, v.documento);
    hoja.setText(fila, 11, v.placa);
    if (v.numeroVh != 0)
        hoja.setNumber(fila, 12, v.numeroVh);
    hoja.setNumber(fila, 13, v.baseIva);
    hoja.setNumber(fila, 14, v.valorIva);
}

// --- Reading a row ----------------------------------------------------------

struct Fila
{
    // Sheet row number, kept so results and reasons can be written back onto the same row.
    int fila = 0;
    QString tipo;
    int numero = 0;
    QDate fecha;
    VoucherLine linea;
    QString error;   // empty: the row is sound
};

// Only the title columns (1 to kTitulos.size()) are looked at, so result columns filled by an
// earlier run do not make a row count as non-empty.
bool vacia(const Xlsx::Sheet &hoja, int fila)
{
    for (int c = 1; c <= kTitulos.size(); ++c)
        if (!hoja.text(fila, c).trimmed().isEmpty())
            return false;
    return true;
}

// A number cell must be whole and within [min, max]: 7.0 gives 7, while 12.5 or a value past max
// is rejected. A text cell goes to Fmt::parseInteger with the same range. On failure `error` is
// set and `valor` is untouched.
bool entero(const Xlsx::CellValue &v, qint64 min, qint64 max, qint64 *valor, QString *error)
{
    if (v.type() == Xlsx::CellValue::Type::Number) {
        const double d = v.number();
        if (d != std::floor(d) || d < double(min) || d > double(max)) {
            *error = QStringLiteral("no es un número entero válido: %1").arg(v.toString());
            return false;
        }
        *valor = qint64(d);
        return true;
    }
    const Fmt::Parsed p = Fmt::parseInteger(v.toString().trimmed(), min, max);
    if (!p.ok) {
        *error = p.error;
        return false;
    }
    *valor = qint64(p.value);
    return true;
}

// A number cell must be finite, not negative unless `negativo`, and carry at most two decimals.
// 10.25 passes, while 10.005 is rejected because it differs from its two-decimal rounding by more
// than 1e-7. Text cells go to Fmt::parseAmount.
bool importe(const Xlsx::CellValue &v, bool negativo, double *valor, QString *error)
{
    if (v.type() == Xlsx::CellValue::Type::Number) {
        const double d = v.number();
        if (!std::isfinite(d) || (!negativo && d < 0) || std::fabs(Fmt::Round2(d) - d) > 1e-7) {
            *error = QStringLiteral("no es un valor válido: %1").arg(v.toString());
            return false;
        }
        *valor = Fmt::Round2(d);
        return true;
    }
    const Fmt::Parsed p = Fmt::parseAmount(v.toString().trimmed(), negativo);
    if (!p.ok) {
        *error = p.error;
        return false;
    }
    *valor = p.value;
    return true;
}

// A date cell is taken as it is. Text is tried against the four patterns in order and the first
// valid match wins; an invalid QDate means none matched.
QDate fecha(const Xlsx::CellValue &v)
{
    if (v.type() == Xlsx::CellValue::Type::Date)
        return v.date();
    const QString t = v.toString().trimmed();
    for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "dd MM yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// Checks the columns left to right and stops at the first failure, with the error reading "title:
// reason". The fields read before the failure stay filled in.
Fila leerFila(const Xlsx::Sheet &hoja, int n)
{
    Fila f;
    f.fila = n;
    // Returns a copy of `f` carrying the error.
    auto falla = [&](const QString &columna, const QString &motivo) {
        f.error = QStringLiteral("%1: %2").arg(columna, motivo);
        return f;
    };
    QString error;
    f.tipo = hoja.text(n, 1).trimmed().toUpper();
    // The type must be 1 to 5 characters after trimming and upper-casing.
    if (f.tipo.isEmpty() || f.tipo.size() > 5)
        return falla(kTitulos[0], QStringLiteral("falta o es demasiado largo"));
    qint64 entero64 = 0;
    // The number must be from 1 up to the largest int, so the narrowing below keeps its value.
    if (!entero(hoja.value(n, 2), 1, 2147483647, &entero64, &error))
        return falla(kTitulos[1], error);
    f.numero = int(entero64);
    f.fecha = fecha(hoja.value(n, 3));
    if (!f.fecha.isValid())
        return falla(kTitulos[2], QStringLiteral("no es una fecha: %1").arg(hoja.text(n, 3)));
    VoucherLine &l = f.linea;
    l.cuenta = hoja.text(n, 4).trimmed();
    // The account must be 1 to 15 characters.
    if (l.cuenta.isEmpty() || l.cuenta.size() > 15)
        return falla(kTitulos[3], QStringLiteral("falta o es demasiado larga"));
    l.detalle = hoja.text(n, 5).trimmed();
    l.centroCosto = hoja.text(n, 6).trimmed();
    // A blank value gets its own message before the amount is parsed.
    if (hoja.text(n, 7).trimmed().isEmpty())
        return falla(kTitulos[6], QStringLiteral("falta el valor"));
    // Negative values are refused; the side in column 8 carries the direction.
    if (!importe(hoja.value(n, 7), false, &l.valor, &error))
        return falla(kTitulos[6], error);
    const QString lado = hoja.text(n, 8).trimmed().toUpper();
    if (lado != QLatin1String("D") && lado != QLatin1String("C"))
        return falla(kTitulos[7], QStringLiteral("debe ser D o C: \"%1\"").arg(hoja.text(n, 8)));
    // `lado` is exactly "D" or "C" here, so its first character is the side.
    l.tipo = lado.at(0);
    const Xlsx::CellValue nit = hoja.value(n, 9);
    // A numeric third-party id must be a whole number with at most fifteen digits. Text goes
    // through validarNit, which also fills `l.nit`. An empty cell leaves the default.
    if (nit.type() == Xlsx::CellValue::Type::Number) {
        if (!entero(nit, 0, 999999999999999LL, &entero64, &error))
            return falla(kTitulos[8], error);
        l.nit = double(entero64);
    } else if (!nit.toString().trimmed().isEmpty() && !validarNit(nit.toString(), &error, &l.nit)) {
        return falla(kTitulos[8], error);
    }
    l.documento = hoja.text(n, 10).trimmed();
    l.placa = hoja.text(n, 11).trimmed();
    // Columns 12 to 14 are optional; blank cells keep the line's defaults. The IVA base and value
    // may be negative.
    if (!hoja.text(n, 12).trimmed().isEmpty()) {
        if (!entero(hoja.value(n, 12), 0, 2147483647, &entero64, &error))
            return falla(kTitulos[11], error);
        l.numeroVh = int(entero64);
    }
    if (!hoja.text(n, 13).trimmed().isEmpty() && !importe(hoja.value(n, 13), true, &l.baseIva, &error))
        return falla(kTitulos[12], error);
    if (!hoja.text(n, 14).trimmed().isEmpty() && !importe(hoja.value(n, 14), true, &l.valorIva, &error))
        return falla(kTitulos[13], error);
    return f;
}

// The last row a run reads: the one asked for, never past the sheet's last
// row holding a value (0: the sheet's last row).
int ultimaFila(const Xlsx::Sheet &hoja, int ultima)
{
    const int hasta = hoja.lastRow();
    return ultima <= 0 ? hasta : std::min(ultima, hasta);
}

// The account of a row, when it is in the chart but takes no movement.
QString cuentaSinMovimiento(const QSqlDatabase &db, const QString &cuenta)
{
    // Returns empty when the account is missing from the chart (null) or takes movement ("S"). A
    // missing account therefore passes here and is left for `crearCuentas`.
    const QVariant m =
        Db::scalar(db, QStringLiteral("SELECT MOVIMIENTO FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta});
    if (m.isNull() || Db::valueText(m).trimmed() == QLatin1String("S"))
        return {};
    return QStringLiteral("Cuenta: %1 no es una cuenta de movimiento").arg(cuenta);
}

// Creates the accounts of the lines missing from the chart; returns how many.
int crearCuentas(const QSqlDatabase &db, const QVector<VoucherLine> &lineas)
{
    // `vistas` makes each account looked up once per voucher, however many lines repeat it.
    QSet<QString> vistas;
    int creadas = 0;
    for (const VoucherLine &l : lineas) {
        if (vistas.contains(l.cuenta))
            continue;
        vistas.insert(l.cuenta);
        if (!Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {l.cuenta})
                 .isNull())
            continue;
        // A new account uses its own code as number, alternate number and both descriptions, sits
        // at level 4, takes movement and third parties, and has auxiliary type "T".
        Db::exec(db,
                 QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, DESCRIPCIONOI, NIVEL, "
                                "NIVELNIIF, MOVIMIENTO, RECIBETERCERO, TIPOAUXILIAR) "
                                "VALUES (?, ?, ?, ?, '4', '4', 'S', 'S', 'T')"),
                 {l.cuenta, l.cuenta, l.cuenta, l.cuenta});
        ++creadas;
    }
    return creadas;
}

} // namespace

// Writes the bold title row and sets text format on columns 1, 4 and 10, date on 3, amount on 7,
// third-party id on 9, and a width of 40 for the detail column.
void prepararHoja(Xlsx::Sheet &hoja)
{
    for (int c = 1; c <= kTitulos.size(); ++c) {
        hoja.setText(1, c, kTitulos[c - 1]);
        hoja.setBold(1, c);
    }
    for (int c : {1, 4, 10})
        hoja.setColumnFormat(c, kFormatoTexto);
    hoja.setColumnFormat(3, kFormatoFecha);
    hoja.setColumnFormat(7, kFormatoValor);
    hoja.setColumnFormat(9, kFormatoNit);
    hoja.setColumnWidth(5, 40);
}

// Returns -1 with `error` set, and the sheet untouched, when the lines do not fit; otherwise
// returns the number of data rows. `fila` starts at the title row and is incremented before each
// write, so the first line lands on row 2 and fila - 1 is the count.
int exportar(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QDate &desde,
             const QDate &hasta, Xlsx::Sheet &hoja, QString *error, int maxFilas)
{
    if (!caben(db, compania, tipo, desde, hasta, false, maxFilas, error))
        return -1;
    prepararHoja(hoja);
    int fila = 1;
    recorrer(db, compania, tipo, desde, hasta, [&](const LineaLeida &l) { escribirFila(hoja, ++fila, l); });
    return fila - 1;
}

// The third-party share of an income value: the value is truncated, kPorcentajeTerceros percent of
// it is taken, and the result is truncated again, both through Fmt::Trunc.
double parteTerceros(double valor)
{
    return Fmt::Trunc(Fmt::Trunc(valor) * kPorcentajeTerceros / 100);
}

// Income lines become two rows on the same side and voucher. The first is account "28" carrying
// the third-party share, with its detail prefixed. The second is the original account carrying the
// remainder rounded to two decimals, so the pair adds back to the original and the voucher still
// balances. Other lines pass through unchanged.
int exportarDividido(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QDate &desde,
                     const QDate &hasta, Xlsx::Sheet &hoja, QString *error, int maxFilas)
{
    // Passing true counts each income line twice, matching the two rows it becomes.
    if (!caben(db, compania, tipo, desde, hasta, true, maxFilas, error))
        return -1;
    prepararHoja(hoja);
    int fila = 1;
    recorrer(db, compania, tipo, desde, hasta, [&](const LineaLeida &l) {
        if (!l.linea.cuenta.startsWith(QLatin1String("41"))) {
            escribirFila(hoja, ++fila, l);
            return;
        }
        const double terceros = parteTerceros(l.linea.valor);
        LineaLeida a = l;
        a.linea.cuenta = QStringLiteral("28");
        a.linea.detalle = QStringLiteral("Ingreso Para Terceros de la ") + l.linea.detalle;
        a.linea.valor = terceros;
        escribirFila(hoja, ++fila, a);
        LineaLeida b = l;
        b.linea.valor = Fmt::Round2(l.linea.valor - terceros);
        escribirFila(hoja, ++fila, b);
    });
    return fila - 1;
}

// Returns counts of vouchers, rows, rejections, created accounts and unknown third parties. Each
// voucher is checked in turn for row errors, a single date, an open period, an existing type,
// balance and replacement, and only then written.
Resultado importar(const QSqlDatabase &db, int usuario, const QString &compania, Xlsx::Sheet &hoja, int primera,
                   int ultima, const ReemplazoComprobante::Confirmar &confirmar)
{
    Resultado r;
    ultima = ultimaFila(hoja, ultima);
    // Row 1 holds the titles, so reading never starts above row 2.
    primera = std::max(primera, 2);

    // 1. Every row read and checked; vouchers gathered in the order met.
    QVector<QVector<Fila>> comprobantes;
    QHash<QString, int> indice;
    QString anterior;
    for (int n = primera; n <= ultima; ++n) {
        if (vacia(hoja, n))
            continue;
        // Results left by an earlier run are cleared only on rows that hold data.
        for (int c : {kColResultado, kColTercero, kColMotivo})
            hoja.clear(n, c);
        Fila f = leerFila(hoja, n);
        // The chart lookup runs only for rows that are otherwise sound, so a row keeps its first
        // error.
        if (f.error.isEmpty())
            f.error = cuentaSinMovimiento(db, f.linea.cuenta);
        // A row whose voucher cannot be told (type or number unreadable)
        // goes with the row above it, so that voucher is not written short
        // of one of its rows.
        QString clave = f.tipo + QLatin1Char('|') + QString::number(f.numero);
        // A row whose number is unreadable at the very top of the sheet gets its own key, such as
        // "#7" for row 7, and forms a voucher of its own.
        if (f.numero <= 0)
            clave = anterior.isEmpty() ? QStringLiteral("#") + QString::number(n) : anterior;
        anterior = clave;
        // Rows with the same type and number join one voucher even when they are not next to each
        // other; vouchers keep the order in which they first appear.
        auto it = indice.find(clave);
        if (it == indice.end()) {
            it = indice.insert(clave, int(comprobantes.size()));
            comprobantes.append(QVector<Fila>());
        }
        comprobantes[*it].append(f);
    }

    // Marks every row of a voucher as rejected. A row's own error takes the place of the voucher's
    // reason. Each row is counted in `rechazadas` and listed in `motivos`.
    auto rechazar = [&](const QVector<Fila> &filas, const QString &motivo) {
        for (const Fila &f : filas) {
            const QString m = f.error.isEmpty() ? motivo : f.error;
            hoja.setText(f.fila, kColResultado, kRechazada);
            hoja.setText(f.fila, kColMotivo, m);
            r.motivos << QStringLiteral("Fila %1: %2").arg(f.fila).arg(m);
            ++r.rechazadas;
        }
    };

    // The company's period is read once for the whole run, and one writer serves every voucher.
    const PeriodoCompania periodo = leerPeriodoCompania(db, compania);
    VoucherWriter writer(db, usuario);
    for (const QVector<Fila> &filas : std::as_const(comprobantes)) {
        // 2. A voucher is written whole or not at all.
        QStringList malas;
        for (const Fila &f : filas)
            if (!f.error.isEmpty())
                malas << QString::number(f.fila);
        if (!malas.isEmpty()) {
            rechazar(filas, QStringLiteral("El comprobante no se grabó: fila rechazada %1").arg(malas.join(", ")));
            continue;
        }
        const Fila &primeraFila = filas.first();
        bool unaFecha = true;
        // Every row must carry the first row's date.
        for (const Fila &f : filas)
            unaFecha = unaFecha && f.fecha == primeraFila.fecha;
        if (!unaFecha) {
            rechazar(filas, QStringLiteral("Las filas del comprobante %1 %2 tienen fechas distintas")
                                .arg(primeraFila.tipo)
                                .arg(primeraFila.numero));
            continue;
        }
        // Anything other than kPeriodoOk is a reason to reject, reported trimmed.
        const QString abierto = ValidaPeriodo(primeraFila.fecha, periodo);
        if (abierto != kPeriodoOk) {
            rechazar(filas, abierto.trimmed());
            continue;
        }
        const QString nombre = QStringLiteral("%1 %2").arg(primeraFila.tipo).arg(primeraFila.numero);
        // The type must exist for the company; no row back gives an invalid value.
        if (!Db::scalar(db,
                        QStringLiteral("SELECT FIRST 1 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                       "CODIGOTIPOCOMPROBANTE = ?"),
                        {compania, primeraFila.tipo})
                 .isValid()) {
            rechazar(filas, QStringLiteral("No existe el tipo de comprobante %1 en la compañía %2")
                                .arg(primeraFila.tipo, compania));
            continue;
        }
        Voucher v;
        v.compania = compania;
        v.tipo = primeraFila.tipo;
        v.numero = primeraFila.numero;
        v.fecha = QDateTime(primeraFila.fecha, QTime(0, 0));
        v.descripcion = kDescripcionImportado;
        // The line values are summed by side, and the voucher must balance according to
        // Fmt::sameAmount.
        double debitos = 0, creditos = 0;
        for (const Fila &f : filas) {
            v.lineas.append(f.linea);
            (f.linea.tipo == QLatin1Char('D') ? debitos : creditos) += f.linea.valor;
        }
        if (!Fmt::sameAmount(debitos, creditos)) {
            rechazar(filas, QStringLiteral("El comprobante %1 no cuadra: débitos %2, créditos %3")
                                .arg(nombre, Fmt::formatFloat(QStringLiteral("#,##0.00"), debitos),
                                     Fmt::formatFloat(QStringLiteral("#,##0.00"), creditos)));
            continue;
        }
        // Only a voucher an import wrote (its header carries the import's
        // description) is replaced without asking; another one holding the
        // number goes only when confirmed.
        const ReemplazoComprobante::Decision d = ReemplazoComprobante::revisar(
            db, compania, v.tipo, v.numero,
            [](const Voucher &g) { return g.descripcion.trimmed() == kDescripcionImportado; }, confirmar);
        // A negative decision rejects the rows with the decision's own message.
        if (!d) {
            rechazar(filas, d.mensaje);
            continue;
        }
        // `creadas` is set while the writer runs, but it is added to the result only once the
        // write succeeds.
        int creadas = 0;
        // The sheet's new accounts go into the chart before the writer checks the lines.
        writer.antesDeRevisar = [&] { creadas = crearCuentas(db, v.lineas); };
        try {
            writer.reemplazar(v);
        } catch (const Db::DbError &e) {
            rechazar(filas, e.isForUser() ? e.message() : Db::userMessage(e));
            continue;
        }
        r.cuentasCreadas += creadas;
        ++r.comprobantes;
        // Rows of a written voucher are marked OK. A nonzero third-party id missing from TERCEROS
        // is flagged on its row, without undoing the voucher.
        for (const Fila &f : filas) {
            hoja.setText(f.fila, kColResultado, kOk);
            ++r.filas;
            if (f.linea.nit != 0
                && Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM TERCEROS WHERE NIT = ?"), {f.linea.nit})
                       .isNull()) {
                hoja.setText(f.fila, kColTercero, kCreeTercero);
                ++r.sinTercero;
            }
        }
    }
    return r;
}

} // namespace CanjeExcel

namespace CanjeExcel {

namespace {

// Message handed to Db::enTurno for the receivable write.
const QString kOcupadoCxc = QStringLiteral(
    "Otro usuario está grabando cuentas por cobrar de esta compañía; intente de nuevo en un momento.");

// Inserts one receivable with a single installment, whose value and amount to pay are the line's
// value rounded to two decimals. The due date falls back to `fecha` when invalid. Texts are cut to
// 10 (document), 6 (cost center), 16 (account) and 60 (detail) characters, and an empty cost
// center is stored as null.
void escribirCxc(const QSqlDatabase &db, const QString &compania, const QString &tipo, int consecutivo,
                 const LineaEdicion &l, const QDateTime &fecha)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, FECHA, "
                            "FECHAVENCIMIENTO, NUMEROCUOTAS, VALOR, APAGAR, CODIGOMONEDA, CODIGOCENTROCOSTO, "
                            "CUENTACAUSADA, DETALLE, CAUSADO, STATUS, FECHAGRABACION, NC, RETENCION, ICA, RETEIVA, "
                            "VALORND, VALORNC, RETIVA, TASACAMBIO, VALORCREE, VALORIMPUESTO1, VALORIMPUESTO2, "
                            "VALORIMPUESTO3, CODIGOTIPODOCUMENTO) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, '1', ?, ?, ?, "
                            "'S', 'G', ?, 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ?)"),
             {compania, consecutivo, l.documento.left(10), l.nit, fecha,
              l.fechaVencimiento.isValid() ? l.fechaVencimiento : fecha, Fmt::Round2(l.valor), Fmt::Round2(l.valor),
              l.centroCosto.isEmpty() ? QVariant() : QVariant(l.centroCosto.left(6)), l.cuenta.left(16),
              l.detalle.left(60), fecha, tipo});
}

// Inserts one payable whose value, installment and balance are all the line's value rounded.
// Payment date and date are `fecha`, and the due date falls back to it. The detail is cut to 40
// characters.
void escribirCxp(const QSqlDatabase &db, const QString &compania, const QString &tipo, int consecutivo,
                 const LineaEdicion &l, const QDateTime &fecha)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO CXP (CONSECUTIVO, CODIGOCOMPANIA, NUMERODOCUMENTO, NUMEROCOTAS, VALOR, "
                            "VALORCUOTA, SALDO, IVA, DESCUENTO, RETENCIONIVA, RETENCIONICA, NC, FECHA, FECHAPAGO, "
                            "FECHAVENCIMIENTO, CODIGOTIPODOCUMENTO, NITAUTORIZACION, NIT, CODIGOCENTROCOSTO, DETALLE, "
                            "CUENTACAUSADA, CAUSADO, PAGADO) VALUES (?, ?, ?, 1, ?, ?, ?, 0, 0, 0, 0, 'N', ?, ?, ?, ?, "
                            "1, ?, ?, ?, ?, 'S', 'N')"),
             {consecutivo, compania, l.documento.left(10), Fmt::Round2(l.valor), Fmt::Round2(l.valor),
              Fmt::Round2(l.valor), fecha, fecha, l.fechaVencimiento.isValid() ? l.fechaVencimiento : fecha, tipo,
              l.nit, l.centroCosto.isEmpty() ? QVariant() : QVariant(l.centroCosto.left(6)), l.detalle.left(40),
              l.cuenta.left(16)});
}

} // namespace

// Lays out only the first 11 titles, leaving out the vehicle number and IVA columns, with the same
// column formats as the export but no detail width.
void prepararHojaEditor(Xlsx::Sheet &hoja)
{
    for (int c = 1; c <= 11; ++c) {
        hoja.setText(1, c, kTitulos[c - 1]);
        hoja.setBold(1, c);
    }
    for (int c : {1, 4, 10})
        hoja.setColumnFormat(c, kFormatoTexto);
    hoja.setColumnFormat(3, kFormatoFecha);
    hoja.setColumnFormat(7, kFormatoValor);
    hoja.setColumnFormat(9, kFormatoNit);
}

// Each sound row is added as one line of voucher `tipo` `numero`, and rows succeed or fail one by
// one, unlike `importar`. The period is checked once for `fecha`, yet each row's own errors are
// still reported first.
ResultadoEditor importarEnComprobante(const QSqlDatabase &db, int usuario, const QString &compania,
                                      const QString &tipo, int numero, const QDate &fecha, Xlsx::Sheet &hoja,
                                      int primera, int ultima, const QString &prefijo)
{
    ResultadoEditor r;
    ultima = ultimaFila(hoja, ultima);
    primera = std::max(primera, 2);
    const QString cierre = ValidaPeriodo(db, compania, fecha);
    VoucherEditing editor(db, QSqlDatabase(), usuario, compania, tipo, numero);
    editor.importando = true;
    bool abierto = false;
    auto rechazar = [&](int n, const QString &motivo) {
        hoja.setText(n, kColEditorResultado, kRechazada);
        hoja.setText(n, kColEditorMotivo, motivo);
        r.motivos << QStringLiteral("Fila %1: %2").arg(n).arg(motivo);
        ++r.rechazadas;
    };
    for (int n = primera; n <= ultima; ++n) {
        if (vacia(hoja, n))
            continue;
        // The voucher's own type, number and date stand in for columns 1-3.
        const Xlsx::CellValue c1 = hoja.value(n, 1), c2 = hoja.value(n, 2), c3 = hoja.value(n, 3);
        // The voucher's values are written in so `leerFila`'s checks of the first three columns
        // pass. The user's original cells are put back right after reading.
        hoja.setText(n, 1, tipo);
        hoja.setNumber(n, 2, numero);
        hoja.setDate(n, 3, fecha);
        for (int c : {kColEditorDocumento, kColEditorEstado, kColEditorMotivo})
            hoja.clear(n, c);   // results of an earlier run, not data
        const Fila f = leerFila(hoja, n);
        hoja.setValue(n, 1, c1);
        hoja.setValue(n, 2, c2);
        hoja.setValue(n, 3, c3);
        if (!f.error.isEmpty()) {
            rechazar(n, f.error);
            continue;
        }
        if (cierre != kPeriodoOk) {
            rechazar(n, cierre.trimmed());
            continue;
        }
        // The line starts from the editor's defaults. The vehicle number and IVA values are set to
        // zero rather than taken from the sheet.
        LineaEdicion l = editor.nuevaLinea();
        l.cuenta = f.linea.cuenta;
        l.detalle = f.linea.detalle;
        l.centroCosto = f.linea.centroCosto;
        l.nit = f.linea.nit;
        l.documento = prefijo + f.linea.documento;
        l.placa = f.linea.placa;
        l.debito = f.linea.tipo == QLatin1Char('D') ? f.linea.valor : 0;
        l.credito = f.linea.tipo == QLatin1Char('C') ? f.linea.valor : 0;
        l.tipo = f.linea.tipo;
        l.valor = f.linea.valor;
        l.baseIva = 0;
        l.valorIva = 0;
        l.numeroVh = 0;
        // The editor's checks of a line (account, side, plate, third party).
        VoucherEditing::Resultado g = editor.revisarCuentaYLado(l);
        // Plate and third party are checked only when account and side passed.
        if (g)
            g = editor.revisarPlacaYTercero(l);
        if (!g) {
            rechazar(n, g.mensaje.isEmpty() ? QStringLiteral("La línea no se pudo grabar") : g.mensaje);
            continue;
        }
        // Auxiliary type "B" calls for a receivable and "A" for a payable. Any other type, or an
        // account not in the chart (empty text), writes the line alone.
        const QString auxiliar = Db::scalar(db, QStringLiteral("SELECT TIPOAUXILIAR FROM PLANUNICOCUENTAS WHERE "
                                                               "CUENTA = ?"),
                                            {l.cuenta})
                                     .toString()
                                     .trimmed();
        const bool cxc = auxiliar == QLatin1String("B");
        const bool cxp = auxiliar == QLatin1String("A");
        const QString documento = cxc ? QStringLiteral("Cxc") : QStringLiteral("Cxp");
        auto fallaDocumento = [&](const QString &motivo) {
            hoja.setText(n, kColEditorDocumento, documento);
            hoja.setText(n, kColEditorEstado, documento + QStringLiteral(" XX"));
            ++r.documentosFallidos;
            rechazar(n, motivo);
        };
        qint64 consecutivo = 0;
        if (cxc) {
            QString error;
            // A receivable needs the document column, without the prefix, to be an integer from 1
            // up to the largest int; it becomes the receivable's number.
            if (!entero(Xlsx::CellValue::fromText(f.linea.documento), 1, 2147483647, &consecutivo, &error)) {
                fallaDocumento(QStringLiteral("%1: %2").arg(kTitulos[9], error));
                continue;
            }
        }
        // The voucher is opened once, by the first row that gets this far, on the given date.
        if (!abierto) {
            editor.abrir(QDateTime(fecha, QTime(0, 0)));
            abierto = true;
        }
        // Lines are dated with the editor's date when it is valid, else with the given date.
        const QDateTime dia = editor.fecha().isValid() ? editor.fecha() : QDateTime(fecha, QTime(0, 0));
        if (l.codigoMoneda.isEmpty())
            l.codigoMoneda = QStringLiteral("1");
        if (!l.fechaVencimiento.isValid())
            l.fechaVencimiento = dia;
        // The line and its receivable or payable are one transaction: a
        // document that cannot be written takes its line back with it.
        VoucherWriter writer(db, usuario);
        // Runs inside the line's write, so throwing here rolls the line back.
        writer.tambien = [&](int) {
            if (cxc) {
                // A document that already has its receivable is not given a
                // second one. A new receivable takes the row's number when no
                // other receivable of the company holds it, else the highest
                // plus one (as an invoice's does).
                if (Db::scalar(db, QStringLiteral("SELECT 1 FROM CXC WHERE CODIGOCOMPANIA = ? AND "
                                                  "NUMERODOCUMENTO = ? AND NITCLIENTE = ?"),
                               {compania, l.documento.left(10), l.nit})
                        .isValid())
                    throw Db::DbError::forUser(
                        QStringLiteral("El documento %1 ya tiene su cuenta por cobrar").arg(l.documento), 0);
                // For example, when row number 120 is taken and the company's highest is 340, the
                // receivable gets 341.
                int cxcNumero = int(consecutivo);
                if (Db::scalar(db, QStringLiteral("SELECT 1 FROM CXC WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                               {compania, cxcNumero})
                        .isValid())
                    cxcNumero = Db::scalar(db, QStringLiteral("SELECT MAX(CONSECUTIVO) FROM CXC WHERE "
                                                              "CODIGOCOMPANIA = ?"),
                                           {compania})
                                    .toInt()
                                + 1;
                escribirCxc(db, compania, tipo, cxcNumero, l, dia);
            } else if (cxp) {
                // The payable's number comes from Pagos::tomarNumeroCxp for the company and date.
                escribirCxp(db, compania, tipo, Pagos::tomarNumeroCxp(db, compania, fecha), l, dia);
            }
        };
        try {
            // A receivable number another user takes meanwhile starts the row again.
            Db::enTurno([&] { writer.agregarLineas(compania, tipo, numero, dia, {l.comoLineaComprobante()}); },
                        kOcupadoCxc, 5, cxc);
        } catch (const Db::DbError &e) {
            // A failure on a row with a document marks "Cxc XX" or "Cxp XX" and counts
            // `documentosFallidos`; other rows are only rejected.
            const QString motivo = e.isForUser() ? e.message() : Db::userMessage(e);
            if (cxc || cxp)
                fallaDocumento(motivo);
            else
                rechazar(n, motivo);
            continue;
        }
        // A written row is marked OK. Rows with a document also show "Cxc OK" or "Cxp OK" and are
        // counted under `cxc` or `cxp`.
        hoja.setText(n, kColEditorResultado, kOk);
        ++r.filas;
        if (cxc || cxp) {
            hoja.setText(n, kColEditorDocumento, documento);
            hoja.setText(n, kColEditorEstado, documento + QStringLiteral(" OK"));
            ++(cxc ? r.cxc : r.cxp);
        }
    }
    return r;
}

} // namespace CanjeExcel
