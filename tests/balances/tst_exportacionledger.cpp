#include "Database.h"
#include "Demo.h"
#include "ExportacionLedger.h"
#include "Cuentas.h"
#include "PreparacionBalance.h"
#include "TestDb.h"

#include <QtTest>

// The trial balance checked against an independent tool: the demo company's
// year, prepared by us and summed by hledger from our journal export, must
// agree account by account at every level of the chart.
class TstExportacionLedger : public QObject
{
    Q_OBJECT
private slots:
    void nombresDeCuenta_data();
    void nombresDeCuenta();
    void balanceIgualAlDeHledger();
};

void TstExportacionLedger::nombresDeCuenta_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("clase") << "1" << "1";
    QTest::newRow("auxiliar") << "11050501" << "1:11:1105:110505:11050501";
    QTest::newRow("subcuenta") << "130505" << "1:13:1305:130505";
}

void TstExportacionLedger::nombresDeCuenta()
{
    QFETCH(QString, cuenta);
    QTEST(ExportacionLedger::nombreCuenta(NivelesCuenta({1, 2, 4, 6, 8}), cuenta), "nombre");
}

void TstExportacionLedger::balanceIgualAlDeHledger()
{
    const QString hledger = QStandardPaths::findExecutable(QStringLiteral("hledger"));
    if (hledger.isEmpty())
        QSKIP("hledger no está instalado (scripts/install-deps lo instala)");

    TestDb::Connection c(TestDb::newAccounting(QStringLiteral("demo-ledger.fdb"), true));
    const QString compania = QString::fromLatin1(DemoData::kCompany);
    const int ano = DemoData::demoYear();
    PreparacionBalance p(c.db());
    p.preparar(compania, PeriodoBalance::calcular(ano, 1, 12));

    const QString archivo = TestDb::tarvoDir() + QStringLiteral("/demo.journal");
    const ExportacionLedger::Resultado r =
        ExportacionLedger::exportar(c.db(), compania, QDate(ano, 1, 1), QDate(ano, 12, 31), archivo);
    QVERIFY(r.lineas > 1000);
    // The IFRS-only vouchers stay out of the journal as they stay out of the balance.
    const int fiscales = Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ?"),
                                    {compania}).toInt();
    const int todas = Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"),
                                 {compania}).toInt();
    QVERIFY(fiscales < todas);
    QCOMPARE(r.lineas, fiscales);

    // hledger's balances at each depth (inclusive of sub-accounts); the last
    // segment of each name is the account code.
    QMap<QString, QString> deHledger;
    for (int depth = 1; depth <= 5; ++depth) {
        QProcess proc;
        proc.start(hledger, {QStringLiteral("-f"), archivo, QStringLiteral("balance"), QStringLiteral("--flat"),
                             QStringLiteral("-N"), QStringLiteral("--depth"), QString::number(depth),
                             QStringLiteral("-O"), QStringLiteral("csv")});
        QVERIFY(proc.waitForFinished(120000));
        QVERIFY2(proc.exitCode() == 0, proc.readAllStandardError().constData());
        const QStringList lineas = QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                          Qt::SkipEmptyParts);
        for (const QString &l : lineas.mid(1)) {   // after the header
            QString s = l;
            s.remove(QLatin1Char('"'));
            const QString cuenta = s.section(QLatin1Char(','), 0, 0).section(QLatin1Char(':'), -1);
            if (cuenta.count(QLatin1Char(':')) == 0 && s.section(QLatin1Char(','), 0, 0).count(QLatin1Char(':')) == depth - 1)
                deHledger.insert(cuenta, QString::number(s.section(QLatin1Char(','), 1).toDouble(), 'f', 2));
        }
    }

    QMap<QString, QString> nuestro;
    QSqlQuery q = Db::exec(c.db(), QStringLiteral("SELECT CUENTA, SALDO FROM BALANCES WHERE CODIGOCOMPANIA = ?"),
                           {compania});
    while (q.next()) {
        const QString saldo = QString::number(Db::number(q, 1), 'f', 2);
        if (saldo != QLatin1String("0.00") && saldo != QLatin1String("-0.00"))
            nuestro.insert(Db::text(q, 0), saldo);
    }
    QVERIFY(nuestro.size() > 100);
    QCOMPARE(nuestro, deHledger);
}

QTEST_GUILESS_MAIN(TstExportacionLedger)
#include "tst_exportacionledger.moc"
