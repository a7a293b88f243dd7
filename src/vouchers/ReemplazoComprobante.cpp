#include "ReemplazoComprobante.h"

#include "Format.h"

namespace ReemplazoComprobante {

QString describir(const Voucher &v)
{
    double debitos = 0;
    for (const VoucherLine &l : v.lineas)
        if (l.tipo == QLatin1Char('D'))
            debitos += l.valor;
    return QStringLiteral("%1 %2 del %3 por %4")
        .arg(v.tipo)
        .arg(v.numero)
        .arg(v.fecha.date().toString(QStringLiteral("dd/MM/yyyy")),
             Fmt::formatFloat(QStringLiteral("#,##0.00"), Fmt::Round2(debitos)));
}

Decision revisar(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero,
                 const EsPropio &esPropio, const Confirmar &confirmar)
{
    Decision d;
    const Voucher guardado = VoucherWriter(db, 0).leer(compania, tipo, numero);
    if (guardado.numero == 0 || (esPropio && esPropio(guardado))) {
        d.ok = true;
        return d;
    }
    const QString nombre = describir(guardado);
    if (confirmar
        && confirmar(QStringLiteral("El comprobante %1 ya existe y no lo generó este proceso. ¿Desea reemplazarlo?")
                         .arg(nombre))) {
        d.ok = true;
        return d;
    }
    d.mensaje = QStringLiteral("El comprobante %1 ya existe y no lo generó este proceso; no se reemplaza").arg(nombre);
    return d;
}

} // namespace ReemplazoComprobante
