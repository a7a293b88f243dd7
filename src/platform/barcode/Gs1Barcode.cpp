/*
 * Turns GS1 data written with parenthesised application identifiers into a GS1-128 symbol and
 * draws it. encode() checks the syntax with parseElements, lets zint encode the original text, and
 * when zint only warns about check digits, onlyCheckDigits re-encodes corrected copies to confirm
 * the rest is sound. On success the bars, converted to modules, go into a private Symbol held by
 * m_symbol. paint(), toImage() and writePdf() all read that symbol, and the last two draw through
 * paint(). A failed encode drops any earlier symbol, so every accessor and drawer then returns
 * empty, zero or false.
 */
#include "Gs1Barcode.h"

#include "Format.h"
#include "OutputFile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QList>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include <zint.h>

#include <cmath>

namespace {

// Put between fields only by transmittedData(); parseElements refuses any character below 0x20, so
// it can never arrive in encode's input.
constexpr QChar kGroupSeparator(0x1d);

// One field as split by parseElements: ai has two to four digits, and value is non-empty and holds
// no ')'.
struct Element
{
    QString ai;
    QString value;
};

// One bar: first module and width in modules.
struct Bar
{
    // Counted from the left edge of the bars, without quiet zones, which paint() adds itself.
    int start = 0;
    int width = 0;
};

struct ZintDeleter
{
    // Lets ZintSymbol free the zint structure on every return path of encode() and
    // onlyCheckDigits().
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintDeleter>;

// AIs whose values have a fixed length (by their first two digits); every
// other field is closed by FNC1 when another one follows.
bool fixedLength(const QString &ai)
{
    // Only the first two digits are compared, so "3103" matches "31" while "8020" matches nothing
    // and gets a separator when another field follows.
    static const QStringList prefixes = {
        QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
        QStringLiteral("04"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
        QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"),
        QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("20"), QStringLiteral("31"),
        QStringLiteral("32"), QStringLiteral("33"), QStringLiteral("34"), QStringLiteral("35"),
        QStringLiteral("36"), QStringLiteral("41")};
    return prefixes.contains(ai.left(2));
}

// Splits "(415)7709998000017(8020)..." into its elements.
bool parseElements(const QString &data, QList<Element> *elements, QString *error)
{
    if (data.trimmed().isEmpty()) {
        *error = QStringLiteral("No hay datos para el código de barras");
        return false;
    }
    // Only printable ASCII from 0x20 to 0x7E passes, which keeps the later toLatin1() conversion
    // lossless.
    for (const QChar c : data) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            *error = QStringLiteral("Carácter no permitido en los datos del código de barras: '%1'").arg(c);
            return false;
        }
    }
    // This makes i point at '(' on the first pass; every later pass starts at the '(' found by the
    // previous one.
    if (!data.startsWith(QLatin1Char('('))) {
        *error = QStringLiteral("Los datos deben empezar con un identificador de aplicación entre paréntesis, "
                                "por ejemplo (415)");
        return false;
    }
    static const QRegularExpression aiPattern(QStringLiteral("^\\d{2,4}$"));
    qsizetype i = 0;
    while (i < data.size()) {
        const qsizetype close = data.indexOf(QLatin1Char(')'), i);
        if (close < 0) {
            *error = QStringLiteral("Falta cerrar el paréntesis del identificador de aplicación");
            return false;
        }
        const QString ai = data.mid(i + 1, close - i - 1);
        if (!aiPattern.match(ai).hasMatch()) {
            *error = QStringLiteral("Identificador de aplicación no válido: (%1)").arg(ai);
            return false;
        }
        // The value runs to the next '(' or the end: for "(415)7709998000017(8020)123", close=4,
        // ai="415", next=18, value="7709998000017", then i=18.
        qsizetype next = data.indexOf(QLatin1Char('('), close + 1);
        if (next < 0)
            next = data.size();
        const QString value = data.mid(close + 1, next - close - 1);
        if (value.isEmpty()) {
            *error = QStringLiteral("El identificador de aplicación (%1) no tiene datos").arg(ai);
            return false;
        }
        // Without this, a stray ')' as in "(415)12)3" would be taken into the value.
        if (value.contains(QLatin1Char(')'))) {
            *error = QStringLiteral("Paréntesis de más en los datos del identificador (%1)").arg(ai);
            return false;
        }
        elements->append({ai, value});
        i = next;
    }
    return true;
}

// Rebuilds the parenthesised text; it is used to re-encode corrected copies and as the fallback
// printed line.
QString joined(const QList<Element> &elements)
{
    QString s;
    for (const Element &e : elements)
        s += QLatin1Char('(') + e.ai + QLatin1Char(')') + e.value;
    return s;
}

// zint's message in Spanish.
QString spanishMessage(const QString &zintText)
{
    // Patterns are tried in a fixed order: non-numeric, checksum, length, unknown AI, then "too
    // long". Any other text is passed on inside a generic Spanish sentence.
    static const QRegularExpression unknownAi(QStringLiteral("Invalid AI \\((\\d+)\\)"));
    static const QRegularExpression badLength(QStringLiteral("Invalid data length for AI \\((\\d+)\\)"));
    static const QRegularExpression nonNumeric(
        QStringLiteral("AI \\((\\d+)\\) position (\\d+): Non-numeric character '(.)'"));
    static const QRegularExpression checksum(
        QStringLiteral("AI \\((\\d+)\\) position (\\d+): Bad checksum '(.)', expected '(.)'"));
    QRegularExpressionMatch m;
    if ((m = nonNumeric.match(zintText)).hasMatch())
        return QStringLiteral("El identificador (%1) solo admite dígitos: hay un '%3' en la posición %2")
            .arg(m.captured(1), m.captured(2), m.captured(3));
    if ((m = checksum.match(zintText)).hasMatch())
        return QStringLiteral("Dígito de control errado en el identificador (%1): es %2 y debería ser %3")
            .arg(m.captured(1), m.captured(3), m.captured(4));
    if ((m = badLength.match(zintText)).hasMatch())
        return QStringLiteral("Longitud de datos no válida para el identificador (%1)").arg(m.captured(1));
    if ((m = unknownAi.match(zintText)).hasMatch())
        return QStringLiteral("Identificador de aplicación desconocido: (%1)").arg(m.captured(1));
    if (zintText.contains(QLatin1String("too long"), Qt::CaseInsensitive))
        return QStringLiteral("Datos demasiado largos para un código GS1-128");
    return QStringLiteral("Datos GS1 no válidos (%1)").arg(zintText);
}

// GS1PARENS_MODE makes zint read the parenthesised AIs. Its own text and whitespace are turned off
// because paint() draws the line and the quiet zones itself.
ZintSymbol newSymbol()
{
    ZintSymbol s(ZBarcode_Create());
    s->symbology = BARCODE_GS1_128;
    s->input_mode = GS1_MODE | GS1PARENS_MODE;
    s->show_hrt = 0;
    s->whitespace_width = 0;
    return s;
}

int encodeWith(zint_symbol *s, const QString &data)
{
    const QByteArray bytes = data.toLatin1();
    return ZBarcode_Encode(s, reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
}

// When zint's only complaints are wrong check digits, the data with them
// corrected encodes cleanly: then the data is acceptable as written.
bool onlyCheckDigits(QList<Element> elements, const QString &firstWarning, QStringList *remarks)
{
    // The same pattern spanishMessage uses for a bad checksum.
    static const QRegularExpression checksum(
        QStringLiteral("AI \\((\\d+)\\) position (\\d+): Bad checksum '(.)', expected '(.)'"));
    QString warning = firstWarning;
    // Each round patches the one digit zint names and encodes again; after ten rounds the data is
    // refused. elements is a copy, so the patches never reach the data that encode() stores and
    // zint draws.
    for (int round = 0; round < 10; ++round) {
        const QRegularExpressionMatch m = checksum.match(warning);
        if (!m.hasMatch())
            return false;
        remarks->append(spanishMessage(warning));
        const int position = m.captured(2).toInt();
        bool fixed = false;
        for (Element &e : elements) {
            // Position is 1-based within the value, and only the first element carrying that AI is
            // patched.
            if (e.ai == m.captured(1) && position >= 1 && position <= e.value.size()) {
                e.value[position - 1] = m.captured(4).at(0);
                fixed = true;
                break;
            }
        }
        if (!fixed)
            return false;
        ZintSymbol s = newSymbol();
        const int r = encodeWith(s.get(), joined(elements));
        // No warning left after the patches, so the original data is accepted, with each remark
        // recorded.
        if (r == 0)
            return true;
        // A hard error after patching means the data has faults beyond the check digits.
        if (r >= ZINT_ERROR)
            return false;
        warning = QString::fromLatin1(s->errtxt);
    }
    return false;
}

} // namespace

// Everything a successful encode keeps; modules is zint's width without quiet zones.
struct Gs1Barcode::Symbol
{
    QString data;
    QString readable;
    QString warning;
    QList<Element> elements;
    QList<Bar> bars;
    int modules = 0;
};

Gs1Barcode::Gs1Barcode() = default;
Gs1Barcode::~Gs1Barcode() = default;
Gs1Barcode::Gs1Barcode(Gs1Barcode &&) noexcept = default;
Gs1Barcode &Gs1Barcode::operator=(Gs1Barcode &&) noexcept = default;

bool Gs1Barcode::encode(const QString &data, QString *error)
{
    // Reset first so that a failed encode leaves isValid() false rather than keeping the previous
    // symbol.
    m_symbol.reset();
    QString message;
    auto refuse = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };

    QList<Element> elements;
    if (!parseElements(data, &elements, &message))
        return refuse(message);

    ZintSymbol s = newSymbol();
    // zint gets the data as written, so the printed check digits are the ones given. A result
    // above zero and below ZINT_ERROR is a warning.
    const int r = encodeWith(s.get(), data);
    const QString zintText = QString::fromLatin1(s->errtxt);
    if (r >= ZINT_ERROR)
        return refuse(spanishMessage(zintText));
    QStringList remarks;
    // A warning that is not only about check digits refuses the data, reporting zint's first
    // warning.
    if (r != 0 && !onlyCheckDigits(elements, zintText, &remarks))
        return refuse(spanishMessage(zintText));

    // The vector output provides the bar geometry, and a positive width keeps the division below
    // finite.
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector || s->width <= 0)
        return refuse(QStringLiteral("No se pudo dibujar el código de barras"));

    auto symbol = std::make_unique<Symbol>();
    symbol->data = data;
    symbol->readable = QString::fromLatin1(reinterpret_cast<const char *>(s->text));
    if (symbol->readable.isEmpty())
        symbol->readable = joined(elements);
    symbol->warning = remarks.join(QStringLiteral("; "));
    symbol->elements = elements;
    symbol->modules = s->width;
    // The vector output is in zint's units; bring each bar back to modules.
    const double unit = double(s->vector->width) / s->width;
    for (const zint_vector_rect *rect = s->vector->rectangles; rect; rect = rect->next) {
        if (rect->colour != -1 && rect->colour != 7)
            continue;   // only foreground (black) rectangles are bars
        const Bar bar{int(std::lround(rect->x / unit)), int(std::lround(rect->width / unit))};
        if (bar.width > 0)
            symbol->bars.append(bar);
    }
    // The symbol is stored only once every step has succeeded.
    m_symbol = std::move(symbol);
    if (error)
        error->clear();
    return true;
}

bool Gs1Barcode::isValid() const
{
    return m_symbol != nullptr;
}

QString Gs1Barcode::data() const
{
    return m_symbol ? m_symbol->data : QString();
}

QString Gs1Barcode::warning() const
{
    return m_symbol ? m_symbol->warning : QString();
}

QString Gs1Barcode::transmittedData() const
{
    if (!m_symbol)
        return {};
    QString s;
    const auto &elements = m_symbol->elements;
    // For (415)…(8020)…(3900)…, "41" is fixed and gets no GS, 8020 gets one, and the last field
    // never does.
    for (qsizetype i = 0; i < elements.size(); ++i) {
        s += elements.at(i).ai + elements.at(i).value;
        if (i + 1 < elements.size() && !fixedLength(elements.at(i).ai))
            s += kGroupSeparator;
    }
    return s;
}

QString Gs1Barcode::humanReadable() const
{
    return m_symbol ? m_symbol->readable : QString();
}

void Gs1Barcode::setHumanReadable(const QString &text)
{
    if (m_symbol)
        m_symbol->readable = text;
}

int Gs1Barcode::modules() const
{
    return m_symbol ? m_symbol->modules : 0;
}

void Gs1Barcode::paint(QPainter &painter, const QRectF &area, bool withText) const
{
    if (!m_symbol || area.isEmpty())
        return;
    painter.save();

    // Work in device pixels where the transform allows, so that every module
    // is a whole number of pixels and all bars of one width come out equal.
    const QTransform toDevice = painter.deviceTransform();
    // Translation and scaling keep the area an axis-aligned rectangle in device space; a rotation
    // or shear leaves drawing in logical units.
    const bool devicePixels = toDevice.type() <= QTransform::TxScale;
    QRectF box = area;
    if (devicePixels) {
        box = toDevice.mapRect(area);
        // Drawing continues in raw device pixels, and restore() at the end brings back the
        // caller's transform.
        painter.resetTransform();
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, Qt::white);

    const int total = totalModules();
    // For example, a 350 px box with 120 total modules gives 2.92, floored to 2, so the 240 px
    // symbol is centred with 55 px on each side. When the box is narrower than the module count,
    // module stays 1 and the symbol overflows it.
    double module = box.width() / total;
    if (devicePixels)
        module = std::max(1.0, std::floor(module));
    const double symbolWidth = module * total;
    const double textHeight = withText ? box.height() * 0.2 : 0;
    double left = box.left() + (box.width() - symbolWidth) / 2;
    double barTop = box.top();
    double barHeight = box.height() - textHeight;
    if (devicePixels) {
        left = std::round(left);
        barTop = std::round(barTop);
        barHeight = std::round(barHeight);
    }

    for (const Bar &bar : m_symbol->bars) {
        // Bars start after the left quiet zone, since bar.start excludes it.
        const double x = left + (QuietZoneModules + bar.start) * module;
        painter.fillRect(QRectF(x, barTop, bar.width * module, barHeight), Qt::black);
    }

    if (withText && !m_symbol->readable.isEmpty()) {
        const double barsWidth = m_symbol->modules * module;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        // The font starts at 70% of the text band and shrinks if the line is wider than the bars:
        // an advance of 300 over 240 px of bars scales it by 0.8.
        double pixels = std::max(1.0, textHeight * 0.7);
        font.setPixelSize(int(pixels));
        const double advance = QFontMetricsF(font, painter.device()).horizontalAdvance(m_symbol->readable);
        if (advance > barsWidth && advance > 0) {
            pixels = std::max(1.0, pixels * barsWidth / advance);
            font.setPixelSize(int(pixels));
        }
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QRectF textBox(left, barTop + barHeight, symbolWidth, box.bottom() - barTop - barHeight);
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignVCenter, m_symbol->readable);
    }
    painter.restore();
}

QImage Gs1Barcode::toImage(int pixelsPerModule, int barHeightModules, bool withText, double moduleMm) const
{
    if (!m_symbol || pixelsPerModule < 1 || barHeightModules < 1)
        return {};
    // Width includes both quiet zones, and margin adds the same white band above and below.
    const int width = totalModules() * pixelsPerModule;
    const int margin = QuietZoneModules * pixelsPerModule;
    const int barHeight = barHeightModules * pixelsPerModule;
    // paint() gives the text a fifth of the area.
    const int areaHeight = withText ? int(std::lround(barHeight / 0.8)) : barHeight;
    QImage image(width, areaHeight + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (moduleMm > 0) {
        // For example, 3 pixels per 0.33 mm module gives 9091 dots per metre, so the image prints
        // at that module size.
        const int dotsPerMeter = int(std::lround(pixelsPerModule * 1000.0 / moduleMm));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    QPainter p(&image);
    paint(p, QRectF(0, margin, width, areaHeight), withText);
    p.end();
    return image;
}

bool Gs1Barcode::writePdf(const QString &file, double moduleMm, QString *error) const
{
    // The file takes its name whole, in one step, or not at all.
    OutputFile out(file);
    // The target name is taken only after the PDF is fully written. The output file's message
    // replaces the writer's only when it has one.
    if (out.open() && writePdf(out.device(), QFileInfo(file).fileName(), moduleMm, error) && out.commit())
        return true;
    if (error && !out.errorString().isEmpty())
        *error = out.errorString();
    return false;
}

bool Gs1Barcode::writePdf(QIODevice *out, const QString &name, double moduleMm, QString *error) const
{
    auto refuse = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    if (!m_symbol)
        return refuse(QStringLiteral("No hay código de barras para escribir"));
    if (moduleMm <= 0)
        return refuse(QStringLiteral("Ancho de módulo no válido"));

    // The symbol at real size, quiet zones included, near the top of an A4
    // page; turned to landscape when it does not fit across.
    const double marginMm = 15;
    double symbolMm = totalModules() * moduleMm;
    // Portrait leaves 180 mm between margins; 140 modules at 0.33 mm is 46.2 mm and stays
    // portrait. Wider symbols go landscape and are capped at 267 mm, which shrinks their modules.
    const bool landscape = symbolMm > 210 - 2 * marginMm;
    const double pageWidthMm = landscape ? 297 : 210;
    if (symbolMm > pageWidthMm - 2 * marginMm)
        symbolMm = pageWidthMm - 2 * marginMm;

    QPdfWriter writer(out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // At 4800 units per inch, paint()'s whole-unit modules stay within about 0.005 mm of moduleMm.
    writer.setResolution(4800);
    writer.setTitle(m_symbol->readable);
    writer.setCreator(QStringLiteral("Corvela"));

    QPainter p;
    if (!p.begin(&writer))
        return refuse(QStringLiteral("No se pudo escribir el archivo %1").arg(name));
    const double unitsPerMm = writer.resolution() / 25.4;
    const double barHeightMm = 15;
    // The area is 18.75 mm high, so bars get 15 mm once paint() gives a fifth to the text.
    const double areaHeightMm = barHeightMm / 0.8;
    const QRectF area((pageWidthMm - symbolMm) / 2 * unitsPerMm, marginMm * unitsPerMm, symbolMm * unitsPerMm,
                      areaHeightMm * unitsPerMm);
    paint(p, area, true);
    if (!p.end())
        return refuse(QStringLiteral("No se pudo escribir el archivo %1").arg(name));
    return true;
}

bool paymentSlipCode(const QString &locationNumber, double tenantNit, double amount, const QDate &deadline,
                     PaymentSlipCode *out, QString *error)
{
    auto refuse = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    static const QRegularExpression thirteenDigits(QStringLiteral("^\\d{13}$"));
    const QString location = locationNumber.trimmed();
    if (!thirteenDigits.match(location).hasMatch())
        return refuse(QStringLiteral("El número de localización del convenio debe tener 13 dígitos: '%1'")
                          .arg(location));
    if (!std::isfinite(tenantNit) || tenantNit < 0)
        return refuse(QStringLiteral("NIT del arrendatario no válido"));
    if (!std::isfinite(amount) || amount < 0)
        return refuse(QStringLiteral("El valor a pagar no puede ser negativo"));
    if (!deadline.isValid())
        return refuse(QStringLiteral("Fecha límite de pago no válida"));

    const QString twelve = QStringLiteral("000000000000");
    // The twelve-zero pattern pads to at least twelve digits. A NIT with more digits lengthens the
    // reference, up to 25.
    const QString reference = Fmt::formatFloat(twelve, tenantNit);
    if (reference.size() > 25)
        return refuse(QStringLiteral("El NIT del arrendatario es demasiado largo para la referencia de pago"));
    const QString value = Fmt::formatFloat(twelve, amount);
    // "39" + twelve digits reads as AI 3900 with ten: the two leading zeros belong to the AI.
    if (value.size() > 12 || !value.startsWith(QLatin1String("00")))
        return refuse(QStringLiteral("El valor a pagar %1 no cabe en el código de barras (máximo 9.999.999.999)")
                          .arg(Fmt::formatFloat(QStringLiteral("###,###."), amount)));
    const QString date = Fmt::formatDate(QStringLiteral("yyyymmdd"), deadline);

    // An amount of 1396000 formats as "000001396000". data carries "(3900)0001396000", while
    // readable shows "(39)000001396000".
    PaymentSlipCode code;
    // Built by concatenation: the digits after a placeholder would read as part of it.
    code.data = QStringLiteral("(415)") + location + QStringLiteral("(8020)") + reference + QStringLiteral("(3900)")
        + value.mid(2) + QStringLiteral("(96)") + date;
    code.readable = QStringLiteral("(415)") + location + QStringLiteral("(8020)") + reference + QStringLiteral("(39)")
        + value + QStringLiteral("(96)") + date;
    // FNC1 marks sit before 39 and 96, after the variable-length reference and amount. AI 415 is
    // fixed length and needs none.
    code.notation = QStringLiteral("415") + location + QStringLiteral("8020") + reference + QStringLiteral("\\139")
        + value + QStringLiteral("\\196") + date;
    if (out)
        *out = code;
    if (error)
        error->clear();
    return true;
}

bool paymentSlipBarcode(const PaymentSlipCode &code, Gs1Barcode *barcode, QString *error)
{
    // On refusal, encode() has already cleared any earlier symbol in the barcode.
    if (!barcode->encode(code.data, error))
        return false;
    // Replaces zint's line, so the slip prints "(39)" with twelve digits instead of "(3900)".
    barcode->setHumanReadable(code.readable);
    return true;
}
