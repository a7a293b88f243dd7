#include "Gs1Barcode.h"

#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kSlipData =
    QStringLiteral("(415)7709998000017(8020)000123456789(3900)000001396000(96)20260310");
// What a scanner sends for it: FNC1 after the two fields of variable length.
const QString kSlipSent = QStringLiteral("4157709998000017"
                                         "8020000123456789\x1d"
                                         "3900000001396000\x1d"
                                         "9620260310");

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The text zbarimg reads from an image file ("" when it finds no symbol).
QString decode(const QString &imageFile)
{
    const Run r = run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), imageFile});
    QString text = r.out;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The first page of a PDF at 300 dpi, as a PNG file.
QString rasterise(const QString &pdf)
{
    const QString prefix = pdf + QStringLiteral("-page");
    const Run r = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), pdf, prefix});
    return r.status == 0 ? prefix + QStringLiteral(".png") : QString();
}

Run cli(const QStringList &args)
{
    return run(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"), args);
}

// Widths of the dark and light runs across one row, from the first dark pixel to the last.
QList<int> runsAcross(const QImage &image, int y, int *firstDark)
{
    QList<int> runs;
    int x = 0;
    while (x < image.width() && qGray(image.pixel(x, y)) > 127)
        ++x;
    *firstDark = x;
    int lastDark = image.width() - 1;
    while (lastDark > x && qGray(image.pixel(lastDark, y)) > 127)
        --lastDark;
    while (x <= lastDark) {
        const bool dark = qGray(image.pixel(x, y)) <= 127;
        int n = 0;
        while (x <= lastDark && (qGray(image.pixel(x, y)) <= 127) == dark) {
            ++n;
            ++x;
        }
        runs.append(n);
    }
    return runs;
}

} // namespace

class TstBarcode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readBack_data();
    void readBack();
    void refusals_data();
    void refusals();
    void wrongCheckDigitIsKeptWithAWarning();
    void barsAreWholePixels_data();
    void barsAreWholePixels();
    void slipCode();
    void slipCodeEdges_data();
    void slipCodeEdges();
    void slipCodeRefusals_data();
    void slipCodeRefusals();
    void cliWritesDecodableFiles_data();
    void cliWritesDecodableFiles();
    void cliRefusals_data();
    void cliRefusals();

private:
    QTemporaryDir m_dir;
};

void TstBarcode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without it every Qt program run here complains on its error output.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(), "zbarimg (zbar-tools) is needed");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(), "pdftoppm (poppler-utils) is needed");
}

void TstBarcode::readBack_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("sent");
    QTest::newRow("payment slip") << kSlipData << kSlipSent;
    QTest::newRow("slip as the billing builds it")
        << QStringLiteral("(415)7701234567897(8020)000900123456(3900)0000250000(96)20261231")
        << QStringLiteral("4157701234567897"
                          "8020000900123456\x1d"
                          "39000000250000\x1d"
                          "9620261231");
    QTest::newRow("fixed fields need no separator")
        << QStringLiteral("(01)09501101530003(17)261231(10)LOTE-7")
        << QStringLiteral("0109501101530003"
                          "17261231"
                          "10LOTE-7");
}

void TstBarcode::readBack()
{
    QFETCH(QString, data);
    QFETCH(QString, sent);

    Gs1Barcode barcode;
    QString error;
    QVERIFY2(barcode.encode(data, &error), qPrintable(error));
    QVERIFY(barcode.isValid());
    QCOMPARE(barcode.transmittedData(), sent);
    QCOMPARE(barcode.humanReadable(), data);
    QVERIFY(barcode.modules() > 100);

    // On an image, three pixels a module.
    const QImage image = barcode.toImage(3);
    QCOMPARE(image.width(), barcode.totalModules() * 3);
    const QString png = m_dir.filePath(QStringLiteral("image.png"));
    QVERIFY(image.save(png));
    QCOMPARE(decode(png), sent);

    // On a PDF page, read back at 300 dpi.
    const QString pdf = m_dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        QPainter p(&writer);
        const double mm = writer.resolution() / 25.4;
        barcode.paint(p, QRectF(20 * mm, 30 * mm, barcode.totalModules() * 0.33 * mm, 20 * mm));
    }
    const QString page = rasterise(pdf);
    QVERIFY(!page.isEmpty());
    QCOMPARE(decode(page), sent);

    // The layer's own PDF page too.
    const QString own = m_dir.filePath(QStringLiteral("own.pdf"));
    QVERIFY2(barcode.writePdf(own, 0.33, &error), qPrintable(error));
    const QString ownPage = rasterise(own);
    QVERIFY(!ownPage.isEmpty());
    QCOMPARE(decode(ownPage), sent);
}

void TstBarcode::refusals_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << QStringLiteral("No hay datos");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("No hay datos");
    QTest::newRow("no parentheses") << QStringLiteral("4157709998000018") << QStringLiteral("entre paréntesis");
    QTest::newRow("letter in a numeric AI") << QStringLiteral("(415)77099980000A8(96)20260310")
                                            << QStringLiteral("(415) solo admite dígitos");
    QTest::newRow("letter in the amount") << QStringLiteral("(415)7709998000018(3900)00013960O0")
                                          << QStringLiteral("(3900) solo admite dígitos");
    QTest::newRow("unknown AI") << QStringLiteral("(999)123") << QStringLiteral("desconocido: (999)");
    QTest::newRow("AI of letters") << QStringLiteral("(4A5)123") << QStringLiteral("no válido: (4A5)");
    QTest::newRow("AI without data") << QStringLiteral("(415)7709998000018(3900)")
                                     << QStringLiteral("(3900) no tiene datos");
    QTest::newRow("amount too long") << QStringLiteral("(3900)1234567890123456")
                                     << QStringLiteral("Longitud de datos no válida para el identificador (3900)");
    QTest::newRow("location too short") << QStringLiteral("(415)770999800001")
                                        << QStringLiteral("Longitud de datos no válida para el identificador (415)");
    QTest::newRow("unclosed parenthesis") << QStringLiteral("(415") << QStringLiteral("paréntesis");
    QTest::newRow("not ASCII") << QStringLiteral("(8020)AÑO") << QStringLiteral("Carácter no permitido");
}

void TstBarcode::refusals()
{
    QFETCH(QString, data);
    QFETCH(QString, message);
    Gs1Barcode barcode;
    QVERIFY(barcode.encode(kSlipData));
    QString error;
    QVERIFY(!barcode.encode(data, &error));
    QVERIFY(!barcode.isValid());   // a refused encode leaves no symbol behind
    QCOMPARE(barcode.modules(), 0);
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TstBarcode::wrongCheckDigitIsKeptWithAWarning()
{
    // 7709998000017 should end in 8; the slip prints what it was given.
    Gs1Barcode barcode;
    QString error;
    QVERIFY2(barcode.encode(kSlipData, &error), qPrintable(error));
    QCOMPARE(barcode.warning(), QStringLiteral("Dígito de control errado en el identificador (415): es 7 y debería ser 8"));
    QVERIFY(barcode.transmittedData().startsWith(QLatin1String("4157709998000017")));

    Gs1Barcode right;
    QVERIFY(right.encode(QStringLiteral("(415)7709998000018(8020)000123456789(3900)000001396000(96)20260310")));
    QCOMPARE(right.warning(), QString());
}

void TstBarcode::barsAreWholePixels_data()
{
    QTest::addColumn<int>("areaWidth");
    QTest::addColumn<int>("module");
    QTest::newRow("three pixels") << 387 * 3 + 60 << 3;
    QTest::newRow("odd width rounds down") << 1000 << 2;
    QTest::newRow("too narrow keeps one pixel") << 300 << 1;
}

void TstBarcode::barsAreWholePixels()
{
    QFETCH(int, areaWidth);
    QFETCH(int, module);
    Gs1Barcode barcode;
    QVERIFY(barcode.encode(kSlipData));
    QCOMPARE(barcode.modules(), 387);

    // Room around the area: a symbol too wide for it runs over its sides.
    QImage image(areaWidth + 400, 200, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter p(&image);
        p.translate(200, 10);
        barcode.paint(p, QRectF(0, 0, areaWidth, 180), false);
    }
    int firstDark = 0;
    const QList<int> runs = runsAcross(image, 90, &firstDark);
    int modules = 0;
    for (int r : runs) {
        QVERIFY2(r % module == 0, qPrintable(QStringLiteral("run of %1 px, module %2 px").arg(r).arg(module)));
        QVERIFY(r / module >= 1 && r / module <= 4);   // Code 128 elements are 1 to 4 modules wide
        modules += r / module;
    }
    QCOMPARE(modules, barcode.modules());
    // The quiet zone is white, inside the area.
    if (module * barcode.totalModules() <= areaWidth) {
        for (int x = firstDark - Gs1Barcode::QuietZoneModules * module; x < firstDark; ++x)
            QCOMPARE(image.pixel(x, 90), qRgb(255, 255, 255));
    }
}

void TstBarcode::slipCode()
{
    PaymentSlipCode code;
    QString error;
    QVERIFY2(paymentSlipCode(QStringLiteral("7701234567890"), 123456789, 1396000, QDate(2026, 3, 10), &code, &error),
             qPrintable(error));
    QCOMPARE(code.notation, QStringLiteral("41577012345678908020000123456789\\139000001396000\\19620260310"));
    QCOMPARE(code.readable, QStringLiteral("(415)7701234567890(8020)000123456789(39)000001396000(96)20260310"));
    QCOMPARE(code.data, QStringLiteral("(415)7701234567890(8020)000123456789(3900)0001396000(96)20260310"));

    Gs1Barcode barcode;
    QVERIFY2(paymentSlipBarcode(code, &barcode, &error), qPrintable(error));
    QCOMPARE(barcode.humanReadable(), code.readable);
    // The symbol carries exactly the notation's string, FNC1 read as GS.
    QString sent = code.notation;
    sent.replace(QStringLiteral("\\1"), QStringLiteral("\x1d"));
    QCOMPARE(barcode.transmittedData(), sent);
    const QString png = m_dir.filePath(QStringLiteral("slip.png"));
    QVERIFY(barcode.toImage(3).save(png));
    QCOMPARE(decode(png), sent);
}

void TstBarcode::slipCodeEdges_data()
{
    QTest::addColumn<double>("nit");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("value");
    QTest::newRow("fractional NIT rounds") << 123456789.5 << 1000.0 << QStringLiteral("000123456790")
                                           << QStringLiteral("000000001000");
    QTest::newRow("long NIT is not cut") << 1234567890123.0 << 1000.0 << QStringLiteral("1234567890123")
                                         << QStringLiteral("000000001000");
    QTest::newRow("cents round half up") << 900123456.0 << 1396000.5 << QStringLiteral("000900123456")
                                         << QStringLiteral("000001396001");
    QTest::newRow("cents round down") << 900123456.0 << 1396000.49 << QStringLiteral("000900123456")
                                      << QStringLiteral("000001396000");
    QTest::newRow("largest amount") << 1.0 << 9999999999.4 << QStringLiteral("000000000001")
                                    << QStringLiteral("009999999999");
    QTest::newRow("zero amount") << 1.0 << 0.0 << QStringLiteral("000000000001") << QStringLiteral("000000000000");
}

void TstBarcode::slipCodeEdges()
{
    QFETCH(double, nit);
    QFETCH(double, amount);
    QFETCH(QString, reference);
    QFETCH(QString, value);
    PaymentSlipCode code;
    QString error;
    QVERIFY2(paymentSlipCode(QStringLiteral(" 7709998000018 "), nit, amount, QDate(2026, 12, 1), &code, &error),
             qPrintable(error));
    QCOMPARE(code.readable, QStringLiteral("(415)7709998000018(8020)%1(39)%2(96)20261201").arg(reference, value));
    Gs1Barcode barcode;
    QVERIFY2(paymentSlipBarcode(code, &barcode, &error), qPrintable(error));
    QCOMPARE(barcode.transmittedData(),
             QStringLiteral("4157709998000018"
                            "8020%1\x1d"
                            "39%2\x1d"
                            "9620261201")
                 .arg(reference, value));
}

void TstBarcode::slipCodeRefusals_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QDate>("deadline");
    QTest::addColumn<QString>("message");
    const QDate day(2026, 3, 10);
    QTest::newRow("amount too large") << QStringLiteral("7709998000018") << 1e10 << day
                                      << QStringLiteral("no cabe en el código de barras");
    QTest::newRow("amount rounds too large") << QStringLiteral("7709998000018") << 9999999999.5 << day
                                             << QStringLiteral("no cabe en el código de barras");
    QTest::newRow("negative amount") << QStringLiteral("7709998000018") << -5.0 << day
                                     << QStringLiteral("no puede ser negativo");
    QTest::newRow("short location") << QStringLiteral("770999800001") << 5.0 << day
                                    << QStringLiteral("debe tener 13 dígitos");
    QTest::newRow("letters in location") << QStringLiteral("77099980000AB") << 5.0 << day
                                         << QStringLiteral("debe tener 13 dígitos");
    QTest::newRow("no deadline") << QStringLiteral("7709998000018") << 5.0 << QDate() << QStringLiteral("Fecha");
}

void TstBarcode::slipCodeRefusals()
{
    QFETCH(QString, location);
    QFETCH(double, amount);
    QFETCH(QDate, deadline);
    QFETCH(QString, message);
    PaymentSlipCode code;
    QString error;
    QVERIFY(!paymentSlipCode(location, 123456789, amount, deadline, &code, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TstBarcode::cliWritesDecodableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("png") << QStringLiteral("slip.png");
    QTest::newRow("pdf") << QStringLiteral("slip.pdf");
}

void TstBarcode::cliWritesDecodableFiles()
{
    QFETCH(QString, file);
    const QString out = m_dir.filePath(QStringLiteral("cli-") + file);
    const Run r = cli({QStringLiteral("codigo-barras"), kSlipData, QStringLiteral("--salida"), out});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("Dígito de control")), qPrintable(r.err));   // the warning is told

    QString image = out;
    if (file.endsWith(QLatin1String(".pdf"))) {
        image = rasterise(out);
        QVERIFY(!image.isEmpty());
        const Run text = run(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        QVERIFY2(text.out.contains(kSlipData), qPrintable(text.out));
    } else {
        const QImage png(out);
        QVERIFY(!png.isNull());
        QVERIFY(png.width() >= 407 * 4);
        QCOMPARE(png.pixel(2, 2), qRgb(255, 255, 255));   // white margins
        QCOMPARE(png.pixel(png.width() - 3, png.height() - 3), qRgb(255, 255, 255));
    }
    QCOMPARE(decode(image), kSlipSent);
}

void TstBarcode::cliRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString png = QStringLiteral("x.png");
    QTest::newRow("bad data") << QStringList{QStringLiteral("(415)77099980000A8"), QStringLiteral("--salida"), png}
                              << QStringLiteral("solo admite dígitos");
    QTest::newRow("unknown AI") << QStringList{QStringLiteral("(999)1"), QStringLiteral("--salida"), png}
                                << QStringLiteral("desconocido");
    QTest::newRow("no output") << QStringList{kSlipData} << QStringLiteral("Falta --salida");
    QTest::newRow("output without file") << QStringList{kSlipData, QStringLiteral("--salida")}
                                         << QStringLiteral("Falta el archivo");
    QTest::newRow("unknown extension") << QStringList{kSlipData, QStringLiteral("--salida"), QStringLiteral("x.gif")}
                                       << QStringLiteral("Formato de salida no reconocido");
    QTest::newRow("no data") << QStringList{QStringLiteral("--salida"), png} << QStringLiteral("Faltan los datos");
    QTest::newRow("unknown option") << QStringList{kSlipData, QStringLiteral("--alto"), QStringLiteral("3")}
                                    << QStringLiteral("Opción desconocida");
}

void TstBarcode::cliRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QStringList full{QStringLiteral("codigo-barras")};
    for (const QString &a : args)
        full.append(a.endsWith(QLatin1String(".png")) || a.endsWith(QLatin1String(".gif")) ? m_dir.filePath(a) : a);
    const Run r = cli(full);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);   // one line
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.png"))));
}

QTEST_MAIN(TstBarcode)
#include "tst_barcode.moc"
