#include "ExportacionLedger.h"

#include "Cuentas.h"
#include "Database.h"
#include "Format.h"
#include "PeriodoBalance.h"
#include "OutputFile.h"

#include <QHash>
#include <QSqlQuery>

namespace ExportacionLedger {

namespace {

QString clave(const QString &tipo, int numero, const QDateTime &fecha)
{
    return tipo + QLatin1Char('\x1f') + QString::number(numero) + QLatin1Char('\x1f') + fecha.toString(Qt::ISODate);
}

// A description on one line, without what hledger would read as a comment.
QString textoPlano(QString s)
{
    for (QChar &c : s)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s.simplified().left(100);
}

QString monto(double v)
{
    const double r = Fmt::Round2(v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

} // namespace

QString nombreCuenta(const NivelesCuenta &niveles, const QString &cuenta)
{
    QStringList partes = niveles.padres(cuenta);
    partes.append(cuenta);
    return partes.join(QLatin1Char(':'));
}

Resultado exportar(const QSqlDatabase &db, const QString &compania, const QDate &desde, const QDate &hasta,
                   QTextStream &out)
{
    const QVariantList rango = {compania, QDateTime(desde, QTime(0, 0)), QDateTime(hasta.addDays(1), QTime(0, 0))};
    QHash<QString, QString> descripciones;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, DESCRIPCION "
                                                  "FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND FECHA >= ? "
                                                  "AND FECHA < ?"),
                               rango);
        while (Db::next(q))
            descripciones.insert(clave(Db::text(q, 0), q.value(1).toInt(), q.value(2).toDateTime()),
                                 textoPlano(Db::blobText(q, 3)));
    }

    const NivelesCuenta niveles = NivelesCuenta::leer(db);
    QHash<QString, QString> nombres;
    Resultado r;
    QString actual;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, CUENTA, "
                                              "VALORDEBITO, VALORCREDITO, DETALLE FROM MOVIMIENTOFISCAL "
                                              "WHERE CODIGOCOMPANIA = ? AND FECHA >= ? AND FECHA < ? "
                                              "ORDER BY FECHA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM"),
                           rango);
    while (Db::next(q)) {
        const QString tipo = Db::text(q, 0);
        const int numero = q.value(1).toInt();
        const QDateTime fecha = q.value(2).toDateTime();
        const QString k = clave(tipo, numero, fecha);
        if (k != actual) {
            if (!actual.isEmpty())
                out << '\n';
            actual = k;
            ++r.comprobantes;
            out << fecha.date().toString(Qt::ISODate) << ' ' << tipo << '-' << numero;
            const QString d = descripciones.value(k);
            if (!d.isEmpty())
                out << ' ' << d;
            out << '\n';
        }
        const QString cuenta = Db::text(q, 3);
        auto n = nombres.constFind(cuenta);
        if (n == nombres.cend())
            n = nombres.insert(cuenta, nombreCuenta(niveles, cuenta));
        out << "    " << n.value() << "    " << monto(Db::number(q, 4) - Db::number(q, 5));
        const QString detalle = textoPlano(Db::text(q, 6));
        if (!detalle.isEmpty())
            out << "  ; " << detalle;
        out << '\n';
        ++r.lineas;
    }
    return r;
}

Resultado exportar(const QSqlDatabase &db, const QString &compania, const QDate &desde, const QDate &hasta,
                   const QString &archivo)
{
    // The journal replaces the previous one only when it is whole.
    OutputFile f(archivo);
    if (!f.open())
        throw BalanceError(f.errorString());
    QTextStream out(f.device());
    out.setEncoding(QStringConverter::Utf8);
    const Resultado r = exportar(db, compania, desde, hasta, out);
    out.flush();
    if (!f.commit())
        throw BalanceError(f.errorString());
    return r;
}

} // namespace ExportacionLedger
