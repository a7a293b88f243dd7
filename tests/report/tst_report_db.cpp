#include "Database.h"
#include "Engine.h"
#include "Format.h"
#include "RecordSource.h"
#include "Report.h"
#include "Sinks.h"
#include "TestDb.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Rpt;

// The ledger movement of the demo company read straight from the database,
// grouped by account.
class TestReportDb : public QObject
{
    Q_OBJECT
private slots:
    void movementByAccount();
};

void TestReportDb::movementByAccount()
{
    TestDb::Connection c(TestDb::newAccounting(QStringLiteral("informe.fdb"), true));
    const QString company = Db::valueText(Db::scalar(c.db(), QStringLiteral("SELECT FIRST 1 CODIGOCOMPANIA FROM MOVIMIENTOCONTABLE")));
    QVERIFY(!company.isEmpty());

    Report rep;
    rep.setTitle(QStringLiteral("Movimiento por cuenta")).setPaper(Paper::Letter).setMargins(8, 8, 8, 8);
    rep.pageHeader(10).label(0, 0, 199.9, 7, QStringLiteral("MOVIMIENTO POR CUENTA")).center().bold();
    Group &acc = rep.group(QStringLiteral("CUENTA"));
    acc.header(6).expr(0, 0, 100, 6, [](const Record &r) { return QStringLiteral("Cuenta %1").arg(r.text("CUENTA")); }).bold();
    auto debit = [](const Record &r) { return r.text("TIPO") == QLatin1String("D") ? r.number("VALOR") : 0.0; };
    auto credit = [](const Record &r) { return r.text("TIPO") == QLatin1String("D") ? 0.0 : r.number("VALOR"); };
    Band &foot = acc.footer(7);
    foot.expr(20, 1, 60, 5, [](const Record &r) { return QStringLiteral("Total cuenta %1").arg(r.text("CUENTA")); });
    foot.sum(120, 1, 38, 5, debit, QStringLiteral("#,##0.00")).right();
    foot.sum(160, 1, 39.9, 5, credit, QStringLiteral("#,##0.00")).right();
    Band &line = rep.detail(4.5);
    line.field(0, 0, 22, 4.5, QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy")).size(8);
    line.field(24, 0, 14, 4.5, QStringLiteral("NUMEROCOMPROBANTE")).size(8).right();
    line.field(40, 0, 78, 4.5, QStringLiteral("DETALLE")).size(8);
    line.expr(120, 0, 38, 4.5, [debit](const Record &r) { return debit(r) != 0 ? QVariant(debit(r)) : QVariant(); },
              QStringLiteral("#,##0.00")).size(8).right();
    line.expr(160, 0, 39.9, 4.5, [credit](const Record &r) { return credit(r) != 0 ? QVariant(credit(r)) : QVariant(); },
              QStringLiteral("#,##0.00")).size(8).right();
    rep.pageFooter(7).pageNumber(120, 1, 79.9, 5).right();

    SqlSource src(c.db(), QStringLiteral(
        "SELECT CUENTA, FECHA, NUMEROCOMPROBANTE, DETALLE, TIPO, VALOR FROM MOVIMIENTOCONTABLE "
        "WHERE CODIGOCOMPANIA = ? ORDER BY CUENTA, FECHA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM"), {company});
    TextSink sink;
    const RenderResult r = render(rep, src, sink);   // two passes over the query ("de M")
    QVERIFY2(r.ok, qPrintable(r.error));
    const QStringList pages = sink.pages();
    QVERIFY(pages.size() >= 2);
    for (int p = 0; p < pages.size(); ++p)
        QVERIFY(pages[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages.size())));

    // Each account's totals as the database adds them, in account order.
    QSqlQuery q = Db::exec(c.db(), QStringLiteral(
        "SELECT CUENTA, SUM(CASE WHEN TIPO = 'D' THEN VALOR ELSE 0 END), SUM(CASE WHEN TIPO = 'D' THEN 0 ELSE VALOR END) "
        "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? GROUP BY CUENTA ORDER BY CUENTA"), {company});
    const QString all = pages.join(QLatin1Char('\n'));
    qsizetype from = 0;
    int accounts = 0;
    while (q.next()) {
        const QString account = Db::text(q, 0);
        const QString expected = QStringLiteral("Total cuenta %1\\s+%2\\s+%3\\n")
                                     .arg(QRegularExpression::escape(account),
                                          QRegularExpression::escape(Fmt::formatFloat(QStringLiteral("#,##0.00"), q.value(1).toDouble())),
                                          QRegularExpression::escape(Fmt::formatFloat(QStringLiteral("#,##0.00"), q.value(2).toDouble())));
        const auto m = QRegularExpression(expected).match(all, from);
        QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("falta o está fuera de orden: %1").arg(expected)));
        const qsizetype header = all.indexOf(QStringLiteral("Cuenta %1\n").arg(account), from);
        QVERIFY(header >= 0 && header < m.capturedStart());
        from = m.capturedEnd();
        ++accounts;
    }
    QVERIFY(accounts > 3);
}

QTEST_MAIN(TestReportDb)
#include "tst_report_db.moc"
