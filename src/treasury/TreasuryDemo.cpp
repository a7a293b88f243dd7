/*
 * Seeds treasury demo data for the lowest-coded company, in an order where each step needs the one
 * before. Two bank accounts are inserted in their own transaction. Credits on account 22050501
 * since 1 October of the company's year then become payables through CuentasPorPagar, and up to
 * four of the pending ones get payment authorisations against those accounts. Finally the first
 * disbursement voucher lines credited on a bank account's ledger account get their egress through
 * Egresos::Generador. Any refusal from these classes is thrown as Db::DbError.
 */
#include "TreasuryDemo.h"

#include "Database.h"
#include "Egresos.h"
#include "Payables.h"

#include <QDate>
#include <QSet>

namespace {

struct BancoDemo
{
    // chequeFinal is stored as CHEQUEFINAL, and CHEQUECORRIENTE starts at 0.
    const char *cuenta;
    double nitBanco;
    const char *cuentaContable;
    const char *sucursal;
    double chequeFinal;
};

// The demo chart's two bank accounts, at the demo's banks.
const BancoDemo kBancos[] = {
    {"001-45871-2", 860034313, "11100501", "CENTRO", 1040},
    {"204-98713-5", 860007738, "11100502", "NORTE", 500},
};

} // namespace

void loadTreasuryDemo(QSqlDatabase db)
{
    // With no company on file there is nothing to seed.
    const QString compania = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    if (compania.isEmpty())
        return;
    constexpr int kUsuario = 1;
    {
        Db::Transaction t(db);
        QSqlQuery c = Db::exec(db, QStringLiteral("SELECT NIT, CODIGOCIUDAD FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                               {compania});
        if (!Db::next(c))
            return;
        // The company's own NIT is stored as the holder of both accounts.
        const double nitEmpresa = c.value(0).toDouble();
        const int ciudad = c.value(1).toInt();
        for (const BancoDemo &b : kBancos)
            Db::exec(db,
                     QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, NITTITULAR, "
                                    "CUENTACONTABLE, SUCURSAL, DIRECCION, TELEFONO, CONTACTO, CODIGOCIUDAD, CHEQUEFINAL, "
                                    "CHEQUECORRIENTE, ESTADO) VALUES (?, ?, ?, ?, ?, ?, 'CARRERA 7 # 32-16', '3387000', "
                                    "'GERENTE DE OFICINA', ?, ?, 0, 'A')"),
                     {QString::fromLatin1(b.cuenta), compania, b.nitBanco, nitEmpresa, QString::fromLatin1(b.cuentaContable),
                      QString::fromLatin1(b.sucursal), ciudad, b.chequeFinal});
        t.commit();
    }

    // The suppliers' invoices of the last quarter become payables, pending or
    // paid as the ledger says.
    const int ano = Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).toInt();
    const QString tipoCxp = Db::valueText(
        Db::scalar(db, QStringLiteral("SELECT TIPUENTASXPAGAR FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}));
    CuentasPorPagar cxp(db, kUsuario);
    QVector<int> pendientes;
    {
        QVector<NuevaCuentaPorPagar> nuevas;
        // One payable per third party, account and document: the credits are summed, only positive
        // totals are kept, and the rows are ordered by the earliest date, then by document.
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT M.NIT, M.CUENTA, M.DOCUMENTO, SUM(M.VALORCREDITO), MIN(M.FECHA), MIN(M.DETALLE) "
                           "FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA = '22050501' AND "
                           "M.FECHA >= ? AND M.DOCUMENTO IS NOT NULL AND M.NIT > 0 GROUP BY M.NIT, M.CUENTA, M.DOCUMENTO "
                           "HAVING SUM(M.VALORCREDITO) > 0 ORDER BY 5, 3"),
            {compania, QDateTime(QDate(ano, 10, 1), QTime(0, 0))});
        while (Db::next(q)) {
            NuevaCuentaPorPagar n;
            n.compania = compania;
            n.nit = q.value(0).toDouble();
            n.cuenta = Db::text(q, 1);
            n.documento = Db::text(q, 2);
            n.valor = q.value(3).toDouble();
            // Due 30 days after the earliest movement of the document.
            n.vencimiento = q.value(4).toDateTime().addDays(30);
            n.tipoDocumento = tipoCxp;
            n.detalle = Db::text(q, 5);
            nuevas.append(n);
        }
        // Every row has been read into nuevas before any payable is created.
        for (const NuevaCuentaPorPagar &n : nuevas) {
            const ResultadoCxp r = cxp.crear(n);
            if (!r)
                throw Db::DbError(QStringLiteral("Demostración de tesorería: %1").arg(r.mensaje));
            // A payable counts as pending only when refrescar returns more than 0 for it.
            if (cxp.refrescar(compania, r.cxp) > 0)
                pendientes.append(r.cxp);
        }
    }

    // Authorisations of four pending payables: two whole (one to be paid by
    // transfer), one in part, one from the second bank.
    const struct
    {
        double parte;
        int banco;
        bool dispersion;
    } autorizaciones[] = {{1.0, 0, false}, {0.5, 0, false}, {1.0, 1, true}, {1.0, 1, false}};
    // Fewer than four pending payables means fewer authorisations, matched to the table entries in
    // order.
    for (int i = 0; i < 4 && i < pendientes.size(); ++i) {
        SolicitudPago s;
        s.compania = compania;
        s.cxp = pendientes.at(i);
        // Rounded to cents: 1234.567 × 0.5 = 617.2835, and ×100 gives 61728.35, which qRound64
        // makes 61728, so 617.28.
        s.valor = qRound64(cxp.pendiente(compania, s.cxp) * autorizaciones[i].parte * 100) / 100.0;
        s.cuentaBancaria = QString::fromLatin1(kBancos[autorizaciones[i].banco].cuenta);
        s.dispersion = autorizaciones[i].dispersion;
        const ResultadoCxp r = cxp.autorizar(s);
        if (!r)
            throw Db::DbError(QStringLiteral("Demostración de tesorería: %1").arg(r.mensaje));
    }

    // The first disbursement vouchers of the year get their egress and cheque.
    const QString tipoEgreso = Db::valueText(
        Db::scalar(db, QStringLiteral("SELECT TIPEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}));
    // Without an egress voucher type, the egress step is skipped.
    if (tipoEgreso.isEmpty())
        return;
    struct Linea
    {
        int numero;
        int item;
        QString banco;
    };
    QVector<Linea> lineas;
    {
        // Only credit lines on an account that is some bank account's ledger account, limited to
        // six; several can belong to one voucher, and the first by ITEM is the one used.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT FIRST 6 M.NUMEROCOMPROBANTE, M.ITEM, B.CUENTABANCARIA "
                                              "FROM MOVIMIENTOCONTABLE M JOIN CUENTABANCARIA B ON B.CODIGOCOMPANIA = "
                                              "M.CODIGOCOMPANIA AND B.CUENTACONTABLE = M.CUENTA "
                                              "WHERE M.CODIGOCOMPANIA = ? AND M.CODIGOTIPOCOMPROBANTE = ? AND M.TIPO = 'C' "
                                              "ORDER BY M.NUMEROCOMPROBANTE, M.ITEM"),
                               {compania, tipoEgreso});
        while (Db::next(q))
            lineas.append({q.value(0).toInt(), q.value(1).toInt(), Db::text(q, 2)});
    }
    Egresos::Generador egresos(db, kUsuario);
    QSet<int> hechos;
    for (const Linea &l : lineas) {
        if (hechos.contains(l.numero))
            continue;   // one egress per voucher
        const Egresos::Resultado r = egresos.desdeComprobante(compania, tipoEgreso, l.numero, l.item, l.banco);
        if (!r)
            throw Db::DbError(QStringLiteral("Demostración de tesorería: %1").arg(r.mensaje));
        hechos.insert(l.numero);
    }
}
