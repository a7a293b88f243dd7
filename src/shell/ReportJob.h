#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <functional>
#include <memory>

// A report ready to be sent somewhere: its definition and a way to open its
// records (each output opens them again: the preview, a file, a workbook).
struct ReportJob
{
    using SourceMaker = std::function<std::unique_ptr<Rpt::RecordSource>()>;

    std::shared_ptr<Rpt::Report> report;
    SourceMaker source;

    bool isValid() const { return report && source; }
    void clear()
    {
        report.reset();
        source = nullptr;
    }
};
