#include <QProcess>
#include <QtTest>

// The modal helper closes a window that a failed check or a late arrival
// leaves open, and the test fails instead of waiting forever. Each case runs
// in a process of its own (guihelper_cases) because failing is its outcome.
class TstGuiHelper : public QObject
{
    Q_OBJECT
private slots:
    void failsRatherThanHangs_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("respondido") << "answered" << false << "";
        QTest::newRow("comparacion fallida dentro") << "failedCheckInside" << true << "otro título";
        QTest::newRow("dialogo tardio") << "lateDialog" << true << "apareció después de 100 ms";
        QTest::newRow("dialogo abierto") << "leftOpen" << true << "quedó abierta";
        QTest::newRow("mensaje abierto") << "messageBoxLeftOpen" << true << "quedó abierta";
    }
    void failsRatherThanHangs()
    {
        QFETCH(QString, caso);
        QFETCH(bool, falla);
        QFETCH(QString, motivo);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/guihelper_cases"), {caso});
        // A hang shows as a kill after two minutes, far beyond any answer.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("el caso se quedó esperando");
        }
        const QString out = QString::fromUtf8(p.readAll());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2((p.exitCode() != 0) == falla, qPrintable(out));
        QVERIFY2(out.contains(motivo), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TstGuiHelper)
#include "tst_guihelper.moc"
