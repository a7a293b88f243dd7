#include "Workbook.h"

#include "OutputFile.h"
#include "SerialDate.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>

namespace Xlsx {

namespace {

// A text that itself reads "_x000D_" must not come back as a carriage return:
// its underscore is written as "_x005F_", the way spreadsheet programs do.
QByteArray cellText(const QString &text)
{
    QString t = text.left(Sheet::MaxTextLength);
    if (t.contains(QLatin1String("_x"))) {
        static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
        t.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    }
    return t.toUtf8();
}

} // namespace

Workbook::Workbook() = default;
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;

QString Workbook::validName(const QString &wanted) const
{
    QString name = wanted;
    for (QChar &c : name)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name = name.left(31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Hoja%1").arg(sheetCount() + 1);
    auto taken = [this](const QString &n) {
        for (const auto &s : m_sheets)
            if (s->name().compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QString base = name;
    for (int i = 2; taken(name); ++i) {
        const QString suffix = QStringLiteral("_%1").arg(i);
        name = base.left(31 - suffix.size()) + suffix;
    }
    return name;
}

Sheet &Workbook::addSheet(const QString &name)
{
    m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(validName(name))));
    return *m_sheets.back();
}

Sheet &Workbook::sheet(int number) { return *m_sheets.at(size_t(number - 1)); }

const Sheet &Workbook::sheet(int number) const { return *m_sheets.at(size_t(number - 1)); }

Sheet *Workbook::sheetNamed(const QString &name)
{
    for (auto &s : m_sheets)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

// Writes through libxlsxwriter in its constant-memory mode: each row goes to a
// temporary file as soon as the next one starts, so the library holds one row
// at a time (30,000 rows of 10 columns: about 4 MB and a third of a second,
// against 55 MB and twice the time in its default mode). The price is that rows
// must arrive in order, which the row map gives, and that texts are stored in
// their cells instead of a shared table (a somewhat larger file).
class WorkbookWriter
{
public:
    explicit WorkbookWriter(lxw_workbook *wb) : m_wb(wb) {}

    lxw_format *format(const CellStyle &style)
    {
        if (style.isDefault())
            return nullptr;
        const QString key = QStringLiteral("%1|%2|%3|%4")
                                .arg(style.numFmt)
                                .arg(style.bold)
                                .arg(style.fill.isValid() ? qint64(style.fill.rgb() & 0xFFFFFF) : -1)
                                .arg(int(style.align));
        if (lxw_format *f = m_formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_wb);
        if (!style.numFmt.isEmpty()) {
            const int id = SerialDate::builtinFormatId(style.numFmt);
            if (id > 0)
                format_set_num_format_index(f, uint8_t(id));
            else if (id < 0)
                format_set_num_format(f, style.numFmt.toUtf8().constData());
        }
        if (style.bold)
            format_set_bold(f);
        if (style.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, style.fill.rgb() & 0xFFFFFF);
        }
        switch (style.align) {
        case Align::General:
            break;
        case Align::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case Align::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case Align::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        }
        m_formats.insert(key, f);
        return f;
    }

    void write(const Sheet &sheet)
    {
        lxw_worksheet *ws = workbook_add_worksheet(m_wb, sheet.name().toUtf8().constData());
        if (!ws)
            return;
        std::vector<lxw_format *> formats;
        formats.reserve(size_t(sheet.m_styles.size()));
        for (const CellStyle &s : sheet.m_styles)
            formats.push_back(format(s));

        QHash<int, lxw_format *> columnFormats;
        for (const auto &[col, column] : sheet.m_columns) {
            lxw_format *f = formats[column.style];
            if (f)
                columnFormats.insert(col, f);
            if (column.width > 0 || f)
                worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1),
                                     column.width > 0 ? column.width : LXW_DEF_COL_WIDTH, f);
        }

        QByteArray utf8;
        for (const auto &[row, cells] : sheet.m_rows) {
            const lxw_row_t r = lxw_row_t(row - 1);
            for (const auto &[col, cell] : cells) {
                const lxw_col_t c = lxw_col_t(col - 1);
                lxw_format *f = cell.style ? formats[cell.style] : columnFormats.value(col);
                const QString formula = sheet.m_formulas.empty() ? QString() : sheet.formula(row, col);
                if (!formula.isEmpty()) {
                    writeFormula(ws, r, c, formula, cell, f);
                    continue;
                }
                switch (cell.type) {
                case CellValue::Type::Empty:
                    if (f)
                        worksheet_write_blank(ws, r, c, f);
                    break;
                case CellValue::Type::Text:
                    utf8 = cellText(cell.text);
                    worksheet_write_string(ws, r, c, utf8.constData(), f);
                    break;
                case CellValue::Type::Number:
                    if (std::isfinite(cell.number))
                        worksheet_write_number(ws, r, c, cell.number, f);
                    else if (f)
                        worksheet_write_blank(ws, r, c, f);
                    break;
                case CellValue::Type::Date: {
                    const CellValue v = sheet.value(row, col);
                    double serial = 0;
                    if (SerialDate::toSerial(v.date(), v.time(), &serial)) {
                        worksheet_write_number(ws, r, c, serial, f);
                    } else {   // before 1900 a spreadsheet has no date: keep it readable as text
                        utf8 = v.toString().toUtf8();
                        worksheet_write_string(ws, r, c, utf8.constData(), f);
                    }
                    break;
                }
                case CellValue::Type::Bool:
                    worksheet_write_boolean(ws, r, c, cell.number != 0, f);
                    break;
                }
            }
        }
    }

private:
    void writeFormula(lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, const QString &formula,
                      const Sheet::Cell &cell, lxw_format *f)
    {
        const QByteArray text = formula.toUtf8();
        if (cell.type == CellValue::Type::Text) {
            worksheet_write_formula_str(ws, r, c, text.constData(), f, cellText(cell.text).constData());
            return;
        }
        double cached = cell.number;
        if (cell.type == CellValue::Type::Date) {
            const double whole = std::floor(cell.number);
            const QDate d = QDate(1899, 12, 30).addDays(qint64(whole));
            if (d < QDate(1900, 3, 1))
                cached -= 1;
        }
        worksheet_write_formula_num(ws, r, c, text.constData(), f, cached);
    }

    lxw_workbook *m_wb;
    QHash<QString, lxw_format *> m_formats;
};

bool Workbook::save(const QString &path, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("No existe la carpeta %1").arg(QDir::toNativeSeparators(target.absolutePath())));

    // The library writes a file by name: it builds the workbook in a private
    // temporary folder, and the bytes go to their place through OutputFile,
    // so the workbook takes its name whole and in one step (keeping the
    // permissions of a file it replaces), or not at all.
    const QTemporaryDir work(QDir::temp().filePath(QStringLiteral("libro-XXXXXX")));
    if (!work.isValid())
        return fail(QStringLiteral("No se puede crear un archivo temporal en %1")
                        .arg(QDir::toNativeSeparators(QDir::tempPath())));
    const QString built = work.filePath(QStringLiteral("libro.xlsx"));
    const QByteArray builtPath = QFile::encodeName(built);
    const QByteArray workPath = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(workPath.constData());
    options.use_zip64 = LXW_FALSE;   // far below 4 GB; some readers refuse zip64 parts
    lxw_workbook *wb = workbook_new_opt(builtPath.constData(), &options);
    if (!wb)
        return fail(QStringLiteral("No se pudo crear el libro %1").arg(shown));
    WorkbookWriter writer(wb);
    if (m_sheets.empty()) {
        Sheet empty(QStringLiteral("Hoja1"));
        writer.write(empty);
    }
    for (const auto &s : m_sheets)
        writer.write(*s);
    const lxw_error rc = workbook_close(wb);
    if (rc == LXW_ERROR_CREATING_XLSX_FILE || rc == LXW_ERROR_CREATING_TMPFILE)
        return fail(QStringLiteral("No se puede crear un archivo temporal en %1")
                        .arg(QDir::toNativeSeparators(QDir::tempPath())));
    if (rc != LXW_NO_ERROR)
        return fail(QStringLiteral("No se pudo escribir el libro %1 (%2)").arg(shown, QString::fromUtf8(lxw_strerror(rc))));

    QFile in(built);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("No se pudo leer el libro armado %1 (%2)").arg(QDir::toNativeSeparators(built), in.errorString()));
    OutputFile out(path);
    if (!out.open())
        return fail(out.errorString());
    while (!in.atEnd()) {
        if (!out.write(in.read(1 << 20)))
            return fail(out.errorString());
    }
    if (in.error() != QFileDevice::NoError)
        return fail(QStringLiteral("No se pudo leer el libro armado %1 (%2)").arg(QDir::toNativeSeparators(built), in.errorString()));
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

} // namespace Xlsx
