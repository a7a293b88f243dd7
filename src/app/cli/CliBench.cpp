/*
 * Runs the bench command: both balance and auxiliar build a throw-away Firebird database, fill it
 * with generated vouchers, verify the totals and then time reads over it. Generator produces
 * balanced vouchers from the demo data with a fixed seed. A Loader writes them: QtLoader through
 * prepared Qt statements, RawLoader through RawInsert on the Firebird C API. benchBalance loads a
 * small sample through each, loads the rest through the faster one with indexes and primary keys
 * switched off, then rebuilds them on extra attachments via runOwnAttachment. Timings are best of
 * three, with /proc giving load average and peak memory.
 */
#include "CliCommands.h"

#include "AllSchemas.h"
#include "CliOptions.h"
#include "Database.h"
#include "DatabaseFactory.h"
#include "Demo.h"
#include "EngineStatus.h"
#include "DemoChart.h"
#include "PeriodoBalance.h"
#include "PreparacionBalance.h"
#include "AuxiliaresReport.h"
#include "Engine.h"
#include "Sinks.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <random>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// Benchmarks. `bench balance --lineas N` builds a throw-away database with the
// demo chart and N generated lines of one company over a year, then compares
// the whole-year balance preparation with a bare grouped query over the lines.
//
// Bulk benchmark loader: the generated vouchers are written straight into
// COMPROBANTECONTABLE and MOVIMIENTOCONTABLE, bypassing VoucherWriter, because
// the writer's numbering lock and per-voucher transaction would dominate a
// million-line load. The generator keeps the posting rules all the same:
// balanced vouchers, VALORDEBITO/VALORCREDITO mirroring TIPO/VALOR, a third
// party, cost centre, document or plate exactly where the account asks for
// it, a blank plate elsewhere, currency "1". Nothing outside this file
// writes vouchers this way.

namespace {

// ------------------------------------------------------------ generation

struct BenchLine
{
    QByteArray cuenta;
    char tipo = 'D';
    double valor = 0;
    double nit = 0;          // 0: none
    QByteArray centro;       // empty: none
    QByteArray documento;    // empty: none
    QByteArray placa;        // " " when the account takes no plate
};

// One voucher as written: numero counts up per voucher type, and debitos is the sum of its debit
// lines, stored as both header totals.
struct BenchVoucher
{
    QByteArray tipo;
    int numero = 0;
    QDate fecha;
    std::vector<BenchLine> lineas;
    double debitos = 0;
};

// Deterministic voucher source: the engine starts from a constant seed, so two copies in the same
// state produce the same vouchers, which the parallel header and line loads rely on.
class Generator
{
public:
    // Keeps only posting accounts and copies the demo third parties, vehicles with their holder's
    // NIT, and cost centres as Latin-1; m_days becomes the year's length, 366 in a leap year.
    Generator(const QVector<DemoData::ChartAccount> &chart, int year) : m_year(year), m_rng(20250101u)
    {
        for (const DemoData::ChartAccount &a : chart)
            if (a.posting)
                m_accounts.append(a);
        for (const DemoData::ThirdParty &t : DemoData::thirdParties())
            m_nits.append(t.nit);
        for (const DemoData::Vehicle &v : DemoData::vehicles())
            m_vehicles.append({v.placa.toLatin1(), v.tenedor});
        for (const QString &c : DemoData::demoCostCentres())
            m_centres.append(c.toLatin1());
        m_days = QDate(year, 1, 1).daysTo(QDate(year + 1, 1, 1));
    }

    // The next voucher of at most `remaining` lines (never leaving 1 behind).
    BenchVoucher next(qint64 remaining)
    {
        // Weights add up to 100 and are consumed in order: a roll of 85 passes CG (85-70=15) and
        // RC (15-10=5) and lands in CE, since 5 < 15.
        static const struct { const char *tipo; int weight; } kTypes[] = {{"CG", 70}, {"RC", 10}, {"CE", 15}, {"NI", 5}};
        BenchVoucher v;
        int roll = pick(100);
        for (const auto &t : kTypes) {
            if (roll < t.weight) {
                v.tipo = t.tipo;
                break;
            }
            roll -= t.weight;
        }
        // Numbers count per type from 1 and keep rising for as long as the same Generator is used,
        // so sample and bulk vouchers never share a number.
        v.numero = ++m_numbers[v.tipo];
        // pick(m_days) lies in [0, days of the year), so every date falls inside the year.
        v.fecha = QDate(m_year, 1, 1).addDays(pick(int(m_days)));
        int k = 2 + pick(7);   // 2 to 8 lines
        // The cap and the bump keep the total exact: with 9 lines remaining and k = 8, one line
        // would be left over, so k becomes 9. load() therefore stops at exactly the requested
        // count.
        if (k > remaining)
            k = int(remaining);
        if (remaining - k == 1)
            ++k;
        double balance = 0;
        for (int i = 0; i < k - 1; ++i) {
            const bool debit = i == 0 || (i > 1 && pick(2) == 0);
            // Amounts are whole or end in .5, from 1000 to 2000999.5; sums of such values are
            // exact in a double, so the comparison with 0 below is exact.
            const double amount = (1000 + pick(2000000)) + (pick(4) == 0 ? 0.5 : 0.0);
            v.lineas.push_back(line(debit ? 'D' : 'C', amount, v.numero));
            balance += debit ? amount : -amount;
        }
        if (balance == 0) {
            // Keep the last line positive: the first line (a debit) grows by it.
            balance = 1000;
            v.lineas.front().valor += 1000;
        }
        // The last line takes the opposite side of the running difference: with balance -3000.5 it
        // is a debit of 3000.5, leaving debits equal to credits.
        v.lineas.push_back(line(balance > 0 ? 'C' : 'D', std::abs(balance), v.numero));
        // Summed after the possible +1000 on the first line, so the header totals match the stored
        // lines.
        for (const BenchLine &l : v.lineas)
            if (l.tipo == 'D')
                v.debitos += l.valor;
        return v;
    }

private:
    // A value in [0, n) from the seeded engine; n must be positive, so every list drawn from must
    // be non-empty.
    int pick(int n) { return int(m_rng() % unsigned(n)); }

    BenchLine line(char side, double amount, int numero)
    {
        // A random posting account decides which extra fields the line carries.
        const DemoData::ChartAccount &a = m_accounts.at(pick(int(m_accounts.size())));
        BenchLine l;
        l.cuenta = a.cuenta.toLatin1();
        l.tipo = side;
        l.valor = amount;
        l.placa = " ";
        // An account with vehicles gets a plate and that vehicle's holder as third party; the
        // third-party draw below only runs when no NIT was set this way.
        if (a.vehicles) {
            const auto &veh = m_vehicles.at(pick(int(m_vehicles.size())));
            l.placa = veh.first;
            l.nit = veh.second;
        }
        if (a.third && l.nit == 0)
            l.nit = m_nits.at(pick(int(m_nits.size())));
        if (a.costCentre)
            l.centro = m_centres.at(pick(int(m_centres.size())));
        // Accounts with auxiliary A or B need a document: voucher 12345 gets F2345, so documents
        // repeat across vouchers.
        if (a.auxiliary == QLatin1String("A") || a.auxiliary == QLatin1String("B"))
            l.documento = "F" + QByteArray::number(numero % 5000);
        return l;
    }

    int m_year;
    std::mt19937 m_rng;
    qint64 m_days = 365;
    QVector<DemoData::ChartAccount> m_accounts;
    QVector<double> m_nits;
    QVector<QPair<QByteArray, double>> m_vehicles;
    QVector<QByteArray> m_centres;
    // Last number given per voucher type; a missing key starts from 0.
    QHash<QByteArray, int> m_numbers;
};

// ------------------------------------------------------------ loaders

const char *const kLineColumns =
    "CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, ITEM, DOCUMENTO, DETALLE, TIPO, VALOR, "
    "FECHAGRABACION, CUENTA, PLACA, CODIGOMONEDA, CODIGOUSUARIO, CODIGOCENTROCOSTO, NIT, VALORDEBITO, VALORCREDITO";
// Must equal the number of columns listed above. RawLoader addresses parameters by position in
// that list: 0 company, 5 document, 15 NIT, 16 and 17 debit and credit.
const int kLineParams = 18;
const char *const kHeaderColumns = "CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, VALORDB, VALORCR";
// Must equal the number of header columns listed above.
const int kHeaderParams = 6;

// Builds the placeholder list; marks(3) is "?, ?, ?".
QString marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// Interface of the two writers: write() is called once per voucher and commit() once at the end; a
// loader destroyed without commit() rolls its transaction back.
class Loader
{
public:
    virtual ~Loader() = default;
    virtual void write(const BenchVoucher &v) = 0;
    virtual void commit() = 0;
};

// Through Qt's driver: one prepared statement per table, one transaction.
class QtLoader : public Loader
{
public:
    explicit QtLoader(QSqlDatabase db) : m_db(db)
    {
        // The transaction starts before the statements are prepared, and every write() runs inside
        // it until commit().
        m_db.transaction();
        m_header = std::make_unique<Db::Statement>(
            db, QStringLiteral("INSERT INTO COMPROBANTECONTABLE (%1) VALUES (%2)")
                    .arg(QString::fromLatin1(kHeaderColumns), marks(kHeaderParams)));
        m_line = std::make_unique<Db::Statement>(
            db, QStringLiteral("INSERT INTO MOVIMIENTOCONTABLE (%1) VALUES (%2)")
                    .arg(QString::fromLatin1(kLineColumns), marks(kLineParams)));
    }
    ~QtLoader() override
    {
        // Statements are released before the transaction ends, here and in commit() alike.
        m_header.reset();
        m_line.reset();
        if (m_open)
            m_db.rollback();
    }
    void write(const BenchVoucher &v) override
    {
        const QDateTime fecha(v.fecha, QTime(0, 0));
        const QString tipo = QString::fromLatin1(v.tipo);
        // Both header totals are the voucher's debit sum, since debits equal credits.
        m_header->run({QStringLiteral("01"), tipo, v.numero, fecha, v.debitos, v.debitos});
        int item = 0;
        for (const BenchLine &l : v.lineas) {
            const bool debit = l.tipo == 'D';
            // An empty document or cost centre and a NIT of 0 go in as NULL; VALORDEBITO and
            // VALORCREDITO carry the value on the line's side and 0.0 on the other.
            m_line->run({QStringLiteral("01"), tipo, v.numero, fecha, ++item,
                         l.documento.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(l.documento)),
                         QStringLiteral("Linea generada"), QString(QLatin1Char(l.tipo)), l.valor, fecha,
                         QString::fromLatin1(l.cuenta), QString::fromLatin1(l.placa), QStringLiteral("1"), 1,
                         l.centro.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(l.centro)),
                         l.nit > 0 ? QVariant(l.nit) : QVariant(), debit ? l.valor : 0.0, debit ? 0.0 : l.valor});
        }
    }
    void commit() override
    {
        m_header.reset();
        m_line.reset();
        m_open = false;
        if (!m_db.commit())
            throw Db::DbError(m_db.lastError().text());
    }

private:
    QSqlDatabase m_db;
    bool m_open = true;
    std::unique_ptr<Db::Statement> m_header;
    std::unique_ptr<Db::Statement> m_line;
};

// Turns a failed status vector into a Db exception with `what` as context; it never returns, so
// callers need no code after it.
[[noreturn]] void iscFail(const ISC_STATUS *status, const QString &what)
{
    throw Db::statusError(status, what);
}

// One prepared INSERT on the raw Firebird API; values are set per parameter
// into buffers of the described types (text as SQL_TEXT of its own length).
class RawInsert
{
public:
    // Allocates a descriptor for `params` inputs, prepares the SQL in the given transaction and
    // lets the server describe each parameter's type and length before the buffers are set up.
    RawInsert(isc_db_handle *db, isc_tr_handle *tr, const QByteArray &sql, int params) : m_tr(tr)
    {
        m_sqlda = static_cast<XSQLDA *>(calloc(1, XSQLDA_LENGTH(params)));
        m_sqlda->version = SQLDA_VERSION1;
        m_sqlda->sqln = short(params);
        if (isc_dsql_allocate_statement(m_status, db, &m_stmt))
            iscFail(m_status, QStringLiteral("allocate"));
        if (isc_dsql_prepare(m_status, tr, &m_stmt, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
            iscFail(m_status, QStringLiteral("prepare"));
        if (isc_dsql_describe_bind(m_status, &m_stmt, SQL_DIALECT_V6, m_sqlda))
            iscFail(m_status, QStringLiteral("describe"));
        m_buffers.resize(params);
        m_nulls.assign(params, 0);
        for (int i = 0; i < params; ++i) {
            XSQLVAR &v = m_sqlda->sqlvar[i];
            // The low bit of sqltype is the nullable flag, so it is masked off to read the type.
            const int type = v.sqltype & ~1;
            // Each buffer holds at least 8 bytes, enough for every value number() writes here
            // (double, ISC_TIMESTAMP, ISC_LONG, short), or the declared length when that is
            // larger.
            m_buffers[i].assign(std::max<size_t>(size_t(v.sqllen), 8) + 2, 0);
            // VARCHAR parameters are sent as fixed-length text, so text() copies raw bytes and
            // sets sqllen without a length prefix.
            if (type == SQL_VARYING)
                v.sqltype = SQL_TEXT;
            // Every parameter is marked nullable, so the indicator in m_nulls decides between NULL
            // (-1) and a value (0).
            v.sqltype = short((v.sqltype & ~1) | 1);
            v.sqldata = m_buffers[i].data();
            v.sqlind = &m_nulls[i];
        }
    }
    ~RawInsert()
    {
        if (m_stmt)
            isc_dsql_free_statement(m_status, &m_stmt, DSQL_drop);
        free(m_sqlda);
    }
    // Copies at most the buffer's size and sets the parameter's length to the bytes copied; a
    // longer string is cut.
    void text(int i, const QByteArray &s)
    {
        XSQLVAR &v = m_sqlda->sqlvar[i];
        const size_t n = std::min(size_t(s.size()), m_buffers[i].size());
        std::memcpy(m_buffers[i].data(), s.constData(), n);
        v.sqllen = short(n);
        m_nulls[i] = 0;
    }
    // The buffer keeps its last value and only the indicator changes; the next text() or number()
    // clears it.
    void null(int i) { m_nulls[i] = -1; }
    // Writes the value's raw bytes; T must have the size and layout of the type the server
    // described for parameter i, since nothing converts it.
    template <typename T> void number(int i, T value)
    {
        std::memcpy(m_buffers[i].data(), &value, sizeof value);
        m_nulls[i] = 0;
    }
    // Sends the current buffers; values persist, so a parameter set once stays in effect for later
    // executions.
    void exec()
    {
        if (isc_dsql_execute(m_status, m_tr, &m_stmt, SQL_DIALECT_V6, m_sqlda))
            iscFail(m_status, QStringLiteral("insert"));
    }

private:
    ISC_STATUS_ARRAY m_status{};
    isc_tr_handle *m_tr;
    isc_stmt_handle m_stmt = 0;
    XSQLDA *m_sqlda = nullptr;
    std::vector<std::vector<char>> m_buffers;
    std::vector<short> m_nulls;
};

// Through the Firebird C API: its own attachment and transaction.
class RawLoader : public Loader
{
public:
    // What this loader writes of each voucher.
    enum Part { Everything, HeadersOnly, LinesOnly };
    explicit RawLoader(const QString &path, Part part = Everything) : m_part(part)
    {
        // A small page cache: a load without indexes writes each page once,
        // and a large cache only costs its allocation and its flush.
        QByteArray cache;
        // The DPB item is the code, a length byte of 4, then the 4-byte value, here 1024 pages.
        cache.append(char(isc_dpb_num_buffers));
        cache.append(char(4));
        const qint32 buffers = 1024;
        cache.append(reinterpret_cast<const char *>(&buffers), 4);
        m_db = Db::attachRaw(path, cache);
        // A bulk load keeps no undo log: on failure the whole transaction
        // is rolled back anyway, and the throw-away database goes with it.
        static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait,
                                   isc_tpb_no_auto_undo};
        // One write transaction on this loader's own attachment takes every row until commit().
        if (isc_start_transaction(m_status, &m_tr, 1, &m_db, short(sizeof tpb), tpb))
            iscFail(m_status, QStringLiteral("transaction"));
        m_header = std::make_unique<RawInsert>(
            &m_db, &m_tr, QByteArray("INSERT INTO COMPROBANTECONTABLE (") + kHeaderColumns + ") VALUES (" +
                              marks(kHeaderParams).toLatin1() + ")",
            kHeaderParams);
        m_line = std::make_unique<RawInsert>(
            &m_db, &m_tr, QByteArray("INSERT INTO MOVIMIENTOCONTABLE (") + kLineColumns + ") VALUES (" +
                              marks(kLineParams).toLatin1() + ")",
            kLineParams);
        // Columns equal on every row are set once here: company, detail text, currency and user on
        // the lines, and company on the headers. Each exec() reuses them.
        m_line->text(0, "01");
        m_line->text(6, "Linea generada");
        m_line->text(12, "1");
        m_line->number<ISC_LONG>(13, 1);
        m_header->text(0, "01");
    }
    ~RawLoader() override
    {
        m_header.reset();
        m_line.reset();
        // A successful commit() zeroes m_tr, so only an unfinished load is rolled back here.
        if (m_tr)
            isc_rollback_transaction(m_status, &m_tr);
        if (m_db)
            Db::detachRaw(m_db, m_status);
    }
    void write(const BenchVoucher &v) override
    {
        // One cached timestamp serves as FECHA of the header and lines and as FECHAGRABACION.
        const ISC_TIMESTAMP fecha = timestamp(v.fecha);
        // HeadersOnly and LinesOnly split one voucher stream between two loaders; Everything
        // writes both.
        if (m_part != LinesOnly) {
            m_header->text(1, v.tipo);
            m_header->number<ISC_LONG>(2, v.numero);
            m_header->number(3, fecha);
            m_header->number(4, v.debitos);
            m_header->number(5, v.debitos);
            m_header->exec();
        }
        if (m_part == HeadersOnly)
            return;
        RawInsert &l = *m_line;
        // Per-voucher parameters are set once before the loop; only the per-line ones change
        // between executions.
        l.text(1, v.tipo);
        l.number<ISC_LONG>(2, v.numero);
        l.number(3, fecha);
        l.number(9, fecha);
        short item = 0;
        for (const BenchLine &b : v.lineas) {
            const bool debit = b.tipo == 'D';
            // Items run 1, 2, ... within each voucher.
            l.number<short>(4, ++item);
            b.documento.isEmpty() ? l.null(5) : l.text(5, b.documento);
            l.text(7, debit ? QByteArray("D") : QByteArray("C"));
            l.number(8, b.valor);
            l.text(10, b.cuenta);
            l.text(11, b.placa);
            b.centro.isEmpty() ? l.null(14) : l.text(14, b.centro);
            b.nit > 0 ? l.number(15, b.nit) : l.null(15);
            l.number(16, debit ? b.valor : 0.0);
            l.number(17, debit ? 0.0 : b.valor);
            l.exec();
        }
    }
    void commit() override
    {
        m_header.reset();
        m_line.reset();
        if (isc_commit_transaction(m_status, &m_tr))
            iscFail(m_status, QStringLiteral("commit"));
        m_tr = 0;
    }

private:
    // Each date is encoded once and cached, since a year has at most 366 distinct dates; the
    // zeroed struct tm leaves the time at midnight.
    ISC_TIMESTAMP timestamp(const QDate &d)
    {
        auto it = m_days.constFind(d);
        if (it != m_days.cend())
            return it.value();
        struct tm t{};
        t.tm_year = d.year() - 1900;
        t.tm_mon = d.month() - 1;
        t.tm_mday = d.day();
        ISC_TIMESTAMP ts;
        isc_encode_timestamp(&t, &ts);
        m_days.insert(d, ts);
        return ts;
    }

    Part m_part;
    ISC_STATUS_ARRAY m_status{};
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
    std::unique_ptr<RawInsert> m_header;
    std::unique_ptr<RawInsert> m_line;
    QHash<QDate, ISC_TIMESTAMP> m_days;
};

// Runs statements, each committed on its own, through an attachment of its
// own (index builds of one table then go on in parallel on two cores).
void runOwnAttachment(const QString &path, const QStringList &statements)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = Db::attachRaw(path);
    for (const QString &sql : statements) {
        isc_tr_handle tr = 0;
        const QByteArray text = sql.toUtf8();
        // Each statement runs in its own transaction, which is committed before the next statement
        // starts.
        if (isc_start_transaction(status, &tr, 1, &db, 0, nullptr)
            || isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr)
            || isc_commit_transaction(status, &tr)) {
            // A separate status vector keeps the first error in `status` for iscFail; the SQL text
            // becomes the error's context.
            ISC_STATUS_ARRAY ignored{};
            if (tr)
                isc_rollback_transaction(ignored, &tr);
            Db::detachRaw(db, ignored);
            iscFail(status, sql);
        }
    }
    Db::detachRaw(db, status);
}

// Totals of one load() call; rate() is lines per second and 0 when no time was measured, which
// also covers a loader that never ran.
struct LoadFigures
{
    qint64 lines = 0;
    qint64 vouchers = 0;
    double seconds = 0;
    double rate() const { return seconds > 0 ? lines / seconds : 0; }
};

// Draws vouchers until exactly `lines` lines are written, passing the shortfall so Generator sizes
// the last voucher; the commit falls inside the timed span.
LoadFigures load(Loader &loader, Generator &g, qint64 lines)
{
    LoadFigures f;
    QElapsedTimer t;
    t.start();
    while (f.lines < lines) {
        const BenchVoucher v = g.next(lines - f.lines);
        loader.write(v);
        f.lines += qint64(v.lineas.size());
        ++f.vouchers;
    }
    loader.commit();
    f.seconds = t.elapsed() / 1000.0;
    return f;
}

// ------------------------------------------------------------ timings

double timed(const std::function<void()> &work, int runs)
{
    // Keeps the fastest of `runs` runs in seconds, so a one-off delay in one run does not count.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.elapsed() / 1000.0);
    }
    return best;
}

// The machine's load average, for reading the figures in context.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("desconocida");
    // The first three fields of /proc/loadavg: the 1, 5 and 15 minute averages.
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Fixed notation with the given decimals: number(1.5) is "1.50".
QString number(double v, int decimals = 2) { return QString::number(v, 'f', decimals); }

// Peak resident memory of the process since the last reset, in MB (Linux).
double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
// Writing 5 to clear_refs makes Linux reset the VmHWM peak to the current resident size; a failed
// open leaves the peak as it was.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The account ledger of the whole year over the loaded lines: the bare
// ordered scan of the same lines, then the ledger to PDF and to its text
// file, each with the process's peak memory.
int benchAuxiliar(QSqlDatabase &db, int year, const QString &dir, CliContext &ctx)
{
    Auxiliares::Opciones o;
    o.compania = QStringLiteral("01");
    o.desde = QDate(year, 1, 1);
    o.hasta = QDate(year, 12, 31);
    qint64 escaneadas = 0;
    resetPeak();
    // base is the peak right after the reset, printed last for reference.
    const double base = peakMb();
    QElapsedTimer t;
    t.start();
    {
        // The upper bound is midnight of the next January 1 with a strict less-than, so all of
        // December 31 is included.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT M.CUENTA, M.FECHA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, "
                                                  "M.ITEM, M.DOCUMENTO, M.DETALLE, M.VALORDEBITO, M.VALORCREDITO, M.NIT "
                                                  "FROM MOVIMIENTOFISCAL M WHERE M.CODIGOCOMPANIA = ? AND M.FECHA >= ? "
                                                  "AND M.FECHA < ? ORDER BY M.CUENTA, M.FECHA, "
                                                  "M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM"),
                               {o.compania, QDateTime(o.desde, QTime(0, 0)), QDateTime(o.hasta.addDays(1), QTime(0, 0))});
        while (Db::next(q)) {
            // Each of the ten columns is read, so the scan pays a per-value cost for every row.
            for (int i = 0; i < 10; ++i)
                q.value(i);
            ++escaneadas;
        }
    }
    // The time is taken after the scope closes, so releasing the query counts in it.
    const double scan = t.elapsed() / 1000.0;
    const double scanPeak = peakMb();
    ctx.out << QStringLiteral("Lectura ordenada de las líneas fiscales (%1 líneas): %2 s, memoria máxima %3 MB\n")
                   .arg(escaneadas).arg(number(scan, 3), number(scanPeak, 1));
    ctx.out.flush();

    // Writes one ledger report to `archivo` and prints its time, file size, peak memory and ratio
    // to the scan time; a negative count from escribir is an error.
    auto medir = [&](const QString &archivo, const QString &que) {
        resetPeak();
        QElapsedTimer r;
        r.start();
        QString error;
        const qint64 n = AuxiliaresReport::escribir(db, o, AuxiliaresReport::Por::Cuenta, QStringLiteral("BENCH"),
                                                    archivo, &error);
        if (n < 0)
            throw CliError(error);
        const double s = r.elapsed() / 1000.0;
        ctx.out << QStringLiteral("Auxiliar por cuenta a %1: %2 s (%3 KB), memoria máxima %4 MB; relación con la "
                                  "lectura: %5\n")
                       .arg(que, number(s, 3))
                       .arg(QFileInfo(archivo).size() / 1024)
                       .arg(number(peakMb(), 1), number(scan > 0 ? s / scan : 0));
        ctx.out.flush();
    };
    medir(dir + QStringLiteral("/Auxiliar.txt"), QStringLiteral("texto"));
    medir(dir + QStringLiteral("/Auxiliar.pdf"), QStringLiteral("PDF"));
    ctx.out << QStringLiteral("Memoria del proceso antes de las lecturas: %1 MB\n").arg(number(base, 1));
    return 0;
}

int benchBalance(qint64 lines, CliContext &ctx, bool auxiliar = false)
{
    QTemporaryDir dir;
    // With CORVELA_BENCH_KEEP set, the folder and database stay on disk after the run.
    dir.setAutoRemove(!qEnvironmentVariableIsSet("CORVELA_BENCH_KEEP"));
    if (!dir.isValid())
        throw CliError(QStringLiteral("No se pudo crear una carpeta temporal"));
    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    ctx.out << QStringLiteral("Base temporal: %1\n").arg(path);
    ctx.out.flush();
    createAccountingDatabase(path, accountingSchema(), false);
    Db::asyncWrites(path);
    CliDatabase c(path, QStringLiteral("bench"));
    QSqlDatabase db = c.db();
    const int year = DemoData::demoYear();
    QVector<DemoData::ChartAccount> chart;
    {
        // Setup goes in one Qt transaction: demo chart and cost centres, company 01 and the four
        // voucher types the Generator draws from.
        Db::Transaction tr(db);
        chart = DemoData::writeDemoChart(db);
        DemoData::writeDemoCostCentres(db);
        Db::exec(db, QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                    "CEDULAREVISOR, CEDULACONTADOR, ANO) VALUES ('01', ?, '11001', 0, 0, 0, ?)"),
                 {QStringLiteral("EMPRESA DE PRUEBA DE RENDIMIENTO"), QString::number(year)});
        // The type codes match Generator's kTypes; the second value of each pair fills TIPO.
        for (const auto &t : {std::pair{"CG", "0"}, {"RC", "1"}, {"CE", "2"}, {"NI", "X"}})
            Db::exec(db, QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                        "DESCRIPCION, CONSECUTIVO, TIPO) VALUES ('01', ?, ?, 0, ?)"),
                     {QString::fromLatin1(t.first), QString::fromLatin1(t.first), QString::fromLatin1(t.second)});
        tr.commit();
    }

    // Bulk-load layout: the journal's secondary indexes are switched off and
    // the primary keys of the lines and headers dropped while the rows go in;
    // afterwards the keys are added again and the indexes rebuilt, each
    // built by one sort instead of row by row. The rebuild counts in the
    // load's total.
    QStringList indexes;
    {
        // Widest keys first: they take longest to build.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = "
                                                  "'MOVIMIENTOCONTABLE' AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$' "
                                                  "ORDER BY RDB$SEGMENT_COUNT DESC, RDB$INDEX_NAME"));
        while (Db::next(q))
            indexes << Db::text(q, 0);
    }
    // A primary key to drop now and recreate later: table, constraint name and columns in key
    // order.
    struct Primaria
    {
        QString tabla, restriccion;
        QStringList columnas;
    };
    QVector<Primaria> primarias;
    for (const QString &tabla : {QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("COMPROBANTECONTABLE")}) {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT C.RDB$CONSTRAINT_NAME, S.RDB$FIELD_NAME FROM "
                                                  "RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON "
                                                  "(S.RDB$INDEX_NAME = C.RDB$INDEX_NAME) WHERE C.RDB$RELATION_NAME = ? "
                                                  "AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY "
                                                  "S.RDB$FIELD_POSITION"),
                               {tabla});
        // A table without a primary key yields no rows and is skipped.
        Primaria p{tabla, {}, {}};
        while (Db::next(q)) {
            p.restriccion = Db::text(q, 0);
            p.columnas << Db::text(q, 1);
        }
        if (!p.restriccion.isEmpty())
            primarias.append(p);
    }
    // Inactive indexes and dropped keys are not maintained row by row during the load.
    for (const QString &i : indexes)
        Db::execDdl(db, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(i));
    for (const Primaria &p : primarias)
        Db::execDdl(db, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(p.tabla, p.restriccion));

    // Load: a sample through Qt's driver for comparison, the rest through the
    // Firebird C API when it is the faster.
    Generator g(chart, year);
    // The sample is a twentieth of the lines, at least 2 and at most 20000: 100000 lines give
    // 5000, and 1000000 give 20000.
    const qint64 sample = std::min<qint64>(std::max<qint64>(lines / 20, 2), 20000);
    LoadFigures qt, raw, rest;
    {
        // Qt sample first. The same Generator continues for the raw sample and the rest, so
        // voucher numbers keep rising and the re-added keys meet no duplicates.
        QtLoader l(db);
        qt = load(l, g, std::min(sample, lines));
    }
    if (lines > qt.lines) {
        RawLoader l(path);
        raw = load(l, g, std::min(sample, lines - qt.lines));
    }
    // When no raw sample ran its rate is 0, so Qt counts as faster.
    const bool rawFaster = raw.rate() > qt.rate();
    auto primaryKey = [](const Primaria &p) {
        return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
            .arg(p.tabla, p.restriccion, p.columnas.join(QStringLiteral(", ")));
    };
    QStringList builds;   // keys and indexes still to build after the load
    // The line table's key goes first, then the indexes widest first; the header key joins this
    // list only on the Qt path.
    for (const Primaria &p : primarias)
        if (p.tabla == QLatin1String("MOVIMIENTOCONTABLE"))
            builds << primaryKey(p);
    for (const QString &i : indexes)
        builds << QStringLiteral("ALTER INDEX %1 ACTIVE").arg(i);
    QElapsedTimer wall;   // from the main load to the last index built
    wall.start();
    if (lines > qt.lines + raw.lines) {
        if (rawFaster) {
            // Headers and lines go in at once through two attachments, each
            // running its own copy of the generator (the same vouchers). The
            // headers are done first: their key is built while the lines
            // still go in.
            QStringList headerKeys;
            for (const Primaria &p : primarias)
                if (p.tabla != QLatin1String("MOVIMIENTOCONTABLE"))
                    headerKeys << primaryKey(p);
            const qint64 left = lines - qt.lines - raw.lines;
            // Copying g copies its engine state and numbering, so both threads generate the same
            // vouchers.
            Generator forHeaders = g;
            QString failure;
            qint64 headersDone = 0;   // milliseconds on the wall clock
            // The header thread records its own finishing time, then builds the header key while
            // lines may still be loading. A DbError is kept in failure and rethrown after the
            // join.
            std::thread headers([&] {
                try {
                    RawLoader l(path, RawLoader::HeadersOnly);
                    load(l, forHeaders, left);
                    headersDone = wall.elapsed();
                    runOwnAttachment(path, headerKeys);
                } catch (const Db::DbError &e) {
                    failure = e.message();
                }
            });
            try {
                RawLoader l(path, RawLoader::LinesOnly);
                rest = load(l, g, left);
            } catch (...) {
                headers.join();
                throw;
            }
            const qint64 linesDone = wall.elapsed();
            headers.join();
            if (!failure.isEmpty())
                throw Db::DbError(failure);
            // Insertion time by the clock, attachments included.
            rest.seconds = std::max(linesDone, headersDone) / 1000.0;
        } else {
            // Qt path: one loader on the main connection; the header key is rebuilt with the other
            // builds afterwards.
            QtLoader l(db);
            rest = load(l, g, lines - qt.lines - raw.lines);
            for (const Primaria &p : primarias)
                if (p.tabla != QLatin1String("MOVIMIENTOCONTABLE"))
                    builds << primaryKey(p);
        }
    }
    QElapsedTimer rebuild;
    rebuild.start();
    // The builds go on two attachments at once, each taking the next one
    // from the list.
    {
        // The atomic counter hands each worker the next unclaimed index, so each build runs once.
        // Failures are recorded under the mutex, keeping the last, and the remaining builds still
        // run.
        std::atomic<int> next{0};
        QString failure;
        std::mutex m;
        std::vector<std::thread> workers;
        for (int w = 0; w < 2; ++w)
            workers.emplace_back([&] {
                for (int i = next++; i < builds.size(); i = next++) {
                    try {
                        runOwnAttachment(path, {builds.at(i)});
                    } catch (const Db::DbError &e) {
                        std::lock_guard<std::mutex> lock(m);
                        failure = e.message();
                    }
                }
            });
        for (auto &w : workers)
            w.join();
        if (!failure.isEmpty())
            throw Db::DbError(failure);
    }
    const double rebuildSeconds = rebuild.elapsed() / 1000.0;
    const double wallSeconds = wall.elapsed() / 1000.0;
    const qint64 vouchers = qt.vouchers + raw.vouchers + rest.vouchers;
    // The figure of the load: what went through the faster path, then the
    // same with the key and index builds added.
    const LoadFigures &fast = rawFaster ? raw : qt;
    // Fast lines are the fast path's sample plus the rest, and rows add one header per voucher.
    // For example, a 5000-line sample in 1000 vouchers plus 90000 lines in 18000 vouchers give
    // 95000 lines and 114000 rows.
    const qint64 fastLines = fast.lines + rest.lines;
    const double fastSeconds = fast.seconds + rest.seconds;
    const qint64 fastRows = fastLines + fast.vouchers + rest.vouchers;
    ctx.out << QStringLiteral("Carga: %1 líneas en %2 comprobantes (carga del sistema: %3)\n")
                   .arg(lines)
                   .arg(vouchers)
                   .arg(loadAverage());
    ctx.out << QStringLiteral("  Qt, sentencias preparadas: %1 líneas en %2 s = %3 líneas/s\n")
                   .arg(qt.lines).arg(number(qt.seconds)).arg(qint64(qt.rate()));
    ctx.out << QStringLiteral("  API C de Firebird:         %1 líneas en %2 s = %3 líneas/s\n")
                   .arg(raw.lines).arg(number(raw.seconds)).arg(qint64(raw.rate()));
    ctx.out << QStringLiteral("  Inserción por %1: %2 líneas en %3 s = %4 líneas/s (%5 filas/s con los encabezados)\n")
                   .arg(rawFaster ? QStringLiteral("la API C") : QStringLiteral("Qt"))
                   .arg(fastLines)
                   .arg(number(fastSeconds))
                   .arg(qint64(fastSeconds > 0 ? fastLines / fastSeconds : 0))
                   .arg(qint64(fastSeconds > 0 ? fastRows / fastSeconds : 0));
    ctx.out << QStringLiteral("  Llave primaria de las líneas y %1 índices construidos después: %2 s%3\n")
                   .arg(indexes.size())
                   .arg(number(rebuildSeconds))
                   .arg(rawFaster ? QStringLiteral(" (la de los encabezados, durante la carga)") : QString());
    // The sample of the fast path, then the rest and the builds by the clock.
    const double withBuilds = fast.seconds + wallSeconds;
    ctx.out << QStringLiteral("  Carga con llaves e índices: %1 líneas/s (%2 filas/s con los encabezados)\n")
                   .arg(qint64(withBuilds > 0 ? fastLines / withBuilds : 0))
                   .arg(qint64(withBuilds > 0 ? fastRows / withBuilds : 0));
    ctx.out.flush();

    // What went in: every line, every voucher, debits equal to credits.
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT COUNT(*), SUM(VALORDEBITO), SUM(VALORCREDITO), "
                                                  "(SELECT COUNT(*) FROM COMPROBANTECONTABLE) FROM MOVIMIENTOCONTABLE"));
        Db::next(q);
        const qint64 stored = q.value(0).toLongLong();
        const qint64 headers = q.value(3).toLongLong();
        const double debits = Db::number(q, 1), credits = Db::number(q, 2);
        // Line and voucher counts must match exactly, and debits may differ from credits by at
        // most half a cent of rounding.
        if (stored != lines || headers != vouchers || std::fabs(debits - credits) > 0.005)
            throw CliError(QStringLiteral("La carga no cuadra: %1 líneas, %2 comprobantes, débitos %3, créditos %4")
                               .arg(stored).arg(headers).arg(number(debits)).arg(number(credits)));
        ctx.out << QStringLiteral("  Verificado: %1 líneas y %2 comprobantes guardados; débitos = créditos = %3\n")
                       .arg(stored).arg(headers).arg(number(debits));
    }

    // Fresh index statistics, as a restored database would have them.
    {
        // Every index of the line table, system ones included, gets its selectivity recomputed, so
        // the timed queries are planned with current figures.
        QStringList indexes;
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = "
                                                  "'MOVIMIENTOCONTABLE'"));
        while (Db::next(q))
            indexes << Db::text(q, 0);
        // The result set is released before the DDL runs.
        q.finish();
        for (const QString &i : indexes)
            Db::execDdl(db, QStringLiteral("SET STATISTICS INDEX %1").arg(i));
    }
    // The auxiliar variant stops here and times the ledger instead of the balance queries.
    if (auxiliar)
        return benchAuxiliar(db, year, dir.path(), ctx);

    qint64 groups = 0;
    // Best of three runs of the bare grouped aggregate for company 01, counting the groups
    // returned.
    const double bare = timed(
        [&] {
            QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, SUM(VALORDEBITO), SUM(VALORCREDITO) FROM "
                                                      "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? GROUP BY CUENTA"),
                                   {QStringLiteral("01")});
            groups = 0;
            while (Db::next(q))
                ++groups;
        },
        3);
    // The same aggregate read in storage order and sorted (the engine chooses
    // to walk the (company, account, date) index for the query above).
    const double natural = timed(
        [&] {
            QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, SUM(VALORDEBITO), SUM(VALORCREDITO) FROM "
                                                      "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? GROUP BY CUENTA "
                                                      "PLAN SORT (MOVIMIENTOCONTABLE NATURAL)"),
                                   {QStringLiteral("01")});
            while (Db::next(q)) {
            }
        },
        3);
    // Best of three preparations of the whole year, months 1 to 12; r keeps the last run's counts.
    ResultadoPreparacion r;
    const PeriodoBalance p = PeriodoBalance::calcular(year, 1, 12);
    const double prep = timed(
        [&] {
            PreparacionBalance b(db);
            r = b.preparar(QStringLiteral("01"), p);
        },
        3);
    ctx.out << QStringLiteral("Agregado simple por cuenta (%1 cuentas): %2 s\n").arg(groups).arg(number(bare, 3));
    ctx.out << QStringLiteral("Preparación %1 (%2 cuentas, %3 por tercero, %4 por tercero y placa, %5 por centro de "
                              "costo): %6 s\n")
                   .arg(r.periodo.texto.trimmed())
                   .arg(r.cuentas)
                   .arg(r.terceros)
                   .arg(r.tercerosPlaca)
                   .arg(r.centrosCosto)
                   .arg(number(prep, 3));
    ctx.out << QStringLiteral("Agregado simple leído en orden de almacenamiento: %1 s\n").arg(number(natural, 3));
    // Ratios of preparation time to each aggregate, 0 when the divisor is 0.
    ctx.out << QStringLiteral("Relación preparación / agregado: %1 (límite 4); frente al agregado en orden de "
                              "almacenamiento: %2\n")
                   .arg(number(bare > 0 ? prep / bare : 0), number(natural > 0 ? prep / natural : 0));
    return 0;
}

// bench NOMBRE [--lineas N]
int bench(const QStringList &args, CliContext &ctx)
{
    // One positional name is expected, and --lineas takes a value.
    const CliOptions o(args, {}, {}, 1, {QStringLiteral("--lineas")});
    qint64 lines = 100000;
    if (o.has(QStringLiteral("--lineas"))) {
        bool ok = false;
        lines = o.value(QStringLiteral("--lineas")).toLongLong(&ok);
        // A voucher needs at least two lines, so fewer than 2 lines cannot form a balanced load.
        if (!ok || lines < 2)
            throw CliError(QStringLiteral("--lineas debe ser un número entero de 2 o más"));
    }
    const QString name = o.positional(0);
    if (name == QLatin1String("balance"))
        return benchBalance(lines, ctx);
    if (name == QLatin1String("auxiliar"))
        return benchBalance(lines, ctx, true);
    throw CliError(QStringLiteral("Prueba de rendimiento desconocida: %1 (balance, auxiliar)").arg(name));
}

} // namespace

// Registers bench with its usage text.
QList<CliCommand> benchCommands()
{
    return {{QStringLiteral("bench"), QStringLiteral("bench NOMBRE [--lineas N]   (NOMBRE: balance, auxiliar)"), bench}};
}
