#include "Engine.h"
#include "Page.h"
#include "RecordSource.h"
#include "Report.h"
#include "SampleReport.h"
#include "Sinks.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Rpt;

namespace {

// The events a reader of the listing sees, in order.
QStringList expectedEvents(const QVector<Sample::Row> &rows)
{
    QStringList ev;
    QString zone, account;
    qint64 zoneSum = 0, accSum = 0, total = 0;
    int accCount = 0;
    auto closeAccount = [&] {
        ev << QStringLiteral("ACCTOT %1 %2 %3").arg(account).arg(accCount).arg(Sample::pesos(accSum));
    };
    auto closeZone = [&] { ev << QStringLiteral("ZONETOT %1 %2").arg(zone, Sample::pesos(zoneSum)); };
    for (const Sample::Row &r : rows) {
        const bool newZone = r.zone != zone;
        if (!zone.isEmpty() && (newZone || r.account != account)) {
            closeAccount();
            if (newZone)
                closeZone();
        }
        if (newZone) {
            zone = r.zone;
            zoneSum = 0;
            ev << QStringLiteral("ZONE %1").arg(zone);
        }
        if (newZone || r.account != account) {
            account = r.account;
            accSum = 0;
            accCount = 0;
            ev << QStringLiteral("ACC %1").arg(account);
        }
        ev << QStringLiteral("DOC %1 %2").arg(r.doc).arg(Sample::pesos(r.cents));
        if (!r.note.isEmpty())
            ev << QStringLiteral("NOTE %1").arg(r.note.simplified());
        const auto rets = Sample::retentions(r.doc);
        qint64 retSum = 0;
        for (const QVariantMap &m : rets) {
            const qint64 c = qRound64(m.value(QStringLiteral("RETENIDO")).toDouble() * 100);
            retSum += c;
            ev << QStringLiteral("RET %1 %2 %3").arg(m.value(QStringLiteral("CONCEPTO")).toString()).arg(r.doc).arg(Sample::pesos(c));
        }
        if (!rets.isEmpty())
            ev << QStringLiteral("RETTOT %1").arg(Sample::pesos(retSum));
        accSum += r.cents;
        zoneSum += r.cents;
        total += r.cents;
        ++accCount;
    }
    closeAccount();
    closeZone();
    ev << QStringLiteral("TOTAL %1 %2").arg(Sample::pesos(total)).arg(rows.size());
    return ev;
}

struct Parsed
{
    QStringList events;
    QString error;
};

// Reads the text pages back into events, checking each page's footer and
// page total on the way.
Parsed parsePages(const QStringList &pages)
{
    static const QRegularExpression zoneRe(QStringLiteral("^Zona: (\\S+)$"));
    static const QRegularExpression accRe(QStringLiteral("^\\s*Cuenta (\\d+) "));
    static const QRegularExpression docRe(QStringLiteral("^\\s*\\d\\d/\\d\\d/\\d{4}\\s+(\\d+)\\s+Movimiento .+?\\s+(-?[\\d.]+,\\d\\d)$"));
    static const QRegularExpression retRe(QStringLiteral("Retención (\\S+) doc (\\d+)\\s+([\\d.]+,\\d\\d)$"));
    static const QRegularExpression retTotRe(QStringLiteral("Total retenciones\\s+([\\d.]+,\\d\\d)$"));
    static const QRegularExpression accTotRe(QStringLiteral("Total cuenta (\\d+)\\s+(\\d+)\\s+([\\d.]+,\\d\\d)$"));
    static const QRegularExpression zoneTotRe(QStringLiteral("Total zona (\\S+)\\s+([\\d.]+,\\d\\d)$"));
    static const QRegularExpression totalRe(QStringLiteral("TOTAL GENERAL\\s+([\\d.]+,\\d\\d)$"));
    static const QRegularExpression countRe(QStringLiteral("Registros:\\s+(\\d+)$"));
    static const QRegularExpression footRe(QStringLiteral("^Total página:\\s+([\\d.]+,\\d\\d)\\s+Página (\\d+) de (\\d+)$"));
    Parsed out;
    QString pendingTotal;
    for (int p = 0; p < pages.size(); ++p) {
        QStringList lines = pages[p].split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (lines.size() < 4) {
            out.error = QStringLiteral("página %1 casi vacía").arg(p + 1);
            return out;
        }
        const auto foot = footRe.match(lines.last());
        if (!foot.hasMatch()) {
            out.error = QStringLiteral("página %1 sin pie: '%2'").arg(p + 1).arg(lines.last());
            return out;
        }
        if (foot.captured(2).toInt() != p + 1 || foot.captured(3).toInt() != pages.size()) {
            out.error = QStringLiteral("pie de la página %1 dice '%2'").arg(p + 1).arg(lines.last());
            return out;
        }
        if (!lines[0].contains(QLatin1String("MOVIMIENTO POR ZONA Y CUENTA"))
            || !lines[1].contains(QLatin1String("14/03/2025")) || !lines[2].contains(QLatin1String("Fecha"))) {
            out.error = QStringLiteral("encabezado de la página %1: '%2'").arg(p + 1).arg(lines.mid(0, 3).join(QLatin1Char('|')));
            return out;
        }
        qint64 pageSum = 0;
        QString note;
        auto flushNote = [&] {
            if (!note.isEmpty())
                out.events << QStringLiteral("NOTE %1").arg(note.simplified());
            note.clear();
        };
        for (int i = 3; i < lines.size() - 1; ++i) {
            const QString &l = lines[i];
            QRegularExpressionMatch m;
            if ((m = docRe.match(l)).hasMatch()) {
                flushNote();
                out.events << QStringLiteral("DOC %1 %2").arg(m.captured(1), m.captured(2));
                pageSum += Sample::parsePesos(m.captured(2));
            } else if ((m = zoneRe.match(l)).hasMatch()) {
                flushNote();
                out.events << QStringLiteral("ZONE %1").arg(m.captured(1));
            } else if ((m = accRe.match(l)).hasMatch()) {
                flushNote();
                out.events << QStringLiteral("ACC %1").arg(m.captured(1));
            } else if ((m = retRe.match(l)).hasMatch()) {
                flushNote();
                out.events << QStringLiteral("RET %1 %2 %3").arg(m.captured(1), m.captured(2), m.captured(3));
            } else if ((m = retTotRe.match(l)).hasMatch()) {
                out.events << QStringLiteral("RETTOT %1").arg(m.captured(1));
            } else if ((m = accTotRe.match(l)).hasMatch()) {
                flushNote();
                out.events << QStringLiteral("ACCTOT %1 %2 %3").arg(m.captured(1), m.captured(2), m.captured(3));
            } else if ((m = zoneTotRe.match(l)).hasMatch()) {
                out.events << QStringLiteral("ZONETOT %1 %2").arg(m.captured(1), m.captured(2));
            } else if ((m = totalRe.match(l)).hasMatch()) {
                pendingTotal = m.captured(1);
            } else if ((m = countRe.match(l)).hasMatch()) {
                out.events << QStringLiteral("TOTAL %1 %2").arg(pendingTotal, m.captured(1));
            } else if (l.contains(QStringLiteral("Páguese")) || l.contains(QLatin1String("(415)"))) {
                // summary texts, checked elsewhere
            } else {
                note += QLatin1Char(' ') + l.trimmed();   // lines of a note
            }
        }
        flushNote();
        if (Sample::pesos(pageSum) != footRe.match(lines.last()).captured(1)) {
            out.error = QStringLiteral("total de la página %1: %2 impreso, %3 sumado")
                            .arg(p + 1).arg(footRe.match(lines.last()).captured(1), Sample::pesos(pageSum));
            return out;
        }
    }
    return out;
}

QStringList textPages(const Report &rep, RecordSource &src, RenderResult *result = nullptr)
{
    TextSink sink;
    const RenderResult r = render(rep, src, sink);
    if (result)
        *result = r;
    return sink.pages();
}

QString keepFolder()
{
    const QString dir = qEnvironmentVariable("CORVELA_SCREENSHOTS");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

// A source that cannot go back.
class ForwardOnly : public RecordSource
{
public:
    explicit ForwardOnly(RecordSource &inner) : m_inner(inner) {}
    QStringList fields() const override { return m_inner.fields(); }
    bool next() override { ++reads; return m_inner.next(); }
    QVariant value(int c) const override { return m_inner.value(c); }
    int reads = 0;

private:
    RecordSource &m_inner;
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void sampleListing_data();
    void sampleListing();
    void memoKeepsOrSplits_data();
    void memoKeepsOrSplits();
    void memoTallerThanAPage();
    void newPagePerRecordOrGroup_data();
    void newPagePerRecordOrGroup();
    void repeatedGroupHeader();
    void closingBandOnItsOwnPage();
    void fileOutputs();
    void badDefinitions_data();
    void badDefinitions();
    void failedWritesKeepThePreviousFile_data();
    void failedWritesKeepThePreviousFile();
    void streamsLargeReports_data();
    void streamsLargeReports();
    void paperSizes_data();
    void paperSizes();
    void fieldsStayInTheirWidth();
};

void TestReport::sampleListing_data()
{
    QTest::addColumn<bool>("forwardOnly");
    QTest::newRow("lista") << false;
    QTest::newRow("solo hacia adelante") << true;
}

void TestReport::sampleListing()
{
    QFETCH(bool, forwardOnly);
    const auto rows = Sample::rows();
    ListSource list(Sample::maps(rows));
    ForwardOnly once(list);
    RecordSource &src = forwardOnly ? static_cast<RecordSource &>(once) : list;
    RenderResult r;
    const QStringList pages = textPages(Sample::report(), src, &r);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QCOMPARE(r.pages, int(pages.size()));
    if (forwardOnly)
        QCOMPARE(once.reads, int(rows.size()) + 1);   // read once, replayed from the spool

    const Parsed parsed = parsePages(pages);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error + QLatin1Char('\n') + pages.join(QLatin1String("\n=====\n"))));
    const QStringList expected = expectedEvents(rows);
    for (qsizetype i = 0; i < std::min(expected.size(), parsed.events.size()); ++i)
        QVERIFY2(parsed.events[i] == expected[i],
                 qPrintable(QStringLiteral("evento %1: '%2' en vez de '%3'").arg(i).arg(parsed.events[i], expected[i])));
    QVERIFY2(parsed.events.size() == expected.size(),
             qPrintable(QStringLiteral("%1 eventos, se esperaban %2; últimos: %3")
                            .arg(parsed.events.size()).arg(expected.size())
                            .arg(parsed.events.mid(expected.size() - 2).join(QLatin1String(" | ")))));

    // The summary with its barcode closes the last page.
    QVERIFY(pages.last().contains(QLatin1String("TOTAL GENERAL")));
    QVERIFY(pages.last().contains(QLatin1String("(415)7701234567890")));
    QVERIFY(!pages.first().contains(QLatin1String("TOTAL GENERAL")));
}

void TestReport::memoKeepsOrSplits_data()
{
    QTest::addColumn<bool>("splittable");
    QTest::newRow("se mueve entera") << false;
    QTest::newRow("se corta") << true;
}

// A note that does not fit at the bottom of a page moves to the next page
// whole, or is cut there when the band may split.
void TestReport::memoKeepsOrSplits()
{
    QFETCH(bool, splittable);
    QStringList words;
    for (int i = 1; i <= 180; ++i)
        words << QStringLiteral("palabra%1").arg(i, 3, 10, QLatin1Char('0'));
    QVector<QVariantMap> data;
    for (int i = 0; i < 40; ++i)
        data.append({{QStringLiteral("N"), i}, {QStringLiteral("NOTA"), QString()}});
    data.append({{QStringLiteral("N"), 99}, {QStringLiteral("NOTA"), words.join(QLatin1Char(' '))}});
    data.append({{QStringLiteral("N"), 100}, {QStringLiteral("NOTA"), QString()}});

    Report rep;
    rep.setPaper(Paper::Letter).setMargins(8, 8, 8, 8);
    Band &d = rep.detail(5);
    d.expr(0, 0, 40, 5, [](const Record &r) { return QStringLiteral("Fila %1").arg(r.text("N")); });
    d.memo(20, 5, 60, 0, QStringLiteral("NOTA"));
    d.canSplit(splittable);
    ListSource src(data);
    const QStringList pages = textPages(rep, src);
    QCOMPARE(pages.size(), 2);
    // Every word once, in order, and the next row after the note.
    const QString all = pages.join(QLatin1Char(' ')).simplified();
    QStringList seen;
    for (const QString &w : all.split(QLatin1Char(' ')))
        if (w.startsWith(QLatin1String("palabra")))
            seen << w;
    QCOMPARE(seen, words);
    QVERIFY(all.indexOf(QLatin1String("palabra180")) < all.indexOf(QLatin1String("Fila 100")));
    const bool firstOnPage1 = pages[0].contains(QLatin1String("palabra001"));
    const bool lastOnPage2 = pages[1].contains(QLatin1String("palabra180"));
    QVERIFY(lastOnPage2);
    QCOMPARE(firstOnPage1, splittable);
    QCOMPARE(pages[0].contains(QLatin1String("Fila 99")), splittable);
}

void TestReport::memoTallerThanAPage()
{
    QString text;
    for (int i = 1; i <= 400; ++i)
        text += QStringLiteral("renglón%1 ").arg(i, 3, 10, QLatin1Char('0'));
    Report rep;
    rep.setPaperSize(100, 80).setMargins(5, 5, 5, 5);
    rep.pageFooter(6).pageNumber(0, 1, 90, 5).right();
    rep.detail(5).memo(0, 0, 90, 5, [text](const Record &) { return text; });
    ListSource src({QVariantMap{{QStringLiteral("X"), 1}}});
    RenderResult r;
    const QStringList pages = textPages(rep, src, &r);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(pages.size() >= 5);
    QString all = pages.join(QLatin1Char(' '));
    all.remove(QRegularExpression(QStringLiteral("Página \\d+ de \\d+")));
    QStringList seen = all.simplified().split(QLatin1Char(' '));
    QCOMPARE(seen.size(), 400);
    QCOMPARE(seen.first(), QStringLiteral("renglón001"));
    QCOMPARE(seen.last(), QStringLiteral("renglón400"));
    for (int p = 0; p < pages.size(); ++p)
        QVERIFY(pages[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages.size())));
}

void TestReport::newPagePerRecordOrGroup_data()
{
    QTest::addColumn<bool>("perRecord");
    QTest::addColumn<int>("expectedPages");
    QTest::newRow("una hoja por registro") << true << 7;
    QTest::newRow("una hoja por grupo") << false << 3;
}

void TestReport::newPagePerRecordOrGroup()
{
    QFETCH(bool, perRecord);
    QFETCH(int, expectedPages);
    QVector<QVariantMap> data;
    const QStringList keys{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"),
                           QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C")};
    for (int i = 0; i < keys.size(); ++i)
        data.append({{QStringLiteral("GRUPO"), keys[i]}, {QStringLiteral("NUMERO"), i + 1}});
    Report rep;
    rep.setPaper(Paper::Legal);
    rep.pageHeader(8).label(0, 0, 100, 6, QStringLiteral("COMPROBANTE"));
    Group &g = rep.group(QStringLiteral("GRUPO"));
    g.header(6).expr(0, 0, 80, 6, [](const Record &r) { return QStringLiteral("Grupo %1").arg(r.text("GRUPO")); });
    g.newPage(!perRecord);
    Band &d = rep.detail(6);
    d.expr(10, 0, 80, 6, [](const Record &r) { return QStringLiteral("Registro %1 del grupo %2").arg(r.text("NUMERO"), r.text("GRUPO")); });
    d.newPage(perRecord);
    rep.pageFooter(6).pageNumber(0, 0, 100, 6);
    ListSource src(data);
    const QStringList pages = textPages(rep, src);
    QCOMPARE(pages.size(), expectedPages);
    static const QRegularExpression recRe(QStringLiteral("Registro (\\d+) del grupo (\\w)"));
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY(pages[p].startsWith(QLatin1String("COMPROBANTE")));
        QVERIFY(pages[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(expectedPages)));
        QSet<QString> groupsOnPage;
        int records = 0;
        for (auto it = recRe.globalMatch(pages[p]); it.hasNext();) {
            const auto m = it.next();
            groupsOnPage.insert(m.captured(2));
            ++records;
        }
        QCOMPARE(groupsOnPage.size(), 1);
        // The group header stays with its first record.
        if (perRecord)
            QCOMPARE(records, 1);
        QVERIFY(pages[p].indexOf(QLatin1String("Grupo")) < 0
                || pages[p].indexOf(QLatin1String("Grupo")) < pages[p].indexOf(QLatin1String("Registro")));
    }
}

void TestReport::repeatedGroupHeader()
{
    QVector<QVariantMap> data;
    for (int i = 0; i < 120; ++i)
        data.append({{QStringLiteral("CUENTA"), i < 90 ? QStringLiteral("1105") : QStringLiteral("2205")},
                     {QStringLiteral("VALOR"), 1.0}});
    Report rep;
    Group &g = rep.group(QStringLiteral("CUENTA"));
    g.repeatHeader();
    g.header(6).field(0, 0, 40, 6, QStringLiteral("CUENTA"));
    g.footer(6).sum(0, 0, 40, 6, QStringLiteral("VALOR"), QStringLiteral("#,##0.00"));
    rep.detail(5).field(50, 0, 20, 5, QStringLiteral("VALOR"), QStringLiteral("0"));
    ListSource src(data);
    const QStringList pages = textPages(rep, src);
    QVERIFY2(pages.size() == 3, qPrintable(pages.join(QLatin1String("\n=====\n"))));
    QVERIFY(pages[0].startsWith(QLatin1String("1105")));
    QVERIFY(pages[1].startsWith(QLatin1String("1105")));   // repeated above the rows that go on
    QVERIFY(pages[1].contains(QLatin1String("90,00")));
    QVERIFY(pages[1].contains(QLatin1String("\n2205")));
    QVERIFY(pages[2].startsWith(QLatin1String("2205")));   // the next group goes on under its header again
    QVERIFY(pages[2].contains(QLatin1String("30,00")));
}

void TestReport::closingBandOnItsOwnPage()
{
    QVector<QVariantMap> data;
    for (int i = 0; i < 3; ++i)
        data.append({{QStringLiteral("VALOR"), double(i + 1)}});
    Report rep;
    rep.pageHeader(6).label(0, 0, 60, 6, QStringLiteral("EMPRESA"));
    rep.columnHeader(6).label(0, 0, 60, 6, QStringLiteral("COLUMNAS"));
    rep.detail(5).field(0, 0, 20, 5, QStringLiteral("VALOR"), QStringLiteral("0"));
    rep.summary(6).sum(0, 0, 40, 6, QStringLiteral("VALOR"), QStringLiteral("0"));
    rep.closing(40).newPage().label(0, 0, 60, 6, QStringLiteral("GRAFICO"));
    rep.pageFooter(6).pageNumber(0, 0, 60, 6, QStringLiteral("Pagina %1 de %2"));
    ListSource src(data);
    const QStringList pages = textPages(rep, src);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains(QLatin1String("COLUMNAS")));
    QVERIFY(pages[0].contains(QLatin1String("\n6")));               // the summary stays with the rows
    QVERIFY(!pages[0].contains(QLatin1String("GRAFICO")));
    QVERIFY(pages[1].contains(QLatin1String("EMPRESA")));
    QVERIFY(pages[1].contains(QLatin1String("GRAFICO")));
    QVERIFY(!pages[1].contains(QLatin1String("COLUMNAS")));
    QVERIFY(pages[1].contains(QLatin1String("Pagina 2 de 2")));
}

void TestReport::fileOutputs()
{
    QTemporaryDir dir;
    const auto rows = Sample::rows();
    const Report rep = Sample::report();
    ListSource src(Sample::maps(rows));
    const QStringList pages = textPages(rep, src);
    const int n = int(pages.size());

    // Text file: the same text as the pages.
    const QString txt = dir.filePath(QStringLiteral("listado.txt"));
    QString error;
    src.rewind();
    QVERIFY2(renderToFile(rep, src, txt, &error), qPrintable(error));
    QFile t(txt);
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(t.readAll()), pages.join(QLatin1Char('\f')));

    // PDF: n pages, vector text that pdftotext reads back.
    const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
    src.rewind();
    QVERIFY2(renderToFile(rep, src, pdf, &error), qPrintable(error));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(n))), qPrintable(infoText));
    QVERIFY2(infoText.contains(QLatin1String("612 x 792")), qPrintable(infoText));   // Letter
    QProcess toText;
    toText.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(toText.waitForFinished(30000));
    const QString pdfText = QString::fromUtf8(toText.readAllStandardOutput());
    const QStringList pdfPages = pdfText.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pdfPages.size(), n);
    for (int p = 0; p < n; ++p)
        QVERIFY2(pdfPages[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(n)), qPrintable(pdfPages[p]));
    const QStringList expected = expectedEvents(rows);
    const QString total = expected.last().section(QLatin1Char(' '), 1, 1);
    QVERIFY(pdfText.contains(QRegularExpression(QStringLiteral("TOTAL GENERAL\\s+%1").arg(QRegularExpression::escape(total)))));
    for (const QString &e : expected)
        if (e.startsWith(QLatin1String("ACCTOT")))
            QVERIFY2(pdfText.contains(QRegularExpression(QStringLiteral("Total cuenta %1\\s+\\d+\\s+%2")
                                                             .arg(e.section(QLatin1Char(' '), 1, 1),
                                                                  QRegularExpression::escape(e.section(QLatin1Char(' '), 3, 3))))),
                     qPrintable(e));

    // HTML: one table per page with the same texts.
    const QString html = dir.filePath(QStringLiteral("listado.html"));
    src.rewind();
    QVERIFY2(renderToFile(rep, src, html, &error), qPrintable(error));
    QFile h(html);
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(h.readAll());
    QCOMPARE(htmlText.count(QLatin1String("<div class=\"page\"")), n);
    QCOMPARE(htmlText.count(QLatin1String("<table>")), n);
    QVERIFY(htmlText.contains(QStringLiteral(">Página %1 de %1</td>").arg(n)));
    QVERIFY(htmlText.contains(QLatin1String(">TOTAL GENERAL</td>")));

    // PNG: one picture per page, Letter at 150 dpi, with the barcode readable.
    const QString keep = keepFolder();
    const QString png = (keep.isEmpty() ? dir.path() : keep) + QStringLiteral("/report-sample.png");
    src.rewind();
    QVERIFY2(renderToFile(rep, src, png, &error), qPrintable(error));
    const QImage first(png);
    QCOMPARE(first.size(), QSize(1275, 1650));
    const QString lastPng = ImageSink::pathFor(png, n);
    QVERIFY(QFile::exists(lastPng));
    QVERIFY(!QFile::exists(ImageSink::pathFor(png, n + 1)));
    int dark = 0;
    for (int y = 0; y < first.height(); y += 3)
        for (int x = 0; x < first.width(); x += 3)
            dark += qGray(first.pixel(x, y)) < 128;
    QVERIFY2(dark > 500, "la página parece vacía");
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (!zbar.isEmpty()) {
        QProcess scan;
        scan.start(zbar, {QStringLiteral("--quiet"), lastPng});
        QVERIFY(scan.waitForFinished(30000));
        const QString decoded = QString::fromUtf8(scan.readAllStandardOutput());
        QVERIFY2(decoded.contains(QLatin1String("7701234567890")) && decoded.contains(QLatin1String("000001396000")),
                 qPrintable(decoded));
    }
}

void TestReport::badDefinitions_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("resetGroup");
    QTest::addColumn<QString>("message");
    QTest::newRow("formato") << "informe.doc" << "VALOR" << "" << "Formato de salida no soportado: 'informe.doc'";
    QTest::newRow("campo") << "informe.txt" << "VALORX" << "" << "El campo 'VALORX' no existe en los datos del informe";
    QTest::newRow("grupo") << "informe.txt" << "VALOR" << "ZONA" << "se reinicia en el grupo 'ZONA', que no existe";
}

void TestReport::badDefinitions()
{
    QFETCH(QString, fileName);
    QFETCH(QString, field);
    QFETCH(QString, resetGroup);
    QFETCH(QString, message);
    QTemporaryDir dir;
    Report rep;
    rep.group(QStringLiteral("CUENTA")).footer(5).sum(0, 0, 30, 5, QStringLiteral("VALOR")).perGroup(
        resetGroup.isEmpty() ? QStringLiteral("CUENTA") : resetGroup);
    rep.detail(5).field(0, 0, 30, 5, field);
    ListSource src({QVariantMap{{QStringLiteral("CUENTA"), QStringLiteral("1105")}, {QStringLiteral("VALOR"), 2.5}}});
    QString error;
    QVERIFY(!renderToFile(rep, src, dir.filePath(fileName), &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("informe.txt"))) || fileName.endsWith(QLatin1String(".txt")));
}

void TestReport::failedWritesKeepThePreviousFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("destination");   // "previo": an older file; "sin-carpeta"; "lleno": link to /dev/full
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    const QStringList extensions{QStringLiteral("txt"), QStringLiteral("pdf"), QStringLiteral("html"), QStringLiteral("png")};
    for (const QString &ext : extensions) {
        const QString name = QStringLiteral("informe.") + ext;
        QTest::newRow(qPrintable(ext + QStringLiteral(" campo inexistente"))) << name << "previo" << "VALORX"
            << "El campo 'VALORX' no existe en los datos del informe";
        QTest::newRow(qPrintable(ext + QStringLiteral(" carpeta inexistente"))) << name << "sin-carpeta" << "VALOR"
            << "No existe la carpeta";
        QTest::newRow(qPrintable(ext + QStringLiteral(" disco lleno"))) << name << "lleno" << "VALOR"
            << "No se pudo escribir el archivo";
    }
}

// A report that cannot be written whole leaves what was there before, and no
// temporary file beside it.
void TestReport::failedWritesKeepThePreviousFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, destination);
    QFETCH(QString, field);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path = dir.filePath(fileName);
    const QByteArray previous("informe anterior\n");
    if (destination == QLatin1String("previo")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(previous);
    } else if (destination == QLatin1String("sin-carpeta")) {
        path = dir.filePath(QStringLiteral("no-existe/") + fileName);
    } else {
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    }
    Report rep;
    rep.detail(5).field(0, 0, 30, 5, field);
    rep.pageFooter(6).pageNumber(100, 0, 60, 5);
    ListSource src({QVariantMap{{QStringLiteral("VALOR"), 2.5}}, QVariantMap{{QStringLiteral("VALOR"), 3.5}}});
    QString error;
    QVERIFY(!renderToFile(rep, src, path, &error));
    QVERIFY2(error.contains(message), qPrintable(error));

    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (destination == QLatin1String("sin-carpeta")) {
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    } else {
        QCOMPARE(left, QStringList{fileName});
        if (destination == QLatin1String("previo")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), previous);
        } else {
            QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/full"));
        }
    }
}

void TestReport::streamsLargeReports_data()
{
    QTest::addColumn<bool>("forwardOnly");
    QTest::newRow("lista") << false;
    QTest::newRow("solo hacia adelante") << true;
}

// 100,000 lines: the right page count while only the page being filled is held.
void TestReport::streamsLargeReports()
{
    QFETCH(bool, forwardOnly);
    const int count = 100000;
    QVector<QVariantList> data;
    data.reserve(count);
    for (int i = 0; i < count; ++i)
        data.append({i + 1, QStringLiteral("Línea %1").arg(i + 1), (i % 7) * 1000.25});
    ListSource list({QStringLiteral("N"), QStringLiteral("DETALLE"), QStringLiteral("VALOR")}, std::move(data));
    ForwardOnly once(list);
    RecordSource &src = forwardOnly ? static_cast<RecordSource &>(once) : list;

    Report rep;
    rep.setPaper(Paper::Letter).setMargins(10, 10, 10, 10);
    rep.pageHeader(10).label(0, 0, 100, 6, QStringLiteral("LIBRO AUXILIAR"));
    Band &d = rep.detail(5);
    d.field(0, 0, 20, 5, QStringLiteral("N"));
    d.field(25, 0, 100, 5, QStringLiteral("DETALLE"));
    d.field(150, 0, 45, 5, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).right();
    Band &f = rep.pageFooter(10);
    f.sum(0, 2, 60, 5, QStringLiteral("VALOR"), QStringLiteral("#,##0.00"));
    f.pageNumber(120, 2, 75.9, 5).right();
    rep.summary(6).count(0, 0, 60, 6);

    const double body = 279.4 - 20 - 10 - 10;
    const int perPage = int(body / 5.0);
    const int lastRows = count % perPage;
    const int expected = count / perPage + (lastRows > 0 ? 1 : 0)
        + ((lastRows == 0 || lastRows * 5.0 + 6.0 > body + 1e-9) ? 1 : 0);   // the summary's own page, if it needs one

    Page::resetPeak();
    const int before = Page::liveCount();
    CountingSink sink;
    const RenderResult r = render(rep, src, sink);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(sink.pages, expected);
    QCOMPARE(r.pageCount, expected);
    QVERIFY2(sink.peakLivePages - before <= 1, qPrintable(QString::number(sink.peakLivePages)));
    QVERIFY(Page::peakLiveCount() - before <= 1);
    QVERIFY2(sink.lastPageText.contains(QStringLiteral("Página %1 de %1").arg(expected)), qPrintable(sink.lastPageText));
    QVERIFY(sink.lastPageText.contains(QStringLiteral("%1").arg(count)));
    if (forwardOnly)
        QCOMPARE(once.reads, count + 1);
}

void TestReport::paperSizes_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("mm");
    QTest::newRow("carta") << int(Paper::Letter) << false << QSizeF(215.9, 279.4);
    QTest::newRow("oficio horizontal") << int(Paper::Legal) << true << QSizeF(355.6, 215.9);
    QTest::newRow("A4") << int(Paper::A4) << false << QSizeF(210, 297);
}

void TestReport::paperSizes()
{
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, mm);
    Report rep;
    rep.setPaper(Paper(paper), landscape ? Orientation::Landscape : Orientation::Portrait).setMargins(12, 15, 12, 15);
    rep.detail(5).field(0, 0, 40, 5, QStringLiteral("X"));
    ListSource src({QVariantMap{{QStringLiteral("X"), QStringLiteral("hola")}}});
    struct Keep : PageSink {
        bool page(const Page &p) override { size = p.size; content = p.content; first = p.items.empty() ? QRectF() : p.items.front().rect; return true; }
        QSizeF size; QRectF content; QRectF first;
    } sink;
    QVERIFY(render(rep, src, sink).ok);
    QVERIFY(qAbs(unitsToMm(sink.size.width()) - mm.width()) < 0.01);
    QVERIFY(qAbs(unitsToMm(sink.size.height()) - mm.height()) < 0.01);
    QVERIFY(qAbs(unitsToMm(sink.first.left()) - 12) < 0.01);
    QVERIFY(qAbs(unitsToMm(sink.first.top()) - 15) < 0.01);
}

void TestReport::fieldsStayInTheirWidth()
{
    // A long name beside a third party and an amount: the name is cut to its
    // field with an ellipsis; what fits, and a wrapped field, print whole.
    Report rep;
    rep.setPaper(Paper::Letter).setMargins(10, 10, 10, 10);
    Band &d = rep.detail(16);
    d.field(0, 0, 30, 5, QStringLiteral("NOMBRE")).size(7);
    d.field(31, 0, 25, 5, QStringLiteral("NIT"), QStringLiteral("###,###.")).size(7.5);
    d.field(57, 0, 25, 5, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).right();
    d.field(0, 5, 30, 11, QStringLiteral("NOMBRE")).size(7).wrap();
    d.sum(100, 0, 8, 5, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).right();
    const QString largo = QStringLiteral("BANCO DE PRUEBA CTA CORRIENTE 001-4587123456");
    ListSource src({QVariantMap{{QStringLiteral("NOMBRE"), largo},
                                {QStringLiteral("NIT"), 860034313.0},
                                {QStringLiteral("VALOR"), 5891000.0}}});
    struct Keep : PageSink {
        bool page(const Page &p) override { items = p.items; return true; }
        std::vector<PageItem> items;
    } sink;
    QVERIFY(render(rep, src, sink).ok);
    QStringList textos;
    for (const PageItem &it : sink.items) {
        if (it.kind != PageItem::Text)
            continue;
        textos << it.text;
        if (!it.wordWrap)
            QVERIFY2(QFontMetricsF(it.font).horizontalAdvance(it.text) <= it.rect.width() + 0.01, qPrintable(it.text));
    }
    QCOMPARE(textos.size(), 5);
    QVERIFY2(textos.at(0).endsWith(QChar(0x2026)) && largo.startsWith(textos.at(0).chopped(1)), qPrintable(textos.at(0)));
    QCOMPARE(textos.at(1), QStringLiteral("860.034.313"));
    QCOMPARE(textos.at(2), QStringLiteral("5.891.000,00"));
    QCOMPARE(textos.at(3), largo);
    // A total too wide for its field is cut as well (it is laid out later).
    QVERIFY2(textos.at(4).endsWith(QChar(0x2026)), qPrintable(textos.at(4)));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
