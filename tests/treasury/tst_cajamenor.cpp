/*
 * Exercises the petty-cash module: the amount to pay, the voucher lines a movement posts, the
 * period counters, balances, refusals, the receipt strip and the command-line caja-menor command.
 * initTestCase adds voucher types ZC and ZD, two cash accounts, concepts 91 to 95 and a first
 * funding of 10,000,000 for kCaja, and every later test posts into that same database. conteo
 * takes a snapshot of the movement, counter, voucher and line rows, so refusals and failures are
 * checked to leave those counts unchanged. The tests depend on slot order: saldos counts the 1,000
 * posted by contadorDelPeriodo, and dosUsuariosALaVez runs command-line processes in two threads
 * at once.
 */
#include "CajaMenor.h"
#include "CliRunner.h"
#include "Database.h"
#include "FallaInyectada.h"
#include "TestDb.h"
#include "VoucherReport.h"
#include "VoucherWriter.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <thread>

// Petty cash: the movement, its voucher lines, the period counter, the
// balances, the refusals and the receipt strip.
namespace {

// Company of every movement and query here.
const QString kCia = QStringLiteral("01");
// Voucher type of concepts 91 to 94; conteo and lineasDe look only at this type.
const QString kTipo = QStringLiteral("ZC");
// Funded with 10,000,000 in initTestCase and used as the cash account of most movements.
const QString kCaja = QStringLiteral("11059901");       // a cash account of the fixture only
// Never funded, so saldos can post from it and get the insufficient-balance notice.
const QString kCajaVacia = QStringLiteral("11059902");  // another one, never funded
const double kTercero = 900287654;                      // a supplier of the demo

// Returns the first column of the first row as an int, for COUNT and MAX queries as well as single
// values.
int contar(const QSqlDatabase &db, const QString &sql, const QVariantList &v = {})
{
    return Db::scalar(db, sql, v).toInt();
}

} // namespace

class TstCajaMenor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lineas_data();
    void lineas();
    void contadorDelPeriodo();
    void otroUsuarioTomaElNumero();
    void fallaNoDejaNada_data();
    void fallaNoDejaNada();
    void rechazos_data();
    void rechazos();
    void saldos();
    void textosCortados();
    void tirilla();
    void tirillaImposibleNoRegistra_data();
    void tirillaImposibleNoRegistra();
    void lineaDeComandos();
    void demostracion();
    void dosUsuariosALaVez();

private:
    QSqlDatabase db() const { return m_c->db(); }
    CajaMenor::Movimiento base(int concepto) const;
    struct Conteo
    {
        // Row counts taken before and after an operation; equality means the operation left
        // nothing behind in those tables.
        int movimientos, contadores, comprobantes, lineas;
        bool operator==(const Conteo &o) const
        {
            return movimientos == o.movimientos && contadores == o.contadores && comprobantes == o.comprobantes
                && lineas == o.lineas;
        }
    };
    Conteo conteo() const;
    QString lineasDe(int numero) const;

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // The company's open year, read from COMPANIA; every date is built from it except the 2016
    // movement.
    int m_ano = 0;
};

void TstCajaMenor::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("cajamenor.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                .toInt();
    QVERIFY(m_ano > 2000);
    // ZD is used only by concept 95, so dosUsuariosALaVez can count its vouchers without the other
    // tests' vouchers getting in the way.
    for (const QString &t : {kTipo, QStringLiteral("ZD")})
        Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                      "TIPO) VALUES (?, ?, 'CAJA MENOR PRUEBA', '0')"),
                 {kCia, t});
    for (const QString &c : {kCaja, kCajaVacia})
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, MOVIMIENTO, "
                                      "NIVEL) VALUES (?, ?, 'CAJA MENOR PRUEBA', 'S', '5')"),
                 {c, c});
    // 51359501 handles VAT; 51353001 does not.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET ADMINISTRAIVA = 'S' WHERE CUENTA = '51359501'"));
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET ADMINISTRAIVA = 'N' WHERE CUENTA = '51353001'"));
    // The company CREE accounts that the CREE rows of lineas post to: the credit line goes to
    // CTACREE and an assumed CREE is debited to CTACREEASUMIDA.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CTACREE = '23654002', CTACREEASUMIDA = '51350501' "
                                  "WHERE CODIGOCOMPANIA = ?"),
             {kCia});
    // Concept 92 is an income, 93 and 95 post to the account without VAT handling, and 94 has no
    // retention account, which the "retención sin cuenta" row of rechazos relies on.
    const struct
    {
        int item;
        const char *nat;
        const char *cuenta;
        const char *ret;
    } conceptos[] = {{91, "E", "51359501", "23654001"}, {92, "I", "51359501", "23654001"},
                     {93, "E", "51353001", "23654001"}, {94, "E", "51359501", ""},
                     {95, "E", "51353001", "23654001"}};
    for (const auto &c : conceptos)
        Db::exec(db(),
                 QStringLiteral("INSERT INTO MOVIMIENTOCAJAMENORCP (ITEM, TIPOCOMPROBANTE, NATURALEZA, DESCRIPCION, "
                                "CUENTADB, CTARETENCION, CTARETENCIONICA, CTARETENCIONASUMIDA, CTARETENCIONICAASUMIDA) "
                                "VALUES (?, ?, ?, 'CONCEPTO DE PRUEBA', ?, ?, '23680101', '51201001', '51201001')"),
                 {c.item, c.item == 95 ? QStringLiteral("ZD") : kTipo, QString::fromLatin1(c.nat),
                  QString::fromLatin1(c.cuenta), QString::fromLatin1(c.ret)});
    // The fixture's cash: 10,000,000 on the 1st of January.
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("CG");
    v.fecha = QDateTime(QDate(m_ano, 1, 1), QTime(0, 0));
    v.lineas = {VoucherLine::debito(kCaja, 10000000, QStringLiteral("FONDO CAJA MENOR")),
                VoucherLine::credito(QStringLiteral("11100501"), 10000000, QStringLiteral("FONDO CAJA MENOR"))};
    // Posts the funding through the ordinary voucher writer as user 1, so it counts in the cash
    // balances like any voucher.
    VoucherWriter(db(), 1).crear(v);
}

// A movement filled with valid data dated 5 November of the open year; each test changes only the
// fields it is about.
CajaMenor::Movimiento TstCajaMenor::base(int concepto) const
{
    CajaMenor::Movimiento m;
    m.compania = kCia;
    m.concepto = concepto;
    m.cuentaCaja = kCaja;
    m.fecha = QDate(m_ano, 11, 5);
    m.nit = kTercero;
    m.documento = QStringLiteral("F-100");
    m.detalle = QStringLiteral("COMPRA DE PRUEBA");
    return m;
}

TstCajaMenor::Conteo TstCajaMenor::conteo() const
{
    // The movement count covers all rows, while the counter, voucher and line counts cover only
    // type ZC.
    return {contar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCAJAMENOR")),
            contar(db(), QStringLiteral("SELECT COUNT(*) FROM CONSECUTIVO WHERE CODIGOTIPOCOMPROBANTE = ?"), {kTipo}),
            contar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = ?"),
                   {kTipo}),
            contar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE = ?"),
                   {kTipo})};
}

// "ITEM CUENTA TIPO VALOR" of each line, joined by "|"; base and VAT of the first.
QString TstCajaMenor::lineasDe(int numero) const
{
    // Amounts are cut to whole numbers by the qint64 cast, so cents are not shown in the result.
    QStringList r;
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT ITEM, CUENTA, TIPO, VALOR, BASEIVA, VALORIVA FROM MOVIMIENTOCONTABLE "
                                          "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                          "NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, kTipo, numero});
    while (Db::next(q)) {
        QString l = QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(Db::text(q, 1), Db::text(q, 2))
                        .arg(qint64(q.value(3).toDouble()));
        if (q.value(0).toInt() == 1)
            l += QStringLiteral(" %1/%2").arg(qint64(q.value(4).toDouble())).arg(qint64(q.value(5).toDouble()));
        r << l;
    }
    return r.join(QLatin1Char('|'));
}

void TstCajaMenor::lineas_data()
{
    QTest::addColumn<int>("concepto");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("iva");
    QTest::addColumn<double>("retencion");
    QTest::addColumn<bool>("asumida");
    QTest::addColumn<double>("ica");
    QTest::addColumn<bool>("icaAsumida");
    QTest::addColumn<double>("cree");
    QTest::addColumn<bool>("creeAsumida");
    QTest::addColumn<double>("aPagar");
    QTest::addColumn<QString>("naturaleza");
    QTest::addColumn<QString>("lineas");

    // Not assumed: expense 100000 + VAT 19000 = 119000 debit, retention 2500 credit, and cash pays
    // 119000 - 2500 = 116500.
    QTest::newRow("retención no asumida") << 91 << 100000.0 << 19000.0 << 2500.0 << false << 0.0 << false << 0.0 << false
                                          << 116500.0 << "E"
                                          << "1 51359501 D 119000 100000/19000|2 23654001 C 2500|3 11059901 C 116500";
    // Assumed: the company debits the 2500 to the assumed-retention account, so cash pays the full
    // 119000 and the stored nature becomes X.
    QTest::newRow("retención asumida") << 91 << 100000.0 << 19000.0 << 2500.0 << true << 0.0 << false << 0.0 << false
                                       << 119000.0 << "X"
                                       << "1 51359501 D 119000 100000/19000|2 23654001 C 2500|3 51201001 D 2500|"
                                          "4 11059901 C 119000";
    // An income posts the same amounts with debit and credit swapped: cash receives 116500.
    QTest::newRow("ingreso: cada lado al revés")
        << 92 << 100000.0 << 19000.0 << 2500.0 << false << 0.0 << false << 0.0 << false << 116500.0 << "I"
        << "1 51359501 C 119000 100000/19000|2 23654001 D 2500|3 11059901 D 116500";
    // CREE alone: 50000 - 400 = 49600 to pay, with the 400 credited to the company's CTACREE.
    QTest::newRow("solo CREE") << 91 << 50000.0 << 0.0 << 0.0 << false << 0.0 << false << 400.0 << false << 49600.0
                               << "E" << "1 51359501 D 50000 0/0|2 23654002 C 400|3 11059901 C 49600";
    QTest::newRow("solo CREE asumida") << 91 << 50000.0 << 0.0 << 0.0 << false << 0.0 << false << 400.0 << true
                                       << 50000.0 << "Z"
                                       << "1 51359501 D 50000 0/0|2 23654002 C 400|3 51350501 D 400|4 11059901 C 50000";
    // The retention of 5000 lowers the payment, while the assumed ICA of 1932 is credited and
    // debited back, so cash pays 200000 - 5000 = 195000.
    QTest::newRow("ICA asumida y retención") << 91 << 200000.0 << 0.0 << 5000.0 << false << 1932.0 << true << 0.0
                                             << false << 195000.0 << "Y"
                                             << "1 51359501 D 200000 0/0|2 23654001 C 5000|3 23680101 C 1932|"
                                                "4 51201001 D 1932|5 11059901 C 195000";
    // Account 51353001 does not handle VAT, so the 19000 joins the expense in one line of 119000,
    // with base and VAT 0/0.
    QTest::newRow("cuenta sin IVA: el IVA va al gasto")
        << 93 << 100000.0 << 19000.0 << 0.0 << false << 0.0 << false << 0.0 << false << 119000.0 << "E"
        << "1 51353001 D 119000 0/0|2 11059901 C 119000";
}

void TstCajaMenor::lineas()
{
    QFETCH(int, concepto);
    QFETCH(double, valor);
    QFETCH(double, iva);
    QFETCH(double, retencion);
    QFETCH(bool, asumida);
    QFETCH(double, ica);
    QFETCH(bool, icaAsumida);
    QFETCH(double, cree);
    QFETCH(bool, creeAsumida);
    QFETCH(double, aPagar);
    QFETCH(QString, naturaleza);
    QFETCH(QString, lineas);

    CajaMenor::Movimiento m = base(concepto);
    m.valor = valor;
    m.valorIva = iva;
    m.retencion = retencion;
    m.retencionAsumida = asumida;
    m.retencionIca = ica;
    m.icaAsumida = icaAsumida;
    m.retencionCree = cree;
    m.creeAsumida = creeAsumida;
    // valorAPagar is checked on its own before registering, against the same figure registrar
    // returns.
    QCOMPARE(CajaMenor::valorAPagar(m), aPagar);

    // The number is read before registering; registrar must use exactly that one when nobody else
    // posts in between.
    const int esperado = CajaMenor::siguienteComprobante(db(), kCia, kTipo);
    // User 7, so the CODIGOUSUARIO check below shows the lines carry the user given to Registro.
    const CajaMenor::Resultado r = CajaMenor::Registro(db(), 7).registrar(m);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.numero, esperado);
    QCOMPARE(r.valorAPagar, aPagar);
    QCOMPARE(lineasDe(r.numero), lineas);

    // The voucher balances and carries the document, third party and user.
    QSqlQuery t = Db::exec(db(),
                           QStringLiteral("SELECT SUM(VALORDEBITO) - SUM(VALORCREDITO), MIN(DOCUMENTO), MAX(DOCUMENTO1), "
                                          "MIN(NIT), MAX(CODIGOUSUARIO), MIN(FECHA) FROM MOVIMIENTOCONTABLE WHERE "
                                          "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, kTipo, r.numero});
    QVERIFY(Db::next(t));
    QCOMPARE(t.value(0).toDouble(), 0.0);
    QCOMPARE(Db::text(t, 1), QStringLiteral("F-100"));
    QCOMPARE(Db::text(t, 2), QStringLiteral("F-100"));
    QCOMPARE(t.value(3).toDouble(), kTercero);
    QCOMPARE(t.value(4).toInt(), 7);
    QCOMPARE(t.value(5).toDateTime().date(), QDate(m_ano, 11, 5));

    // The movement row as stored.
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT ITEM, NATURALEZA, VALOR, VALORIVA, DESCRIPCION FROM MOVIMIENTOCAJAMENOR "
                                          "WHERE CONSECUTIVO = ?"),
                           {r.consecutivo});
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toInt(), concepto);
    QCOMPARE(Db::text(q, 1), naturaleza);
    QCOMPARE(q.value(2).toDouble(), valor);
    QCOMPARE(q.value(3).toDouble(), iva);
    QCOMPARE(Db::text(q, 4), QStringLiteral("COMPRA DE PRUEBA"));
}

void TstCajaMenor::contadorDelPeriodo()
{
    // A movement of March 2016 (the company's open year moved there for it).
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = '2016' WHERE CODIGOCOMPANIA = ?"), {kCia});
    // The company's year is moved to 2016 so the March 2016 date is accepted, and it is put back
    // right after registering, before any check can stop the test.
    CajaMenor::Movimiento m = base(91);
    m.fecha = QDate(2016, 3, 15);
    m.valor = 1000;
    const CajaMenor::Resultado r = CajaMenor::Registro(db(), 1).registrar(m);
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"), {QString::number(m_ano), kCia});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // The counter of type ZC for period '032016' (month then year) holds the number this
    // movement's voucher got.
    QCOMPARE(contar(db(),
                    QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND VIGENCIA = '032016'"),
                    {kCia, kTipo}),
             r.numero);
    // The movement numbers follow one another.
    QCOMPARE(contar(db(), QStringLiteral("SELECT MAX(CONSECUTIVO) FROM MOVIMIENTOCAJAMENOR")), r.consecutivo);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCAJAMENOR")), r.consecutivo);
}

void TstCajaMenor::otroUsuarioTomaElNumero()
{
    // The window showed number P; before printing, another user posts a
    // voucher of the same type, which takes P. The movement takes P + 1 and
    // the other user's voucher stays whole.
    const int p = CajaMenor::siguienteComprobante(db(), kCia, kTipo);
    Voucher otro;
    otro.compania = kCia;
    otro.tipo = kTipo;
    otro.fecha = QDateTime(QDate(m_ano, 4, 2), QTime(0, 0));
    otro.lineas = {VoucherLine::debito(QStringLiteral("51353001"), 700, QStringLiteral("OTRO USUARIO")),
                   VoucherLine::credito(kCaja, 700, QStringLiteral("OTRO USUARIO"))};
    // The other user's voucher takes the number p that the window would have shown.
    QCOMPARE(VoucherWriter(db(), 2).crear(otro), p);
    CajaMenor::Movimiento m = base(91);
    m.valor = 800;
    const CajaMenor::Resultado r = CajaMenor::Registro(db(), 1).registrar(m);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // The movement moves on to p + 1 rather than writing into voucher p, whose two lines keep user
    // 2.
    QCOMPARE(r.numero, p + 1);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND CODIGOUSUARIO = 2 AND "
                                         "DETALLE = 'OTRO USUARIO'"),
                    {kCia, kTipo, p}),
             2);
}

void TstCajaMenor::fallaNoDejaNada_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("evento");
    QTest::newRow("la fila del movimiento") << "MOVIMIENTOCAJAMENOR" << "INSERT";
    QTest::newRow("el contador del periodo") << "CONSECUTIVO" << "INSERT";
    // Each row makes the database fail on an insert into one of the three tables registrar writes
    // to.
    QTest::newRow("las líneas del comprobante") << "MOVIMIENTOCONTABLE" << "INSERT";
    // No table: nothing is injected, and the failure comes instead from the antesDeConfirmar hook,
    // right before the work is committed.
    QTest::newRow("al final") << "" << "";
}

void TstCajaMenor::fallaNoDejaNada()
{
    QFETCH(QString, tabla);
    QFETCH(QString, evento);
    CajaMenor::Movimiento m = base(91);
    // July of the open year has no counter row yet, so a counter row left behind by a failed
    // registration would show up in the last check.
    m.fecha = QDate(m_ano, 7, 9);   // a month whose counter row does not exist yet
    m.valor = 30000;
    const Conteo antes = conteo();
    const int siguiente = CajaMenor::siguienteComprobante(db(), kCia, kTipo);
    bool fallo = false;
    {
        std::unique_ptr<FallaInyectada> falla;
        if (!tabla.isEmpty())
            falla = std::make_unique<FallaInyectada>(db(), tabla, evento);
        CajaMenor::Registro registro(db(), 1);
        if (tabla.isEmpty())
            registro.antesDeConfirmar = [] { throw Db::DbError(QStringLiteral("falla de prueba")); };
        try {
            registro.registrar(m);
        } catch (const Db::DbError &) {
            fallo = true;
        }
    }
    QVERIFY(fallo);
    // The four counts are as before, the next number is unchanged, and no July counter row exists.
    QVERIFY(conteo() == antes);
    QCOMPARE(CajaMenor::siguienteComprobante(db(), kCia, kTipo), siguiente);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM CONSECUTIVO WHERE CODIGOTIPOCOMPROBANTE = ? AND "
                                         "VIGENCIA = ?"),
                    {kTipo, QStringLiteral("07%1").arg(m_ano)}),
             0);
}

void TstCajaMenor::rechazos_data()
{
    QTest::addColumn<int>("concepto");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<double>("nit");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<int>("anoRelativo");
    QTest::addColumn<double>("retencion");
    QTest::addColumn<QString>("mensaje");

    // A document of only spaces counts as no document.
    QTest::newRow("sin documento") << 91 << "  " << kTercero << kCaja << 0 << 0.0 << "Entre Documento A Cancelar";
    QTest::newRow("tercero no creado") << 91 << "F-1" << 123454321.0 << kCaja << 0 << 0.0 << "Tercero No Creado";
    QTest::newRow("sin nit") << 91 << "F-1" << 0.0 << kCaja << 0 << 0.0 << "Digite Nit Correcto";
    // A date a year after the open year gets the closed-year refusal.
    QTest::newRow("año cerrado") << 91 << "F-1" << kTercero << kCaja << 1 << 0.0 << "Año Ya Cerrado ..........";
    QTest::newRow("no es caja") << 91 << "F-1" << kTercero << "51353001" << 0 << 0.0
                                << "La cuenta 51353001 no es una cuenta de caja";
    // Concept 94 has no retention account, so a retention of 100 is refused with empty brackets in
    // the message.
    QTest::newRow("retención sin cuenta") << 94 << "F-1" << kTercero << kCaja << 0 << 100.0
                                          << "La Cuenta No esta Creada [] (Retenciòn)";
    QTest::newRow("concepto inexistente") << 999 << "F-1" << kTercero << kCaja << 0 << 0.0
                                          << "No existe el concepto de caja menor 999";
}

void TstCajaMenor::rechazos()
{
    QFETCH(int, concepto);
    QFETCH(QString, documento);
    QFETCH(double, nit);
    QFETCH(QString, caja);
    QFETCH(int, anoRelativo);
    QFETCH(double, retencion);
    QFETCH(QString, mensaje);
    CajaMenor::Movimiento m = base(concepto);
    m.documento = documento;
    m.nit = nit;
    m.cuentaCaja = caja;
    m.fecha = QDate(m_ano + anoRelativo, 6, 1);
    m.valor = 1000;
    m.retencion = retencion;
    const Conteo antes = conteo();
    const CajaMenor::Resultado r = CajaMenor::Registro(db(), 1).registrar(m);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, mensaje);
    // Every refusal leaves the four counts unchanged.
    QVERIFY(conteo() == antes);
}

void TstCajaMenor::saldos()
{
    // 10,000,000 funded on 1 January, less the 1,000 paid in March 2016
    // (contadorDelPeriodo); the other cases are dated from June on.
    QCOMPARE(CajaMenor::saldoCaja(db(), kCia, kCaja, QDate(m_ano, 1, 1)), 9999000.0);
    // A code that only begins the cash account's code gives the same total on this date.
    QCOMPARE(CajaMenor::saldoCaja(db(), kCia, QStringLiteral("1105990"), QDate(m_ano, 1, 1)), 9999000.0);
    // Balances add up movements through the given date: 0 on 14 March 2016 and -1,000 from the
    // 15th.
    QCOMPARE(CajaMenor::saldoCaja(db(), kCia, kCaja, QDate(2016, 3, 14)), 0.0);
    QCOMPARE(CajaMenor::saldoCaja(db(), kCia, kCaja, QDate(2016, 3, 15)), -1000.0);
    // The date is written as day, short month name and year, and the amount with dot thousands and
    // comma decimals.
    QCOMPARE(CajaMenor::textoSaldo(QDate(2026, 12, 31), 1234567),
             QStringLiteral("Saldo A la fecha : 31 dic 2026   1.234.567,00"));

    // A payment on the 20th of February counts from that day on, for the
    // account and for the third party on it.
    CajaMenor::Movimiento m = base(93);
    m.fecha = QDate(m_ano, 2, 20);
    m.valor = 250000;
    const CajaMenor::Resultado r = CajaMenor::Registro(db(), 1).registrar(m);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QVERIFY(r.avisos.isEmpty());
    QCOMPARE(CajaMenor::saldoCaja(db(), kCia, kCaja, QDate(m_ano, 2, 19)), 9999000.0);
    QCOMPARE(CajaMenor::saldoCaja(db(), kCia, kCaja, QDate(m_ano, 2, 20)), 9749000.0);
    // The third party's balance on the account holds only its own movements, -1,000 in 2016 and
    // -250,000 on 20 February; the funding carries no third party.
    QCOMPARE(CajaMenor::saldoTercero(db(), kCia, kCaja, kTercero, QDate(m_ano, 2, 20)), -251000.0);
    QCOMPARE(CajaMenor::saldoTercero(db(), kCia, kCaja, kTercero, QDate(m_ano, 2, 19)), -1000.0);

    // From an empty cash account: the notice, and the movement goes on.
    m.cuentaCaja = kCajaVacia;
    m.valor = 5000;
    const CajaMenor::Resultado s = CajaMenor::Registro(db(), 1).registrar(m);
    QVERIFY2(s.ok, qPrintable(s.mensaje));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("No hay Saldo Suficiente")});
    QCOMPARE(CajaMenor::saldoCaja(db(), kCia, kCajaVacia, QDate(m_ano, 2, 20)), -5000.0);

    // The names a typed NIT shows.
    QCOMPARE(CajaMenor::nombreTercero(db(), QStringLiteral("12a")), QStringLiteral("Digite Nit Correcto"));
    QCOMPARE(CajaMenor::nombreTercero(db(), QStringLiteral("123454321")), QStringLiteral("Tercero No Creado"));
    QVERIFY(!CajaMenor::nombreTercero(db(), QStringLiteral("900287654")).isEmpty());
    QVERIFY(CajaMenor::nombreTercero(db(), QStringLiteral("900287654")) != QStringLiteral("Tercero No Creado"));
}

void TstCajaMenor::textosCortados()
{
    CajaMenor::Movimiento m = base(91);
    // Over-long fields are cut when stored rather than refused: 60 characters of detail, 6 of
    // plate, and 10 of document on the voucher lines.
    m.detalle = QString(200, QLatin1Char('D'));
    m.documento = QStringLiteral("DOCUMENTO-MUY-LARGO-0123456789");
    m.centroCosto = QString();
    m.placa = QStringLiteral("ABC123XYZ");
    m.valor = 1000;
    m.retencion = 10;
    const CajaMenor::Resultado r = CajaMenor::Registro(db(), 1).registrar(m);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DESCRIPCION FROM MOVIMIENTOCAJAMENOR WHERE "
                                                           "CONSECUTIVO = ?"),
                                      {r.consecutivo})),
             QString(60, QLatin1Char('D')));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT PLACA FROM MOVIMIENTOCAJAMENOR WHERE CONSECUTIVO = ?"),
                                      {r.consecutivo})),
             QStringLiteral("ABC123"));
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT DOCUMENTO, DETALLE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = 2"),
                           {kCia, kTipo, r.numero});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), QStringLiteral("DOCUMENTO-"));
    // The retention line's detail is "Retencion " followed by the detail already cut to 60
    // characters.
    QCOMPARE(Db::text(q, 1), QStringLiteral("Retencion ") + QString(60, QLatin1Char('D')));
}

void TstCajaMenor::tirilla()
{
    CajaMenor::Movimiento m = base(91);
    m.valor = 100000;
    m.valorIva = 19000;
    m.retencion = 2500;
    const CajaMenor::Resultado r = CajaMenor::Registro(db(), 1).registrar(m);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    VoucherReport::Seleccion s;
    s.compania = kCia;
    s.tipo = kTipo;
    s.desde = s.hasta = r.numero;
    // The strip needs the external pdftotext and pdfinfo tools to read the PDF back.
    const QString pdf = TestDb::tarvoDir() + QStringLiteral("/tirilla.pdf");
    QString error;
    QVERIFY2(VoucherReport::imprimirTirilla(db(), s, pdf, &error), qPrintable(error));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(texto.contains(QStringLiteral("COMPROBANTE CONTABLE")), qPrintable(texto));
    // 116.500,00 is the amount to pay and 119.000,00 the expense with VAT, from the same figures
    // as the first row of lineas.
    QVERIFY(texto.contains(QStringLiteral("116.500,00")));
    QVERIFY(texto.contains(QStringLiteral("119.000,00")));
    QVERIFY(texto.contains(QStringLiteral("Ok!")));
    QVERIFY(texto.contains(QStringLiteral("RECIBIDO")));
    // The strip is narrow: one 80 mm page.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(60000));
    const QString i = QString::fromUtf8(info.readAllStandardOutput());
    // 80 mm is about 226.8 points, so pdfinfo reports a width starting 226 or 227, on a single
    // page.
    QVERIFY2(i.contains(QRegularExpression(QStringLiteral("Page size:\\s+22[67]"))), qPrintable(i));
    QVERIFY2(i.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(i));
}

void TstCajaMenor::lineaDeComandos()
{
    const QString pdf = TestDb::tarvoDir() + QStringLiteral("/cli-tirilla.pdf");
    // Both numbers are worked out before the run, so the first line of output can be compared as a
    // whole.
    const int numero = CajaMenor::siguienteComprobante(db(), kCia, kTipo);
    const int consecutivo = contar(db(), QStringLiteral("SELECT MAX(CONSECUTIVO) FROM MOVIMIENTOCAJAMENOR")) + 1;
    const QStringList comun = {QStringLiteral("caja-menor"), m_path, QStringLiteral("--compania"), kCia,
                               QStringLiteral("--concepto"), QStringLiteral("91"), QStringLiteral("--caja"), kCaja,
                               QStringLiteral("--fecha"), QDate(m_ano, 8, 3).toString(Qt::ISODate),
                               QStringLiteral("--nit"), QStringLiteral("900287654"), QStringLiteral("--documento"),
                               QStringLiteral("F-77")};
    const CliRun ok = runCorvelaCli(comun + QStringList{QStringLiteral("--valor"), QStringLiteral("100000"),
                                                        QStringLiteral("--iva"), QStringLiteral("19000"),
                                                        QStringLiteral("--retencion"), QStringLiteral("2500"),
                                                        QStringLiteral("--asumida"), QStringLiteral("--tirilla"), pdf});
    QVERIFY2(ok.status == 0, qPrintable(ok.err));
    QCOMPARE(ok.out.split(QLatin1Char('\n')).value(0),
             QStringLiteral("Movimiento %1, comprobante ZC %2, valor a pagar 119.000,00").arg(consecutivo).arg(numero));
    QVERIFY(QFile::exists(pdf));
    // --asumida gives the same four lines as the "retención asumida" row of lineas.
    QCOMPARE(lineasDe(numero),
             QStringLiteral("1 51359501 D 119000 100000/19000|2 23654001 C 2500|3 51201001 D 2500|4 11059901 C 119000"));

    const Conteo antes = conteo();
    // "10O" ends in a letter, so --valor is refused; the unknown NIT is refused by the
    // registration; neither run changes the counts.
    const CliRun malo = runCorvelaCli(comun + QStringList{QStringLiteral("--valor"), QStringLiteral("10O")});
    QVERIFY(malo.status != 0);
    QVERIFY2(malo.err.startsWith(QStringLiteral("Error: --valor")), qPrintable(malo.err));
    QStringList sinTercero = comun;
    sinTercero[sinTercero.indexOf(QStringLiteral("900287654"))] = QStringLiteral("123454321");
    const CliRun tercero = runCorvelaCli(sinTercero + QStringList{QStringLiteral("--valor"), QStringLiteral("100")});
    QVERIFY(tercero.status != 0);
    QVERIFY2(tercero.err.contains(QStringLiteral("Tercero No Creado")), qPrintable(tercero.err));
    QVERIFY(conteo() == antes);
}

void TstCajaMenor::demostracion()
{
    // Four concepts (three expenses, one income) and four movements posted
    // in December on their own voucher type, every voucher balanced.
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCAJAMENORCP WHERE ITEM < 90")), 4);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCAJAMENORCP WHERE ITEM < 90 AND "
                                         "NATURALEZA = 'I'")),
             1);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = 'CM' AND FECHA >= ?"),
                    {kCia, QDateTime(QDate(m_ano, 12, 1), QTime(0, 0))}),
             4);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT NUMEROCOMPROBANTE FROM MOVIMIENTOCONTABLE WHERE "
                                         "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CM' GROUP BY NUMEROCOMPROBANTE "
                                         "HAVING SUM(VALORDEBITO) <> SUM(VALORCREDITO))"),
                    {kCia}),
             0);
    QCOMPARE(contar(db(), QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = 'CM' AND VIGENCIA = ?"),
                    {kCia, QStringLiteral("12%1").arg(m_ano)}),
             4);
}

void TstCajaMenor::dosUsuariosALaVez()
{
    // Two streams of movements at the same time, each a corvela-cli process
    // per movement, on two voucher types: the voucher numbers of each type
    // and the movement numbers shared by both never repeat.
    constexpr int kCada = 4;
    // The first number this test's movements can take, so their numbers can be checked as one run
    // without gaps.
    const int primero = contar(db(), QStringLiteral("SELECT MAX(CONSECUTIVO) FROM MOVIMIENTOCAJAMENOR")) + 1;
    auto args = [&](const QString &concepto) {
        return QStringList{QStringLiteral("caja-menor"), m_path, QStringLiteral("--compania"), kCia,
                           QStringLiteral("--concepto"), concepto, QStringLiteral("--caja"), kCaja,
                           QStringLiteral("--fecha"), QDate(m_ano, 9, 9).toString(Qt::ISODate), QStringLiteral("--nit"),
                           QStringLiteral("900287654"), QStringLiteral("--documento"), QStringLiteral("PAR"),
                           QStringLiteral("--valor"), QStringLiteral("1000")};
    };
    QVector<CliRun> runs[2];
    // Each thread appends only to its own vector and runs its four processes one after another;
    // the checks run only after both threads have joined.
    auto stream = [&](int s) {
        // Concept 91 posts as ZC and concept 95 as ZD, so the two streams compete for movement
        // numbers but not for voucher numbers.
        const QStringList a = args(s == 0 ? QStringLiteral("91") : QStringLiteral("95"));
        for (int i = 0; i < kCada; ++i)
            runs[s].append(runCorvelaCli(a, 120000));
    };
    std::thread a(stream, 0), b(stream, 1);
    a.join();
    b.join();
    for (const QVector<CliRun> &rs : runs)
        for (const CliRun &r : rs)
            QVERIFY2(r.status == 0, qPrintable(QStringLiteral("estado %1: %2").arg(r.status).arg(r.err)));
    // Eight distinct movement numbers, with the highest at primero + 7, mean no number was
    // repeated or skipped.
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(DISTINCT CONSECUTIVO) FROM MOVIMIENTOCAJAMENOR WHERE "
                                         "CONSECUTIVO >= ?"),
                    {primero}),
             2 * kCada);
    QCOMPARE(contar(db(), QStringLiteral("SELECT MAX(CONSECUTIVO) FROM MOVIMIENTOCAJAMENOR")), primero + 2 * kCada - 1);
    // ZD is used only here, so four vouchers and a September ZD counter of 4 show each voucher
    // number was taken once.
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = 'ZD'"),
                    {kCia}),
             kCada);
    QCOMPARE(contar(db(), QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = 'ZD' AND VIGENCIA = ?"),
                    {kCia, QStringLiteral("09%1").arg(m_ano)}),
             kCada);
}

// A strip that cannot be written is found out before the movement is
// posted: nothing is registered, and trying again posts it once.
void TstCajaMenor::tirillaImposibleNoRegistra_data()
{
    QTest::addColumn<QString>("tirilla");   // under the test's Tarvo folder
    QTest::addColumn<QString>("motivo");
    // %1 in a reason stands for the test's folder and is filled in before the comparison.
    QTest::newRow("carpeta que no existe") << "/no-existe/t.pdf" << "No existe la carpeta %1/no-existe";
    QTest::newRow("formato desconocido") << "/t.doc" << "Formato de salida no soportado: 't.doc' (use .pdf, .txt, "
                                                        ".html o .png)";
    QTest::newRow("una carpeta") << "/carpeta.pdf" << "%1/carpeta.pdf es una carpeta, no un archivo";
}

void TstCajaMenor::tirillaImposibleNoRegistra()
{
    QFETCH(QString, tirilla);
    QFETCH(QString, motivo);
    const QString dir = TestDb::tarvoDir();
    // The folder named carpeta.pdf serves the third row; the scope guard removes it whenever the
    // test returns, even after a failed check.
    QDir(dir).mkpath(QStringLiteral("carpeta.pdf"));
    auto quitar = qScopeGuard([&] { QDir(dir + QStringLiteral("/carpeta.pdf")).removeRecursively(); });
    const QStringList args = {QStringLiteral("caja-menor"), m_path, QStringLiteral("--compania"), kCia,
                              QStringLiteral("--concepto"), QStringLiteral("91"), QStringLiteral("--caja"), kCaja,
                              QStringLiteral("--fecha"), QDate(m_ano, 8, 4).toString(Qt::ISODate),
                              QStringLiteral("--nit"), QStringLiteral("900287654"), QStringLiteral("--documento"),
                              QStringLiteral("F-78"), QStringLiteral("--valor"), QStringLiteral("5000"),
                              QStringLiteral("--tirilla")};
    const Conteo antes = conteo();
    const CliRun r = runCorvelaCli(args + QStringList{dir + tirilla});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: la tirilla no se puede escribir (%1); no se registró el movimiento\n")
                        .arg(motivo.contains(QStringLiteral("%1")) ? motivo.arg(dir) : motivo));
    QCOMPARE(r.out, QString());
    // Neither the movement nor any voucher row exists, and neither the missing folder nor the .doc
    // file was created.
    QVERIFY(conteo() == antes);
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/no-existe")));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/t.doc")));
}

// QTEST_MAIN creates the application object and runs the slots in declaration order.
QTEST_MAIN(TstCajaMenor)
#include "tst_cajamenor.moc"
