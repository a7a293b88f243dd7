#pragma once
#include "Engine.h"
#include "OutputFile.h"

#include <QPainter>
#include <QStringList>

#include <memory>

class QPdfWriter;

namespace Rpt {

// Every file sink writes through OutputFile: a report that fails or is
// stopped half-way leaves the file that was there before.

// PDF with vector text (a text extractor reads it back).
class PdfSink : public PageSink
{
public:
    explicit PdfSink(const QString &path);
    ~PdfSink() override;
    bool begin(const Report &report) override;
    bool page(const Page &page) override;
    bool end() override;
    void abandon() override;
    QString errorString() const override { return m_error; }

private:
    QString m_path;
    std::unique_ptr<OutputFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0;
    QString m_error;
};

struct TextOptions
{
    double mmPerColumn = 1.6;   // horizontal position -> column
    bool positional = true;     // false: the texts of a line joined by a tab
};

// Plain text: each page's texts in reading order, one text line per printed
// line, texts placed at columns that follow their position on the page; a
// form feed between pages.
class TextSink : public PageSink
{
public:
    using Options = TextOptions;
    TextSink();                                        // keeps the text (see text())
    explicit TextSink(const QString &path, Options options = {});   // also writes it to a file (UTF-8)
    explicit TextSink(Options options);

    bool begin(const Report &report) override;
    bool page(const Page &page) override;
    bool end() override;
    void abandon() override;
    QString errorString() const override { return m_error; }

    QString text() const { return m_text; }
    QStringList pages() const;   // the text of each page

    static QString pageText(const Page &page, const Options &options);
    static QString pageText(const Page &page) { return pageText(page, Options()); }

private:
    QString m_path;
    Options m_options;
    QString m_text;
    std::unique_ptr<OutputFile> m_file;
    int m_pages = 0;
    QString m_error;
};

// HTML: one table per page, one row per printed line, one cell per text.
class HtmlSink : public PageSink
{
public:
    explicit HtmlSink(const QString &path);
    bool begin(const Report &report) override;
    bool page(const Page &page) override;
    bool end() override;
    void abandon() override;
    QString errorString() const override { return m_error; }

private:
    bool write(const QString &text);
    QString m_path;
    OutputFile m_file;
    QString m_error;
};

// PNG pictures: page 1 at path, page n at name-n.png beside it. Each picture
// is put in place as soon as it is whole.
class ImageSink : public PageSink
{
public:
    explicit ImageSink(const QString &path, double dpi = 150);
    bool page(const Page &page) override;
    QString errorString() const override { return m_error; }
    QStringList files() const { return m_files; }
    static QString pathFor(const QString &path, int pageNumber);

private:
    QString m_path;
    double m_dpi;
    QStringList m_files;
    QString m_error;
};

// Keeps nothing: counts pages (and whatever a test wants to look at).
class CountingSink : public PageSink
{
public:
    bool page(const Page &page) override;
    int pages = 0;
    int peakLivePages = 0;       // Page objects alive at once while pages arrived
    QString lastPageText;
};

} // namespace Rpt
