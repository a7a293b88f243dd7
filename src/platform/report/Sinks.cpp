#include "Sinks.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>

namespace Rpt {

// ---- PDF ------------------------------------------------------------------

PdfSink::PdfSink(const QString &path) : m_path(path) {}
PdfSink::~PdfSink()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PdfSink::begin(const Report &report)
{
    m_pages = 0;
    m_file = std::make_unique<OutputFile>(m_path);
    if (!m_file->open()) {
        m_error = m_file->errorString();
        return false;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file->device());
    m_writer->setCreator(QStringLiteral("Corvela"));
    m_writer->setTitle(report.title());
    m_writer->setResolution(int(kUnitsPerInch));   // device units = page units
    m_writer->setPageSize(QPageSize(report.pageSizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!m_painter.begin(m_writer.get())) {
        m_error = QStringLiteral("No se pudo escribir el archivo PDF %1").arg(QDir::toNativeSeparators(m_path));
        abandon();
        return false;
    }
    return true;
}

bool PdfSink::page(const Page &page)
{
    if (m_pages++ > 0)
        m_writer->newPage();
    paintPage(m_painter, page);
    return true;
}

bool PdfSink::end()
{
    const bool painted = !m_painter.isActive() || m_painter.end();
    m_writer.reset();
    if (!m_file)
        return false;
    if (!painted) {
        m_error = QStringLiteral("No se pudo escribir el archivo PDF %1").arg(QDir::toNativeSeparators(m_path));
        m_file->discard();
        return false;
    }
    if (!m_file->commit()) {
        m_error = m_file->errorString();
        return false;
    }
    return true;
}

void PdfSink::abandon()
{
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    if (m_file)
        m_file->discard();
}

// ---- text -----------------------------------------------------------------

TextSink::TextSink() = default;
TextSink::TextSink(const QString &path, Options options) : m_path(path), m_options(options) {}
TextSink::TextSink(Options options) : m_options(options) {}

bool TextSink::begin(const Report &)
{
    m_text.clear();
    m_pages = 0;
    if (m_path.isEmpty())
        return true;
    m_file = std::make_unique<OutputFile>(m_path);
    if (!m_file->open()) {
        m_error = m_file->errorString();
        return false;
    }
    return true;
}

QString TextSink::pageText(const Page &page, const Options &options)
{
    QString out;
    const double origin = page.content.left();
    for (const Page::TextLine &tl : page.textLines()) {
        QString line;
        for (const PageItem *it : tl.items) {
            QString text = it->text;
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!options.positional) {
                if (!line.isEmpty())
                    line += QLatin1Char('\t');
                line += text;
                continue;
            }
            auto col = [&](double x) { return qRound(unitsToMm(x - origin) / options.mmPerColumn); };
            int start;
            const Qt::Alignment h = it->alignment & Qt::AlignHorizontal_Mask;
            if (h & Qt::AlignRight)
                start = col(it->rect.right()) - int(text.size());
            else if (h & Qt::AlignHCenter)
                start = col(it->rect.center().x()) - int(text.size()) / 2;
            else
                start = col(it->rect.left());
            start = std::max(start, line.isEmpty() ? 0 : int(line.size()) + 1);
            line += QString(start - line.size(), QLatin1Char(' '));
            line += text;
        }
        out += line + QLatin1Char('\n');
    }
    return out;
}

bool TextSink::page(const Page &page)
{
    QString text = pageText(page, m_options);
    if (m_pages++ > 0)
        text.prepend(QLatin1Char('\f'));
    if (m_file) {
        if (!m_file->write(text.toUtf8())) {
            m_error = m_file->errorString();
            return false;
        }
    } else {
        m_text += text;
    }
    return true;
}

bool TextSink::end()
{
    if (m_file && !m_file->commit()) {
        m_error = m_file->errorString();
        return false;
    }
    return true;
}

void TextSink::abandon()
{
    if (m_file)
        m_file->discard();
}

QStringList TextSink::pages() const
{
    return m_text.isEmpty() ? QStringList() : m_text.split(QLatin1Char('\f'));
}

// ---- HTML -----------------------------------------------------------------

HtmlSink::HtmlSink(const QString &path) : m_path(path), m_file(path) {}

bool HtmlSink::begin(const Report &report)
{
    if (!m_file.open()) {
        m_error = m_file.errorString();
        return false;
    }
    const QString head = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
        "<style>\n"
        "body { background: #888; font-family: '%2', sans-serif; font-size: %3pt; }\n"
        ".page { background: #fff; width: %4mm; margin: 8mm auto; padding: 6mm; box-shadow: 2px 2px 6px #444; }\n"
        "table { border-collapse: collapse; width: 100%; }\n"
        "td { padding: 0 1mm; white-space: nowrap; vertical-align: top; }\n"
        "td.r { text-align: right; } td.c { text-align: center; } td.b { font-weight: bold; }\n"
        "</style>\n</head>\n<body>\n")
        .arg(report.title().toHtmlEscaped(), report.fontFamily())
        .arg(report.fontPoints())
        .arg(report.contentRectMm().width(), 0, 'f', 0);
    return write(head);
}

bool HtmlSink::write(const QString &text)
{
    if (m_file.write(text.toUtf8()))
        return true;
    m_error = m_file.errorString();
    return false;
}

bool HtmlSink::page(const Page &page)
{
    QString out = QStringLiteral("<div class=\"page\" id=\"pagina%1\">\n<table>\n").arg(page.number);
    const double origin = page.content.left();
    for (const Page::TextLine &tl : page.textLines()) {
        out += QLatin1String("<tr>");
        double x = origin;
        for (const PageItem *it : tl.items) {
            QStringList classes;
            const Qt::Alignment h = it->alignment & Qt::AlignHorizontal_Mask;
            if (h & Qt::AlignRight)
                classes << QStringLiteral("r");
            else if (h & Qt::AlignHCenter)
                classes << QStringLiteral("c");
            if (it->font.bold())
                classes << QStringLiteral("b");
            // Keep the horizontal position: an empty gap cell before the text.
            const double gap = unitsToMm(it->rect.left() - x);
            if (gap > 1.0)
                out += QStringLiteral("<td style=\"width:%1mm\"></td>").arg(gap, 0, 'f', 1);
            out += QStringLiteral("<td%1 style=\"width:%2mm\">%3</td>")
                       .arg(classes.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes.join(QLatin1Char(' '))))
                       .arg(unitsToMm(it->rect.width()), 0, 'f', 1)
                       .arg(it->text.toHtmlEscaped());
            x = std::max(x, it->rect.right());
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</div>\n");
    return write(out);
}

bool HtmlSink::end()
{
    if (!write(QStringLiteral("</body>\n</html>\n")))
        return false;
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

void HtmlSink::abandon() { m_file.discard(); }

// ---- images ---------------------------------------------------------------

ImageSink::ImageSink(const QString &path, double dpi) : m_path(path), m_dpi(dpi) {}

QString ImageSink::pathFor(const QString &path, int pageNumber)
{
    if (pageNumber <= 1)
        return path;
    const QFileInfo fi(path);
    return fi.dir().filePath(QStringLiteral("%1-%2.%3").arg(fi.completeBaseName()).arg(pageNumber).arg(fi.suffix()));
}

bool ImageSink::page(const Page &page)
{
    const QString file = pathFor(m_path, page.number);
    OutputFile out(file);
    if (!out.open()) {
        m_error = out.errorString();
        return false;
    }
    if (!pageImage(page, m_dpi).save(out.device(), "PNG")) {
        m_error = QStringLiteral("No se pudo escribir la imagen %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    if (!out.commit()) {
        m_error = out.errorString();
        return false;
    }
    m_files << file;
    return true;
}

// ---- counting -------------------------------------------------------------

bool CountingSink::page(const Page &page)
{
    ++pages;
    peakLivePages = std::max(peakLivePages, Page::liveCount());
    lastPageText = TextSink::pageText(page);
    return true;
}

} // namespace Rpt
