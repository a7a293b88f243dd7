#include "Engine.h"

#include "Database.h"
#include "Format.h"
#include "Gs1Barcode.h"
#include "Sinks.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QTextLayout>

#include <algorithm>

namespace Rpt {

namespace {

constexpr double kEps = 0.01;

// A band laid out for one record; positions relative to the band's top.
struct Built
{
    std::vector<PageItem> items;
    std::vector<std::pair<size_t, const Element *>> deferred;   // texts known only when placed
    double height = 0;
    bool skipped = false;
};

struct Accumulator
{
    Reset scope = Reset::Report;
    int group = -1;     // Reset::Group: the group level
    int sub = -1;       // -1: detail records; n: records of sub-detail n
    double sum = 0;
    qint64 count = 0;
};

bool isTextItem(const PageItem &it)
{
    return it.kind == PageItem::Text || it.kind == PageItem::Image || it.kind == PageItem::Barcode
        || it.kind == PageItem::Paint;
}

class Layout
{
public:
    // sink == nullptr: only measures (counts the pages).
    Layout(const Report &report, PageSink *sink, int knownCount)
        : m_report(report), m_sink(sink), m_knownCount(knownCount)
    {
        const QSizeF page = report.pageSizeMm();
        m_pageSize = QSizeF(mmToUnits(page.width()), mmToUnits(page.height()));
        const QRectF c = report.contentRectMm();
        m_content = QRectF(mmToUnits(c.left()), mmToUnits(c.top()), mmToUnits(c.width()), mmToUnits(c.height()));
        m_bodyBottom = m_content.bottom();
        if (report.pageFooterBand().isUsed())
            m_bodyBottom -= mmToUnits(report.pageFooterBand().heightMm);
        m_groupRecords.resize(report.groups().size());
        m_groupOpen.assign(report.groups().size(), false);
    }

    bool run(RecordSource &source);

    int pages() const { return m_pageNo; }
    int emitted() const { return m_emitted; }
    bool stopped() const { return m_stopped; }
    QString error() const { return m_error; }

private:
    bool prepareTotals();
    void registerTotals(const Band &band, int group, int sub);
    bool checkFields(const QStringList &fields);

    QFont fontFor(const Element &e);
    Built build(const Band &band, const Record &rec);
    void addMemo(Built &b, const Element &e, const QRectF &r, const QString &text);
    void resolve(Built &b);
    bool emitBand(const Band &band, const Record &rec, const std::function<void()> &beforePlace = {});
    bool put(Built b);
    void append(const std::vector<PageItem> &items, double y);
    bool newPage();
    bool finishPage();
    void startPage();
    bool pageHasBody() const { return m_y > m_bodyTop + kEps; }

    void accumulate(const Record &rec, int sub);
    void resetTotals(Reset scope, int fromGroup = 0);

    const Report &m_report;
    PageSink *m_sink;
    int m_knownCount;
    QSizeF m_pageSize;
    QRectF m_content;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_y = 0;
    std::unique_ptr<Page> m_page;
    int m_pageNo = 0;
    int m_emitted = 0;
    int m_detailsOnPage = 0;
    bool m_stopped = false;
    bool m_inPageStart = false;
    bool m_closing = false;   // laying out the bands after the summary
    QString m_error;
    Record m_current;                    // the record being printed
    Record m_last;                       // the last main record printed
    std::vector<Record> m_groupRecords;  // first record of each open group
    std::vector<bool> m_groupOpen;
    QHash<const Element *, Accumulator> m_totals;
    QHash<const Element *, QFont> m_fonts;
};

bool Layout::prepareTotals()
{
    registerTotals(m_report.titleBand(), -1, -1);
    registerTotals(m_report.pageHeaderBand(), -1, -1);
    registerTotals(m_report.columnHeaderBand(), -1, -1);
    for (size_t g = 0; g < m_report.groups().size(); ++g) {
        registerTotals(m_report.groups()[g].headerBand, int(g), -1);
        registerTotals(m_report.groups()[g].footerBand, int(g), -1);
    }
    registerTotals(m_report.detailBand(), -1, -1);
    for (size_t s = 0; s < m_report.subDetails().size(); ++s) {
        registerTotals(m_report.subDetails()[s].headerBand, -1, int(s));
        registerTotals(m_report.subDetails()[s].detailBand, -1, int(s));
        registerTotals(m_report.subDetails()[s].footerBand, -1, int(s));
    }
    registerTotals(m_report.summaryBand(), -1, -1);
    for (const Band &b : m_report.closingBands())
        registerTotals(b, -1, -1);
    registerTotals(m_report.pageFooterBand(), -1, -1);
    return m_error.isEmpty();
}

void Layout::registerTotals(const Band &band, int group, int sub)
{
    for (const Element &e : band.elements) {
        if (e.kind != ElementKind::Sum && e.kind != ElementKind::Count)
            continue;
        Accumulator a;
        a.sub = e.subDetailIndex >= 0 ? e.subDetailIndex : sub;
        if (a.sub >= int(m_report.subDetails().size())) {
            m_error = QStringLiteral("Un total del informe suma un subdetalle que no existe (%1)").arg(a.sub + 1);
            return;
        }
        a.scope = e.reset;
        if (a.scope == Reset::Auto) {
            switch (band.kind) {
            case BandKind::GroupHeader: case BandKind::GroupFooter: a.scope = Reset::Group; a.group = group; break;
            case BandKind::PageHeader: case BandKind::PageFooter: case BandKind::ColumnHeader: a.scope = Reset::Page; break;
            case BandKind::SubDetailHeader: case BandKind::SubDetail: case BandKind::SubDetailFooter: a.scope = Reset::Master; break;
            default: a.scope = Reset::Report; break;
            }
        } else if (a.scope == Reset::Group) {
            a.group = -1;
            for (size_t g = 0; g < m_report.groups().size(); ++g)
                if (m_report.groups()[g].name.compare(e.resetGroup, Qt::CaseInsensitive) == 0)
                    a.group = int(g);
            if (a.group < 0) {
                m_error = QStringLiteral("Un total del informe se reinicia en el grupo '%1', que no existe").arg(e.resetGroup);
                return;
            }
        }
        m_totals.insert(&e, a);
    }
}

bool Layout::checkFields(const QStringList &fields)
{
    if (fields.isEmpty())
        return true;
    QSet<QString> known;
    for (const QString &f : fields)
        known.insert(f.toUpper());
    auto check = [&](const Band &band) {
        for (const Element &e : band.elements)
            if (!e.fieldName.isEmpty() && !known.contains(e.fieldName.toUpper())) {
                m_error = QStringLiteral("El campo '%1' no existe en los datos del informe").arg(e.fieldName);
                return false;
            }
        return true;
    };
    if (!check(m_report.titleBand()) || !check(m_report.pageHeaderBand()) || !check(m_report.columnHeaderBand())
        || !check(m_report.detailBand()) || !check(m_report.summaryBand()) || !check(m_report.pageFooterBand()))
        return false;
    for (const Group &g : m_report.groups())
        if (!check(g.headerBand) || !check(g.footerBand))
            return false;
    for (const Band &b : m_report.closingBands())
        if (!check(b))
            return false;
    return true;
}

QFont Layout::fontFor(const Element &e)
{
    auto it = m_fonts.constFind(&e);
    if (it != m_fonts.cend())
        return it.value();
    QFont f(e.fontFamily.isEmpty() ? m_report.fontFamily() : e.fontFamily);
    const double pt = e.pointSize > 0 ? e.pointSize : m_report.fontPoints();
    f.setPixelSize(std::max(1, qRound(pt * kUnitsPerInch / 72.0)));
    f.setBold(e.isBold);
    f.setItalic(e.isItalic);
    f.setUnderline(e.isUnderline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    m_fonts.insert(&e, f);
    return f;
}

static QRectF toUnits(const QRectF &mm)
{
    return QRectF(mmToUnits(mm.x()), mmToUnits(mm.y()), mmToUnits(mm.width()), mmToUnits(mm.height()));
}

static QVariant elementValue(const Element &e, const Record &rec)
{
    if (e.value)
        return e.value(rec);
    if (!e.fieldName.isEmpty())
        return rec.value(e.fieldName);
    return {};
}

// A text that does not wrap stays inside its field: what does not fit is cut
// with an ellipsis, so no field can run into its neighbour.
static void fitToWidth(PageItem &it)
{
    if (it.wordWrap || it.text.isEmpty())
        return;
    const QFontMetricsF fm(it.font);
    if (fm.horizontalAdvance(it.text) > it.rect.width())
        it.text = fm.elidedText(it.text, Qt::ElideRight, it.rect.width());
}

void Layout::addMemo(Built &b, const Element &e, const QRectF &r, const QString &text)
{
    const QFont font = fontFor(e);
    const QFontMetricsF fm(font);
    const double lineHeight = fm.lineSpacing();
    QStringList lines;
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        if (para.trimmed().isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(r.width());
            lines.append(para.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const double grown = std::max(r.height(), lines.size() * lineHeight);
    b.height = std::max(b.height, r.top() + grown);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        PageItem it;
        it.kind = PageItem::Text;
        it.rect = QRectF(r.left(), r.top() + i * lineHeight, r.width(), lineHeight);
        it.text = lines.at(i);
        it.font = font;
        it.alignment = (e.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        it.color = e.textColor;
        b.items.push_back(std::move(it));
    }
    if (e.frameWidth > 0) {
        PageItem fr;
        fr.kind = PageItem::Rect;
        fr.rect = QRectF(r.left(), r.top(), r.width(), grown);
        fr.penWidth = mmToUnits(e.frameWidth);
        b.items.push_back(std::move(fr));
    }
}

Built Layout::build(const Band &band, const Record &rec)
{
    Built b;
    if (band.condition && !band.condition(rec)) {
        b.skipped = true;
        return b;
    }
    b.height = mmToUnits(band.heightMm);
    const bool measuring = !m_sink;
    for (const Element &e : band.elements) {
        if (e.condition && !e.condition(rec))
            continue;
        const QRectF r = toUnits(e.rect);
        if (e.kind == ElementKind::Memo) {
            addMemo(b, e, r, Db::valueText(elementValue(e, rec)));
            continue;
        }
        PageItem it;
        it.rect = r;
        if (measuring) {
            // Only the geometry matters when counting pages: it decides where bands are cut.
            switch (e.kind) {
            case ElementKind::Line: it.kind = PageItem::Line; it.rect = r.normalized(); break;
            case ElementKind::Rect: it.kind = PageItem::Rect; break;
            case ElementKind::Image: it.kind = PageItem::Image; break;
            default: it.kind = PageItem::Text; break;
            }
            b.items.push_back(std::move(it));
            continue;
        }
        auto textItem = [&](const QString &text) {
            it.kind = PageItem::Text;
            it.text = text;
            it.font = fontFor(e);
            it.alignment = e.alignment;
            it.color = e.textColor;
            it.penWidth = e.frameWidth > 0 ? mmToUnits(e.frameWidth) : 0;
            it.fill = e.fillColor;
            it.wordWrap = e.wordWrap;
        };
        switch (e.kind) {
        case ElementKind::Label:
            textItem(e.text);
            break;
        case ElementKind::Data:
            textItem(formatValue(elementValue(e, rec), e.maskText, m_report.separators()));
            break;
        case ElementKind::PrintDate: {
            const QDateTime m = m_report.printMoment();
            textItem(e.text.contains(QLatin1String("hh"), Qt::CaseInsensitive) ? Fmt::formatDateTime(e.text, m)
                                                                               : Fmt::formatDate(e.text, m.date()));
            break;
        }
        case ElementKind::PageNumber: case ElementKind::Sum: case ElementKind::Count:
            textItem(QString());
            b.deferred.emplace_back(b.items.size(), &e);
            break;
        case ElementKind::Image: {
            it.kind = PageItem::Image;
            it.keepAspect = e.keepAspectRatio;
            if (!e.fixedImage.isNull()) {
                it.image = e.fixedImage;
            } else {
                const QVariant v = rec.value(e.fieldName);
                if (v.typeId() == QMetaType::QImage)
                    it.image = v.value<QImage>();
                else
                    it.image.loadFromData(v.toByteArray());
            }
            break;
        }
        case ElementKind::Line:
            it.kind = PageItem::Line;
            it.line = QLineF(r.topLeft(), r.bottomRight());
            it.rect = r.normalized();
            it.penWidth = mmToUnits(e.penWidth);
            it.color = e.textColor;
            break;
        case ElementKind::Rect:
            it.kind = PageItem::Rect;
            it.penWidth = mmToUnits(e.penWidth);
            it.color = e.textColor;
            it.fill = e.fillColor;
            break;
        case ElementKind::Barcode: {
            const QString data = Db::valueText(elementValue(e, rec));
            auto code = std::make_shared<Gs1Barcode>();
            QString why;
            if (!data.isEmpty() && code->encode(data, &why)) {
                it.kind = PageItem::Barcode;
                it.barcode = code;
                it.text = code->humanReadable();
                it.font = fontFor(e);
            } else {
                textItem(QStringLiteral("Código de barras inválido: %1").arg(why.isEmpty() ? data : why));
                it.color = Qt::red;
                it.wordWrap = true;
            }
            break;
        }
        case ElementKind::Painter:
            it.kind = PageItem::Paint;
            if (e.painter)
                it.paint = e.painter(rec);
            break;
        case ElementKind::Memo:
            break;
        }
        if (it.kind == PageItem::Text)
            fitToWidth(it);
        b.items.push_back(std::move(it));
    }
    return b;
}

void Layout::resolve(Built &b)
{
    for (const auto &[index, e] : b.deferred) {
        if (index >= b.items.size())
            continue;
        QString text;
        if (e->kind == ElementKind::PageNumber) {
            text = e->text;
            text.replace(QLatin1String("%1"), QString::number(m_pageNo));
            text.replace(QLatin1String("%2"), m_knownCount > 0 ? QString::number(m_knownCount) : QStringLiteral("?"));
        } else {
            const Accumulator a = m_totals.value(e);
            text = e->kind == ElementKind::Sum ? formatValue(a.sum, e->maskText, m_report.separators())
                                               : formatValue(QVariant::fromValue(a.count), e->maskText,
                                                             m_report.separators());
        }
        b.items[index].text = text;
        fitToWidth(b.items[index]);
    }
    b.deferred.clear();
}

void Layout::append(const std::vector<PageItem> &items, double y)
{
    if (!m_sink)
        return;
    const double dx = m_content.left();
    for (PageItem it : items) {
        it.rect.translate(dx, y);
        it.line.translate(dx, y);
        m_page->items.push_back(std::move(it));
    }
}

bool Layout::put(Built b)
{
    for (;;) {
        const double avail = m_bodyBottom - m_y;
        if (b.height <= avail + kEps || m_inPageStart) {
            append(b.items, m_y);
            m_y += b.height;
            return true;
        }
        // Cut where no text crosses the line.
        double cut = avail;
        for (bool moved = true; moved;) {
            moved = false;
            for (const PageItem &it : b.items)
                if (isTextItem(it) && it.rect.top() < cut - kEps && it.rect.bottom() > cut + kEps) {
                    cut = it.rect.top();
                    moved = true;
                }
        }
        if (cut <= kEps) {
            if (pageHasBody()) {
                if (!newPage())
                    return false;
                continue;
            }
            append(b.items, m_y);   // taller than a page and cannot be cut: it overflows
            m_y += b.height;
            return true;
        }
        std::vector<PageItem> now, later;
        for (PageItem &it : b.items) {
            if (it.rect.top() < cut - kEps) {
                if (it.kind == PageItem::Rect && it.rect.bottom() > cut + kEps) {
                    PageItem rest = it;
                    rest.rect = QRectF(it.rect.left(), 0, it.rect.width(), it.rect.bottom() - cut);
                    it.rect.setBottom(cut);
                    later.push_back(std::move(rest));
                }
                now.push_back(std::move(it));
            } else {
                it.rect.translate(0, -cut);
                it.line.translate(0, -cut);
                later.push_back(std::move(it));
            }
        }
        append(now, m_y);
        m_y += cut;
        b.items = std::move(later);
        b.height -= cut;
        if (!newPage())
            return false;
    }
}

bool Layout::emitBand(const Band &band, const Record &rec, const std::function<void()> &beforePlace)
{
    if (!band.isUsed() || m_stopped)
        return !m_stopped;
    Built b = build(band, rec);
    if (b.skipped)
        return true;
    if (band.forceNewPage && band.kind != BandKind::Detail && pageHasBody() && !newPage())
        return false;
    const double avail = m_bodyBottom - m_y;
    const double full = m_bodyBottom - m_bodyTop;
    if (b.height > avail + kEps && pageHasBody() && !band.splittable && b.height <= full + kEps) {
        if (!newPage())
            return false;
    }
    if (beforePlace)
        beforePlace();
    resolve(b);
    return put(std::move(b));
}

void Layout::startPage()
{
    m_page = std::make_unique<Page>();
    m_page->number = ++m_pageNo;
    m_page->count = m_knownCount;
    m_page->size = m_pageSize;
    m_page->content = m_content;
    m_y = m_content.top();
    m_detailsOnPage = 0;
    m_inPageStart = true;
    auto place = [&](const Band &band, const Record &rec) {
        if (!band.isUsed())
            return;
        Built b = build(band, rec);
        if (b.skipped)
            return;
        resolve(b);
        append(b.items, m_y);
        m_y += b.height;
    };
    place(m_report.pageHeaderBand(), m_current);
    if (m_pageNo == 1)
        place(m_report.titleBand(), m_current);
    if (!m_closing) {
        place(m_report.columnHeaderBand(), m_current);
        for (size_t g = 0; g < m_report.groups().size(); ++g)
            if (m_groupOpen[g] && m_report.groups()[g].repeatOnNewPage)
                place(m_report.groups()[g].headerBand, m_groupRecords[g]);
    }
    m_bodyTop = m_y;
    m_inPageStart = false;
}

bool Layout::finishPage()
{
    if (!m_page)
        return true;
    const Band &footer = m_report.pageFooterBand();
    if (footer.isUsed()) {
        Built b = build(footer, m_last.isEmpty() ? m_current : m_last);
        if (!b.skipped) {
            resolve(b);
            append(b.items, m_bodyBottom);
        }
    }
    bool go = true;
    if (m_sink) {
        go = m_sink->page(*m_page);
        ++m_emitted;
    }
    m_page.reset();
    if (!go) {
        m_stopped = true;
        m_error = m_sink->errorString();
    }
    return go;
}

bool Layout::newPage()
{
    if (!finishPage())
        return false;
    resetTotals(Reset::Page);
    startPage();
    return true;
}

void Layout::accumulate(const Record &rec, int sub)
{
    for (auto it = m_totals.begin(); it != m_totals.end(); ++it) {
        Accumulator &a = it.value();
        if (a.sub != sub)
            continue;
        const Element *e = it.key();
        ++a.count;
        if (e->kind == ElementKind::Sum)
            a.sum += elementValue(*e, rec).toDouble();
    }
}

void Layout::resetTotals(Reset scope, int fromGroup)
{
    for (Accumulator &a : m_totals)
        if (a.scope == scope && (scope != Reset::Group || a.group >= fromGroup)) {
            a.sum = 0;
            a.count = 0;
        }
}

bool Layout::run(RecordSource &source)
{
    if (!prepareTotals() || !checkFields(source.fields()))
        return false;
    auto index = std::make_shared<QHash<QString, int>>();
    auto makeIndex = [](const QStringList &fields) {
        auto h = std::make_shared<QHash<QString, int>>();
        for (int i = 0; i < fields.size(); ++i)
            h->insert(fields.at(i).toUpper(), i);
        return h;
    };
    std::shared_ptr<const QHash<QString, int>> mainIndex;
    auto fetch = [&](RecordSource &src, std::shared_ptr<const QHash<QString, int>> &idx, Record &out,
                     const Record *master) {
        if (!src.next())
            return false;
        if (!idx)
            idx = makeIndex(src.fields());
        QVector<QVariant> values(idx->size());
        for (int i = 0; i < values.size(); ++i)
            values[i] = src.value(i);
        out = Record(idx, std::move(values), master);
        return true;
    };

    const auto &groups = m_report.groups();
    const int levels = int(groups.size());
    Record cur, prev;
    std::vector<QVariant> prevKeys(levels);
    bool has = fetch(source, mainIndex, cur, nullptr);
    bool havePrev = false;
    m_current = cur;
    startPage();

    while (has && !m_stopped) {
        std::vector<QVariant> keys(levels);
        for (int j = 0; j < levels; ++j)
            keys[j] = groups[j].key ? groups[j].key(cur) : QVariant();
        int breakLevel = havePrev ? levels : 0;
        if (havePrev)
            for (int j = 0; j < levels; ++j)
                if (keys[j] != prevKeys[j]) {
                    breakLevel = j;
                    break;
                }
        if (havePrev)
            for (int j = levels - 1; j >= breakLevel; --j) {
                if (!emitBand(groups[j].footerBand, prev))
                    return false;
                m_groupOpen[j] = false;
            }

        m_current = cur;
        if (m_report.detailBand().forceNewPage && m_detailsOnPage > 0 && !newPage())
            return false;
        for (int j = breakLevel; j < levels; ++j) {
            resetTotals(Reset::Group, j);
            if (groups[j].forceNewPage && pageHasBody() && !newPage())
                return false;
            if (j == breakLevel) {   // keep the headers with the first record
                double need = 0;
                for (int k = j; k < levels; ++k)
                    if (groups[k].headerBand.isUsed())
                        need += mmToUnits(groups[k].headerBand.heightMm);
                if (m_report.detailBand().isUsed())
                    need += mmToUnits(m_report.detailBand().heightMm);
                if (pageHasBody() && m_y + need > m_bodyBottom + kEps && !newPage())
                    return false;
            }
            m_groupRecords[j] = cur;
            m_groupOpen[j] = true;
            if (!emitBand(groups[j].headerBand, cur))
                return false;
        }

        resetTotals(Reset::Master);
        if (!emitBand(m_report.detailBand(), cur, [&] { accumulate(cur, -1); }))
            return false;
        if (!m_report.detailBand().isUsed())
            accumulate(cur, -1);
        ++m_detailsOnPage;
        m_last = cur;

        for (size_t s = 0; s < m_report.subDetails().size(); ++s) {
            const SubDetail &sd = m_report.subDetails()[s];
            std::unique_ptr<RecordSource> subSource = sd.source ? sd.source(cur) : nullptr;
            if (!subSource)
                continue;
            std::shared_ptr<const QHash<QString, int>> subIndex;
            Record sub, lastSub;
            bool first = true;
            while (fetch(*subSource, subIndex, sub, &cur)) {
                if (first && !emitBand(sd.headerBand, sub))
                    return false;
                first = false;
                if (!emitBand(sd.detailBand, sub, [&] { accumulate(sub, int(s)); }))
                    return false;
                lastSub = sub;
            }
            if (!subSource->errorString().isEmpty()) {
                m_error = subSource->errorString();
                return false;
            }
            if (!first && !emitBand(sd.footerBand, lastSub))
                return false;
        }

        prevKeys = keys;
        prev = cur;
        havePrev = true;
        has = fetch(source, mainIndex, cur, nullptr);
    }
    if (m_stopped)
        return false;
    if (!source.errorString().isEmpty()) {
        m_error = source.errorString();
        return false;
    }
    if (havePrev) {
        m_current = prev;
        for (int j = levels - 1; j >= 0; --j) {
            if (!emitBand(groups[j].footerBand, prev))
                return false;
            m_groupOpen[j] = false;
        }
    }
    if (!emitBand(m_report.summaryBand(), havePrev ? prev : Record()))
        return false;
    m_closing = true;
    for (const Band &b : m_report.closingBands())
        if (!emitBand(b, havePrev ? prev : Record()))
            return false;
    return finishPage();
}

} // namespace

RenderResult render(const Report &report, RecordSource &source, PageSink &sink, const RenderOptions &options)
{
    RenderResult result;
    RecordSource *src = &source;
    std::unique_ptr<SpoolSource> spool;
    int count = options.pageCount;
    if (count <= 0 && report.needsPageCount()) {
        if (!source.canRewind()) {
            spool = std::make_unique<SpoolSource>(source);
            src = spool.get();
        }
        Layout counter(report, nullptr, 0);
        if (!counter.run(*src)) {
            result.error = counter.error();
            return result;
        }
        count = counter.pages();
        if (!src->rewind()) {
            result.error = src->errorString().isEmpty()
                ? QStringLiteral("No se pudieron releer los datos del informe") : src->errorString();
            return result;
        }
    }
    if (!sink.begin(report)) {
        result.error = sink.errorString();
        return result;
    }
    Layout layout(report, &sink, count);
    const bool done = layout.run(*src);
    result.pages = layout.emitted();
    result.stopped = layout.stopped();
    result.pageCount = done ? layout.pages() : count;
    if (!done && (!layout.stopped() || !layout.error().isEmpty())) {
        sink.abandon();
        result.error = layout.error();
        return result;
    }
    if (!sink.end()) {
        result.error = sink.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

namespace {
bool formatoSoportado(const QString &path, QString *error)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    for (const char *e : {"pdf", "txt", "html", "htm", "png"})
        if (ext == QLatin1String(e))
            return true;
    if (error)
        *error = QStringLiteral("Formato de salida no soportado: '%1' (use .pdf, .txt, .html o .png)")
                     .arg(QFileInfo(path).fileName());
    return false;
}
} // namespace

bool canRenderTo(const QString &path, QString *error)
{
    if (!formatoSoportado(path, error))
        return false;
    OutputFile probe(path);
    if (!probe.open()) {
        if (error)
            *error = probe.errorString();
        return false;
    }
    probe.discard();
    return true;
}

bool renderToFile(const Report &report, RecordSource &source, const QString &path, QString *error)
{
    if (!formatoSoportado(path, error))
        return false;
    const QString ext = QFileInfo(path).suffix().toLower();
    std::unique_ptr<PageSink> sink;
    if (ext == QLatin1String("pdf"))
        sink = std::make_unique<PdfSink>(path);
    else if (ext == QLatin1String("txt"))
        sink = std::make_unique<TextSink>(path);
    else if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        sink = std::make_unique<HtmlSink>(path);
    else
        sink = std::make_unique<ImageSink>(path);
    const RenderResult r = render(report, source, *sink);
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

// ---- ReportDocument -------------------------------------------------------

namespace {
// Keeps the pages of a window [first, last] (1-based) and stops after it.
class WindowSink : public PageSink
{
public:
    WindowSink(int first, int last) : m_first(first), m_last(last) {}
    bool page(const Page &page) override
    {
        if (page.number >= m_first && page.number <= m_last)
            pages.push_back(std::make_shared<const Page>(page));
        return page.number < m_last;
    }
    std::vector<std::shared_ptr<const Page>> pages;

private:
    int m_first, m_last;
};
} // namespace

ReportDocument::ReportDocument(Report report, std::unique_ptr<RecordSource> source, int cachedPages)
    : m_report(std::move(report)), m_owned(std::move(source)), m_cacheSize(std::max(1, cachedPages))
{
    m_source = m_owned.get();
    if (m_source && !m_source->canRewind()) {
        m_spool = std::make_unique<SpoolSource>(*m_owned);
        m_source = m_spool.get();
    }
}

ReportDocument::~ReportDocument() = default;

bool ReportDocument::prepare(QString *error)
{
    m_cache.clear();
    if (!m_source) {
        m_error = QStringLiteral("El informe no tiene datos");
    } else {
        if (m_prepared && !m_source->rewind())
            m_error = m_source->errorString();
        else {
            Layout counter(m_report, nullptr, 0);
            ++m_runs;
            if (counter.run(*m_source)) {
                m_pageCount = counter.pages();
                m_prepared = true;
                m_error.clear();
            } else {
                m_error = counter.error();
            }
        }
    }
    if (error)
        *error = m_error;
    return m_error.isEmpty() && m_prepared;
}

std::shared_ptr<const Page> ReportDocument::page(int index)
{
    if (!m_prepared || index < 0 || index >= m_pageCount)
        return nullptr;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if ((*it)->number == index + 1) {
            auto found = *it;
            m_cache.erase(it);
            m_cache.push_front(found);
            return found;
        }
    if (!m_source->rewind()) {
        m_error = m_source->errorString();
        return nullptr;
    }
    // Lay out again up to the page and keep a few around it.
    const int first = std::max(1, index + 1 - (m_cacheSize - 1) / 2);
    const int last = std::min(m_pageCount, first + m_cacheSize - 1);
    WindowSink sink(first, last);
    ++m_runs;
    const RenderResult r = render(m_report, *m_source, sink, RenderOptions{m_pageCount});
    if (!r.ok) {
        m_error = r.error;
        return nullptr;
    }
    std::shared_ptr<const Page> wanted;
    for (auto &p : sink.pages) {
        m_cache.remove_if([&](const std::shared_ptr<const Page> &c) { return c->number == p->number; });
        if (p->number == index + 1)
            wanted = p;
        else
            m_cache.push_back(p);
    }
    if (wanted)
        m_cache.push_front(wanted);
    while (int(m_cache.size()) > m_cacheSize)
        m_cache.pop_back();
    return wanted;
}

RenderResult ReportDocument::renderAll(PageSink &sink)
{
    RenderResult r;
    if (!m_prepared && !prepare()) {
        r.error = m_error;
        return r;
    }
    if (!m_source->rewind()) {
        r.error = m_source->errorString();
        return r;
    }
    ++m_runs;
    return render(m_report, *m_source, sink, RenderOptions{m_pageCount});
}

} // namespace Rpt
