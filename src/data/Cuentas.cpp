#include "Cuentas.h"

#include "Database.h"

#include <QSet>
#include <QSqlQuery>

NivelesCuenta::NivelesCuenta(const QVector<int> &largos)
{
    int anterior = 0;
    for (int l : largos) {
        if (l <= anterior)
            break;
        m_largos << l;
        anterior = l;
    }
}

NivelesCuenta NivelesCuenta::leer(const QSqlDatabase &db)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NIVEL1, NIVEL2, NIVEL3, NIVEL4, NIVEL5, NIVEL6, NIVEL7, "
                                              "NIVEL8, NIVEL9 FROM PARAMETRO"));
    QVector<int> largos;
    if (Db::next(q))
        for (int i = 0; i < 9; ++i)
            largos << (q.value(i).isNull() ? 0 : q.value(i).toInt());
    return NivelesCuenta(largos);
}

int NivelesCuenta::largo(int nivel) const
{
    return nivel >= 1 && nivel <= cantidad() ? m_largos.at(nivel - 1) : 0;
}

int NivelesCuenta::nivelDe(const QString &codigo) const
{
    const int n = int(codigo.size());
    if (n == 0)
        return 0;
    for (int k = 0; k < cantidad(); ++k)
        if (m_largos.at(k) >= n)
            return k + 1;
    return 0;
}

QStringList NivelesCuenta::padres(const QString &codigo) const
{
    QStringList out;
    const int nivel = nivelDe(codigo);
    for (int j = 1; j < nivel; ++j)
        out << codigo.left(largo(j));
    return out;
}

namespace PlanCuentas {

bool existe(const QSqlDatabase &db, const QString &cuenta)
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta}).toInt() > 0;
}

QString noAsentable(const QSqlDatabase &db, const QString &cuenta)
{
    const QString c = cuenta.trimmed();
    const QVariant movimiento =
        Db::scalar(db, QStringLiteral("SELECT MOVIMIENTO FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {c});
    if (!movimiento.isValid())
        return QStringLiteral("La cuenta %1 no existe en el Plan de Cuentas").arg(c);
    if (Db::valueText(movimiento).trimmed() != QLatin1String("S"))
        return QStringLiteral("La cuenta %1 no es de movimiento en el Plan de Cuentas").arg(c);
    return {};
}

QStringList padresFaltantes(const QSqlDatabase &db, const NivelesCuenta &niveles, const QString &cuenta)
{
    QStringList faltan;
    for (const QString &p : niveles.padres(cuenta))
        if (!existe(db, p))
            faltan << p;
    return faltan;
}

QString validarCodigo(const NivelesCuenta &niveles, const QString &cuenta)
{
    if (cuenta.isEmpty())
        return QStringLiteral("Teclee el código de la cuenta");
    for (const QChar c : cuenta)
        if (!c.isDigit() || c.unicode() > 127)
            return QStringLiteral("La cuenta %1 debe tener solo dígitos").arg(cuenta);
    if (niveles.cantidad() == 0)
        return QStringLiteral("No hay niveles definidos en PARAMETRO");
    if (niveles.nivelDe(cuenta) == 0)
        return QStringLiteral("La cuenta %1 tiene %2 dígitos y el último nivel admite %3")
            .arg(cuenta)
            .arg(cuenta.size())
            .arg(niveles.largo(niveles.cantidad()));
    return {};
}

RevisionNiveles revisarNiveles(const QSqlDatabase &db, const std::function<void(const QString &, int)> &avance)
{
    const NivelesCuenta niveles = NivelesCuenta::leer(db);
    RevisionNiveles r;
    Db::Transaction tr(db);
    // Accounts that carry voucher lines are posting accounts; marking them
    // first lets their parents be repaired in the same run.
    // (One pass over the lines instead of a sub-select per account.)
    QSet<QString> usadas;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT DISTINCT CUENTA FROM MOVIMIENTOCONTABLE"));
        while (Db::next(q))
            usadas.insert(Db::text(q, 0));
    }
    QSet<QString> hay;
    QStringList marcar;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, MOVIMIENTO FROM PLANUNICOCUENTAS"));
        while (Db::next(q)) {
            const QString c = Db::text(q, 0);
            hay.insert(c);
            if (Db::text(q, 1) != QLatin1String("S") && usadas.contains(c))
                marcar << c;
        }
    }
    for (const QString &c : marcar)
        Db::exec(db, QStringLiteral("UPDATE PLANUNICOCUENTAS SET MOVIMIENTO='S' WHERE CUENTA = ?"), {c});
    QStringList posting;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA FROM PLANUNICOCUENTAS WHERE MOVIMIENTO='S' "
                                                  "ORDER BY CUENTA"));
        while (Db::next(q))
            posting << Db::text(q, 0);
    }
    for (const QString &cuenta : posting) {
        ++r.revisadas;
        if (avance)
            avance(cuenta, niveles.nivelDe(cuenta));
        const QStringList padres = niveles.padres(cuenta);
        for (int j = 0; j < padres.size(); ++j) {
            const QString &p = padres.at(j);
            if (hay.contains(p))
                continue;
            const QString nivel = QString::number(j + 1);
            Db::exec(db, QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, MOVIMIENTO, "
                                        "NIVEL, NIVELNIIF) VALUES (?, ?, ?, 'N', ?, ?)"),
                     {p, p, p, nivel, nivel});
            hay.insert(p);
            r.creadas << p;
        }
    }
    tr.commit();
    return r;
}

QVector<Cuenta> listar(const QSqlDatabase &db, const Filtro &filtro)
{
    QString sql = QStringLiteral("SELECT CUENTA, CUENTANIIF, DESCRIPCION, DESCRIPCIONOI, MOVIMIENTO "
                                 "FROM PLANUNICOCUENTAS WHERE 1 = 1");
    QVariantList values;
    if (!filtro.prefijo.isEmpty()) {
        // The engine types the value as the column (CHAR(15)) and refuses a
        // longer one while fetching; such a prefix matches no account.
        if (filtro.prefijo.size() > 15)
            return {};
        sql += QStringLiteral(" AND CUENTA STARTING WITH ?");
        values << filtro.prefijo;
    }
    if (filtro.clase == Filtro::Clase::Movimiento)
        sql += QStringLiteral(" AND MOVIMIENTO = 'S'");
    else if (filtro.clase == Filtro::Clase::Resumen)
        sql += QStringLiteral(" AND MOVIMIENTO = 'N'");
    if (filtro.porCompania) {
        sql += QStringLiteral(" AND (CODIGOCOMPANIA IS NULL OR TRIM(CODIGOCOMPANIA) = '' OR CODIGOCOMPANIA = ?)");
        values << filtro.compania;
    }
    sql += QStringLiteral(" ORDER BY CUENTA");
    QVector<Cuenta> out;
    QSqlQuery q = Db::exec(db, sql, values);
    while (Db::next(q)) {
        Cuenta c;
        c.cuenta = Db::text(q, 0);
        c.cuentaNiif = Db::text(q, 1);
        c.descripcion = Db::text(q, 2);
        c.descripcionOI = Db::text(q, 3);
        c.movimiento = Db::text(q, 4) == QLatin1String("S");
        out << c;
    }
    return out;
}

QStringList extremos(const QSqlDatabase &db)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT MIN(CUENTA), MAX(CUENTA) FROM PLANUNICOCUENTAS"));
    if (Db::next(q) && !q.value(0).isNull())
        return {Db::text(q, 0), Db::text(q, 1)};
    return {};
}

} // namespace PlanCuentas
