#include "ManualUsuario.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Where the "Manual" entries lead: the installation's own PDF in the Tarvo
// folder first, then the manual installed beside the program or built beside
// the build tree's programs, at the entry's section; nothing otherwise.
class TstManual : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString crear(const QString &relativa)
    {
        const QString ruta = m_dir.filePath(relativa);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write("<html></html>");
        return QFileInfo(ruta).canonicalFilePath();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("TARVO_DIR", m_dir.filePath(QStringLiteral("tarvo")).toLocal8Bit());
        QDir().mkpath(m_dir.filePath(QStringLiteral("tarvo")));
    }

    void lugares()
    {
        // Installed: /usr/lib/corvela/corvela -> /usr/share/corvela/manual.
        QDir().mkpath(m_dir.filePath(QStringLiteral("usr/lib/corvela")));
        const QString instalado = crear(QStringLiteral("usr/share/corvela/manual/index.html"));
        QCOMPARE(ManualUsuario::pagina(m_dir.filePath(QStringLiteral("usr/lib/corvela"))), instalado);
        // Build tree: build/bin/corvela -> build/manual.
        QDir().mkpath(m_dir.filePath(QStringLiteral("build/bin")));
        const QString construido = crear(QStringLiteral("build/manual/index.html"));
        QCOMPARE(ManualUsuario::pagina(m_dir.filePath(QStringLiteral("build/bin"))), construido);
        // Neither.
        QDir().mkpath(m_dir.filePath(QStringLiteral("otro/bin")));
        QCOMPARE(ManualUsuario::pagina(m_dir.filePath(QStringLiteral("otro/bin"))), QString());
        QCOMPARE(ManualUsuario::destino(QStringLiteral("ManualC.Pdf"), QString(), m_dir.filePath(QStringLiteral("otro/bin"))),
                 QString());
    }

    void destinos()
    {
        const QString programa = m_dir.filePath(QStringLiteral("usr/lib/corvela"));
        const QString pagina = QUrl::fromLocalFile(ManualUsuario::pagina(programa)).toString();
        QVERIFY(pagina.startsWith(QStringLiteral("file:///")));
        QCOMPARE(ManualUsuario::destino(QStringLiteral("ManualCxp.Pdf"), QStringLiteral("cuentas-por-pagar"), programa),
                 pagina + QStringLiteral("#cuentas-por-pagar"));
        QCOMPARE(ManualUsuario::destino(QStringLiteral("ManualC.Pdf"), QString(), programa), pagina);
        // The installation's own PDF wins.
        const QString pdf = crear(QStringLiteral("tarvo/ManualCxp.Pdf"));
        QCOMPARE(ManualUsuario::destino(QStringLiteral("ManualCxp.Pdf"), QStringLiteral("cuentas-por-pagar"), programa),
                 QUrl::fromLocalFile(pdf).toString());
    }
};

QTEST_GUILESS_MAIN(TstManual)
#include "tst_manual.moc"
