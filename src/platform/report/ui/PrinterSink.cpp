#include "PrinterSink.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace Rpt {

void setUpPrinter(QPrinter &printer, const Report &report)
{
    const QSizeF mm = report.pageSizeMm();
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    printer.setPageSize(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!report.title().isEmpty())
        printer.setDocName(report.title());
}

PrinterSink::PrinterSink(QPrinter *printer, int fromPage, int toPage)
    : m_printer(printer), m_from(fromPage), m_to(toPage)
{
}

bool PrinterSink::begin(const Report &)
{
    if (!m_painter.begin(m_printer)) {
        m_error = QStringLiteral("No se pudo iniciar la impresión");
        return false;
    }
    return true;
}

bool PrinterSink::page(const Page &page)
{
    if (m_from > 0 && page.number < m_from)
        return true;
    if (m_to > 0 && page.number > m_to)
        return false;   // nothing more to print
    if (m_printed++ > 0 && !m_printer->newPage()) {
        m_error = QStringLiteral("No se pudo pasar a la siguiente hoja de la impresora");
        return false;
    }
    const double scale = m_printer->resolution() / kUnitsPerInch;
    paintPage(m_painter, page, QRectF(0, 0, page.size.width() * scale, page.size.height() * scale));
    return true;
}

bool PrinterSink::end()
{
    if (m_painter.isActive())
        m_painter.end();
    return true;
}

} // namespace Rpt
