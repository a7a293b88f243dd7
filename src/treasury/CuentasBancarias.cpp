/*
 * Checks and reads the data of the company's bank accounts and of each third party's own bank
 * account. validar and motivoNoBorrar answer with a refusal text that is empty when the row may be
 * stored or deleted, so a caller tests isEmpty instead of a flag. The third-party side works in
 * three steps: cuentasTerceros lists TERCEROS with its bank columns, validarCuentaTercero checks
 * one edited row against codigosBanco and tiposCuenta, and guardarCuentaTercero runs that check
 * again before it writes.
 */
#include "CuentasBancarias.h"

#include "Cuentas.h"
#include "Database.h"
#include "Terceros.h"
#include "Reintento.h"
#include "UserMessage.h"

#include <QSqlQuery>

#include <cmath>

namespace CuentasBancarias {

namespace {
// True only for a NIT that is present, above zero and found by Terceros::existe; the first two
// tests keep a null or zero value from reaching the lookup.
bool esTercero(const QSqlDatabase &db, const QVariant &nit)
{
    return !nit.isNull() && nit.toDouble() > 0 && Terceros(db).existe(nit.toDouble());
}
} // namespace

// The checks run in a fixed order and only the first failure is returned, so a row missing both
// the account and the bank reports only the account. NITs are printed with no decimals:
// 900123456.0 shows as 900123456.
QString validar(const QSqlDatabase &db, const Datos &d)
{
    if (d.cuenta.trimmed().isEmpty())
        return QStringLiteral("Teclee el número de la Cuenta Bancaria");
    if (d.nitBanco.isNull() || d.nitBanco.toDouble() <= 0)
        return QStringLiteral("Teclee el Nit del Banco");
    if (!esTercero(db, d.nitBanco))
        return QStringLiteral("El Nit del Banco %1 no existe en Terceros").arg(d.nitBanco.toDouble(), 0, 'f', 0);
    if (d.nitTitular.isNull() || d.nitTitular.toDouble() <= 0)
        return QStringLiteral("Teclee el Nit del Titular");
    if (!esTercero(db, d.nitTitular))
        return QStringLiteral("El Nit del Titular %1 no existe en Terceros").arg(d.nitTitular.toDouble(), 0, 'f', 0);
    if (d.cuentaContable.trimmed().isEmpty())
        return QStringLiteral("Teclee la Cuenta Contable");
    if (!PlanCuentas::existe(db, d.cuentaContable.trimmed()))
        return QStringLiteral("La Cuenta Contable %1 no existe").arg(d.cuentaContable.trimmed());
    if (d.ciudad.isNull() || d.ciudad.toString().trimmed().isEmpty())
        return QStringLiteral("Seleccione la Ciudad de la Cuenta Bancaria");
    if (d.estado != QLatin1String("A") && d.estado != QLatin1String("N"))
        return QStringLiteral("Indique Estado de la Cuenta Bancaria");
    // A null chequeFinal is accepted. A value such as 150.5 fails the floor test and -1 fails the
    // sign test, while 150 passes.
    if (!d.chequeFinal.isNull()) {
        const double c = d.chequeFinal.toDouble();
        if (c < 0 || c != std::floor(c))
            return QStringLiteral("El Cheque Final debe ser un número entero, no negativo");
    }
    return {};
}

// Egresos are counted before payment authorisations, so when both exist only the egress count is
// reported.
QString motivoNoBorrar(const QSqlDatabase &db, const QString &compania, const QString &cuenta)
{
    const int egresos = Db::scalar(db,
                                   QStringLiteral("SELECT COUNT(*) FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND "
                                                  "CUENTABANCARIA = ?"),
                                   {compania, cuenta})
                            .toInt();
    if (egresos > 0)
        return QStringLiteral("La Cuenta Bancaria %1 tiene %2 egresos: no se puede borrar").arg(cuenta).arg(egresos);
    const int solicitudes = Db::scalar(db,
                                       QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                                      "AND CUENTABANCARIA = ?"),
                                       {compania, cuenta})
                                .toInt();
    if (solicitudes > 0)
        return QStringLiteral("La Cuenta Bancaria %1 tiene %2 autorizaciones de pago: no se puede borrar")
            .arg(cuenta)
            .arg(solicitudes);
    return {};
}

// Returns an empty text both for a missing NIT and for one that Terceros::leer does not find.
QString nombreBanco(const QSqlDatabase &db, const QVariant &nitBanco)
{
    if (nitBanco.isNull() || nitBanco.toDouble() <= 0)
        return {};
    const std::optional<Tercero> t = Terceros(db).leer(nitBanco.toDouble());
    return t ? t->razonSocial : QString();
}

QStringList codigosBanco()
{
    QStringList codigos;
    // Builds the two-digit codes in ascending order, zero-padded: k = 7 gives "07" and k = 99
    // gives "99". Skipping 44 leaves 98 codes.
    for (int k = 1; k <= 99; ++k)
        if (k != 44)
            codigos << QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
    return codigos;
}

QStringList tiposCuenta()
{
    return {QStringLiteral("01"), QStringLiteral("02")};
}

QVector<CuentaTercero> cuentasTerceros(const QSqlDatabase &db, bool porNombre)
{
    QVector<CuentaTercero> filas;
    // With porNombre the rows sort by RAZONSOCIAL and then by NIT, so two parties with the same
    // name keep a stable order.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NIT, RAZONSOCIAL, BCOTERCERO, CTBTERCERO, TCTTERCERO FROM TERCEROS ")
                                   + (porNombre ? QStringLiteral("ORDER BY RAZONSOCIAL, NIT") : QStringLiteral("ORDER BY NIT")));
    while (Db::next(q)) {
        CuentaTercero c;
        c.nit = q.value(0).toDouble();
        c.razonSocial = Db::text(q, 1);
        c.banco = Db::text(q, 2);
        c.cuenta = Db::text(q, 3);
        c.tipo = Db::text(q, 4);
        filas.append(c);
    }
    return filas;
}

QString validarCuentaTercero(const CuentaTercero &c)
{
    const QString banco = c.banco.trimmed();
    // A blank bank or type is allowed. The account is only checked for length after trimming, so
    // 17 characters fail and an empty account passes.
    if (!banco.isEmpty() && !codigosBanco().contains(banco))
        return QStringLiteral("Código de Banco %1 no válido: debe estar entre 01 y 99, sin el 44").arg(banco);
    if (c.cuenta.trimmed().size() > 16)
        return QStringLiteral("El número de Cuenta tiene más de 16 caracteres");
    const QString tipo = c.tipo.trimmed();
    if (!tipo.isEmpty() && !tiposCuenta().contains(tipo))
        return QStringLiteral("Tipo Cuenta %1 no válido: debe ser 01 o 02").arg(tipo);
    return {};
}

QString guardarCuentaTercero(const QSqlDatabase &db, const CuentaTercero &c)
{
    const QString motivo = validarCuentaTercero(c);
    if (!motivo.isEmpty())
        return motivo;
    // Blank or whitespace-only fields become a null QString variant, so the column is stored as
    // NULL rather than as an empty text; other values are stored trimmed.
    auto valor = [](const QString &t) { return t.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.trimmed()); };
    const QString ocupado =
        QStringLiteral("Otro usuario está modificando el tercero %1: intente de nuevo").arg(c.nit, 0, 'f', 0);
    try {
        // Db::enTurno wraps the one-row update. If a conflict still escapes as a DbError, it is
        // returned as the same busy message; any other database error is thrown on to the caller.
        Db::enTurno(
            [&] {
                Db::Transaction t(db);
                Db::exec(db,
                         QStringLiteral("UPDATE TERCEROS SET BCOTERCERO = ?, CTBTERCERO = ?, TCTTERCERO = ? WHERE NIT = ?"),
                         {valor(c.banco), valor(c.cuenta), valor(c.tipo), c.nit});
                t.commit();
            },
            ocupado);
    } catch (const Db::DbError &e) {
        if (!Db::isConflict(e))
            throw;
        return ocupado;
    }
    return {};
}

} // namespace CuentasBancarias
