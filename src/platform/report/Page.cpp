#include "Page.h"

#include "Gs1Barcode.h"

#include <QPainter>
#include <algorithm>
#include <atomic>

namespace Rpt {

namespace {
std::atomic<int> g_live{0};
std::atomic<int> g_peak{0};

void countOne()
{
    const int now = ++g_live;
    int peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

Page::Page() { countOne(); }
Page::Page(const Page &other) : number(other.number), count(other.count), size(other.size), content(other.content), items(other.items) { countOne(); }
Page::~Page() { --g_live; }
int Page::liveCount() { return g_live.load(); }
int Page::peakLiveCount() { return g_peak.load(); }
void Page::resetPeak() { g_peak.store(g_live.load()); }

std::vector<Page::TextLine> Page::textLines() const
{
    std::vector<const PageItem *> texts;
    for (const PageItem &it : items)
        if ((it.kind == PageItem::Text || it.kind == PageItem::Barcode) && !it.text.isEmpty())
            texts.push_back(&it);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        if (a->rect.top() != b->rect.top())
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    std::vector<TextLine> lines;
    double lineHeight = 0;
    for (const PageItem *it : texts) {
        const double h = std::max(1.0, it->rect.height());
        // Texts whose tops lie within half a line of each other share a line.
        if (!lines.empty() && it->rect.top() - lines.back().top < 0.5 * std::min(h, lineHeight)) {
            lines.back().items.push_back(it);
            lineHeight = std::min(lineHeight, h);
            continue;
        }
        lines.push_back(TextLine{it->rect.top(), {it}});
        lineHeight = h;
    }
    for (TextLine &l : lines)
        std::stable_sort(l.items.begin(), l.items.end(),
                         [](const PageItem *a, const PageItem *b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

static void paintItem(QPainter &p, const PageItem &it)
{
    switch (it.kind) {
    case PageItem::Text: {
        if (it.fill.isValid())
            p.fillRect(it.rect, it.fill);
        p.setFont(it.font);
        p.setPen(it.color);
        int flags = int(it.alignment);
        if (it.wordWrap)
            flags |= Qt::TextWordWrap;
        p.drawText(it.rect, flags, it.text);
        if (it.penWidth > 0) {
            p.setPen(QPen(Qt::black, it.penWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRect(it.rect);
        }
        break;
    }
    case PageItem::Line:
        p.setPen(QPen(it.color, it.penWidth, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(it.line);
        break;
    case PageItem::Rect:
        p.setPen(it.penWidth > 0 ? QPen(it.color, it.penWidth) : QPen(Qt::NoPen));
        p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
        p.drawRect(it.rect);
        break;
    case PageItem::Image: {
        if (it.image.isNull())
            break;
        QRectF target = it.rect;
        if (it.keepAspect) {
            QSizeF s = QSizeF(it.image.size()).scaled(it.rect.size(), Qt::KeepAspectRatio);
            target = QRectF(it.rect.center() - QPointF(s.width() / 2, s.height() / 2), s);
        }
        p.drawImage(target, it.image);
        break;
    }
    case PageItem::Barcode:
        if (it.barcode && it.barcode->isValid())
            it.barcode->paint(p, it.rect, true);
        break;
    case PageItem::Paint:
        if (it.paint) {
            p.save();
            it.paint(p, it.rect);
            p.restore();
        }
        break;
    }
}

void paintPage(QPainter &painter, const Page &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem &it : page.items)
        paintItem(painter, it);
    painter.restore();
}

void paintPage(QPainter &painter, const Page &page, const QRectF &target)
{
    if (page.size.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.size.width(), target.height() / page.size.height());
    paintPage(painter, page);
    painter.restore();
}

QImage pageImage(const Page &page, double dpi)
{
    const QSize px = (page.size * dpi / kUnitsPerInch).toSize();
    QImage img(px, QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, QRectF(0, 0, px.width(), px.height()));
    p.end();
    return img;
}

} // namespace Rpt
