#pragma once
#include <QPainter>
#include <QRectF>
#include <QString>
#include <memory>

// GS1-128 symbols. Data is written with the application identifiers in
// parentheses: "(415)7709998000017(8020)000123456789(3900)000001396000(96)20260310".
class Gs1Barcode
{
public:
    Gs1Barcode();
    ~Gs1Barcode();
    Gs1Barcode(Gs1Barcode &&) noexcept;
    Gs1Barcode &operator=(Gs1Barcode &&) noexcept;

    // Encodes data; false (and a Spanish message in *error) when it is not
    // valid GS1 data.
    bool encode(const QString &data, QString *error = nullptr);
    bool isValid() const;

    QString humanReadable() const;   // the line printed under the bars
    // Natural size in modules (bar widths) and its aspect.
    int modules() const;

    // Draws the bars (and the human-readable line when asked) as vectors
    // filling `area`; bars are never narrower than the device allows.
    void paint(QPainter &painter, const QRectF &area, bool withText = true) const;

private:
    struct Symbol;
    std::unique_ptr<Symbol> m_symbol;
};
