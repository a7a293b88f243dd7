#include "PreviewWindow.h"
#include "PrinterSink.h"
#include "ReportChart.h"
#include "SampleReport.h"
#include "Sinks.h"

#include <QComboBox>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Rpt;

namespace {
QString keepPath(const QTemporaryDir &dir, const QString &name)
{
    const QString keep = qEnvironmentVariable("CORVELA_SCREENSHOTS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        return keep + QLatin1Char('/') + name;
    }
    return dir.filePath(name);
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT
private slots:
    void navigatesAndZooms();
    void printsAndSaves();
    void chartsOnAPage();
};

void TestReportPreview::navigatesAndZooms()
{
    QTemporaryDir dir;
    auto doc = std::make_unique<ReportDocument>(Sample::report(),
                                                std::make_unique<ListSource>(Sample::maps(Sample::rows())), 3);
    QVERIFY(doc->prepare());
    const int n = doc->pageCount();
    QVERIFY(n >= 3);
    PreviewWindow w(std::move(doc));
    w.resize(900, 1000);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.pageText(), QStringLiteral("Página 1 de %1").arg(n));
    auto *pageBox = w.findChild<QSpinBox *>();
    QVERIFY(pageBox);
    QCOMPARE(pageBox->maximum(), n);

    w.nextPage();
    QCOMPARE(w.currentPage(), 1);
    QCOMPARE(pageBox->value(), 2);
    w.lastPage();
    QCOMPARE(w.pageText(), QStringLiteral("Página %1 de %1").arg(n));
    w.nextPage();   // stays on the last page
    QCOMPARE(w.currentPage(), n - 1);
    pageBox->setValue(2);
    QCOMPARE(w.currentPage(), 1);
    QTest::keyClick(&w, Qt::Key_PageDown);
    QCOMPARE(w.currentPage(), 2);
    w.firstPage();
    QCOMPARE(w.currentPage(), 0);

    // The page shown is the laid-out page (its footer), with at most 3 pages kept.
    const auto page = w.document().page(n - 1);
    QVERIFY(TextSink::pageText(*page).contains(QStringLiteral("Página %1 de %1").arg(n)));

    // Zoom: fit width is wider than fit page; percent follows the screen.
    w.setZoom(PreviewWindow::Zoom::FitWidth);
    const double fitWidth = w.scale();
    w.setZoom(PreviewWindow::Zoom::FitPage);
    const double fitPage = w.scale();
    QVERIFY(fitPage < fitWidth);
    w.setZoom(PreviewWindow::Zoom::Percent, 100);
    QCOMPARE(w.findChild<QComboBox *>()->currentText(), QStringLiteral("100 %"));
    w.setZoom(PreviewWindow::Zoom::FitPage);

    // A printed form on a grey desk: grey around, white paper, dark text.
    const QImage shot = w.grab().toImage();
    shot.save(keepPath(dir, QStringLiteral("report-preview.png")));
    auto *scroll = w.findChild<QScrollArea *>();
    const QPoint desk = scroll->mapTo(&w, QPoint(5, 5));
    QCOMPARE(QColor(shot.pixel(desk)).name(), QStringLiteral("#808488"));
    const QPoint paper = scroll->mapTo(&w, QPoint(scroll->viewport()->width() / 2, 40));
    QCOMPARE(QColor(shot.pixel(paper)), QColor(Qt::white));
    QVERIFY(w.document().layoutRuns() <= 2 + n);
}

void TestReportPreview::printsAndSaves()
{
    QTemporaryDir dir;
    PreviewWindow w(std::make_unique<ReportDocument>(Sample::report(),
                                                     std::make_unique<ListSource>(Sample::maps(Sample::rows()))));
    const int n = w.pageCount();
    QString error;
    const QString saved = dir.filePath(QStringLiteral("guardado.pdf"));
    QVERIFY2(w.savePdf(saved, &error), qPrintable(error));
    QVERIFY(pdfText(saved).contains(QStringLiteral("Página %1 de %1").arg(n)));

    // The printer path, sent to the printer's PDF output; pages 2 and 3 only.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("impreso.pdf"));
    printer.setOutputFileName(printed);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    QVERIFY2(w.print(&printer, &error), qPrintable(error));
    const QStringList pages = pdfText(printed).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains(QStringLiteral("Página 2 de %1").arg(n)));
    QVERIFY(pages[1].contains(QStringLiteral("Página 3 de %1").arg(n)));
}

void TestReportPreview::chartsOnAPage()
{
    QTemporaryDir dir;
    ChartData bars;
    bars.title = QStringLiteral("Saldo por clase");
    bars.labels = {QStringLiteral("Activo"), QStringLiteral("Pasivo"), QStringLiteral("Patrimonio"),
                   QStringLiteral("Ingresos"), QStringLiteral("Gastos")};
    bars.values = {1250000, 480000, 770000, 910000, 640000};
    ChartData pie = bars;
    pie.kind = ChartData::Pie;
    pie.title = QStringLiteral("Participación");

    Report rep;
    rep.setTitle(QStringLiteral("Gráficas"));
    rep.pageHeader(10).label(0, 0, 195.9, 8, QStringLiteral("BALANCE GENERAL - GRÁFICAS")).center().bold().size(12);
    Band &t = rep.title(200);
    t.painting(0, 0, 195.9, 95, chartPainter(bars));
    t.painting(0, 100, 195.9, 95, chartPainter(pie));
    ListSource src({QVariantMap{{QStringLiteral("X"), 1}}});
    const QString png = keepPath(dir, QStringLiteral("report-chart.png"));
    QString error;
    QVERIFY2(renderToFile(rep, src, png, &error), qPrintable(error));
    const QImage img(png);
    QVERIFY(!img.isNull());
    // Coloured bars and slices were drawn (not only black text on white).
    int coloured = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const QColor c = img.pixelColor(x, y);
            coloured += c.saturation() > 80 && c.value() > 60;
        }
    QVERIFY2(coloured > 2000, qPrintable(QString::number(coloured)));
    src.rewind();
    const QString pdf = dir.filePath(QStringLiteral("graficas.pdf"));
    QVERIFY2(renderToFile(rep, src, pdf, &error), qPrintable(error));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("Patrimonio")));
}

QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
