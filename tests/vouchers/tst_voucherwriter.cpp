/*
 * Qt Test suite that runs VoucherWriter against a scratch accounting database. initTestCase builds
 * that database once and every slot shares it through m_c, so rows left by one slot are still
 * there in the next. The slots cover voucher numbering, how a Voucher becomes stored header and
 * line rows, replacing a voucher all-or-nothing, item numbering, writers on separate connections
 * and threads, the unique header index and the CLI repair of older databases, per-month counters
 * in ContadorPeriodo, and what the writer refuses to post. Slots that close a month clear the flag
 * again at their end so later slots can still post to that month.
 */
#include "CliRunner.h"
#include "ContadorPeriodo.h"
#include "Database.h"
#include "Reintento.h"
#include "TestDb.h"
#include "UserMessage.h"
#include "VoucherWriter.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Company code for the helpers and most rows; initTestCase creates this company with year 2026.
const QString kCompania = QStringLiteral("01");

// Builds a balanced two-line voucher: a debit to 11050501 and a credit to 41450501 of the same
// amount. numero is left unset, so crear picks the number, as numbering shows.
Voucher sample(const QString &tipo, const QDateTime &fecha, double amount = 1000)
{
    Voucher v;
    v.compania = kCompania;
    v.tipo = tipo;
    v.fecha = fecha;
    v.descripcion = QStringLiteral("Prueba");
    v.lineas = {VoucherLine::debito(QStringLiteral("11050501"), amount, QStringLiteral("Caja")),
                VoucherLine::credito(QStringLiteral("41450501"), amount, QStringLiteral("Ingreso"))};
    return v;
}

// Midnight of a day in 2026, the year stored as ANO for the test company.
QDateTime day(int m, int d) { return QDateTime(QDate(2026, m, d), QTime(0, 0)); }

// Counts the movement lines of one voucher of kCompania; slots use it to prove a refused write
// left the stored lines as they were.
int lineCount(QSqlDatabase db, const QString &tipo, int numero)
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                      {kCompania, tipo, numero})
        .toInt();
}

} // namespace

// Test slots run in declaration order over one shared database; several read counts that earlier
// slots changed, so each slot either uses its own types or months, or first measures what is
// already there.
class TstVoucherWriter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void numbering();
    void storedLinesFollowThePostingRules();
    void replaceIsAllOrNothing();
    void itemsContinueFromTheHighest();
    void concurrentWritersGetDistinctNumbers();
    void oneHeaderPerNumberWhateverTheDate();
    void repairListsTwinsAndLeavesThem();
    void periodCountersAreNeverShared();
    void refusesWhatMustNotBePosted_data();
    void refusesWhatMustNotBePosted();
    void refusesChangesToAClosedPeriod();
    void refusesMoreLinesThanItemHolds();

private:
    // Path of the shared database file; threads and the second connection in
    // periodCountersAreNeverShared open it again under their own connection names.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
};

// Seeds the minimum the writer needs: company 01, the types CG, CE and RC, four movement accounts
// and one cost center.
void TstVoucherWriter::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("comprobantes.fdb"));
    m_c = std::make_unique<TestDb::Connection>(m_path);
    Db::exec(m_c->db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                       "CEDULACONTADOR, ANO) VALUES (?, ?, 0, 0, 0, ?)"),
             {kCompania, QStringLiteral("11001"), QStringLiteral("2026")});
    // Types used throughout; NA, NB and ZZ are added or used later by the slots that need an empty
    // numbering.
    for (const char *t : {"CG", "CE", "RC"})
        Db::exec(m_c->db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                           "DESCRIPCION, TIPO) VALUES (?, ?, ?, ?)"),
                 {kCompania, QString::fromLatin1(t), QString::fromLatin1(t), QStringLiteral("0")});
    // Only these four accounts are movement accounts, so the refusal rows that name 4145 or
    // 99999999 fail the account checks.
    TestDb::cuentasDeMovimiento(m_c->db(), {QStringLiteral("11050501"), QStringLiteral("13050501"),
                                            QStringLiteral("41450501"), QStringLiteral("51050501")});
    // ADM000 has six characters; storedLinesFollowThePostingRules passes ADM0001 and expects it
    // cut to this existing center.
    TestDb::centrosDeCosto(m_c->db(), {QStringLiteral("ADM000")});
}

void TstVoucherWriter::numbering()
{
    // Two types of its own, without vouchers whatever ran before.
    for (const char *t : {"NA", "NB"})
        Db::exec(m_c->db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                           "DESCRIPCION, TIPO) VALUES (?, ?, ?, '0')"),
                 {kCompania, QString::fromLatin1(t), QString::fromLatin1(t)});
    // The second argument is the user code stored as CODIGOUSUARIO on every line, as the next slot
    // checks with 42.
    VoucherWriter w(m_c->db(), 1);
    QCOMPARE(w.siguienteNumero(kCompania, QStringLiteral("NA")), 1);   // a type without vouchers
    QCOMPARE(w.crear(sample(QStringLiteral("NA"), day(1, 5))), 1);
    Voucher gap = sample(QStringLiteral("NA"), day(1, 6));
    // An explicit number is taken as given, so the voucher becomes 5 and numbers 2 to 4 stay free.
    gap.numero = 5;
    QCOMPARE(w.crear(gap), 5);
    // The next automatic number is the highest plus one: after 1 and 5 it is 6, not the free 2.
    QCOMPARE(w.crear(sample(QStringLiteral("NA"), day(1, 7))), 6);   // after the gap, not into it

    // A number held by a header of another date is taken all the same.
    Voucher other = sample(QStringLiteral("NA"), day(3, 1));
    // Number 6 already belongs to the voucher of 7 January; a March date does not make it free
    // again.
    other.numero = 6;
    QVERIFY_THROWS_EXCEPTION(Db::DbError, w.crear(other));
    // The refused crear leaves the two lines of the existing voucher 6 untouched.
    QCOMPARE(lineCount(m_c->db(), QStringLiteral("NA"), 6), 2);

    // Numbers belong to company and type: another type starts at 1.
    QCOMPARE(w.crear(sample(QStringLiteral("NB"), day(1, 5))), 1);
}

void TstVoucherWriter::storedLinesFollowThePostingRules()
{
    // User 42 is chosen so the CODIGOUSUARIO check below cannot pass by accident with the value 1
    // used by other slots.
    VoucherWriter w(m_c->db(), 42);
    Voucher v = sample(QStringLiteral("RC"), day(2, 10));
    // conSigno with a negative amount gives a credit of 250.5; the 200-character detail, the
    // 13-character document and the 7-character center are all longer than their columns.
    VoucherLine l = VoucherLine::conSigno(QStringLiteral("13050501"), -250.5, QString(200, QLatin1Char('x')));
    l.documento = QStringLiteral("FV-0000012345");
    l.centroCosto = QStringLiteral("ADM0001");
    l.nit = 860002964;
    v.lineas = {VoucherLine::debito(QStringLiteral("11050501"), 250.5), l};
    // One second earlier than now, so the FECHAGRABACION check still passes if the stored time is
    // truncated to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const int n = w.crear(v);

    QSqlQuery q = Db::exec(m_c->db(),
                           QStringLiteral("SELECT ITEM, TIPO, VALOR, VALORDEBITO, VALORCREDITO, DETALLE, DOCUMENTO, "
                                          "CODIGOCENTROCOSTO, PLACA, CODIGOMONEDA, CODIGOUSUARIO, FECHAGRABACION, "
                                          "FECHAVENCIMIENTO, NIT FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCompania, QStringLiteral("RC"), n});
    // First line is the debit: item 1, type D, the whole amount in VALORDEBITO and zero in
    // VALORCREDITO.
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(Db::text(q, 1), QStringLiteral("D"));
    QCOMPARE(q.value(3).toDouble(), 250.5);
    QCOMPARE(q.value(4).toDouble(), 0.0);
    QCOMPARE(Db::text(q, 8), QString());                    // blank plate
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(Db::text(q, 1), QStringLiteral("C"));          // a negative amount is a credit
    QCOMPARE(q.value(2).toDouble(), 250.5);
    QCOMPARE(q.value(3).toDouble(), 0.0);
    QCOMPARE(q.value(4).toDouble(), 250.5);
    QCOMPARE(Db::text(q, 5).size(), 120);                   // cut to the column
    // Document cut to its first 10 characters.
    QCOMPARE(Db::text(q, 6), QStringLiteral("FV-0000012"));
    QCOMPARE(Db::text(q, 7), QStringLiteral("ADM000"));
    // Currency code defaults to 1 when the line sets none.
    QCOMPARE(Db::text(q, 9), QStringLiteral("1"));
    QCOMPARE(q.value(10).toInt(), 42);
    QVERIFY(q.value(11).toDateTime() >= before);
    QCOMPARE(q.value(12).toDateTime(), day(2, 10));          // due date defaults to the voucher date
    // NIT is read back as a number and compared as a double.
    QCOMPARE(q.value(13).toDouble(), 860002964.0);

    // The header carries the totals.
    QSqlQuery h = Db::exec(m_c->db(), QStringLiteral("SELECT VALORDB, VALORCR FROM COMPROBANTECONTABLE WHERE "
                                                     "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCompania, QStringLiteral("RC"), n});
    QVERIFY(h.next());
    // Header totals equal the sums of the debit and the credit columns of its lines, 250.5 each.
    QCOMPARE(h.value(0).toDouble(), 250.5);
    QCOMPARE(h.value(1).toDouble(), 250.5);
}

void TstVoucherWriter::replaceIsAllOrNothing()
{
    VoucherWriter w(m_c->db(), 1);
    // Voucher CE 50 with two lines of 700, the baseline the failed replace must leave.
    Voucher v = sample(QStringLiteral("CE"), day(4, 1), 700);
    v.numero = 50;
    w.crear(v);

    // A failure half-way (after the delete, before the writing) leaves the old voucher.
    Voucher bigger = sample(QStringLiteral("CE"), day(4, 2), 900);
    bigger.numero = 50;
    bigger.lineas.append(VoucherLine::debito(QStringLiteral("51050501"), 1));
    // The hook throws after the old lines were deleted and before the new ones are written, so the
    // checks below prove reemplazar undoes the delete.
    w.antesDeEscribir = [] { throw Db::DbError(QStringLiteral("fallo simulado")); };
    QVERIFY_THROWS_EXCEPTION(Db::DbError, w.reemplazar(bigger));
    QCOMPARE(lineCount(m_c->db(), QStringLiteral("CE"), 50), 2);
    // Debits still total 700 and there are still two lines, not the 900 of the replacement.
    QCOMPARE(Db::scalar(m_c->db(), QStringLiteral("SELECT SUM(VALORDEBITO) FROM MOVIMIENTOCONTABLE WHERE "
                                                  "CODIGOTIPOCOMPROBANTE = 'CE' AND NUMEROCOMPROBANTE = 50"))
                 .toDouble(),
             700.0);

    // Without the failure the voucher is replaced, whatever its old date.
    w.antesDeEscribir = nullptr;
    // The replacement has a different date (2 April against 1 April) and is still matched by
    // company, type and number.
    w.reemplazar(bigger);
    QCOMPARE(lineCount(m_c->db(), QStringLiteral("CE"), 50), 3);
    QCOMPARE(Db::scalar(m_c->db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE "
                                                  "CODIGOTIPOCOMPROBANTE = 'CE' AND NUMEROCOMPROBANTE = 50"))
                 .toInt(),
             1);
    // Running a generator twice replaces its voucher instead of doubling it.
    w.reemplazar(bigger);
    QCOMPARE(lineCount(m_c->db(), QStringLiteral("CE"), 50), 3);
}

void TstVoucherWriter::itemsContinueFromTheHighest()
{
    VoucherWriter w(m_c->db(), 1);
    Voucher v = sample(QStringLiteral("CG"), day(5, 1));
    v.lineas.append(VoucherLine::debito(QStringLiteral("51050501"), 10));
    // crear stores items 1 to 3; deleting item 2 leaves items 1 and 3.
    const int n = w.crear(v);
    Db::exec(m_c->db(), QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'CG' AND "
                                       "NUMEROCOMPROBANTE = ? AND ITEM = 2"),
             {n});
    w.agregarLineas(kCompania, QStringLiteral("CG"), n, day(5, 1), {VoucherLine::credito(QStringLiteral("41450501"), 10)});
    QCOMPARE(Db::scalar(m_c->db(), QStringLiteral("SELECT MAX(ITEM) FROM MOVIMIENTOCONTABLE WHERE "
                                                  "CODIGOTIPOCOMPROBANTE = 'CG' AND NUMEROCOMPROBANTE = ?"),
                        {n})
                 .toInt(),
             4);
}

void TstVoucherWriter::concurrentWritersGetDistinctNumbers()
{
    // Two connections (two users) create vouchers of one type at the same time.
    constexpr int kEach = 25;
    // Counts threads whose writer threw; any failure fails the slot.
    std::atomic<int> failures{0};
    // Each thread opens its own named connection, since a QSqlDatabase connection cannot be used
    // across threads, and passes its id as user code.
    auto worker = [&](int id) {
        const QString name = QStringLiteral("hilo-%1").arg(id);
        try {
            QSqlDatabase db = Db::open(name, m_path);
            VoucherWriter w(db, id);
            for (int i = 0; i < kEach; ++i)
                w.crear(sample(QStringLiteral("RC"), day(6, 1 + id)));
        } catch (const Db::DbError &e) {
            qWarning("%s", qPrintable(e.message()));
            ++failures;
        }
        // Called after the try, so the named connection is closed on success and on failure.
        Db::close(name);
    };
    // Earlier slots already stored RC vouchers, so the check below is relative to this count.
    const int before = Db::scalar(m_c->db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE "
                                                            "CODIGOTIPOCOMPROBANTE = 'RC'")).toInt();
    std::thread a(worker, 1), b(worker, 2);
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    QSqlQuery q = Db::exec(m_c->db(), QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NUMEROCOMPROBANTE) FROM "
                                                     "COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'RC'"));
    QVERIFY(q.next());
    // Both the row count and the distinct-number count must grow by 50: no voucher lost and no
    // number given twice.
    QCOMPARE(q.value(0).toInt(), before + 2 * kEach);
    QCOMPARE(q.value(1).toInt(), before + 2 * kEach);
}

void TstVoucherWriter::oneHeaderPerNumberWhateverTheDate()
{
    VoucherWriter w(m_c->db(), 1);
    const int n = w.crear(sample(QStringLiteral("CE"), day(7, 1)));
    // Even a writer that skips the rules cannot put a second header on the number.
    try {
        // Insert straight into the header table, bypassing VoucherWriter; only the unique index
        // can stop it.
        Db::exec(m_c->db(), QStringLiteral("INSERT INTO COMPROBANTECONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                           "NUMEROCOMPROBANTE, FECHA) VALUES (?, 'CE', ?, ?)"),
                 {kCompania, n, day(7, 2)});
        QFAIL("a second header of the same number was stored");
    } catch (const Db::DbError &e) {
        QCOMPARE(e.sqlCode(), -803);
    }
    // A new header in the editor's way: a taken number moves on or is refused.
    QCOMPARE(w.crearCabeceraNueva(kCompania, QStringLiteral("CE"), n, day(7, 3), false), 0);
    // With true the taken number moves on to the next free one, n + 1.
    QCOMPARE(w.crearCabeceraNueva(kCompania, QStringLiteral("CE"), n, day(7, 3), true), n + 1);
    // A free number, n + 7, is used as given.
    QCOMPARE(w.crearCabeceraNueva(kCompania, QStringLiteral("CE"), n + 7, day(7, 3), false), n + 7);
    // None of these calls touched the lines of the original voucher n.
    QCOMPARE(lineCount(m_c->db(), QStringLiteral("CE"), n), 2);
}

void TstVoucherWriter::repairListsTwinsAndLeavesThem()
{
    // An older database without the index, already holding two headers of one number.
    const QString path = TestDb::newAccounting(QStringLiteral("gemelos.fdb"));
    {
        TestDb::Connection c(path);
        // Dropping the index lets the two headers of CG 3 below be stored, as on an older
        // database.
        Db::execDdl(c.db(), QStringLiteral("DROP INDEX COMPROBANTECONTABLE_NUMERO"));
        Db::exec(c.db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, CODIGOCIUDAD, CEDULAGERENTE, "
                                        "CEDULAREVISOR, CEDULACONTADOR, ANO) VALUES ('01', '11001', 0, 0, 0, '2026')"));
        for (const QDateTime &f : {day(1, 5), day(2, 5)})
            Db::exec(c.db(), QStringLiteral("INSERT INTO COMPROBANTECONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                            "NUMEROCOMPROBANTE, FECHA) VALUES ('01', 'CG', 3, ?)"),
                     {f});
    }
    // reparar exits with 0 even though it cannot create the index; it reports each repeated number
    // with its dates.
    CliRun r = runCorvelaCli({QStringLiteral("reparar"), path});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("No se creó índice COMPROBANTECONTABLE_NUMERO:\n"
                                   "Comprobante repetido: compañía 01, tipo CG, número 3: 2 cabeceras "
                                   "(fechas 2026-01-05, 2026-02-05)\n"));
    {
        TestDb::Connection c(path);
        // The repair only lists the twins; both headers are still there.
        QCOMPARE(Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE")).toInt(), 2);
        // Renumbered by hand, the next repair adds the index.
        Db::exec(c.db(), QStringLiteral("UPDATE COMPROBANTECONTABLE SET NUMEROCOMPROBANTE = 4 WHERE FECHA = ?"),
                 {day(2, 5)});
    }
    // With the duplicate renumbered to 4, the second run creates the index.
    r = runCorvelaCli({QStringLiteral("reparar"), path});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Creado: índice COMPROBANTECONTABLE_NUMERO\n"));
}

void TstVoucherWriter::periodCountersAreNeverShared()
{
    // vigencia is month then four-digit year: 31 March 2016 gives 032016.
    QCOMPARE(ContadorPeriodo::vigencia(QDate(2016, 3, 31)), QStringLiteral("032016"));
    QCOMPARE(ContadorPeriodo::vigencia(QDate(2015, 12, 1)), QStringLiteral("122015"));

    {
        // A user whose transaction began before another user created the
        // month's row cannot see it: that is a lost turn (start again), not
        // a failure.
        TestDb::Connection otro(m_path);
        // tarde reads CONSECUTIVO before the row for 062031 exists, so its transaction starts
        // before the other one commits.
        Db::Transaction tarde(otro.db());
        Db::scalar(otro.db(), QStringLiteral("SELECT COUNT(*) FROM CONSECUTIVO"));
        {
            Db::Transaction t(m_c->db());
            // Type ZZ and the year 2031 keep this counter away from every voucher above; the first
            // advance of a month without a row returns 1.
            QCOMPARE(ContadorPeriodo::avanzar(m_c->db(), QStringLiteral("01"), QStringLiteral("ZZ"),
                                              QStringLiteral("062031")),
                     1);
            t.commit();
        }
        bool conflicto = false;
        try {
            // avanzar on the late transaction hits the row committed meanwhile; Db::isConflict
            // must classify the error as a conflict.
            ContadorPeriodo::avanzar(otro.db(), QStringLiteral("01"), QStringLiteral("ZZ"), QStringLiteral("062031"));
        } catch (const Db::DbError &e) {
            conflicto = Db::isConflict(e);
        }
        QVERIFY(conflicto);
    }

    // Two users advance the counter of a month that has no row yet: the
    // first creates it, the other starts again and gets the next value.
    constexpr int kEach = 20;
    std::atomic<int> failures{0};
    // One vector per worker id (0 or 1), so each thread appends only to its own vector.
    QVector<int> taken[2];
    auto worker = [&](int id) {
        const QString name = QStringLiteral("contador-%1").arg(id);
        try {
            QSqlDatabase db = Db::open(name, m_path);
            for (int i = 0; i < kEach; ++i)
                taken[id].append(Db::enTurno(
                    [&] {
                        Db::Transaction t(db);
                        const int v = ContadorPeriodo::avanzar(db, QStringLiteral("01"), QStringLiteral("ZZ"),
                                                               QStringLiteral("072031"));
                        t.commit();
                        return v;
                    },
                    QStringLiteral("ocupado"), 50));
        } catch (const Db::DbError &e) {
            qWarning("%s", qPrintable(e.message()));
            ++failures;
        }
        Db::close(name);
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    // The sorted values of both threads must be exactly 1 to 40: none repeated and none skipped.
    QVector<int> all = taken[0] + taken[1];
    std::sort(all.begin(), all.end());
    QVector<int> expected;
    for (int i = 1; i <= 2 * kEach; ++i)
        expected.append(i);
    QCOMPARE(all, expected);
    // The stored counter ends at the last value handed out, 40.
    QCOMPARE(Db::scalar(m_c->db(), QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = '01' "
                                                  "AND CODIGOTIPOCOMPROBANTE = 'ZZ' AND VIGENCIA = '072031'"))
                 .toInt(),
             2 * kEach);
}

void TstVoucherWriter::refusesWhatMustNotBePosted_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("centro");
    QTest::addColumn<QString>("compania");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("motivo");
    // Each row gives an account, a cost center, a company, a month and the expected user message.
    // Month 6 posts into June, which the test closes; 13 stands for 31 December 2025, a year
    // before the company's 2026.
    QTest::newRow("cuenta de resumen") << "4145" << "" << "01" << 5 << "La cuenta 4145 no es de movimiento (es una cuenta de resumen)";
    QTest::newRow("cuenta fuera del plan") << "99999999" << "" << "01" << 5
                                           << "La cuenta 99999999 no existe en el plan de cuentas";
    QTest::newRow("centro desconocido") << "41450501" << "ZZZZZZ" << "01" << 5 << "El centro de costo ZZZZZZ no existe";
    QTest::newRow("mes cerrado") << "41450501" << "" << "01" << 6 << "Junio Ya Cerrado ..........";
    QTest::newRow("año cerrado") << "41450501" << "" << "01" << 13 << "Año Ya Cerrado ..........";
    QTest::newRow("compañía desconocida") << "41450501" << "" << "99" << 5 << "No existe la compañía 99";
}

void TstVoucherWriter::refusesWhatMustNotBePosted()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, centro);
    QFETCH(QString, compania);
    QFETCH(int, mes);
    QFETCH(QString, motivo);
    // Adds the summary account 4145 (MOVIMIENTO 'N') once; the NOT EXISTS guard keeps the insert
    // from repeating, since this slot runs once per data row.
    Db::exec(m_c->db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO) "
                                       "SELECT '4145', '4145', '3', 'TITULO', 'N' FROM RDB$DATABASE WHERE NOT EXISTS "
                                       "(SELECT 1 FROM PLANUNICOCUENTAS WHERE CUENTA = '4145')"));
    // June is closed for every row and reopened at the end of the slot.
    Db::exec(m_c->db(), QStringLiteral("UPDATE COMPANIA SET CIERREJUNIO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCompania});
    VoucherWriter w(m_c->db(), 1);
    // Month 13 maps to 31 December 2025; every other month posts on day 3 of 2026.
    const QDateTime fecha = mes == 13 ? QDateTime(QDate(2025, 12, 31), QTime(0, 0)) : day(mes, 3);
    Voucher v = sample(QStringLiteral("CG"), fecha);
    v.compania = compania;
    // Only the credit line gets the tested account and center; the debit line stays valid.
    v.lineas[1].cuenta = cuenta;
    v.lineas[1].centroCosto = centro;
    const QString total = QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE");
    const int antes = Db::scalar(m_c->db(), total).toInt();
    const int cabeceras = Db::scalar(m_c->db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE")).toInt();
    QString visto;
    try {
        w.crear(v);
    } catch (const Db::DbError &e) {
        // userMessage turns the error into the text shown to the user, which must match motivo
        // exactly.
        visto = Db::userMessage(e);
    }
    QCOMPARE(visto, motivo);
    // Neither lines nor headers were added by the refused crear.
    QCOMPARE(Db::scalar(m_c->db(), total).toInt(), antes);
    QCOMPARE(Db::scalar(m_c->db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE")).toInt(), cabeceras);
    // The same lines through the line-by-line editor are refused alike.
    if (compania == kCompania && mes != 13) {
        const int n = w.crear(sample(QStringLiteral("CG"), day(5, 4)));
        VoucherLine l = v.lineas[1];
        QVERIFY_THROWS_EXCEPTION(Db::DbError, w.guardarLinea(kCompania, QStringLiteral("CG"), n, fecha, l));
        QCOMPARE(lineCount(m_c->db(), QStringLiteral("CG"), n), 2);
    }
    Db::exec(m_c->db(), QStringLiteral("UPDATE COMPANIA SET CIERREJUNIO = NULL WHERE CODIGOCOMPANIA = ?"), {kCompania});
}

void TstVoucherWriter::refusesChangesToAClosedPeriod()
{
    // A voucher of July stays as it is once July is closed: not replaced, voided, deleted or moved.
    VoucherWriter w(m_c->db(), 1);
    // A July voucher of 300, created before July is closed.
    const int n = w.crear(sample(QStringLiteral("CG"), day(7, 8), 300));
    Db::exec(m_c->db(), QStringLiteral("UPDATE COMPANIA SET CIERREJULIO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCompania});
    Voucher otro = sample(QStringLiteral("CG"), day(8, 1), 999);
    otro.numero = n;
    // Each of the four changes is refused while July is closed, even when the new date is in
    // August.
    QVERIFY_THROWS_EXCEPTION(Db::DbError, w.reemplazar(otro));
    QVERIFY_THROWS_EXCEPTION(Db::DbError, w.anular(kCompania, QStringLiteral("CG"), n));
    QVERIFY_THROWS_EXCEPTION(Db::DbError, w.eliminar(kCompania, QStringLiteral("CG"), n));
    QVERIFY_THROWS_EXCEPTION(Db::DbError, w.cambiarFecha(kCompania, QStringLiteral("CG"), n, day(8, 2)));
    Db::exec(m_c->db(), QStringLiteral("UPDATE COMPANIA SET CIERREJULIO = NULL WHERE CODIGOCOMPANIA = ?"), {kCompania});
    // With July open again, leer shows the voucher unchanged: same date, two lines, 300.
    const Voucher guardado = w.leer(kCompania, QStringLiteral("CG"), n);
    QCOMPARE(guardado.fecha, day(7, 8));
    QCOMPARE(guardado.lineas.size(), 2);
    QCOMPARE(guardado.lineas[0].valor, 300.0);
}

void TstVoucherWriter::refusesMoreLinesThanItemHolds()
{
    VoucherWriter w(m_c->db(), 1);
    Voucher v = sample(QStringLiteral("CG"), day(9, 1), 1);
    v.lineas.clear();
    // 32768 lines: 32767 debits of 1 and, after the next step, one credit of 32767, so the voucher
    // balances and is refused for its line count alone.
    for (int i = 0; i < 32768; ++i)
        v.lineas.append(VoucherLine::debito(QStringLiteral("11050501"), 1));
    v.lineas.last() = VoucherLine::credito(QStringLiteral("41450501"), 32767);
    QString visto;
    try {
        w.crear(v);
    } catch (const Db::DbError &e) {
        visto = e.message();
    }
    // The refusal names the limit and the actual count.
    QCOMPARE(visto, QStringLiteral("Un comprobante admite hasta 32767 líneas; este tiene 32768"));
    // No line was stored with a negative ITEM.
    QCOMPARE(Db::scalar(m_c->db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE ITEM < 0")).toInt(), 0);
}

// Runs the suite without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstVoucherWriter)
#include "tst_voucherwriter.moc"
