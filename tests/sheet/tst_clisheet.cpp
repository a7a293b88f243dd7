// corvela-cli hoja: a workbook's cells as tab-separated text.
#include "SheetTestTools.h"
#include "Workbook.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &args, const QString &runtimeDir)
{
    QProcess p;
    // Without a runtime folder Qt warns on standard error, which the checks read.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestCliSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printsSheet_data();
    void printsSheet();
    void refusesBadInput_data();
    void refusesBadInput();
    void hostileWorkbooks_data();
    void hostileWorkbooks();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
};

void TestCliSheet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_runtime.isValid());
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Xlsx::Workbook book;
    Xlsx::Sheet &s = book.addSheet(QStringLiteral("Balance"));
    s.setText(1, 1, QStringLiteral("Cuenta"));
    s.setText(1, 2, QStringLiteral("Descripción"));
    s.setText(1, 4, QStringLiteral("Fecha"));
    s.setText(2, 1, QStringLiteral("110505"));
    s.setText(2, 2, QStringLiteral("Caja\tgeneral\nprincipal"));
    s.setNumber(2, 3, 1234567.5);
    s.setFormat(2, 3, QStringLiteral("###,###.00"));
    s.setDate(2, 4, QDate(2026, 12, 12));
    s.setNumber(4, 3, -0.25);
    s.setNumber(4, 5, 123456789012345.0);
    s.setBold(6, 1);   // formatting alone does not make a row
    Xlsx::Sheet &t = book.addSheet(QStringLiteral("Otra"));
    t.setValue(1, 1, Xlsx::CellValue::fromBool(false));
    t.setNumber(1, 2, 0.1 + 0.2);
    QVERIFY(book.save(path("libro.xlsx")));
    QVERIFY(SheetTestTools::makeFixture(QStringLiteral("date1904"), path("1904.xlsx")));
    QFile garbage(path("basura.xlsx"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("esto no es un libro");
}

void TestCliSheet::printsSheet_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first sheet") << QStringList{"libro.xlsx"}
                                 << "Cuenta\tDescripción\t\tFecha\t\n"
                                    "110505\tCaja general principal\t1234567.5\t12/12/2026\t\n"
                                    "\t\t\t\t\n"
                                    "\t\t-0.25\t\t123456789012345\n";
    QTest::newRow("second sheet") << QStringList{"libro.xlsx", "--hoja", "2"} << "FALSO\t0.3\n";
    QTest::newRow("option first") << QStringList{"--hoja", "2", "libro.xlsx"} << "FALSO\t0.3\n";
    QTest::newRow("1904 dates") << QStringList{"1904.xlsx"}
                                << "Fecha\tAño contable\tNiño\n"
                                   "01/01/1904\t13/12/2026\t1234.5\n"
                                   "01/01/1908 12:00:00\t\t2469\n";
}

void TestCliSheet::printsSheet()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    for (QString &a : args)
        if (a.endsWith(QLatin1String(".xlsx")))
            a = path(a);
    const Run r = cli(QStringList{QStringLiteral("hoja")} + args, m_runtime.path());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
}

void TestCliSheet::refusesBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringList{"no-existe.xlsx"} << "Error: No existe el archivo";
    QTest::newRow("not a workbook") << QStringList{"basura.xlsx"} << "no es un libro de Excel (.xlsx)";
    QTest::newRow("sheet too high") << QStringList{"libro.xlsx", "--hoja", "3"} << "El libro tiene 2 hoja(s); no existe la hoja 3";
    QTest::newRow("sheet zero") << QStringList{"libro.xlsx", "--hoja", "0"} << "no existe la hoja 0";
    QTest::newRow("sheet not a number") << QStringList{"libro.xlsx", "--hoja", "dos"} << "Número de hoja no válido: dos";
    QTest::newRow("no file") << QStringList{} << "Faltan o sobran argumentos";
    QTest::newRow("unknown option") << QStringList{"libro.xlsx", "--todo"} << "Opción desconocida: --todo";
}

void TestCliSheet::refusesBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    for (QString &a : args)
        if (a.endsWith(QLatin1String(".xlsx")))
            a = path(a);
    const Run r = cli(QStringList{QStringLiteral("hoja")} + args, m_runtime.path());
    QVERIFY(r.status != 0);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
}

// Workbooks made to hurt: each ends with a one-line message or with bounded
// output, never with a crash (a crash shows here as a status without message).
void TestCliSheet::hostileWorkbooks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("out");       // what a read prints
    QTest::addColumn<QString>("message");   // or the refusal
    QTest::newRow("archivo vacío") << "empty" << "" << "no es un libro de Excel (.xlsx)";
    QTest::newRow("bytes al azar") << "random" << "" << "no es un libro de Excel (.xlsx)";
    QTest::newRow("zip cortado") << "truncated" << "" << "no es un libro de Excel (.xlsx)";
    QTest::newRow("valor en XFD1048576")
        << "farcell" << ""
        << "La hoja 1 llega hasta la fila 1048576 y la columna XFD: pasa de las 10.000.000 de celdas que se muestran como texto";
    QTest::newRow("60.000 filas con formato en XFD") << "styledrows" << "Código\n" << "";
    QTest::newRow("hoja de 2 GiB")
        << "bomb" << ""
        << "es demasiado grande para leerlo: la hoja \"Datos\" ocupa 2049 MB sin comprimir y el límite es 128 MB";
    QTest::newRow("texto compartido inexistente")
        << "badstring" << "" << "hoja \"Datos\", celda B2: cita el texto compartido 5 y la tabla tiene 1";
    QTest::newRow("fecha enorme") << "hugedate" << ""
                                  << "hoja \"Datos\", celda B2: tiene formato de fecha y su valor 1E+300 no es una fecha";
}

void TestCliSheet::hostileWorkbooks()
{
    QFETCH(QString, kind);
    QFETCH(QString, out);
    QFETCH(QString, message);
    const QString file = path(kind + QStringLiteral(".xlsx"));
    if (kind == QLatin1String("empty") || kind == QLatin1String("random") || kind == QLatin1String("truncated")) {
        QByteArray bytes;
        if (kind == QLatin1String("random")) {
            QRandomGenerator random(20261213);
            for (int i = 0; i < 4096; ++i)
                bytes.append(char(random.bounded(256)));
            bytes.replace(0, 4, "PK\x03\x04");   // looks like a zip at first sight
        } else if (kind == QLatin1String("truncated")) {
            QFile whole(path("libro.xlsx"));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            bytes = whole.readAll().chopped(int(whole.size() / 3));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    } else {
        QVERIFY(SheetTestTools::makeFixture(kind, file));
    }
    const Run r = cli({QStringLiteral("hoja"), file}, m_runtime.path());
    if (message.isEmpty()) {
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, out);
    } else {
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }
    QFile::remove(file);
}

QTEST_GUILESS_MAIN(TestCliSheet)
#include "tst_clisheet.moc"
