/*
 * Builds a scratch accounting database with company M1 fixed on 2015. It posts four vouchers,
 * dated June 2014, March 2015, 31 December 2015 and 1 January 2016, refreshes the balances, and
 * then checks the yearly movement-per-account report. initTestCase must run first, since every
 * other slot only reads what it posts. asiento writes each voucher with the company's year moved
 * to the voucher's year, then puts 2015 back. The report is checked through the command line,
 * whose workbook is read back cell by cell, and through MovimientoCuentas::calcular and llenarHoja
 * directly, including the refusals raised as MovimientoError.
 */
#include "ActualizacionSaldos.h"
#include "CliRunner.h"
#include "Database.h"
#include "MovimientoCuentas.h"
#include "TestDb.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QtTest>

// The year's movement per account: the sheet's layout, an account that
// moved only before the year, a single-account range, the 31st of December,
// and the cost-centre sheet.
namespace {

const QString kCia = QStringLiteral("M1");
// Debited 500 in June 2014 and never again, so in 2015 it carries only that opening balance.
const QString kAntigua = QStringLiteral("11959921");   // moved only the year before
// Debited 100 in March 2015 under centre T1 and credited 30 on 31 December 2015. It is also
// debited 999 on 1 January 2016, which must stay out of the 2015 report.
const QString kActiva = QStringLiteral("11959922");
// Counterpart of every voucher. It sorts outside the range 11959921 to 11959922, which is why the
// command-line sheet lists two accounts.
const QString kIngreso = QStringLiteral("41959921");
// Cost centre inserted with description TALLER; the result and sheet show the description, not
// this code.
const QString kCentro = QStringLiteral("T1");

} // namespace

// QtTest runs these slots in declaration order after initTestCase, and none of them posts a
// voucher, so all see the same four vouchers.
class TstMovimientoCuentas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hojaDesdeLaLinea();
    void unaSolaCuenta();
    void porCentroDeCosto();
    void rechazos();
    void rangoVacioLoDice();

private:
    QSqlDatabase db() const { return m_c->db(); }
    void asiento(const QDate &fecha, const QVector<VoucherLine> &lineas);
    QString m_path;
    // Opened once in initTestCase on the file at m_path and shared by every slot through db().
    std::unique_ptr<TestDb::Connection> m_c;
};

// Posts one ZZ voucher of M1 dated at midnight of fecha. unaSolaCuenta relies on the company being
// left on 2015 afterwards.
void TstMovimientoCuentas::asiento(const QDate &fecha, const QVector<VoucherLine> &lineas)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("ZZ");
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.lineas = lineas;
    // Written with the voucher's year opened a moment (the writer refuses a
    // closed period); the company stays on 2015.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"),
             {QString::number(fecha.year()), kCia});
    VoucherWriter(db(), 1).crear(v);
    // Set back to a fixed 2015, not to a saved value, because reports that give no year take it
    // from the company.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = '2015' WHERE CODIGOCOMPANIA = ?"), {kCia});
}

void TstMovimientoCuentas::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("movimiento.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // M1 copies city, NIT and officers from company '01', takes its own name, which the sheet
    // shows in its first cell, and takes year 2015.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO) SELECT ?, NIT, 'PRUEBA DE MOVIMIENTO', "
                                  "CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, '2015' FROM COMPANIA "
                                  "WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'ZZ', 'DIARIO', '0')"),
             {kCia});
    Db::exec(db(), QStringLiteral("INSERT INTO CENTROCOSTO (CODIGOCENTROCOSTO, DESCRIPCION) VALUES (?, 'TALLER')"),
             {kCentro});
    // All three are level-5 posting accounts described as 'CUENTA ' plus the code, as the sheet's
    // second column expects.
    for (const QString &c : {kAntigua, kActiva, kIngreso})
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO, "
                                      "TIPOAUXILIAR) VALUES (?, ?, '5', ?, 'S', 'N')"),
                 {c, c, QStringLiteral("CUENTA ") + c});
    asiento(QDate(2014, 6, 1), {VoucherLine::debito(kAntigua, 500), VoucherLine::credito(kIngreso, 500)});
    VoucherLine marzo = VoucherLine::debito(kActiva, 100);
    marzo.centroCosto = kCentro;
    asiento(QDate(2015, 3, 15), {marzo, VoucherLine::credito(kIngreso, 100)});
    // The last day of the year must land in December's columns; kActiva's balance goes from 100 to
    // 70 here.
    asiento(QDate(2015, 12, 31), {VoucherLine::debito(kIngreso, 30), VoucherLine::credito(kActiva, 30)});
    // The first day of 2016: its 999 must appear nowhere in the 2015 figures.
    asiento(QDate(2016, 1, 1), {VoucherLine::debito(kActiva, 999), VoucherLine::credito(kIngreso, 999)});
    ActualizacionSaldos::Seleccion s;
    s.cuentaNit = false;
    // Balances are brought up to date from the posted lines, with cuentaNit off, before any report
    // is computed.
    ActualizacionSaldos(db()).actualizar(s);
}

void TstMovimientoCuentas::hojaDesdeLaLinea()
{
    const QString salida = TestDb::tarvoDir() + QStringLiteral("/movimiento.xlsx");
    // Asks for 2015 and the range kAntigua to kActiva; kIngreso lies outside it.
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("movimiento-cuentas"), m_path,
                                    QStringLiteral("--compania"), kCia, QStringLiteral("--ano"), QStringLiteral("2015"),
                                    QStringLiteral("--de"), kAntigua, QStringLiteral("--a"), kActiva,
                                    QStringLiteral("--salida"), salida});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Movimiento de 2 cuentas del año 2015 escrito en %1\n").arg(salida));
    QString error;
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(salida, &error);
    QVERIFY2(libro.has_value(), qPrintable(error));
    // Sheets and cells count from 1: text(row, column), with the company name at row 1, column 1.
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(1, 1), QStringLiteral("PRUEBA DE MOVIMIENTO"));
    QCOMPARE(h.text(2, 1), QStringLiteral("Movimiento Cuentas"));
    QCOMPARE(h.text(3, 1), QStringLiteral("Vigencia :2015"));
    QCOMPARE(h.text(4, 1), QStringLiteral("Cuenta"));
    QCOMPARE(h.text(4, 2), QStringLiteral("Descripcion"));
    QCOMPARE(h.text(4, 3), QStringLiteral("Debito"));
    QCOMPARE(h.text(4, 4), QStringLiteral("Credito"));
    // Each month m takes three columns: debits at 3m, credits at 3m+1 and balance at 3m+2.
    // December's balance is therefore column 38.
    QCOMPARE(h.text(4, 38), QStringLiteral("Saldo"));
    // Month names sit over each month's balance column: January at 3·1+2 = 5, February at 8,
    // December at 38.
    QCOMPARE(h.text(5, 5), QStringLiteral("ENERO"));
    QCOMPARE(h.text(5, 8), QStringLiteral("FEBRERO"));
    QCOMPARE(h.text(5, 38), QStringLiteral("DICIEMBRE"));
    // The two accounts take rows 7 and 8, and nothing follows them.
    QCOMPARE(h.lastRow(), 8);
    // Moved only in 2014: no debits or credits, its opening as every balance.
    QCOMPARE(h.text(7, 1), kAntigua);
    QCOMPARE(h.text(7, 2), QStringLiteral("CUENTA 11959921"));
    // For m = 1 the cells are columns 3, 4 and 5; for m = 12 they are 36, 37 and 38.
    for (int m = 1; m <= 12; ++m) {
        QCOMPARE(h.value(7, 3 * m).number(), 0.0);
        QCOMPARE(h.value(7, 3 * m + 1).number(), 0.0);
        QCOMPARE(h.value(7, 3 * m + 2).number(), 500.0);
    }
    QCOMPARE(h.text(8, 1), kActiva);
    QCOMPARE(h.value(8, 5).number(), 0.0);     // January
    QCOMPARE(h.value(8, 9).number(), 100.0);   // March debits
    QCOMPARE(h.value(8, 11).number(), 100.0);  // March balance
    QCOMPARE(h.value(8, 37).number(), 30.0);   // 31 December in December's credits
    // 100 debited in March less 30 credited on 31 December; the 999 of 2016 is left out.
    QCOMPARE(h.value(8, 38).number(), 70.0);
    QCOMPARE(h.style(8, 38).numFmt, QStringLiteral("###,###.00"));
}

void TstMovimientoCuentas::unaSolaCuenta()
{
    MovimientoCuentas::Parametros p;
    p.compania = kCia;
    // With desde equal to hasta the range holds just that account.
    p.desde = kActiva;
    p.hasta = kActiva;
    const MovimientoCuentas::Resultado r = MovimientoCuentas(db()).calcular(p);
    QCOMPARE(r.ano, 2015);   // the company's year
    QCOMPARE(r.cuentas.size(), 1);
    QCOMPARE(r.cuentas.at(0).cuenta, kActiva);
    p.desde = QStringLiteral("1");
    p.hasta = QStringLiteral("4");   // "A" takes its sub-accounts
    // 41959921 is included although as text it sorts after '4', because the upper bound covers its
    // sub-accounts.
    QCOMPARE(MovimientoCuentas(db()).calcular(p).cuentas.size(), 3);
}

void TstMovimientoCuentas::porCentroDeCosto()
{
    MovimientoCuentas::Parametros p;
    p.compania = kCia;
    // Only lines posted under T1 count, and the result names the centre by its description.
    p.centroCosto = kCentro;
    const MovimientoCuentas::Resultado r = MovimientoCuentas(db()).calcular(p);
    QCOMPARE(r.centroCosto, QStringLiteral("TALLER"));
    // All three accounts still appear, in code order, even those with no line under T1.
    QCOMPARE(r.cuentas.size(), 3);
    QCOMPARE(r.cuentas.at(1).cuenta, kActiva);
    // meses counts from 0: index 2 is March, where the 100 debit carried T1.
    QCOMPARE(r.cuentas.at(1).meses[2].debitos, 100.0);
    QCOMPARE(r.cuentas.at(1).meses[11].creditos, 0.0);   // the December line has no cost centre
    QCOMPARE(r.cuentas.at(1).meses[11].saldo, 100.0);
    // kAntigua's 2014 line had no cost centre, so under T1 its January balance is zero.
    QCOMPARE(r.cuentas.at(0).meses[0].saldo, 0.0);
    Xlsx::Workbook libro;
    // llenarHoja fills a sheet from a Resultado without the command line; the centre's description
    // lands at row 3, column 5.
    MovimientoCuentas::llenarHoja(libro.addSheet(), r);
    QCOMPARE(libro.sheet(1).text(3, 5), QStringLiteral("TALLER"));
}

void TstMovimientoCuentas::rechazos()
{
    MovimientoCuentas::Parametros p;
    p.compania = QStringLiteral("XX");
    QVERIFY_THROWS_EXCEPTION(MovimientoError, MovimientoCuentas(db()).calcular(p));
    p.compania = kCia;
    // With the company valid, the refusal comes from the cost centre and quotes its code.
    p.centroCosto = QStringLiteral("NOHAY");
    try {
        MovimientoCuentas(db()).calcular(p);
        QFAIL("debía rechazarse");
    } catch (const MovimientoError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("No existe el centro de costo NOHAY"));
    }
}

// A range without a single account of the company is refused with the
// ledgers' sentence, by the logic and by the command line, and no sheet is
// written.
void TstMovimientoCuentas::rangoVacioLoDice()
{
    const QString mensaje = QStringLiteral("Ninguna cuenta entre 99 y 99 tiene movimiento en la compañía M1: no hay "
                                           "nada que listar");
    MovimientoCuentas::Parametros p;
    p.compania = kCia;
    // No account of M1 lies in the range 99 to 99.
    p.desde = p.hasta = QStringLiteral("99");
    try {
        MovimientoCuentas(db()).calcular(p);
        QFAIL("un rango sin cuentas no da una hoja vacía");
    } catch (const MovimientoError &e) {
        QCOMPARE(e.mensaje, mensaje);
    }
    const QString salida = TestDb::tarvoDir() + QStringLiteral("/movimiento-vacio.xlsx");
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("movimiento-cuentas"), m_path,
                                    QStringLiteral("--compania"), kCia, QStringLiteral("--de"), QStringLiteral("99"),
                                    QStringLiteral("--a"), QStringLiteral("99"), QStringLiteral("--salida"), salida});
    // The command line exits nonzero, prints the same sentence on stderr and writes no workbook.
    QVERIFY(r.status > 0);
    QVERIFY2(r.err.contains(mensaje), qPrintable(r.err));
    QVERIFY(!QFile::exists(salida));
}

QTEST_GUILESS_MAIN(TstMovimientoCuentas)
#include "tst_movimientocuentas.moc"
