#pragma once
#include "Demo.h"
#include "DemoInsert.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

// What the files of the demo share among themselves: Demo.cpp puts the
// company together, DemoThirdParties.cpp, DemoFleet.cpp, DemoChart.cpp and
// DemoVouchers.cpp build their parts. Not for use outside the demo.
namespace DemoData::Parts {

// A small deterministic generator: std::mt19937 yields the same sequence on
// every platform, the standard distributions may not, so we draw by modulo.
class Dice
{
public:
    explicit Dice(std::uint32_t seed) : m_gen(seed) {}
    int between(int lo, int hi) { return lo + int(m_gen() % std::uint32_t(hi - lo + 1)); }
    // A whole amount in [lo, hi] rounded to a multiple of step.
    double amount(double lo, double hi, double step)
    {
        const int steps = int((hi - lo) / step);
        return lo + step * between(0, steps);
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::mt19937 m_gen;
};

inline double roundPesos(double v) { return std::nearbyint(v); }   // halves to even

template<typename T, std::size_t N>
constexpr int count(const T (&)[N]) { return int(N); }

inline QStringList cols(const char *list) { return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts); }
inline QVariant nul() { return QVariant(); }
inline QVariant ts(const QDate &d, QTime t = QTime(0, 0)) { return QDateTime(d, t); }
inline QString company() { return QString::fromLatin1(kCompany); }

// ---------------------------------------------------------------- chart (DemoChart.cpp)

struct AccountFlags
{
    bool posting = false;
    bool third = false;
    bool costCentre = false;
    bool vehicles = false;
    QString auxiliary = QStringLiteral("N");
    QString taxBase = QStringLiteral("N");   // ADMINISTRAIVA
    double rate = 0;
};

// Writes PLANUNICOCUENTAS and returns the flags of every account.
QHash<QString, AccountFlags> writeChart(const QSqlDatabase &db);
// Withholding rates of the withholding accounts (percent).
double withholdingRate(const QString &code);

// ---------------------------------------------------------------- third parties (DemoThirdParties.cpp)

// Companies and entities withhold taxes from what they pay us, except half of
// the customers; people do not.
bool withholdingAgent(const ThirdParty &t);
void writeThirdParties(const QSqlDatabase &db);

// ---------------------------------------------------------------- vouchers (DemoVouchers.cpp)

// The year's vouchers, generated in date order when it is made.
class DemoYear
{
public:
    explicit DemoYear(int year);
    ~DemoYear();
    DemoYear(const DemoYear &) = delete;
    DemoYear &operator=(const DemoYear &) = delete;

    // The voucher types with the counters the year left, and the payables'
    // counters per month.
    void writeVoucherTypes(const QSqlDatabase &db) const;
    // The vouchers, each checked against the posting rules of the chart.
    void writeVouchers(const QSqlDatabase &db, const QHash<QString, AccountFlags> &chart, int user);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace DemoData::Parts
