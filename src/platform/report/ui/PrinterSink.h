#pragma once
#include "Engine.h"

#include <QPainter>

class QPrinter;

namespace Rpt {

// Sends the pages to a printer (or to the printer's PDF output). Pages
// outside [fromPage, toPage] are skipped when a range is set.
class PrinterSink : public PageSink
{
public:
    explicit PrinterSink(QPrinter *printer, int fromPage = 0, int toPage = 0);
    bool begin(const Report &report) override;
    bool page(const Page &page) override;
    bool end() override;
    QString errorString() const override { return m_error; }
    int printed() const { return m_printed; }

private:
    QPrinter *m_printer;
    int m_from;
    int m_to;
    QPainter m_painter;
    int m_printed = 0;
    QString m_error;
};

// Prepares a printer for the report: paper size and orientation, no margins
// of its own (the report's margins are in the layout).
void setUpPrinter(QPrinter &printer, const Report &report);

} // namespace Rpt
