#include "ActivosFijos.h"

#include "Database.h"
#include "Format.h"

#include <QSqlQuery>

const QString ActivosFijos::kNoCreado = QStringLiteral("No Creado");

namespace {

constexpr int kCodigo = 16, kCuenta = 16, kDescripcion = 120, kMarca = 60, kModelo = 40, kSerie = 20, kCentro = 6;

const QString kColumnas = QStringLiteral(
    "CODIGOCOMPANIA, CODIGO, CUENTA, DESCRIPCION, MARCA, MODELO, NUMERODESERIE, CODIGOCENTROCOSTO, SALDOINICIAL, "
    "FECHAADQUISICION, VALORCOMPRA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE");

Activo deFila(const QSqlQuery &q)
{
    Activo a;
    a.compania = Db::text(q, 0);
    a.codigo = Db::text(q, 1);
    a.cuenta = Db::text(q, 2);
    a.descripcion = Db::text(q, 3);
    a.marca = Db::text(q, 4);
    a.modelo = Db::text(q, 5);
    a.numeroDeSerie = Db::text(q, 6);
    a.centroCosto = Db::text(q, 7);
    a.cantidad = Db::number(q, 8);
    a.fechaAdquisicion = q.value(9).toDate();
    a.valorCompra = Db::number(q, 10);
    a.tipoComprobante = Db::text(q, 11);
    a.numeroComprobante = q.value(12).toInt();
    return a;
}

QVariant textoONulo(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
}

// A date as a worksheet cell gives it: "dd/mm/yyyy" (with or without a
// time), "yyyy-mm-dd", or "d/m/yyyy".
QDate fechaDeCelda(const QString &texto)
{
    const QString t = texto.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char *p : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(p));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

ActivosFijos::ActivosFijos(QSqlDatabase db) : m_db(std::move(db)) {}

QVector<Activo> ActivosFijos::lista(const QString &compania) const
{
    QVector<Activo> out;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT %1 FROM ACTIVOSFIJOS WHERE CODIGOCOMPANIA = ? ORDER BY CODIGO").arg(kColumnas),
                           {compania.trimmed()});
    while (Db::next(q))
        out.append(deFila(q));
    return out;
}

Activo ActivosFijos::leer(const QString &compania, const QString &codigo) const
{
    QSqlQuery q = Db::exec(
        m_db, QStringLiteral("SELECT %1 FROM ACTIVOSFIJOS WHERE CODIGOCOMPANIA = ? AND CODIGO = ?").arg(kColumnas),
        {compania.trimmed(), codigo.trimmed()});
    return Db::next(q) ? deFila(q) : Activo{};
}

QString ActivosFijos::nombreCentroCosto(const QString &codigo) const
{
    const QVariant v = Db::scalar(m_db, QStringLiteral("SELECT DESCRIPCION FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"),
                                  {codigo.trimmed()});
    return v.isValid() ? Db::valueText(v) : kNoCreado;
}

QString ActivosFijos::motivoRechazo(const Activo &a) const
{
    const QString codigo = a.codigo.trimmed();
    if (a.compania.trimmed().isEmpty())
        return QStringLiteral("Falta la compañía del activo");
    if (!Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {a.compania.trimmed()})
             .isValid())
        return QStringLiteral("No existe la compañía %1").arg(a.compania.trimmed());
    if (codigo.isEmpty())
        return QStringLiteral("Falta el código (placa) del activo");
    if (codigo.size() > kCodigo)
        return QStringLiteral("El código %1 tiene más de %2 caracteres").arg(codigo).arg(kCodigo);
    const QString cuenta = a.cuenta.trimmed();
    if (!cuenta.isEmpty()) {
        const QVariant mov = Db::scalar(
            m_db, QStringLiteral("SELECT COALESCE(MOVIMIENTO, '') FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta});
        if (!mov.isValid())
            return QStringLiteral("La cuenta %1 no existe en el plan de cuentas").arg(cuenta);
        if (mov.toString().trimmed() != QLatin1String("S"))
            return QStringLiteral("La cuenta %1 no es de movimiento (es una cuenta de resumen)").arg(cuenta);
    }
    const QString centro = a.centroCosto.trimmed();
    if (centro.size() > kCentro
        || (!centro.isEmpty()
            && !Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {centro})
                    .isValid()))
        return QStringLiteral("El centro de costo %1 no existe").arg(centro);
    if (a.valorCompra < 0)
        return QStringLiteral("El valor de compra no puede ser negativo");
    if (a.cantidad < 0)
        return QStringLiteral("La cantidad no puede ser negativa");
    return {};
}

void ActivosFijos::guardar(const Activo &a, bool nuevo)
{
    const QString motivo = motivoRechazo(a);
    if (!motivo.isEmpty())
        throw ActivosError(motivo);
    const QString cia = a.compania.trimmed(), codigo = a.codigo.trimmed();
    const bool existe =
        Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM ACTIVOSFIJOS WHERE CODIGOCOMPANIA = ? AND CODIGO = ?"),
                   {cia, codigo})
            .isValid();
    if (nuevo && existe)
        throw ActivosError(QStringLiteral("Ya existe el activo %1").arg(codigo));
    if (!nuevo && !existe)
        throw ActivosError(QStringLiteral("No existe el activo %1").arg(codigo));
    const QVariant fecha = a.fechaAdquisicion.isValid() ? QVariant(QDateTime(a.fechaAdquisicion, QTime(0, 0)))
                                                         : QVariant(QMetaType(QMetaType::QDateTime));
    const QVariant numero = a.numeroComprobante > 0 ? QVariant(a.numeroComprobante) : QVariant(QMetaType(QMetaType::Int));
    const QVariantList valores = {textoONulo(a.cuenta.left(kCuenta)),       textoONulo(a.descripcion.left(kDescripcion)),
                                  textoONulo(a.marca.left(kMarca)),         textoONulo(a.modelo.left(kModelo)),
                                  textoONulo(a.numeroDeSerie.left(kSerie)), textoONulo(a.centroCosto),
                                  a.cantidad,                               fecha,
                                  a.valorCompra,                            textoONulo(a.tipoComprobante.left(10)),
                                  numero,                                   cia,
                                  codigo};
    Db::Transaction t(m_db);
    if (nuevo)
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO ACTIVOSFIJOS (CUENTA, DESCRIPCION, MARCA, MODELO, NUMERODESERIE, "
                                "CODIGOCENTROCOSTO, SALDOINICIAL, FECHAADQUISICION, VALORCOMPRA, CODIGOTIPOCOMPROBANTE, "
                                "NUMEROCOMPROBANTE, CODIGOCOMPANIA, CODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 valores);
    else
        Db::exec(m_db,
                 QStringLiteral("UPDATE ACTIVOSFIJOS SET CUENTA = ?, DESCRIPCION = ?, MARCA = ?, MODELO = ?, "
                                "NUMERODESERIE = ?, CODIGOCENTROCOSTO = ?, SALDOINICIAL = ?, FECHAADQUISICION = ?, "
                                "VALORCOMPRA = ?, CODIGOTIPOCOMPROBANTE = ?, NUMEROCOMPROBANTE = ? "
                                "WHERE CODIGOCOMPANIA = ? AND CODIGO = ?"),
                 valores);
    t.commit();
}

ActivosFijos::Importacion ActivosFijos::importar(const QString &compania, int desde, int hasta, const Celda &celda,
                                                 const Marca &marcar, const std::function<void(int)> &avance)
{
    Importacion r;
    for (int fila = desde; fila <= hasta; ++fila) {
        if (avance)
            avance(fila);
        QString error;
        Activo a;
        a.compania = compania;
        a.codigo = celda(fila, 1).trimmed();
        a.descripcion = celda(fila, 2).trimmed();
        a.cuenta = celda(fila, 3).trimmed();
        a.marca = celda(fila, 4).trimmed();
        a.modelo = celda(fila, 5).trimmed();
        a.numeroDeSerie = celda(fila, 6).trimmed();
        a.centroCosto = celda(fila, 7).trimmed();
        const QString cantidad = celda(fila, 8).trimmed(), fecha = celda(fila, 9).trimmed(),
                      valor = celda(fila, 10).trimmed();
        if (!cantidad.isEmpty()) {
            const Fmt::Parsed p = Fmt::parseAmount(cantidad);
            if (p.ok)
                a.cantidad = p.value;
            else
                error = QStringLiteral("Cantidad: %1").arg(p.error);
        }
        if (error.isEmpty() && !fecha.isEmpty()) {
            a.fechaAdquisicion = fechaDeCelda(fecha);
            if (!a.fechaAdquisicion.isValid())
                error = QStringLiteral("Fecha de compra no válida: %1").arg(fecha);
        }
        if (error.isEmpty() && !valor.isEmpty()) {
            const Fmt::Parsed p = Fmt::parseAmount(valor);
            if (p.ok)
                a.valorCompra = p.value;
            else
                error = QStringLiteral("Valor compra: %1").arg(p.error);
        }
        if (error.isEmpty()) {
            try {
                guardar(a, true);
            } catch (const ActivosError &e) {
                error = e.mensaje;
            } catch (const Db::DbError &e) {
                error = e.message();
            }
        }
        if (error.isEmpty()) {
            ++r.grabadas;
            marcar(fila, 12, QStringLiteral("OK"));
        } else {
            ++r.errores;
            marcar(fila, 12, QStringLiteral("Err"));
            marcar(fila, 13, error);
        }
    }
    return r;
}
