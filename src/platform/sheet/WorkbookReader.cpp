// Reads an .xlsx file into a Workbook: the zip archive through minizip, its
// XML parts through QXmlStreamReader.
#include "Workbook.h"

#include "SerialDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cmath>

namespace Xlsx {

namespace {

struct ReadError
{
    Workbook::LoadFailure kind;
    QString why;
};

// A part's name resolved against the folder of the part that points to it.
QString resolve(const QString &fromPart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const int slash = fromPart.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : fromPart.left(slash + 1);
    return QDir::cleanPath(dir + target);
}

// "_x000D_" and friends stand for characters XML cannot carry.
QString unescape(const QString &s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('_') && i + 6 < s.size() && s.at(i + 1) == QLatin1Char('x')
            && s.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

// The text of a string item (<si> or <is>): plain <t>, or the <t> of each
// rich-text run; phonetic guides (<rPh>) are left out.
QString readStringItem(QXmlStreamReader &x)
{
    QString text;
    const QString end = x.name().toString();
    while (x.readNext() != QXmlStreamReader::Invalid) {
        if (x.isEndElement() && x.name() == end)
            break;
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("rPh") || x.name() == QLatin1String("phoneticPr"))
            x.skipCurrentElement();
        else if (x.name() == QLatin1String("t"))
            text += x.readElementText();
    }
    return unescape(text);
}

// "BC12" -> row 12, column 55. Returns false for anything else.
bool parseRef(QStringView ref, int *row, int *col)
{
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (c > Sheet::MaxColumns)
            return false;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    *row = r;
    *col = c;
    return true;
}

double widthInCharacters(double fileWidth)
{
    // Stored widths carry the cell padding: 5 pixels over digits 7 pixels wide.
    const double pixels = std::round(fileWidth * 7);
    const double chars = pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
    return std::round(chars * 100) / 100;
}

} // namespace

class WorkbookReader
{
public:
    explicit WorkbookReader(const QString &path) : m_path(path) {}
    ~WorkbookReader()
    {
        if (m_zip)
            unzClose(m_zip);
    }

    Workbook read();

private:
    bool part(const QString &name, QByteArray *data);
    QByteArray requiredPart(const QString &name);
    QHash<QString, QPair<QString, QString>> relationships(const QString &ofPart);   // id -> (type, target)
    void readSharedStrings(const QString &name);
    void readStyles(const QString &name);
    void readSheet(const QString &name, Sheet &sheet);
    void check(const QXmlStreamReader &x, const QString &name)
    {
        if (x.hasError())
            throw ReadError{Workbook::LoadFailure::Damaged,
                            QStringLiteral("El libro %1 está dañado (%2: %3)")
                                .arg(QDir::toNativeSeparators(m_path), name, x.errorString())};
    }

    QString m_path;
    unzFile m_zip = nullptr;
    bool m_date1904 = false;
    QStringList m_strings;
    QList<CellStyle> m_xfs;          // cell formats of styles.xml, by index
    std::vector<bool> m_xfIsDate;
};

bool WorkbookReader::part(const QString &name, QByteArray *data)
{
    if (unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || unzOpenCurrentFile(m_zip) != UNZ_OK)
        throw ReadError{Workbook::LoadFailure::Damaged,
                        QStringLiteral("El libro %1 está dañado (%2)").arg(QDir::toNativeSeparators(m_path), name)};
    constexpr quint64 kLimit = 1024ull * 1024 * 1024;   // no part of a real workbook comes near this
    data->clear();
    if (info.uncompressed_size < kLimit)
        data->reserve(qsizetype(info.uncompressed_size));
    char buf[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(m_zip, buf, sizeof buf)) > 0) {
        data->append(buf, n);
        if (quint64(data->size()) > kLimit)
            break;
    }
    const int closed = unzCloseCurrentFile(m_zip);
    if (n < 0 || closed != UNZ_OK || quint64(data->size()) > kLimit)
        throw ReadError{Workbook::LoadFailure::Damaged,
                        QStringLiteral("El libro %1 está dañado (%2)").arg(QDir::toNativeSeparators(m_path), name)};
    return true;
}

QByteArray WorkbookReader::requiredPart(const QString &name)
{
    QByteArray data;
    if (!part(name, &data))
        throw ReadError{Workbook::LoadFailure::Damaged,
                        QStringLiteral("Al libro %1 le falta la parte %2").arg(QDir::toNativeSeparators(m_path), name)};
    return data;
}

QHash<QString, QPair<QString, QString>> WorkbookReader::relationships(const QString &ofPart)
{
    QHash<QString, QPair<QString, QString>> rels;
    const int slash = ofPart.lastIndexOf(QLatin1Char('/'));
    const QString relsName = ofPart.left(slash + 1) + QStringLiteral("_rels/") + ofPart.mid(slash + 1)
                             + QStringLiteral(".rels");
    QByteArray data;
    if (!part(relsName, &data))
        return rels;
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")) {
            const auto a = x.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Type")).toString(),
                         resolve(ofPart, a.value(QLatin1String("Target")).toString())});
        }
    }
    check(x, relsName);
    return rels;
}

void WorkbookReader::readSharedStrings(const QString &name)
{
    QByteArray data;
    if (!part(name, &data))
        return;
    QXmlStreamReader x(data);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
            m_strings.append(readStringItem(x));
    check(x, name);
}

void WorkbookReader::readStyles(const QString &name)
{
    QByteArray data;
    if (!part(name, &data))
        return;
    QHash<int, QString> numFmts;
    QList<bool> fontBold;
    QList<QColor> fills;
    QXmlStreamReader x(data);
    enum class In { None, Fonts, Fills, CellXfs } in = In::None;
    while (!x.atEnd()) {
        x.readNext();
        const QStringView n = x.name();
        if (x.isEndElement()) {
            if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("cellXfs"))
                in = In::None;
            continue;
        }
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (n == QLatin1String("numFmt")) {
            numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (n == QLatin1String("fonts")) {
            in = In::Fonts;
        } else if (n == QLatin1String("fills")) {
            in = In::Fills;
        } else if (n == QLatin1String("cellXfs")) {
            in = In::CellXfs;
        } else if (in == In::Fonts && n == QLatin1String("font")) {
            fontBold.append(false);
        } else if (in == In::Fonts && n == QLatin1String("b") && !fontBold.isEmpty()) {
            const QStringView v = a.value(QLatin1String("val"));
            fontBold.last() = v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("true");
        } else if (in == In::Fills && n == QLatin1String("fill")) {
            fills.append(QColor());
        } else if (in == In::Fills && n == QLatin1String("patternFill") && !fills.isEmpty()) {
            if (a.value(QLatin1String("patternType")) != QLatin1String("solid"))
                x.skipCurrentElement();
        } else if (in == In::Fills && n == QLatin1String("fgColor") && !fills.isEmpty()) {
            const QString rgb = a.value(QLatin1String("rgb")).toString();
            bool ok = false;
            const uint argb = rgb.toUInt(&ok, 16);
            if (ok && rgb.size() >= 6)
                fills.last() = QColor::fromRgb(argb & 0xFFFFFF);
        } else if (in == In::CellXfs && n == QLatin1String("xf")) {
            CellStyle s;
            const int fmt = a.value(QLatin1String("numFmtId")).toInt();
            s.numFmt = numFmts.contains(fmt) ? numFmts.value(fmt) : SerialDate::builtinFormat(fmt);
            if (s.numFmt == QLatin1String("General"))
                s.numFmt.clear();
            s.bold = fontBold.value(a.value(QLatin1String("fontId")).toInt(), false);
            s.fill = fills.value(a.value(QLatin1String("fillId")).toInt());
            m_xfs.append(s);
        } else if (in == In::CellXfs && n == QLatin1String("alignment") && !m_xfs.isEmpty()) {
            const QStringView h = a.value(QLatin1String("horizontal"));
            m_xfs.last().align = h == QLatin1String("left")     ? Align::Left
                                 : h == QLatin1String("center") ? Align::Center
                                 : h == QLatin1String("right")  ? Align::Right
                                                                : Align::General;
        }
    }
    check(x, name);
    for (const CellStyle &s : std::as_const(m_xfs))
        m_xfIsDate.push_back(SerialDate::isDateFormat(s.numFmt));
}

void WorkbookReader::readSheet(const QString &name, Sheet &sheet)
{
    const QByteArray data = requiredPart(name);
    std::vector<int> styleOf(size_t(m_xfs.size()), -1);   // styles.xml index -> sheet style index
    auto sheetStyle = [&](int xf) -> quint16 {
        if (xf <= 0 || xf >= m_xfs.size())
            return 0;
        if (styleOf[size_t(xf)] < 0)
            styleOf[size_t(xf)] = sheet.intern(m_xfs.at(xf));
        return quint16(styleOf[size_t(xf)]);
    };

    QXmlStreamReader x(data);
    int row = 0;
    int col = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("col")) {
            const int first = a.value(QLatin1String("min")).toInt();
            const int last = qMin(a.value(QLatin1String("max")).toInt(), Sheet::MaxColumns);
            const quint16 style = sheetStyle(a.value(QLatin1String("style")).toInt());
            const QStringView custom = a.value(QLatin1String("customWidth"));
            const bool hasWidth = custom == QLatin1String("1") || custom == QLatin1String("true");
            const double width = hasWidth ? widthInCharacters(a.value(QLatin1String("width")).toDouble()) : 0;
            if (style || width > 0)
                for (int c = qMax(first, 1); c <= last; ++c) {
                    Sheet::Column &column = sheet.columnFor(c);
                    column.width = width;
                    column.style = style;
                }
        } else if (n == QLatin1String("row")) {
            const int r = a.value(QLatin1String("r")).toInt();
            row = r > 0 ? r : row + 1;
            col = 0;
        } else if (n == QLatin1String("c")) {
            int r = row;
            int c = col + 1;
            const QStringView ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parseRef(ref, &r, &c))
                throw ReadError{Workbook::LoadFailure::Damaged,
                                QStringLiteral("El libro %1 está dañado (celda %2)")
                                    .arg(QDir::toNativeSeparators(m_path), ref.toString())};
            row = qMax(r, 1);
            col = c;
            const QString type = a.value(QLatin1String("t")).toString();
            const int xf = a.value(QLatin1String("s")).toInt();
            QString v;
            QString inlineText;
            QString formula;
            bool hasValue = false;
            while (x.readNext() != QXmlStreamReader::Invalid && !(x.isEndElement() && x.name() == QLatin1String("c"))) {
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                    hasValue = true;
                } else if (x.name() == QLatin1String("is")) {
                    inlineText = readStringItem(x);
                    hasValue = true;
                } else if (x.name() == QLatin1String("f")) {
                    const QStringView kind = x.attributes().value(QLatin1String("t"));
                    const QString f = x.readElementText();
                    if (kind.isEmpty() || kind == QLatin1String("normal") || kind == QLatin1String("shared"))
                        formula = f;
                } else {
                    x.skipCurrentElement();
                }
            }
            if (!Sheet::inside(row, col))
                continue;
            CellValue value;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = v.toInt(&ok);
                if (ok && i >= 0 && i < m_strings.size())
                    value = CellValue::fromText(m_strings.at(i));
            } else if (type == QLatin1String("inlineStr")) {
                value = CellValue::fromText(inlineText);
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                if (hasValue)
                    value = CellValue::fromText(unescape(v));
            } else if (type == QLatin1String("b")) {
                if (hasValue)
                    value = CellValue::fromBool(v.trimmed() == QLatin1String("1"));
            } else if (type == QLatin1String("d")) {
                const QDateTime moment = QDateTime::fromString(v.trimmed(), Qt::ISODateWithMs);
                if (moment.isValid())
                    value = CellValue::fromDate(moment.date(), moment.time() == QTime(0, 0) ? QTime() : moment.time());
                else if (const QDate d = QDate::fromString(v.trimmed(), Qt::ISODate); d.isValid())
                    value = CellValue::fromDate(d);
            } else if (hasValue && !v.trimmed().isEmpty()) {
                bool ok = false;
                const double number = v.trimmed().toDouble(&ok);
                if (!ok)
                    throw ReadError{Workbook::LoadFailure::Damaged,
                                    QStringLiteral("El libro %1 está dañado (valor \"%2\")")
                                        .arg(QDir::toNativeSeparators(m_path), v)};
                QDate d;
                QTime t;
                if (xf > 0 && size_t(xf) < m_xfIsDate.size() && m_xfIsDate[size_t(xf)]
                    && SerialDate::fromSerial(number, m_date1904, &d, &t))
                    value = CellValue::fromDate(d, t);
                else
                    value = CellValue::fromNumber(number);
            }
            sheet.setValue(row, col, value);
            if (const quint16 s = sheetStyle(xf))
                sheet.cellFor(row, col)->style = s;
            if (!formula.isEmpty())
                sheet.setFormula(row, col, formula);
        }
    }
    check(x, name);
}

Workbook WorkbookReader::read()
{
    const QFileInfo info(m_path);
    if (!info.exists())
        throw ReadError{Workbook::LoadFailure::Missing,
                        QStringLiteral("No existe el archivo %1").arg(QDir::toNativeSeparators(m_path))};
    if (!info.isFile() || !info.isReadable())
        throw ReadError{Workbook::LoadFailure::Unreadable,
                        QStringLiteral("No se puede leer el archivo %1").arg(QDir::toNativeSeparators(m_path))};
    m_zip = unzOpen64(QFile::encodeName(m_path).constData());
    if (!m_zip)
        throw ReadError{Workbook::LoadFailure::Unreadable,
                        QStringLiteral("El archivo %1 no es un libro de Excel (.xlsx)").arg(QDir::toNativeSeparators(m_path))};

    QString workbookPart;
    for (const auto &[type, target] : relationships(QString()).values())
        if (type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = target;
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray data;
    if (!part(workbookPart, &data))
        throw ReadError{Workbook::LoadFailure::NotAWorkbook,
                        QStringLiteral("El archivo %1 no es un libro de Excel (.xlsx)").arg(QDir::toNativeSeparators(m_path))};

    const auto rels = relationships(workbookPart);
    for (const auto &[type, target] : rels.values()) {
        if (type.endsWith(QLatin1String("/sharedStrings")))
            readSharedStrings(target);
        else if (type.endsWith(QLatin1String("/styles")))
            readStyles(target);
    }

    Workbook book;
    QList<QPair<QString, QString>> sheets;   // name, part
    QXmlStreamReader x(data);
    bool isWorkbook = false;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("workbook")) {
            isWorkbook = true;
        } else if (x.name() == QLatin1String("workbookPr")) {
            const QStringView v = a.value(QLatin1String("date1904"));
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute &attr : a)
                if (attr.name() == QLatin1String("id"))
                    id = attr.value().toString();
            const auto rel = rels.value(id);
            if (rel.first.endsWith(QLatin1String("/worksheet")))
                sheets.append({a.value(QLatin1String("name")).toString(), rel.second});
        }
    }
    check(x, workbookPart);
    if (!isWorkbook)
        throw ReadError{Workbook::LoadFailure::NotAWorkbook,
                        QStringLiteral("El archivo %1 no es un libro de Excel (.xlsx)").arg(QDir::toNativeSeparators(m_path))};
    if (sheets.isEmpty())
        throw ReadError{Workbook::LoadFailure::NotAWorkbook,
                        QStringLiteral("El libro %1 no tiene hojas de cálculo").arg(QDir::toNativeSeparators(m_path))};
    for (const auto &[name, sheetPart] : sheets)
        readSheet(sheetPart, book.addSheet(name));
    return book;
}

std::optional<Workbook> Workbook::load(const QString &path, QString *error, LoadFailure *failure)
{
    if (failure)
        *failure = LoadFailure::None;
    try {
        WorkbookReader reader(path);
        return reader.read();
    } catch (const ReadError &e) {
        if (error)
            *error = e.why;
        if (failure)
            *failure = e.kind;
        return std::nullopt;
    }
}

} // namespace Xlsx
