#pragma once
#include <QIODevice>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <memory>

// GS1-128 symbols. Data is written with the application identifiers in
// parentheses: "(415)7709998000017(8020)000123456789(3900)000001396000(96)20260310".
class Gs1Barcode
{
public:
    // Blank modules required on each side of the bars.
    static constexpr int QuietZoneModules = 10;

    Gs1Barcode();
    ~Gs1Barcode();
    Gs1Barcode(Gs1Barcode &&) noexcept;
    Gs1Barcode &operator=(Gs1Barcode &&) noexcept;

    // Encodes data; false (and a Spanish message in *error) when it is not
    // valid GS1 data. A wrong check digit of a GS1 key (a location number of
    // AI 415, a GTIN...) is accepted as written, as the slips print what the
    // collection agreement gives them; warning() then tells about it.
    bool encode(const QString &data, QString *error = nullptr);
    bool isValid() const;

    QString data() const;            // as given to encode()
    QString warning() const;         // a remark on valid data, or empty
    // What a scanner transmits: AIs and values run together, a GS (0x1D)
    // after every field of variable length that is not the last one.
    QString transmittedData() const;

    QString humanReadable() const;   // the line printed under the bars
    // Replaces the printed line (payment slips print "(39)" for AI 3900).
    void setHumanReadable(const QString &text);

    // Natural size in modules (bar widths) without the quiet zones, and with them.
    int modules() const;
    int totalModules() const { return modules() + 2 * QuietZoneModules; }

    // Draws the bars (and the human-readable line when asked) as vectors
    // filling `area`, quiet zones included (the area is painted white first);
    // bars are never narrower than the device allows: a module is a whole
    // number of device pixels, at least one.
    void paint(QPainter &painter, const QRectF &area, bool withText = true) const;

    // A white image of the symbol: `pixelsPerModule` pixels per module, bars
    // `barHeightModules` modules high, the quiet zones and a margin of the
    // same width above and below. Its resolution says `moduleMm` per module.
    QImage toImage(int pixelsPerModule = 3, int barHeightModules = 50, bool withText = true,
                   double moduleMm = 0.33) const;
    // One PDF page with the symbol at real size (`moduleMm` per module).
    bool writePdf(const QString &file, double moduleMm = 0.33, QString *error = nullptr) const;
    // The same to a device; `name` names it in messages.
    bool writePdf(QIODevice *out, const QString &name, double moduleMm = 0.33, QString *error = nullptr) const;

private:
    struct Symbol;
    std::unique_ptr<Symbol> m_symbol;
};

// The barcode of a payment slip: whose collection account, which tenant, how
// much and until when.
struct PaymentSlipCode
{
    QString data;       // for Gs1Barcode::encode: "(415)...(8020)...(3900)...(96)YYYYMMDD"
    QString readable;   // printed under the bars: "(415)...(8020)...(39)<12 digits>(96)YYYYMMDD"
    QString notation;   // the string with "\1" for FNC1: "415...8020...\139...\196..."
};

// Builds the slip code from the collecting company's location number (as
// stored, blanks trimmed), the tenant's NIT (12 digits, rounded), the amount
// (12 digits, rounded to whole units) and the deadline. False and a Spanish
// message when a piece does not fit.
bool paymentSlipCode(const QString &locationNumber, double tenantNit, double amount, const QDate &deadline,
                     PaymentSlipCode *out, QString *error = nullptr);

// Draws a payment slip barcode at once: false and a Spanish message when its
// data is refused.
bool paymentSlipBarcode(const PaymentSlipCode &code, Gs1Barcode *barcode, QString *error = nullptr);
