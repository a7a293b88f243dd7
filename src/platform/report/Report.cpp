#include "Report.h"

#include "Database.h"
#include "Format.h"

namespace Rpt {

// ---- Record -------------------------------------------------------------

Record::Record(std::shared_ptr<const QHash<QString, int>> index, QVector<QVariant> values, const Record *master)
    : m_index(std::move(index)), m_values(std::move(values)), m_master(master)
{
}

Record Record::fromMap(const QVariantMap &map)
{
    auto index = std::make_shared<QHash<QString, int>>();
    QVector<QVariant> values;
    values.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        index->insert(it.key().toUpper(), int(values.size()));
        values.append(it.value());
    }
    return Record(std::move(index), std::move(values));
}

bool Record::contains(const QString &name) const
{
    if (m_index && m_index->contains(name.toUpper()))
        return true;
    return m_master && m_master->contains(name);
}

QVariant Record::value(const QString &name) const
{
    if (m_index) {
        auto it = m_index->constFind(name.toUpper());
        if (it != m_index->cend() && it.value() < m_values.size())
            return m_values.at(it.value());
    }
    return m_master ? m_master->value(name) : QVariant();
}

QString Record::text(const QString &name) const { return Db::valueText(value(name)); }
double Record::number(const QString &name) const { return value(name).toDouble(); }

QDate Record::date(const QString &name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

// ---- Element and bands ----------------------------------------------------

Element &Element::align(Qt::Alignment a)
{
    if (a & Qt::AlignHorizontal_Mask)
        alignment = (alignment & ~Qt::AlignHorizontal_Mask) | (a & Qt::AlignHorizontal_Mask);
    if (a & Qt::AlignVertical_Mask)
        alignment = (alignment & ~Qt::AlignVertical_Mask) | (a & Qt::AlignVertical_Mask);
    return *this;
}

Element &Band::add(ElementKind k, double x, double y, double w, double h)
{
    used = true;
    Element &e = elements.emplace_back();
    e.kind = k;
    e.rect = QRectF(x, y, w, h);
    return e;
}

Element &Band::label(double x, double y, double w, double h, const QString &text)
{
    Element &e = add(ElementKind::Label, x, y, w, h);
    e.text = text;
    return e;
}

Element &Band::field(double x, double y, double w, double h, const QString &field, const QString &mask)
{
    Element &e = add(ElementKind::Data, x, y, w, h);
    e.fieldName = field;
    e.maskText = mask;
    return e;
}

Element &Band::expr(double x, double y, double w, double h, ValueFn fn, const QString &mask)
{
    Element &e = add(ElementKind::Data, x, y, w, h);
    e.value = std::move(fn);
    e.maskText = mask;
    return e;
}

Element &Band::memo(double x, double y, double w, double h, const QString &field)
{
    Element &e = add(ElementKind::Memo, x, y, w, h);
    e.fieldName = field;
    e.alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

Element &Band::memo(double x, double y, double w, double h, ValueFn fn)
{
    Element &e = add(ElementKind::Memo, x, y, w, h);
    e.value = std::move(fn);
    e.alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

Element &Band::image(double x, double y, double w, double h, const QString &blobField)
{
    Element &e = add(ElementKind::Image, x, y, w, h);
    e.fieldName = blobField;
    return e;
}

Element &Band::image(double x, double y, double w, double h, const QImage &image)
{
    Element &e = add(ElementKind::Image, x, y, w, h);
    e.fixedImage = image;
    return e;
}

Element &Band::line(double x1, double y1, double x2, double y2)
{
    Element &e = add(ElementKind::Line, x1, y1, 0, 0);
    e.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    return e;
}

Element &Band::rect(double x, double y, double w, double h)
{
    return add(ElementKind::Rect, x, y, w, h);
}

Element &Band::pageNumber(double x, double y, double w, double h, const QString &pattern)
{
    Element &e = add(ElementKind::PageNumber, x, y, w, h);
    e.text = pattern;
    return e;
}

Element &Band::printDate(double x, double y, double w, double h, const QString &pattern)
{
    Element &e = add(ElementKind::PrintDate, x, y, w, h);
    e.text = pattern;
    return e;
}

Element &Band::barcode(double x, double y, double w, double h, const QString &field)
{
    Element &e = add(ElementKind::Barcode, x, y, w, h);
    e.fieldName = field;
    return e;
}

Element &Band::barcode(double x, double y, double w, double h, ValueFn fn)
{
    Element &e = add(ElementKind::Barcode, x, y, w, h);
    e.value = std::move(fn);
    return e;
}

Element &Band::sum(double x, double y, double w, double h, const QString &field, const QString &mask)
{
    Element &e = add(ElementKind::Sum, x, y, w, h);
    e.fieldName = field;
    e.maskText = mask;
    return e;
}

Element &Band::sum(double x, double y, double w, double h, ValueFn fn, const QString &mask)
{
    Element &e = add(ElementKind::Sum, x, y, w, h);
    e.value = std::move(fn);
    e.maskText = mask;
    return e;
}

Element &Band::count(double x, double y, double w, double h, const QString &mask)
{
    Element &e = add(ElementKind::Count, x, y, w, h);
    e.maskText = mask;
    return e;
}

Element &Band::painting(double x, double y, double w, double h, PaintFactory factory)
{
    Element &e = add(ElementKind::Painter, x, y, w, h);
    e.painter = std::move(factory);
    return e;
}

Element &Band::painting(double x, double y, double w, double h, PaintFn fn)
{
    return painting(x, y, w, h, [fn = std::move(fn)](const Record &) { return fn; });
}

Band &Group::header(double h)
{
    headerBand.heightMm = h;
    headerBand.used = true;
    return headerBand;
}

Band &Group::footer(double h)
{
    footerBand.heightMm = h;
    footerBand.used = true;
    return footerBand;
}

Band &SubDetail::header(double h)
{
    headerBand.heightMm = h;
    headerBand.used = true;
    return headerBand;
}

Band &SubDetail::detail(double h)
{
    detailBand.heightMm = h;
    detailBand.used = true;
    return detailBand;
}

Band &SubDetail::footer(double h)
{
    footerBand.heightMm = h;
    footerBand.used = true;
    return footerBand;
}

// ---- Report ---------------------------------------------------------------

Report::Report()
    : m_moment(QDateTime::currentDateTime())
{
    setPaper(Paper::Letter);
}

Report &Report::setPaper(Paper paper, Orientation o)
{
    m_paper = paper;
    m_orientation = o;
    switch (paper) {
    case Paper::Letter: m_paperMm = QSizeF(215.9, 279.4); break;
    case Paper::Legal: m_paperMm = QSizeF(215.9, 355.6); break;
    case Paper::A4: m_paperMm = QSizeF(210.0, 297.0); break;
    case Paper::Custom: break;
    }
    return *this;
}

Report &Report::setPaperSize(double widthMm, double heightMm, Orientation o)
{
    m_paper = Paper::Custom;
    m_orientation = o;
    m_paperMm = QSizeF(widthMm, heightMm);
    return *this;
}

Report &Report::setMargins(double leftMm, double topMm, double rightMm, double bottomMm)
{
    m_left = leftMm;
    m_top = topMm;
    m_right = rightMm;
    m_bottom = bottomMm;
    return *this;
}

Report &Report::setFont(const QString &family, double points)
{
    m_fontFamily = family;
    m_fontPoints = points;
    return *this;
}

QSizeF Report::pageSizeMm() const
{
    const double shortSide = qMin(m_paperMm.width(), m_paperMm.height());
    const double longSide = qMax(m_paperMm.width(), m_paperMm.height());
    if (m_paper == Paper::Custom && m_orientation == Orientation::Portrait)
        return m_paperMm;
    if (m_paper == Paper::Custom)
        return m_paperMm.transposed();
    return m_orientation == Orientation::Portrait ? QSizeF(shortSide, longSide) : QSizeF(longSide, shortSide);
}

QRectF Report::contentRectMm() const
{
    const QSizeF s = pageSizeMm();
    return QRectF(m_left, m_top, s.width() - m_left - m_right, s.height() - m_top - m_bottom);
}

static Band &use(Band &b, double h)
{
    b.heightMm = h;
    b.used = true;
    return b;
}

Band &Report::title(double h) { return use(m_titleBand, h); }
Band &Report::pageHeader(double h) { return use(m_pageHeader, h); }
Band &Report::columnHeader(double h) { return use(m_columnHeader, h); }
Band &Report::detail(double h) { return use(m_detail, h); }
Band &Report::summary(double h) { return use(m_summary, h); }
Band &Report::pageFooter(double h) { return use(m_pageFooter, h); }
Band &Report::closing(double h) { return use(m_closing.emplace_back(BandKind::Summary), h); }

Group &Report::group(const QString &field)
{
    return group(field, [field](const Record &r) { return r.value(field); });
}

Group &Report::group(const QString &name, ValueFn key)
{
    return m_groups.emplace_back(name, std::move(key));
}

SubDetail &Report::subDetail(SourceFactory factory)
{
    return m_subDetails.emplace_back(std::move(factory));
}

static bool bandNeedsCount(const Band &b)
{
    for (const Element &e : b.elements)
        if (e.kind == ElementKind::PageNumber && e.text.contains(QLatin1String("%2")))
            return true;
    return false;
}

bool Report::needsPageCount() const
{
    if (bandNeedsCount(m_titleBand) || bandNeedsCount(m_pageHeader) || bandNeedsCount(m_columnHeader)
        || bandNeedsCount(m_detail) || bandNeedsCount(m_summary) || bandNeedsCount(m_pageFooter))
        return true;
    for (const Band &b : m_closing)
        if (bandNeedsCount(b))
            return true;
    for (const Group &g : m_groups)
        if (bandNeedsCount(g.headerBand) || bandNeedsCount(g.footerBand))
            return true;
    for (const SubDetail &s : m_subDetails)
        if (bandNeedsCount(s.headerBand) || bandNeedsCount(s.detailBand) || bandNeedsCount(s.footerBand))
            return true;
    return false;
}

// ---- values ---------------------------------------------------------------

static bool isNumberType(int t)
{
    switch (t) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString formatValue(const QVariant &value, const QString &mask, const Fmt::Separators &separators)
{
    if (value.isNull() || !value.isValid())
        return {};
    const int t = value.typeId();
    if (mask.isEmpty()) {
        if (t == QMetaType::Double || t == QMetaType::Float) {
            const double d = value.toDouble();
            return QString::number(d, 'f', d == qRound64(d) ? 0 : 2);
        }
        if (t == QMetaType::QDateTime) {
            const QDateTime m = value.toDateTime();
            return m.time() == QTime(0, 0) ? Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), m.date())
                                           : Fmt::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), m);
        }
        if (t == QMetaType::QDate)
            return Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), value.toDate());
        return Db::valueText(value);
    }
    if (t == QMetaType::QDate)
        return Fmt::formatDate(mask, value.toDate());
    if (t == QMetaType::QDateTime)
        return Fmt::formatDate(mask, value.toDateTime().date());
    if (isNumberType(t))
        return Fmt::formatFloat(mask, value.toDouble(), separators);
    bool ok = false;
    const double d = Db::valueText(value).toDouble(&ok);
    return ok ? Fmt::formatFloat(mask, d, separators) : Db::valueText(value);
}

} // namespace Rpt
