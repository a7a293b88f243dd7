/*
 * Shared helpers for the payment authorisation windows: the message and yes/no hooks, held in
 * replaceable std::function variables, the main database, the starting company and the text forms
 * of amounts, nits and a one-line payable summary.
 */
#include "UntTesAutorizaPagosComun.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"

#include <QMessageBox>

namespace TesAutoriza {

std::function<void(QWidget *, const QString &)> mostrar = [](QWidget *parent, const QString &texto) {
    QMessageBox::information(parent, QStringLiteral("Autorización de Pagos"), texto);
};

std::function<bool(QWidget *, const QString &)> confirmar = [](QWidget *parent, const QString &texto) {
    // No is the default button, so pressing Enter answers No and returns false.
    return QMessageBox::question(parent, QStringLiteral("Autorización de Pagos"), texto,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
};

QSqlDatabase db()
{
    return Db::database(Db::kMain);
}

QString companiaInicial(QSqlDatabase db)
{
    // Falls back to the lowest company code when the accounting module object is null or has no
    // current company.
    if (DmContabilidad && !DmContabilidad->companiaActual().isEmpty())
        return DmContabilidad->companiaActual();
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
}

QString monto(double valor)
{
    return Fmt::formatFloat(QStringLiteral("#,##0.00"), valor);
}

QString nit(double valor)
{
    // Zero decimals: 900123456.0 becomes "900123456".
    return QString::number(valor, 'f', 0);
}

QString nombreTercero(QSqlDatabase db, double nit)
{
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {nit}));
}

QString resumen(QSqlDatabase db, const CuentaPorPagar &c)
{
    return QStringLiteral("Cxp %1   Documento %2   Nit %3 %4   Saldo %5   Vence %6")
        .arg(c.consecutivo)
        .arg(c.numeroDocumento, nit(c.nit), nombreTercero(db, c.nit), monto(c.saldo),
             c.fechaVencimiento.date().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace TesAutoriza
