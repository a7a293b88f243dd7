#pragma once
#include "Engine.h"
#include "Report.h"

#include <QDate>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QVariantMap>
#include <QVector>

// A movement listing used by the report tests: zones and accounts as two
// levels of groups, retentions as a sub-detail, page, group and report
// totals, a growing note, "Página N de M" and a GS1-128 payment barcode.
namespace Sample {

inline const QString kBarcode = QStringLiteral("(415)7701234567890(8020)000123456789(3900)000001396000(96)20260310");

struct Row
{
    QString zone;
    QString account;
    QString accountName;
    int doc = 0;
    QDate date;
    QString detail;
    qint64 cents = 0;
    QString note;
};

// Amount in cents as the Colombian mask "#,##0.00" prints it.
inline QString pesos(qint64 cents)
{
    const bool negative = cents < 0;
    qint64 c = negative ? -cents : cents;
    QString whole = QString::number(c / 100);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',')
        + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}

inline qint64 parsePesos(QString text)
{
    text.remove(QLatin1Char('.'));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return qRound64(text.toDouble() * 100);
}

inline QString longNote()
{
    return QStringLiteral("Pago parcial acordado con el proveedor según acta del comité de compras; "
                          "el saldo se cancela en la siguiente quincena previa revisión de la factura "
                          "original, de las retenciones practicadas y del paz y salvo de seguridad social "
                          "del contratista. Fin de la nota.");
}

// Retentions of a document: two for every fifth document.
inline QVector<QVariantMap> retentions(int doc)
{
    if (doc % 5 != 0)
        return {};
    return {
        QVariantMap{{QStringLiteral("CONCEPTO"), QStringLiteral("Retefuente")}, {QStringLiteral("RETENIDO"), doc * 10.25}},
        QVariantMap{{QStringLiteral("CONCEPTO"), QStringLiteral("Reteica")}, {QStringLiteral("RETENIDO"), doc * 1.5}},
    };
}

inline QVector<Row> rows()
{
    const QStringList zones{QStringLiteral("Norte"), QStringLiteral("Sur")};
    const QList<QPair<QString, QString>> accounts{
        {QStringLiteral("110505"), QStringLiteral("Caja general")},
        {QStringLiteral("111005"), QStringLiteral("Bancos nacionales")},
        {QStringLiteral("220505"), QStringLiteral("Proveedores nacionales")},
    };
    QVector<Row> out;
    int doc = 1000;
    for (int z = 0; z < zones.size(); ++z)
        for (int a = 0; a < accounts.size(); ++a) {
            const int n = 14 + 3 * a + z;
            for (int i = 0; i < n; ++i) {
                Row r;
                r.zone = zones[z];
                r.account = accounts[a].first;
                r.accountName = accounts[a].second;
                r.doc = ++doc;
                r.date = QDate(2025, 1 + (i % 12), 1 + (i * 3) % 28);
                r.detail = QStringLiteral("Movimiento %1 de %2").arg(i + 1).arg(accounts[a].second);
                r.cents = qint64(doc) * 1237 + 99 * i + (z + 1) * 1000003;   // cents
                if (doc % 17 == 0)
                    r.note = longNote();
                out.append(r);
            }
        }
    return out;
}

inline QVector<QVariantMap> maps(const QVector<Row> &rs)
{
    QVector<QVariantMap> out;
    for (const Row &r : rs)
        out.append(QVariantMap{
            {QStringLiteral("ZONA"), r.zone}, {QStringLiteral("CUENTA"), r.account},
            {QStringLiteral("NOMBRECUENTA"), r.accountName}, {QStringLiteral("DOC"), r.doc},
            {QStringLiteral("FECHA"), r.date}, {QStringLiteral("DETALLE"), r.detail},
            {QStringLiteral("VALOR"), double(r.cents) / 100.0}, {QStringLiteral("NOTA"), r.note}});
    return out;
}

inline Rpt::Report report()
{
    using namespace Rpt;
    Report rep;
    rep.setTitle(QStringLiteral("Movimiento por zona y cuenta"));
    rep.setPaper(Paper::Letter).setMargins(8, 8, 8, 8);
    rep.setPrintMoment(QDateTime(QDate(2025, 3, 14), QTime(10, 30)));

    Band &head = rep.pageHeader(16);
    head.label(0, 0, 199.9, 7, QStringLiteral("MOVIMIENTO POR ZONA Y CUENTA")).center().bold().size(13);
    head.label(0, 8, 60, 5, QStringLiteral("Comercializadora Andina S.A.S."));
    head.printDate(150, 8, 49.9, 5, QStringLiteral("dd/mm/yyyy")).right();
    head.line(0, 14.5, 199.9, 14.5).pen(0.4);

    Band &cols = rep.columnHeader(7);
    cols.rect(0, 0.5, 199.9, 5.5).fill(QColor(0xE4, 0xE8, 0xEE)).pen(0.2);
    cols.label(1, 0.5, 22, 5.5, QStringLiteral("Fecha")).bold();
    cols.label(25, 0.5, 16, 5.5, QStringLiteral("Doc.")).bold().right();
    cols.label(45, 0.5, 110, 5.5, QStringLiteral("Detalle")).bold();
    cols.label(160, 0.5, 38.9, 5.5, QStringLiteral("Valor")).bold().right();

    Group &zone = rep.group(QStringLiteral("ZONA"));
    zone.header(8).expr(0, 1.5, 120, 6, [](const Record &r) { return QStringLiteral("Zona: %1").arg(r.text("ZONA")); })
        .bold().size(11);
    Band &zoneFoot = zone.footer(9);
    zoneFoot.expr(60, 1.5, 90, 5.5, [](const Record &r) { return QStringLiteral("Total zona %1").arg(r.text("ZONA")); })
        .bold().right();
    zoneFoot.sum(160, 1.5, 38.9, 5.5, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).bold().right();
    zoneFoot.line(120, 7.5, 199.9, 7.5).pen(0.5);

    Group &account = rep.group(QStringLiteral("CUENTA"));
    Band &accHead = account.header(7);
    accHead.expr(4, 1, 150, 5.5, [](const Record &r) {
        return QStringLiteral("Cuenta %1 %2").arg(r.text("CUENTA"), r.text("NOMBRECUENTA"));
    }).bold();
    Band &accFoot = account.footer(8);
    accFoot.line(160, 0.5, 199.9, 0.5);
    accFoot.expr(40, 1.5, 90, 5, [](const Record &r) { return QStringLiteral("Total cuenta %1").arg(r.text("CUENTA")); })
        .right();
    accFoot.count(132, 1.5, 26, 5).right();
    accFoot.sum(160, 1.5, 38.9, 5, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).bold().right();

    Band &line = rep.detail(5);
    line.field(1, 0, 22, 5, QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy"));
    line.field(25, 0, 16, 5, QStringLiteral("DOC")).right();
    line.field(45, 0, 110, 5, QStringLiteral("DETALLE"));
    line.field(160, 0, 38.9, 5, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).right();
    line.memo(45, 5, 110, 0, QStringLiteral("NOTA")).italic().color(QColor(0x33, 0x33, 0x66));

    SubDetail &ret = rep.subDetail([](const Record &master) -> std::unique_ptr<RecordSource> {
        return std::make_unique<ListSource>(retentions(master.value(QStringLiteral("DOC")).toInt()));
    });
    Band &retLine = ret.detail(4.5);
    retLine.expr(50, 0, 100, 4.5, [](const Record &r) {
        return QStringLiteral("Retención %1 doc %2").arg(r.text("CONCEPTO"), r.text("DOC"));   // DOC from the master
    }).size(8);
    retLine.field(130, 0, 28, 4.5, QStringLiteral("RETENIDO"), QStringLiteral("#,##0.00")).size(8).right();
    ret.footer(5).sum(130, 0, 28, 5, QStringLiteral("RETENIDO"), QStringLiteral("#,##0.00")).size(8).bold().right();
    ret.footerBand.label(50, 0, 70, 5, QStringLiteral("Total retenciones")).size(8).bold();

    Band &sum = rep.summary(40);
    sum.line(0, 1, 199.9, 1).pen(0.6);
    sum.label(60, 2, 90, 6, QStringLiteral("TOTAL GENERAL")).bold().right().size(11);
    sum.sum(150, 2, 49.9, 6, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).bold().right().size(11);
    sum.label(60, 8, 60, 5, QStringLiteral("Registros:")).right();
    sum.count(120, 8, 30, 5).right();
    sum.label(0, 14, 60, 5, QStringLiteral("Páguese hasta el 10/03/2026"));
    sum.barcode(0, 19, 110, 20, [](const Record &) { return kBarcode; });

    Band &foot = rep.pageFooter(10);
    foot.line(0, 1, 199.9, 1).pen(0.3);
    foot.label(0, 2.5, 40, 5, QStringLiteral("Total página:"));
    foot.sum(40, 2.5, 40, 5, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).bold();
    foot.pageNumber(140, 2.5, 59.9, 5).right();
    return rep;
}

} // namespace Sample
