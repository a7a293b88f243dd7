// Reads an .xlsx file into a Workbook: the zip archive through minizip, its
// XML parts streamed through QXmlStreamReader as they inflate, so that memory
// follows the cells kept, not the size of the XML.
#include "Workbook.h"

#include "SerialDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>

#include <unzip.h>

#include <climits>
#include <cmath>
#include <functional>

namespace Xlsx {

namespace {

// Every refusal in WorkbookReader throws one of these, and only Workbook::load catches it, copying
// kind and why into the caller's out-parameters.
struct ReadError
{
    Workbook::LoadFailure kind;
    QString why;
};

// Counts in messages, such as MaxCells, are written with Colombian Spanish digit grouping, to
// match the Spanish wording around them.
QString amount(qint64 n) { return QLocale(QLocale::Spanish, QLocale::Colombia).toString(n); }

// Rounds up to whole megabytes by adding 2^20 - 1 before the shift. For example, 1 byte reads as 1
// and 134217729 bytes as 129, so a part just over a limit never shows the limit's own figure.
QString megabytes(quint64 bytes) { return QString::number((bytes + (1u << 20) - 1) >> 20); }

// One zip entry, opened with unzOpenCurrentFile, as a sequential device that
// stops with an error past `limit` inflated bytes.
class ZipEntryDevice : public QIODevice
{
public:
    // The entry must already be opened with unzOpenCurrentFile. The device opens itself at once so
    // that QXmlStreamReader can read from it without another call.
    ZipEntryDevice(unzFile zip, quint64 limit) : m_zip(zip), m_limit(limit) { open(QIODevice::ReadOnly); }
    // Inflated data can only be read forward, so the XML reader gets no seeking.
    bool isSequential() const override { return true; }
    quint64 inflated() const { return m_inflated; }
    bool tooLarge() const { return m_tooLarge; }
    bool failed() const { return m_failed; }

protected:
    // unzReadCurrentFile takes an unsigned count and returns an int, so each call asks for at most
    // INT_MAX bytes. Once a read has failed or gone past the limit, every later call returns -1,
    // which makes the XML reader stop with an error.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failed || m_tooLarge)
            return -1;
        const int n = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, INT_MAX)));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        // The chunk is counted before the comparison, so the chunk that crosses the limit is never
        // handed to the parser. For example, with a 16 MB limit and 15.9 MB read, a 200 KB chunk
        // returns -1 and sets m_tooLarge.
        m_inflated += quint64(n);
        if (m_inflated > m_limit) {
            m_tooLarge = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
    quint64 m_limit;
    quint64 m_inflated = 0;
    bool m_tooLarge = false;
    bool m_failed = false;
};

// A part's name resolved against the folder of the part that points to it.
QString resolve(const QString &fromPart, const QString &target)
{
    // Zip entry names carry no leading slash, so an absolute target "/xl/workbook.xml" becomes
    // "xl/workbook.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    // A relative target is joined to the folder of fromPart and then cleaned. For example,
    // "xl/workbook.xml" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". An empty
    // fromPart, as at the package root, leaves the target as it is.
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
        // An escape takes seven characters: an underscore, x, four hex digits and a closing
        // underscore. Four valid hex digits become one UTF-16 unit; i then moves 6 and the loop's
        // ++ moves it past the closing underscore. Anything else is copied literally, one
        // character at a time.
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
    // The caller leaves the reader on the start element. Its name is kept so the loop stops at the
    // matching end, which lets the same code read both <si> and <is>.
    const QString end = x.name().toString();
    // On a parse error the loop stops with whatever text it has; parsePart then reports the error
    // through check.
    while (x.readNext() != QXmlStreamReader::Invalid) {
        if (x.isEndElement() && x.name() == end)
            break;
        if (!x.isStartElement())
            continue;
        // Phonetic runs hold <t> elements of their own. They are skipped whole so their reading is
        // not appended to the cell's text.
        if (x.name() == QLatin1String("rPh") || x.name() == QLatin1String("phoneticPr"))
            x.skipCurrentElement();
        else if (x.name() == QLatin1String("t"))
            text += x.readElementText();
    }
    return unescape(text);
}

// "BC12" -> row 12, column 55. False for anything else, and for cells past
// column XFD or row 1048576.
bool parseRef(QStringView ref, int *row, int *col)
{
    qsizetype i = 0;
    int c = 0;
    // Letters count in base 26 with A as 1: "BC" is 2*26 + 3 = 55. Only the first three ASCII
    // letters are taken, and at most eight digits after them, so c and r stay small before the
    // range check.
    for (; i < ref.size() && i < 3 && ref.at(i).isLetter() && ref.at(i).unicode() < 128; ++i)
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
    qint64 r = 0;
    const qsizetype digits = i;
    for (; i < ref.size() && i - digits < 8 && ref.at(i).isDigit() && ref.at(i).unicode() < 128; ++i)
        r = r * 10 + (ref.at(i).unicode() - '0');
    // `digits` is the number of letters read. The reference is refused when it has no letters, no
    // digits, characters left over after the digits, or a column or row outside the sheet.
    if (digits == 0 || i == digits || i != ref.size() || c > Sheet::MaxColumns || r < 1 || r > Sheet::MaxRows)
        return false;
    *row = int(r);
    *col = c;
    return true;
}

// Turns a stored column width into characters. For example, 10.7109375 * 7 rounds to 75 pixels,
// and (75 - 5) / 7 gives 10.00. Below 12 pixels the width scales by 12 instead: 1.0 gives 7 pixels
// and 0.58. The result is rounded to hundredths.
double widthInCharacters(double fileWidth)
{
    // Stored widths carry the cell padding: 5 pixels over digits 7 pixels wide.
    const double pixels = std::round(fileWidth * 7);
    const double chars = pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
    return std::round(chars * 100) / 100;
}

} // namespace

// Used once per load. It holds the open archive, the shared texts and cell formats that read()
// loads before any sheet, and the running totals of inflated bytes and kept cells that bound the
// whole read. Its methods throw ReadError, and the destructor closes the archive on every path
// out.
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
    using Parse = std::function<void(QXmlStreamReader &)>;
    // Streams one part through `parse`; false when the archive lacks it.
    // `what` names the part in a refusal ("la hoja \"Datos\"").
    bool parsePart(const QString &name, quint64 limit, const QString &what, const Parse &parse);
    QHash<QString, QPair<QString, QString>> relationships(const QString &ofPart);   // id -> (type, target)
    void readSharedStrings(const QString &name);
    void readStyles(const QString &name);
    void readSheet(const QString &name, Sheet &sheet);
    // sheetStyle is readSheet's lazy map from a styles.xml index to the sheet's own style index.
    // Index 0 yields 0, meaning no format.
    void readCell(QXmlStreamReader &x, Sheet &sheet, int row, int col, const std::function<quint16(int)> &sheetStyle);

    QString file() const { return QDir::toNativeSeparators(m_path); }
    ReadError damaged(const QString &detail) const
    {
        return {Workbook::LoadFailure::Damaged, QStringLiteral("El libro %1 está dañado (%2)").arg(file(), detail)};
    }
    ReadError badCell(const Sheet &sheet, const QString &cell, const QString &detail) const
    {
        return {Workbook::LoadFailure::Damaged,
                QStringLiteral("El libro %1 está dañado: hoja \"%2\", celda %3: %4").arg(file(), sheet.name(), cell, detail)};
    }
    ReadError tooLarge(const QString &detail) const
    {
        return {Workbook::LoadFailure::TooLarge,
                QStringLiteral("El libro %1 es demasiado grande para leerlo: %2").arg(file(), detail)};
    }
    // Turns a parser error into a Damaged refusal that names the part.
    void check(const QXmlStreamReader &x, const QString &name) const
    {
        if (x.hasError())
            throw damaged(QStringLiteral("%1: %2").arg(name, x.errorString()));
    }

    QString m_path;
    unzFile m_zip = nullptr;
    quint64 m_inflated = 0;          // bytes inflated so far, all parts together
    qsizetype m_cells = 0;           // cells kept so far, all sheets together
    // Set from workbookPr before any sheet is read. readCell passes it to SerialDate when it turns
    // date-formatted numbers into dates.
    bool m_date1904 = false;
    // Cells of type "s" hold an index into this list. It is filled before any sheet is read.
    QStringList m_strings;
    QList<CellStyle> m_xfs;          // cell formats of styles.xml, by index
    // Runs parallel to m_xfs and is filled after styles.xml is read. With no styles part it stays
    // empty, so no number is read as a date.
    std::vector<bool> m_xfIsDate;
};

bool WorkbookReader::parsePart(const QString &name, quint64 limit, const QString &what, const Parse &parse)
{
    // minizip's case-sensitivity argument 2 matches the entry name without regard to case. A part
    // that is not found returns false rather than throwing, so each caller decides whether its
    // absence matters.
    if (unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw damaged(name);
    // The sizes the archive declares refuse a large part before it inflates;
    // the count while inflating holds whatever they say.
    if (info.uncompressed_size > limit)
        throw tooLarge(QStringLiteral("%1 ocupa %2 MB sin comprimir y el límite es %3 MB")
                           .arg(what, megabytes(info.uncompressed_size), megabytes(limit)));
    // m_inflated never passes MaxInflatedBytes, because each part's device stops at min(limit,
    // left), so this subtraction cannot wrap.
    const quint64 left = Workbook::MaxInflatedBytes - m_inflated;
    if (info.uncompressed_size > left)
        throw tooLarge(QStringLiteral("sus partes ocupan más de %1 MB sin comprimir")
                           .arg(megabytes(Workbook::MaxInflatedBytes)));
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        throw damaged(name);
    // The declared size is only a claim. The device counts what really inflates and stops at the
    // tighter of the two bounds.
    ZipEntryDevice device(m_zip, qMin(limit, left));
    QXmlStreamReader x(&device);
    // A refusal thrown from inside parse, such as too many cells, closes the entry before it
    // leaves. Without this the archive would be left with an entry still open.
    try {
        parse(x);
    } catch (...) {
        unzCloseCurrentFile(m_zip);
        throw;
    }
    m_inflated += device.inflated();
    // The entry is closed before any of the checks below, so it is closed on every path out. The
    // close result is kept for the damage check.
    const int closed = unzCloseCurrentFile(m_zip);   // checks the CRC once all is read
    // The message names whichever bound actually stopped the read. For example, with 1000 MB
    // already inflated, left is 24 MB. A sheet, whose limit is 128 MB, that passes 24 MB gets the
    // whole-workbook message.
    if (device.tooLarge())
        throw tooLarge(device.inflated() > left && left < limit
                           ? QStringLiteral("sus partes ocupan más de %1 MB sin comprimir")
                                 .arg(megabytes(Workbook::MaxInflatedBytes))
                           : QStringLiteral("%1 ocupa más de %2 MB sin comprimir").arg(what, megabytes(limit)));
    // The size refusal and the read failure are tested before check, because a device that
    // returned -1 also leaves the XML reader in error. Testing them first gives the precise reason
    // instead of a parse error.
    if (device.failed() || closed != UNZ_OK)
        throw damaged(name);
    check(x, name);
    return true;
}

QHash<QString, QPair<QString, QString>> WorkbookReader::relationships(const QString &ofPart)
{
    QHash<QString, QPair<QString, QString>> rels;
    // The relationships part sits in a "_rels" folder beside its part. For example,
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty ofPart, where slash is -1,
    // gives "_rels/.rels", the package root.
    const int slash = ofPart.lastIndexOf(QLatin1Char('/'));
    const QString relsName = ofPart.left(slash + 1) + QStringLiteral("_rels/") + ofPart.mid(slash + 1)
                             + QStringLiteral(".rels");
    // A missing relationships part leaves the hash empty rather than refusing the file.
    parsePart(relsName, Workbook::MaxOtherPartBytes, QStringLiteral("la parte %1").arg(relsName),
              [&](QXmlStreamReader &x) {
                  while (!x.atEnd()) {
                      if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("Relationship"))
                          continue;
                      const auto a = x.attributes();
                      // External targets are not parts of the archive, so they cannot be resolved
                      // or read.
                      if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                          continue;
                      // When two relationships share an Id, the later one replaces the earlier.
                      rels.insert(a.value(QLatin1String("Id")).toString(),
                                  {a.value(QLatin1String("Type")).toString(),
                                   resolve(ofPart, a.value(QLatin1String("Target")).toString())});
                  }
              });
    return rels;
}

void WorkbookReader::readSharedStrings(const QString &name)
{
    parsePart(name, Workbook::MaxDataPartBytes, QStringLiteral("la tabla de textos compartidos"),
              [&](QXmlStreamReader &x) {
                  while (!x.atEnd()) {
                      if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("si"))
                          continue;
                      // MaxCells also bounds the number of shared texts. The check comes before
                      // the append, so the table never holds more than MaxCells entries.
                      if (m_strings.size() >= Workbook::MaxCells)
                          throw tooLarge(QStringLiteral("tiene más de %1 textos compartidos")
                                             .arg(amount(Workbook::MaxCells)));
                      m_strings.append(readStringItem(x));
                  }
              });
}

void WorkbookReader::readStyles(const QString &name)
{
    // Fonts and fills are appended in document order, so a list position equals the fontId or
    // fillId that an xf cites.
    QHash<int, QString> numFmts;
    QList<bool> fontBold;
    QList<QColor> fills;
    // `in` returns to None at the end of each list. Elements of the same name elsewhere, such as
    // the <xf> items of cellStyleXfs, are therefore not taken as cell formats.
    enum class In { None, Fonts, Fills, CellXfs } in = In::None;
    parsePart(name, Workbook::MaxOtherPartBytes, QStringLiteral("la parte de estilos"), [&](QXmlStreamReader &x) {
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
                // Each font starts as not bold; a <b> inside it sets the flag.
                fontBold.append(false);
            } else if (in == In::Fonts && n == QLatin1String("b") && !fontBold.isEmpty()) {
                const QStringView v = a.value(QLatin1String("val"));
                // A bare <b/> means bold; val "0" or "false" means not bold.
                fontBold.last() = v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("true");
            } else if (in == In::Fills && n == QLatin1String("fill")) {
                fills.append(QColor());
            } else if (in == In::Fills && n == QLatin1String("patternFill") && !fills.isEmpty()) {
                // Skipping a pattern that is not solid also skips its fgColor, so that fill stays
                // an invalid QColor and gives no fill.
                if (a.value(QLatin1String("patternType")) != QLatin1String("solid"))
                    x.skipCurrentElement();
            } else if (in == In::Fills && n == QLatin1String("fgColor") && !fills.isEmpty()) {
                const QString rgb = a.value(QLatin1String("rgb")).toString();
                bool ok = false;
                // Only colours given by an rgb attribute are kept. Theme and indexed colours have
                // no rgb attribute, so the parse fails and the fill stays invalid. An ARGB value
                // such as FFFF0000 keeps only its low 24 bits.
                const uint argb = rgb.toUInt(&ok, 16);
                if (ok && rgb.size() >= 6)
                    fills.last() = QColor::fromRgb(argb & 0xFFFFFF);
            } else if (in == In::CellXfs && n == QLatin1String("xf")) {
                CellStyle s;
                const int fmt = a.value(QLatin1String("numFmtId")).toInt();
                // Custom formats take precedence over built-in ids. "General" is cleared so that
                // an unformatted cell carries an empty numFmt.
                s.numFmt = numFmts.contains(fmt) ? numFmts.value(fmt) : SerialDate::builtinFormat(fmt);
                if (s.numFmt == QLatin1String("General"))
                    s.numFmt.clear();
                // A fontId or fillId past its list gives not bold and an invalid colour
                // respectively.
                s.bold = fontBold.value(a.value(QLatin1String("fontId")).toInt(), false);
                s.fill = fills.value(a.value(QLatin1String("fillId")).toInt());
                m_xfs.append(s);
            } else if (in == In::CellXfs && n == QLatin1String("alignment") && !m_xfs.isEmpty()) {
                const QStringView h = a.value(QLatin1String("horizontal"));
                // An <alignment> belongs to the xf read last; any other horizontal value reads as
                // General.
                m_xfs.last().align = h == QLatin1String("left")     ? Align::Left
                                     : h == QLatin1String("center") ? Align::Center
                                     : h == QLatin1String("right")  ? Align::Right
                                                                    : Align::General;
            }
        }
    });
    // Whether a format is a date is decided once per xf here, not once per cell.
    for (const CellStyle &s : std::as_const(m_xfs))
        m_xfIsDate.push_back(SerialDate::isDateFormat(s.numFmt));
}

void WorkbookReader::readSheet(const QString &name, Sheet &sheet)
{
    // -1 marks an xf not yet interned. A style enters the sheet only when a cell or column of that
    // sheet first uses it.
    std::vector<int> styleOf(size_t(m_xfs.size()), -1);   // styles.xml index -> sheet style index
    const std::function<quint16(int)> sheetStyle = [&](int xf) -> quint16 {
        // xf 0, and any index outside styles.xml, means no format.
        if (xf <= 0 || xf >= m_xfs.size())
            return 0;
        if (styleOf[size_t(xf)] < 0)
            styleOf[size_t(xf)] = sheet.intern(m_xfs.at(xf));
        return quint16(styleOf[size_t(xf)]);
    };

    const bool found = parsePart(
        name, Workbook::MaxDataPartBytes, QStringLiteral("la hoja \"%1\"").arg(sheet.name()), [&](QXmlStreamReader &x) {
            int row = 0;
            int col = 0;
            // A sum of range widths above MaxColumns can only come from overlapping or repeated
            // ranges. The check also caps the column loop at MaxColumns steps per sheet.
            qint64 columnsSet = 0;   // column ranges of a sound sheet never overlap
            while (!x.atEnd()) {
                if (x.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const QStringView n = x.name();
                const auto a = x.attributes();
                if (n == QLatin1String("col")) {
                    // The range is clamped to the sheet. When max is below min, nothing is set.
                    const int first = qMax(a.value(QLatin1String("min")).toInt(), 1);
                    const int last = qMin(a.value(QLatin1String("max")).toInt(), Sheet::MaxColumns);
                    const quint16 style = sheetStyle(a.value(QLatin1String("style")).toInt());
                    const QStringView custom = a.value(QLatin1String("customWidth"));
                    const bool hasWidth = custom == QLatin1String("1") || custom == QLatin1String("true");
                    // A width counts only when customWidth is set; otherwise the column keeps no
                    // width.
                    const double width = hasWidth ? widthInCharacters(a.value(QLatin1String("width")).toDouble()) : 0;
                    if (last >= first && (columnsSet += last - first + 1) > Sheet::MaxColumns)
                        throw damaged(QStringLiteral("la hoja \"%1\" describe sus columnas más de una vez").arg(sheet.name()));
                    // A column with neither a format nor a width is never created.
                    if (style || width > 0)
                        for (int c = first; c <= last; ++c) {
                            Sheet::Column &column = sheet.columnFor(c);
                            column.width = width;
                            column.style = style;
                        }
                } else if (n == QLatin1String("row")) {
                    const int r = a.value(QLatin1String("r")).toInt();
                    // A row without r follows the previous row, and each new row starts again
                    // before its first column.
                    row = r > 0 ? r : row + 1;
                    col = 0;
                } else if (n == QLatin1String("c")) {
                    const QStringView ref = a.value(QLatin1String("r"));
                    int r = row;
                    // A cell without r takes the next column of the current row. A cell with r
                    // resets both, so later cells without r follow it.
                    int c = col + 1;
                    if (ref.isEmpty() ? !Sheet::inside(r, c) : !parseRef(ref, &r, &c))
                        throw badCell(sheet,
                                      ref.isEmpty() ? QStringLiteral("de la fila %1, columna %2").arg(row).arg(c)
                                                    : ref.toString(),
                                      QStringLiteral("está fuera de la hoja (la última columna es XFD y la última "
                                                     "fila 1048576)"));
                    row = r;
                    col = c;
                    readCell(x, sheet, row, col, sheetStyle);
                }
            }
        });
    // A sheet whose part is missing refuses the workbook rather than arriving empty.
    if (!found)
        throw damaged(QStringLiteral("le falta la parte %1").arg(name));
}

// One <c> element, from its start to its end. A value the cell's type cannot
// hold refuses the workbook, naming the cell: nothing becomes empty or 0
// without a word.
void WorkbookReader::readCell(QXmlStreamReader &x, Sheet &sheet, int row, int col,
                              const std::function<quint16(int)> &sheetStyle)
{
    // Attributes are read before the loop below moves the reader. A missing s gives xf 0, meaning
    // no format.
    const auto a = x.attributes();
    const QString type = a.value(QLatin1String("t")).toString();
    const int xf = a.value(QLatin1String("s")).toInt();
    QString v;
    QString inlineText;
    QString formula;
    bool hasValue = false;
    // Reads up to this cell's own </c>. The value comes from <v> or <is>, the formula from <f>,
    // and every other child is skipped whole.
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
            // Array and data-table formulas are dropped. Cells that only cite a shared formula
            // have empty <f> text, so they keep no formula.
            if (kind.isEmpty() || kind == QLatin1String("normal") || kind == QLatin1String("shared"))
                formula = f;
        } else {
            x.skipCurrentElement();
        }
    }
    // Nothing is stored from a cell whose XML failed partway.
    if (x.hasError())
        return;   // parsePart reports it
    const QString cell = Sheet::cellName(row, col);
    const QString trimmed = v.trimmed();
    CellValue value;
    // A missing or unknown t falls through to the number branch at the end.
    if (type == QLatin1String("s")) {
        if (hasValue) {
            bool ok = false;
            const int i = trimmed.toInt(&ok);
            if (!ok || i < 0)
                throw badCell(sheet, cell, QStringLiteral("\"%1\" no es un número de texto compartido").arg(v));
            if (i >= m_strings.size())
                throw badCell(sheet, cell, QStringLiteral("cita el texto compartido %1 y la tabla tiene %2")
                                               .arg(i)
                                               .arg(m_strings.size()));
            value = CellValue::fromText(m_strings.at(i));
        }
    } else if (type == QLatin1String("inlineStr")) {
        // An inlineStr cell with no <is> still stores an empty text.
        value = CellValue::fromText(inlineText);
    } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
        if (hasValue)
            value = CellValue::fromText(unescape(v));
    } else if (type == QLatin1String("b")) {
        if (hasValue) {
            if (trimmed == QLatin1String("1") || trimmed == QLatin1String("true"))
                value = CellValue::fromBool(true);
            else if (trimmed == QLatin1String("0") || trimmed == QLatin1String("false"))
                value = CellValue::fromBool(false);
            else
                throw badCell(sheet, cell, QStringLiteral("\"%1\" no es un valor de verdad").arg(v));
        }
    } else if (type == QLatin1String("d")) {
        if (hasValue && !trimmed.isEmpty()) {
            const QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
            if (moment.isValid())
                value = CellValue::fromDate(moment.date(), moment.time() == QTime(0, 0) ? QTime() : moment.time());
            else if (const QDate d = QDate::fromString(trimmed, Qt::ISODate); d.isValid())
                value = CellValue::fromDate(d);
            else
                throw badCell(sheet, cell, QStringLiteral("\"%1\" no es una fecha").arg(v));
        }
    } else if (hasValue && !trimmed.isEmpty()) {
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            throw badCell(sheet, cell, QStringLiteral("\"%1\" no es un número").arg(v.left(40)));
        QDate d;
        QTime t;
        // Numbers under a date format become dates through the workbook's date system. Numbers
        // under any other format, or with no format, stay numbers.
        if (xf > 0 && size_t(xf) < m_xfIsDate.size() && m_xfIsDate[size_t(xf)]) {
            if (!SerialDate::fromSerial(number, m_date1904, &d, &t))
                throw badCell(sheet, cell, QStringLiteral("tiene formato de fecha y su valor %1 no es una fecha "
                                                          "(de 1900 a 9999)")
                                               .arg(trimmed.left(40)));
            value = CellValue::fromDate(d, t);
        } else {
            value = CellValue::fromNumber(number);
        }
    }

    const quint16 style = sheetStyle(xf);
    // A second <c> at the same position overwrites the first and is not counted again.
    const bool existed = sheet.cellAt(row, col) != nullptr;
    if (!existed && value.isEmpty() && !style && formula.isEmpty())
        return;   // an empty cell without a format is no cell
    if (!existed && ++m_cells > Workbook::MaxCells)
        throw tooLarge(QStringLiteral("tiene más de %1 celdas con valor o formato (hoja \"%2\", celda %3)")
                           .arg(amount(Workbook::MaxCells),
                                sheet.name(), cell));
    sheet.setValue(row, col, value);
    Sheet::Cell *c = sheet.cellFor(row, col);
    // Format and formula are applied after the value, to the cell that setValue stored.
    if (style)
        c->style = style;
    if (!formula.isEmpty())
        sheet.setFormula(row, col, formula);
}

Workbook WorkbookReader::read()
{
    // The order matters: the file is checked, the archive opened, and the workbook part found. Its
    // sheet list and date system are read next, then the shared texts and styles, because cells
    // index into both. Each worksheet comes last, in workbook order.
    const QFileInfo info(m_path);
    if (!info.exists())
        throw ReadError{Workbook::LoadFailure::Missing, QStringLiteral("No existe el archivo %1").arg(file())};
    if (!info.isFile() || !info.isReadable())
        throw ReadError{Workbook::LoadFailure::Unreadable, QStringLiteral("No se puede leer el archivo %1").arg(file())};
    const ReadError notAWorkbook{Workbook::LoadFailure::NotAWorkbook,
                                 QStringLiteral("El archivo %1 no es un libro de Excel (.xlsx)").arg(file())};
    // unzOpen64 fails on any file that is not a zip archive. That counts as Unreadable, but the
    // message says the file is not a workbook.
    m_zip = unzOpen64(QFile::encodeName(m_path).constData());
    if (!m_zip)
        throw ReadError{Workbook::LoadFailure::Unreadable, notAWorkbook.why};

    QString workbookPart;
    // The package root's officeDocument relationship names the workbook part; if several match,
    // the last one read wins. Without one, the usual path is tried.
    for (const auto &[type, target] : relationships(QString()).values())
        if (type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = target;
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");

    QList<QPair<QString, QString>> sheets;   // name, relationship id
    bool isWorkbook = false;
    const bool found = parsePart(
        workbookPart, Workbook::MaxOtherPartBytes, QStringLiteral("la parte %1").arg(workbookPart),
        [&](QXmlStreamReader &x) {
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
                    // A sheet's relationship id is matched by local name, so "r:id" is found
                    // whatever its prefix.
                    for (const QXmlStreamAttribute &attr : a)
                        if (attr.name() == QLatin1String("id"))
                            id = attr.value().toString();
                    sheets.append({a.value(QLatin1String("name")).toString(), id});
                }
            }
        });
    if (!found || !isWorkbook)
        throw notAWorkbook;

    // Hash order is arbitrary, but shared texts and styles both finish before any sheet is read.
    const auto rels = relationships(workbookPart);
    for (const auto &[type, target] : rels.values()) {
        if (type.endsWith(QLatin1String("/sharedStrings")))
            readSharedStrings(target);
        else if (type.endsWith(QLatin1String("/styles")))
            readStyles(target);
    }

    Workbook book;
    bool anySheet = false;
    for (const auto &[name, id] : sheets) {
        const auto rel = rels.value(id);
        // Sheets whose relationship is not a worksheet, such as chart sheets, are skipped.
        // addSheet may change a name to make it valid and unique.
        if (!rel.first.endsWith(QLatin1String("/worksheet")))
            continue;
        anySheet = true;
        readSheet(rel.second, book.addSheet(name));
    }
    // A workbook with no worksheets at all is refused as not a workbook.
    if (!anySheet)
        throw ReadError{Workbook::LoadFailure::NotAWorkbook,
                        QStringLiteral("El libro %1 no tiene hojas de cálculo").arg(file())};
    return book;
}

std::optional<Workbook> Workbook::load(const QString &path, QString *error, LoadFailure *failure)
{
    // failure is reset first, so a success always reports None.
    if (failure)
        *failure = LoadFailure::None;
    try {
        // Only ReadError is caught; any other exception reaches the caller. The reader's
        // destructor closes the archive on both paths.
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
