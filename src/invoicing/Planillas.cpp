/*
 * Turns transport trip sheets from the vehicles database into lines of an invoice in the
 * accounting database. listar and una read PLANILLAS through kColumnas. facturarCumplido bills one
 * sheet as one line and marks the sheet with the invoice number. facturarPorItem regroups the
 * sheets already marked with an invoice by their FACTURAITEM into one line per item. Both check
 * the invoice and the sheet's customer first, and return database errors as a refused Resultado.
 */
#include "Planillas.h"

#include "Database.h"
#include "Format.h"
#include "UserMessage.h"

#include <QMap>

namespace Planillas {

const QString kDetallePorItem =
    QStringLiteral("Prestacion de Servicios de transporte terreste a funcionarios pertenecientes a la entidad");
const QString kYaFacturada = QStringLiteral("La planilla %1 ya está facturada (factura %2).");
const QString kNoExiste = QStringLiteral("La planilla %1 no es del cliente de la factura.");

namespace {

// leer reads by position, so a column added or moved here must be matched in leer's indexes.
const QString kColumnas = QStringLiteral(
    "SELECT NUMERO, PLACA, NIT, FECHA, HORA, ORIGEN, DESTINO, NOMBREFUNCIONARIOS, DIAS, VALORFACTURA, FECHACUMPLIDO, "
    "FACTURA, FACTURAITEM FROM PLANILLAS ");

Planilla leer(const QSqlQuery &q)
{
    Planilla p;
    p.numero = q.value(0).toInt();
    p.placa = Db::text(q, 1);
    p.nit = Db::number(q, 2);
    p.fecha = q.value(3).toDate();
    p.hora = Db::text(q, 4);
    p.origen = Db::text(q, 5);
    p.destino = Db::text(q, 6);
    p.funcionarios = Db::text(q, 7);
    p.dias = q.value(8).toInt();
    p.valorFactura = Db::number(q, 9);
    p.fechaCumplido = q.value(10).toDate();
    // A sheet never invoiced has FACTURA null, read as 0, so factura > 0 means invoiced.
    p.factura = q.value(11).isNull() ? 0 : q.value(11).toInt();
    p.facturaItem = q.value(12).toInt();
    return p;
}

std::optional<Planilla> una(const QSqlDatabase &vehiculos, int numero)
{
    QSqlQuery q = Db::exec(vehiculos, kColumnas + QStringLiteral("WHERE NUMERO = ?"), {numero});
    if (Db::next(q))
        return leer(q);
    return std::nullopt;
}

double tenedor(const QSqlDatabase &vehiculos, const QString &placa)
{
    // A missing holder reads as 0.
    return Db::scalar(vehiculos, QStringLiteral("SELECT TENEDORDOCUMENTO FROM VEHICULOS WHERE PLACA = ?"), {placa}).toDouble();
}

QString cuentaFletes(const QSqlDatabase &vehiculos)
{
    return Db::valueText(Db::scalar(vehiculos, QStringLiteral("SELECT FIRST 1 CTASFLETES FROM TARVOCUENTAS")));
}

Facturas::Resultado rechazo(const QString &mensaje)
{
    // Carries only the message; callers return it as the refusal.
    Facturas::Resultado r;
    r.mensaje = mensaje;
    return r;
}

} // namespace

QVector<Planilla> listar(const QSqlDatabase &vehiculos, double cliente, Vista vista, int factura)
{
    QString where;
    QVariantList valores{cliente};
    switch (vista) {
    case Vista::PorFacturar:
        where = QStringLiteral("WHERE (FACTURA IS NULL OR FACTURA < 1) AND NIT = ? AND VALORFACTURA > 0");
        break;
    case Vista::Todos:
        where = QStringLiteral("WHERE NIT = ? AND VALORFACTURA > 0 AND FECHACUMPLIDO >= ?");
        valores << QDateTime(QDate(2015, 1, 1), QTime(0, 0));
        break;
    case Vista::DeLaFactura:
        where = QStringLiteral("WHERE NIT = ? AND FACTURA = ?");
        valores << factura;
        break;
    }
    QVector<Planilla> r;
    QSqlQuery q = Db::exec(vehiculos, kColumnas + where + QStringLiteral(" ORDER BY NUMERO"), valores);
    while (Db::next(q))
        r.append(leer(q));
    return r;
}

QString detalle(const Planilla &p)
{
    return QStringLiteral("Planilla %1 Fecha %2 Hora %3 Origen %4 Destino %5 Detalle %6 Vehiculo %7")
        .arg(p.numero)
        .arg(Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), p.fecha), p.hora, p.origen, p.destino, p.funcionarios,
             p.placa);
}

QString cuentaAdministracion(const QSqlDatabase &vehiculos)
{
    return Db::valueText(
        Db::scalar(vehiculos, QStringLiteral("SELECT FIRST 1 CUENTAADMINISTRACIONDB FROM TARVOCUENTAS"))).trimmed();
}

QString detalleContable(int numero, const QString &cliente)
{
    // Example: 12 and "CLIENTE" give "Planilla 12a CLIENTE".
    return QStringLiteral("Planilla ") + QString::number(numero) + QStringLiteral("a ") + cliente;
}

Facturas::Resultado facturarCumplido(const QSqlDatabase &contabilidad, const QSqlDatabase &vehiculos,
                                     int codigoUsuario, const QString &nombreUsuario, const QString &compania,
                                     const QString &tipo, int numero, int planilla)
{
    Facturas::Facturador facturador(contabilidad, codigoUsuario);
    try {
        const std::optional<Facturas::Factura> f = facturador.leer(compania, tipo, numero);
        if (!f)
            return rechazo(Facturas::kFacturaNoExiste);
        const std::optional<Planilla> p = una(vehiculos, planilla);
        // A missing sheet and one of another customer get the same message.
        if (!p || p->nit != f->nit)
            return rechazo(kNoExiste.arg(planilla));
        if (p->factura > 0)
            return rechazo(kYaFacturada.arg(planilla).arg(p->factura));

        // The two databases cannot share a transaction: the sheet is taken
        // first (under its row lock), the line written, and only then is
        // the sheet's mark committed.
        Db::Transaction t(vehiculos);
        // The not-invoiced condition is repeated here: if another session marked the sheet after
        // it was read, no row changes and the sheet is refused naming "otra" as the invoice.
        QSqlQuery marca = Db::exec(vehiculos,
                                   QStringLiteral("UPDATE PLANILLAS SET FACTURA = ? WHERE NUMERO = ? AND "
                                                  "(FACTURA IS NULL OR FACTURA < 1)"),
                                   {numero, planilla});
        if (marca.numRowsAffected() != 1)
            return rechazo(kYaFacturada.arg(planilla).arg(QStringLiteral("otra")));
        Facturas::Linea l;
        l.detalle = detalle(*p);
        // The line's third party is the vehicle's holder, not the customer; its value is the
        // sheet's VALORFACTURA for quantity 1, on the freight account.
        l.nit = tenedor(vehiculos, p->placa);
        l.placa = p->placa;
        l.cantidad = 1;
        l.valorUnidad = p->valorFactura;
        l.cuenta = cuentaFletes(vehiculos);
        Facturas::Resultado r = facturador.guardarLinea(compania, tipo, numero, l, nombreUsuario);
        if (!r)
            return r;   // the sheet's mark is rolled back
        try {
            t.commit();
        } catch (const Db::DbError &) {
            // If the mark cannot be committed, the line just written is deleted, so no billed line
            // is left without a marked sheet; the rethrown error reaches the outer handler and
            // returns as a refusal.
            facturador.borrarLinea(compania, tipo, numero, r.lineas, nombreUsuario);
            throw;
        }
        return r;
    } catch (const Db::DbError &e) {
        return rechazo(QStringLiteral("No se facturó la planilla %1: %2").arg(planilla).arg(Db::userMessage(e)));
    }
}

Facturas::Resultado facturarPorItem(const QSqlDatabase &contabilidad, const QSqlDatabase &vehiculos,
                                    int codigoUsuario, const QString &nombreUsuario, const QString &compania,
                                    const QString &tipo, int numero, int planilla)
{
    Facturas::Facturador facturador(contabilidad, codigoUsuario);
    try {
        const std::optional<Facturas::Factura> f = facturador.leer(compania, tipo, numero);
        if (!f)
            return rechazo(Facturas::kFacturaNoExiste);
        const std::optional<Planilla> p = una(vehiculos, planilla);
        if (!p || p->nit != f->nit)
            return rechazo(kNoExiste.arg(planilla));
        struct Grupo
        {
            QString placa;
            int dias = 0;
            double valor = 0;
        };
        QMap<int, Grupo> grupos;
        // Groups come from the invoice the chosen sheet is marked with (p->factura), not from
        // numero; QMap keeps items in ascending FACTURAITEM order, and each group's plate is that
        // of its first sheet by number.
        for (const Planilla &x : listar(vehiculos, p->nit, Vista::DeLaFactura, p->factura)) {
            Grupo &g = grupos[x.facturaItem];
            if (g.placa.isEmpty())
                g.placa = x.placa;
            g.dias += x.dias;
            g.valor += x.valorFactura;
        }
        const QString cuenta = cuentaFletes(vehiculos);
        QVector<Facturas::Linea> lineas;
        for (const Grupo &g : grupos) {
            if (g.dias <= 0)
                continue;
            Facturas::Linea l;
            l.detalle = kDetallePorItem;
            l.nit = tenedor(vehiculos, g.placa);
            l.placa = g.placa;
            l.cantidad = g.dias;
            // Example: an item with sheets of 3 days and 300000 and 2 days and 200000 gives
            // quantity 5 and unit value 100000, so quantity times unit restores the sum; groups
            // without days were skipped, which keeps this division off zero.
            l.valorUnidad = g.valor / g.dias;
            l.cuenta = cuenta;
            lineas.append(l);
        }
        // All the items or none.
        return facturador.agregarLineas(compania, tipo, numero, lineas, nombreUsuario);
    } catch (const Db::DbError &e) {
        return rechazo(QStringLiteral("No se facturó la planilla %1: %2").arg(planilla).arg(Db::userMessage(e)));
    }
}

} // namespace Planillas
