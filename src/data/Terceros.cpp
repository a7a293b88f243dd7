#include "Terceros.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"

#include <QSqlRecord>

#include <cmath>
#include <stdexcept>

const QString Terceros::kTipoNit = QStringLiteral("31");
const QString Terceros::kTipoExtranjeria = QStringLiteral("22");
const QString Terceros::kYaExiste = QStringLiteral("Tercero ya Existe");
const QString Terceros::kNoAsignado = QStringLiteral("No asignado");

namespace {

constexpr int kDuplicateKey = -803;

const QString kColumns = QStringLiteral(
    "NIT, DV, TIPODOC, RAZONSOCIAL, PRIMERAPELLIDO, SEGUNDOAPELLIDO, PRIMERNOMBRE, SEGUNDONOMBRE, "
    "DIRECCION, TELEFONO, EMAIL, WEB, CODIGOCIUDAD, PAIS, NITE, REGIMEN, AUTORETENEDOR, FECHAGRABACION");

// Column widths of TERCEROS: longer texts are cut rather than refused.
// Trailing blanks go (the CHAR columns pad anyway); leading ones stay, as a
// composed name with an empty first surname begins with its blank.
QVariant cut(const QString &text, int width)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    const QString t = text.left(end);
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return t.left(width);
}

QVariant nullable(const QVariant &v)
{
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    return v.toInt();
}

// A NIT bound of the list; the window checks it first, so a refusal here is
// a caller's fault.
double nitDeRango(const QString &texto)
{
    QString mensaje;
    double nit = 0;
    if (!validarNit(texto, &mensaje, &nit))
        throw std::invalid_argument(mensaje.toStdString());
    return nit;
}

QVariantList values(const Tercero &t)
{
    return {t.nit,
            cut(t.dv, 1),
            cut(t.tipoDoc, 2),
            cut(t.razonSocial, 120),
            cut(t.primerApellido, 20),
            cut(t.segundoApellido, 20),
            cut(t.primerNombre, 20),
            cut(t.segundoNombre, 20),
            cut(t.direccion, 120),
            cut(t.telefono, 60),
            cut(t.email, 120),
            cut(t.web, 120),
            nullable(t.codigoCiudad),
            nullable(t.pais),
            cut(t.nite, 25),
            cut(t.regimen, 1),
            cut(t.autoretenedor, 1),
            t.fechaGrabacion.isValid() ? QVariant(t.fechaGrabacion) : QVariant(QMetaType(QMetaType::QDateTime))};
}

Tercero fromQuery(const QSqlQuery &q)
{
    Tercero t;
    t.nit = Db::number(q, 0);
    t.dv = Db::text(q, 1);
    t.tipoDoc = Db::text(q, 2);
    t.razonSocial = Db::text(q, 3);
    t.primerApellido = Db::text(q, 4);
    t.segundoApellido = Db::text(q, 5);
    t.primerNombre = Db::text(q, 6);
    t.segundoNombre = Db::text(q, 7);
    t.direccion = Db::text(q, 8);
    t.telefono = Db::text(q, 9);
    t.email = Db::text(q, 10);
    t.web = Db::text(q, 11);
    t.codigoCiudad = q.value(12).isNull() ? QVariant() : QVariant(q.value(12).toInt());
    t.pais = q.value(13).isNull() ? QVariant() : QVariant(q.value(13).toInt());
    t.nite = Db::text(q, 14);
    t.regimen = Db::text(q, 15);
    t.autoretenedor = Db::text(q, 16);
    t.fechaGrabacion = q.value(17).toDateTime();
    return t;
}

} // namespace

Terceros::Terceros(QSqlDatabase db)
    : m_db(std::move(db))
{
}

QString Terceros::componerRazonSocial(const Tercero &t)
{
    auto part = [](const QString &s) {
        qsizetype end = s.size();
        while (end > 0 && s.at(end - 1).isSpace())
            --end;
        return s.left(end);
    };
    return part(t.primerApellido) + QLatin1Char(' ') + part(t.segundoApellido) + QLatin1Char(' ') +
           part(t.primerNombre) + QLatin1Char(' ') + part(t.segundoNombre);
}

void Terceros::prepararGuardado(Tercero &t)
{
    if (t.tipoDoc.trimmed() != kTipoNit)
        t.razonSocial = componerRazonSocial(t);
    t.dv = QString::number(DigitoVerificacion(t.nit));
    t.email = t.email.trimmed().toLower();
    t.web = t.web.trimmed().toLower();
}

QString Terceros::nitTexto(double nit)
{
    return QString::number(std::round(nit), 'f', 0);
}

QString Terceros::mensajeMovimiento(double nit)
{
    return QStringLiteral("Existe Movimiento con este NIT :  ") + nitTexto(nit);
}

QString Terceros::mensajeCambioNit(double nit)
{
    return QStringLiteral("El NIT %1 tiene movimiento contable y no se puede cambiar aquí; "
                          "el cambio se hace con \"Cambiar NIT de Tercero\" de Utilidades")
        .arg(nitTexto(nit));
}

Terceros::Resultado Terceros::insertar(Tercero &t)
{
    prepararGuardado(t);
    if (!t.fechaGrabacion.isValid())
        t.fechaGrabacion = QDateTime::currentDateTime();
    try {
        Db::Transaction tx(m_db);
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO TERCEROS (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(kColumns),
                 values(t));
        tx.commit();
    } catch (const Db::DbError &e) {
        if (e.sqlCode() == kDuplicateKey)
            return {false, kYaExiste};
        throw;
    }
    return {true, {}};
}

Terceros::Resultado Terceros::actualizar(double nitOriginal, Tercero &t)
{
    prepararGuardado(t);
    QVariantList v = values(t);
    v.removeLast();   // FECHAGRABACION stays the creation date
    v.append(nitOriginal);
    try {
        Db::Transaction tx(m_db);
        // Voucher lines name their third party by NIT: changing it here would
        // leave them pointing at nobody.
        if (t.nit != nitOriginal && movimientos(nitOriginal) > 0)
            return {false, mensajeCambioNit(nitOriginal)};
        Db::exec(m_db,
                 QStringLiteral("UPDATE TERCEROS SET NIT = ?, DV = ?, TIPODOC = ?, RAZONSOCIAL = ?, PRIMERAPELLIDO = ?, "
                                "SEGUNDOAPELLIDO = ?, PRIMERNOMBRE = ?, SEGUNDONOMBRE = ?, DIRECCION = ?, TELEFONO = ?, "
                                "EMAIL = ?, WEB = ?, CODIGOCIUDAD = ?, PAIS = ?, NITE = ?, REGIMEN = ?, AUTORETENEDOR = ? "
                                "WHERE NIT = ?"),
                 v);
        tx.commit();
    } catch (const Db::DbError &e) {
        if (e.sqlCode() == kDuplicateKey)
            return {false, kYaExiste};
        throw;
    }
    return {true, {}};
}

int Terceros::movimientos(double nit) const
{
    return Db::scalar(m_db, QStringLiteral("SELECT COUNT(NIT) FROM MOVIMIENTOCONTABLE WHERE NIT = ?"), {nit}).toInt();
}

Terceros::Resultado Terceros::borrar(double nit)
{
    Db::Transaction tx(m_db);
    if (movimientos(nit) > 0)
        return {false, mensajeMovimiento(nit)};
    Db::exec(m_db, QStringLiteral("DELETE FROM TERCEROS WHERE NIT = ?"), {nit});
    tx.commit();
    return {true, {}};
}

std::optional<Tercero> Terceros::leer(double nit) const
{
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT %1 FROM TERCEROS WHERE NIT = ?").arg(kColumns), {nit});
    if (!Db::next(q))
        return std::nullopt;
    return fromQuery(q);
}

bool Terceros::existe(double nit) const
{
    return Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT = ?"), {nit}).toInt() > 0;
}

QString Terceros::columnaOrden(Orden orden)
{
    switch (orden) {
    case Orden::Alfabetico: return QStringLiteral("RAZONSOCIAL");
    case Orden::Numerico: return QStringLiteral("NIT");
    case Orden::FechaCreacion: return QStringLiteral("FECHAGRABACION");
    case Orden::Clase: return QStringLiteral("REGIMEN");
    case Orden::Telefono: return QStringLiteral("TELEFONO");
    case Orden::Ciudad: return QStringLiteral("CODIGOCIUDAD");
    }
    return QStringLiteral("NIT");
}

QString Terceros::ordenSql(Orden orden)
{
    return orden == Orden::Numerico ? QStringLiteral("NIT") : columnaOrden(orden) + QStringLiteral(", NIT");
}

QList<Tercero> Terceros::lista(Orden orden, bool ultimos15Dias, const QDate &hoy) const
{
    QString sql = QStringLiteral("SELECT %1 FROM TERCEROS").arg(kColumns);
    QVariantList v;
    if (ultimos15Dias) {
        sql += QStringLiteral(" WHERE FECHAGRABACION >= ?");
        v << QDateTime(hoy.addDays(-15), QTime(0, 0));
    }
    sql += QStringLiteral(" ORDER BY ") + ordenSql(orden);
    QSqlQuery q = Db::exec(m_db, sql, v);
    QList<Tercero> out;
    while (Db::next(q))
        out.append(fromQuery(q));
    return out;
}

std::optional<double> Terceros::buscar(Orden orden, const QString &texto) const
{
    const QString typed = texto.trimmed();
    QVariant key;
    switch (orden) {
    case Orden::Alfabetico:
    case Orden::Clase:
    case Orden::Telefono:
        key = typed.toUpper();
        break;
    case Orden::Numerico: {
        double n = 0;
        if (!validarNit(typed, nullptr, &n))
            return std::nullopt;
        key = n;
        break;
    }
    case Orden::Ciudad: {
        const Fmt::Parsed n = Fmt::parseInteger(typed);
        if (!n.ok)
            return std::nullopt;
        key = int(n.value);
        break;
    }
    case Orden::FechaCreacion: {
        const QDate d = QDate::fromString(typed, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            return std::nullopt;
        key = QDateTime(d, QTime(0, 0));
        break;
    }
    }
    const QString column = columnaOrden(orden);
    const QVariant nit = Db::scalar(
        m_db, QStringLiteral("SELECT FIRST 1 NIT FROM TERCEROS WHERE %1 >= ? ORDER BY %2").arg(column, ordenSql(orden)),
        {key});
    if (!nit.isValid() || nit.isNull())
        return std::nullopt;
    return nit.toDouble();
}

QString Terceros::nombrePais(const QVariant &pais) const
{
    if (!pais.isValid() || pais.isNull())
        return kNoAsignado;
    const QVariant name = Db::scalar(m_db, QStringLiteral("SELECT NOMBRE FROM PAISES WHERE PAIS = ?"), {pais.toInt()});
    return name.isValid() && !name.isNull() ? Db::valueText(name) : kNoAsignado;
}

QSqlQuery Terceros::listado(Orden orden, bool todos, const QString &inicial, const QString &final) const
{
    const QString column = orden == Orden::Alfabetico ? QStringLiteral("RAZONSOCIAL") : QStringLiteral("NIT");
    QString sql = QStringLiteral(
        "SELECT NIT, DV, TIPODOC, RAZONSOCIAL, PRIMERAPELLIDO, SEGUNDOAPELLIDO, PRIMERNOMBRE, SEGUNDONOMBRE, "
        "DIRECCION, TELEFONO, SUJETORETENCION, AGENTERETENEDOR, CODIGOCIUDAD, FECHAGRABACION, FOTO, EMAIL, WEB "
        "FROM TERCEROS");
    QVariantList v;
    if (!todos) {
        sql += QStringLiteral(" WHERE %1 BETWEEN ? AND ?").arg(column);
        if (orden == Orden::Alfabetico)
            v << inicial.trimmed() << final.trimmed();
        else
            v << nitDeRango(inicial) << nitDeRango(final);
    }
    // The orders by creation date and by class print their own order.
    sql += QStringLiteral(" ORDER BY ") + (orden == Orden::Alfabetico ? column : ordenSql(orden));
    return Db::exec(m_db, sql, v);
}

std::pair<QString, QString> Terceros::extremos(Orden orden) const
{
    const QString column = orden == Orden::Alfabetico ? QStringLiteral("RAZONSOCIAL") : QStringLiteral("NIT");
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT MIN(%1), MAX(%1) FROM TERCEROS").arg(column));
    if (!Db::next(q) || q.value(0).isNull())
        return {};
    if (column == QLatin1String("NIT"))
        return {nitTexto(q.value(0).toDouble()), nitTexto(q.value(1).toDouble())};
    return {Db::text(q, 0), Db::text(q, 1)};
}
