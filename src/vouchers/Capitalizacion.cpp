#include "Capitalizacion.h"

#include "Database.h"
#include "Format.h"
#include "Reintento.h"
#include "Schema.h"
#include "ValidaPeriodo.h"
#include "VoucherWriter.h"

#include <QDateTime>
#include <QPair>
#include <QSet>

#include <cmath>

namespace Capitalizacion {
namespace {

QDateTime inicio(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

Resultado rechazo(const QString &m)
{
    Resultado r;
    r.mensaje = m;
    return r;
}

} // namespace

double Distribucion::porcentaje(const QString &tipcue) const
{
    if (tipcue == QLatin1String("M"))
        return materiales;
    if (tipcue == QLatin1String("O"))
        return manoObra;
    if (tipcue == QLatin1String("C"))
        return cif;
    return 0;
}

int numero(const QDate &fecha)
{
    return QStringLiteral("1%1%2").arg(fecha.month(), 2, 10, QLatin1Char('0')).arg(fecha.year()).toInt();
}

QDate primerDia(const QDate &fecha) { return QDate(fecha.year(), fecha.month(), 1); }
QDate ultimoDia(const QDate &fecha) { return QDate(fecha.year(), fecha.month(), fecha.daysInMonth()); }

QString nombreMes(int mes)
{
    static const char *const nombres[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                          "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nombres[mes - 1]) : QString();
}

double monto(double base, double porcentaje)
{
    // The product rounded to 6 decimals first, so 0.29 × 100 is never 28.999...
    const double x = std::round(std::abs(base) * porcentaje / 100.0 * 1e6) / 1e6;
    return std::trunc(x);
}

QString detalle(const QDate &fecha, double base, double porcentaje)
{
    return QStringLiteral("Capitaliza mes de %1 %2 X % %3")
        .arg(nombreMes(fecha.month()), Fmt::formatFloat(QStringLiteral("###,###.00"), base),
             QString::number(porcentaje, 'g', 12));
}

void verificar(const QSqlDatabase &db, const QString &compania, const QDate &fecha)
{
    Db::Transaction t(db);
    Db::exec(db,
             QStringLiteral("UPDATE COMPANIA SET CSCAPITALIZACION = ?, FECHAINICIO = ?, FECHAFIN = ? "
                            "WHERE CODIGOCOMPANIA = ?"),
             {numero(fecha), inicio(primerDia(fecha)), inicio(ultimoDia(fecha)), compania});
    t.commit();
}

QVector<Saldo> saldos(const QSqlDatabase &db, const QString &compania, const QDate &fecha)
{
    const QString tipo =
        Db::valueText(Db::scalar(db, QStringLiteral("SELECT TIPCAPITALIZACION FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                 {compania}));
    QVector<Saldo> out;
    // The month's own capitalisation voucher is left out: it is the one being replaced.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT M.CUENTA, P.TIPCUE, SUM(COALESCE(M.VALORDEBITO, 0)) - SUM(COALESCE(M.VALORCREDITO, 0)) "
                       "FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                       "LEFT JOIN TIPOCOMPROBANTE T ON T.CODIGOCOMPANIA = M.CODIGOCOMPANIA "
                       "AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
                       "WHERE M.CODIGOCOMPANIA = ? AND P.CAPITALIZA = 'S' AND M.FECHA >= ? AND M.FECHA < ? "
                       "AND COALESCE(T.TIPO, '') <> 'X' "
                       "AND NOT (M.CODIGOTIPOCOMPROBANTE = ? AND M.NUMEROCOMPROBANTE = ?) "
                       "GROUP BY M.CUENTA, P.TIPCUE ORDER BY M.CUENTA"),
        {compania, inicio(primerDia(fecha)), inicio(ultimoDia(fecha).addDays(1)), tipo, numero(fecha)});
    while (Db::next(q))
        out.append({Db::text(q, 0), Db::text(q, 1), std::round(Db::number(q, 2) * 100.0) / 100.0});
    return out;
}

int ultimaCorrida(const QSqlDatabase &db, const QString &compania)
{
    return Db::scalar(db, QStringLiteral("SELECT MAX(CONSECUTIVO) FROM CAPITALIZACION WHERE CODIGOCOMPANIA = ?"),
                      {compania})
        .toInt();
}

QVector<Distribucion> distribuciones(const QSqlDatabase &db, const QString &compania, int corrida)
{
    QVector<Distribucion> out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CUENTA, CODIGOPRODUCTO, PORCENTAJE, PORCENTAJE1, PORCENTAJE2 "
                                          "FROM DISTRIBUICIONCAPITALIZACION WHERE CODIGOCOMPANIA = ? AND "
                                          "CONSECUTIVO = ? ORDER BY CUENTA, CODIGOPRODUCTO"),
                           {compania, corrida});
    while (Db::next(q))
        out.append({Db::text(q, 0), Db::text(q, 1), Db::number(q, 2), Db::number(q, 3), Db::number(q, 4)});
    return out;
}

int guardarDistribuciones(const QSqlDatabase &db, const QString &compania, const QVector<Distribucion> &filas)
{
    // An account with the same product twice is refused before anything is written.
    QSet<QPair<QString, QString>> vistas;
    for (const Distribucion &d : filas) {
        const QPair<QString, QString> clave{d.cuenta.trimmed(), d.producto.trimmed()};
        if (vistas.contains(clave))
            throw Db::DbError::forUser(QStringLiteral("La cuenta %1 con el producto \"%2\" está dos veces en la distribución")
                                           .arg(d.cuenta.trimmed(), d.producto.trimmed()),
                                       -803);
        vistas.insert(clave);
    }
    return Db::enTurno(
        [&] {
            Db::Transaction t(db);
            int corrida = ultimaCorrida(db, compania);
            if (corrida == 0) {
                corrida = 1;
                Db::exec(db, QStringLiteral("INSERT INTO CAPITALIZACION (CODIGOCOMPANIA, CONSECUTIVO) VALUES (?, ?)"),
                         {compania, corrida});
            }
            Db::exec(db, QStringLiteral("DELETE FROM DISTRIBUICIONCAPITALIZACION WHERE CODIGOCOMPANIA = ? AND "
                                        "CONSECUTIVO = ?"),
                     {compania, corrida});
            for (const Distribucion &d : filas)
                Db::exec(db,
                         QStringLiteral("INSERT INTO DISTRIBUICIONCAPITALIZACION (CONSECUTIVO, CUENTA, CODIGOCOMPANIA, "
                                        "CODIGOPRODUCTO, PORCENTAJE, PORCENTAJE1, PORCENTAJE2) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {corrida, d.cuenta.trimmed(), compania, d.producto.trimmed().isEmpty() ? QStringLiteral("") : d.producto.trimmed(),
                          d.materiales, d.manoObra, d.cif});
            t.commit();
            return corrida;
        },
        QStringLiteral("Otro usuario está modificando la distribución de la capitalización; intente de nuevo."), 5,
        true);
}

Resultado ejecutar(const QSqlDatabase &db, int usuario, const QString &compania, const QDate &fecha,
                   const Distribucion &d)
{
    if (!fecha.isValid())
        return rechazo(QStringLiteral("Falta la fecha de la capitalización"));
    QSqlQuery c = Db::exec(db, QStringLiteral("SELECT TIPCAPITALIZACION, NIT FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                           {compania});
    if (!Db::next(c))
        return rechazo(QStringLiteral("No existe la compañía %1").arg(compania));
    const QString tipo = Db::text(c, 0);
    const double nit = Db::number(c, 1);
    if (tipo.isEmpty()
        || !Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ?"),
                       {compania, tipo})
                .isValid())
        return rechazo(kSinTipo);
    if (d.cuenta.trimmed().isEmpty()
        || !Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {d.cuenta.trimmed()})
                .isValid())
        return rechazo(QStringLiteral("La Cuenta Capitaliza %1 no existe").arg(d.cuenta.trimmed()));
    for (double p : {d.materiales, d.manoObra, d.cif})
        if (p < 0 || p > 100)
            return rechazo(QStringLiteral("Los porcentajes de la distribución van de 0 a 100"));
    const QString periodo = ValidaPeriodo(db, compania, fecha);
    if (periodo != kPeriodoOk)
        return rechazo(periodo);

    Voucher v;
    v.compania = compania;
    v.tipo = tipo;
    v.numero = numero(fecha);
    v.fecha = inicio(fecha);
    int item = 0;
    for (const Saldo &s : saldos(db, compania, fecha)) {
        const double base = std::abs(s.saldo);
        const double p = d.porcentaje(s.tipcue);
        const double valor = monto(base, p);
        const QString texto = detalle(fecha, base, p);
        VoucherLine deb = VoucherLine::debito(d.cuenta.trimmed(), valor, texto);
        VoucherLine cre = VoucherLine::credito(s.cuenta, valor, texto);
        for (VoucherLine *l : {&deb, &cre}) {
            l->nit = nit;
            l->item = ++item;
        }
        v.lineas << deb << cre;
    }
    VoucherWriter w(db, usuario);
    // The month's number and period go on the company row with the voucher.
    w.tambien = [&](int n) {
        Db::exec(db,
                 QStringLiteral("UPDATE COMPANIA SET CSCAPITALIZACION = ?, FECHAINICIO = ?, FECHAFIN = ? "
                                "WHERE CODIGOCOMPANIA = ?"),
                 {n, inicio(primerDia(fecha)), inicio(ultimoDia(fecha)), compania});
    };
    w.reemplazar(v);
    Resultado r;
    r.ok = true;
    r.tipo = tipo;
    r.numero = v.numero;
    r.lineas = int(v.lineas.size());
    r.mensaje = kEjecutada;
    return r;
}

} // namespace Capitalizacion
