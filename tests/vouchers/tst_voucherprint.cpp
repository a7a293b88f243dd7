/*
 * Tests the voucher printout. Each report is built from a report definition and a data source from
 * VoucherReport, rendered by Rpt::render into a sink: text pages, raw page items, PDF or PNG.
 * Other tests cover the tab-separated listing export, the source of vouchers used in the year, and
 * the report command of the command-line tool. initTestCase creates the database, reads the open
 * year and picks the first CE voucher with at least three lines as the demo. Tests that write
 * their own vouchers through VoucherWriter use numbers from 70001 and 70101 so they do not collide
 * with the demo data. commandLine closes the shared connection while the external process runs and
 * then reopens it.
 */
#include "Database.h"
#include "Engine.h"
#include "Format.h"
#include "MontoEscrito.h"
#include "Sinks.h"
#include "TarvoFolder.h"
#include "TestDb.h"
#include "VoucherReport.h"
#include "VoucherWriter.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kCia = QStringLiteral("01");

// Turns every run of whitespace into one space, so checks do not depend on column padding or line
// breaks.
QString simplificar(QString s) { return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

// Renders the selection into a TextSink and returns one string per page. On a failed render it
// only logs the error and returns whatever pages exist, so callers then fail on the page content.
QStringList paginas(const QSqlDatabase &db, const VoucherReport::Seleccion &s)
{
    // The source is kept in a local so that it stays alive for the whole render.
    auto src = VoucherReport::fuente(db, s);
    Rpt::TextSink sink;
    const Rpt::RenderResult r = Rpt::render(VoucherReport::definicion(db, s), *src, sink);
    if (!r.ok)
        qWarning() << r.error;
    return sink.pages();
}

} // namespace

class TstVoucherPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void demoVoucherAsText();
    void balanceMark_data();
    void balanceMark();
    void rangeWithGaps();
    void pdfAndPicture();
    void printedTextsKeepApart();
    void listadoIsOverwritten();
    void usedInTheYear();
    void commandLine_data();
    void commandLine();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // A selection of exactly one voucher: desde and hasta are both n.
    VoucherReport::Seleccion uno(const QString &tipo, int n) const
    {
        VoucherReport::Seleccion s;
        s.compania = kCia;
        s.tipo = tipo;
        s.desde = s.hasta = n;
        return s;
    }

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_demo = 0;          // a demo disbursement with several lines
    // Sum of the demo voucher's debits, used both for the printed total and for the amount in
    // words.
    double m_demoTotal = 0;
    int m_ano = 0;           // the company's open year
};

void TstVoucherPrint::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("impresion.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                .toInt();
    QVERIFY(m_ano > 2000);
    // FIRST 1 with ORDER BY picks the lowest CE number that has at least three movement lines, and
    // SUM(VALORDEBITO) gives its total.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT FIRST 1 NUMEROCOMPROBANTE, SUM(VALORDEBITO) FROM MOVIMIENTOCONTABLE "
                                                "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CE' GROUP BY "
                                                "NUMEROCOMPROBANTE HAVING COUNT(*) >= 3 ORDER BY NUMEROCOMPROBANTE"),
                           {kCia});
    QVERIFY(q.next());
    m_demo = q.value(0).toInt();
    m_demoTotal = q.value(1).toDouble();
}

void TstVoucherPrint::demoVoucherAsText()
{
    // The demo voucher must fit on one page. The amount in words is also passed through
    // simplificar, because the printout may break it across lines.
    const QStringList p = paginas(db(), uno(QStringLiteral("CE"), m_demo));
    QCOMPARE(p.size(), 1);
    const QString t = simplificar(p.first());
    QVERIFY(t.contains(QStringLiteral("TRANSPORTES ANDINOS DE PRUEBA S.A.S.")));
    QVERIFY(t.contains(QStringLiteral("COMPROBANTES DE EGRESO")));
    QVERIFY(t.contains(QStringLiteral("Comprobante %1").arg(m_demo)));
    QVERIFY(t.contains(QStringLiteral("Periodo : ")));
    QVERIFY2(t.contains(QStringLiteral("Son : ") + simplificar(MontoEscrito(m_demoTotal))), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("Total Ok! ") + Fmt::formatFloat(QStringLiteral("#,##0.00"), m_demoTotal)));
    for (const char *firma : {"ELABORADOR POR", "AUTORIZADO POR", "RECIBIDO"})
        QVERIFY(t.contains(QLatin1String(firma)));
    // Every line prints its account.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CUENTA FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                "CODIGOTIPOCOMPROBANTE = 'CE' AND NUMEROCOMPROBANTE = ?"),
                           {kCia, m_demo});
    while (q.next())
        QVERIFY(t.contains(Db::text(q, 0)));
}

// A difference of 0.004 is less than half a cent and still prints Ok!; 1000 against 900 prints
// (*). Each row writes its own number, 70001 or 70002, so the rows do not clash.
void TstVoucherPrint::balanceMark_data()
{
    QTest::addColumn<double>("debito");
    QTest::addColumn<double>("credito");
    QTest::addColumn<QString>("marca");
    QTest::addColumn<int>("numero");
    QTest::newRow("menos de medio centavo") << 1000.004 << 1000.0 << "Ok!" << 70001;
    QTest::newRow("descuadrado") << 1000.0 << 900.0 << "(*)" << 70002;
}

void TstVoucherPrint::balanceMark()
{
    QFETCH(double, debito);
    QFETCH(double, credito);
    QFETCH(QString, marca);
    QFETCH(int, numero);
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("CG");
    v.numero = numero;
    v.fecha = QDateTime(QDate(m_ano, 3, 3), QTime(0, 0));
    VoucherLine a = VoucherLine::debito(QStringLiteral("51350501"), debito, QStringLiteral("Gasto"));
    // A NIT with no matching third party must make the printout show "Nit No Existe En Terceros".
    a.nit = 123;   // not a third party of the demo
    v.lineas = {a, VoucherLine::credito(QStringLiteral("11050501"), credito)};
    VoucherWriter(db(), 1).crear(v);
    // The pages are joined because only the marks matter here, not which page they fall on.
    const QString t = simplificar(paginas(db(), uno(QStringLiteral("CG"), numero)).join(QString()));
    QVERIFY2(t.contains(QStringLiteral("Total ") + marca), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("Nit No Existe En Terceros")));
}

// Writes vouchers 70101 to 70104 with totals 1000 to 4000, deletes 70102 and prints the whole
// range. It expects three pages whose totals are 1.000,00, 3.000,00 and 4.000,00.
void TstVoucherPrint::rangeWithGaps()
{
    // Numbers 70101 .. 70104 of its own, with the second one removed.
    const int desde = 70101;
    VoucherWriter w(db(), 1);
    for (int i = 0; i < 4; ++i) {
        Voucher v;
        v.compania = kCia;
        v.tipo = QStringLiteral("CE");
        v.numero = desde + i;
        v.fecha = QDateTime(QDate(m_ano, 5, 2), QTime(0, 0));
        v.lineas = {VoucherLine::debito(QStringLiteral("51350501"), 1000.0 * (i + 1), QStringLiteral("Gasto")),
                    VoucherLine::credito(QStringLiteral("11050501"), 1000.0 * (i + 1))};
        v.lineas[0].nit = 900345127;
        w.crear(v);
    }
    w.eliminar(kCia, QStringLiteral("CE"), desde + 1);
    VoucherReport::Seleccion s = uno(QStringLiteral("CE"), desde);
    s.hasta = desde + 3;
    const QStringList p = paginas(db(), s);
    QCOMPARE(p.size(), 3);   // one voucher per page, the missing one skipped
    const QStringList totales{QStringLiteral("1.000,00"), QStringLiteral("3.000,00"), QStringLiteral("4.000,00")};
    for (int i = 0; i < p.size(); ++i) {
        // Page index to number: 0 gives 70101, 1 gives 70103 and 2 gives 70104, skipping the
        // deleted 70102.
        const int n = desde + (i == 0 ? 0 : i + 1);
        const QString t = simplificar(p.at(i));
        QVERIFY2(t.contains(QStringLiteral("Comprobante %1 ").arg(n)), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("Total Ok! ") + totales.at(i)), qPrintable(t));
    }
}

// The same call with only the output path's extension changed yields a PDF (checked by its %PDF
// signature) or a portrait page image wider than 1000 pixels.
void TstVoucherPrint::pdfAndPicture()
{
    const QString pdf = TestDb::tarvoDir() + QStringLiteral("/comprobante.pdf");
    QString error;
    QVERIFY2(VoucherReport::imprimir(db(), uno(QStringLiteral("CE"), m_demo), pdf, &error), qPrintable(error));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5).startsWith("%PDF"));
    // The first page as a picture, kept for looking at it.
    const QString png = TestDb::tarvoDir() + QStringLiteral("/comprobante.png");
    QVERIFY(VoucherReport::imprimir(db(), uno(QStringLiteral("CE"), m_demo), png, &error));
    QImage page(png);
    QVERIFY(page.width() > 1000 && page.height() > page.width());
    const QString keep = qEnvironmentVariable("CORVELA_SCREENSHOTS");
    // Existing copies are removed first because QFile::copy does not overwrite an existing file.
    if (!keep.isEmpty()) {
        QFile::remove(keep + QStringLiteral("/voucher-printout.png"));
        QFile::copy(png, keep + QStringLiteral("/voucher-printout.png"));
        QFile::remove(keep + QStringLiteral("/voucher-printout.pdf"));
        QFile::copy(pdf, keep + QStringLiteral("/voucher-printout.pdf"));
    }
    // A selection without vouchers says so.
    QVERIFY(!VoucherReport::imprimir(db(), uno(QStringLiteral("CE"), 999999), pdf, &error));
    QVERIFY(error.contains(QStringLiteral("No hay comprobantes")));
}

void TstVoucherPrint::printedTextsKeepApart()
{
    // The demo disbursement as drawn: every text's ink stays inside its
    // field, texts on one line keep at least a millimetre between them, and
    // the headings inside the column frame keep a millimetre from it.
    const VoucherReport::Seleccion s = uno(QStringLiteral("CE"), m_demo);
    auto src = VoucherReport::fuente(db(), s);
    // Keeps the items of the first page only; returning true lets the render continue to its end.
    struct Keep : Rpt::PageSink {
        bool page(const Rpt::Page &p) override
        {
            if (items.empty())
                items = p.items;
            return true;
        }
        std::vector<Rpt::PageItem> items;
    } sink;
    QVERIFY(Rpt::render(VoucherReport::definicion(db(), s), *src, sink).ok);
    struct Tinta { QString texto; double izq, der, arriba, abajo; };
    QVector<Tinta> tintas;
    QVector<QRectF> marcos;
    for (const Rpt::PageItem &it : sink.items) {
        // Rectangles with a positive pen width are drawn frames; the heading check below measures
        // texts against them.
        if (it.kind == Rpt::PageItem::Rect && it.penWidth > 0)
            marcos << it.rect;
        // Word-wrapped texts are skipped because their ink cannot be measured as one line, and
        // blank texts have no ink.
        if (it.kind != Rpt::PageItem::Text || it.wordWrap || it.text.trimmed().isEmpty())
            continue;
        // Ink width is measured with the item's own font, and the left edge follows the alignment.
        // For example, a right-aligned text 40 units wide in a field spanning 100 to 200 has ink
        // from 160 to 200.
        const double ancho = QFontMetricsF(it.font).horizontalAdvance(it.text.trimmed());
        double izq = it.rect.left();
        if (it.alignment & Qt::AlignRight)
            izq = it.rect.right() - ancho;
        else if (it.alignment & Qt::AlignHCenter)
            izq = it.rect.center().x() - ancho / 2;
        const Tinta t{it.text, izq, izq + ancho, it.rect.top(), it.rect.bottom()};
        // One unit of tolerance on each side of the field.
        QVERIFY2(t.izq >= it.rect.left() - 1 && t.der <= it.rect.right() + 1, qPrintable(it.text));
        tintas << t;
    }
    const double mm = Rpt::mmToUnits(1);
    for (int i = 0; i < tintas.size(); ++i)
        for (int j = i + 1; j < tintas.size(); ++j) {
            const Tinta &a = tintas.at(i), &b = tintas.at(j);
            // Two texts share a line when they overlap vertically by more than 0.1 mm. They are
            // apart when a gap of at least 1 mm lies between them on either side.
            const bool mismaLinea = std::min(a.abajo, b.abajo) - std::max(a.arriba, b.arriba) > 0.1 * mm;
            const bool aparte = a.der + mm <= b.izq || b.der + mm <= a.izq;
            QVERIFY2(!mismaLinea || aparte, qPrintable(a.texto + QStringLiteral(" / ") + b.texto));
        }
    QVERIFY(!marcos.isEmpty());
    // A text counts as inside a frame when it lies fully within the frame vertically and overlaps
    // it horizontally; it must then keep 1 mm from the frame's left and right sides.
    int dentro = 0;
    for (const Tinta &t : tintas)
        for (const QRectF &m : marcos)
            if (t.arriba >= m.top() && t.abajo <= m.bottom() && t.izq < m.right() && t.der > m.left()) {
                ++dentro;
                QVERIFY2(t.izq >= m.left() + mm && t.der <= m.right() - mm, qPrintable(t.texto));
            }
    QVERIFY(dentro >= 9);   // the column headings
}

// Each export writes to the same Listado.txt in the Tarvo folder. The second export must replace
// the first voucher's content, not add to it.
void TstVoucherPrint::listadoIsOverwritten()
{
    const QString path = VoucherReport::exportarListado(db(), uno(QStringLiteral("CE"), m_demo));
    QCOMPARE(path, TarvoFolder::file(QStringLiteral("Listado.txt")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString first = QString::fromUtf8(f.readAll());
    f.close();
    QVERIFY(first.contains(QLatin1Char('\t')));
    QVERIFY(first.contains(QStringLiteral("Son : ")));
    // The same QFile is reopened after close() to read the new content.
    VoucherReport::exportarListado(db(), uno(QStringLiteral("CE"), m_demo + 2));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString second = QString::fromUtf8(f.readAll());
    QVERIFY(second.contains(QString::number(m_demo + 2)));
    QVERIFY(!second.contains(QStringLiteral("Comprobante\t%1\t").arg(m_demo)));
}

// Rows must come in non-decreasing date order, and their number must equal the CE headers dated in
// the open year. filas > 0 keeps the check from passing on an empty source.
void TstVoucherPrint::usedInTheYear()
{
    auto src = VoucherReport::fuenteUsados(db(), kCia, QStringLiteral("CE"));
    int filas = 0;
    QDate anterior;
    while (src->next()) {
        ++filas;
        const QDate d = src->value(src->fields().indexOf(QStringLiteral("FECHA"))).toDate();
        QVERIFY(!anterior.isValid() || anterior <= d);
        anterior = d;
    }
    const int esperadas = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE "
                                                          "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CE' AND "
                                                          "EXTRACT(YEAR FROM FECHA) = ?"),
                                     {kCia, m_ano}).toInt();
    QCOMPARE(filas, esperadas);
    QVERIFY(filas > 0);
}

// %BASE%, %N% and %OUT% are placeholders that commandLine fills in. An unknown report and a
// non-integer number both expect status 2 and a message on standard error.
void TstVoucherPrint::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");   // in the output file, or in the error
    QTest::newRow("texto") << QStringList{QStringLiteral("comprobante"), QStringLiteral("%BASE%"), QStringLiteral("--compania"),
                                          QStringLiteral("01"), QStringLiteral("--tipo"), QStringLiteral("CE"),
                                          QStringLiteral("--numero"), QStringLiteral("%N%"), QStringLiteral("--salida"),
                                          QStringLiteral("%OUT%.txt")}
                           << 0 << "Son : ";
    QTest::newRow("pdf") << QStringList{QStringLiteral("comprobante"), QStringLiteral("%BASE%"), QStringLiteral("--compania"),
                                        QStringLiteral("01"), QStringLiteral("--tipo"), QStringLiteral("CE"),
                                        QStringLiteral("--numero"), QStringLiteral("%N%"), QStringLiteral("--salida"),
                                        QStringLiteral("%OUT%.pdf")}
                         << 0 << "%PDF";
    QTest::newRow("informe desconocido") << QStringList{QStringLiteral("libro-mayor"), QStringLiteral("%BASE%")} << 2
                                         << "Informe desconocido: libro-mayor";
    QTest::newRow("numero invalido") << QStringList{QStringLiteral("comprobante"), QStringLiteral("%BASE%"),
                                                    QStringLiteral("--compania"), QStringLiteral("01"),
                                                    QStringLiteral("--tipo"), QStringLiteral("CE"),
                                                    QStringLiteral("--numero"), QStringLiteral("x"),
                                                    QStringLiteral("--salida"), QStringLiteral("%OUT%.txt")}
                                     << 2 << "--numero: 'x' no es un número entero válido";
}

void TstVoucherPrint::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, expected);
    // Output base name built from the data tag with spaces turned into hyphens, e.g.
    // cli-numero-invalido.
    const QString out = TestDb::tarvoDir() + QStringLiteral("/cli-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QString file;
    // Placeholders are replaced in place. The argument that held %OUT%, which keeps its .txt or
    // .pdf extension, becomes the file checked afterwards.
    for (QString &a : args) {
        a.replace(QStringLiteral("%BASE%"), m_path).replace(QStringLiteral("%N%"), QString::number(m_demo));
        if (a.contains(QStringLiteral("%OUT%")))
            file = a.replace(QStringLiteral("%OUT%"), out);
    }
    m_c.reset();   // the command opens the file on its own
    QProcess p;
    // "informe" is the command name placed before each row's arguments.
    p.start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"), QStringList{QStringLiteral("informe")} + args);
    QVERIFY(p.waitForFinished(120000));
    // The connection is reopened as soon as the process ends, so later tests have one again.
    m_c = std::make_unique<TestDb::Connection>(m_path);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), status);
    // Failing rows check only the message on standard error; no output file is read.
    if (status != 0) {
        QVERIFY2(err.contains(expected), qPrintable(err));
        return;
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains(expected.toUtf8()));
}

// Creates a GUI application object, which QFontMetricsF and the image rendering above need.
QTEST_MAIN(TstVoucherPrint)
#include "tst_voucherprint.moc"
