/*
 * Builds a year of demo accounting vouchers in memory, then writes them to the database along with
 * the voucher types and their counters. Year schedules every voucher as a dated, ordered event and
 * replays the events in sequence, so each generator sees the state earlier ones left behind. Sales
 * feed receivables that notes and receipts consume. Purchases feed payables that payments settle.
 * Payroll and purchases accumulate withholdings and contributions that the month close hands to
 * next month's returns. DemoYear runs the generator once on construction, and VoucherWriter checks
 * each voucher against the chart's posting flags and its debit-credit balance before inserting it,
 * throwing Db::DbError on the first breach.
 */
#include "DemoParts.h"

#include "Database.h"

#include <algorithm>
#include <functional>

// The demo's voucher types and its year of vouchers: sales, purchases,
// payroll, taxes, dispatches... generated in date order and written through
// a checker of the posting rules.

namespace DemoData {

using namespace Parts;

namespace {

// Plain C strings keep the table constant. writeVoucherTypes converts each field with fromLatin1
// and pairs the code with the highest number Year gave that type, or 0 when Year opened none.
struct VoucherType { const char *code; const char *name; const char *kind; };
// One voucher type per kind the voucher rules know: 1 cash receipt,
// 2 disbursement, 3 payable, 4 receivable, 5 depreciation, 9 vehicle
// statements, X IFRS only, 0 fiscal.
const VoucherType kVoucherTypes[] = {
    {"RC", "RECIBOS DE CAJA", "1"},
    {"CE", "COMPROBANTES DE EGRESO", "2"},
    {"SC", "SOLICITUDES DE CHEQUE", "2"},
    {"CP", "CUENTAS POR PAGAR", "3"},
    {"CC", "CUENTAS POR COBRAR", "4"},
    {"FV", "FACTURAS DE VENTA", "4"},
    {"NC", "NOTAS CREDITO", "4"},
    {"ND", "NOTAS DEBITO", "4"},
    {"DE", "DEPRECIACIONES", "5"},
    {"DP", "DESPACHOS Y PLANILLAS DE VIAJE", "9"},
    {"EX", "EXTRACTOS VEHICULOS", "9"},
    {"NI", "AJUSTES NIIF", "X"},
    {"CG", "COMPROBANTES DE DIARIO", "0"},
    {"NO", "NOMINA", "0"},
    {"SI", "SALDOS INICIALES", "0"},
    {"CI", "CIERRE DE VIGENCIA", "0"},
    {"CA", "CAPITALIZACION", "0"},
    {"AM", "AMORTIZACIONES", "0"},
    {"AI", "AJUSTES POR INFLACION", "0"},
};

// ---------------------------------------------------------------- vouchers

struct Line
{
    // Account code. write rejects the line unless the chart lists it with the posting flag.
    QString cuenta;
    // Only 'D' counts as a debit; write and check treat any other character as a credit.
    QChar tipo;
    // Must be a whole number. write drops lines at zero or below before any rule is checked.
    double valor = 0;
    QString detalle;
    // A value of 0 or less is written as NULL, and accounts with the third flag reject it.
    double nit = 0;
    // Empty is written as NULL, and accounts with the costCentre flag reject it.
    QString cc;
    // Accounts whose auxiliary flag is A or B require it; empty is written as NULL.
    QString doc;
    // Must be non-empty exactly when the account has the vehicles flag. Empty is written as a
    // single space.
    QString placa;
    // Written as NULL unless it is above 0.
    int numeroVh = 0;
    // The amount iva or a withholding was computed on; it goes to BASEIVA.
    double base = 0;
    double iva = 0;
    // An invalid date makes write store the voucher date as FECHAVENCIMIENTO.
    QDate due;

    // Each setter returns the same line, so calls chain on the reference Voucher::add returns.
    Line &withNit(double n) { nit = n; return *this; }
    Line &withCc(const QString &c) { cc = c; return *this; }
    // Calling it without a due date also clears any earlier one.
    Line &withDoc(const QString &d, const QDate &dueDate = {}) { doc = d; due = dueDate; return *this; }
    Line &withBase(double b, double v) { base = b; iva = v; return *this; }
    Line &withVehicle(const QString &p, int n) { placa = p; numeroVh = n; return *this; }
};

// Filled in memory by Year. No rule is checked until VoucherWriter::write.
struct Voucher
{
    QString type;
    // open sets it either from the type's counter or from an explicit number. payroll numbers its
    // payment voucher after filling it.
    int number = 0;
    QDate date;
    QString description;
    QVector<Line> lines;

    Line &debit(const QString &account, double value, const QString &detail)
    {
        return add(account, QLatin1Char('D'), value, detail);
    }
    Line &credit(const QString &account, double value, const QString &detail)
    {
        return add(account, QLatin1Char('C'), value, detail);
    }
    // Returns a reference into lines that stays valid only until the next append, so callers
    // finish chaining before adding another line.
    Line &add(const QString &account, QChar side, double value, const QString &detail)
    {
        Line l;
        l.cuenta = account;
        l.tipo = side;
        l.valor = value;
        l.detalle = detail;
        lines.append(l);
        return lines.last();
    }
};

// An unpaid receivable or payable held by Year. amount falls as notes and settlements apply, and
// items at 0 or below are erased after each settlement pass.
struct OpenItem
{
    double nit;
    QString doc;
    double amount;
    QDate date;
    QString account;
};

// Counts only what write actually inserted; vouchers left empty after dropping zero lines are not
// counted.
struct Stats
{
    int vouchers = 0;
    int lines = 0;
};

// Holds one Insert per table plus a reference to the chart, so the chart passed in must outlive
// the writer.
class VoucherWriter
{
public:
    // The column lists fix the order of the values in the row() calls in write; the two must
    // change together.
    VoucherWriter(const QSqlDatabase &db, const QHash<QString, AccountFlags> &chart, int user)
        : m_header(db, QStringLiteral("COMPROBANTECONTABLE"),
                   cols("CODIGOCOMPANIA,CODIGOTIPOCOMPROBANTE,NUMEROCOMPROBANTE,FECHA,VALORDB,VALORCR,DESCRIPCION")),
          m_line(db, QStringLiteral("MOVIMIENTOCONTABLE"),
                 cols("CODIGOCOMPANIA,CODIGOTIPOCOMPROBANTE,NUMEROCOMPROBANTE,FECHA,ITEM,DOCUMENTO,DETALLE,TIPO,VALOR,"
                      "FECHAGRABACION,CUENTA,PLACA,CODIGOMONEDA,CODIGOUSUARIO,CODIGOCENTROCOSTO,NIT,"
                      "VALOROTRAMONEDA,BASEIVA,VALORIVA,VALORDEBITO,VALORCREDITO,FECHAVENCIMIENTO,NUMEROVH")),
          m_chart(chart),
          m_user(user)
    {
    }

    // Takes the voucher by non-const reference because it removes zero lines in place.
    void write(Voucher &v)
    {
        // Zero lines are left out; amounts are whole pesos.
        v.lines.erase(std::remove_if(v.lines.begin(), v.lines.end(), [](const Line &l) { return l.valor <= 0; }),
                      v.lines.end());
        // A voucher whose lines were all zero inserts nothing and is not counted.
        if (v.lines.isEmpty())
            return;
        // Each line passes check before it is summed, and check rejects cents, so the qint64 cast
        // drops nothing on accepted lines.
        qint64 debits = 0, credits = 0;
        for (const Line &l : v.lines) {
            check(v, l);
            (l.tipo == QLatin1Char('D') ? debits : credits) += qint64(l.valor);
        }
        // Debits of 1,190,000 against credits of 1,189,000 throw with both totals in the message,
        // before the header or any line is inserted.
        if (debits != credits)
            throw Db::DbError(QStringLiteral("Demo: comprobante %1 %2 descuadrado (%3 / %4)")
                                  .arg(v.type).arg(v.number).arg(debits).arg(credits));
        const QVariant date = ts(v.date);
        m_header.row({company(), v.type, v.number, date, double(debits), double(credits), v.description});
        // Recorded during the working day of the voucher date.
        const QDateTime recorded(v.date, QTime(8, 0).addSecs(60 * (v.number % 540)));
        // ITEM counts 1, 2, ... in line order after zero lines are removed. The recording time
        // above is 08:00 plus (number mod 540) minutes, so voucher 600 is stamped 09:00 and every
        // stamp falls between 08:00 and 16:59.
        int item = 0;
        for (const Line &l : v.lines) {
            ++item;
            const bool isDebit = l.tipo == QLatin1Char('D');
            // Detail is cut to 60 characters and CODIGOMONEDA is always "1". The amount is
            // repeated in VALORDEBITO or VALORCREDITO, with 0 on the other side.
            m_line.row({company(), v.type, v.number, date, item, l.doc.isEmpty() ? nul() : QVariant(l.doc),
                        l.detalle.left(60), QString(l.tipo), l.valor, recorded, l.cuenta,
                        l.placa.isEmpty() ? QStringLiteral(" ") : l.placa, QStringLiteral("1"), m_user,
                        l.cc.isEmpty() ? nul() : QVariant(l.cc), l.nit > 0 ? QVariant(l.nit) : nul(), 0.0, l.base,
                        l.iva, isDebit ? l.valor : 0.0, isDebit ? 0.0 : l.valor,
                        ts(l.due.isValid() ? l.due : v.date), l.numeroVh > 0 ? QVariant(l.numeroVh) : nul()});
        }
        // Counted only after every line was inserted.
        ++m_stats.vouchers;
        m_stats.lines += item;
    }

    Stats stats() const { return m_stats; }

private:
    // The posting rules every writer follows; a slip here is a bug of the
    // generator, reported before anything reaches the database.
    void check(const Voucher &v, const Line &l) const
    {
        // Builds the error without throwing it, so each rule below reads as throw bad(...).
        auto bad = [&](const QString &why) {
            return Db::DbError(QStringLiteral("Demo: %1 %2 cuenta %3: %4").arg(v.type).arg(v.number).arg(l.cuenta, why));
        };
        // An account missing from the chart fails the same way as a non-posting one.
        const auto it = m_chart.constFind(l.cuenta);
        if (it == m_chart.constEnd() || !it->posting)
            throw bad(QStringLiteral("no es de movimiento"));
        if (it->third && l.nit <= 0)
            throw bad(QStringLiteral("falta el tercero"));
        if (it->costCentre && l.cc.isEmpty())
            throw bad(QStringLiteral("falta el centro de costo"));
        if ((it->auxiliary == QLatin1String("A") || it->auxiliary == QLatin1String("B")) && l.doc.isEmpty())
            throw bad(QStringLiteral("falta el documento"));
        // The rule runs both ways: a vehicles account needs a placa, and any other account must
        // have none.
        if (it->vehicles != !l.placa.isEmpty())
            throw bad(QStringLiteral("placa"));
        // A depreciation of 3,541,666.67 would fail here, which is why amounts pass through rnd or
        // come from whole-number tables.
        if (l.valor != std::floor(l.valor))
            throw bad(QStringLiteral("valor con centavos"));
    }

    Insert m_header;
    Insert m_line;
    // A reference, not a copy; see the class comment.
    const QHash<QString, AccountFlags> &m_chart;
    int m_user;
    Stats m_stats;
};

// Generates the year's vouchers in date order.
class Year
{
public:
    // Splits thirdParties() by role and indexes every entry by its nit cast to qint64. The fixed
    // nits assigned below get names only if that list holds them.
    explicit Year(int year) : m_year(year), m_dice(20240611u)
    {
        QVector<double> officers;   // legal representative, auditor, accountant
        for (const ThirdParty &t : thirdParties()) {
            switch (t.role) {
            case ThirdParty::Customer: m_customers.append(t); break;
            case ThirdParty::Employee: m_employees.append(t); break;
            // Only suppliers that are persons count, and the last one found becomes m_attorney. If
            // there are none it stays 0.
            case ThirdParty::Supplier: if (t.person) m_attorney = t.nit; break;
            case ThirdParty::Officer: officers.append(t.nit); break;
            default: break;
            }
            m_byNit.insert(qint64(t.nit), t);
        }
        m_dian = 800197268;
        m_hacienda = 899999061;
        m_eps = 800251447;
        m_pension = 800229739;
        m_arl = 860011157;
        m_caja = 860013570;
        m_bank1 = 860034313;
        m_bank2 = 860007738;
        // Takes the second officer. QVector::value yields 0 when fewer than two exist.
        m_auditor = officers.value(1);
    }

    // Neither m_vouchers nor the counters are ever reset, so a second call would append to the
    // first year's results.
    QVector<Voucher> build();
    // The highest number opened per type, including explicit dispatch numbers.
    QMap<QString, int> lastNumbers() const { return m_numbers; }
    // Count of CP vouchers per month key; purchase builds the key.
    QMap<QString, int> payablesPerMonth() const { return m_payablesPerMonth; }

private:
    // order breaks ties between events on the same date; the lower value runs first.
    struct Event { QDate date; int order; std::function<void()> run; };

    // A number of 0 takes the type's next counter value. A given number is used as is and raises
    // the counter if it is higher. The returned reference is invalidated by the next append, so
    // each generator opens one voucher and fills it before anything else appends.
    Voucher &open(const QString &type, const QDate &date, const QString &description, int number = 0)
    {
        m_vouchers.append(Voucher{type, number ? number : ++m_numbers[type], date, description, {}});
        if (number)
            m_numbers[type] = std::max(m_numbers[type], number);
        return m_vouchers.last();
    }
    // A nit missing from m_byNit yields a default ThirdParty and so an empty name.
    QString name(double nit) const { return m_byNit.value(qint64(nit)).razonSocial; }
    double rnd(double v) const { return roundPesos(v); }

    void openingBalances();
    void memorandum();
    void sale(const QDate &d);
    void creditNote(const QDate &d);
    void debitNote(const QDate &d);
    void receipts(const QDate &d);
    void purchase(const QDate &d, int category);
    void payments(const QDate &d);
    void payroll(const QDate &d);
    void socialSecurity(const QDate &d);
    void withholdingReturn(const QDate &d);
    void vatReturn(const QDate &d);
    void loanInstalment(const QDate &d);
    void depreciation(const QDate &d);
    void bankStatement(const QDate &d);
    void dispatch(const Dispatch &x);
    void dispatchDeposit(const QDate &d);
    void holdersPayment(const QDate &d);
    void impairment(const QDate &d);

    // Any value other than 1 selects the second account.
    QString bank(int which) const { return which == 1 ? QStringLiteral("11100501") : QStringLiteral("11100502"); }

    int m_year;
    Dice m_dice;
    QVector<Voucher> m_vouchers;
    // Last number per voucher type. operator[] creates a 0 entry the first time a type is seen.
    QMap<QString, int> m_numbers;
    QMap<QString, int> m_payablesPerMonth;
    QVector<ThirdParty> m_customers, m_employees;
    QHash<qint64, ThirdParty> m_byNit;
    // Fixed third-party nits assigned in the constructor.
    double m_dian, m_hacienda, m_eps, m_pension, m_arl, m_caja, m_bank1, m_bank2;
    double m_attorney = 0, m_auditor = 0;

    // Open customer items. sale and debitNote add them, creditNote reduces them, receipts settles
    // them and impairment totals them.
    QVector<OpenItem> m_receivables;
    // Open supplier items, added by openingBalances and purchase and settled by payments.
    QVector<OpenItem> m_payables;
    QMap<QString, double> m_withheld, m_withheldLast;   // withholding account -> month total
    double m_vatSold = 0, m_vatBought = 0;              // current two-month period
    QMap<QString, double> m_social, m_socialLast;       // payroll contributions account -> month total
    // Outstanding loan principal. loanInstalment lowers it and charges interest on it.
    double m_loan = 150000000;
    double m_monthPayments = 0;                         // bank debits of the month, for the financial tax
    // Keys are indexes into vehicles().
    QHash<int, double> m_cashByVehicle, m_netByVehicle; // dispatches of the month per vehicle
    // Last month's net per vehicle, paid out by holdersPayment on the 6th.
    QHash<int, double> m_netLastMonth;
    int m_invoiceCounter = 0;
    // Last FE number used per supplier nit.
    QHash<qint64, int> m_supplierInvoice;
};

// payroll pays the transport aid only to salaries up to twice this value, which is 2,847,000.
const int kSmmlv = 1423500;
const int kTransportAid = 200000;

// Posts the opening balance and seeds the state January's events will settle: six receivables,
// four payables, last month's withholdings and contributions, the open VAT period and the loan.
void Year::openingBalances()
{
    const QDate d(m_year, 1, 1);
    Voucher &v = open(QStringLiteral("SI"), d, QStringLiteral("Saldos iniciales de la vigencia %1").arg(m_year));
    const QString si = QStringLiteral("Saldo inicial");
    v.debit(QStringLiteral("11050501"), 6500000, si);
    v.debit(bank(1), 185400000, si);
    v.debit(bank(2), 72800000, si);
    v.debit(QStringLiteral("122505"), 50000000, si);
    const QDate prev(m_year - 1, 12, 1);
    for (int i = 0; i < 6; ++i) {
        // Spreads the six items over the customer list via i*3 mod size, which requires at least
        // one customer.
        const ThirdParty &c = m_customers[i * 3 % m_customers.size()];
        const QString doc = QStringLiteral("FV-%1").arg(9000 + i * 7);
        // For i from 0 to 5 the amounts run from 4,000,000 to 10,750,000 in steps of 1,350,000.
        // Dates fall 0 to 20 days into December, with each item due 30 days after its date.
        const double amount = 4000000 + 1350000.0 * i;
        const QDate date = prev.addDays(i * 4);
        v.debit(QStringLiteral("130505"), amount, si + QStringLiteral(" factura ") + doc).withNit(c.nit).withDoc(doc, date.addDays(30));
        m_receivables.append({c.nit, doc, amount, date, QStringLiteral("130505")});
    }
    v.debit(QStringLiteral("14550501"), 28750000, si);
    v.debit(QStringLiteral("14550502"), 14200000, si);
    v.debit(QStringLiteral("15040501"), 320000000, si);
    v.debit(QStringLiteral("15160501"), 850000000, si);
    v.debit(QStringLiteral("15240501"), 45000000, si);
    v.debit(QStringLiteral("15280501"), 60000000, si);
    v.debit(QStringLiteral("15400501"), 180000000, si);
    v.debit(QStringLiteral("15400801"), 1150000000, si);
    v.credit(QStringLiteral("15920501"), 212500000, si);
    v.credit(QStringLiteral("15921501"), 18000000, si);
    v.credit(QStringLiteral("15922001"), 36000000, si);
    v.credit(QStringLiteral("15923501"), 460000000, si);
    v.debit(QStringLiteral("17052001"), 9600000, si);
    // The ledger credit and m_loan start equal, so instalments reduce both together.
    v.credit(QStringLiteral("21051001"), m_loan, si).withNit(m_bank1);
    const char *const openSuppliers[] = {"900287654", "900398765", "860534567", "900321987"};
    for (int i = 0; i < 4; ++i) {
        // These nits match kPurchases categories 0, 1, 2 and 14, so later purchases from those
        // suppliers post to the same third parties.
        const double nit = QString::fromLatin1(openSuppliers[i]).toDouble();
        const QString doc = QStringLiteral("FE-%1").arg(7100 + i * 13);
        const double amount = 3200000 + 1150000.0 * i;
        // The invoice dates are the 10th, 14th, 18th and 22nd of December. payments settles
        // invoices once they are 21 days old, so these get paid in January.
        const QDate date = QDate(m_year - 1, 12, 10 + i * 4);
        v.credit(QStringLiteral("22050501"), amount, si + QStringLiteral(" factura ") + doc).withNit(nit).withDoc(doc, date.addDays(30));
        m_payables.append({nit, doc, amount, date, QStringLiteral("22050501")});
    }
    const QPair<const char *, double> withheld[] = {
        {"23650501", 420000}, {"23651501", 847000}, {"23652501", 860000}, {"23653001", 297500},
        {"23654001", 1250000}, {"23654002", 38000}, {"23670101", 310000}, {"23680101", 210000},
    };
    // Each balance is also copied into m_withheldLast, so the 18 January return pays exactly these
    // amounts. Only 23680101 is assigned to m_hacienda.
    for (const auto &w : withheld) {
        const QString acct = QString::fromLatin1(w.first);
        const double nit = acct == QLatin1String("23680101") ? m_hacienda : m_dian;
        v.credit(acct, w.second, si).withNit(nit);
        m_withheldLast[acct] = w.second;
    }
    v.credit(QStringLiteral("24080201"), 14250000, si).withNit(m_dian);
    v.debit(QStringLiteral("24081001"), 5830000, si).withNit(m_dian);
    // The carried VAT period equals the opening VAT balances, so the January return on the 20th
    // clears them together with January's own VAT up to that day.
    m_vatSold = 14250000;
    m_vatBought = 5830000;
    v.credit(QStringLiteral("24040501"), 38500000, si).withNit(m_dian);
    const QPair<const char *, double> social[] = {
        {"23700501", 1210000}, {"23803001", 4840000}, {"23700601", 262000}, {"23701001", 1610000},
    };
    // Seeds m_socialLast so socialSecurity pays these amounts on 10 January.
    for (const auto &s : social) {
        const QString acct = QString::fromLatin1(s.first);
        const double nit = acct == QLatin1String("23700501") ? m_eps
                           : acct == QLatin1String("23803001") ? m_pension
                           : acct == QLatin1String("23700601") ? m_arl : m_caja;
        v.credit(acct, s.second, si).withNit(nit);
        m_socialLast[acct] = s.second;
    }
    v.credit(QStringLiteral("25101001"), 18400000, si).withNit(m_pension);
    v.credit(QStringLiteral("25150501"), 2208000, si).withNit(m_pension);
    v.credit(QStringLiteral("310505"), 1200000000, si);
    v.credit(QStringLiteral("330505"), 85000000, si);
    // Signed sum where debits add and credits subtract. If the result were 0 or less, write would
    // drop the closing credit and the voucher would then fail its balance check.
    qint64 balance = 0;
    for (const Line &l : v.lines)
        balance += (l.tipo == QLatin1Char('D') ? 1 : -1) * qint64(l.valor);
    // What is left is the retained earnings of earlier years.
    v.credit(QStringLiteral("370505"), double(balance), si);
    // Runs after the posting and only in debug builds; release builds rely on write's balance
    // check.
    Q_ASSERT(balance > 0);
}

// Two balanced pairs with no third party or cost centre, so check only accepts them if these
// accounts carry neither flag.
void Year::memorandum()
{
    Voucher &v = open(QStringLiteral("CG"), QDate(m_year, 1, 2), QStringLiteral("Registro de cuentas de orden"));
    v.debit(QStringLiteral("83151001"), 12400000, QStringLiteral("Muebles totalmente depreciados"));
    v.credit(QStringLiteral("86050501"), 12400000, QStringLiteral("Muebles totalmente depreciados"));
    v.debit(QStringLiteral("99050501"), 45000000, QStringLiteral("Vehiculos de afiliados en custodia"));
    v.credit(QStringLiteral("91050501"), 45000000, QStringLiteral("Vehiculos de afiliados en custodia"));
}

// withholding is a percent of the item value. lo and hi bound the Dice amount, which is drawn in
// steps of 1000.
struct Service { const char *account; const char *text; bool vat; double withholding; const char *cc; double lo, hi; };
const Service kServices[] = {
    {"41450501", "Transporte especial de pasajeros", false, 3.5, "03", 1500000, 18000000},
    {"41450502", "Transporte de carga", false, 1.0, "04", 800000, 12000000},
    {"41455001", "Servicio de encomiendas", true, 4.0, "07", 200000, 3000000},
    {"41459501", "Arrendamiento de espacios en terminal", true, 3.5, "08", 1200000, 4000000},
};

// Reads the FV counter plus one before open, so the FV-n document matches the number open assigns.
void Year::sale(const QDate &d)
{
    const ThirdParty &c = m_customers[m_dice.between(0, int(m_customers.size()) - 1)];
    const bool agent = withholdingAgent(c);
    const int number = m_numbers[QStringLiteral("FV")] + 1;
    const QString doc = QStringLiteral("FV-%1").arg(number);
    Voucher &v = open(QStringLiteral("FV"), d, QStringLiteral("Factura de venta %1 a %2").arg(doc, c.razonSocial));
    // Items use services first and first+2 mod 4, so a two-item invoice always mixes two different
    // services: first 3 gives services 3 and 1.
    const int items = m_dice.between(1, 2);
    const int first = m_dice.between(0, 3);
    double subtotal = 0, vatBase = 0, withholding = 0;
    for (int i = 0; i < items; ++i) {
        const Service &s = kServices[(first + i * 2) % 4];
        const double value = m_dice.amount(s.lo, s.hi, 1000);
        QString cc = QString::fromLatin1(s.cc);
        // Services tagged 03 are spread randomly over cost centres 03, 04 and 05.
        if (cc == QLatin1String("03"))
            cc = QStringLiteral("0%1").arg(3 + m_dice.between(0, 2));
        v.credit(QString::fromLatin1(s.account), value, QString::fromLatin1(s.text) + QStringLiteral(" ") + doc)
            .withNit(c.nit).withCc(cc);
        subtotal += value;
        if (s.vat)
            vatBase += value;
        // Each item is withheld at its own rate and rounded separately before summing.
        withholding += rnd(value * s.withholding / 100.0);
    }
    // With no taxed item vatBase is 0, and write drops the resulting zero VAT line.
    const double vat = rnd(vatBase * 0.19);
    v.credit(QStringLiteral("24080201"), vat, QStringLiteral("IVA 19% ") + doc).withNit(c.nit).withBase(vatBase, vat);
    m_vatSold += vat;
    double receivable = subtotal + vat;
    // Take one taxed item of 1,000,000 at 4%: withholding is 40,000, VAT is 190,000 and VAT
    // withheld at 15% is 28,500. The receivable is 1,190,000 - 40,000 - 28,500 = 1,121,500, or
    // 1,111,840 after an ICA of 9,660.
    if (agent) {
        v.debit(QStringLiteral("13551501"), withholding, QStringLiteral("Retencion que nos practicaron ") + doc)
            .withNit(c.nit).withBase(subtotal, withholding);
        receivable -= withholding;
        const double vatWithheld = rnd(vat * 0.15);
        v.debit(QStringLiteral("13551701"), vatWithheld, QStringLiteral("Retencion de IVA ") + doc)
            .withNit(c.nit).withBase(vat, vatWithheld);
        receivable -= vatWithheld;
        // ICA is withheld only from customers whose ciudad is 11001.
        if (c.ciudad == 11001) {
            const double ica = rnd(subtotal * 0.00966);
            v.debit(QStringLiteral("13551801"), ica, QStringLiteral("Retencion de ICA ") + doc)
                .withNit(c.nit).withBase(subtotal, ica);
            receivable -= ica;
        }
    }
    v.debit(QStringLiteral("130505"), receivable, QStringLiteral("Factura ") + doc + QStringLiteral(" ") + c.razonSocial)
        .withNit(c.nit).withDoc(doc, d.addDays(30));
    // Only the net receivable stays open, so receipts collects exactly what the customer owes
    // after its withholdings.
    m_receivables.append({c.nit, doc, receivable, d, QStringLiteral("130505")});
}

void Year::creditNote(const QDate &d)
{
    // A discount on an open invoice of a transport service.
    QVector<int> candidates;
    // Only items above 2,000,000 dated before d qualify. With no candidate, that day gets no note
    // and no number is used.
    for (int i = 0; i < m_receivables.size(); ++i)
        if (m_receivables[i].amount > 2000000 && m_receivables[i].date < d)
            candidates.append(i);
    if (candidates.isEmpty())
        return;
    OpenItem &r = m_receivables[candidates[m_dice.between(0, int(candidates.size()) - 1)]];
    // Rounds the discount to thousands. An item of 5,000,000 with a 7% draw gives 350 thousands
    // after rnd, so 350,000.
    const double value = rnd(r.amount * m_dice.between(3, 10) / 100.0 / 1000.0) * 1000.0;
    Voucher &v = open(QStringLiteral("NC"), d, QStringLiteral("Nota credito por descuento sobre %1").arg(r.doc));
    v.debit(QStringLiteral("41750501"), value, QStringLiteral("Descuento sobre ") + r.doc).withNit(r.nit).withCc(QStringLiteral("02"));
    v.credit(QStringLiteral("130505"), value, QStringLiteral("Nota credito a ") + r.doc).withNit(r.nit).withDoc(r.doc);
    // Lowers the open amount so a later receipt collects only the remainder.
    r.amount -= value;
}

// The note becomes its own receivable due in 15 days, and receipts collects it like an invoice.
// Its income credit carries no third party.
void Year::debitNote(const QDate &d)
{
    const ThirdParty &c = m_customers[m_dice.between(0, int(m_customers.size()) - 1)];
    const int number = m_numbers[QStringLiteral("ND")] + 1;
    const QString doc = QStringLiteral("ND-%1").arg(number);
    const double value = m_dice.amount(50000, 400000, 1000);
    Voucher &v = open(QStringLiteral("ND"), d, QStringLiteral("Nota debito %1 intereses de mora").arg(doc));
    v.debit(QStringLiteral("130505"), value, QStringLiteral("Intereses de mora ") + doc).withNit(c.nit).withDoc(doc, d.addDays(15));
    v.credit(QStringLiteral("42100502"), value, QStringLiteral("Intereses de mora ") + c.razonSocial);
    m_receivables.append({c.nit, doc, value, d, QStringLiteral("130505")});
}

void Year::receipts(const QDate &d)
{
    // Customers pay their invoices about a month after issue.
    QMap<qint64, QVector<int>> due;
    // Items qualify once they are at least 25 days old; open items from the same nit are grouped.
    for (int i = 0; i < m_receivables.size(); ++i)
        if (m_receivables[i].amount > 0 && m_receivables[i].date.daysTo(d) >= 25)
            due[qint64(m_receivables[i].nit)].append(i);
    int made = 0;
    // QMap walks nits in ascending order, and each group gets a 45% chance. A call makes at most
    // three receipts, and skipped customers stay due for the next call two days later.
    for (auto it = due.begin(); it != due.end() && made < 3; ++it) {
        if (!m_dice.chance(45))
            continue;
        ++made;
        const double nit = double(it.key());
        Voucher &v = open(QStringLiteral("RC"), d, QStringLiteral("Recibo de caja de %1").arg(name(nit)));
        double total = 0;
        // Collects every due item of the customer in full and zeroes it.
        for (int i : it.value()) {
            OpenItem &r = m_receivables[i];
            v.credit(r.account, r.amount, QStringLiteral("Abono ") + r.doc).withNit(nit).withDoc(r.doc);
            total += r.amount;
            r.amount = 0;
        }
        v.debit(bank(1), total, QStringLiteral("Consignacion ") + name(nit)).withNit(m_bank1);
    }
    // Settled items are erased after the loop because the indexes stored in due point into this
    // vector.
    m_receivables.erase(std::remove_if(m_receivables.begin(), m_receivables.end(),
                                       [](const OpenItem &r) { return r.amount <= 0; }),
                        m_receivables.end());
}

struct Purchase
{
    const char *supplier;
    const char *account;
    const char *cc;
    bool vat;
    const char *withholding;   // account, empty when none
    // ICA is withheld only when the supplier's ciudad is 11001.
    bool ica;
    bool vatWithholding;
    // Account credited with the net payable; payments later debits the same account.
    const char *payable;
    double lo, hi;
    const char *text;
};
// Indexed by category in purchase and build. Categories 15 and 16 leave supplier empty and take
// their nit from m_attorney and m_auditor.
const Purchase kPurchases[] = {
    /* 0*/ {"900287654", "71050501", "03", false, "23654002", false, false, "22050501", 2000000, 9000000, "Combustible ACPM"},
    /* 1*/ {"900398765", "61450502", "06", true, "23654001", false, false, "22050501", 2000000, 12000000, "Llantas para flota"},
    /* 2*/ {"860534567", "14550501", "", true, "23654001", false, false, "22050501", 1000000, 8000000, "Repuestos para almacen"},
    /* 3*/ {"900476543", "73050501", "06", true, "23652501", true, true, "23353501", 800000, 6000000, "Mantenimiento de flota"},
    /* 4*/ {"860009876", "51304001", "01", true, "", false, false, "23359501", 3200000, 3200000, "Poliza de seguros flota"},
    /* 5*/ {"830123456", "51353501", "01", true, "23652501", true, false, "23355001", 600000, 1500000, "Telefonia e internet"},
    /* 6*/ {"830987612", "51353001", "08", false, "", false, false, "23355001", 1200000, 3000000, "Energia electrica"},
    /* 7*/ {"899076543", "51352501", "01", false, "", false, false, "23355001", 300000, 900000, "Acueducto y alcantarillado"},
    /* 8*/ {"900654321", "51201001", "01", true, "23653001", true, false, "23354001", 8500000, 8500000, "Arrendamiento oficinas"},
    /* 9*/ {"830098765", "51953001", "01", true, "23654001", false, false, "22050501", 200000, 1200000, "Papeleria y utiles"},
    /*10*/ {"900765432", "51350501", "08", true, "23652502", true, true, "23359501", 6800000, 6800000, "Servicio de aseo y vigilancia"},
    /*11*/ {"901234567", "51359501", "01", true, "23652501", false, false, "23359501", 900000, 900000, "Servicio de software en la nube"},
    /*12*/ {"900543219", "52356001", "02", true, "23652501", false, false, "23359501", 1000000, 5000000, "Campana publicitaria"},
    /*13*/ {"900432198", "74050501", "04", false, "23652503", false, false, "23359501", 2000000, 8000000, "Fletes contratados"},
    /*14*/ {"900321987", "71050502", "06", true, "23654001", false, false, "22050501", 500000, 3000000, "Lubricantes y filtros"},
    /*15*/ {"", "51102501", "01", false, "23651501", true, false, "23352501", 3500000, 3500000, "Honorarios asesoria juridica"},
    /*16*/ {"", "51101001", "01", false, "23651501", true, false, "23352501", 4200000, 4200000, "Honorarios revisoria fiscal"},
};

void Year::purchase(const QDate &d, int category)
{
    const Purchase &p = kPurchases[category];
    double nit = QString::fromLatin1(p.supplier).toDouble();
    if (category == 15)
        nit = m_attorney;
    else if (category == 16)
        nit = m_auditor;
    // The per-supplier counter starts at 1000 + nit mod 7919 and is incremented before use. A
    // supplier whose remainder is 25 issues FE-1026 first, then FE-1027.
    int &counter = m_supplierInvoice[qint64(nit)];
    if (counter == 0)
        counter = 1000 + int(qint64(nit) % 7919);
    const QString doc = QStringLiteral("FE-%1").arg(++counter);
    const double base = m_dice.amount(p.lo, p.hi, 1000);
    Voucher &v = open(QStringLiteral("CP"), d, QStringLiteral("%1 factura %2 de %3").arg(QString::fromLatin1(p.text), doc, name(nit)));
    // The key is the month as two digits followed by the year, so March gives "03" plus the year.
    // writeVoucherTypes stores these counts in CONSECUTIVO.
    m_payablesPerMonth[QStringLiteral("%1%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year())]++;
    QString cc = QString::fromLatin1(p.cc);
    // Fuel and contracted freight are spread over cost centres 03 to 05.
    if (category == 0 || category == 13)
        cc = QStringLiteral("0%1").arg(3 + m_dice.between(0, 2));
    const QString text = QString::fromLatin1(p.text) + QStringLiteral(" ") + doc;
    Line &cost = v.debit(QString::fromLatin1(p.account), base, text).withNit(nit);
    // Category 2 has no cost centre, so its line carries none.
    if (!cc.isEmpty())
        cost.withCc(cc);
    // payable starts at the base, grows by any VAT and shrinks by each withholding.
    double payable = base;
    const double vat = p.vat ? rnd(base * 0.19) : 0;
    if (vat > 0) {
        v.debit(QStringLiteral("24081001"), vat, QStringLiteral("IVA descontable ") + doc).withNit(nit).withBase(base, vat);
        m_vatBought += vat;
        payable += vat;
    }
    // The rate comes from withholdingRate for the account, and results of 0 or less post nothing.
    // Each posted amount also adds to m_withheld for next month's return.
    auto withhold = [&](const QString &account, double onBase, const QString &what) {
        const double value = rnd(onBase * withholdingRate(account) / 100.0);
        if (value <= 0)
            return;
        v.credit(account, value, what + QStringLiteral(" ") + doc)
            .withNit(nit).withBase(onBase, value);
        m_withheld[account] += value;
        payable -= value;
    };
    // Tests only the first character, so an empty string means no withholding.
    if (*p.withholding)
        withhold(QString::fromLatin1(p.withholding), base, QStringLiteral("Retencion en la fuente"));
    // VAT withholding applies only when the category asks for it and VAT was charged; its base is
    // the VAT itself.
    if (p.vatWithholding && vat > 0)
        withhold(QStringLiteral("23670101"), vat, QStringLiteral("Retencion de IVA"));
    if (p.ica && m_byNit.value(qint64(nit)).ciudad == 11001)
        withhold(QStringLiteral("23680101"), base, QStringLiteral("Retencion de ICA"));
    v.credit(QString::fromLatin1(p.payable), payable, QStringLiteral("Factura ") + doc + QStringLiteral(" ") + name(nit))
        .withNit(nit).withDoc(doc, d.addDays(30));
    // The net payable is what payments later settles.
    m_payables.append({nit, doc, payable, d, QString::fromLatin1(p.payable)});
}

void Year::payments(const QDate &d)
{
    // One disbursement per supplier whose invoices are three weeks old.
    QMap<qint64, QVector<int>> due;
    // Payables qualify once they are three weeks old.
    for (int i = 0; i < m_payables.size(); ++i)
        if (m_payables[i].amount > 0 && m_payables[i].date.daysTo(d) >= 21)
            due[qint64(m_payables[i].nit)].append(i);
    // Unlike receipts, every due supplier is paid. Each gets one CE in ascending nit order, and
    // every invoice is settled in full.
    for (auto it = due.begin(); it != due.end(); ++it) {
        const double nit = double(it.key());
        Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago a %1").arg(name(nit)));
        double total = 0;
        for (int i : it.value()) {
            OpenItem &p = m_payables[i];
            v.debit(p.account, p.amount, QStringLiteral("Pago factura ") + p.doc).withNit(nit).withDoc(p.doc);
            total += p.amount;
            p.amount = 0;
        }
        v.credit(bank(1), total, QStringLiteral("Transferencia a ") + name(nit)).withNit(m_bank1);
        // Feeds the financial tax in bankStatement.
        m_monthPayments += total;
    }
    m_payables.erase(std::remove_if(m_payables.begin(), m_payables.end(),
                                    [](const OpenItem &p) { return p.amount <= 0; }),
                     m_payables.end());
}

// Accrues the month's payroll in one NO voucher and pays the net amounts in a separate CE voucher.
void Year::payroll(const QDate &d)
{
    static const char *const months[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                         "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    const QString period = QStringLiteral("%1 %2").arg(QString::fromLatin1(months[d.month() - 1])).arg(d.year());
    Voucher &v = open(QStringLiteral("NO"), d, QStringLiteral("Nomina del mes de %1").arg(period));
    // Built apart from open because v is still in use; appending through open would invalidate it.
    Voucher pay{QStringLiteral("CE"), 0, d, QStringLiteral("Pago nomina %1").arg(period), {}};
    struct PerCc { double salaries = 0; double arlRate = 0; };
    QMap<QString, PerCc> perCc;
    double net = 0;
    // The employee's position in the list picks their cost centre, accounts and salary.
    for (int i = 0; i < m_employees.size(); ++i) {
        const ThirdParty &e = m_employees[i];
        // Four administrative, two commercial, four drivers, two mechanics.
        const QString cc = i < 4 ? QStringLiteral("01") : i < 6 ? QStringLiteral("02")
                         : i < 10 ? QStringLiteral("0%1").arg(3 + (i - 6) % 3) : QStringLiteral("06");
        const QString salaryAcct = i < 4 ? QStringLiteral("51050601") : i < 6 ? QStringLiteral("52050601") : QStringLiteral("72050601");
        const QString aidAcct = i < 4 ? QStringLiteral("51052701") : i < 6 ? QStringLiteral("52052701") : QStringLiteral("72052701");
        // Employee 0 earns 6,500,000. Employees 1 to 3 earn 3,150,000, 3,500,000 and 3,850,000.
        // Employees 4 and 5 earn 2,900,000 and 3,100,000. From 6 on the salary is 1,650,000 +
        // 60,000·i, for example 2,010,000 for employee 6.
        const double salary = i == 0 ? 6500000 : i < 4 ? 2800000 + 350000.0 * i : i < 6 ? 2100000 + 200000.0 * i : 1650000 + 60000.0 * i;
        v.debit(salaryAcct, salary, QStringLiteral("Sueldo ") + period).withNit(e.nit).withCc(cc);
        double toPay = salary;
        // With the listed salaries, only employees from 6 on stay under 2,847,000 and receive the
        // aid.
        if (salary <= 2 * kSmmlv) {
            v.debit(aidAcct, kTransportAid, QStringLiteral("Auxilio de transporte ") + period).withNit(e.nit).withCc(cc);
            toPay += kTransportAid;
        }
        const double health = rnd(salary * 0.04), pension = rnd(salary * 0.04);
        v.credit(QStringLiteral("23700501"), health, QStringLiteral("Salud empleado ") + e.razonSocial).withNit(m_eps);
        v.credit(QStringLiteral("23803001"), pension, QStringLiteral("Pension empleado ") + e.razonSocial).withNit(m_pension);
        m_social[QStringLiteral("23700501")] += health;
        m_social[QStringLiteral("23803001")] += pension;
        toPay -= health + pension;
        // A salary of 6,500,000 pays 19% of the 1,500,000 above 5,000,000, which is 285,000.
        if (salary > 5000000) {
            const double tax = rnd((salary - 5000000) * 0.19);
            v.credit(QStringLiteral("23650501"), tax, QStringLiteral("Retencion salarios ") + period).withNit(e.nit).withBase(salary, tax);
            m_withheld[QStringLiteral("23650501")] += tax;
            toPay -= tax;
        }
        // Net pay is salary plus aid, minus health, pension and tax. Employee 0 gets 6,500,000 -
        // 260,000 - 260,000 - 285,000 = 5,695,000.
        v.credit(QStringLiteral("25050501"), toPay, QStringLiteral("Neto a pagar ") + period).withNit(e.nit);
        pay.debit(QStringLiteral("25050501"), toPay, QStringLiteral("Pago nomina ") + period).withNit(e.nit);
        net += toPay;
        PerCc &p = perCc[cc];
        p.salaries += salary;
        // Overwritten per employee, but cost centres 01 and 02 only hold employees below 6, so
        // every member of a cost centre shares one rate.
        p.arlRate = i >= 6 ? 2.436 : 0.522;
    }
    // Employer contributions and provisions by cost centre.
    const double company = companyNit();
    struct Concept { const char *expense; const char *liability; double rate; double nit; const char *text; };
    // A rate of 0 marks the ARL concept, which uses the per-cost-centre rate instead.
    const Concept concepts[] = {
        {"51057001", "23803001", 12.0, m_pension, "Aporte pension empleador"},
        {"51056801", "23700601", 0, m_arl, "Aporte ARL"},
        {"51057201", "23701001", 4.0, m_caja, "Aporte caja de compensacion"},
        {"51053001", "26100501", 8.33, 0, "Provision cesantias"},
        {"51053301", "26101001", 1.0, 0, "Provision intereses cesantias"},
        {"51053601", "26102001", 8.33, 0, "Provision prima de servicios"},
        {"51053901", "26101501", 4.17, 0, "Provision vacaciones"},
    };
    for (const Concept &c : concepts) {
        double total = 0;
        for (auto it = perCc.begin(); it != perCc.end(); ++it) {
            const double rate = c.rate > 0 ? c.rate : it->arlRate;
            // Computed per cost centre. Cost centre 01's salaries total 17,000,000, so employer
            // pension at 12% is 2,040,000.
            const double value = rnd(it->salaries * rate / 100.0);
            v.debit(QString::fromLatin1(c.expense), value, QString::fromLatin1(c.text) + QStringLiteral(" ") + period)
                .withNit(c.nit > 0 ? c.nit : company).withCc(it.key());
            total += value;
        }
        // Only concepts with a nit get a third party on the liability and go into m_social for
        // next month's payment. Provisions stay accrued.
        Line &l = v.credit(QString::fromLatin1(c.liability), total, QString::fromLatin1(c.text) + QStringLiteral(" ") + period);
        if (c.nit > 0) {
            l.withNit(c.nit);
            m_social[QString::fromLatin1(c.liability)] += total;
        }
    }
    pay.credit(bank(1), net, QStringLiteral("Pago nomina ") + period).withNit(m_bank1);
    // Numbered only now, after v is complete, and appended directly.
    pay.number = ++m_numbers[QStringLiteral("CE")];
    m_vouchers.append(pay);
    // Feeds the financial tax in bankStatement.
    m_monthPayments += net;
}

// Pays the previous month's contributions, then clears them so the month close can refill the map.
void Year::socialSecurity(const QDate &d)
{
    if (m_socialLast.isEmpty())
        return;
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago planilla de seguridad social"));
    double total = 0;
    // Any account other than the three named ones goes to m_caja.
    for (auto it = m_socialLast.begin(); it != m_socialLast.end(); ++it) {
        const double nit = it.key() == QLatin1String("23700501") ? m_eps
                           : it.key() == QLatin1String("23803001") ? m_pension
                           : it.key() == QLatin1String("23700601") ? m_arl : m_caja;
        v.debit(it.key(), it.value(), QStringLiteral("Pago aportes ") + name(nit)).withNit(nit);
        total += it.value();
    }
    v.credit(bank(1), total, QStringLiteral("Pago planilla integrada de aportes")).withNit(m_bank1);
    m_monthPayments += total;
    m_socialLast.clear();
}

// Pays last month's withholdings, moved here by the month close at order 90, then clears them.
void Year::withholdingReturn(const QDate &d)
{
    if (m_withheldLast.isEmpty())
        return;
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago declaracion de retencion en la fuente"));
    double total = 0;
    for (auto it = m_withheldLast.begin(); it != m_withheldLast.end(); ++it) {
        // Only 23680101 is assigned to m_hacienda; every other account goes to m_dian.
        const double nit = it.key() == QLatin1String("23680101") ? m_hacienda : m_dian;
        v.debit(it.key(), it.value(), QStringLiteral("Pago retenciones mes anterior")).withNit(nit);
        total += it.value();
    }
    v.credit(bank(1), total, QStringLiteral("Pago impuestos")).withNit(m_bank1);
    m_monthPayments += total;
    m_withheldLast.clear();
}

// Runs in odd months and closes the VAT accumulated since the last return. The opening period of
// 14,250,000 sold and 5,830,000 bought pays 8,420,000 from the bank. A negative net is debited as
// a balance in favour instead.
void Year::vatReturn(const QDate &d)
{
    const double net = m_vatSold - m_vatBought;
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago declaracion bimestral de IVA"));
    v.debit(QStringLiteral("24080201"), m_vatSold, QStringLiteral("Cierre IVA generado")).withNit(m_dian);
    v.credit(QStringLiteral("24081001"), m_vatBought, QStringLiteral("Cierre IVA descontable")).withNit(m_dian);
    if (net >= 0) {
        v.credit(bank(1), net, QStringLiteral("Pago IVA bimestre")).withNit(m_bank1);
        m_monthPayments += net;
    } else {
        v.debit(QStringLiteral("13551701"), -net, QStringLiteral("Saldo a favor IVA")).withNit(m_dian);
    }
    // Starts a new period after the return is posted.
    m_vatSold = m_vatBought = 0;
}

// Capital is fixed and interest is 1.15% of the remaining balance. The first instalment on
// 150,000,000 is 4,166,000 capital plus 1,725,000 interest.
void Year::loanInstalment(const QDate &d)
{
    const double capital = 4166000;
    const double interest = rnd(m_loan * 0.0115);
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago cuota pagare banco"));
    v.debit(QStringLiteral("21051001"), capital, QStringLiteral("Abono a capital pagare")).withNit(m_bank1);
    v.debit(QStringLiteral("53052001"), interest, QStringLiteral("Intereses pagare")).withNit(m_bank1).withCc(QStringLiteral("01"));
    v.credit(bank(1), capital + interest, QStringLiteral("Debito cuota pagare")).withNit(m_bank1);
    m_loan -= capital;
}

// Monthly straight-line charges: 850,000,000 at 5% a year is 3,541,666.67 a month before rnd makes
// it whole.
void Year::depreciation(const QDate &d)
{
    Voucher &v = open(QStringLiteral("DE"), d, QStringLiteral("Depreciacion del mes %1/%2").arg(d.month()).arg(d.year()));
    const struct { const char *expense; const char *accumulated; double cost; double rate; const char *cc; } assets[] = {
        {"51600501", "15920501", 850000000, 5, "01"},
        {"51601501", "15921501", 45000000, 10, "01"},
        {"51602001", "15922001", 60000000, 20, "01"},
        {"51603501", "15923501", 1330000000, 10, "03"},
    };
    for (const auto &a : assets) {
        const double value = rnd(a.cost * a.rate / 100.0 / 12.0);
        v.debit(QString::fromLatin1(a.expense), value, QStringLiteral("Depreciacion del mes")).withNit(companyNit()).withCc(QString::fromLatin1(a.cc));
        v.credit(QString::fromLatin1(a.accumulated), value, QStringLiteral("Depreciacion del mes"));
    }
}

// Runs at order 83 on the last day, after payroll and the dispatch deposit. The tax is 0.4% of the
// month's payments, so 50,000,000 gives 200,000, and the counter is then reset.
void Year::bankStatement(const QDate &d)
{
    Voucher &v = open(QStringLiteral("CG"), d, QStringLiteral("Notas del extracto bancario"));
    // Fees are drawn in steps of 100 and interest in steps of 1.
    const double fees = m_dice.amount(85000, 240000, 100);
    const double tax = rnd(m_monthPayments * 0.004);
    const double interest = m_dice.amount(120000, 380000, 1);
    v.debit(QStringLiteral("53050501"), fees, QStringLiteral("Comisiones y cuota de manejo")).withNit(m_bank1).withCc(QStringLiteral("01"));
    v.credit(bank(1), fees, QStringLiteral("Comisiones y cuota de manejo")).withNit(m_bank1);
    v.debit(QStringLiteral("53059501"), tax, QStringLiteral("Gravamen movimientos financieros")).withNit(m_bank1).withCc(QStringLiteral("01"));
    v.credit(bank(1), tax, QStringLiteral("Gravamen movimientos financieros")).withNit(m_bank1);
    v.debit(bank(2), interest, QStringLiteral("Intereses cuenta de ahorros")).withNit(m_bank2);
    v.credit(QStringLiteral("42100501"), interest, QStringLiteral("Intereses cuenta de ahorros"));
    m_monthPayments = 0;
}

// Passes the dispatch's own number to open, so this type's numbers come from the dispatch data and
// raise its counter.
void Year::dispatch(const Dispatch &x)
{
    const Vehicle &veh = vehicles()[x.vehicle];
    const QString doc = QString::number(x.planilla);
    const QString route = x.origen + QStringLiteral(" - ") + x.destino;
    Voucher &v = open(QString::fromLatin1(kDispatchType), x.fecha,
                      QStringLiteral("Despacho %1 planilla %2 vehiculo %3").arg(x.numero).arg(x.planilla).arg(veh.placa),
                      x.numero);
    // Debits the whole collection and credits each deduction at cut[i] plus the net. write accepts
    // this only if dispatchNet equals the total less the deductions.
    const double total = x.pasajes + x.encomiendas;
    v.debit(collectionAccount(), total, QStringLiteral("Recaudo planilla ") + route)
        .withNit(veh.tenedor).withDoc(doc).withVehicle(veh.placa, veh.numero);
    const QVector<double> cut = dispatchDeductions(x);
    for (int i = 0; i < deductions().size(); ++i) {
        const Deduction &dd = deductions()[i];
        Line &l = v.credit(dd.cuenta, cut[i], dd.descripcion.left(1) + dd.descripcion.mid(1).toLower() + QStringLiteral(" ") + route)
                      .withNit(veh.tenedor).withDoc(doc).withVehicle(veh.placa, veh.numero);
        // Deductions posted to accounts starting with 41 get cost centre 08.
        if (dd.cuenta.startsWith(QLatin1String("41")))
            l.withCc(QStringLiteral("08"));
    }
    const double net = dispatchNet(x);
    v.credit(producedAccount(), net, QStringLiteral("Producido planilla ") + route)
        .withNit(veh.tenedor).withDoc(doc).withVehicle(veh.placa, veh.numero);
    // Accumulated per vehicle for the month-end deposit and the next month's payout.
    m_cashByVehicle[x.vehicle] += total;
    m_netByVehicle[x.vehicle] += net;
}

// Deposits the month's collected cash at order 82 and hands the net to holdersPayment.
void Year::dispatchDeposit(const QDate &d)
{
    if (m_cashByVehicle.isEmpty())
        return;
    Voucher &v = open(QStringLiteral("CG"), d, QStringLiteral("Consignacion recaudo de despachos del mes"));
    QList<int> keys = m_cashByVehicle.keys();
    // Sorting the keys puts lines in vehicle-index order instead of hash order.
    std::sort(keys.begin(), keys.end());
    double total = 0;
    for (int k : keys) {
        const Vehicle &veh = vehicles()[k];
        v.credit(collectionAccount(), m_cashByVehicle[k], QStringLiteral("Consignacion recaudo ") + veh.placa)
            .withNit(veh.tenedor).withVehicle(veh.placa, veh.numero);
        total += m_cashByVehicle[k];
    }
    v.debit(bank(1), total, QStringLiteral("Consignacion recaudo despachos")).withNit(m_bank1);
    m_cashByVehicle.clear();
    // holdersPayment pays these amounts on the 6th of the next month.
    m_netLastMonth = m_netByVehicle;
    m_netByVehicle.clear();
}

// Pays each vehicle its previous month's net, then clears the amounts so a month without
// dispatches pays nothing.
void Year::holdersPayment(const QDate &d)
{
    if (m_netLastMonth.isEmpty())
        return;
    Voucher &v = open(QStringLiteral("CE"), d, QStringLiteral("Pago producido a propietarios de vehiculos"));
    QList<int> keys = m_netLastMonth.keys();
    std::sort(keys.begin(), keys.end());
    double total = 0;
    for (int k : keys) {
        const Vehicle &veh = vehicles()[k];
        v.debit(producedAccount(), m_netLastMonth[k], QStringLiteral("Pago producido ") + veh.placa)
            .withNit(veh.tenedor).withDoc(QString::number(veh.numero)).withVehicle(veh.placa, veh.numero);
        total += m_netLastMonth[k];
    }
    v.credit(bank(1), total, QStringLiteral("Pago producido vehiculos")).withNit(m_bank1);
    m_monthPayments += total;
    m_netLastMonth.clear();
}

// Quarterly provision at 1% of the receivables still open, so 120,000,000 open gives 1,200,000.
void Year::impairment(const QDate &d)
{
    double pending = 0;
    for (const OpenItem &r : m_receivables)
        pending += r.amount;
    const double value = rnd(pending * 0.01);
    Voucher &v = open(QStringLiteral("NI"), d, QStringLiteral("Deterioro de cartera trimestral"));
    v.debit(QStringLiteral("51991001"), value, QStringLiteral("Deterioro de cartera")).withNit(companyNit()).withCc(QStringLiteral("01"));
    v.credit(QStringLiteral("13990501"), value, QStringLiteral("Deterioro de cartera"));
}

// Schedules every event first, drawing dates from m_dice, then sorts and runs the events; amounts
// are drawn as they run. On each month's last day the events run at order 80 to 84, followed by
// the month close at order 90.
QVector<Voucher> Year::build()
{
    QVector<Event> events;
    // Each event stores its own date and calls a member through this, so the events must run while
    // the Year is alive.
    auto at = [&](const QDate &d, int order, std::function<void()> f) { events.append({d, order, std::move(f)}); };
    at(QDate(m_year, 1, 1), 0, [this] { openingBalances(); });
    at(QDate(m_year, 1, 2), 1, [this] { memorandum(); });
    for (int m = 1; m <= 12; ++m) {
        const QDate first(m_year, m, 1);
        const int last = first.daysInMonth();
        const QDate end(m_year, m, last);
        // Sales and notes.
        for (int i = 0; i < 24; ++i) {
            // Sales fall between day 1 and two days before month end.
            const QDate d(m_year, m, m_dice.between(1, last - 2));
            at(d, 10, [this, d] { sale(d); });
        }
        for (int i = 0; i < 2; ++i) {
            const QDate d(m_year, m, m_dice.between(5, last));
            at(d, 12, [this, d] { creditNote(d); });
        }
        {
            const QDate d(m_year, m, m_dice.between(5, last));
            at(d, 12, [this, d] { debitNote(d); });
        }
        // Receipts are tried on every even day.
        for (int day = 2; day <= last; day += 2) {
            const QDate d(m_year, m, day);
            at(d, 14, [this, d] { receipts(d); });
        }
        // Purchases: the monthly bills and a run of operating purchases.
        const int monthly[] = {4, 5, 6, 7, 8, 10, 11, 15, 16};
        // Monthly bills fall on day 3 + category, capped at month end: category 4 falls on the 7th
        // and category 16 on the 19th.
        for (int c : monthly) {
            const QDate d(m_year, m, std::min(last, 3 + c));
            at(d, 20, [this, d, c] { purchase(d, c); });
        }
        // Pairs of category and count per month, for example six fuel purchases on random days.
        const QPair<int, int> operating[] = {{0, 6}, {1, 2}, {2, 3}, {3, 3}, {9, 1}, {13, 2}, {14, 1}};
        for (const auto &o : operating)
            for (int i = 0; i < o.second; ++i) {
                const QDate d(m_year, m, m_dice.between(1, last));
                const int c = o.first;
                at(d, 20, [this, d, c] { purchase(d, c); });
            }
        if (m % 2 == 0) {
            const QDate d(m_year, m, m_dice.between(1, last));
            at(d, 20, [this, d] { purchase(d, 12); });
        }
        // Payments run every fourth day, after the day's sales, receipts and purchases.
        for (int day = 4; day <= last; day += 4) {
            const QDate d(m_year, m, day);
            at(d, 30, [this, d] { payments(d); });
        }
        at(QDate(m_year, m, 5), 32, [this, d = QDate(m_year, m, 5)] { loanInstalment(d); });
        at(QDate(m_year, m, 6), 33, [this, d = QDate(m_year, m, 6)] { holdersPayment(d); });
        at(QDate(m_year, m, 10), 34, [this, d = QDate(m_year, m, 10)] { socialSecurity(d); });
        at(QDate(m_year, m, 18), 35, [this, d = QDate(m_year, m, 18)] { withholdingReturn(d); });
        // VAT returns come every two months, in odd months.
        if (m % 2 == 1)
            at(QDate(m_year, m, 20), 36, [this, d = QDate(m_year, m, 20)] { vatReturn(d); });
        // Month end.
        at(end, 80, [this, end] { payroll(end); });
        at(end, 81, [this, end] { depreciation(end); });
        at(end, 82, [this, end] { dispatchDeposit(end); });
        at(end, 83, [this, end] { bankStatement(end); });
        if (m % 3 == 0)
            at(end, 84, [this, end] { impairment(end); });
        // Month close for the withholding return of the next month.
        at(end, 90, [this] { m_withheldLast = m_withheld; m_withheld.clear(); m_socialLast = m_social; m_social.clear(); });
    }
    // Dispatches run at order 40, after the day's purchases and payments and before month-end
    // events.
    for (const Dispatch &x : dispatches())
        at(x.fecha, 40, [this, &x] { dispatch(x); });
    // stable_sort keeps insertion order among equal dates and orders, so a day's sales run in the
    // order their dates were drawn.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.date != b.date ? a.date < b.date : a.order < b.order;
    });
    for (const Event &e : events)
        e.run();
    return m_vouchers;
}

} // namespace

namespace Parts {

// The generated year, kept between construction and the two write calls.
struct DemoYear::Data
{
    QVector<Voucher> vouchers;
    QMap<QString, int> lastNumbers;
    QMap<QString, int> payablesPerMonth;
};

// Generates the whole year up front and keeps only the vouchers and counters.
DemoYear::DemoYear(int year) : d(std::make_unique<Data>())
{
    Year generator(year);
    d->vouchers = generator.build();
    d->lastNumbers = generator.lastNumbers();
    d->payablesPerMonth = generator.payablesPerMonth();
}

DemoYear::~DemoYear() = default;

void DemoYear::writeVoucherTypes(const QSqlDatabase &db) const
{
    {
        Insert ins(db, QStringLiteral("TIPOCOMPROBANTE"),
                   cols("CODIGOCOMPANIA,CODIGOTIPOCOMPROBANTE,DESCRIPCION,CONSECUTIVO,TIPO"));
        // A type that never had a voucher gets CONSECUTIVO 0.
        for (const VoucherType &t : kVoucherTypes)
            ins.row({company(), QString::fromLatin1(t.code), QString::fromLatin1(t.name),
                     d->lastNumbers.value(QString::fromLatin1(t.code), 0), QString::fromLatin1(t.kind)});
    }
    {
        // Payables are also counted per month (VIGENCIA = month and year).
        Insert ins(db, QStringLiteral("CONSECUTIVO"), cols("CODIGOCOMPANIA,CODIGOTIPOCOMPROBANTE,VIGENCIA,CONSECUTIVO"));
        // One row per month key that had at least one CP voucher.
        for (auto it = d->payablesPerMonth.begin(); it != d->payablesPerMonth.end(); ++it)
            ins.row({company(), QStringLiteral("CP"), it.key(), it.value()});
    }
}

// Writes in generation order, and the first rule breach throws out of the loop.
void DemoYear::writeVouchers(const QSqlDatabase &db, const QHash<QString, AccountFlags> &chart, int user)
{
    VoucherWriter writer(db, chart, user);
    for (Voucher &v : d->vouchers)
        writer.write(v);
}

} // namespace Parts

} // namespace DemoData
