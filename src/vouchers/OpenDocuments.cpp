#include "OpenDocuments.h"

#include "Database.h"
#include "VoucherSchema.h"

#include <cmath>

namespace OpenDocuments {

void asegurarVistas(const QSqlDatabase &db)
{
    // Only the views: indexes belong to start-up, not to a picker.
    Db::SchemaRegistry r;
    registerVoucherSchema(r);
    QVector<Db::SchemaObject> vistas;
    for (const Db::SchemaObject &o : r.objects())
        if (o.kind == Db::SchemaObject::View)
            vistas << o;
    Db::SelfRepair(db).ensureAll(vistas);
}

QVector<DocumentoAbierto> listar(const QSqlDatabase &db, const QString &compania, const QString &cuenta, double nit,
                                 bool otraMoneda)
{
    asegurarVistas(db);
    const QString vista = otraMoneda ? QStringLiteral("CARTERAOM") : QStringLiteral("CARTERA");
    const QString om = otraMoneda ? QStringLiteral("SALDOOM") : QStringLiteral("CAST(0 AS DOUBLE PRECISION)");
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DOCUMENTO, VALORDB, VALORCR, SALDO, %1 FROM %2 WHERE CODIGOCOMPANIA = ? "
                                          "AND CUENTA = ? AND NIT = ? ORDER BY DOCUMENTO")
                               .arg(om, vista),
                           {compania, cuenta, nit});
    QVector<DocumentoAbierto> out;
    while (Db::next(q)) {
        DocumentoAbierto d;
        d.documento = Db::text(q, 0);
        d.valorDb = q.value(1).toDouble();
        d.valorCr = q.value(2).toDouble();
        d.saldo = q.value(3).toDouble();
        d.saldoOm = q.value(4).toDouble();
        // Sums of floating amounts leave crumbs: a document settled to the
        // cent is not open.
        if (std::fabs(d.saldo) < 0.005 && (!otraMoneda || std::fabs(d.saldoOm) < 0.005))
            continue;
        out.append(d);
    }
    for (DocumentoAbierto &d : out) {
        const QVariant first = Db::scalar(
            db,
            QStringLiteral("SELECT MIN(FECHA) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND NIT = ? "
                           "AND DOCUMENTO = ? AND TIPO = ?"),
            {compania, cuenta, nit, d.documento, d.saldo >= 0 ? QStringLiteral("D") : QStringLiteral("C")});
        d.fecha = first.toDate();
    }
    return out;
}

} // namespace OpenDocuments
