/*
 * Writes and reads a fixed-width text file of accounting data made of C records (accounts), T
 * (third parties), K (cost centres) and M (voucher lines), each a letter followed by fields at
 * fixed columns, one Latin-1 record per CR LF line. Export selects movement lines, writes only the
 * master rows they reference and then the lines ordered by voucher, through Salida, which replaces
 * the target file only when cerrar commits it. Import feeds each line to Lectura: consecutive M
 * lines with the same company, type and number gather into a Grupo, stored as one voucher when the
 * key changes, a non-M line arrives or the file ends. C, T and K lines insert rows that do not
 * exist yet. Every rejection is kept with its file line number, and resumen turns the result into
 * text.
 */
#include "PlanoTransferencia.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "VoucherWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace Plano {
namespace {

// ---------------------------------------------------------------- writing

// A text field: blanks for NULL, cut to its width, line breaks as blanks.
QString texto(const QVariant &v, int ancho)
{
    QString s = v.isNull() ? QString() : Db::valueText(v);
    // Line breaks would split the record across two lines and a tab would not take a fixed column,
    // so all three become blanks.
    for (QChar &c : s)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    // Cut first, then pad: width 5 turns "ABC" into "ABC  " and "ABCDEFG" into "ABCDE"; unlike
    // codigo, a long text is cut without error.
    return s.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}

// A zero-padded number with "." as decimal point; blanks for NULL. A value
// that does not fit is refused (a wider field would shift every later one).
QString numero(const QVariant &v, const QString &mascara, const QString &columna)
{
    // The mask's length, point included, is the field width: "00000.0000" gives 10.
    const int ancho = mascara.size();
    if (v.isNull())
        return QString(ancho, QLatin1Char(' '));
    const QString s = Fmt::formatFloat(mascara, v.toDouble(), Fmt::Separators::fixedPoint());
    // Whatever formatFloat produces is accepted only at exactly the mask's length; longer or
    // shorter output throws, naming the column and the text.
    if (s.size() != ancho)
        throw PlanoError(QStringLiteral("%1 = %2 no cabe en los %3 caracteres del archivo")
                             .arg(columna, s)
                             .arg(ancho));
    return s;
}

// A whole number right-aligned with zeros, blanks for NULL: 830 at width 5 gives "00830", while
// 123456 gives six characters and throws.
QString entero(const QVariant &v, int ancho, const QString &columna)
{
    if (v.isNull())
        return QString(ancho, QLatin1Char(' '));
    // The value goes through a double and the cast truncates toward zero, so 12.9 is written as
    // 12.
    const qint64 n = qint64(v.toDouble());
    const QString s = QString::number(n).rightJustified(ancho, QLatin1Char('0'));
    // Negatives are refused because padding "-5" would give "000-5", which the reader would not
    // take as a number.
    if (n < 0 || s.size() != ancho)
        throw PlanoError(QStringLiteral("%1 = %2 no cabe en los %3 caracteres del archivo").arg(columna).arg(n).arg(ancho));
    return s;
}

// Always 10 characters; the time part of the value is dropped.
QString fecha(const QVariant &v)
{
    if (v.isNull())
        return QString(10, QLatin1Char(' '));
    return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// A code that must go whole into its field (a cut code would name another row).
QString codigo(const QVariant &v, int ancho, const QString &columna)
{
    // Length is checked on the untrimmed text; anything that fits is padded by texto.
    const QString s = Db::valueText(v);
    if (s.size() > ancho)
        throw PlanoError(
            QStringLiteral("%1 \"%2\" no cabe en los %3 caracteres del archivo").arg(columna, s).arg(ancho));
    return texto(v, ancho);
}

// Because a QSaveFile is used, an exception that leaves before cerrar discards the temporary file
// and any file already at that path stays as it was.
class Salida
{
public:
    explicit Salida(const QString &archivo) : m_file(archivo)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            throw PlanoError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(archivo, m_file.errorString()));
    }
    void linea(const QString &s)
    {
        // One byte per character, so byte columns equal the character columns that campo counts
        // when reading back with fromLatin1.
        QByteArray b = s.toLatin1();
        // The reader strips any trailing CR and LF, so this ending reads back as a plain line.
        b.append("\r\n");
        if (m_file.write(b) != b.size())
            throw PlanoError(QStringLiteral("No se pudo escribir el archivo: %1").arg(m_file.errorString()));
    }
    void cerrar()
    {
        if (!m_file.commit())
            throw PlanoError(QStringLiteral("No se pudo escribir el archivo: %1").arg(m_file.errorString()));
    }

private:
    QSaveFile m_file;
};

// Builds a C record from a row selected with kColumnasC, by position. The widths add up to 161
// columns and match what Lectura::cuenta reads: CUENTA 2–17, PORCENTAJE 98–113, NIVEL 153,
// TIPOAUXILIAR 161.
QString registroC(const QSqlQuery &q)
{
    // CUENTA, DESCRIPCION, RECIBETERCERO, RECIBECENTROCOSTO, RECIBEDEPENDENCIA, RECIBETASACAMBIO,
    // RECIBECONCEPTO, RECIBEMONEDAEXTRANJERA, AJUSTAINFLACION, CUENTAINFLACIONCR, CUENTAINFLACIONDB,
    // DEPRECIA, PORCENTAJE, CUENTADEPRECIACIONDB, CUENTADEPRECIACIONCR, AMORTIZA, CAPITALIZA,
    // CODIGOTRIBUTARIO, SUBCODIGOTRIBUTARIO, PRIMERVALORINFORMADO, NIVEL, MOVIMIENTO, CODIGOCONCEPTO,
    // RECIBEPRODUCTO, TIPOAUXILIAR
    QString s = QStringLiteral("C");
    s += codigo(q.value(0), 16, QStringLiteral("CUENTA"));
    s += texto(q.value(1), 40);
    // Indices 2 to 8 are seven one-character flags, columns 58 to 64.
    for (int i = 2; i <= 8; ++i)
        s += texto(q.value(i), 1);
    s += texto(q.value(9), 16) + texto(q.value(10), 16) + texto(q.value(11), 1);
    // Sixteen characters with five decimals, columns 98 to 113.
    s += numero(q.value(12), QStringLiteral("0000000000.00000"), QStringLiteral("PORCENTAJE"));
    s += texto(q.value(13), 16) + texto(q.value(14), 16) + texto(q.value(15), 1) + texto(q.value(16), 1);
    s += texto(q.value(17), 2) + texto(q.value(18), 2) + texto(q.value(19), 1) + texto(q.value(20), 1);
    s += texto(q.value(21), 1) + texto(q.value(22), 5) + texto(q.value(23), 1) + texto(q.value(24), 1);
    return s;
}

// The order of these names is the order of the indices registroC reads; inserting a column in the
// middle shifts every later field.
const QString kColumnasC = QStringLiteral(
    "CUENTA, DESCRIPCION, RECIBETERCERO, RECIBECENTROCOSTO, RECIBEDEPENDENCIA, RECIBETASACAMBIO, RECIBECONCEPTO, "
    "RECIBEMONEDAEXTRANJERA, AJUSTAINFLACION, CUENTAINFLACIONCR, CUENTAINFLACIONDB, DEPRECIA, PORCENTAJE, "
    "CUENTADEPRECIACIONDB, CUENTADEPRECIACIONCR, AMORTIZA, CAPITALIZA, CODIGOTRIBUTARIO, SUBCODIGOTRIBUTARIO, "
    "PRIMERVALORINFORMADO, NIVEL, MOVIMIENTO, CODIGOCONCEPTO, RECIBEPRODUCTO, TIPOAUXILIAR");

// Same rule for registroT: the order must match its indices.
const QString kColumnasT = QStringLiteral(
    "NIT, DV, RAZONSOCIAL, PRIMERAPELLIDO, SEGUNDOAPELLIDO, PRIMERNOMBRE, DIRECCION, TELEFONO, SUJETORETENCION, "
    "AGENTERETENEDOR, CODIGOCIUDAD");

// T record of 158 columns: NIT 2–13, DV 14, names and address up to 144, phone 145–151, two flags,
// CODIGOCIUDAD 154–158, the columns Lectura::tercero reads.
QString registroT(const QSqlQuery &q)
{
    QString s = QStringLiteral("T");
    s += entero(q.value(0), 12, QStringLiteral("NIT"));
    // DV is written as stored; the reader does not read column 14 but computes the digit from the
    // NIT.
    s += texto(q.value(1), 1) + texto(q.value(2), 40) + texto(q.value(3), 15) + texto(q.value(4), 15);
    s += texto(q.value(5), 20) + texto(q.value(6), 40) + texto(q.value(7), 7) + texto(q.value(8), 1);
    s += texto(q.value(9), 1);
    s += entero(q.value(10), 5, QStringLiteral("CODIGOCIUDAD"));
    return s;
}

const QString kColumnasM = QStringLiteral(
    "CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, ITEM, DOCUMENTO, DETALLE, TIPO, VALOR, "
    "FECHAGRABACION, CUENTA, PLACA, CODIGOMONEDA, CODIGOUSUARIO, CODIGOCENTROCOSTO, CODIGODEPENDENCIA, "
    "CODIGOIMPORTADO, CODIGOBLOQUE, CODIGOPRODUCTO, NIT, TASA, VALOROTRAMONEDA, MOVIMIENTOCIERRE, DOCUMENTO1");

// M record of 231 columns laid out as leerM reads it. NUMEROCOMPROBANTE 12–21, FECHA 22–31, ITEM
// 32–41, VALOR 93–109, CUENTA 120–135, NIT 183–193, TASA 194–203. The four five-character codes at
// 163–182 are written but leerM skips them.
QString registroM(const QSqlQuery &q)
{
    QString s = QStringLiteral("M");
    s += codigo(q.value(0), 5, QStringLiteral("CODIGOCOMPANIA"));
    s += codigo(q.value(1), 5, QStringLiteral("CODIGOTIPOCOMPROBANTE"));
    s += entero(q.value(2), 10, QStringLiteral("NUMEROCOMPROBANTE"));
    s += fecha(q.value(3));
    s += entero(q.value(4), 10, QStringLiteral("ITEM"));
    s += texto(q.value(5), 10) + texto(q.value(6), 40) + texto(q.value(7), 1);
    s += numero(q.value(8), QStringLiteral("00000000000000.00"), QStringLiteral("VALOR"));
    s += fecha(q.value(9));
    s += codigo(q.value(10), 16, QStringLiteral("CUENTA"));
    s += texto(q.value(11), 10) + texto(q.value(12), 5);
    s += codigo(q.value(13), 6, QStringLiteral("CODIGOUSUARIO"));
    s += codigo(q.value(14), 6, QStringLiteral("CODIGOCENTROCOSTO"));
    for (int i = 15; i <= 18; ++i)
        s += texto(q.value(i), 5);
    // NIT takes 11 digits here, against 12 in the T record.
    s += entero(q.value(19), 11, QStringLiteral("NIT"));
    s += numero(q.value(20), QStringLiteral("00000.0000"), QStringLiteral("TASA"));
    s += numero(q.value(21), QStringLiteral("00000000000000.00"), QStringLiteral("VALOROTRAMONEDA"));
    s += texto(q.value(22), 1) + texto(q.value(23), 10);
    return s;
}

// The WHERE of the selected lines and its values.
struct Filtro
{
    QString sql;
    QVariantList valores;
};

// Builds the WHERE with ? placeholders and the values in the same order. The company is always
// filtered. The type range is added when either bound is set, and an empty bound is passed as an
// empty string.
Filtro filtro(const Seleccion &s)
{
    Filtro f;
    f.sql = QStringLiteral("CODIGOCOMPANIA = ?");
    f.valores << s.compania.trimmed();
    if (!s.tipoDesde.isEmpty() || !s.tipoHasta.isEmpty()) {
        f.sql += QStringLiteral(" AND CODIGOTIPOCOMPROBANTE BETWEEN ? AND ?");
        f.valores << s.tipoDesde.trimmed() << s.tipoHasta.trimmed();
    }
    // A half-open range that ends at midnight after the last day takes in lines at any hour of
    // that day: desde = hasta = day D gives FECHA >= D 00:00 and FECHA < D+1 00:00.
    if (s.porFechas) {
        f.sql += QStringLiteral(" AND FECHA >= ? AND FECHA < ?");
        f.valores << QDateTime(s.desde, QTime(0, 0)) << QDateTime(s.hasta.addDays(1), QTime(0, 0));
    } else {
        f.sql += QStringLiteral(" AND NUMEROCOMPROBANTE BETWEEN ? AND ?");
        f.valores << s.numeroDesde << s.numeroHasta;
    }
    return f;
}

// The column name is put into the SQL text, so only the constant names below are passed. NULLs are
// left out, and values are collected as text to compare against master keys read the same way.
QSet<QString> distintos(const QSqlDatabase &db, const QString &columna, const Filtro &f)
{
    QSet<QString> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DISTINCT %1 FROM MOVIMIENTOCONTABLE WHERE %2 AND %1 IS NOT NULL")
                               .arg(columna, f.sql),
                           f.valores);
    while (Db::next(q))
        r.insert(Db::valueText(q.value(0)));
    return r;
}

// Checks the selection, opens the output and writes the optional C, T and K sections, then every
// selected M line. The master sections come first because the reader closes an open voucher on any
// non-M line. Each master table is scanned whole in key order, keeping the rows whose key is in
// the set.
ResultadoExportacion escribir(const QSqlDatabase &db, const Seleccion &s, const QString &archivo)
{
    // Checked before Salida opens, so a bad selection leaves any existing file untouched.
    if (!s.porFechas && s.numeroDesde > s.numeroHasta)
        throw PlanoError(QStringLiteral("El número inicial es mayor que el final"));
    if (s.porFechas && (!s.desde.isValid() || !s.hasta.isValid() || s.desde > s.hasta))
        throw PlanoError(QStringLiteral("La fecha inicial es posterior a la final"));
    const Filtro f = filtro(s);
    ResultadoExportacion r;
    Salida out(archivo);
    if (s.cuentas) {
        // The accounts of the lines and every summary account above them.
        QSet<QString> prefijos;
        // Every prefix of each used account is added: "110505" yields "1", "11", "110", "1105",
        // "11050" and "110505". Only prefixes that exist in PLANUNICOCUENTAS are written.
        for (const QString &c : distintos(db, QStringLiteral("CUENTA"), f))
            for (int n = 1; n <= c.size(); ++n)
                prefijos.insert(c.left(n));
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT %1 FROM PLANUNICOCUENTAS ORDER BY CUENTA").arg(kColumnasC));
        while (Db::next(q))
            if (prefijos.contains(Db::text(q, 0))) {
                out.linea(registroC(q));
                ++r.cuentas;
            }
    }
    if (s.terceros) {
        QSet<QString> nits = distintos(db, QStringLiteral("NIT"), f);
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT %1 FROM TERCEROS ORDER BY NIT").arg(kColumnasT));
        while (Db::next(q))
            if (nits.contains(Db::valueText(q.value(0)))) {
                out.linea(registroT(q));
                ++r.terceros;
            }
    }
    if (s.centros) {
        const QSet<QString> centros = distintos(db, QStringLiteral("CODIGOCENTROCOSTO"), f);
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO "
                                                  "ORDER BY CODIGOCENTROCOSTO"));
        while (Db::next(q))
            if (centros.contains(Db::text(q, 0))) {
                // K record: letter, 5-character code and 40-character description, 46 columns, the
                // columns Lectura::centro reads.
                out.linea(QStringLiteral("K") + codigo(q.value(0), 5, QStringLiteral("CODIGOCENTROCOSTO")) +
                          texto(q.value(1), 40));
                ++r.centros;
            }
    }
    // Ordering by the voucher key keeps each voucher's lines consecutive, which the reader needs
    // to gather them into one voucher.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT %1 FROM MOVIMIENTOCONTABLE WHERE %2 ORDER BY CODIGOCOMPANIA, "
                                          "CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM")
                               .arg(kColumnasM, f.sql),
                           f.valores);
    while (Db::next(q)) {
        out.linea(registroM(q));
        ++r.lineas;
    }
    // Only here does the written file replace the target.
    out.cerrar();
    return r;
}

// ---------------------------------------------------------------- reading

QString campo(const QString &l, int desde, int hasta)
{
    // Columns are 1-based and inclusive as in the record layout: campo(l, 2, 6) is mid(1, 5). Past
    // the end of the line, mid returns a shorter or empty string.
    return l.mid(desde - 1, hasta - desde + 1);
}

QVariant textoONulo(const QString &s)
{
    const QString t = s.trimmed();
    // Blank gives a null string, so the database receives NULL rather than an empty text.
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

// A fixed-width number: blanks (when allowed) or digits with exactly
// `decimales` decimals after a point, optionally signed.
bool leerNumero(const QString &s, int decimales, bool blancoPermitido, QVariant *v)
{
    // Blank gives a null double; whether that counts as valid is up to the caller.
    if (s.trimmed().isEmpty()) {
        *v = QVariant(QMetaType(QMetaType::Double));
        return blancoPermitido;
    }
    // The match is exact: with 2 decimals "00000000000012.50" is accepted but "12.5" is not.
    // Leading or trailing blanks fail unless the caller trims first.
    const QRegularExpression re(decimales == 0 ? QStringLiteral("^-?[0-9]+$")
                                               : QStringLiteral("^-?[0-9]+\\.[0-9]{%1}$").arg(decimales));
    if (!re.match(s).hasMatch())
        return false;
    *v = s.toDouble();
    return true;
}

// Blank gives an invalid QDateTime; otherwise the date must parse strictly as dd/MM/yyyy, so
// "31/02/..." fails.
bool leerFecha(const QString &s, bool blancoPermitido, QDateTime *d)
{
    if (s.trimmed().isEmpty()) {
        *d = QDateTime();
        return blancoPermitido;
    }
    const QDate f = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    *d = QDateTime(f, QTime(0, 0));
    return f.isValid();
}

// The voucher key and date read from an M line, together with the line itself.
struct LineaLeida
{
    QString compania;
    QString tipo;
    int numero = 0;
    QDateTime fecha;
    VoucherLine linea;
};

// Reads an M record; returns the reason it cannot be stored, or an empty text.
QString leerM(const QString &l, LineaLeida *r)
{
    // Fields are checked in column order and the first failure returns, so r may be left partly
    // filled. The caller still tries to recover the key from the raw columns.
    if (l.size() != kLargoM)
        return QStringLiteral("el registro M mide %1 caracteres y debe medir %2").arg(l.size()).arg(kLargoM);
    QVariant v;
    r->compania = campo(l, 2, 6).trimmed();
    r->tipo = campo(l, 7, 11).trimmed();
    if (r->compania.isEmpty() || r->tipo.isEmpty())
        return QStringLiteral("falta la compañía o el tipo de comprobante");
    // The upper bound is the largest int, so the toInt below cannot overflow; zero and negatives
    // are refused.
    if (!leerNumero(campo(l, 12, 21), 0, false, &v) || v.toDouble() <= 0 || v.toDouble() > 2147483647)
        return QStringLiteral("NUMEROCOMPROBANTE no es un número: '%1'").arg(campo(l, 12, 21));
    r->numero = v.toInt();
    if (!leerFecha(campo(l, 22, 31), false, &r->fecha))
        return QStringLiteral("FECHA no es una fecha dd/mm/aaaa: '%1'").arg(campo(l, 22, 31));
    VoucherLine &m = r->linea;
    if (!leerNumero(campo(l, 32, 41), 0, false, &v) || v.toDouble() <= 0 || v.toDouble() > VoucherWriter::kMaxItem)
        return QStringLiteral("ITEM no es un número de línea: '%1'").arg(campo(l, 32, 41));
    m.item = v.toInt();
    m.documento = campo(l, 42, 51).trimmed();
    m.detalle = campo(l, 52, 91).trimmed();
    const QString tipo = campo(l, 92, 92);
    if (tipo != QLatin1String("D") && tipo != QLatin1String("C"))
        return QStringLiteral("TIPO debe ser D o C: '%1'").arg(tipo);
    m.tipo = tipo.at(0);
    if (!leerNumero(campo(l, 93, 109), 2, false, &v) || v.toDouble() < 0)
        return QStringLiteral("VALOR no es un valor: '%1'").arg(campo(l, 93, 109));
    m.valor = v.toDouble();
    if (!leerFecha(campo(l, 110, 119), true, &m.fechaGrabacion))
        return QStringLiteral("FECHAGRABACION no es una fecha dd/mm/aaaa: '%1'").arg(campo(l, 110, 119));
    m.cuenta = campo(l, 120, 135).trimmed();
    if (m.cuenta.isEmpty())
        return QStringLiteral("falta la CUENTA");
    m.placa = campo(l, 136, 145).trimmed();
    m.codigoMoneda = campo(l, 146, 150).trimmed();
    // The field is trimmed before parsing, so a short padded number is accepted; blank gives a
    // null that toInt turns into 0.
    if (!leerNumero(campo(l, 151, 156).trimmed(), 0, true, &v))
        return QStringLiteral("CODIGOUSUARIO no es un número: '%1'").arg(campo(l, 151, 156));
    m.codigoUsuario = v.toInt();
    m.centroCosto = campo(l, 157, 162).trimmed();
    if (!leerNumero(campo(l, 183, 193), 0, true, &v) || v.toDouble() < 0)
        return QStringLiteral("NIT no es un número: '%1'").arg(campo(l, 183, 193));
    // A blank NIT also ends up as 0.
    m.nit = v.toDouble();
    if (!leerNumero(campo(l, 194, 203), 4, true, &v))
        return QStringLiteral("TASA no es un número: '%1'").arg(campo(l, 194, 203));
    m.tasa = v.toDouble();
    if (!leerNumero(campo(l, 204, 220), 2, true, &v))
        return QStringLiteral("VALOROTRAMONEDA no es un valor: '%1'").arg(campo(l, 204, 220));
    m.valorOtraMoneda = v.toDouble();
    m.movimientoCierre = campo(l, 221, 221).trimmed();
    m.documento1 = campo(l, 222, 231).trimmed();
    return {};
}

// Decides whether a stored line equals a read one after VoucherWriter::normalizada. Texts are
// compared trimmed, an empty currency counts as "1", NIT is compared as an integer, TASA is scaled
// by 100 before Fmt::sameAmount, and FECHAGRABACION is compared by date only.
bool mismaLinea(const VoucherLine &a0, const VoucherLine &b0)
{
    const VoucherLine a = VoucherWriter::normalizada(a0);
    const VoucherLine b = VoucherWriter::normalizada(b0);
    auto moneda = [](const QString &m) { return m.isEmpty() ? QStringLiteral("1") : m; };
    return a.item == b.item && a.cuenta == b.cuenta && a.tipo == b.tipo && Fmt::sameAmount(a.valor, b.valor) &&
           a.detalle.trimmed() == b.detalle.trimmed() && qint64(a.nit) == qint64(b.nit) &&
           a.documento.trimmed() == b.documento.trimmed() && a.documento1.trimmed() == b.documento1.trimmed() &&
           a.centroCosto.trimmed() == b.centroCosto.trimmed() && a.placa.trimmed() == b.placa.trimmed() &&
           moneda(a.codigoMoneda) == moneda(b.codigoMoneda) && a.codigoUsuario == b.codigoUsuario &&
           Fmt::sameAmount(a.tasa * 100, b.tasa * 100) && Fmt::sameAmount(a.valorOtraMoneda, b.valorOtraMoneda) &&
           a.movimientoCierre.trimmed() == b.movimientoCierre.trimmed() &&
           a.fechaGrabacion.date() == b.fechaGrabacion.date();
}

// The voucher being gathered from consecutive M lines.
struct Grupo
{
    QString compania;
    QString tipo;
    int numero = 0;
    QDateTime fecha;
    QVector<VoucherLine> lineas;
    // File line of the group's first M line, the one cited when the whole voucher is rejected.
    int primeraLinea = 0;
    // Counts every M line of the group, unreadable ones included, while lineas holds only the read
    // ones; rejection adds this count to the rejected lines.
    int lineasDelArchivo = 0;
    QString danado;   // why a line of it could not be read
    bool activo = false;
    // The 0x1F separator keeps keys distinct where plain joining would not: "AB"+"C" and "A"+"BC".
    QString clave() const { return compania + QLatin1Char('\x1f') + tipo + QLatin1Char('\x1f') + QString::number(numero); }
};

// Holds the state of one import. linea must get every line in file order and cerrarGrupo must run
// once at the end, otherwise the last voucher gathered is never stored.
class Lectura
{
public:
    Lectura(QSqlDatabase db, int usuario, Importador &imp) : m_db(db), m_writer(db, usuario), m_imp(imp) {}

    // Public so that importar can add its own rejections for over-long lines.
    ResultadoImportacion r;

    void linea(int n, const QString &l)
    {
        // Blank lines are skipped without closing the open voucher, so M lines separated by a
        // blank line still join.
        if (l.trimmed().isEmpty())
            return;
        const QChar letra = l.at(0);
        if (letra == QLatin1Char('M')) {
            lineaM(n, l);
            return;
        }
        cerrarGrupo();   // master data ends the voucher being gathered
        try {
            if (letra == QLatin1Char('C'))
                cuenta(n, l);
            else if (letra == QLatin1Char('T'))
                tercero(n, l);
            else if (letra == QLatin1Char('K'))
                centro(n, l);
            else
                rechazar(n, QStringLiteral("tipo de registro desconocido '%1'").arg(letra));
        } catch (const Db::DbError &e) {
            // The count raised goes by the record letter; an unknown letter makes no database call
            // and does not reach this handler.
            rechazar(n, e.message());
            (letra == QLatin1Char('C') ? r.cuentas : letra == QLatin1Char('T') ? r.terceros : r.centros).rechazados++;
        }
    }

    void cerrarGrupo();

private:
    void rechazar(int n, const QString &motivo) { r.rechazos.append({n, motivo}); }
    void lineaM(int n, const QString &l);
    void cuenta(int n, const QString &l);
    void tercero(int n, const QString &l);
    void centro(int n, const QString &l);
    void asegurarCompania(const QString &compania, const QString &tipo, int ano);
    // A valid scalar means the query returned a row.
    bool existe(const QString &sql, const QVariantList &v) { return Db::scalar(m_db, sql, v).isValid(); }

    QSqlDatabase m_db;
    VoucherWriter m_writer;
    Importador &m_imp;
    Grupo m_grupo;
    // Keys of vouchers created, left unchanged or replaced in this run.
    QSet<QString> m_escritos;   // vouchers this run has written (keys only)
};

// An unreadable M line whose key can still be read joins its group and marks it damaged, so the
// whole voucher is refused at close. For example, two good lines and a broken third with the same
// key count as three rejected lines, with the message citing the third.
void Lectura::lineaM(int n, const QString &l)
{
    LineaLeida x;
    const QString motivo = leerM(l, &x);
    if (m_imp.progreso)
        m_imp.progreso(QStringLiteral("[%1][%2][%3-%4]")
                           .arg(campo(l, 2, 6), campo(l, 7, 11), campo(l, 12, 21), campo(l, 32, 41)));
    if (!motivo.isEmpty()) {
        rechazar(n, motivo);
        // The voucher it belongs to, when its key can still be read, is not
        // written at all; a line without a readable key stands alone.
        bool ok = false;
        const int numero = campo(l, 12, 21).toInt(&ok);
        const QString compania = campo(l, 2, 6).trimmed(), tipo = campo(l, 7, 11).trimmed();
        // Column 21 is where NUMEROCOMPROBANTE ends, so a shorter line cannot carry a full key.
        if (!ok || l.size() < 21 || compania.isEmpty() || tipo.isEmpty()) {
            r.lineas.rechazados++;
            return;
        }
        x.compania = compania;
        x.tipo = tipo;
        x.numero = numero;
    }
    // A change of key closes the open voucher. Lines of one voucher that are not consecutive form
    // separate groups, and the later one is handled through m_escritos.
    if (m_grupo.activo && (m_grupo.compania != x.compania || m_grupo.tipo != x.tipo || m_grupo.numero != x.numero))
        cerrarGrupo();
    if (!m_grupo.activo) {
        m_grupo = Grupo();
        m_grupo.activo = true;
        m_grupo.compania = x.compania;
        m_grupo.tipo = x.tipo;
        m_grupo.numero = x.numero;
        m_grupo.fecha = x.fecha;
        m_grupo.primeraLinea = n;
    }
    m_grupo.lineasDelArchivo++;
    if (!motivo.isEmpty()) {
        if (m_grupo.danado.isEmpty())
            m_grupo.danado = QStringLiteral("su línea %1 no se pudo leer").arg(n);
        return;
    }
    // When the group began with a broken line its date is invalid, so it comes from the first
    // readable line.
    if (!m_grupo.fecha.isValid())
        m_grupo.fecha = x.fecha;
    m_grupo.lineas.append(x.linea);
}

// A company the file names and the database lacks is created with the code
// alone, its open year that of its first voucher.
void Lectura::asegurarCompania(const QString &compania, const QString &tipo, int ano)
{
    Db::Transaction t(m_db);
    if (!existe(QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania})) {
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                "CEDULAREVISOR, CEDULACONTADOR, ANO) VALUES (?, ?, '11001', 0, 0, 0, ?)"),
                 {compania, QStringLiteral("COMPAÑIA ") + compania, QString::number(ano)});
        // Recorded so resumen can list each company created.
        r.companias.append(compania);
    }
    if (!existe(QStringLiteral("SELECT FIRST 1 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                               "CODIGOTIPOCOMPROBANTE = ?"),
                {compania, tipo}))
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                "CONSECUTIVO) VALUES (?, ?, ?, 0)"),
                 {compania, tipo, tipo});
    t.commit();
}

// Stores the gathered voucher once. A damaged group is refused, and a key already written this run
// gets its lines appended. Otherwise the voucher is created if absent, counted unchanged if equal
// to the stored one, or replaced only after confirmarReemplazo agrees. Any DbError refuses the
// whole group.
void Lectura::cerrarGrupo()
{
    if (!m_grupo.activo)
        return;
    // The group is moved out and reset first, so every return or exception below leaves no active
    // group.
    Grupo g = std::move(m_grupo);
    m_grupo = Grupo();
    const QString nombre = QStringLiteral("%1 %2 de la compañía %3").arg(g.tipo).arg(g.numero).arg(g.compania);
    auto rehusar = [&](const QString &porque) {
        r.comprobantes.rechazados++;
        r.lineas.rechazados += g.lineasDelArchivo;
        rechazar(g.primeraLinea, QStringLiteral("comprobante %1 no importado: %2").arg(nombre, porque));
    };
    if (!g.danado.isEmpty()) {
        rehusar(g.danado);
        return;
    }
    // std::sort is not stable, so lines with the same ITEM keep no guaranteed order.
    std::sort(g.lineas.begin(), g.lineas.end(),
              [](const VoucherLine &a, const VoucherLine &b) { return a.item < b.item; });
    try {
        if (m_escritos.contains(g.clave())) {
            // Lines of a voucher this run has written already, further down
            // the file: they join it (never replacing what came before).
            m_writer.agregarLineas(g.compania, g.tipo, g.numero, g.fecha, g.lineas);
            // These lines count as created lines, but no voucher is counted again.
            r.lineas.creados += g.lineas.size();
            return;
        }
        const Voucher guardado = m_writer.leer(g.compania, g.tipo, g.numero);
        Voucher v;
        v.compania = g.compania;
        v.tipo = g.tipo;
        v.numero = g.numero;
        v.fecha = g.fecha;
        v.lineas = g.lineas;
        // A number of 0 is taken as not stored; leerM refuses 0 as NUMEROCOMPROBANTE, so a real
        // key never reads that way.
        if (guardado.numero == 0) {
            // The company and type are made before motivoRechazo runs, so they remain even if the
            // voucher is then refused.
            asegurarCompania(g.compania, g.tipo, g.fecha.date().year());
            const QString motivo = m_writer.motivoRechazo(g.compania, g.fecha.date(), g.lineas);
            if (!motivo.isEmpty()) {
                rehusar(motivo);
                return;
            }
            m_writer.crear(v);
            r.comprobantes.creados++;
            r.lineas.creados += g.lineas.size();
        } else {
            // Lines are compared position by position, the group's in ITEM order, so a different
            // count or date means not equal.
            bool igual = guardado.fecha.date() == g.fecha.date() && guardado.lineas.size() == g.lineas.size();
            for (int i = 0; igual && i < g.lineas.size(); ++i)
                igual = mismaLinea(guardado.lineas.at(i), g.lineas.at(i));
            if (igual) {
                r.comprobantes.sinCambio++;
                r.lineas.sinCambio += g.lineas.size();
            } else {
                const QString pregunta = QStringLiteral("Seguro de Borrar ?[") + g.tipo + QStringLiteral("] a [") +
                                         QString::number(g.numero) + QStringLiteral("]") + g.compania;
                // Without a callback the answer is taken as no.
                if (!m_imp.confirmarReemplazo || !m_imp.confirmarReemplazo(pregunta)) {
                    rehusar(QStringLiteral("ya existe con otro contenido y no se reemplazó"));
                    return;
                }
                m_writer.reemplazar(v);
                r.comprobantes.reemplazados++;
                r.lineas.reemplazados += g.lineas.size();
            }
        }
        // A refused voucher is not added, so later lines with its key are judged again against the
        // database.
        m_escritos.insert(g.clave());
    } catch (const Db::DbError &e) {
        rehusar(e.message());
    }
}

// Creates a missing account from a C record and counts an existing one as unchanged without
// updating it.
void Lectura::cuenta(int n, const QString &l)
{
    if (l.size() != kLargoC) {
        r.cuentas.rechazados++;
        rechazar(n, QStringLiteral("el registro C mide %1 caracteres y debe medir %2").arg(l.size()).arg(kLargoC));
        return;
    }
    const QString cuenta = campo(l, 2, 17).trimmed();
    QVariant porcentaje;
    QString error;
    if (cuenta.isEmpty())
        error = QStringLiteral("falta la CUENTA");
    else if (cuenta.size() > 15)
        error = QStringLiteral("la CUENTA %1 tiene más de 15 caracteres").arg(cuenta);
    else if (!leerNumero(campo(l, 98, 113), 5, true, &porcentaje))
        error = QStringLiteral("PORCENTAJE no es un número: '%1'").arg(campo(l, 98, 113));
    const QString nivel = campo(l, 153, 153).trimmed();
    // Only the first character of NIVEL is checked for a digit.
    if (error.isEmpty() && !nivel.isEmpty() && !nivel.at(0).isDigit())
        error = QStringLiteral("NIVEL no es un número: '%1'").arg(nivel);
    if (!error.isEmpty()) {
        r.cuentas.rechazados++;
        rechazar(n, error);
        return;
    }
    Db::Transaction t(m_db);
    if (existe(QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta})) {
        r.cuentas.sinCambio++;
        return;
    }
    // CUENTA also fills CUENTANIIF and NIVEL fills NIVELNIIF; these 27 values follow the column
    // list below in order, with RECIBEBLOQUE fixed to 'N'.
    const QVariantList v = {cuenta, cuenta, textoONulo(nivel), textoONulo(nivel), textoONulo(campo(l, 18, 57)),
                            textoONulo(campo(l, 58, 58)), textoONulo(campo(l, 59, 59)), textoONulo(campo(l, 60, 60)),
                            textoONulo(campo(l, 61, 61)), textoONulo(campo(l, 62, 62)), textoONulo(campo(l, 63, 63)),
                            textoONulo(campo(l, 64, 64)), textoONulo(campo(l, 65, 80)), textoONulo(campo(l, 81, 96)),
                            textoONulo(campo(l, 97, 97)), porcentaje, textoONulo(campo(l, 114, 129)),
                            textoONulo(campo(l, 130, 145)), textoONulo(campo(l, 146, 146)),
                            textoONulo(campo(l, 147, 147)), textoONulo(campo(l, 148, 149)),
                            textoONulo(campo(l, 150, 151)), textoONulo(campo(l, 152, 152)),
                            textoONulo(campo(l, 154, 154)), textoONulo(campo(l, 155, 159)),
                            textoONulo(campo(l, 160, 160)), textoONulo(campo(l, 161, 161))};
    Db::exec(m_db,
             QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, NIVELNIIF, DESCRIPCION, "
                            "RECIBETERCERO, RECIBECENTROCOSTO, RECIBEDEPENDENCIA, RECIBETASACAMBIO, RECIBECONCEPTO, "
                            "RECIBEMONEDAEXTRANJERA, AJUSTAINFLACION, CUENTAINFLACIONCR, CUENTAINFLACIONDB, "
                            "DEPRECIA, PORCENTAJE, CUENTADEPRECIACIONDB, CUENTADEPRECIACIONCR, AMORTIZA, CAPITALIZA, "
                            "CODIGOTRIBUTARIO, SUBCODIGOTRIBUTARIO, PRIMERVALORINFORMADO, MOVIMIENTO, "
                            "CODIGOCONCEPTO, RECIBEPRODUCTO, TIPOAUXILIAR, RECIBEBLOQUE) VALUES (?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
             v);
    t.commit();
    r.cuentas.creados++;
}

// Creates a missing third party from a T record and counts an existing one as unchanged without
// updating it. DV is computed from the NIT, and a city code not yet in CIUDADES is created first.
void Lectura::tercero(int n, const QString &l)
{
    if (l.size() != kLargoT) {
        r.terceros.rechazados++;
        rechazar(n, QStringLiteral("el registro T mide %1 caracteres y debe medir %2").arg(l.size()).arg(kLargoT));
        return;
    }
    QVariant nit, ciudad;
    QString error;
    // The NIT must be a positive whole number filling its 12 columns; CODIGOCIUDAD is trimmed
    // first and may be blank.
    if (!leerNumero(campo(l, 2, 13), 0, false, &nit) || nit.toDouble() <= 0)
        error = QStringLiteral("NIT no es un número: '%1'").arg(campo(l, 2, 13));
    else if (!leerNumero(campo(l, 154, 158).trimmed(), 0, true, &ciudad))
        error = QStringLiteral("CODIGOCIUDAD no es un número: '%1'").arg(campo(l, 154, 158));
    int dv = 0;
    if (error.isEmpty()) {
        try {
            dv = DigitoVerificacion(nit.toDouble());
        } catch (const std::exception &) {
            error = QStringLiteral("NIT no válido: '%1'").arg(campo(l, 2, 13));
        }
    }
    if (!error.isEmpty()) {
        r.terceros.rechazados++;
        rechazar(n, error);
        return;
    }
    Db::Transaction t(m_db);
    if (!ciudad.isNull() &&
        !existe(QStringLiteral("SELECT FIRST 1 1 FROM CIUDADES WHERE CIUDAD = ?"), {ciudad.toInt()})) {
        Db::exec(m_db, QStringLiteral("INSERT INTO CIUDADES (CIUDAD, NOMBRE, DEPARTAMENTO) VALUES (?, ?, ?)"),
                 {ciudad.toInt(), QStringLiteral("Creado de Ventas"), QStringLiteral("52")});
        r.ciudades++;
    }
    // Committed even when the third party exists, so a city created above is kept and counted.
    if (existe(QStringLiteral("SELECT FIRST 1 1 FROM TERCEROS WHERE NIT = ?"), {nit.toDouble()})) {
        t.commit();
        r.terceros.sinCambio++;
        return;
    }
    Db::exec(m_db,
             QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL, PRIMERAPELLIDO, SEGUNDOAPELLIDO, "
                            "PRIMERNOMBRE, DIRECCION, TELEFONO, SUJETORETENCION, AGENTERETENEDOR, CODIGOCIUDAD) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {nit.toDouble(), QString::number(dv), textoONulo(campo(l, 15, 54)), textoONulo(campo(l, 55, 69)),
              textoONulo(campo(l, 70, 84)), textoONulo(campo(l, 85, 104)), textoONulo(campo(l, 105, 144)),
              textoONulo(campo(l, 145, 151)), textoONulo(campo(l, 152, 152)), textoONulo(campo(l, 153, 153)),
              ciudad.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(ciudad.toInt())});
    t.commit();
    r.terceros.creados++;
}

// Creates a missing cost centre from a K record; an existing one is counted unchanged.
void Lectura::centro(int n, const QString &l)
{
    const QString codigo = campo(l, 2, 6).trimmed();
    if (l.size() != kLargoK || codigo.isEmpty()) {
        r.centros.rechazados++;
        rechazar(n, l.size() != kLargoK
                        ? QStringLiteral("el registro K mide %1 caracteres y debe medir %2").arg(l.size()).arg(kLargoK)
                        : QStringLiteral("falta el código del centro de costo"));
        return;
    }
    Db::Transaction t(m_db);
    if (existe(QStringLiteral("SELECT FIRST 1 1 FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {codigo})) {
        r.centros.sinCambio++;
        return;
    }
    Db::exec(m_db, QStringLiteral("INSERT INTO CENTROCOSTO (CODIGOCENTROCOSTO, DESCRIPCION) VALUES (?, ?)"),
             {codigo, textoONulo(campo(l, 7, 46))});
    t.commit();
    r.centros.creados++;
}

// Text such as "Cuentas: 3 creados, 0 sin cambio, 1 rechazados"; only vouchers and lines can be
// replaced, so only they show the reemplazados count.
QString conteo(const QString &que, const Conteo &c, bool conReemplazo)
{
    QString s = QStringLiteral("%1: %2 creados").arg(que).arg(c.creados);
    if (conReemplazo)
        s += QStringLiteral(", %1 reemplazados").arg(c.reemplazados);
    s += QStringLiteral(", %1 sin cambio, %2 rechazados").arg(c.sinCambio).arg(c.rechazados);
    return s;
}

} // namespace

ResultadoExportacion exportar(const QSqlDatabase &db, const Seleccion &s, const QString &archivo)
{
    return escribir(db, s, archivo);
}

// A date range for one company with only terceros set among the master-data flags; the other flags
// and the type range keep Seleccion's defaults.
ResultadoExportacion exportarSucursal(const QSqlDatabase &db, const QString &compania, const QDate &desde,
                                      const QDate &hasta, const QString &archivo)
{
    Seleccion s;
    s.compania = compania;
    s.porFechas = true;
    s.desde = desde;
    s.hasta = hasta;
    s.terceros = true;
    return escribir(db, s, archivo);
}

// Writes the whole account plan in a shorter C layout of 147 columns, with PORCENTAJE at 95–110
// rather than the 98–113 that registroC writes.
int exportarPlan(const QSqlDatabase &db, const QString &archivo)
{
    Salida out(archivo);
    int n = 0;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, DESCRIPCION, RECIBETERCERO, RECIBECENTROCOSTO, "
                                              "RECIBETASACAMBIO, AJUSTAINFLACION, CUENTAINFLACIONCR, "
                                              "CUENTAINFLACIONDB, DEPRECIA, PORCENTAJE, CUENTADEPRECIACIONDB, "
                                              "CUENTADEPRECIACIONCR, AMORTIZA, CAPITALIZA, NIVEL, MOVIMIENTO, "
                                              "TIPOAUXILIAR FROM PLANUNICOCUENTAS ORDER BY CUENTA"));
    while (Db::next(q)) {
        QString s = QStringLiteral("C") + codigo(q.value(0), 16, QStringLiteral("CUENTA")) + texto(q.value(1), 40);
        s += texto(q.value(2), 1) + texto(q.value(3), 1) + texto(q.value(4), 1) + texto(q.value(5), 1);
        s += texto(q.value(6), 16) + texto(q.value(7), 16) + texto(q.value(8), 1);
        s += numero(q.value(9), QStringLiteral("0000000000.00000"), QStringLiteral("PORCENTAJE"));
        s += texto(q.value(10), 16) + texto(q.value(11), 16);
        for (int i = 12; i <= 16; ++i)
            s += texto(q.value(i), 1);
        out.linea(s);
        ++n;
    }
    out.cerrar();
    return n;
}

// Writes every third party in the same T layout escribir uses, in NIT order.
int exportarTerceros(const QSqlDatabase &db, const QString &archivo)
{
    Salida out(archivo);
    int n = 0;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT %1 FROM TERCEROS ORDER BY NIT").arg(kColumnasT));
    while (Db::next(q)) {
        out.linea(registroT(q));
        ++n;
    }
    out.cerrar();
    return n;
}

Importador::Importador(QSqlDatabase db, int codigoUsuario) : m_db(std::move(db)), m_usuario(codigoUsuario)
{
}

// Reads the file line by line with a byte limit per read, so an over-long line is skipped in
// chunks without being held whole in memory.
ResultadoImportacion Importador::importar(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw PlanoError(QStringLiteral("No se pudo leer el archivo %1: %2").arg(archivo, f.errorString()));
    Lectura lectura(m_db, m_usuario, *this);
    // One line at a time, each at most a few hundred characters: a longer
    // one is refused and skipped without being held in memory.
    constexpr qint64 kMaxLinea = 1024;
    int n = 0;
    while (!f.atEnd()) {
        QByteArray b = f.readLine(kMaxLinea);
        ++n;
        // A chunk without a newline that is not the end of the file is part of an over-long line.
        // The rest is drained up to its newline and it is rejected as one line number, closing the
        // open voucher first. A last line without a newline is read normally.
        if (!b.endsWith('\n') && !f.atEnd()) {
            while (!f.atEnd() && !f.readLine(kMaxLinea).endsWith('\n')) {
            }
            lectura.cerrarGrupo();
            lectura.r.rechazos.append({n, QStringLiteral("la línea es demasiado larga")});
            continue;
        }
        // Removing every trailing CR and LF accepts both CR LF and LF line ends.
        while (b.endsWith('\n') || b.endsWith('\r'))
            b.chop(1);
        lectura.linea(n, QString::fromLatin1(b));
    }
    // Stores the voucher still being gathered when the file ends.
    lectura.cerrarGrupo();
    return lectura.r;
}

// Lists the counts first, then the cities and companies created, then each rejection. Voucher
// rejections carry the group's first line number, so the list is not always in line order.
QStringList resumen(const ResultadoImportacion &r)
{
    QStringList s;
    s << conteo(QStringLiteral("Comprobantes"), r.comprobantes, true)
      << conteo(QStringLiteral("Líneas"), r.lineas, true) << conteo(QStringLiteral("Cuentas"), r.cuentas, false)
      << conteo(QStringLiteral("Terceros"), r.terceros, false)
      << conteo(QStringLiteral("Centros de costo"), r.centros, false);
    if (r.ciudades > 0)
        s << QStringLiteral("Ciudades creadas: %1").arg(r.ciudades);
    for (const QString &c : r.companias)
        s << QStringLiteral("Compañía %1 creada para sus comprobantes").arg(c);
    for (const Rechazo &x : r.rechazos)
        s << QStringLiteral("Línea %1: %2").arg(x.linea).arg(x.motivo);
    return s;
}

} // namespace Plano
