#pragma once
#include "Page.h"
#include "RecordSource.h"
#include "Report.h"

#include <QString>

#include <list>
#include <memory>

namespace Rpt {

// Receives the pages one at a time, in order. A page is only valid during
// the call; a sink that needs it later copies it.
class PageSink
{
public:
    virtual ~PageSink() = default;
    virtual bool begin(const Report &report) { Q_UNUSED(report); return true; }
    // False stops the layout (set errorString() when it is an error).
    virtual bool page(const Page &page) = 0;
    // After the last page of a complete run (or one the sink stopped).
    virtual bool end() { return true; }
    // Instead of end() when the run failed: a file sink keeps the file that
    // was there before.
    virtual void abandon() { end(); }
    virtual QString errorString() const { return {}; }
};

struct RenderOptions
{
    int pageCount = 0;      // page count when already known (skips the counting pass)
};

struct RenderResult
{
    bool ok = false;
    bool stopped = false;   // the sink asked to stop
    int pages = 0;          // pages handed to the sink
    int pageCount = 0;      // pages of the whole report (when it ran to the end)
    QString error;
};

// Lays the report out over the records and hands each page to the sink.
// When a page number shows the page count ("de M") the layout runs twice:
// a first pass that only counts pages, then the real one (a source that
// cannot go back is kept in a temporary file meanwhile).
RenderResult render(const Report &report, RecordSource &source, PageSink &sink,
                    const RenderOptions &options = {});

// Writes the report to a file whose extension chooses the format:
// .pdf, .txt, .html/.htm, .png (first page at path, the next ones at
// name-2.png, name-3.png...).
bool renderToFile(const Report &report, RecordSource &source, const QString &path, QString *error = nullptr);
// Whether renderToFile() could write `path` now (a known extension, an
// existing folder, a file that can be created there), checked without
// touching a file already there: for callers that must know before they
// post what the report prints.
bool canRenderTo(const QString &path, QString *error = nullptr);

// A report prepared for viewing: knows its page count and lays out again the
// pages asked for, keeping a bounded number of them.
class ReportDocument
{
public:
    ReportDocument(Report report, std::unique_ptr<RecordSource> source, int cachedPages = 6);
    ~ReportDocument();

    bool prepare(QString *error = nullptr);   // counts the pages
    int pageCount() const { return m_pageCount; }
    // index is 0-based; nullptr when out of range or on an error.
    std::shared_ptr<const Page> page(int index);
    // All pages to a sink (printing, saving).
    RenderResult renderAll(PageSink &sink);

    const Report &report() const { return m_report; }
    int layoutRuns() const { return m_runs; }
    QString errorString() const { return m_error; }

private:
    Report m_report;
    std::unique_ptr<RecordSource> m_owned;
    std::unique_ptr<RecordSource> m_spool;
    RecordSource *m_source = nullptr;
    int m_cacheSize;
    int m_pageCount = 0;
    int m_runs = 0;
    bool m_prepared = false;
    QString m_error;
    std::list<std::shared_ptr<const Page>> m_cache;   // most recent first
};

} // namespace Rpt
