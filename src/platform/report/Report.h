#pragma once
#include "Format.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>

class QPainter;

// A banded report: what a printed form looks like, declared once and laid
// out over any record source (see Engine.h). Geometry is in millimetres,
// relative to the band; font sizes are in points.
//
//   Rpt::Report rep;
//   rep.setPaper(Rpt::Paper::Letter).setMargins(10, 10, 10, 10);
//   rep.pageHeader(12).label(0, 0, 196, 7, "LIBRO AUXILIAR").center().bold().size(12);
//   auto &cuenta = rep.group("CUENTA");
//   cuenta.header(7).field(0, 1, 40, 5, "CUENTA").bold();
//   cuenta.footer(7).sum(150, 1, 46, 5, "VALOR", "#,##0.00").right();
//   auto &linea = rep.detail(5);
//   linea.field(0, 0, 25, 5, "FECHA", "dd/mmm/yyyy");
//   linea.field(150, 0, 46, 5, "VALOR", "#,##0.00").right();
//   rep.pageFooter(6).pageNumber(136, 1, 60, 5).right();   // "Página N de M"
namespace Rpt {

// One record as the bands see it: named values (names are case-insensitive).
// A sub-detail record falls back to its master record for names it lacks.
class Record
{
public:
    Record() = default;
    Record(std::shared_ptr<const QHash<QString, int>> index, QVector<QVariant> values,
           const Record *master = nullptr);
    static Record fromMap(const QVariantMap &map);

    bool isEmpty() const { return m_values.isEmpty(); }
    bool contains(const QString &name) const;
    QVariant value(const QString &name) const;
    QString text(const QString &name) const;    // display text (trimmed, decoded)
    double number(const QString &name) const;
    QDate date(const QString &name) const;
    const Record *master() const { return m_master; }

private:
    std::shared_ptr<const QHash<QString, int>> m_index;   // upper-case name -> column
    QVector<QVariant> m_values;
    const Record *m_master = nullptr;
};

using ValueFn = std::function<QVariant(const Record &)>;
using Predicate = std::function<bool(const Record &)>;
// Draws into `area` (page units, see Page.h) of a page.
using PaintFn = std::function<void(QPainter &painter, const QRectF &area)>;
// Makes the drawing for one record (called while the page is laid out).
using PaintFactory = std::function<PaintFn(const Record &)>;

class RecordSource;
using SourceFactory = std::function<std::unique_ptr<RecordSource>(const Record &master)>;

enum class Paper { Letter, Legal, A4, Custom };
enum class Orientation { Portrait, Landscape };

enum class BandKind {
    Title, PageHeader, ColumnHeader, GroupHeader, Detail,
    SubDetailHeader, SubDetail, SubDetailFooter, GroupFooter, Summary, PageFooter
};

// What an element shows.
enum class ElementKind {
    Label, Data, Memo, Image, Line, Rect, PageNumber, PrintDate, Barcode, Sum, Count, Painter
};

// When a total starts again from zero. Auto: by the band it sits in (group
// header/footer: its group; page header/footer: each page; sub-detail bands:
// each master record; other bands: never).
enum class Reset { Auto, Report, Page, Group, Master };

class Element
{
public:
    // Style; each returns the element so calls chain.
    Element &left() { return align(Qt::AlignLeft); }
    Element &right() { return align(Qt::AlignRight); }
    Element &center() { return align(Qt::AlignHCenter); }
    Element &align(Qt::Alignment a);        // horizontal and/or vertical
    Element &bold(bool on = true) { isBold = on; return *this; }
    Element &italic(bool on = true) { isItalic = on; return *this; }
    Element &underline(bool on = true) { isUnderline = on; return *this; }
    Element &size(double points) { pointSize = points; return *this; }
    Element &family(const QString &f) { fontFamily = f; return *this; }
    Element &color(const QColor &c) { textColor = c; return *this; }
    Element &frame(double widthMm = 0.2) { frameWidth = widthMm; return *this; }
    Element &fill(const QColor &c) { fillColor = c; return *this; }
    Element &pen(double widthMm) { penWidth = widthMm; return *this; }
    Element &wrap(bool on = true) { wordWrap = on; return *this; }
    Element &mask(const QString &m) { maskText = m; return *this; }
    Element &printWhen(Predicate p) { condition = std::move(p); return *this; }
    Element &keepAspect(bool on = true) { keepAspectRatio = on; return *this; }
    // Totals: where they restart and what they add up.
    Element &perReport() { reset = Reset::Report; return *this; }
    Element &perPage() { reset = Reset::Page; return *this; }
    Element &perGroup(const QString &groupName) { reset = Reset::Group; resetGroup = groupName; return *this; }
    Element &perMaster() { reset = Reset::Master; return *this; }
    Element &fromSubDetail(int index = 0) { subDetailIndex = index; return *this; }

    ElementKind kind = ElementKind::Label;
    QRectF rect;                  // mm, relative to the band (a line: from topLeft to bottomRight)
    QString text;                 // label text, page-number pattern, date pattern
    QString fieldName;
    ValueFn value;
    QString maskText;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString fontFamily;           // empty: the report's
    double pointSize = 0;         // 0: the report's
    bool isBold = false;
    bool isItalic = false;
    bool isUnderline = false;
    QColor textColor = Qt::black;
    double frameWidth = 0;        // mm; 0: no frame
    QColor fillColor;             // invalid: no fill
    double penWidth = 0.25;       // mm, lines and rectangles
    bool wordWrap = false;
    bool keepAspectRatio = true;
    QImage fixedImage;
    Predicate condition;
    Reset reset = Reset::Auto;
    QString resetGroup;
    int subDetailIndex = -1;      // totals: -1 adds detail records, n adds sub-detail n's records
    PaintFactory painter;
};

class Band
{
public:
    Band() = default;
    explicit Band(BandKind kind, double heightMm = 0) : kind(kind), heightMm(heightMm) {}

    Element &label(double x, double y, double w, double h, const QString &text);
    Element &field(double x, double y, double w, double h, const QString &field, const QString &mask = {});
    Element &expr(double x, double y, double w, double h, ValueFn fn, const QString &mask = {});
    // Text that grows: wraps at the element's width and stretches the band.
    Element &memo(double x, double y, double w, double h, const QString &field);
    Element &memo(double x, double y, double w, double h, ValueFn fn);
    Element &image(double x, double y, double w, double h, const QString &blobField);
    Element &image(double x, double y, double w, double h, const QImage &image);
    Element &line(double x1, double y1, double x2, double y2);
    Element &rect(double x, double y, double w, double h);
    // %1 = page number, %2 = page count.
    Element &pageNumber(double x, double y, double w, double h,
                        const QString &pattern = QStringLiteral("Página %1 de %2"));
    Element &printDate(double x, double y, double w, double h,
                       const QString &pattern = QStringLiteral("dd/mm/yyyy"));
    // GS1-128 symbol; data as "(415)...(8020)...".
    Element &barcode(double x, double y, double w, double h, const QString &field);
    Element &barcode(double x, double y, double w, double h, ValueFn fn);
    Element &sum(double x, double y, double w, double h, const QString &field, const QString &mask = {});
    Element &sum(double x, double y, double w, double h, ValueFn fn, const QString &mask = {});
    Element &count(double x, double y, double w, double h, const QString &mask = {});
    Element &painting(double x, double y, double w, double h, PaintFactory factory);
    Element &painting(double x, double y, double w, double h, PaintFn fn);

    Band &height(double mm) { heightMm = mm; return *this; }
    // Starts a new page before the band (for a detail: one page per record).
    Band &newPage(bool on = true) { forceNewPage = on; return *this; }
    Band &printWhen(Predicate p) { condition = std::move(p); return *this; }
    // May be cut between pages where it does not fit (otherwise it moves to
    // the next page whole, unless it is taller than a page).
    Band &canSplit(bool on = true) { splittable = on; return *this; }

    bool isUsed() const { return used; }

    BandKind kind = BandKind::Detail;
    double heightMm = 0;
    bool forceNewPage = false;
    bool splittable = false;
    bool used = false;
    Predicate condition;
    std::deque<Element> elements;

private:
    Element &add(ElementKind kind, double x, double y, double w, double h);
};

// A group: consecutive records with the same key (the input must be sorted).
class Group
{
public:
    Group(QString name, ValueFn key) : name(std::move(name)), key(std::move(key)) {}
    Band &header(double heightMm);
    Band &footer(double heightMm);
    Group &newPage(bool on = true) { forceNewPage = on; return *this; }       // each group on its own page
    Group &repeatHeader(bool on = true) { repeatOnNewPage = on; return *this; } // header again after a page break

    QString name;
    ValueFn key;
    bool forceNewPage = false;
    bool repeatOnNewPage = false;
    Band headerBand{BandKind::GroupHeader};
    Band footerBand{BandKind::GroupFooter};
};

// Records of a second source printed under each detail record (keyed by it).
class SubDetail
{
public:
    explicit SubDetail(SourceFactory factory) : source(std::move(factory)) {}
    Band &header(double heightMm);   // before the first sub record of a master
    Band &detail(double heightMm);
    Band &footer(double heightMm);   // after the last one

    SourceFactory source;
    Band headerBand{BandKind::SubDetailHeader};
    Band detailBand{BandKind::SubDetail};
    Band footerBand{BandKind::SubDetailFooter};
};

class Report
{
public:
    Report();

    Report &setTitle(const QString &t) { m_title = t; return *this; }   // document title (PDF, window)
    Report &setPaper(Paper paper, Orientation o = Orientation::Portrait);
    Report &setPaperSize(double widthMm, double heightMm, Orientation o = Orientation::Portrait);
    Report &setMargins(double leftMm, double topMm, double rightMm, double bottomMm);
    Report &setFont(const QString &family, double points);
    // The moment printed by printDate elements (default: when the report is defined).
    Report &setPrintMoment(const QDateTime &moment) { m_moment = moment; return *this; }
    // Separators of the numbers printed through a mask (Colombian by default).
    Report &setSeparators(const Fmt::Separators &s) { m_separators = s; return *this; }
    const Fmt::Separators &separators() const { return m_separators; }

    Band &title(double heightMm);
    Band &pageHeader(double heightMm);
    Band &columnHeader(double heightMm);
    Group &group(const QString &field);                      // key = the field's value
    Group &group(const QString &name, ValueFn key);
    Band &detail(double heightMm);
    SubDetail &subDetail(SourceFactory factory);
    Band &summary(double heightMm);
    // Bands printed after the summary, in the order they were added; the
    // pages they start carry the page header and footer but no column
    // header (a chart page after a statement, say).
    Band &closing(double heightMm);
    Band &pageFooter(double heightMm);

    QString title() const { return m_title; }
    Paper paper() const { return m_paper; }
    Orientation orientation() const { return m_orientation; }
    QSizeF pageSizeMm() const;                               // oriented
    QRectF contentRectMm() const;                            // page minus margins
    QString fontFamily() const { return m_fontFamily; }
    double fontPoints() const { return m_fontPoints; }
    QDateTime printMoment() const { return m_moment; }

    const Band &titleBand() const { return m_titleBand; }
    const Band &pageHeaderBand() const { return m_pageHeader; }
    const Band &columnHeaderBand() const { return m_columnHeader; }
    const std::deque<Group> &groups() const { return m_groups; }
    const Band &detailBand() const { return m_detail; }
    const std::deque<SubDetail> &subDetails() const { return m_subDetails; }
    const Band &summaryBand() const { return m_summary; }
    const std::deque<Band> &closingBands() const { return m_closing; }
    const Band &pageFooterBand() const { return m_pageFooter; }

    // True when some element prints the page count (the layout then runs twice).
    bool needsPageCount() const;

private:
    QString m_title;
    Paper m_paper = Paper::Letter;
    Orientation m_orientation = Orientation::Portrait;
    QSizeF m_paperMm;
    double m_left = 10, m_top = 10, m_right = 10, m_bottom = 10;
    QString m_fontFamily = QStringLiteral("DejaVu Sans");
    double m_fontPoints = 9;
    QDateTime m_moment;
    Fmt::Separators m_separators;
    Band m_titleBand{BandKind::Title};
    Band m_pageHeader{BandKind::PageHeader};
    Band m_columnHeader{BandKind::ColumnHeader};
    std::deque<Group> m_groups;
    Band m_detail{BandKind::Detail};
    std::deque<SubDetail> m_subDetails;
    Band m_summary{BandKind::Summary};
    std::deque<Band> m_closing;
    Band m_pageFooter{BandKind::PageFooter};
};

// Display text of a value under a mask: numbers through Fmt::formatFloat,
// dates through Fmt::formatDate; without a mask the plain text.
QString formatValue(const QVariant &value, const QString &mask,
                    const Fmt::Separators &separators = Fmt::Separators::colombian());

} // namespace Rpt
