/*
 * Tests the auxiliary ledgers: the summary (resumen), the record sources per account, per document
 * and per cost centre with their groupings, and the per-user document table. It also covers the
 * exchange-rate adjustment, the rendered reports, the xlsx writer and the command line.
 * initTestCase posts twelve two-line vouchers, numbered 9001 to 9012, on 13959501 and 13959502
 * against 27959501, all with one third party and centre C1. Most slots read February of the
 * company's year through febrero(). Several slots that add vouchers or change company dates undo
 * that before their assertions, so a failing check still leaves the fixture as it was.
 */
#include "Auxiliares.h"
#include "AuxiliaresReport.h"
#include "CliRunner.h"
#include "Cuentas.h"
#include "Database.h"
#include "Engine.h"
#include "ExportacionLedger.h"
#include "Sinks.h"
#include "TestDb.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The auxiliary ledgers over the demo company and a small fixture of its own:
// account 13959501 (with third parties) and its counterpart 27959501.
namespace {

const QString kCia = QStringLiteral("01");
const QString kCuenta = QStringLiteral("13959501");
const QString kCuentaMe = QStringLiteral("13959502");   // foreign-currency documents
// Counterpart account of every fixture line; the fixture gives its lines no third party, centre or
// document.
const QString kContra = QStringLiteral("27959501");
// The single third party on every fixture line of 13959501 and 13959502.
const double kNit = 900111222;

// One fixture posting: month and day in the company's year, voucher type, document, side 'D' or
// 'C', local value, foreign-currency value (0 when none) and the account charged. initTestCase
// numbers the postings from 9001 in array order.
struct Linea
{
    int mes, dia;
    const char *tipo;
    const char *documento;
    char lado;
    double valor;
    double otra;
    const char *cuenta;
};

// Each line is posted with its counterpart on kContra.
const Linea kFixture[] = {
    {1, 5, "CG", "F4", 'D', 40, 0, "13959501"},     // only before the range: opening row alone
    {1, 10, "CG", "F1", 'D', 1000, 0, "13959501"},
    {1, 20, "CG", "F1", 'C', 1000, 0, "13959501"},  // F1 cancels out before the range
    {1, 25, "CG", "F2", 'D', 300, 0, "13959501"},
    {2, 10, "CG", "F2", 'D', 500, 0, "13959501"},
    {2, 12, "NI", "F2", 'D', 55, 0, "13959501"},    // IFRS-only
    {2, 15, "PD", "F2", 'D', 70, 0, "13959501"},    // production voucher
    {2, 20, "CG", "F3", 'D', 10, 0, "13959501"},    // 120-character detail
    {2, 28, "CG", "F2", 'C', 200, 0, "13959501"},   // on the last date
    {3, 1, "CG", "F2", 'D', 999, 0, "13959501"},    // the day after
    {2, 3, "CG", "M5", 'D', 1000, 1.000004, "13959502"},   // difference 0.004: nothing
    {2, 4, "CG", "M6", 'D', 2000, 1.5, "13959502"},        // difference -500
};

} // namespace

class TstAuxiliares : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void porCuenta_data();
    void porCuenta();
    void prefijosConTodaSuCuenta_data();
    void prefijosConTodaSuCuenta();
    void rangoSinMovimientoLoDice();
    void sinProducidosEnElTotal();
    void porDocumento();
    void detalleLargoCortado();
    void ajusteCambio();
    void otraMonedaPorCuenta();
    void saldoCorridoDeCadaCuenta();
    void saldoCorridoConHledger();
    void porCentro();
    void cuentasCorrientes();
    void objetosDeLaBase();
    void discriminados_data();
    void discriminados();
    void nitsMasProducidos();
    void centroAperturaDocumentoNiif_data();
    void centroAperturaDocumentoNiif();
    void centroLineasSinDocumento();
    void centroAperturaDeLaCuenta_data();
    void centroAperturaDeLaCuenta();
    void rangoVacioLoDice_data();
    void rangoVacioLoDice();
    void cliRangoVacio_data();
    void cliRangoVacio();
    void hojaConLimiteDeFilas_data();
    void hojaConLimiteDeFilas();
    void cli();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // February of the company's year, for 13959501 alone.
    Auxiliares::Opciones febrero() const;
    // Drains src into one map per record, keyed by field name, and keeps only rows of cuenta when
    // one is given. A source error aborts the whole test run through qFatal.
    QVector<QVariantMap> registros(Rpt::RecordSource &src, const QString &cuenta = {}) const;

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Company year, read once in initTestCase; the _data functions run after it, so they can use
    // it too.
    int m_ano = 0;
};

void TstAuxiliares::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("auxiliares.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // Production voucher type PD, used by the fixture's 70 debit, which the sinProducidos option
    // keeps apart.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'PD', 'PRODUCCION', '0')"),
             {kCia});
    // The three test accounts take lines, third parties and cost centres, and each one is its own
    // IFRS account.
    for (const QString &c : {kCuenta, kCuentaMe, kContra})
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, MOVIMIENTO, "
                                      "RECIBETERCERO, RECIBECENTROCOSTO, TIPOAUXILIAR) VALUES (?, ?, ?, 'S', 'S', 'S', 'T')"),
                 {c, c, QStringLiteral("CUENTA PRUEBA ") + c});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (?, '1', 'TERCERO DE PRUEBA')"),
             {kNit});
    TestDb::centrosDeCosto(db(), {QStringLiteral("C1")});
    VoucherWriter w(db(), 1);
    int n = 0;
    for (const Linea &l : kFixture) {
        Voucher v;
        v.compania = kCia;
        v.tipo = QString::fromLatin1(l.tipo);
        // 9000 + ++n numbers the vouchers 9001 to 9012 in array order, so the first line (F4) is
        // 9001 and the PD line is 9007.
        v.numero = 9000 + (++n);
        v.fecha = QDateTime(QDate(m_ano, l.mes, l.dia), QTime(0, 0));
        // F3 gets a 120-character detail so that detalleLargoCortado can see where it is cut; the
        // other lines read 'Linea' plus their document.
        const QString detalle = QString::fromLatin1(l.documento) == QLatin1String("F3")
                                    ? QStringLiteral("D").repeated(120)
                                    : QStringLiteral("Linea %1").arg(QString::fromLatin1(l.documento));
        VoucherLine a = l.lado == 'D' ? VoucherLine::debito(QString::fromLatin1(l.cuenta), l.valor, detalle)
                                      : VoucherLine::credito(QString::fromLatin1(l.cuenta), l.valor, detalle);
        // Only the fixture-account line carries third party, document, foreign value and centre;
        // the counterpart on kContra carries none of them.
        a.nit = kNit;
        a.documento = QString::fromLatin1(l.documento);
        a.valorOtraMoneda = l.otra;
        a.centroCosto = QStringLiteral("C1");
        // The counterpart takes the opposite side for the same value, so each voucher balances.
        VoucherLine b = l.lado == 'D' ? VoucherLine::credito(kContra, l.valor, detalle)
                                      : VoucherLine::debito(kContra, l.valor, detalle);
        v.lineas = {a, b};
        w.crear(v);
    }
}

Auxiliares::Opciones TstAuxiliares::febrero() const
{
    Auxiliares::Opciones o;
    o.compania = kCia;
    o.desde = QDate(m_ano, 2, 1);
    // The day before March 1 is February 28, or February 29 in a leap year.
    o.hasta = QDate(m_ano, 3, 1).addDays(-1);
    // Equal bounds on 13959501 select that one account.
    o.cuentaDesde = o.cuentaHasta = kCuenta;
    return o;
}

QVector<QVariantMap> TstAuxiliares::registros(Rpt::RecordSource &src, const QString &cuenta) const
{
    QVector<QVariantMap> r;
    const QStringList f = src.fields();
    while (src.next()) {
        QVariantMap m;
        for (int i = 0; i < f.size(); ++i)
            m.insert(f.at(i), src.value(i));
        if (cuenta.isEmpty() || m.value(QStringLiteral("CUENTA")).toString() == cuenta)
            r.append(m);
    }
    if (!src.errorString().isEmpty())
        qFatal("%s", qPrintable(src.errorString()));
    return r;
}

void TstAuxiliares::porCuenta_data()
{
    QTest::addColumn<bool>("sinProducidos");
    QTest::addColumn<bool>("niif");
    QTest::addColumn<QList<double>>("saldos");   // opening, then each line's running balance
    QTest::addColumn<double>("final");
    // The opening 340 is 40 (F4) + 1000 - 1000 (F1) + 300 (F2), all from January. February then
    // adds 500, 70 (PD), 10 and -200, giving 840, 910, 920 and 720.
    QTest::newRow("todas") << false << false << QList<double>{340, 840, 910, 920, 720} << 720.0;
    // Without production vouchers the 70 is not listed, so the lines run 840, 850, 650, while the
    // final balance still counts it: 720.
    QTest::newRow("sin producidos") << true << false << QList<double>{340, 840, 850, 650} << 720.0;
    // With IFRS lines, the NI 55 enters after the 500: 840, 895, 965, 975, 775.
    QTest::newRow("con niif") << false << true << QList<double>{340, 840, 895, 965, 975, 775} << 775.0;
}

void TstAuxiliares::porCuenta()
{
    QFETCH(bool, sinProducidos);
    QFETCH(bool, niif);
    QFETCH(QList<double>, saldos);
    QFETCH(double, final);
    Auxiliares::Opciones o = febrero();
    o.sinProducidos = sinProducidos;
    o.niif = niif;
    // FuenteCuentas shares the summary through a shared pointer; the summary also holds the prefix
    // groups' figures.
    auto res = std::make_shared<const Auxiliares::Resumen>(Auxiliares::resumen(db(), o));
    Auxiliares::FuenteCuentas src(db(), o, res);
    const QVector<QVariantMap> r = registros(src);
    QCOMPARE(r.size(), saldos.size());
    // The first record is the account's opening row, marked FILA 'A'.
    QCOMPARE(r.first().value(QStringLiteral("FILA")).toString(), QStringLiteral("A"));
    for (int i = 0; i < r.size(); ++i)
        QCOMPARE(r.at(i).value(QStringLiteral("SALDO")).toDouble(), saldos.at(i));
    // The last line is the one of the last date; the next day's is out.
    QCOMPARE(r.last().value(QStringLiteral("FECHA")).toDate(), QDate(m_ano, 2, 28));
    QCOMPARE(r.last().value(QStringLiteral("HABER")).toDouble(), 200.0);
    // final() is the account's end balance: 720 with or without production vouchers, 775 when IFRS
    // lines count.
    QCOMPARE(res->cuentas.value(kCuenta).final(), final);
    // The prefix groups add up the account.
    QCOMPARE(res->prefijos.value(QStringLiteral("1395")).inicial, 340.0);
}

// A group's figures take every account under its code, whether the account
// range lists it or not.
void TstAuxiliares::prefijosConTodaSuCuenta_data()
{
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<int>("cuentas");
    QTest::newRow("una cuenta del grupo") << QStringLiteral("13959501") << 1;
    QTest::newRow("dos cuentas del grupo") << QStringLiteral("13959502") << 2;
}

void TstAuxiliares::prefijosConTodaSuCuenta()
{
    QFETCH(QString, hasta);
    QFETCH(int, cuentas);
    Auxiliares::Opciones o = febrero();
    o.cuentaHasta = hasta;
    const Auxiliares::Resumen res = Auxiliares::resumen(db(), o);
    // With hasta 13959501 the range holds one account, with 13959502 it holds two; the group
    // 139595 gives the same figures either way.
    QCOMPARE(res.cuentas.size(), cuentas);
    // 580 = 500 + 70 + 10, the fiscal February debits of 13959501; the NI 55 is left out.
    QCOMPARE(res.cuentas.value(kCuenta).debitos, 580.0);
    const Auxiliares::Cifras g = res.prefijos.value(QStringLiteral("139595"));
    QCOMPARE(g.inicial, 340.0);
    QCOMPARE(g.debitos, 3580.0);    // 580 + the 3,000 of 13959502
    QCOMPARE(g.creditos, 200.0);
    // 3720 = 340 + 3580 - 200.
    QCOMPARE(g.final(), 3720.0);
}

void TstAuxiliares::rangoSinMovimientoLoDice()
{
    Auxiliares::Opciones o = febrero();
    // 13959599 is not in the chart, so no account in the range has lines.
    o.cuentaDesde = o.cuentaHasta = QStringLiteral("13959599");
    try {
        AuxiliaresReport::porCuenta(db(), o);
        QFAIL("un rango sin cuentas no da un informe vacío");
    } catch (const Auxiliares::AuxiliarError &e) {
        // The date in the message is o.hasta, the last day of February.
        QCOMPARE(e.mensaje, QStringLiteral("Ninguna cuenta entre 13959599 y 13959599 tiene movimiento hasta el "
                                           "%1: no hay nada que listar")
                                .arg(o.hasta.toString(QStringLiteral("dd/MM/yyyy"))));
    }
}

void TstAuxiliares::sinProducidosEnElTotal()
{
    Auxiliares::Opciones o = febrero();
    o.sinProducidos = true;
    AuxiliaresReport::Informe inf = AuxiliaresReport::porCuenta(db(), o);
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    const QString t = sink.text();
    QVERIFY2(t.contains(QStringLiteral("Total Cuenta  Mas Producidos")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("Producidos")));
    // The production voucher is number 9007, so 'PD 90' would be the start of it if it were
    // listed.
    QVERIFY(!t.contains(QStringLiteral("PD 90")));    // the production line is not listed...
    QVERIFY(t.contains(QStringLiteral("70,00")));     // ...but its debit is beside the total
    // 510 = 500 + 10, the February debits without the 70 of PD.
    QVERIFY(t.contains(QStringLiteral("510,00")));    // the listed debits
    QVERIFY(t.contains(QStringLiteral("720,00")));    // the final balance counts it
    QVERIFY(t.contains(QStringLiteral("Auxiliar Mayor Detallado")));
    // The last date, February 28, is printed; March 1, the day after, is not.
    QVERIFY(t.contains(QStringLiteral("28/feb/") + QString::number(m_ano)));
    QVERIFY(!t.contains(QStringLiteral("01/mar/") + QString::number(m_ano)));
}

void TstAuxiliares::porDocumento()
{
    Auxiliares::Opciones o = febrero();
    Auxiliares::Construccion c;
    c.usuario = QStringLiteral("7");
    // Another user's rows stay as they are.
    Db::exec(db(), QStringLiteral("INSERT INTO AUXILIARPORDOCUMENTO (USUARIO, CUENTA, TIPO, VALOR) VALUES ('8', 'X', 'D', 1)"));
    QCOMPARE(Auxiliares::construirPorDocumento(db(), o, c), 6);
    auto filas = [this](const QString &sql) {
        return Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM AUXILIARPORDOCUMENTO WHERE ") + sql).toInt();
    };
    // Building for user 7 leaves user 8's row in place.
    QCOMPARE(filas(QStringLiteral("USUARIO = '8'")), 1);
    QCOMPARE(filas(QStringLiteral("USUARIO = '7' AND DOCUMENTO = 'F1'")), 0);   // cancelled out: no opening row
    QCOMPARE(filas(QStringLiteral("USUARIO = '7' AND DOCUMENTO = 'F4' AND TIPO = 'A' AND VALOR = 40")), 1);
    QCOMPARE(filas(QStringLiteral("USUARIO = '7' AND DOCUMENTO = 'F2' AND TIPO = 'A' AND VALOR = 300 AND "
                                  "DETALLE STARTING WITH 'Saldo inicial Documento A: '")), 1);
    QCOMPARE(filas(QStringLiteral("USUARIO = '7' AND CODIGOTIPOCOMPROBANTE = 'NI'")), 0);

    // The source reads back only user 7's rows.
    Auxiliares::FuenteDocumentos src(db(), c.usuario);
    const QVector<QVariantMap> r = registros(src, kCuenta);
    QList<double> saldos;
    QStringList docs;
    for (const QVariantMap &m : r) {
        saldos << m.value(QStringLiteral("SALDO")).toDouble();
        docs << m.value(QStringLiteral("DOCUMENTO")).toString();
    }
    // F2: opening 300, +500, +70 (PD), -200; F3: +10; F4: opening alone.
    QCOMPARE(docs, (QStringList{"F2", "F2", "F2", "F2", "F3", "F4"}));
    QCOMPARE(saldos, (QList<double>{300, 800, 870, 670, 10, 40}));
    QCOMPARE(r.first().value(QStringLiteral("COMPROBANTE")).toString(), QString());   // opening rows show no voucher
    QCOMPARE(r.first().value(QStringLiteral("DEBE")).toDouble(), 0.0);
    // Removes user 8's row so later slots see only the rows they build.
    Db::exec(db(), QStringLiteral("DELETE FROM AUXILIARPORDOCUMENTO WHERE USUARIO = '8'"));
}

void TstAuxiliares::detalleLargoCortado()
{
    Auxiliares::Opciones o = febrero();
    Auxiliares::Construccion c;
    c.usuario = QStringLiteral("7");
    // Rebuilds user 7's rows; F3's 120-character detail is stored with 60 characters once trimmed.
    Auxiliares::construirPorDocumento(db(), o, c);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT CHAR_LENGTH(TRIM(DETALLE)) FROM AUXILIARPORDOCUMENTO WHERE "
                                             "USUARIO = '7' AND DOCUMENTO = 'F3'"))
                 .toInt(),
             60);
    // The account ledger prints it cut to 30 characters with the name.
    auto res = std::make_shared<const Auxiliares::Resumen>(Auxiliares::resumen(db(), o));
    Auxiliares::FuenteCuentas src(db(), o, res);
    bool visto = false;
    for (const QVariantMap &m : registros(src))
        if (m.value(QStringLiteral("DOCUMENTO")).toString() == QLatin1String("F3")) {
            // Thirty D's, then ' -' and the third party's name.
            QCOMPARE(m.value(QStringLiteral("DETALLE")).toString(), QStringLiteral("D").repeated(30) + QStringLiteral(" -TERCERO DE PRUEBA"));
            visto = true;
        }
    QVERIFY(visto);
}

void TstAuxiliares::ajusteCambio()
{
    Auxiliares::Opciones o = febrero();
    o.cuentaDesde = o.cuentaHasta = kCuentaMe;
    Auxiliares::Construccion c;
    c.usuario = QStringLiteral("7");
    // Two rows for user 7 on 13959502, M5 and M6, since the range no longer covers 13959501.
    QCOMPARE(Auxiliares::construirPorDocumento(db(), o, c), 2);
    // At rate 1000, M5's foreign 1.000004 is worth 1,000.004 against 1,000 in the books, a 0.004
    // that rounds to 0. M6's 1.5 is worth 1,500 against 2,000, so -500.
    const auto d = Auxiliares::diferenciasCambio(db(), c.usuario, 1000);
    QCOMPARE(d.size(), 2);
    QCOMPARE(d.at(0).documento, QStringLiteral("M5"));
    QCOMPARE(d.at(0).diferencia, 0.0);     // 0.004 rounds to 0.00
    QCOMPARE(d.at(1).diferencia, -500.0);

    auto lineas = [this](int numero) {
        return Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                               "CODIGOTIPOCOMPROBANTE = 'CG' AND NUMEROCOMPROBANTE = ?"),
                          {kCia, numero})
            .toInt();
    };
    Auxiliares::AjusteCambio a;
    a.compania = kCia;
    a.tipo = QStringLiteral("CG");
    a.fecha = QDate(m_ano, 2, 28);
    a.tasa = 1000;
    // A number in use refuses before writing anything.
    a.numero = 9001;
    // 9001 is the fixture's first voucher; its two lines must still be there after the refusal.
    try {
        Auxiliares::generarAjusteCambio(db(), 1, c.usuario, a);
        QFAIL("debía rechazar el número usado");
    } catch (const Auxiliares::AuxiliarError &e) {
        QCOMPARE(e.mensaje, Auxiliares::kNumeroUsado);
    }
    QCOMPARE(lineas(9001), 2);

    // Only M5 (difference 0.00): nothing written.
    Db::exec(db(), QStringLiteral("DELETE FROM AUXILIARPORDOCUMENTO WHERE USUARIO = '7' AND DOCUMENTO = 'M6'"));
    // With M6's row deleted, only M5 remains, and its difference is 0, so the call writes nothing
    // and returns 0.
    a.numero = 9500;
    QCOMPARE(Auxiliares::generarAjusteCambio(db(), 1, c.usuario, a), 0);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = 'CG' AND NUMEROCOMPROBANTE = 9500"),
                        {kCia})
                 .toInt(),
             0);

    // M6 again. The adjustment is refused whole, nothing written, on an
    // account that takes no lines (the default expense account is a summary
    // one in the demo chart) and in a closed month.
    Auxiliares::construirPorDocumento(db(), o, c);
    // The rebuild above restores M6's row. rechazo checks the message and that no voucher header
    // numbered 9500 was written.
    auto rechazo = [&](const QString &mensaje) {
        try {
            Auxiliares::generarAjusteCambio(db(), 1, c.usuario, a);
            QFAIL("debía rechazar el ajuste");
        } catch (const Auxiliares::AuxiliarError &e) {
            QCOMPARE(e.mensaje, mensaje);
        }
        QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                 "CODIGOTIPOCOMPROBANTE = 'CG' AND NUMEROCOMPROBANTE = 9500"),
                            {kCia})
                     .toInt(),
                 0);
    };
    // With cuentaGasto unset, the adjustment uses the default expense account named in this
    // message, and the chart refuses lines on it.
    rechazo(QStringLiteral("La cuenta 530525 no es de movimiento en el Plan de Cuentas"));
    a.cuentaGasto = QStringLiteral("53052501");
    a.cuentaIngreso = QStringLiteral("42102001");
    // Closing February blocks an adjustment dated February 28; it is reopened right after so later
    // slots can still post in February.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREFEBRERO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    rechazo(QStringLiteral("Febrero Ya Cerrado .........."));
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREFEBRERO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia});

    // M6: credit 500 on its own account with third party and document, debit to the expense account.
    QCOMPARE(Auxiliares::generarAjusteCambio(db(), 1, c.usuario, a), 2);
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT ITEM, CUENTA, TIPO, VALOR, NIT, DOCUMENTO, DETALLE FROM "
                                                "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CG' "
                                                "AND NUMEROCOMPROBANTE = 9500 ORDER BY ITEM"),
                           {kCia});
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(Db::text(q, 1), kCuentaMe);
    QCOMPARE(Db::text(q, 2), QStringLiteral("C"));
    QCOMPARE(Db::number(q, 3), 500.0);
    QCOMPARE(Db::number(q, 4), kNit);
    QCOMPARE(Db::text(q, 5), QStringLiteral("M6"));
    // The rate is printed with dot thousands and comma decimals.
    QCOMPARE(Db::text(q, 6), QStringLiteral("Ajuste Tasa Cambio a: 1.000,00"));
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 1), QStringLiteral("53052501"));
    QCOMPARE(Db::text(q, 2), QStringLiteral("D"));
    QCOMPARE(Db::number(q, 3), 500.0);
    QVERIFY(!Db::next(q));
    // Removes voucher 9500, whose 500 credit on 13959502 would change what otraMonedaPorCuenta
    // expects.
    VoucherWriter(db(), 1).eliminar(kCia, QStringLiteral("CG"), 9500);
}

void TstAuxiliares::otraMonedaPorCuenta()
{
    Auxiliares::Opciones o = febrero();
    o.cuentaDesde = o.cuentaHasta = kCuentaMe;
    auto res = std::make_shared<const Auxiliares::Resumen>(Auxiliares::resumen(db(), o));
    Auxiliares::FuenteCuentas src(db(), o, res);
    const QVector<QVariantMap> r = registros(src);
    // The opening row (13959502 has no earlier lines), then M5 and M6. SALDOOTRA runs 1.000004,
    // then + 1.5 = 2.500004, and SALDO reaches 1000 + 2000 = 3000.
    QCOMPARE(r.size(), 3);
    QCOMPARE(r.at(1).value(QStringLiteral("SALDOOTRA")).toDouble(), 1.000004);
    QCOMPARE(r.at(2).value(QStringLiteral("SALDOOTRA")).toDouble(), 2.500004);
    QCOMPARE(r.at(2).value(QStringLiteral("SALDO")).toDouble(), 3000.0);
    AuxiliaresReport::Informe inf = AuxiliaresReport::otraMonedaPorCuenta(db(), o, true);
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    QVERIFY2(sink.text().contains(QStringLiteral("SALDO OTRA")), qPrintable(sink.text()));
    // '2,50' is 2.500004 printed with two decimals.
    QVERIFY(sink.text().contains(QStringLiteral("2,50")));
}

// Every demo account, from April to December: the running balance after
// each line equals a plain sum of the fiscal lines up to that line, and the
// last one the account's balance at the end of the year.
void TstAuxiliares::saldoCorridoDeCadaCuenta()
{
    Auxiliares::Opciones o;
    o.compania = kCia;
    o.desde = QDate(m_ano, 4, 1);
    o.hasta = QDate(m_ano, 12, 31);
    auto res = std::make_shared<const Auxiliares::Resumen>(Auxiliares::resumen(db(), o));
    // More than 50 accounts makes sure the comparison below covers most of the demo chart.
    QVERIFY(res->cuentas.size() > 50);
    QHash<QString, double> ultimo;
    {
        Auxiliares::FuenteCuentas src(db(), o, res);
        const QStringList f = src.fields();
        const int c = f.indexOf(QStringLiteral("CUENTA")), s = f.indexOf(QStringLiteral("SALDO"));
        // Each record overwrites the account's entry, so the value left is its last running
        // balance. Accounts with no line after March still give their opening row.
        while (src.next())
            ultimo[src.value(c).toString()] = src.value(s).toDouble();
        QVERIFY(src.errorString().isEmpty());
    }
    // Fiscal lines only (voucher types whose TIPO is not 'X'), dated before January 1 of the next
    // year, netted as debit minus credit.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT M.CUENTA, SUM(M.VALORDEBITO - M.VALORCREDITO) FROM MOVIMIENTOCONTABLE M "
                                                "JOIN TIPOCOMPROBANTE T ON T.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND "
                                                "T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
                                                "WHERE M.CODIGOCOMPANIA = ? AND T.TIPO <> 'X' AND M.FECHA < ? GROUP BY M.CUENTA"),
                           {kCia, QDateTime(QDate(m_ano + 1, 1, 1), QTime(0, 0))});
    int cuentas = 0;
    while (Db::next(q)) {
        const QString cuenta = Db::text(q, 0);
        QVERIFY2(ultimo.contains(cuenta), qPrintable(cuenta));
        // Tolerance of half a cent.
        QVERIFY2(qAbs(ultimo.value(cuenta) - Db::number(q, 1)) < 0.005, qPrintable(cuenta));
        ++cuentas;
    }
    // Equal counts show the ledger lists no account that the direct sum lacks.
    QCOMPARE(cuentas, ultimo.size());
}

// The same with hledger's register of the exported journal, line by line.
void TstAuxiliares::saldoCorridoConHledger()
{
    const QString hledger = QStandardPaths::findExecutable(QStringLiteral("hledger"));
    // Skipped, not failed, when hledger is not on the PATH.
    if (hledger.isEmpty())
        QSKIP("hledger no está instalado");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString journal = dir.filePath(QStringLiteral("demo.journal"));
    // Exports the whole year, so the journal holds the lines before July that the running balances
    // start from.
    ExportacionLedger::exportar(db(), kCia, QDate(m_ano, 1, 1), QDate(m_ano, 12, 31), journal);
    const NivelesCuenta niveles = NivelesCuenta::leer(db());

    Auxiliares::Opciones o;
    o.compania = kCia;
    o.desde = QDate(m_ano, 7, 1);
    o.hasta = QDate(m_ano, 12, 31);
    auto res = std::make_shared<const Auxiliares::Resumen>(Auxiliares::resumen(db(), o));
    QHash<QString, QList<double>> nuestros;
    {
        Auxiliares::FuenteCuentas src(db(), o, res);
        const QStringList f = src.fields();
        const int c = f.indexOf(QStringLiteral("CUENTA")), s = f.indexOf(QStringLiteral("SALDO")),
                  fi = f.indexOf(QStringLiteral("FILA"));
        while (src.next())
            if (src.value(fi).toString() == QLatin1String("L"))
                nuestros[src.value(c).toString()] << src.value(s).toDouble();
    }
    int comparadas = 0;
    for (auto it = nuestros.cbegin(); it != nuestros.cend(); ++it) {
        const QString nombre = ExportacionLedger::nombreCuenta(niveles, it.key());
        QProcess p;
        // The account name is anchored with ^ and $ so that sub-accounts do not match. -H makes
        // the running total historical, counting postings before the -b date, and -O csv prints
        // one line per posting.
        p.start(hledger, {QStringLiteral("-f"), journal, QStringLiteral("register"),
                          QStringLiteral("^") + nombre + QStringLiteral("$"), QStringLiteral("-H"), QStringLiteral("-b"),
                          o.desde.toString(Qt::ISODate), QStringLiteral("-O"), QStringLiteral("csv")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QStringList filas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        filas.removeFirst();   // header
        // The same number of postings as ledger lines.
        QCOMPARE(filas.size(), it.value().size());
        for (int i = 0; i < filas.size(); ++i) {
            // The last CSV field is the running total, with its quotes removed.
            const QString total = filas.at(i).section(QLatin1Char(','), -1).remove(QLatin1Char('"'));
            QVERIFY2(qAbs(total.toDouble() - it.value().at(i)) < 0.005,
                     qPrintable(it.key() + QLatin1Char(' ') + filas.at(i)));
        }
        ++comparadas;
    }
    QVERIFY(comparadas > 50);
}

void TstAuxiliares::porCentro()
{
    Auxiliares::Opciones o = febrero();
    // The selection range bounds cost centres: C1 only.
    o.seleccionDesde = o.seleccionHasta = QStringLiteral("C1");
    Auxiliares::FuenteCentros src(db(), o);
    const QVector<QVariantMap> r = registros(src, kCuenta);
    QList<double> saldos, centro;
    QStringList filas;
    for (const QVariantMap &m : r) {
        saldos << m.value(QStringLiteral("SALDO")).toDouble();
        centro << m.value(QStringLiteral("SALDOCENTRO")).toDouble();
        filas << m.value(QStringLiteral("FILA")).toString() + m.value(QStringLiteral("DOCUMENTO")).toString();
    }
    // Each document from its own opening: F2 300 (then +500 +70 -200), F3
    // 0 (then +10); F4 has no line in the period and is not listed.
    QCOMPARE(filas, (QStringList{"AF2", "LF2", "LF2", "LF2", "AF3", "LF3"}));
    QCOMPARE(saldos, (QList<double>{300, 800, 870, 670, 0, 10}));
    // The centre carries on from its opening 340 (F4 40 and F2 300).
    QCOMPARE(r.first().value(QStringLiteral("INICIALCENTRO")).toDouble(), 340.0);
    // SALDOCENTRO does not restart per document: 340 + 500 = 840, + 70 = 910, - 200 = 710,
    // unchanged on F3's opening row, then + 10 = 720.
    QCOMPARE(centro, (QList<double>{340, 840, 910, 710, 710, 720}));
    QCOMPARE(r.first().value(QStringLiteral("CENTRO")).toString(), QStringLiteral("C1"));

    AuxiliaresReport::Informe inf = AuxiliaresReport::porCentro(db(), o);
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    const QString t = sink.text();
    QVERIFY2(t.contains(QStringLiteral("Total Centro de Costos : C1")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("720,00")));
    QVERIFY(t.contains(QStringLiteral("TOTAL CUENTA")));
}

// The statement per cost centre and third party of the "23" accounts, within
// the range of DOCUMENTO1.
void TstAuxiliares::cuentasCorrientes()
{
    // A new account whose only lines are the three below.
    const QString cuenta = QStringLiteral("23959501");
    Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, MOVIMIENTO, RECIBETERCERO) "
                                  "VALUES (?, ?, 'CUENTA CORRIENTE', 'S', 'S')"),
             {cuenta, cuenta});
    VoucherWriter w(db(), 1);
    // R1 is a 500 credit in January, R2 a 200 debit and R9 a 50 debit in February.
    const struct { int mes, dia; char lado; double valor; const char *ref; } lineas[] = {
        {1, 10, 'C', 500, "R1"}, {2, 10, 'D', 200, "R2"}, {2, 11, 'D', 50, "R9"}};
    for (const auto &l : lineas) {
        Voucher v;
        v.compania = kCia;
        v.tipo = QStringLiteral("CG");
        v.fecha = QDateTime(QDate(m_ano, l.mes, l.dia), QTime(0, 0));
        VoucherLine a = l.lado == 'D' ? VoucherLine::debito(cuenta, l.valor, QStringLiteral("Cuota"))
                                      : VoucherLine::credito(cuenta, l.valor, QStringLiteral("Anticipo"));
        a.nit = kNit;
        a.centroCosto = QStringLiteral("C1");
        a.documento1 = QString::fromLatin1(l.ref);
        v.lineas = {a, l.lado == 'D' ? VoucherLine::credito(kContra, l.valor) : VoucherLine::debito(kContra, l.valor)};
        w.crear(v);
    }
    Auxiliares::Opciones o = febrero();
    o.seleccionDesde = o.seleccionHasta = QStringLiteral("C1");
    // The last two arguments bound DOCUMENTO1.
    Auxiliares::FuenteCentros src(db(), o, Auxiliares::FuenteCentros::Agrupacion::CentroTercero, QStringLiteral("R1"),
                                  QStringLiteral("R5"));
    QList<double> saldos;
    for (const QVariantMap &m : registros(src))
        if (m.value(QStringLiteral("NIT")).toDouble() == kNit)
            saldos << m.value(QStringLiteral("SALDO")).toDouble();
    // The opening -500 comes from R1's credit, then -500 + 200 = -300; R9's 50 falls outside R1 to
    // R5.
    QCOMPARE(saldos, (QList<double>{-500, -300}));
    AuxiliaresReport::Informe inf = AuxiliaresReport::cuentasCorrientes(db(), o, QStringLiteral("R1"), QStringLiteral("R5"));
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    // The NIT is printed with dot thousands.
    QVERIFY2(sink.text().contains(QStringLiteral("Total Nit : 900.111.222 TERCERO DE PRUEBA")), qPrintable(sink.text()));
}

// The database-side objects give the figures of the lines.
void TstAuxiliares::objetosDeLaBase()
{
    // With the cut date set to February 1 and the end date to January 31, the views below give the
    // balances before February; the slot sets both dates back to NULL at its end.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET FECHACORTE = ?, FECHAFIN = ? WHERE CODIGOCOMPANIA = ?"),
             {QDateTime(QDate(m_ano, 2, 1), QTime(0, 0)), QDateTime(QDate(m_ano, 1, 31), QTime(0, 0)), kCia});
    auto valor = [this](const QString &sql, const QVariantList &v) { return Db::scalar(db(), sql, v).toDouble(); };
    // 340 is 13959501's January balance: 40 + 1000 - 1000 + 300.
    QCOMPARE(valor(QStringLiteral("SELECT SALDO FROM SALDOCUENTASAUXILIARES WHERE CODIGOCOMPANIA = ? AND CUENTA = ?"),
                   {kCia, kCuenta}),
             340.0);
    QCOMPARE(valor(QStringLiteral("SELECT SALDOCOSTO FROM BALANCESALDOCOSTOS WHERE CODIGOCOMPANIA = ? AND CUENTA = ? "
                                  "AND CODIGOCENTROCOSTO = 'C1'"),
                   {kCia, kCuenta}),
             340.0);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM SALDOFINALAUXILIARES WHERE CODIGOCOMPANIA = ? AND CUENTA = ?"),
                   {kCia, kCuentaMe}),
             0.0);   // its lines start in February
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM CUENTASPORCOMPANIA WHERE CODIGOCOMPANIA = ? AND CUENTA = ?"),
                   {kCia, kCuentaMe}),
             1.0);
    // The third argument picks a side. For F1 at January 31 the 'C' call gives its 1,000 of
    // credits even though its debits cancel them; for F2 at February 28 the 'D' call sums the
    // debits.
    const QString sp = QStringLiteral("SELECT SALDO FROM SP_SALDOXDOC(?, ?, ?, ?, NULL, ?)");
    const QDateTime enero31(QDate(m_ano, 1, 31), QTime(0, 0));
    QCOMPARE(valor(sp, {kCia, kCuenta, QStringLiteral("D"), enero31, QStringLiteral("F2")}), 300.0);
    QCOMPARE(valor(sp, {kCia, kCuenta, QStringLiteral("C"), enero31, QStringLiteral("F1")}), 1000.0);
    QCOMPARE(valor(sp, {kCia, kCuenta, QStringLiteral("D"), QDateTime(QDate(m_ano, 2, 28), QTime(0, 0)),
                        QStringLiteral("F2")}),
             870.0);   // 300 + 500 + 70 (the IFRS-only 55 is not fiscal)
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET FECHACORTE = NULL, FECHAFIN = NULL WHERE CODIGOCOMPANIA = ?"), {kCia});
}

void TstAuxiliares::discriminados_data()
{
    using A = Auxiliares::FuenteCentros::Agrupacion;
    // Agrupacion is passed as an int so it can be a test column.
    QTest::addColumn<int>("agrupacion");
    QTest::addColumn<QString>("desde");   // reference range
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QList<double>>("saldos");
    // Every fixture line has one third party and C1, so these groupings give 13959501's own
    // ledger: 340, 840, 910, 920, 720.
    const QList<double> porFecha{340, 840, 910, 920, 720};
    // The range bounds third parties here, and '1' to '99999999999' covers kNit.
    QTest::newRow("Nits") << int(A::CuentaTercero) << "1" << "99999999999" << "900111222" << porFecha;
    // Group keys are joined with '|': centre and NIT here, NIT and the empty plate for Nit Placa.
    // The Centro de Costos row carries the balance across documents: 340, F2's lines to 840, 910,
    // 710, then F3's 10 to 720.
    QTest::newRow("Nit Y C.Costo") << int(A::CuentaCentroTercero) << "900111222" << "900111222" << "C1|900111222"
                                   << porFecha;
    // The cost-centre ledger lists by document: F2's lines, then F3's.
    QTest::newRow("Centro de Costos") << int(A::CuentaCentro) << "C1" << "C1" << "C1"
                                      << QList<double>{340, 840, 910, 710, 720};
    QTest::newRow("Nit Placa") << int(A::CuentaTerceroPlaca) << "" << "" << "900111222|" << porFecha;
    // No line has a plate, so the one group is empty. Por Documento, below, restarts at each
    // document: F2 goes from 300 to 670, F3 from 0 to 10, and F4 stays at 40.
    QTest::newRow("Placa") << int(A::CuentaPlaca) << "" << "" << "" << porFecha;
    // By document: F2 from its opening 300, F3 alone, F4 its opening only (F1 cancelled out).
    QTest::newRow("Por Documento") << int(A::CuentaDocumento) << "" << "" << "F2,F3,F4"
                                   << QList<double>{300, 800, 870, 670, 0, 10, 40};
}

// The fixture's lines all carry one third party, cost centre C1 and no
// plate: every grouping gives the account's own figures.
void TstAuxiliares::discriminados()
{
    QFETCH(int, agrupacion);
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(QString, grupo);
    QFETCH(QList<double>, saldos);
    Auxiliares::Opciones o = febrero();
    o.seleccionDesde = desde;
    o.seleccionHasta = hasta;
    // Rebuilds the enum from its int column.
    Auxiliares::FuenteCentros src(db(), o, Auxiliares::FuenteCentros::Agrupacion(agrupacion));
    QList<double> vistos;
    QSet<QString> grupos;
    // Collects every group seen on 13959501's rows; they are compared as a set, so order and
    // repeats do not count.
    for (const QVariantMap &m : registros(src, kCuenta)) {
        vistos << m.value(QStringLiteral("SALDO")).toDouble();
        grupos << m.value(QStringLiteral("GRUPO")).toString();
    }
    QCOMPARE(vistos, saldos);
    const QStringList esperados = grupo.split(QLatin1Char(','));
    QCOMPARE(grupos, QSet<QString>(esperados.begin(), esperados.end()));

    o.seleccionDesde = o.seleccionHasta = QString();   // "Saldos" bounds third parties only
    // With no bound, the balances per NIT list each third party's figure before February: 340.
    AuxiliaresReport::Informe inf = AuxiliaresReport::saldosPorNit(db(), o);
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    QVERIFY2(sink.text().contains(QStringLiteral("340,00")), qPrintable(sink.text()));
}

// "Nits" with production vouchers kept apart: the production line is not
// listed, its debit goes beside "Total Nit  Mas Producidos" and the
// third party's balance counts it.
void TstAuxiliares::nitsMasProducidos()
{
    using A = Auxiliares::FuenteCentros::Agrupacion;
    Auxiliares::Opciones o = febrero();
    o.sinProducidos = true;
    Auxiliares::FuenteCentros src(db(), o, A::CuentaTercero);
    QList<double> saldos;
    for (const QVariantMap &m : registros(src, kCuenta)) {
        saldos << m.value(QStringLiteral("SALDO")).toDouble();
        // Every row of the third party carries the production voucher's 70 debit separately, in
        // PDDEBE.
        QCOMPARE(m.value(QStringLiteral("PDDEBE")).toDouble(), 70.0);
        QCOMPARE(m.value(QStringLiteral("PDHABER")).toDouble(), 0.0);
        QVERIFY(!m.value(QStringLiteral("COMPROBANTE")).toString().startsWith(QLatin1String("PD")));
    }
    // Listed lines only: 340 + 500 = 840, + 10 = 850, - 200 = 650; the 70 is kept out of the
    // running balance.
    QCOMPARE(saldos, (QList<double>{340, 840, 850, 650}));

    AuxiliaresReport::Informe inf = AuxiliaresReport::discriminado(db(), o, A::CuentaTercero);
    Rpt::TextSink sink;
    QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
    const QString t = sink.text();
    QVERIFY2(t.contains(QStringLiteral("Total Nit  Mas Producidos")), qPrintable(t));
    // With the option on, the usual 'Total Nit : ' caption is replaced.
    QVERIFY(!t.contains(QStringLiteral("Total Nit : ")));
    QVERIFY(t.contains(QStringLiteral("70,00")));     // beside the total
    QVERIFY(t.contains(QStringLiteral("510,00")));    // the listed debits
    QVERIFY(t.contains(QStringLiteral("720,00")));    // the balance counts the production voucher

    // Without the option the production line is listed and the caption is the usual one.
    o.sinProducidos = false;
    AuxiliaresReport::Informe todo = AuxiliaresReport::discriminado(db(), o, A::CuentaTercero);
    Rpt::TextSink s2;
    QVERIFY(Rpt::render(todo.report, *todo.fuente, s2).ok);
    QVERIFY(s2.text().contains(QStringLiteral("Total Nit : 900.111.222")));
    QVERIFY(!s2.text().contains(QStringLiteral("Mas Producidos")));
}

void TstAuxiliares::centroAperturaDocumentoNiif_data()
{
    QTest::addColumn<bool>("niif");
    QTest::addColumn<double>("apertura");   // F2's opening in the cost-centre ledger
    QTest::newRow("fiscal") << false << 300.0;
    QTest::newRow("con niif") << true << 333.0;
}

// An IFRS-only line of F2 before the range counts in the document's opening
// only with "Con Movimiento Niif".
void TstAuxiliares::centroAperturaDocumentoNiif()
{
    QFETCH(bool, niif);
    QFETCH(double, apertura);
    VoucherWriter w(db(), 1);
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("NI");
    // Voucher NI 9901 on January 15: a 33 debit on F2 in C1, before the range.
    v.numero = 9901;
    v.fecha = QDateTime(QDate(m_ano, 1, 15), QTime(0, 0));
    VoucherLine a = VoucherLine::debito(kCuenta, 33, QStringLiteral("Ajuste niif"));
    a.nit = kNit;
    a.documento = QStringLiteral("F2");
    a.centroCosto = QStringLiteral("C1");
    v.lineas = {a, VoucherLine::credito(kContra, 33, QStringLiteral("Ajuste niif"))};
    w.crear(v);
    Auxiliares::Opciones o = febrero();
    o.niif = niif;
    o.seleccionDesde = o.seleccionHasta = QStringLiteral("C1");
    Auxiliares::FuenteCentros src(db(), o);
    const QVector<QVariantMap> r = registros(src, kCuenta);
    // Removed before the checks, so a failing check does not leave it for later slots.
    w.eliminar(kCia, QStringLiteral("NI"), 9901);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.first().value(QStringLiteral("DOCUMENTO")).toString(), QStringLiteral("F2"));
    // F2's opening is 300 for fiscal lines, and 300 + 33 = 333 with IFRS lines.
    QCOMPARE(r.first().value(QStringLiteral("SALDO")).toDouble(), apertura);
}

// Lines without document form one group of the cost-centre ledger that
// starts from their own balance before the first date.
void TstAuxiliares::centroLineasSinDocumento()
{
    VoucherWriter w(db(), 1);
    // Vouchers 9902 (January 20, 25) and 9903 (February 5, 5), each with a centre but no document
    // or third party.
    const struct { int numero, mes, dia; double valor; } lineas[] = {{9902, 1, 20, 25}, {9903, 2, 5, 5}};
    for (const auto &l : lineas) {
        Voucher v;
        v.compania = kCia;
        v.tipo = QStringLiteral("CG");
        v.numero = l.numero;
        v.fecha = QDateTime(QDate(m_ano, l.mes, l.dia), QTime(0, 0));
        VoucherLine a = VoucherLine::debito(kCuenta, l.valor, QStringLiteral("Sin documento"));
        a.centroCosto = QStringLiteral("C1");
        v.lineas = {a, VoucherLine::credito(kContra, l.valor, QStringLiteral("Sin documento"))};
        w.crear(v);
    }
    Auxiliares::Opciones o = febrero();
    o.seleccionDesde = o.seleccionHasta = QStringLiteral("C1");
    Auxiliares::FuenteCentros src(db(), o);
    const QVector<QVariantMap> r = registros(src, kCuenta);
    // Deleted before the checks, as in centroAperturaDocumentoNiif.
    for (const auto &l : lineas)
        w.eliminar(kCia, QStringLiteral("CG"), l.numero);
    QList<double> saldos;
    for (const QVariantMap &m : r)
        if (m.value(QStringLiteral("DOCUMENTO")).toString().isEmpty())
            saldos << m.value(QStringLiteral("SALDO")).toDouble();
    // The group without document opens at 25 and reaches 25 + 5 = 30.
    QCOMPARE(saldos, (QList<double>{25, 30}));
    // The centre's opening counts them too: 340 + 25.
    QCOMPARE(r.first().value(QStringLiteral("INICIALCENTRO")).toDouble(), 365.0);
}

void TstAuxiliares::centroAperturaDeLaCuenta_data()
{
    QTest::addColumn<QString>("centros");   // the selection range, "" for every centre
    QTest::addColumn<bool>("niif");
    QTest::addColumn<double>("inicialCuenta");
    QTest::addColumn<double>("finalCuenta");
    // Before February: C1 100 (document A1), C2 40, and an IFRS-only 5 on C2.
    QTest::newRow("todos los centros") << QString() << false << 140.0 << 150.0;
    QTest::newRow("solo C1: la cuenta abre con todos sus centros") << QStringLiteral("C1") << false << 140.0 << 150.0;
    QTest::newRow("con niif") << QString() << true << 145.0 << 155.0;
}

// The cost-centre ledger opens the account with all its lines before the
// first date (every centre) and each centre with its own: C1 from 100 while
// the account starts from 140. The company keeps the dates the summary views
// read: FECHAINICIO 1 January, FECHACORTE the first date, FECHAFIN the day
// before.
void TstAuxiliares::centroAperturaDeLaCuenta()
{
    QFETCH(QString, centros);
    QFETCH(bool, niif);
    QFETCH(double, inicialCuenta);
    QFETCH(double, finalCuenta);
    const QString cuenta = QStringLiteral("51959501");
    // Each data row runs this slot, so the account is inserted only the first time.
    if (!Db::scalar(db(), QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta}).isValid())
        Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, MOVIMIENTO, "
                                      "RECIBECENTROCOSTO, TIPOAUXILIAR) VALUES (?, ?, 'GASTO POR CENTROS', 'S', 'S', 'C')"),
                 {cuenta, cuenta});
    TestDb::centrosDeCosto(db(), {QStringLiteral("C2")});
    VoucherWriter w(db(), 1);
    // Two lines before February, on C1 and C2, one IFRS-only line on C2, and C1's single February
    // line.
    const struct { const char *tipo; int numero, mes, dia; const char *centro, *documento; double valor; } lineas[] = {
        {"CG", 9911, 1, 10, "C1", "A1", 100}, {"CG", 9912, 1, 12, "C2", "A2", 40}, {"NI", 9913, 1, 14, "C2", "A2", 5},
        {"CG", 9914, 2, 5, "C1", "A1", 10}};
    for (const auto &l : lineas) {
        Voucher v;
        v.compania = kCia;
        v.tipo = QString::fromLatin1(l.tipo);
        v.numero = l.numero;
        v.fecha = QDateTime(QDate(m_ano, l.mes, l.dia), QTime(0, 0));
        VoucherLine a = VoucherLine::debito(cuenta, l.valor, QStringLiteral("Gasto"));
        a.centroCosto = QString::fromLatin1(l.centro);
        a.documento = QString::fromLatin1(l.documento);
        v.lineas = {a, VoucherLine::credito(kContra, l.valor, QStringLiteral("Gasto"))};
        w.crear(v);
    }
    Auxiliares::Opciones o = febrero();
    o.cuentaDesde = o.cuentaHasta = cuenta;
    o.seleccionDesde = o.seleccionHasta = centros;
    o.niif = niif;
    // The source and the report live inside the block below; their records and text are kept for
    // the checks that follow the cleanup.
    QVector<QVariantMap> r;
    QString texto;
    {
        Auxiliares::FuenteCentros src(db(), o);
        r = registros(src);
        AuxiliaresReport::Informe inf = AuxiliaresReport::porCentro(db(), o);
        Rpt::TextSink sink;
        if (Rpt::render(inf.report, *inf.fuente, sink).ok)
            texto = sink.text();
    }
    QVariantList fechas;
    {
        QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT FECHAINICIO, FECHACORTE, FECHAFIN FROM COMPANIA "
                                                    "WHERE CODIGOCOMPANIA = ?"),
                               {kCia});
        if (Db::next(q))
            fechas = {q.value(0), q.value(1), q.value(2)};
    }
    // Vouchers and company dates are removed before any check, so a failure leaves no trace for
    // later slots.
    for (const auto &l : lineas)
        w.eliminar(kCia, QString::fromLatin1(l.tipo), l.numero);
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET FECHAINICIO = NULL, FECHACORTE = NULL, FECHAFIN = NULL "
                                  "WHERE CODIGOCOMPANIA = ?"),
             {kCia});

    // C2 has no line in February: only C1's document A1, its opening and its line.
    QCOMPARE(r.size(), 2);
    const QStringList campos{QStringLiteral("FILA"), QStringLiteral("CENTRO"), QStringLiteral("SALDO"),
                             QStringLiteral("INICIALCENTRO"), QStringLiteral("SALDOCENTRO"),
                             QStringLiteral("INICIALCUENTA"), QStringLiteral("SALDOCUENTA")};
    // Row A is C1's document A1 at its opening 100, and row L adds February's 10. The account
    // columns open at 100 + 40 = 140, or 145 with the IFRS 5, and end 10 higher, whichever centres
    // are selected.
    const QVariantList esperados[] = {{QStringLiteral("A"), QStringLiteral("C1"), 100.0, 100.0, 100.0, inicialCuenta,
                                       inicialCuenta},
                                      {QStringLiteral("L"), QStringLiteral("C1"), 110.0, 100.0, 110.0, inicialCuenta,
                                       finalCuenta}};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < campos.size(); ++c)
            QVERIFY2(r.at(i).value(campos.at(c)) == esperados[i].at(c),
                     qPrintable(QStringLiteral("fila %1 %2: %3").arg(i).arg(campos.at(c), r.at(i).value(campos.at(c)).toString())));
    QCOMPARE(fechas.size(), 3);
    QCOMPARE(fechas.at(0).toDateTime().date(), QDate(m_ano, 1, 1));
    QCOMPARE(fechas.at(1).toDateTime().date(), QDate(m_ano, 2, 1));
    QCOMPARE(fechas.at(2).toDateTime().date(), QDate(m_ano, 1, 31));
    // The account's header and total carry its own opening and balance.
    const QString inicial = niif ? QStringLiteral("145,00") : QStringLiteral("140,00");
    const QString final_ = niif ? QStringLiteral("155,00") : QStringLiteral("150,00");
    // The regular expressions allow any spacing between each caption and its amount.
    QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Saldo Anterior\\s+") + inicial)), qPrintable(texto));
    QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("TOTAL CUENTA.*") + final_)), qPrintable(texto));
}

void TstAuxiliares::rangoVacioLoDice_data()
{
    QTest::addColumn<int>("informe");
    QTest::addColumn<QString>("esperado");
    // The sentence names the account range and a period: 'hasta el' for most ledgers, 'del ... al'
    // for the cost-centre ledger, and 'antes del' for the balances per NIT, whose figures come
    // from before the first date.
    const QString hasta = QStringLiteral("Ninguna cuenta entre 13959599 y 13959599 tiene movimiento hasta el 20/02/%1: "
                                         "no hay nada que listar").arg(m_ano);
    QTest::newRow("por cuenta") << 0 << hasta;
    QTest::newRow("otra moneda por cuenta") << 1 << hasta;
    QTest::newRow("por centro de costos")
        << 2 << QStringLiteral("Ninguna cuenta entre 13959599 y 13959599 tiene movimiento del 01/02/%1 al 20/02/%1: "
                               "no hay nada que listar").arg(m_ano);
    QTest::newRow("discriminado por nits") << 3 << hasta;
    QTest::newRow("por documento") << 4 << hasta;
    QTest::newRow("por nit y documento") << 5 << hasta;
    QTest::newRow("por nit otra moneda") << 6 << hasta;
    QTest::newRow("saldos por nit")
        << 7 << QStringLiteral("Ninguna cuenta entre 13959599 y 13959599 tiene movimiento antes del 01/02/%1: "
                               "no hay nada que listar").arg(m_ano);
    // The current-accounts report names the range 23 to 23, not the account it was given.
    QTest::newRow("cuentas corrientes")
        << 8 << QStringLiteral("Ninguna cuenta entre 23 y 23 tiene movimiento hasta el 20/02/%1: "
                               "no hay nada que listar").arg(m_ano);
}

// A range that finds nothing is refused with a sentence, never an empty listing.
void TstAuxiliares::rangoVacioLoDice()
{
    QFETCH(int, informe);
    QFETCH(QString, esperado);
    using A = Auxiliares::FuenteCentros::Agrupacion;
    Auxiliares::Opciones o = febrero();
    // Ends on February 20 so that the message shows a date other than the month's last day.
    o.hasta = QDate(m_ano, 2, 20);
    o.cuentaDesde = o.cuentaHasta = QStringLiteral("13959599");
    const QString usuario = QStringLiteral("VACIO");
    // Reports 5 and 6 read the per-user document table, so it is built first for user VACIO; it
    // gets no rows.
    if (informe == 5 || informe == 6) {
        Auxiliares::Construccion c;
        c.usuario = usuario;
        QCOMPARE(Auxiliares::construirPorDocumento(db(), o, c), 0);
    }
    try {
        switch (informe) {
        case 0: AuxiliaresReport::porCuenta(db(), o); break;
        case 1: AuxiliaresReport::otraMonedaPorCuenta(db(), o, false); break;
        case 2: AuxiliaresReport::porCentro(db(), o); break;
        case 3: AuxiliaresReport::discriminado(db(), o, A::CuentaTercero); break;
        case 4: AuxiliaresReport::discriminado(db(), o, A::CuentaDocumento); break;
        case 5: AuxiliaresReport::porDocumento(db(), o, usuario); break;
        case 6: AuxiliaresReport::otraMoneda(db(), o, usuario, 1000); break;
        case 7: AuxiliaresReport::saldosPorNit(db(), o); break;
        case 8: AuxiliaresReport::cuentasCorrientes(db(), o, QStringLiteral("ZZ1"), QStringLiteral("ZZ2")); break;
        default: QFAIL("informe desconocido");
        }
        // Reached only when the report was built without throwing.
        QFAIL("un rango sin movimiento no da un informe vacío");
    } catch (const Auxiliares::AuxiliarError &e) {
        QCOMPARE(e.mensaje, esperado);
    }
}

void TstAuxiliares::cliRangoVacio_data()
{
    QTest::addColumn<QString>("por");
    QTest::addColumn<QString>("cuando");
    QTest::newRow("cuenta") << QStringLiteral("cuenta") << QStringLiteral("hasta el 20/02/%1");
    QTest::newRow("tercero") << QStringLiteral("tercero") << QStringLiteral("hasta el 20/02/%1");
    QTest::newRow("centro") << QStringLiteral("centro") << QStringLiteral("del 01/02/%1 al 20/02/%1");
}

// The command line says what the window says, and fails the same way for
// every ledger.
void TstAuxiliares::cliRangoVacio()
{
    QFETCH(QString, por);
    QFETCH(QString, cuando);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString salida = dir.filePath(QStringLiteral("vacio.pdf"));
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("auxiliar"), m_path,
                                    QStringLiteral("--compania"), kCia, QStringLiteral("--desde"),
                                    QDate(m_ano, 2, 1).toString(Qt::ISODate), QStringLiteral("--hasta"),
                                    QDate(m_ano, 2, 20).toString(Qt::ISODate), QStringLiteral("--cuenta"),
                                    QStringLiteral("13959599"), QStringLiteral("--por"), por, QStringLiteral("--salida"),
                                    salida});
    // A refusal ends with a positive exit status.
    QVERIFY(r.status > 0);
    QVERIFY2(r.err.contains(QStringLiteral("Ninguna cuenta entre 13959599 y 13959599 tiene movimiento %1: no hay nada "
                                           "que listar")
                                .arg(cuando.arg(m_ano))),
             qPrintable(r.err));
    // Nothing is written for a refused ledger.
    QVERIFY(!QFile::exists(salida));
}

void TstAuxiliares::hojaConLimiteDeFilas_data()
{
    QTest::addColumn<qint64>("maxFilas");
    QTest::addColumn<bool>("cabe");
    // The account's ledger in February: its opening and four lines.
    QTest::newRow("cabe justo") << qint64(5) << true;
    QTest::newRow("una fila de mas") << qint64(4) << false;
    QTest::newRow("limite de la hoja") << qint64(1048575) << true;
}

// A ledger that does not fit the sheet is refused whole, never cut, and
// leaves no file; one that fits is written row by row.
void TstAuxiliares::hojaConLimiteDeFilas()
{
    QFETCH(qint64, maxFilas);
    QFETCH(bool, cabe);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("auxiliar.xlsx"));
    Auxiliares::Opciones o = febrero();
    o.cuentaDesde = o.cuentaHasta = kCuenta;
    auto res = std::make_shared<const Auxiliares::Resumen>(Auxiliares::resumen(db(), o));
    Auxiliares::FuenteCuentas src(db(), o, res);
    QString error;
    // Returns -1 with the error set when the rows exceed maxFilas; otherwise it returns the number
    // of ledger lines, openings excluded.
    const qint64 n = AuxiliaresReport::escribirHoja(src, path, &error, maxFilas);
    if (!cabe) {
        QCOMPARE(n, qint64(-1));
        QCOMPARE(error, QStringLiteral("El auxiliar tiene 5 filas y una hoja de cálculo admite 4; acote las cuentas "
                                       "o las fechas, o genérelo en .pdf o .txt"));
        QVERIFY(!QFile::exists(path));
        return;
    }
    // Four: the February lines, without the opening row.
    QVERIFY2(n == 4, qPrintable(error));
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(path, &error);
    QVERIFY2(libro.has_value(), qPrintable(error));
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.lastRow(), 6);   // the titles and five rows
    QCOMPARE(h.text(1, 9), QStringLiteral("SALDO"));
    QCOMPARE(h.text(2, 1), kCuenta);
    // Column 9 is SALDO and column 8 the credit. Row 2 is the opening 340; row 6 is the February
    // 28 line, with credit 200 and balance 720.
    QCOMPARE(h.value(2, 9).number(), 340.0);   // the opening
    QCOMPARE(h.value(6, 8).number(), 200.0);   // the credit of the last date
    QCOMPARE(h.value(6, 9).number(), 720.0);
}

void TstAuxiliares::cli()
{
    // Written under TestDb::tarvoDir() and removed once read.
    const QString txt = TestDb::tarvoDir() + QStringLiteral("/AuxiliarPorNit.txt");
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("auxiliar"), m_path,
                                    QStringLiteral("--compania"), kCia, QStringLiteral("--desde"),
                                    QDate(m_ano, 2, 1).toString(Qt::ISODate), QStringLiteral("--hasta"),
                                    QDate(m_ano, 2, 28).toString(Qt::ISODate), QStringLiteral("--cuenta"), kCuenta,
                                    QStringLiteral("--por"), QStringLiteral("tercero"), QStringLiteral("--salida"), txt});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("6 filas")));
    QFile f(txt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A .txt output has one line per ledger line, with fields separated by '*'.
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    f.close();
    QFile::remove(txt);
    // The four lines of the period (openings are not lines).
    QCOMPARE(lineas.size(), 4);
    // The third line is F2's credit of February 28. Its balance, 670 = 300 + 500 + 70 - 200, runs
    // from F2's own opening, not from the account's 340.
    QVERIFY2(lineas.at(2).startsWith(kCuenta + QStringLiteral("*28/feb/")), qPrintable(lineas.at(2)));
    QVERIFY2(lineas.at(2).endsWith(QStringLiteral("*F2**0,00*200,00*670,00")), qPrintable(lineas.at(2)));

    // Month 13 is not a date, so the command fails with that message and writes no file.
    const CliRun malo = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("auxiliar"), m_path,
                                       QStringLiteral("--compania"), kCia, QStringLiteral("--desde"),
                                       QStringLiteral("2026-13-01"), QStringLiteral("--hasta"),
                                       QStringLiteral("2026-02-28"), QStringLiteral("--salida"), txt});
    QVERIFY(malo.status != 0);
    QVERIFY(malo.err.contains(QStringLiteral("--desde debe ser una fecha")));
    QVERIFY(!QFile::exists(txt));
}

QTEST_MAIN(TstAuxiliares)
#include "tst_auxiliares.moc"
