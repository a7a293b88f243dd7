#pragma once
#include "Report.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class Gs1Barcode;
class QPainter;

namespace Rpt {

// Laid-out pages are measured in page units: 1/720 inch (a tenth of a
// point). A font of 9 points is 90 units high.
constexpr double kUnitsPerInch = 720.0;
constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;
inline double mmToUnits(double mm) { return mm * kUnitsPerMm; }
inline double unitsToMm(double u) { return u / kUnitsPerMm; }

struct PageItem
{
    enum Kind { Text, Line, Rect, Image, Barcode, Paint };
    Kind kind = Text;
    QRectF rect;                 // page units, from the page's top-left corner
    QLineF line;                 // Line
    QString text;                // Text; Barcode: its readable line
    QFont font;                  // pixel size in page units
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    double penWidth = 0;         // page units: lines, rectangles, text frames
    QColor fill;                 // Rect and Text background
    bool wordWrap = false;
    bool keepAspect = true;
    QImage image;
    std::shared_ptr<const Gs1Barcode> barcode;
    PaintFn paint;
};

// One laid-out page. The engine keeps only the page being filled; the
// counters let tests check that.
class Page
{
public:
    Page();
    Page(const Page &other);
    Page &operator=(const Page &other) = default;
    ~Page();

    int number = 0;              // 1-based
    int count = 0;               // page count of the report, 0 while unknown
    QSizeF size;                 // page units
    QRectF content;              // the page inside the margins, page units
    std::vector<PageItem> items;

    // Texts in reading order: one entry per printed line, the texts of a line
    // ordered left to right (what the text and HTML outputs write).
    struct TextLine
    {
        double top = 0;
        std::vector<const PageItem *> items;
    };
    std::vector<TextLine> textLines() const;

    static int liveCount();      // Page objects alive now
    static int peakLiveCount();  // most alive at once since the last reset
    static void resetPeak();
};

// Paints a page with the painter's coordinates in page units.
void paintPage(QPainter &painter, const Page &page);
// Paints a page scaled into target (device coordinates of the painter).
void paintPage(QPainter &painter, const Page &page, const QRectF &target);
// The page as a picture at dpi dots per inch, white paper.
QImage pageImage(const Page &page, double dpi = 150);

} // namespace Rpt
