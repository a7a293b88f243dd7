/*
 * Carries out a company's year-end closing over the open database handle `m_db`, with `m_usuario`
 * as the writing user. `validar` runs first in every entry point: it checks the company, its year,
 * the date, the three accounts, the period lock and a voucher-number clash. `preparar` writes the
 * voucher type and the period dates, then lists the balances. `lineas` turns the rows of
 * CIERREDECUENTAS, SALDOTERCEROS and SALDOCOSTOS into the closing voucher. `ejecutar` computes
 * that voucher with the dates in place inside a rolled-back transaction. It then recomputes it
 * inside the VoucherWriter transaction and writes it only if both match.
 */
#include "Cierre.h"

#include "Database.h"
#include "Format.h"
#include "Reintento.h"
#include "ValidaPeriodo.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Every date written to COMPANIA or the voucher goes through this, so the stored time is 00:00.
QDateTime medianoche(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Compares account, type, amount (through Fmt::sameAmount rather than ==), third party and cost
// centre; the description is not compared, so a changed third-party name alone does not count as a
// different line.
bool mismaLinea(const VoucherLine &a, const VoucherLine &b)
{
    return a.cuenta == b.cuenta && a.tipo == b.tipo && Fmt::sameAmount(a.valor, b.valor) && a.nit == b.nit
        && a.centroCosto == b.centroCosto;
}

} // namespace

const QString Cierre::kCuentaNoValida = QStringLiteral("Cuenta No Valida Revisar en el Plan de Cuentas");
const QString Cierre::kTerminoOk = QStringLiteral("Transacción Termino Corectamente");
const QString Cierre::kOcupado =
    QStringLiteral("Otro usuario está modificando la compañía o su cierre; intente de nuevo en un momento.");

// Each part is placed without padding: 1/11/2016 gives "1"+"11"+"2016" and 11/1/2016 gives
// "11"+"1"+"2016", both 1112016.
int Cierre::numeroDeFecha(const QDate &fecha)
{
    return QStringLiteral("%1%2%3").arg(fecha.day()).arg(fecha.month()).arg(fecha.year()).toInt();
}

// A non-numeric ANO or one below 1900 yields an invalid QDate; otherwise ANO 2015 gives 1/1/2016
// minus one day, 31/12/2015.
QDate Cierre::fechaPorDefecto(const QSqlDatabase &db, const QString &compania)
{
    bool ok = false;
    const int ano = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                             {compania}))
                        .toInt(&ok);
    if (!ok || ano < 1900)
        return {};
    return QDate(ano + 1, 1, 1).addDays(-1);
}

// Any month outside 1..12 returns an empty string instead of indexing past the table.
QString Cierre::nombreMes(int mes)
{
    static const char *const nombres[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                          "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nombres[mes - 1]) : QString();
}

Cierre::Cierre(QSqlDatabase db, int codigoUsuario)
    : m_db(std::move(db)), m_usuario(codigoUsuario)
{
}

// The checks run in a fixed order and the first failure throws. A missing company or bad year
// gives field 0, a bad date field 4, and a bad account field 1, 2 or 3. The period lock and a
// number clash give field 4.
Cierre::Contexto Cierre::validar(const Parametros &p)
{
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {p.compania});
    if (!Db::next(q))
        throw CierreError(QStringLiteral("No existe la compañía %1").arg(p.compania));
    Contexto c;
    c.ano = Db::text(q, 0);
    bool ok = false;
    if (c.ano.toInt(&ok) < 1900 || !ok)
        throw CierreError(QStringLiteral("La compañía %1 no tiene una vigencia (año) válida").arg(p.compania));
    if (!p.fecha.isValid())
        throw CierreError(QStringLiteral("La fecha de cierre no es válida"), 4);

    // The array order matches the CierreError field codes: index 0 is the result account (field
    // 1), 1 the loss account, 2 the profit account.
    const QString cuentas[] = {p.cuentaResultado, p.cuentaPerdida, p.cuentaUtilidad};
    for (int i = 0; i < 3; ++i) {
        const QString cuenta = cuentas[i].trimmed();
        if (cuenta.isEmpty()
            || !Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta})
                    .isValid())
            throw CierreError(kCuentaNoValida, i + 1);
    }

    // The closing posts on its date like any voucher: the year must be the
    // open one and the month not closed.
    const QString periodo = ValidaPeriodo(m_db, p.compania, p.fecha);
    if (periodo != kPeriodoOk)
        throw CierreError(periodo, 4);

    // 1 November and 11 January (and others) give the same number: a closing
    // never replaces the closing of another date.
    c.numero = numeroDeFecha(p.fecha);
    // The type is the year text and the number comes from the date. An existing voucher with the
    // same pair and the same date is accepted because it is the one to be replaced; one with
    // another date is refused.
    QSqlQuery h = Db::exec(m_db,
                           QStringLiteral("SELECT FECHA FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {p.compania, c.ano, c.numero});
    while (Db::next(h)) {
        const QDate otra = h.value(0).toDate();
        if (otra != p.fecha)
            throw CierreError(QStringLiteral("El comprobante %1 %2 es el cierre del %3; el cierre del %4 tendría el "
                                             "mismo número y no puede reemplazarlo.")
                                  .arg(c.ano)
                                  .arg(c.numero)
                                  .arg(otra.toString(QStringLiteral("dd/MM/yyyy")),
                                       p.fecha.toString(QStringLiteral("dd/MM/yyyy"))),
                              4);
    }
    return c;
}

// The dates follow the closing date, not COMPANIA.ANO. For 31/12/2015 this writes FECHAINICIO
// 01/01/2015, FECHAFIN 31/12/2015, FECHACORTE 01/12/2015 (thirty days earlier) and CIERRE as the
// year text.
void Cierre::escribirParametros(const Parametros &p, const QString &ano)
{
    Db::exec(m_db,
             QStringLiteral("UPDATE COMPANIA SET FECHAINICIO = ?, FECHAFIN = ?, FECHACORTE = ?, CIERRE = ? "
                            "WHERE CODIGOCOMPANIA = ?"),
             {medianoche(QDate(p.fecha.year(), 1, 1)), medianoche(p.fecha), medianoche(p.fecha.addDays(-30)), ano,
              p.compania});
}

// Check-then-insert: if another session inserts between the SELECT and the INSERT, the duplicate
// error -803 is swallowed because the row now exists; any other database error propagates.
void Cierre::crearTipo(const QString &compania, const QString &ano)
{
    if (Db::scalar(m_db,
                   QStringLiteral("SELECT FIRST 1 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = ?"),
                   {compania, ano})
            .isValid())
        return;
    try {
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                "DESCRIPCION, CONSECUTIVO, TIPO) VALUES (?, ?, ?, NULL, '0')"),
                 {compania, ano, QStringLiteral("CIERRE VIGENCIA ") + ano});
    } catch (const Db::DbError &e) {
        if (e.sqlCode() != -803)   // another user created it meanwhile: it is there
            throw;
    }
}

// Validation happens before the transaction, so a refused closing writes nothing. The type and the
// dates commit together through Db::enTurno with kOcupado as its message. The accounts are read
// only after that commit, so the grid shows the balances with the new period dates in place.
Cierre::Preparacion Cierre::preparar(const Parametros &p)
{
    const Contexto c = validar(p);
    Db::enTurno(
        [&] {
            Db::Transaction t(m_db);
            crearTipo(p.compania, c.ano);
            escribirParametros(p, c.ano);
            t.commit();
        },
        kOcupado);

    Preparacion out;
    out.tipo = c.ano;
    out.numero = c.numero;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT C.CUENTA, P.DESCRIPCION, P.TIPOAUXILIAR, C.SALDOFINAL "
                                          "FROM CIERREDECUENTAS C LEFT JOIN PLANUNICOCUENTAS P ON (P.CUENTA = C.CUENTA) "
                                          "WHERE C.CODIGOCOMPANIA = ? ORDER BY C.CUENTA"),
                           {p.compania});
    // The LEFT JOIN keeps accounts absent from the plan in the list rather than dropping them.
    while (Db::next(q))
        out.cuentas.append({Db::text(q, 0), Db::text(q, 1), Db::text(q, 2), Db::number(q, 3)});
    return out;
}

// Only reads: it builds the voucher and R from the balances the company's current period dates
// give, and writes nothing itself.
Cierre::Resultado Cierre::lineas(const Parametros &p, const Contexto &c)
{
    Resultado r;
    Voucher &v = r.voucher;
    v.compania = p.compania;
    v.tipo = c.ano;
    v.numero = c.numero;
    v.fecha = medianoche(p.fecha);
    v.descripcion = QStringLiteral("Cierre Vigencia ") + c.ano;

    const QString mes = nombreMes(p.fecha.month());
    const QString delAno = QStringLiteral(" del año ") + c.ano;
    // A balance closes on the opposite side: a debit balance with a credit.
    auto cierre = [](const QString &cuenta, double saldo, const QString &detalle) {
        return VoucherLine::conSigno(cuenta, -saldo, detalle);
    };

    struct Cuenta
    {
        QString cuenta;
        QString tipoAuxiliar;
        double saldo;
    };
    QVector<Cuenta> cuentas;
    {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT C.CUENTA, P.TIPOAUXILIAR, C.SALDOFINAL FROM CIERREDECUENTAS C "
                                              "LEFT JOIN PLANUNICOCUENTAS P ON (P.CUENTA = C.CUENTA) "
                                              "WHERE C.CODIGOCOMPANIA = ? ORDER BY C.CUENTA"),
                               {p.compania});
        while (Db::next(q))
            cuentas.append({Db::text(q, 0), Db::text(q, 1), Fmt::Round2(Db::number(q, 2))});
    }

    double total = 0;
    for (const Cuenta &a : cuentas) {
        // TIPOAUXILIAR "T", "A" or "B" closes per third party and "C" per cost centre; any other
        // value closes on the account alone, skipping a zero balance.
        const bool porTercero = a.tipoAuxiliar == QLatin1String("T") || a.tipoAuxiliar == QLatin1String("A")
            || a.tipoAuxiliar == QLatin1String("B");
        const bool porCentro = a.tipoAuxiliar == QLatin1String("C");
        if (!porTercero && !porCentro) {
            if (a.saldo != 0) {
                v.lineas.append(cierre(a.cuenta, a.saldo, QStringLiteral("Cierre anual ") + mes + delAno));
                // Rounding at each addition keeps the sum in cents, so a many-account total does
                // not drift away from the rounded balances.
                total = Fmt::Round2(total + a.saldo);
            }
            continue;
        }
        // Per third party or cost centre, so that the auxiliary balances are
        // zeroed too; what no third party (cost centre) holds closes on the
        // account alone.
        double partes = 0;
        if (porTercero) {
            QSqlQuery q = Db::exec(m_db,
                                   QStringLiteral("SELECT S.NIT, S.SALDONIT, T.RAZONSOCIAL FROM SALDOTERCEROS S "
                                                  "LEFT JOIN TERCEROS T ON (T.NIT = S.NIT) "
                                                  "WHERE S.CODIGOCOMPANIA = ? AND S.CUENTA = ? ORDER BY S.NIT"),
                                   {p.compania, a.cuenta});
            while (Db::next(q)) {
                const double saldo = Fmt::Round2(Db::number(q, 1));
                if (saldo == 0)
                    continue;
                // A balance whose third party has no TERCEROS row still closes, with a placeholder
                // name in its description.
                const QString nombre = q.value(2).isNull() ? QStringLiteral("Tercero ***") : Db::text(q, 2);
                VoucherLine l = cierre(a.cuenta, saldo, QStringLiteral("Cierre anual del año ") + c.ano + QLatin1Char(' ') + nombre);
                l.nit = Db::number(q, 0);
                v.lineas.append(l);
                partes = Fmt::Round2(partes + saldo);
            }
        } else {
            QSqlQuery q = Db::exec(m_db,
                                   QStringLiteral("SELECT CODIGOCENTROCOSTO, SALDOCOSTOS FROM SALDOCOSTOS "
                                                  "WHERE CODIGOCOMPANIA = ? AND CUENTA = ? ORDER BY CODIGOCENTROCOSTO"),
                                   {p.compania, a.cuenta});
            while (Db::next(q)) {
                const double saldo = Fmt::Round2(Db::number(q, 1));
                if (saldo == 0)
                    continue;
                VoucherLine l = cierre(a.cuenta, saldo, QStringLiteral("Cierre anual del año ") + c.ano);
                l.centroCosto = Db::text(q, 0);
                v.lineas.append(l);
                partes = Fmt::Round2(partes + saldo);
            }
        }
        // E.g. an account balance of 5000.00 with third-party balances of 3000.00 and 1500.00
        // leaves 500.00, closed by one adjustment line. The account's lines then sum to its full
        // balance, which is why `total` adds `a.saldo` and not `partes`.
        const double resto = Fmt::Round2(a.saldo - partes);
        if (resto != 0)
            v.lineas.append(cierre(a.cuenta, resto,
                                   (porTercero ? QStringLiteral("Ajuste Terceros Cierre anual ")
                                               : QStringLiteral("Ajuste Centros de Costo Cierre anual "))
                                       + mes + delAno));
        total = Fmt::Round2(total + a.saldo);
    }

    // R > 0: expenses exceed income (a loss); R < 0: a profit. The result
    // account takes R and passes it on to equity.
    const double abs = std::abs(total);
    const QString sufijo = QStringLiteral(" Cuenta resultado");
    const bool perdida = total >= 0;
    v.lineas.append(perdida ? VoucherLine::debito(p.cuentaResultado.trimmed(), abs,
                                                  QStringLiteral("Cierre anual Utilidad ") + mes + delAno + sufijo)
                            : VoucherLine::credito(p.cuentaResultado.trimmed(), abs,
                                                   QStringLiteral("Cierre anual Utilidad ") + mes + delAno + sufijo));
    v.lineas.append(perdida ? VoucherLine::credito(p.cuentaResultado.trimmed(), abs,
                                                   QStringLiteral("Translado anual Utilidad ") + mes + delAno + sufijo)
                            : VoucherLine::debito(p.cuentaResultado.trimmed(), abs,
                                                  QStringLiteral("Translado anual Utilidad ") + mes + delAno + sufijo));
    v.lineas.append(perdida
                        ? VoucherLine::debito(p.cuentaPerdida.trimmed(), abs,
                                              QStringLiteral("Translado Cierre anual Perdida ") + mes + delAno + sufijo)
                        : VoucherLine::credito(p.cuentaUtilidad.trimmed(), abs,
                                               QStringLiteral("Translado Cierre anual Utilidad ") + mes + delAno + sufijo));
    r.resultado = total;
    return r;
}

// Reads with whatever period dates the company already holds, since the parameters are not written
// here.
Cierre::Resultado Cierre::calcular(const Parametros &p)
{
    const Contexto c = validar(p);
    return lineas(p, c);
}

// The multi-argument arg fills %1 to %7 at once. Each following single arg replaces the lowest
// marker left, so the chain order fills %8, %9 and %10.
QString Cierre::confirmacion(const Parametros &p, const QString &nombreCompania, const Preparacion &prep)
{
    return QStringLiteral("¿Ejecutar el cierre del año %1 de la compañía %2 - %3?\n\n"
                          "Fecha de cierre: %4\n"
                          "Cuenta de resultado: %5\n"
                          "Cuenta de pérdida: %6\n"
                          "Cuenta de utilidad: %7\n"
                          "Cuentas a cerrar: %8\n\n"
                          "Se escribe el comprobante %9 número %10, en lugar del cierre de la misma fecha si ya existe.")
        .arg(prep.tipo, p.compania, nombreCompania, p.fecha.toString(QStringLiteral("dd/MM/yyyy")), p.cuentaResultado,
             p.cuentaPerdida, p.cuentaUtilidad)
        .arg(prep.cuentas.size())
        .arg(prep.tipo)
        .arg(prep.numero);
}

// Zero reads "Resultado"; the amount is shown unsigned, its sign carried by the word.
QString Cierre::resumen(const Parametros &p, const Resultado &r)
{
    // R > 0: expenses exceed income.
    return QStringLiteral("Comprobante %1 número %2 del %3\nLíneas: %4\n%5 del ejercicio: %6")
        .arg(r.voucher.tipo)
        .arg(r.voucher.numero)
        .arg(p.fecha.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(r.voucher.lineas.size())
        .arg(r.resultado > 0   ? QStringLiteral("Pérdida")
             : r.resultado < 0 ? QStringLiteral("Utilidad")
                               : QStringLiteral("Resultado"),
             Fmt::formatFloat(QStringLiteral("#,##0.00"), std::abs(r.resultado)));
}

// Validation runs outside any transaction, so a refused closing touches nothing; the writer later
// repeats the period check inside its own transaction.
Cierre::Resultado Cierre::ejecutar(const Parametros &p)
{
    const Contexto c = validar(p);
    // The balances to close depend on the closing's period dates: they are
    // read with the dates in place in a transaction that is then undone, so
    // that nothing is kept unless the voucher is written.
    Resultado r;
    {
        Db::Transaction prueba(m_db);
        escribirParametros(p, c.ano);
        r = lineas(p, c);
        // Undoes the trial dates; only the computed voucher survives the block.
        prueba.rollback();
    }

    VoucherWriter writer(m_db, m_usuario);
    // Inside the voucher's transaction: the voucher type of the year, the
    // company's period dates, the period lock again, and the balances once
    // more without the voucher just replaced; a voucher that no longer
    // matches them (another user posted or prepared another period
    // meanwhile) is not written, and neither are the dates.
    writer.tambien = [&](int) {
        crearTipo(p.compania, c.ano);
        escribirParametros(p, c.ano);
        const QString periodo = ValidaPeriodo(m_db, p.compania, p.fecha);
        if (periodo != kPeriodoOk)
            throw Db::DbError::forUser(periodo, 0);
        const Resultado otra = lineas(p, c);
        // Lines are compared by position; both lists come from the same ordered queries, so equal
        // balances give the same order. Both sides are normalised the same way first.
        bool igual = otra.voucher.lineas.size() == r.voucher.lineas.size();
        for (int i = 0; igual && i < otra.voucher.lineas.size(); ++i)
            igual = mismaLinea(VoucherWriter::normalizada(otra.voucher.lineas.at(i)),
                               VoucherWriter::normalizada(r.voucher.lineas.at(i)));
        if (!igual)
            throw Db::DbError::forUser(QStringLiteral("El movimiento de la compañía cambió mientras se calculaba el "
                                                      "cierre; ejecútelo de nuevo."),
                                       0);
    };
    // Replaces the voucher with the same type and number, the one `validar` allowed because its
    // date matches.
    writer.reemplazar(r.voucher);
    return r;
}
