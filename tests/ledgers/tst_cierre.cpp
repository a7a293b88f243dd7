/*
 * Checks the year-end closing against a scratch accounting database, building a small company per
 * test so that balances never mix between tests. Each test posts vouchers through the `asiento`
 * helper, runs `Cierre::preparar` or `Cierre::ejecutar` for a closing date, and reads the closing
 * voucher back with `VoucherWriter` to compare it line by line. Failures are forced with
 * `FallaInyectada` on inserts into `MOVIMIENTOCONTABLE` to show that a failed closing leaves the
 * earlier state. The last test closes the demo company's year from the command line and checks the
 * fiscal balances directly.
 */
#include "Cierre.h"
#include "CliRunner.h"
#include "Database.h"
#include "FallaInyectada.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QtTest>

// The year-end closing: its voucher line by line, a second run on the same
// date, the refusals, and the demo year closed from the command line.
namespace {

// The closing picks up accounts whose first digit is 4 or 5, and leaves the 1-digit bank account
// alone.
const QString kIngreso = QStringLiteral("41959901");    // plain income account
const QString kGasto = QStringLiteral("51959901");      // plain expense account
const QString kTerceros = QStringLiteral("41959902");   // income kept by third party
const QString kCostos = QStringLiteral("51959902");     // expense kept by cost centre
const QString kBanco = QStringLiteral("11959901");      // the other side of the fixture's vouchers
// The closing puts this third party's name in its line detail; the unknown NIT below gets "Tercero
// ***" instead.
const double kNitConocido = 860013570;                  // a demo third party
const QString kNombreConocido = QStringLiteral("CAJA DE COMPENSACION FAMILIAR DEL ALTIPLANO");
const double kNitDesconocido = 123456789;

// One expected line of a closing voucher; a NIT of 0 and an empty centre mean the line carries
// neither.
struct Esperada
{
    QString cuenta;
    QChar tipo;
    double valor;
    QString detalle;
    double nit;
    QString centro;
    Esperada(const QString &c, QChar t, double v, const QString &d, double n = 0, const QString &cc = {})
        : cuenta(c), tipo(t), valor(v), detalle(d), nit(n), centro(cc)
    {
    }
};

} // namespace

// Qt runs the slots in the order they are declared. Every test except the demo one works on its
// own company code, so vouchers posted in one test never reach another test's balances.
class TstCierre : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void numero_data();
    void numero();
    void cierraIngresosYGastos();
    void porTerceroYCentroDeCosto();
    void sinSaldosSoloResultado();
    void rehacerMismaFecha();
    void falloDejaElCierreAnterior();
    void falloNoDejaFechasNiTipo();
    void rechazos_data();
    void rechazos();
    void otraFechaMismoNumero();
    void cierraElAnoDemo();

private:
    QSqlDatabase db() const { return m_c->db(); }
    void nuevaCompania(const QString &codigo);
    void asiento(const QString &compania, const QDate &fecha, const QVector<VoucherLine> &lineas,
                 const QString &tipo = QStringLiteral("ZZ"));
    void comparar(const Voucher &v, const QVector<Esperada> &esperadas);
    // Only company and date are set; the account fields keep the defaults of `Cierre::Parametros`,
    // which the vouchers show to be 590505, 360505 and 361005.
    Cierre::Parametros parametros(const QString &compania, const QDate &fecha) const
    {
        Cierre::Parametros p;
        p.compania = compania;
        p.fecha = fecha;
        return p;
    }

    // Kept so that the command-line test can hand the same database file to the CLI.
    QString m_path;
    // Incremented once per row of `rechazos`, giving every row a fresh company R1, R2 and so on.
    int m_rechazos = 0;
    std::unique_ptr<TestDb::Connection> m_c;
};

void TstCierre::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("cierre.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The auxiliary type decides how the closing splits a balance: 'T' gives one line per third
    // party, 'C' one per cost centre, and 'N' a single line.
    const struct
    {
        QString cuenta;
        const char *aux;
    } cuentas[] = {{kIngreso, "N"}, {kGasto, "N"}, {kTerceros, "T"}, {kCostos, "C"}, {kBanco, "N"}};
    for (const auto &c : cuentas)
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO, "
                                      "TIPOAUXILIAR) VALUES (?, ?, '5', 'CUENTA DE PRUEBA', 'S', ?)"),
                 {c.cuenta, c.cuenta, QString::fromLatin1(c.aux)});
}

// Copies the NIT, city and officers of demo company '01', sets the working year to 2015 with every
// month open ('N'), and adds a journal type ZZ (TIPO '0') and a type NX (TIPO 'X') that the
// closing must leave out.
void TstCierre::nuevaCompania(const QString &codigo)
{
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO, CIERREENERO, CIERREFEBRERO, CIERREMARZO, "
                                  "CIERREABRIL, CIERREMAYO, CIERREJUNIO, CIERREJULIO, CIERREAGOSTO, CIERRESEPTIEMBRE, "
                                  "CIERREOCTUBRE, CIERRENOVIEMBRE, CIERREDICIEMBRE) "
                                  "SELECT ?, NIT, 'PRUEBA DE CIERRE', CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                  "CEDULACONTADOR, '2015', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N' "
                                  "FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"),
             {codigo});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'ZZ', 'DIARIO', '0')"),
             {codigo});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'NX', 'SOLO NIIF', 'X')"),
             {codigo});
}

// Posts one voucher, by default of type ZZ, with the company's working year switched to the
// voucher's year while it is written.
void TstCierre::asiento(const QString &compania, const QDate &fecha, const QVector<VoucherLine> &lineas,
                        const QString &tipo)
{
    Voucher v;
    v.compania = compania;
    v.tipo = tipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.lineas = lineas;
    // A line of the following year is posted with that year open, as the
    // company would after changing its working year.
    const QVariant ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                    {compania});
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"),
             {QString::number(fecha.year()), compania});
    VoucherWriter(db(), 1).crear(v);
    // Restores the saved value even when it was a different year, so later closings still see
    // 2015.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"), {ano, compania});
}

// Order matters: the lines must match one to one, and their item numbers must run 1, 2, 3… with no
// gaps.
void TstCierre::comparar(const Voucher &v, const QVector<Esperada> &esperadas)
{
    QCOMPARE(v.lineas.size(), esperadas.size());
    for (int i = 0; i < esperadas.size(); ++i) {
        const VoucherLine &l = v.lineas.at(i);
        const Esperada &e = esperadas.at(i);
        QCOMPARE(l.item, i + 1);
        QCOMPARE(l.cuenta, e.cuenta);
        QCOMPARE(l.tipo, e.tipo);
        QCOMPARE(l.valor, e.valor);
        QCOMPARE(l.detalle, e.detalle);
        QCOMPARE(l.nit, e.nit);
        QCOMPARE(l.centroCosto, e.centro);
    }
}

// The number joins day, month and four-digit year with no padding: 31/12/2015 gives
// "31"+"12"+"2015" = 31122015, and 1/1/2016 gives 112016.
void TstCierre::numero_data()
{
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<int>("numero");
    QTest::newRow("31 diciembre 2015") << QDate(2015, 12, 31) << 31122015;
    QTest::newRow("1 enero 2016") << QDate(2016, 1, 1) << 112016;
    QTest::newRow("1 noviembre 2015") << QDate(2015, 11, 1) << 1112015;
    // 11/1/2015 gives "11"+"1"+"2015", the same 1112015 as 1/11/2015; `otraFechaMismoNumero`
    // relies on this clash.
    QTest::newRow("11 enero 2015") << QDate(2015, 1, 11) << 1112015;
}

void TstCierre::numero()
{
    QFETCH(QDate, fecha);
    QFETCH(int, numero);
    QCOMPARE(Cierre::numeroDeFecha(fecha), numero);
}

void TstCierre::cierraIngresosYGastos()
{
    const QString cia = QStringLiteral("C1");
    nuevaCompania(cia);
    asiento(cia, QDate(2015, 3, 10), {VoucherLine::debito(kBanco, 1000), VoucherLine::credito(kIngreso, 1000)});
    asiento(cia, QDate(2015, 6, 10), {VoucherLine::debito(kGasto, 600), VoucherLine::credito(kBanco, 600)});
    // Not part of the fiscal books, so not closed; nor what comes after the date.
    asiento(cia, QDate(2015, 7, 1), {VoucherLine::debito(kBanco, 999), VoucherLine::credito(kIngreso, 999)},
            QStringLiteral("NX"));
    // Dated after 31/12/2015, so it stays outside the balances being closed.
    asiento(cia, QDate(2016, 1, 5), {VoucherLine::debito(kBanco, 77), VoucherLine::credito(kIngreso, 77)});

    Cierre cierre(db(), 1);
    const Cierre::Preparacion prep = cierre.preparar(parametros(cia, QDate(2015, 12, 31)));
    QCOMPARE(prep.tipo, QStringLiteral("2015"));
    QCOMPARE(prep.numero, 31122015);
    // Only the income and expense accounts are listed; the bank account, with its 1000 − 600 = 400
    // debit balance, is not.
    QCOMPARE(prep.cuentas.size(), 2);
    QCOMPARE(prep.cuentas.at(0).cuenta, kIngreso);
    // Balances are debit minus credit: the 1000 of income was credited, so its balance is −1000,
    // while the 600 expense is +600.
    QCOMPARE(prep.cuentas.at(0).saldo, -1000.0);
    QCOMPARE(prep.cuentas.at(1).cuenta, kGasto);
    QCOMPARE(prep.cuentas.at(1).saldo, 600.0);
    // The preparation writes to the database: it creates the year's voucher type with its
    // description and sets the company's FECHAFIN to the closing date.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                                           "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = '2015'"),
                                      {cia})),
             QStringLiteral("CIERRE VIGENCIA 2015"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT FECHAFIN FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {cia}).toDate(),
             QDate(2015, 12, 31));

    const Cierre::Resultado r = cierre.ejecutar(parametros(cia, QDate(2015, 12, 31)));
    // The result is the sum of the closed balances, −1000 + 600 = −400; a negative value is a
    // profit and goes through 590505 to 360505.
    QCOMPARE(r.resultado, -400.0);
    const Voucher v = VoucherWriter(db(), 1).leer(cia, QStringLiteral("2015"), 31122015);
    QCOMPARE(v.numero, 31122015);
    QCOMPARE(v.fecha.date(), QDate(2015, 12, 31));
    QCOMPARE(v.descripcion, QStringLiteral("Cierre Vigencia 2015"));
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    // Each balance is reversed on its own account, income debited and expense credited. The net
    // 400 is then credited to 590505, taken out of 590505 again and credited to the profit account
    // 360505.
    comparar(v, {{kIngreso, D, 1000, QStringLiteral("Cierre anual Diciembre del año 2015")},
                 {kGasto, C, 600, QStringLiteral("Cierre anual Diciembre del año 2015")},
                 {QStringLiteral("590505"), C, 400,
                  QStringLiteral("Cierre anual Utilidad Diciembre del año 2015 Cuenta resultado")},
                 {QStringLiteral("590505"), D, 400,
                  QStringLiteral("Translado anual Utilidad Diciembre del año 2015 Cuenta resultado")},
                 {QStringLiteral("360505"), C, 400,
                  QStringLiteral("Translado Cierre anual Utilidad Diciembre del año 2015 Cuenta resultado")}});
}

// Third-party and cost-centre accounts are closed per NIT and per centre, and lines without a NIT
// are folded into one adjustment line.
void TstCierre::porTerceroYCentroDeCosto()
{
    const QString cia = QStringLiteral("C2");
    nuevaCompania(cia);
    VoucherLine a = VoucherLine::credito(kTerceros, 300);
    a.nit = kNitConocido;
    VoucherLine b = VoucherLine::credito(kTerceros, 200);
    b.nit = kNitDesconocido;
    VoucherLine c1 = VoucherLine::debito(kCostos, 70);
    c1.centroCosto = QStringLiteral("01");
    // The odd thousandths show that the closing rounds: this line closes as 30, and the bank line
    // of 100.004 keeps the voucher balanced.
    VoucherLine c2 = VoucherLine::debito(kCostos, 30.004);
    c2.centroCosto = QStringLiteral("02");
    asiento(cia, QDate(2015, 4, 1),
            {a, b, VoucherLine::debito(kTerceros, 50), VoucherLine::debito(kBanco, 450), c1, c2,
             VoucherLine::credito(kBanco, 100.004)});

    // Income net is −300 − 200 + 50 = −450 and costs are 70 + 30.004 = 100.004; −450 + 100.004 =
    // −349.996, which rounds to −350.
    const Cierre::Resultado r = Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 12, 31)));
    QCOMPARE(r.resultado, -350.0);
    const Voucher v = VoucherWriter(db(), 1).leer(cia, QStringLiteral("2015"), 31122015);
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    // The 50 debit had no NIT, so it comes back as a credit adjustment line with no NIT, while
    // each NIT gets its own debit for its credited amount.
    comparar(v, {{kTerceros, D, 200, QStringLiteral("Cierre anual del año 2015 Tercero ***"), kNitDesconocido},
                 {kTerceros, D, 300, QStringLiteral("Cierre anual del año 2015 ") + kNombreConocido, kNitConocido},
                 {kTerceros, C, 50, QStringLiteral("Ajuste Terceros Cierre anual Diciembre del año 2015")},
                 {kCostos, C, 70, QStringLiteral("Cierre anual del año 2015"), 0, QStringLiteral("01")},
                 {kCostos, C, 30, QStringLiteral("Cierre anual del año 2015"), 0, QStringLiteral("02")},
                 {QStringLiteral("590505"), C, 350,
                  QStringLiteral("Cierre anual Utilidad Diciembre del año 2015 Cuenta resultado")},
                 {QStringLiteral("590505"), D, 350,
                  QStringLiteral("Translado anual Utilidad Diciembre del año 2015 Cuenta resultado")},
                 {QStringLiteral("360505"), C, 350,
                  QStringLiteral("Translado Cierre anual Utilidad Diciembre del año 2015 Cuenta resultado")}});
}

// With nothing posted the closing still writes a voucher: three zero lines of the result transfer,
// and nothing else.
void TstCierre::sinSaldosSoloResultado()
{
    const QString cia = QStringLiteral("C3");
    nuevaCompania(cia);
    const Cierre::Resultado r = Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 12, 31)));
    QCOMPARE(r.resultado, 0.0);
    const Voucher v = VoucherWriter(db(), 1).leer(cia, QStringLiteral("2015"), 31122015);
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    // A zero result takes the loss path: 590505 debit then credit, and the loss account 361005
    // instead of 360505.
    comparar(v, {{QStringLiteral("590505"), D, 0,
                  QStringLiteral("Cierre anual Utilidad Diciembre del año 2015 Cuenta resultado")},
                 {QStringLiteral("590505"), C, 0,
                  QStringLiteral("Translado anual Utilidad Diciembre del año 2015 Cuenta resultado")},
                 {QStringLiteral("361005"), D, 0,
                  QStringLiteral("Translado Cierre anual Perdida Diciembre del año 2015 Cuenta resultado")}});
}

// Closing twice on the same date rewrites the same voucher in place, with identical lines and no
// second voucher.
void TstCierre::rehacerMismaFecha()
{
    const QString cia = QStringLiteral("C4");
    nuevaCompania(cia);
    asiento(cia, QDate(2015, 3, 10), {VoucherLine::debito(kBanco, 1000), VoucherLine::credito(kIngreso, 1000)});
    asiento(cia, QDate(2015, 6, 10), {VoucherLine::debito(kGasto, 600), VoucherLine::credito(kBanco, 600)});
    const QDate fecha(2015, 12, 31);
    Cierre(db(), 1).ejecutar(parametros(cia, fecha));
    const Voucher primero = VoucherWriter(db(), 1).leer(cia, QStringLiteral("2015"), 31122015);
    QCOMPARE(primero.lineas.size(), 5);

    // A balance prepared "con cierre" in between leaves the closing counted
    // in the balances; the closing itself never counts its own voucher.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERRE = '2015' WHERE CODIGOCOMPANIA = ?"), {cia});
    const Cierre::Resultado r = Cierre(db(), 1).ejecutar(parametros(cia, fecha));
    QCOMPARE(r.resultado, -400.0);
    const Voucher segundo = VoucherWriter(db(), 1).leer(cia, QStringLiteral("2015"), 31122015);
    // Account, side, value and detail are compared line by line, so both the order of lines and
    // their amounts have to match.
    QCOMPARE(segundo.lineas.size(), primero.lineas.size());
    for (int i = 0; i < primero.lineas.size(); ++i) {
        QCOMPARE(segundo.lineas.at(i).cuenta, primero.lineas.at(i).cuenta);
        QCOMPARE(segundo.lineas.at(i).tipo, primero.lineas.at(i).tipo);
        QCOMPARE(segundo.lineas.at(i).valor, primero.lineas.at(i).valor);
        QCOMPARE(segundo.lineas.at(i).detalle, primero.lineas.at(i).detalle);
    }
    // The second run replaced the first voucher rather than adding a new one.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = '2015'"),
                        {cia})
                 .toInt(),
             1);
    // Income and expense at zero once the closing counts.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT CUENTA FROM MOVIMIENTOCONTABLE WHERE "
                                             "CODIGOCOMPANIA = ? AND CUENTA IN (?, ?) GROUP BY CUENTA "
                                             "HAVING ABS(SUM(VALORDEBITO - VALORCREDITO)) > 0.001)"),
                        {cia, kIngreso, kGasto})
                 .toInt(),
             0);
}

void TstCierre::falloDejaElCierreAnterior()
{
    const QString cia = QStringLiteral("C6");
    nuevaCompania(cia);
    asiento(cia, QDate(2015, 3, 10), {VoucherLine::debito(kBanco, 1000), VoucherLine::credito(kIngreso, 1000)});
    // This first closing sees only the income: income debit 1000, 590505 credit and debit 1000,
    // 360505 credit 1000, four lines in all.
    Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 12, 31)));
    asiento(cia, QDate(2015, 6, 10), {VoucherLine::debito(kGasto, 600), VoucherLine::credito(kBanco, 600)});
    {
        // The new closing fails on its last line: the old one stays whole.
        FallaInyectada falla(db(), QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("INSERT"),
                             QStringLiteral("NEW.CODIGOCOMPANIA = 'C6' AND NEW.CUENTA = '360505'"));
        QVERIFY_THROWS_EXCEPTION(Db::DbError, Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 12, 31))));
    }
    const Voucher v = VoucherWriter(db(), 1).leer(cia, QStringLiteral("2015"), 31122015);
    // Still the first closing's four lines; the expense posted later appears nowhere.
    QCOMPARE(v.lineas.size(), 4);
    QCOMPARE(v.lineas.at(0).cuenta, kIngreso);
    QCOMPARE(v.lineas.at(1).valor, 1000.0);
    // VALORDB holds the voucher's debit total, here the income debit of 1000 plus the 590505 debit
    // of 1000.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT VALORDB FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = '2015'"),
                        {cia})
                 .toDouble(),
             2000.0);
    // Once the failure is gone the closing takes the expense too.
    QCOMPARE(Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 12, 31))).resultado, -400.0);
}

void TstCierre::falloNoDejaFechasNiTipo()
{
    // The first closing of a company fails on its voucher: the period dates,
    // CIERRE and the year's voucher type stay as they were.
    const QString cia = QStringLiteral("C9");
    nuevaCompania(cia);
    asiento(cia, QDate(2015, 3, 10), {VoucherLine::debito(kBanco, 1000), VoucherLine::credito(kIngreso, 1000)});
    // Joins the three period dates and CIERRE into one string with '-' for each null, so a single
    // comparison covers all four columns.
    const QString fechas = QStringLiteral("SELECT COALESCE(CAST(FECHAINICIO AS VARCHAR(30)), '-') || ' ' || "
                                          "COALESCE(CAST(FECHAFIN AS VARCHAR(30)), '-') || ' ' || "
                                          "COALESCE(CAST(FECHACORTE AS VARCHAR(30)), '-') || ' ' || TRIM(COALESCE(CIERRE, '-')) "
                                          "FROM COMPANIA WHERE CODIGOCOMPANIA = ?");
    QCOMPARE(Db::scalar(db(), fechas, {cia}).toString(), QStringLiteral("- - - -"));
    {
        // This condition matches every insert of this company, so the very first voucher line
        // fails.
        FallaInyectada falla(db(), QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("INSERT"),
                             QStringLiteral("NEW.CODIGOCOMPANIA = 'C9'"));
        QVERIFY_THROWS_EXCEPTION(Db::DbError, Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 12, 31))));
    }
    QCOMPARE(Db::scalar(db(), fechas, {cia}).toString(), QStringLiteral("- - - -"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = '2015'"),
                        {cia})
                 .toInt(),
             0);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = '2015'"),
                        {cia})
                 .toInt(),
             0);
    // Without the failure the closing writes all of it.
    const Cierre::Resultado r = Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 12, 31)));
    // Only the 1000 of income was posted, so the result is −1000.
    QCOMPARE(r.resultado, -1000.0);
    // A successful closing sets the period from 1 January to the closing date, the cut-off to the
    // first day of the closing month, and CIERRE to the year.
    QCOMPARE(Db::scalar(db(), fechas, {cia}).toString(),
             QStringLiteral("2015-01-01 00:00:00.0000 2015-12-31 00:00:00.0000 2015-12-01 00:00:00.0000 2015"));
}

// `campo` is the field the error points at: 1 for the result account, 2 for loss, 3 for profit,
// and 4 for the date.
void TstCierre::rechazos_data()
{
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("perdida");
    QTest::addColumn<QString>("utilidad");
    QTest::addColumn<bool>("diciembreCerrado");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("campo");
    const QString ok1 = QStringLiteral("590505"), ok2 = QStringLiteral("361005"), ok3 = QStringLiteral("360505");
    const QString malo = QStringLiteral("Cuenta No Valida Revisar en el Plan de Cuentas");
    QTest::newRow("resultado desconocida") << QDate(2015, 12, 31) << "999999" << ok2 << ok3 << false << malo << 1;
    QTest::newRow("perdida vacía") << QDate(2015, 12, 31) << ok1 << "" << ok3 << false << malo << 2;
    QTest::newRow("utilidad desconocida") << QDate(2015, 12, 31) << ok1 << ok2 << "36050599" << false << malo << 3;
    // The fixture company works in 2015, so a closing dated in 2016 is refused as a closed year.
    QTest::newRow("otro año") << QDate(2016, 12, 31) << ok1 << ok2 << ok3 << false
                              << QStringLiteral("Año Ya Cerrado ..........") << 4;
    // December marked as closed on the company makes a December closing fail with its own message.
    QTest::newRow("mes cerrado") << QDate(2015, 12, 31) << ok1 << ok2 << ok3 << true
                                 << QStringLiteral("Diciembre Ya Cerrado ..........") << 4;
}

void TstCierre::rechazos()
{
    QFETCH(QDate, fecha);
    QFETCH(QString, resultado);
    QFETCH(QString, perdida);
    QFETCH(QString, utilidad);
    QFETCH(bool, diciembreCerrado);
    QFETCH(QString, mensaje);
    QFETCH(int, campo);
    const QString cia = QStringLiteral("R%1").arg(++m_rechazos);
    nuevaCompania(cia);
    asiento(cia, QDate(2015, 3, 10), {VoucherLine::debito(kBanco, 1000), VoucherLine::credito(kIngreso, 1000)});
    if (diciembreCerrado)
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREDICIEMBRE = 'S' WHERE CODIGOCOMPANIA = ?"), {cia});
    Cierre::Parametros p = parametros(cia, fecha);
    p.cuentaResultado = resultado;
    p.cuentaPerdida = perdida;
    p.cuentaUtilidad = utilidad;
    try {
        Cierre(db(), 1).ejecutar(p);
        QFAIL("el cierre debía rechazarse");
    } catch (const CierreError &e) {
        QCOMPARE(e.mensaje, mensaje);
        QCOMPARE(e.campo, campo);
    }
    // A refusal must write nothing: the only movements left are those of the fixture's ZZ voucher.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE <> 'ZZ'"),
                        {cia})
                 .toInt(),
             0);
}

void TstCierre::otraFechaMismoNumero()
{
    const QString cia = QStringLiteral("C5");
    nuevaCompania(cia);
    asiento(cia, QDate(2015, 1, 5), {VoucherLine::debito(kBanco, 1000), VoucherLine::credito(kIngreso, 1000)});
    // A closing dated 1/11/2015 is numbered 1112015, four lines long, with the 1000 income
    // balance.
    Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 11, 1)));
    QVERIFY(VoucherWriter(db(), 1).existe(cia, QStringLiteral("2015"), 1112015));
    try {
        // 11/1/2015 maps to the same number but a different date, so it is refused instead of
        // overwriting the November voucher.
        Cierre(db(), 1).ejecutar(parametros(cia, QDate(2015, 1, 11)));
        QFAIL("un cierre no debe reemplazar el de otra fecha");
    } catch (const CierreError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("El comprobante 2015 1112015 es el cierre del 01/11/2015; el cierre del "
                                           "11/01/2015 tendría el mismo número y no puede reemplazarlo."));
    }
    // The stored voucher is still November's, with its date and its lines.
    const Voucher v = VoucherWriter(db(), 1).leer(cia, QStringLiteral("2015"), 1112015);
    QCOMPARE(v.fecha.date(), QDate(2015, 11, 1));
    QCOMPARE(v.lineas.size(), 4);
    QCOMPARE(v.lineas.at(0).valor, 1000.0);
}

// Closes the demo company's working year twice from the command line and checks the outcome with
// queries on `MOVIMIENTOFISCAL`, not by reading the voucher.
void TstCierre::cierraElAnoDemo()
{
    const QString cia = QStringLiteral("01");
    const int ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                             {cia}))
                        .toInt();
    QVERIFY(ano > 2000);
    const QDate fin(ano, 12, 31);
    // %1 takes an optional HAVING clause: empty, the query totals all result accounts (first digit
    // 4 to 7); with the HAVING clause, it counts only accounts still off zero.
    const QString resultados = QStringLiteral(
        "SELECT COUNT(*), COALESCE(SUM(S), 0) FROM (SELECT CUENTA, SUM(COALESCE(VALORDEBITO, 0) - "
        "COALESCE(VALORCREDITO, 0)) S FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ? AND FECHA < ? AND "
        "SUBSTRING(CUENTA FROM 1 FOR 1) IN ('4', '5', '6', '7') GROUP BY CUENTA %1)");
    const QString patrimonio = QStringLiteral(
        "SELECT COALESCE(SUM(COALESCE(VALORDEBITO, 0) - COALESCE(VALORCREDITO, 0)), 0) FROM MOVIMIENTOFISCAL "
        "WHERE CODIGOCOMPANIA = ? AND FECHA < ? AND (CUENTA STARTING WITH '3605' OR CUENTA STARTING WITH '3610')");
    // Midnight of 1 January after the closing date, so that `FECHA < ?` includes anything timed
    // during 31 December.
    const QDateTime hasta(fin.addDays(1), QTime(0, 0));
    QSqlQuery antes = Db::exec(db(), resultados.arg(QString()), {cia, hasta});
    QVERIFY(Db::next(antes));
    const double resultadoAno = Db::number(antes, 1);
    QVERIFY(std::abs(resultadoAno) > 1000);   // the demo year has a result to close
    const double patrimonioAntes = Db::scalar(db(), patrimonio, {cia, hasta}).toDouble();

    const QStringList args = {QStringLiteral("cierre"), m_path, QStringLiteral("--compania"), cia,
                              QStringLiteral("--fecha"), fin.toString(Qt::ISODate)};
    // Runs the CLI in a separate process against the file; status 0 and the summary line on stdout
    // mean the closing was written.
    const CliRun uno = runCorvelaCli(args);
    QVERIFY2(uno.status == 0, qPrintable(uno.err));
    // December 31 numbers as "3112" followed by the year, e.g. 31122015.
    const QString numero = QStringLiteral("3112%1").arg(ano);
    QVERIFY2(uno.out.startsWith(QStringLiteral("Comprobante %1 %2 del 31/12/%1").arg(ano).arg(numero)),
             qPrintable(uno.out));
    QVERIFY(uno.out.contains(QStringLiteral("Transacción Termino Corectamente")));

    // Every income, cost and expense account (and each third party and cost
    // centre of them) is at zero; equity moved by the year's result.
    QCOMPARE(Db::scalar(db(), resultados.arg(QStringLiteral("HAVING ABS(SUM(COALESCE(VALORDEBITO, 0) - "
                                                            "COALESCE(VALORCREDITO, 0))) >= 0.005")),
                        {cia, hasta})
                 .toInt(),
             0);
    // Same check per account and NIT, for auxiliary types T, A and B: no third party keeps a
    // balance either.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT M.CUENTA, M.NIT FROM MOVIMIENTOFISCAL M "
                                             "INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA) WHERE "
                                             "M.CODIGOCOMPANIA = ? AND M.FECHA < ? AND P.TIPOAUXILIAR IN ('T', 'A', 'B') "
                                             "AND SUBSTRING(M.CUENTA FROM 1 FOR 1) IN ('4', '5', '6', '7') "
                                             "GROUP BY M.CUENTA, M.NIT HAVING ABS(SUM(COALESCE(M.VALORDEBITO, 0) - "
                                             "COALESCE(M.VALORCREDITO, 0))) >= 0.005)"),
                        {cia, hasta})
                 .toInt(),
             0);
    const double patrimonioDespues = Db::scalar(db(), patrimonio, {cia, hasta}).toDouble();
    // Equity must move by exactly the closed result, within half a cent; the message prints
    // before, after and result if it does not.
    QVERIFY2(std::abs((patrimonioDespues - patrimonioAntes) - resultadoAno) < 0.005,
             qPrintable(QStringLiteral("%1 %2 %3").arg(patrimonioAntes, 0, 'f', 2).arg(patrimonioDespues, 0, 'f', 2)
                            .arg(resultadoAno, 0, 'f', 2)));

    // Again on the same date: the same voucher, once.
    const CliRun dos = runCorvelaCli(args);
    QVERIFY2(dos.status == 0, qPrintable(dos.err));
    // A second run prints the same summary, and the year's voucher type still holds one voucher.
    QCOMPARE(dos.out, uno.out);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ?"),
                        {cia, QString::number(ano)})
                 .toInt(),
             1);
}

QTEST_GUILESS_MAIN(TstCierre)
#include "tst_cierre.moc"
