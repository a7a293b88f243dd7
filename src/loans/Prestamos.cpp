/*
 * Manages the fund's loans in the database. It reads and replaces the parameter row of accounts
 * and voucher types, and creates loans with their fixed-instalment schedule and a cheque request.
 * It deletes loans that have not been disbursed or paid, and posts payments, pay-offs, the daily
 * charge to producidos and member withdrawals as accounting vouchers through VoucherWriter.
 * Interest, arrears, insurance and schedule figures come from Amortizacion; this code gathers
 * their inputs and writes their results. Capital paid is recomputed each time from the credit
 * lines on the loan's capital account. Each voucher-writing method checks its lines with
 * motivoRechazo, then sets w.tambien, which receives the number taken, before calling crear.
 */
#include "Prestamos.h"

#include "Database.h"
#include "Format.h"
#include "VoucherWriter.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace {

// Column-name suffixes, indexed by indiceVinculo. Index k gives CUENTA+suffix for the capital
// account and the same name plus ID or IC for the two interest accounts. For example, 'F' gives 2,
// which gives CUENTAAFILIADOS, CUENTAAFILIADOSID and CUENTAAFILIADOSIC. The order must match the
// letters in indiceVinculo.
const char *const kSufijo[5] = {"ACCIONISTAS", "PRODUCIDO", "AFILIADOS", "AAGENCISTAS", "AOTROS"};
// Width that crear cuts the cheque request's concept text to, using left().
constexpr int kConcepto = 40;   // SOLICITUDCHEQUE.CONCEPTO

// Turns an empty string into a null QVariant of type QString, so the column gets NULL instead of
// an empty text; crear uses it for the plate and the bank account.
QVariant orNull(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// Every date column is written as a midnight timestamp, so exact comparisons such as
// FECHAVENCIMIENTO = ? in cargarAProducidos match rows written here.
QDateTime inicioDia(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// Formats amounts for error messages, with group separators and two decimals.
QString texto(double v)
{
    return Fmt::formatFloat(QStringLiteral("###,###.00"), v);
}

} // namespace

// Thrown by cargarAProducidos when the voucher for that date already exists, or when the writer
// takes a different number.
const QString Prestamos::kMesContabilizado =
    QStringLiteral("Mes Contabilizado y Cargado a Producidos") + QLatin1Char('\n') + QStringLiteral("Elimine el Comprobante y Reprocese");

Prestamos::Prestamos(QSqlDatabase db, int codigoUsuario) : m_db(db), m_usuario(codigoUsuario) {}

// Maps the loan's link letter to the index used by kSufijo and the Parametros account arrays; any
// other letter gives -1, which crear rejects.
int Prestamos::indiceVinculo(QChar vinculo)
{
    switch (vinculo.unicode()) {
    case 'A': return 0;
    case 'P': return 1;
    case 'F': return 2;
    case 'G': return 3;
    case 'O': return 4;
    default: return -1;
    }
}

// Reads only the first parameter row; with no row, the default Parametros is returned with existe
// left untouched, and callers check existe before use.
Prestamos::Parametros Prestamos::parametros() const
{
    Parametros p;
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT FIRST 1 * FROM PRESTAMOSCUENTAS"));
    if (!Db::next(q))
        return p;
    p.existe = true;
    p.compania = Db::text(q, QStringLiteral("COMPANIA"));
    p.comprobanteCausacionP = Db::text(q, QStringLiteral("COMPROBANTECAUSACIONP"));
    p.comprobanteCausacionI = Db::text(q, QStringLiteral("COMPROBANTECAUSACIONI"));
    p.comprobantePago = Db::text(q, QStringLiteral("COMPROBANTEPAGO"));
    // Fills the three accounts of each of the five links from the columns named by kSufijo.
    for (int k = 0; k < 5; ++k) {
        const QString s = QStringLiteral("CUENTA") + QLatin1String(kSufijo[k]);
        p.cuentaCapital[k] = Db::text(q, s);
        p.cuentaInteresD[k] = Db::text(q, s + QStringLiteral("ID"));
        p.cuentaInteresC[k] = Db::text(q, s + QStringLiteral("IC"));
    }
    // The producidos account and the arrears account and rate are company-wide, not per link.
    p.cuentaProducidoPago = Db::text(q, QStringLiteral("CUENTAPRODUCIDOPAGO"));
    p.cuentaMora = Db::text(q, QStringLiteral("CUENTAMORA"));
    p.interesMora = Db::number(q, QStringLiteral("INTERESMORA"));
    return p;
}

// Replaces the parameter table with a single row holding every field of p.
void Prestamos::guardarParametros(const Parametros &p)
{
    // The column and value lists are built in step; each value sits at the same position as its
    // column, including the fifteen per-link columns appended in the loop.
    QStringList cols{QStringLiteral("COMPANIA"), QStringLiteral("COMPROBANTECAUSACIONP"),
                     QStringLiteral("COMPROBANTECAUSACIONI"), QStringLiteral("COMPROBANTEPAGO"),
                     QStringLiteral("CUENTAPRODUCIDOPAGO"), QStringLiteral("CUENTAMORA"), QStringLiteral("INTERESMORA")};
    QVariantList vals{p.compania, p.comprobanteCausacionP, p.comprobanteCausacionI, p.comprobantePago,
                      p.cuentaProducidoPago, p.cuentaMora, p.interesMora};
    for (int k = 0; k < 5; ++k) {
        const QString s = QStringLiteral("CUENTA") + QLatin1String(kSufijo[k]);
        cols << s << s + QStringLiteral("ID") << s + QStringLiteral("IC");
        vals << p.cuentaCapital[k] << p.cuentaInteresD[k] << p.cuentaInteresC[k];
    }
    // The delete and the insert commit together, so readers never see an empty parameter table
    // between them.
    Db::Transaction t(m_db);
    // The forms use the first row: the table keeps only that one.
    Db::exec(m_db, QStringLiteral("DELETE FROM PRESTAMOSCUENTAS"));
    Db::exec(m_db, Db::insertSql(QStringLiteral("PRESTAMOSCUENTAS"), cols), vals);
    t.commit();
}

// Reads one loan with its holder's name; throws PrestamoError for an unknown number, and the LEFT
// JOIN leaves a placeholder name when no TERCEROS row exists.
Prestamos::Prestamo Prestamos::leer(int numero) const
{
    Prestamo p;
    QSqlQuery q = Db::exec(m_db, QStringLiteral(
        "SELECT P.NUMEROPRESTAMO, P.NIT, P.PLACA, P.TIPOPRESTAMO, P.STATUS, P.CUENTA, P.CUENTAINTERESESD, P.VALOR, "
        "P.INTERES, P.PORCENTAJESEGURO, T.RAZONSOCIAL FROM PRESTAMOS P LEFT JOIN TERCEROS T ON (T.NIT = P.NIT) "
        "WHERE P.NUMEROPRESTAMO = ?"), {numero});
    if (!Db::next(q))
        throw PrestamoError(QStringLiteral("Prestamos No Existe ") + QString::number(numero));
    p.numero = numero;
    // The NIT is read as a number and compared as one in every later query on this loan.
    p.nit = Db::number(q, 1);
    p.placa = Db::text(q, 2);
    p.tipo = Db::text(q, 3);
    p.status = Db::text(q, 4);
    p.cuenta = Db::text(q, 5);
    p.cuentaIntD = Db::text(q, 6);
    p.valor = Db::number(q, 7);
    p.interes = Db::number(q, 8);
    p.seguro = Db::number(q, 9);
    p.nombre = q.value(10).isNull() ? QStringLiteral("No Existe Registro de Tercero") : Db::text(q, 10);
    return p;
}

// Sums the credit lines (TIPO 'C') on the loan's own capital account whose DOCUMENTO is the loan
// number as text and whose NIT is the holder's; with no lines, COALESCE gives 0. It throws like
// leer for an unknown loan.
double Prestamos::capitalPagado(int numero) const
{
    const Prestamo p = leer(numero);
    return Db::scalar(m_db, QStringLiteral(
        "SELECT COALESCE(SUM(VALOR), 0) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CUENTA = ? "
        "AND TIPO = 'C' AND DOCUMENTO = ? AND NIT = ?"),
        {parametros().compania, p.cuenta, QString::number(numero), p.nit}).toDouble();
}

// Remaining capital, rounded to cents: a loan of 1,000,000 with 333,333.33 credited gives
// 666,666.67.
double Prestamos::saldoCapital(int numero) const
{
    return Fmt::Round2(leer(numero).valor - capitalPagado(numero));
}

// Returns the ledger account of a cash box; the code is trimmed, and an empty result (no box or no
// account) throws.
QString Prestamos::cuentaCaja(const QString &caja) const
{
    const QString c = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT CUENTACONTABLE FROM CAJAS WHERE CODIGOCAJA = ?"),
                                               {caja.trimmed()}));
    if (c.isEmpty())
        throw PrestamoError(QStringLiteral("La caja %1 no existe o no tiene cuenta contable").arg(caja));
    return c;
}

// Validates everything before opening the transaction. Then, in one transaction, it writes the
// loan, its instalments with their causation counters, and a cheque request. Type 1 loans get no
// instalment rows.
Prestamos::Creado Prestamos::crear(const Solicitud &s)
{
    const Parametros p = parametros();
    if (!p.existe || p.compania.isEmpty())
        throw PrestamoError(QStringLiteral("Faltan los parámetros de préstamos (compañía, cuentas y comprobantes)"));
    // Only type "2" (fixed instalments) gets a schedule, insurance and later payments through
    // pagar and cancelar.
    if (s.tipoPrestamo != QLatin1String("1") && s.tipoPrestamo != QLatin1String("2"))
        throw PrestamoError(QStringLiteral("El tipo de préstamo debe ser 1 (Intereses Corrientes) o 2 (Cuotas Fijas)"));
    const int v = indiceVinculo(s.vinculo);
    if (v < 0)
        throw PrestamoError(QStringLiteral("El tipo de vínculo debe ser A, P, F, G u O"));
    if (p.cuentaCapital[v].isEmpty() || p.cuentaInteresD[v].isEmpty() || p.cuentaInteresC[v].isEmpty())
        throw PrestamoError(QStringLiteral("Faltan las cuentas del vínculo %1 en los parámetros de préstamos").arg(s.vinculo));
    // An invalid result is taken to mean the NIT has no TERCEROS row.
    const QVariant nombre = Db::scalar(m_db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {s.nit});
    if (!nombre.isValid())
        throw PrestamoError(QStringLiteral("Tercero No Creado"));
    if (!s.fechaDesembolso.isValid())
        throw PrestamoError(QStringLiteral("Falta la fecha de desembolso"));
    if (s.placa.trimmed().size() > 6)
        throw PrestamoError(QStringLiteral("La placa admite hasta 6 caracteres"));
    Amortizacion::Datos d;
    d.valor = s.valor;
    d.cuotas = s.cuotas;
    d.interes = s.interes;
    // The yearly insurance percentage becomes monthly, for type 2 only: 6 gives 0.5 per month.
    d.seguroMensual = s.tipoPrestamo == QLatin1String("2") ? s.porcentajeSeguro / 12 : 0;
    d.inicio = s.fecha;
    // Amortizacion checks value, instalment count, rate and start date; any message aborts before
    // anything is written.
    if (const QString m = Amortizacion::motivoRechazo(d); !m.isEmpty())
        throw PrestamoError(m);
    // The range holds for both types, although type 1 loans store 0 as insurance.
    if (s.porcentajeSeguro < 0 || s.porcentajeSeguro > 100)
        throw PrestamoError(QStringLiteral("El porcentaje de seguro debe estar entre 0 y 100"));
    const QString banco = s.cuentaBancaria.trimmed();
    // The bank account is optional, but when given it must belong to the parameter company.
    if (!banco.isEmpty()
        && !Db::scalar(m_db, QStringLiteral("SELECT 1 FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                       {banco, p.compania}).isValid())
        throw PrestamoError(QStringLiteral("La cuenta bancaria %1 no es de la compañía %2").arg(banco, p.compania));

    Creado r;
    if (s.tipoPrestamo == QLatin1String("2"))
        r.cuotas = Amortizacion::calcular(d);

    Db::Transaction t(m_db);
    // Next loan number, taken inside the transaction; an empty table gives 1.
    r.numero = Db::scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(NUMEROPRESTAMO), 0) FROM PRESTAMOS")).toInt() + 1;
    // numeroCausacion packs the loan number with the due date, so larger loan numbers cannot be
    // encoded.
    if (r.numero > Amortizacion::kMaxNumeroPrestamo)
        throw PrestamoError(QStringLiteral("El número de préstamo %1 no cabe en el número de causación (hasta %2)")
                                .arg(r.numero).arg(Amortizacion::kMaxNumeroPrestamo));
    const QDateTime ahora = QDateTime::currentDateTime();
    // The loan starts with status 'N', nothing paid, and its last payment date set to the
    // disbursement date. It stores its own copy of the link's accounts, so leer and the payment
    // code use these even if the parameters change later.
    Db::exec(m_db, QStringLiteral(
        "INSERT INTO PRESTAMOS (NUMEROPRESTAMO, NIT, PLACA, FECHADESEMBOLSO, FECHA, VALOR, NUMEROCUOTAS, INTERES, "
        "CAPITALPAGADO, INTERESESPAGADOS, FECHAULTIMOPAGO, TIPOPRESTAMO, STATUS, AFILIADOSOCIO, CUENTA, "
        "CUENTAINTERESESD, CUENTAINTERESESC, PORCENTAJESEGURO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 'N', ?, ?, ?, ?, ?)"),
        {r.numero, s.nit, orNull(s.placa.trimmed()), inicioDia(s.fechaDesembolso), inicioDia(s.fecha), s.valor, s.cuotas,
         s.interes, inicioDia(s.fechaDesembolso), s.tipoPrestamo, QString(s.vinculo), p.cuentaCapital[v],
         p.cuentaInteresD[v], p.cuentaInteresC[v], s.tipoPrestamo == QLatin1String("2") ? s.porcentajeSeguro : 0.0});
    // Each instalment is stored as pending ('S'), with the causation voucher number built from its
    // due date and the loan number.
    for (const Amortizacion::Cuota &c : r.cuotas) {
        Db::exec(m_db, QStringLiteral(
            "INSERT INTO PRESTAMOSCUOTAS (NUMEROPRESTAMO, NIT, CUOTA, FECHAVENCIMIENTO, CAPITAL, INTERESES, "
            "NUMEROCOMPROBANTE, CODIGOTIPOCOMPROBANTE, STATUS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'S')"),
            {r.numero, s.nit, c.cuota, inicioDia(c.vencimiento), c.capital, c.interes,
             Amortizacion::numeroCausacion(c.vencimiento, r.numero), p.comprobanteCausacionI});
        // Causation counters use a two-digit year and month (four characters), whereas payment
        // counters use yyyyMM.
        const QString vigencia = c.vencimiento.toString(QStringLiteral("yyMM"));
        // A month with no counter row reads as 0, and guardarContador then inserts 1; each
        // instalment adds one to its month's counter.
        const int n = Db::scalar(m_db, QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? "
                                                      "AND CODIGOTIPOCOMPROBANTE = ? AND VIGENCIA = ?"),
                                 {p.compania, p.comprobanteCausacionI, vigencia}).toInt();
        guardarContador(p.compania, p.comprobanteCausacionI, vigencia, n + 1);
    }
    // Next cheque-request number for the company, max plus one.
    r.ordenPago = Db::scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) FROM SOLICITUDCHEQUE "
                                                  "WHERE CODIGOCOMPANIA = ?"), {p.compania}).toInt() + 1;
    // The request is stored with EGRESO 0 (not yet paid out), CXP set to the loan number and
    // DOCUMENTO set to its text. eliminar uses these keys to find and delete it. The account is
    // cut to 15 characters.
    Db::exec(m_db, QStringLiteral(
        "INSERT INTO SOLICITUDCHEQUE (CODIGOCOMPANIA, CONSECUTIVO, NIT, NIT1, FECHA, VALOR, CONCEPTO, STATUS, CUENTA, "
        "EGRESO, DOCUMENTO, CODIGOCENTROCOSTO, CODIGOPRODUCTO, CXP, NC, CUENTABANCARIA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'N', ?, 0, ?, NULL, NULL, ?, 'N', ?)"),
        {p.compania, r.ordenPago, s.nit, s.nit, ahora, s.valor,
         (QStringLiteral("Prestamo a ") + Db::valueText(nombre)).left(kConcepto), p.cuentaCapital[v].left(15),
         QString::number(r.numero), r.numero, orNull(banco)});
    t.commit();
    return r;
}

// Upsert: updates the counter row and inserts it when no row matched, so the first use in a period
// creates the row.
void Prestamos::guardarContador(const QString &cia, const QString &tipo, const QString &vigencia, int valor)
{
    QSqlQuery u = Db::exec(m_db, QStringLiteral("UPDATE CONSECUTIVO SET CONSECUTIVO = ? WHERE CODIGOCOMPANIA = ? "
                                                "AND CODIGOTIPOCOMPROBANTE = ? AND VIGENCIA = ?"),
                           {valor, cia, tipo, vigencia});
    if (u.numRowsAffected() < 1)
        Db::exec(m_db, QStringLiteral("INSERT INTO CONSECUTIVO (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VIGENCIA, "
                                      "CONSECUTIVO) VALUES (?, ?, ?, ?)"),
                 {cia, tipo, vigencia, valor});
}

// Deletes an open loan only if no egreso has paid its cheque request and no capital credit exists.
// It then removes its causation movements, instalments, the loan and the unpaid request in one
// transaction.
void Prestamos::eliminar(int numero)
{
    const Parametros par = parametros();
    const Prestamo p = leer(numero);
    // A paid-off loan gets the same message as a missing one.
    if (p.status != QLatin1String("N"))
        throw PrestamoError(QStringLiteral("Prestamos No Existe ") + QString::number(numero));
    const QVariant egreso = Db::scalar(m_db, QStringLiteral(
        "SELECT MAX(EGRESO) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CXP = ? AND DOCUMENTO = ? AND NIT = ?"),
        {par.compania, numero, QString::number(numero), p.nit});
    // With no matching request, MAX gives NULL, which toInt turns into 0, so the delete goes
    // ahead.
    if (egreso.toInt() != 0)
        throw PrestamoError(QStringLiteral("El préstamo %1 ya fue desembolsado en el egreso %2: no se puede borrar")
                                .arg(numero).arg(egreso.toInt()));
    if (capitalPagado(numero) != 0)
        throw PrestamoError(QStringLiteral("El préstamo %1 tiene pagos contabilizados: no se puede borrar").arg(numero));
    Db::Transaction t(m_db);
    // Causation movements are found by the causation voucher type, the holder and the loan number
    // as document.
    Db::exec(m_db, QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                  "AND NIT = ? AND DOCUMENTO = ?"),
             {par.compania, par.comprobanteCausacionI, p.nit, QString::number(numero)});
    Db::exec(m_db, QStringLiteral("DELETE FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ?"), {numero});
    Db::exec(m_db, QStringLiteral("DELETE FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {numero});
    Db::exec(m_db, QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CXP = ? AND DOCUMENTO = ? "
                                  "AND NIT = ? AND COALESCE(EGRESO, 0) = 0"),
             {par.compania, numero, QString::number(numero), p.nit});
    t.commit();
}

// Finds the next free payment voucher number for the month of fecha: the digits of yyyyMM followed
// by the counter's digits. For counter 12, the number is the six-digit period followed by "12".
// The new counter goes out through contador, and the caller saves it.
int Prestamos::proximoNumeroPago(const Parametros &p, const QDate &fecha, int *contador) const
{
    const QString vigencia = fecha.toString(QStringLiteral("yyyyMM"));
    // A missing counter row reads as 0, so the search starts at 1.
    int c = Db::scalar(m_db, QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? "
                                            "AND CODIGOTIPOCOMPROBANTE = ? AND VIGENCIA = ?"),
                       {p.compania, p.comprobantePago, vigencia}).toInt();
    VoucherWriter w(m_db, m_usuario);
    for (;;) {
        ++c;
        const qint64 n = (vigencia + QString::number(c)).toLongLong();
        // The number must fit in an int; with a six-digit prefix, the counter can grow only to a
        // few digits.
        if (n > 2147483647)
            throw PrestamoError(QStringLiteral("Se agotaron los números de comprobante de pago del mes %1").arg(vigencia));
        // Never on a voucher already written (a payment or a pay-off).
        if (!w.existe(p.compania, p.comprobantePago, int(n))) {
            *contador = c;
            return int(n);
        }
    }
}

// Posts a payment on an open fixed-instalment loan. Amortizacion splits the value into interest,
// arrears, insurance and capital, and the method debits the cash account, credits each positive
// part, and marks the instalments the value covers as paid.
Prestamos::Resultado Prestamos::pagar(int numero, const QDate &fecha, double valor, const QString &caja)
{
    const Parametros par = parametros();
    if (!par.existe || par.comprobantePago.isEmpty())
        throw PrestamoError(QStringLiteral("Faltan los parámetros de préstamos (comprobante de pago)"));
    const Prestamo p = leer(numero);
    if (p.status != QLatin1String("N") || p.tipo != QLatin1String("2"))
        throw PrestamoError(QStringLiteral("El préstamo %1 no es un préstamo de cuotas fijas abierto").arg(numero));
    if (!fecha.isValid())
        throw PrestamoError(QStringLiteral("Falta la fecha del pago"));
    const QString cuentaCj = cuentaCaja(caja);

    // Pending instalments in order; the lambda is called again inside the callback to detect
    // changes made since this read.
    struct Pendiente { int cuota; QDate vence; double capital; };
    auto pendientes = [&] {
        QVector<Pendiente> v;
        QSqlQuery q = Db::exec(m_db, QStringLiteral(
            "SELECT CUOTA, FECHAVENCIMIENTO, CAPITAL FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ? AND NIT = ? "
            "AND STATUS = 'S' ORDER BY CUOTA"), {numero, p.nit});
        while (Db::next(q))
            v.append({q.value(0).toInt(), q.value(1).toDate(), Db::number(q, 2)});
        return v;
    };
    const QVector<Pendiente> pend = pendientes();
    if (pend.isEmpty())
        throw PrestamoError(QStringLiteral("El préstamo %1 no tiene cuotas pendientes").arg(numero));
    // Capital balance before this payment; the callback compares against it.
    const double saldo = saldoCapital(numero);
    Amortizacion::DatosPago dp;
    dp.fechaProceso = fecha;
    dp.primeraPendiente = pend.first().vence;
    dp.saldoCapital = saldo;
    dp.capitalPrimera = pend.first().capital;
    dp.interes = p.interes;
    dp.interesMora = par.interesMora;
    // The stored rate is a yearly one: a month's insurance, as in the schedule.
    dp.porcentajeSeguro = p.seguro / 12;
    dp.pago = valor;
    Resultado r;
    // The split depends on how far the first pending due date is from fecha; a rejection message
    // aborts before any voucher is built.
    r.pago = Amortizacion::liquidarPago(dp);
    if (!r.pago.rechazo.isEmpty())
        throw PrestamoError(r.pago.rechazo);

    // Ordinal of this payment for the description: two earlier capital credits give "Pago No 3".
    const int n = Db::scalar(m_db, QStringLiteral(
        "SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND TIPO = 'C' "
        "AND DOCUMENTO = ? AND NIT = ?"), {par.compania, p.cuenta, QString::number(numero), p.nit}).toInt() + 1;
    // The leading ']' closes the '[' that opens each line description, as in "Pago Prestamo
    // [7]Pago No 3 a ...".
    const QString a = QStringLiteral("]Pago No ") + QString::number(n) + QStringLiteral(" a ") + p.nombre;
    const QString num = QString::number(numero);
    Voucher v;
    v.compania = par.compania;
    v.tipo = par.comprobantePago;
    v.fecha = inicioDia(fecha);
    // Stamps each line with the loan number as document, the holder's NIT and the plate before
    // adding it.
    auto linea = [&](VoucherLine l) {
        l.documento = num;
        l.nit = p.nit;
        l.placa = p.placa;
        v.lineas.append(l);
    };
    // The debit takes the whole value received; the credits are added only for parts greater than
    // zero.
    linea(VoucherLine::debito(cuentaCj, valor, QStringLiteral("Pago Prestamo [") + num + a));
    if (r.pago.intereses > 0)
        linea(VoucherLine::credito(p.cuentaIntD, r.pago.intereses, QStringLiteral("Pago Prestamo Int[") + num + a));
    if (r.pago.mora > 0) {
        if (par.cuentaMora.isEmpty())
            throw PrestamoError(QStringLiteral("Falta la cuenta de mora en los parámetros de préstamos"));
        linea(VoucherLine::credito(par.cuentaMora, r.pago.mora, QStringLiteral("Pago Prestamo Mora[") + num + a));
    }
    if (r.pago.seguro > 0) {
        // Insurance is credited to the capital account of index 4, read from the parameters rather
        // than from the loan.
        if (par.cuentaCapital[4].isEmpty())
            throw PrestamoError(QStringLiteral("Falta la cuenta de seguros en los parámetros de préstamos"));
        linea(VoucherLine::credito(par.cuentaCapital[4], r.pago.seguro, QStringLiteral("Pago Seguro Prestamo[") + num + a));
    }
    if (r.pago.capital > 0)
        linea(VoucherLine::credito(p.cuenta, r.pago.capital, QStringLiteral("Pago Prestamo [") + num + a));

    QVector<double> capitales;
    for (const Pendiente &x : pend)
        capitales.append(x.capital);
    // cuotasCubiertas returns positions in the pending list (the same order as capitales); they
    // are turned into instalment numbers.
    const QVector<int> marcadas = Amortizacion::cuotasCubiertas(capitales, valor);
    for (int k : marcadas)
        r.cuotasMarcadas.append(pend.at(k).cuota);

    // The counter found here is saved only inside the callback, after the number is confirmed.
    int contador = 0;
    const int numeroVoucher = proximoNumeroPago(par, fecha, &contador);
    v.numero = numeroVoucher;
    VoucherWriter w(m_db, m_usuario);
    // Lines are checked before any write; a message aborts with nothing stored.
    if (const QString m = w.motivoRechazo(v.compania, fecha, v.lineas); !m.isEmpty())
        throw PrestamoError(m);
    // Runs with the number the writer took. A different number, or a changed balance or pending
    // count, throws DbError, so the counter, the instalment marks and the loan update happen only
    // for the expected voucher.
    w.tambien = [&](int tomado) {
        if (tomado != numeroVoucher)
            throw Db::DbError::forUser(VoucherWriter::kOcupado, 0);
        // What another user paid meanwhile is refused.
        // (the capital line just written is already in the sum)
        if (!Fmt::sameAmount(saldoCapital(numero), saldo - std::max(0.0, r.pago.capital))
            || pendientes().size() != pend.size())
            throw Db::DbError::forUser(QStringLiteral("Otro usuario registró un pago del préstamo %1; vuelva a liquidarlo")
                                           .arg(numero), 0);
        // Saves the payment counter under the yyyyMM period that proximoNumeroPago used.
        guardarContador(par.compania, par.comprobantePago, fecha.toString(QStringLiteral("yyyyMM")), contador);
        // Optional hook, called only when set, just before the instalments are marked.
        if (antesDeMarcar)
            antesDeMarcar();
        for (int c : std::as_const(r.cuotasMarcadas))
            Db::exec(m_db, QStringLiteral("UPDATE PRESTAMOSCUOTAS SET STATUS = 'P' WHERE NUMEROPRESTAMO = ? AND NIT = ? "
                                          "AND CUOTA = ?"), {numero, p.nit, c});
        // Stores the payment date and this payment's value on the loan row.
        Db::exec(m_db, QStringLiteral("UPDATE PRESTAMOS SET FECHAULTIMOPAGO = ?, CAPITALPAGADO = ? WHERE NUMEROPRESTAMO = ?"),
                 {inicioDia(fecha), valor, numero});
    };
    r.comprobante = w.crear(v);
    r.tipo = v.tipo;
    r.total = valor;
    r.lineas = int(v.lineas.size());
    return r;
}

// Builds the Amortizacion inputs for a loan from its first pending instalment and its current
// capital balance; throws when none is pending. liquidar and liquidarTotal use it to preview
// without writing.
Amortizacion::DatosPago Prestamos::datosPago(const Prestamo &p, const Parametros &par, const QDate &fecha,
                                              double valor) const
{
    Amortizacion::DatosPago dp;
    QSqlQuery q = Db::exec(m_db, QStringLiteral(
        "SELECT FIRST 1 FECHAVENCIMIENTO, CAPITAL FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ? AND NIT = ? "
        "AND STATUS = 'S' ORDER BY CUOTA"), {p.numero, p.nit});
    if (!Db::next(q))
        throw PrestamoError(QStringLiteral("El préstamo %1 no tiene cuotas pendientes").arg(p.numero));
    dp.fechaProceso = fecha;
    dp.primeraPendiente = q.value(0).toDate();
    dp.capitalPrimera = Db::number(q, 1);
    // Same figure as saldoCapital, computed from the loan already read instead of reading it
    // again.
    dp.saldoCapital = Fmt::Round2(p.valor - capitalPagado(p.numero));
    dp.interes = p.interes;
    dp.interesMora = par.interesMora;
    dp.porcentajeSeguro = p.seguro / 12;
    dp.pago = valor;
    return dp;
}

Amortizacion::Pago Prestamos::liquidar(int numero, const QDate &fecha, double valor) const
{
    return Amortizacion::liquidarPago(datosPago(leer(numero), parametros(), fecha, valor));
}

Amortizacion::Cancelacion Prestamos::liquidarTotal(int numero, const QDate &fecha) const
{
    // The value is 0 because a pay-off needs only the dates, the balance and the rate.
    const Amortizacion::DatosPago dp = datosPago(leer(numero), parametros(), fecha, 0);
    return Amortizacion::liquidarCancelacion(fecha, dp.primeraPendiente, dp.saldoCapital, dp.interes);
}

// All instalments of the loan, paid or pending, ordered by instalment number.
QVector<Prestamos::CuotaGuardada> Prestamos::cuotas(int numero) const
{
    QVector<CuotaGuardada> r;
    QSqlQuery q = Db::exec(m_db, QStringLiteral(
        "SELECT CUOTA, FECHAVENCIMIENTO, CAPITAL, INTERESES, NUMEROCOMPROBANTE, STATUS FROM PRESTAMOSCUOTAS "
        "WHERE NUMEROPRESTAMO = ? ORDER BY CUOTA"), {numero});
    while (Db::next(q))
        r.append({q.value(0).toInt(), q.value(1).toDate(), Db::number(q, 2), Db::number(q, 3), q.value(4).toInt(),
                  Db::text(q, 5)});
    return r;
}

// Marks one instalment paid only if it is still pending; an instalment that is already paid or
// missing changes no row and throws.
void Prestamos::marcarCuotaPagada(int numero, int cuota)
{
    const Prestamo p = leer(numero);
    QSqlQuery u = Db::exec(m_db, QStringLiteral("UPDATE PRESTAMOSCUOTAS SET STATUS = 'P' WHERE NUMEROPRESTAMO = ? AND NIT = ? "
                                                "AND CUOTA = ? AND STATUS = 'S'"), {numero, p.nit, cuota});
    if (u.numRowsAffected() < 1)
        throw PrestamoError(QStringLiteral("La cuota %1 del préstamo %2 no está pendiente").arg(cuota).arg(numero));
}

// Lists the same credit lines that capitalPagado sums, one entry per line, in date, voucher and
// item order.
QVector<Prestamos::PagoRecibido> Prestamos::pagosRealizados(int numero) const
{
    const Prestamo p = leer(numero);
    QVector<PagoRecibido> r;
    QSqlQuery q = Db::exec(m_db, QStringLiteral(
        "SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, VALOR FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
        "AND CUENTA = ? AND TIPO = 'C' AND DOCUMENTO = ? AND NIT = ? ORDER BY FECHA, NUMEROCOMPROBANTE, ITEM"),
        {parametros().compania, p.cuenta, QString::number(numero), p.nit});
    while (Db::next(q))
        r.append({Db::text(q, 0), q.value(1).toInt(), q.value(2).toDate(), Db::number(q, 3)});
    return r;
}

// Pays off an open fixed-instalment loan in one voucher. It credits the whole capital balance and
// the pay-off interest, zeroes causation movements from the first pending due date on, and marks
// every instalment and the loan paid.
Prestamos::Resultado Prestamos::cancelar(int numero, const QDate &fecha, const QString &caja)
{
    const Parametros par = parametros();
    if (!par.existe || par.comprobantePago.isEmpty())
        throw PrestamoError(QStringLiteral("Faltan los parámetros de préstamos (comprobante de pago)"));
    const Prestamo p = leer(numero);
    if (p.status != QLatin1String("N") || p.tipo != QLatin1String("2"))
        throw PrestamoError(QStringLiteral("El préstamo %1 no es un préstamo de cuotas fijas abierto").arg(numero));
    const QString cuentaCj = cuentaCaja(caja);
    // MIN over pending due dates gives the first pending instalment; NULL means none is pending.
    const QVariant u = Db::scalar(m_db, QStringLiteral(
        "SELECT MIN(FECHAVENCIMIENTO) FROM PRESTAMOSCUOTAS WHERE NUMEROPRESTAMO = ? AND NIT = ? AND STATUS = 'S'"),
        {numero, p.nit});
    if (u.isNull() || !u.isValid())
        throw PrestamoError(QStringLiteral("El préstamo %1 no tiene cuotas pendientes").arg(numero));
    const QDate ultima = u.toDate();
    const double saldo = saldoCapital(numero);
    Resultado r;
    // liquidarCancelacion works out interest from the first pending due date to fecha on the
    // remaining balance.
    r.cancelacion = Amortizacion::liquidarCancelacion(fecha, ultima, saldo, p.interes);
    if (!r.cancelacion.rechazo.isEmpty())
        throw PrestamoError(r.cancelacion.rechazo);
    if (saldo < 0)
        throw PrestamoError(QStringLiteral("El saldo de capital del préstamo %1 es negativo: %2").arg(numero).arg(texto(saldo)));
    const QString num = QString::number(numero);
    Voucher v;
    v.compania = par.compania;
    v.tipo = par.comprobantePago;
    v.fecha = inicioDia(fecha);
    auto linea = [&](VoucherLine l) {
        l.documento = num;
        l.nit = p.nit;
        l.placa = p.placa;
        v.lineas.append(l);
    };
    // Three lines: the debit of the pay-off total to cash, the capital credit of the whole
    // balance, and the interest credit.
    linea(VoucherLine::debito(cuentaCj, r.cancelacion.total, QStringLiteral("Pago Total Prestamo [") + num + QStringLiteral(" a ") + p.nombre));
    linea(VoucherLine::credito(p.cuenta, saldo, QStringLiteral("Pago Prestamo Capital [") + num + QStringLiteral("] a ") + p.nombre));
    linea(VoucherLine::credito(p.cuentaIntD, r.cancelacion.intereses,
                               QStringLiteral("Pago Prestamo Intereses[") + num + QStringLiteral("] a ") + p.nombre));
    int contador = 0;
    const int numeroVoucher = proximoNumeroPago(par, fecha, &contador);
    v.numero = numeroVoucher;
    VoucherWriter w(m_db, m_usuario);
    if (const QString m = w.motivoRechazo(v.compania, fecha, v.lineas); !m.isEmpty())
        throw PrestamoError(m);
    w.tambien = [&](int tomado) {
        if (tomado != numeroVoucher)
            throw Db::DbError::forUser(VoucherWriter::kOcupado, 0);
        // Once this voucher's capital credit is written, the balance must be zero; any other
        // figure means a payment was posted in between.
        if (!Fmt::sameAmount(saldoCapital(numero), 0))
            throw Db::DbError::forUser(QStringLiteral("Otro usuario registró un pago del préstamo %1; vuelva a liquidarlo")
                                           .arg(numero), 0);
        guardarContador(par.compania, par.comprobantePago, fecha.toString(QStringLiteral("yyyyMM")), contador);
        // Zeroes the causation interest movements dated on or after the first pending due date, so
        // interest not yet earned is not left charged.
        Db::exec(m_db, QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET VALOR = 0, VALORDEBITO = 0, VALORCREDITO = 0 "
                                      "WHERE DOCUMENTO = ? AND CODIGOTIPOCOMPROBANTE = ? AND NIT = ? AND FECHA >= ? "
                                      "AND CODIGOCOMPANIA = ?"),
                 {num, par.comprobanteCausacionI, p.nit, inicioDia(ultima), par.compania});
        Db::exec(m_db, QStringLiteral("UPDATE PRESTAMOSCUOTAS SET STATUS = 'P' WHERE NUMEROPRESTAMO = ? AND NIT = ?"),
                 {numero, p.nit});
        Db::exec(m_db, QStringLiteral("UPDATE PRESTAMOS SET STATUS = 'P', FECHAULTIMOPAGO = ? WHERE NUMEROPRESTAMO = ? AND NIT = ?"),
                 {inicioDia(fecha), numero, p.nit});
    };
    r.comprobante = w.crear(v);
    r.tipo = v.tipo;
    r.total = r.cancelacion.total;
    // A pay-off voucher always has the three lines built above.
    r.lineas = 3;
    return r;
}

// Builds one voucher for every instalment due exactly on fecha. Each one moves capital plus
// interest from the producidos account to the loan's capital and interest accounts. The query does
// not filter on instalment status.
Prestamos::Resultado Prestamos::cargarAProducidos(const QDate &fecha)
{
    const Parametros par = parametros();
    if (!par.existe || par.comprobanteCausacionP.isEmpty() || par.cuentaProducidoPago.isEmpty())
        throw PrestamoError(QStringLiteral("Faltan los parámetros de préstamos (comprobante y cuenta de producidos)"));
    if (!fecha.isValid())
        throw PrestamoError(QStringLiteral("Falta la fecha del proceso"));
    Resultado r;
    r.tipo = par.comprobanteCausacionP;
    // The number comes from the date alone, so a second run for the same date finds the voucher
    // and stops with kMesContabilizado.
    const int numero = Amortizacion::numeroCargoProducidos(fecha);
    VoucherWriter w(m_db, m_usuario);
    if (w.existe(par.compania, r.tipo, numero))
        throw PrestamoError(kMesContabilizado);
    Voucher v;
    v.compania = par.compania;
    v.tipo = r.tipo;
    v.numero = numero;
    v.fecha = inicioDia(fecha);
    QSqlQuery q = Db::exec(m_db, QStringLiteral(
        "SELECT C.NUMEROPRESTAMO, C.NIT, C.CUOTA, C.CAPITAL, C.INTERESES, P.PLACA, P.CUENTA, P.CUENTAINTERESESD, "
        "T.RAZONSOCIAL FROM PRESTAMOSCUOTAS C JOIN PRESTAMOS P ON (P.NUMEROPRESTAMO = C.NUMEROPRESTAMO) "
        "LEFT JOIN TERCEROS T ON (T.NIT = C.NIT) WHERE C.FECHAVENCIMIENTO = ? ORDER BY C.NUMEROPRESTAMO, C.CUOTA"),
        {inicioDia(fecha)});
    while (Db::next(q)) {
        const QString num = QString::number(q.value(0).toInt());
        const double nit = Db::number(q, 1), capital = Db::number(q, 3), interes = Db::number(q, 4);
        const QString nombre = q.value(8).isNull() ? QStringLiteral("No Existe Registro de Tercero") : Db::text(q, 8);
        const QString detalle = QStringLiteral("Pago Cuota [") + QString::number(q.value(2).toInt())
            + QStringLiteral("] Prestamo [") + num + QStringLiteral("] a ") + nombre;
        // Three lines per instalment: capital 100,000 and interest 20,000 give a 120,000 debit and
        // credits of 100,000 and 20,000 to the loan's own accounts.
        for (VoucherLine l : {VoucherLine::debito(par.cuentaProducidoPago, capital + interes, detalle),
                              VoucherLine::credito(Db::text(q, 6), capital, detalle),
                              VoucherLine::credito(Db::text(q, 7), interes, detalle)}) {
            l.documento = num;
            l.nit = nit;
            l.placa = Db::text(q, 5);
            v.lineas.append(l);
        }
        r.total += capital + interes;
    }
    // Releases the result set before the writer runs its own statements.
    q.finish();
    if (v.lineas.isEmpty())
        throw PrestamoError(QStringLiteral("No hay cuotas que venzan el %1").arg(fecha.toString(QStringLiteral("dd/MM/yyyy"))));
    if (const QString m = w.motivoRechazo(v.compania, fecha, v.lineas); !m.isEmpty())
        throw PrestamoError(m);
    w.tambien = [&](int tomado) {
        if (tomado != numero)
            throw Db::DbError::forUser(kMesContabilizado, 0);
        // The counter for this type and month is set to 1, not incremented.
        guardarContador(par.compania, r.tipo, fecha.toString(QStringLiteral("yyyyMM")), 1);
    };
    r.comprobante = w.crear(v);
    r.lineas = int(v.lineas.size());
    return r;
}

// Marks a third party as affiliated ('A') and clears its retirement date; an invalid date stores
// NULL. No matching NIT throws.
void Prestamos::afiliar(QSqlDatabase db, double nit, const QDate &fecha)
{
    QSqlQuery u = Db::exec(db, QStringLiteral("UPDATE TERCEROS SET AFILIADOFONDO = 'A', FECHAAFILIACION = ?, "
                                              "FECHARETIRO = NULL WHERE NIT = ?"),
                           {fecha.isValid() ? QVariant(inicioDia(fecha)) : QVariant(QMetaType(QMetaType::QDateTime)), nit});
    if (u.numRowsAffected() < 1)
        throw PrestamoError(QStringLiteral("Tercero No Creado"));
}

// Marks a third party as retired ('R') with the given date; no matching NIT throws.
void Prestamos::retirar(QSqlDatabase db, double nit, const QDate &fecha)
{
    QSqlQuery u = Db::exec(db, QStringLiteral("UPDATE TERCEROS SET AFILIADOFONDO = 'R', FECHARETIRO = ? WHERE NIT = ?"),
                           {inicioDia(fecha), nit});
    if (u.numRowsAffected() < 1)
        throw PrestamoError(QStringLiteral("Tercero No Creado"));
}

// First voucher type of the company whose description starts with "RETIRO ASO"; retirarAsociado
// treats an empty result as none found.
QString Prestamos::tipoRetiro(const QString &compania) const
{
    return Db::valueText(Db::scalar(m_db, QStringLiteral(
        "SELECT FIRST 1 CODIGOTIPOCOMPROBANTE FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? "
        "AND DESCRIPCION LIKE 'RETIRO ASO%' ORDER BY CODIGOTIPOCOMPROBANTE"), {compania}));
}

// Posts a member withdrawal as a four-row voucher: row 0 is the debit and rows 1 to 3 are credits.
// The callback also records a payable for row 2.
Prestamos::RetiroHecho Prestamos::retirarAsociado(const Retiro &r)
{
    RetiroHecho h;
    h.compania = parametros().compania;
    if (h.compania.isEmpty())
        throw PrestamoError(QStringLiteral("Faltan los parámetros de préstamos (compañía, cuentas y comprobantes)"));
    h.tipo = tipoRetiro(h.compania);
    if (h.tipo.isEmpty())
        throw PrestamoError(QStringLiteral("No hay tipo de comprobante \"RETIRO ASO...\" en la compañía %1").arg(h.compania));
    const QVariant nombre = Db::scalar(m_db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {r.nit});
    if (!nombre.isValid())
        throw PrestamoError(QStringLiteral("Tercero No Creado"));
    if (!r.fecha.isValid())
        throw PrestamoError(QStringLiteral("Falta la fecha del retiro"));
    // Every row needs an account and a finite, non-negative value; only rows 1 to 3 add to the
    // credits.
    double creditos = 0;
    for (int k = 0; k < 4; ++k) {
        if (r.cuentas[k].trimmed().isEmpty())
            throw PrestamoError(QStringLiteral("Falta la cuenta de la fila %1").arg(k + 1));
        if (r.valores[k] < 0 || !std::isfinite(r.valores[k]))
            throw PrestamoError(QStringLiteral("El valor de la fila %1 no puede ser negativo").arg(k + 1));
        if (k > 0)
            creditos += r.valores[k];
    }
    // The debit must equal the credits: 500 against 300, 150 and 50 balances, while 500 against
    // 300, 150 and 40 reports a difference of 10.00.
    if (!Fmt::sameAmount(r.valores[0], creditos))
        throw PrestamoError(QStringLiteral("El comprobante no cuadra: débito %1, créditos %2, diferencia %3")
                                .arg(texto(r.valores[0]), texto(creditos), texto(r.valores[0] - creditos)));
    const QString detalle = QStringLiteral("Retiro Asociado ") + Db::valueText(nombre);
    VoucherWriter w(m_db, m_usuario);
    // The number is read before the write; the callback refuses the voucher if the writer takes a
    // different one.
    const int numero = w.siguienteNumero(h.compania, h.tipo);
    Voucher v;
    v.compania = h.compania;
    v.tipo = h.tipo;
    v.numero = numero;
    v.fecha = inicioDia(r.fecha);
    for (int k = 0; k < 4; ++k) {
        VoucherLine l = k == 0 ? VoucherLine::debito(r.cuentas[k].trimmed(), r.valores[k], detalle)
                               : VoucherLine::credito(r.cuentas[k].trimmed(), r.valores[k], detalle);
        l.nit = r.nit;
        l.documento = QString::number(numero);
        v.lineas.append(l);
    }
    if (const QString m = w.motivoRechazo(v.compania, r.fecha, v.lineas); !m.isEmpty())
        throw PrestamoError(m);
    w.tambien = [&](int tomado) {
        if (tomado != numero)
            throw Db::DbError::forUser(VoucherWriter::kOcupado, 0);
        // The payable takes the next number of the company's payables (the
        // voucher number could already belong to another payable).
        h.cxp = Db::scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) FROM CXP WHERE CODIGOCOMPANIA = ?"),
                           {h.compania}).toInt() + 1;
        const QDateTime f = inicioDia(r.fecha);
        // The payable takes row 2's value as its value, instalment and balance, and row 2's
        // account as the caused account. It has one instalment, is marked caused and not paid, and
        // uses the withdrawal date for every date field and the detail cut to 40 characters.
        Db::exec(m_db, QStringLiteral(
            "INSERT INTO CXP (CODIGOCOMPANIA, CONSECUTIVO, NITAUTORIZACION, NUMEROCOTAS, NUMERODOCUMENTO, NIT, VALOR, "
            "VALORCUOTA, SALDO, IVA, DESCUENTO, RETENCIONES, RETENCIONIVA, RETENCIONICA, NC, FECHA, FECHAPAGO, "
            "FECHAVENCIMIENTO, CODIGOTIPODOCUMENTO, DETALLE, CUENTACAUSADA, CAUSADO, PAGADO) "
            "VALUES (?, ?, 1, 1, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 'N', ?, ?, ?, ?, ?, ?, 'S', 'N')"),
            {h.compania, h.cxp, QString::number(numero), r.nit, r.valores[2], r.valores[2], r.valores[2], f, f, f, h.tipo,
             detalle.left(40), r.cuentas[2].trimmed()});
    };
    // The caller gets the company, the voucher type and number, and the payable number set inside
    // the callback.
    h.comprobante = w.crear(v);
    return h;
}
