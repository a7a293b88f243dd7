/*
 * Builds the data behind the accounting ledgers from the fiscal or the full movement table.
 * resumen computes per-account and per-group opening, period and production figures, and
 * FuenteCuentas walks them beside the period lines. construirPorDocumento fills the per-user table
 * AUXILIARPORDOCUMENTO with document openings and period lines; FuenteDocumentos and
 * diferenciasCambio read that table back for the same user, so it must run first. FuenteCentros
 * groups lines by account with a cost centre, third party, plate or document, and emits one "A"
 * opening row per group followed by its "L" lines. generarAjusteCambio posts a voucher from the
 * currency differences, and registerAuxiliaresSchema declares the tables, views and procedure
 * these queries use.
 */
#include "Auxiliares.h"

#include "Cuentas.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "Reintento.h"
#include "UserMessage.h"
#include "ValidaPeriodo.h"
#include "VoucherWriter.h"

#include <QSet>

namespace Auxiliares {

namespace {

// A third-party bound of a ledger's selection, read as a NIT ("80.000.000"
// is 80000000, never 0); anything else is refused.
double cotaNit(const QString &texto)
{
    QString mensaje;
    double nit = 0;
    // validarNit fills mensaje with the reason and nit with the parsed number. A false return
    // becomes an AuxiliarError quoting the trimmed text and that reason, so one bad bound aborts
    // the whole build rather than filtering by some default.
    if (!validarNit(texto, &mensaje, &nit))
        throw AuxiliarError(QStringLiteral("La referencia debe ser un Nit: %1 (%2)").arg(texto.trimmed(), mensaje));
    return nit;
}

// The lines a ledger reads: the fiscal ones, or every line with IFRS.
QString origen(const Opciones &o)
{
    // Only these two literal table names ever reach the .arg() calls that paste the table into the
    // SQL text, so the choice never carries user input into a query.
    return o.niif ? QStringLiteral("MOVIMIENTOCONTABLE") : QStringLiteral("MOVIMIENTOFISCAL");
}

// Upper bound of the account range: every account that starts with
// cuentaHasta ('~' sorts after digits and letters).
QString cotaCuenta(const QString &hasta)
{
    // Example: hasta "1105" gives "1105~", so CUENTA <= "1105~" takes "1105", "110505" and
    // "11059999". The left(14) keeps the bound within 15 characters, the width used for CUENTA in
    // AUXILIARPORDOCUMENTO.
    return hasta.trimmed().left(14) + QLatin1Char('~');
}

QString desdeCuenta(const Opciones &o)
{
    // The lower bound is used as typed, cut to 15 characters. A prefix sorts before its
    // extensions, so "1105" as the lower bound also admits "110505".
    return o.cuentaDesde.trimmed().left(15);
}

QDateTime inicio(const QDate &d)
{
    // Every period query takes FECHA >= inicio(desde) and FECHA < inicio(hasta + 1 day). Example:
    // hasta 31/03 gives < 01/04 00:00, so lines stamped at any hour of the last day are included.
    return QDateTime(d, QTime(0, 0));
}

// The fragment is written against the alias M and is used both inside CASE sums and after " AND
// NOT ". esProducido tests the same two prefixes in code, after trimming and upper-casing.
const QString kProducido = QStringLiteral(
    "(M.CODIGOTIPOCOMPROBANTE STARTING WITH 'PD' OR M.CODIGOTIPOCOMPROBANTE STARTING WITH 'DP')");

// razon is the index of RAZONSOCIAL, and the next four columns must be PRIMERNOMBRE,
// SEGUNDONOMBRE, PRIMERAPELLIDO and SEGUNDOAPELLIDO in that order. Every caller's SELECT lists
// them that way.
QString nombreDe(const QSqlQuery &q, int razon)
{
    QStringList partes;
    for (int i = 1; i <= 4; ++i)
        partes << Db::text(q, razon + i);
    return nombreTercero(Db::text(q, razon), partes);
}

// " AND M.CODIGOCOMPANIA IN (?, ?)" with its values.
QString enCompanias(const QStringList &companias, QVariantList &valores)
{
    // Each company gets one placeholder, and its value is appended in the same order.
    // construirPorDocumento always passes at least one code, because it falls back to o.compania.
    QStringList marcas;
    for (const QString &c : companias) {
        marcas << QStringLiteral("?");
        valores << c;
    }
    return QStringLiteral("M.CODIGOCOMPANIA IN (%1)").arg(marcas.join(QStringLiteral(", ")));
}

} // namespace

// The checks run in this order and the first one that fails throws. The company is checked first,
// then the dates, then the account range.
void validar(const QSqlDatabase &db, const Opciones &o)
{
    // An empty or blank code is refused without querying. Otherwise the code must match at least
    // one COMPANIA row.
    if (o.compania.trimmed().isEmpty()
        || Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {o.compania})
                   .toInt() == 0)
        throw AuxiliarError(QStringLiteral("No existe la compañía %1").arg(o.compania));
    if (!o.desde.isValid() || !o.hasta.isValid())
        throw AuxiliarError(QStringLiteral("Indique las fechas inicial y final del auxiliar"));
    if (o.hasta < o.desde)
        throw AuxiliarError(QStringLiteral("La fecha final es anterior a la fecha inicial"));
    if (o.cuentaDesde.trimmed().isEmpty() || o.cuentaHasta.trimmed().isEmpty())
        throw AuxiliarError(QStringLiteral("Indique el rango de cuentas"));
    // The final account is compared with the start of the initial one cut to the same length, so a
    // shorter final code works as a prefix bound. Example: hasta "11", desde "1105" compares "11"
    // with "11" and is accepted; hasta "10" is below "11" and is refused.
    if (o.cuentaHasta.trimmed() < o.cuentaDesde.trimmed().left(o.cuentaHasta.trimmed().size()))
        throw AuxiliarError(QStringLiteral("La cuenta final es anterior a la cuenta inicial"));
}

QString nadaQueListar(const QString &cuentaDesde, const QString &cuentaHasta, const QString &cuando)
{
    return QStringLiteral("Ninguna cuenta entre %1 y %2 tiene movimiento %3: no hay nada que listar")
        .arg(cuentaDesde.trimmed(), cuentaHasta.trimmed(), cuando);
}

// The "del … al …" wording is chosen when only the period counts. Otherwise "hasta el" names just
// the final date, for ledgers whose opening balance also counts as movement.
QString nadaQueListar(const Opciones &o, bool soloPeriodo)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return nadaQueListar(o.cuentaDesde, o.cuentaHasta,
                         soloPeriodo ? QStringLiteral("del %1 al %2").arg(o.desde.toString(formato), o.hasta.toString(formato))
                                     : QStringLiteral("hasta el %1").arg(o.hasta.toString(formato)));
}

bool esProducido(const QString &tipo)
{
    // The test is done after trimming and upper-casing, so " pd01" counts as production just like
    // "PD01".
    const QString t = tipo.trimmed().toUpper();
    return t.startsWith(QLatin1String("PD")) || t.startsWith(QLatin1String("DP"));
}

QString nombreTercero(const QString &razon, const QStringList &partes)
{
    // A non-blank company name wins outright. Otherwise only the non-blank name parts are kept and
    // joined by one space. Example: "", "ANA", "", "PEREZ", "" gives "ANA PEREZ"; all blank gives
    // an empty name.
    if (!razon.trimmed().isEmpty())
        return razon.trimmed();
    QStringList p;
    for (const QString &s : partes)
        if (!s.trimmed().isEmpty())
            p << s.trimmed();
    return p.join(QLatin1Char(' '));
}

QString detalleConTercero(const QString &detalle, double nit, const QString &nombre, bool conocido, MostrarNit modo)
{
    const QString d = detalle.trimmed();
    // With no NIT (0) or SinNit mode, the detail comes back trimmed and unchanged.
    if (modo == MostrarNit::SinNit || nit == 0)
        return d;
    const QString numero = Fmt::formatFloat(QStringLiteral("###,###."), nit);
    // In Nit mode the detail is cut to 40 characters so the appended " Nit " and number stay in
    // one field. In name mode the detail is cut to 30, and the number is used instead when the
    // third party is not known.
    if (modo == MostrarNit::Nit)
        return d.left(40) + QStringLiteral(" Nit ") + numero;
    if (conocido)
        return d.left(30) + QStringLiteral(" -") + nombre;
    return d.left(30) + QStringLiteral(" Nit ") + numero;
}

QString Resumen::nombre(const QString &codigo) const
{
    // A code missing from nombres yields an empty name, not an error.
    return nombres.value(codigo);
}

Resumen resumen(const QSqlDatabase &db, const Opciones &o)
{
    Resumen r;
    // The query keeps every line before fin, and the CASE sums split them at desde. An account
    // whose only lines fall before the period still appears, with its opening balance alone.
    const QDateTime desde = inicio(o.desde), fin = inicio(o.hasta.addDays(1));
    const QString cota = cotaCuenta(o.cuentaHasta);
    // Per account between two codes: opening, period and production figures.
    auto cifras = [&](const QString &primera, const QString &ultima, auto &&usar) {
        // The placeholder order is: six copies of desde for the six CASE tests, then company, fin
        // and the two account bounds. Column 6 signs the foreign-currency amount by TIPO ('C' is
        // negative), while column 1 uses debit minus credit.
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT M.CUENTA,\n"
                           " SUM(CASE WHEN M.FECHA < ? THEN COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0) "
                           "ELSE 0 END),\n"
                           " SUM(CASE WHEN M.FECHA >= ? THEN COALESCE(M.VALORDEBITO, 0) ELSE 0 END),\n"
                           " SUM(CASE WHEN M.FECHA >= ? THEN COALESCE(M.VALORCREDITO, 0) ELSE 0 END),\n"
                           " SUM(CASE WHEN M.FECHA >= ? AND %2 THEN COALESCE(M.VALORDEBITO, 0) ELSE 0 END),\n"
                           " SUM(CASE WHEN M.FECHA >= ? AND %2 THEN COALESCE(M.VALORCREDITO, 0) ELSE 0 END),\n"
                           " SUM(CASE WHEN M.FECHA < ? THEN (CASE WHEN M.TIPO = 'C' THEN -1 ELSE 1 END) * "
                           "COALESCE(M.VALOROTRAMONEDA, 0) ELSE 0 END)\n"
                           "FROM %1 M\n"
                           "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA < ? AND M.CUENTA >= ? AND M.CUENTA <= ?\n"
                           "GROUP BY M.CUENTA ORDER BY M.CUENTA")
                .arg(origen(o), kProducido),
            {desde, desde, desde, desde, desde, desde, o.compania, fin, primera, ultima});
        while (Db::next(q)) {
            Cifras c;
            c.inicial = Db::number(q, 1);
            c.debitos = Db::number(q, 2);
            c.creditos = Db::number(q, 3);
            c.pdDebitos = Db::number(q, 4);
            c.pdCreditos = Db::number(q, 5);
            c.inicialOtra = Db::number(q, 6);
            usar(Db::text(q, 0), c);
        }
    };
    // This first pass covers only the requested range. Each account's figures are stored under its
    // own code.
    cifras(desdeCuenta(o), cota, [&](const QString &cuenta, const Cifras &c) { r.cuentas.insert(cuenta, c); });
    // A group's figures are those of every account under its code, also the
    // ones outside the range (the range may cut a group in two).
    for (auto it = r.cuentas.cbegin(); it != r.cuentas.cend(); ++it)
        for (int n : kPrefijos)
            if (it.key().size() > n)
                r.prefijos.insert(it.key().left(n), Cifras{});
    // The second pass widens the range to whole top-level classes. Example: "1105".."2205" reads
    // "1".."2~", so accounts outside the range that share a registered prefix add to it.
    if (!r.cuentas.isEmpty())
        cifras(desdeCuenta(o).left(1), cotaCuenta(o.cuentaHasta.trimmed().left(1)),
               [&](const QString &cuenta, const Cifras &c) {
                   for (int n : kPrefijos) {
                       if (cuenta.size() <= n)
                           continue;
                       // Prefixes not registered in the first pass are skipped. This way only
                       // groups that have at least one listed account get figures.
                       const auto it = r.prefijos.find(cuenta.left(n));
                       if (it == r.prefijos.end())
                           continue;
                       Cifras &p = *it;
                       p.inicial += c.inicial;
                       p.debitos += c.debitos;
                       p.creditos += c.creditos;
                       p.pdDebitos += c.pdDebitos;
                       p.pdCreditos += c.pdCreditos;
                       p.inicialOtra += c.inicialOtra;
                   }
               });
    // Every registered prefix lies inside this range: it is at least the first character of an
    // account above desde and at most that account, which is at most cota. So every listed code
    // can find its name here.
    QSqlQuery n = Db::exec(db, QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS "
                                              "WHERE CUENTA <= ? AND CUENTA >= ?"),
                           {cota, desdeCuenta(o).left(1)});
    while (Db::next(n)) {
        const QString c = Db::text(n, 0);
        if (r.cuentas.contains(c) || r.prefijos.contains(c))
            r.nombres.insert(c, Db::text(n, 1));
    }
    return r;
}

// ------------------------------------------------------------ by account

FuenteCuentas::FuenteCuentas(const QSqlDatabase &db, const Opciones &o, std::shared_ptr<const Resumen> resumen)
    : m_db(db), m_op(o), m_resumen(std::move(resumen))
{
    // rewind runs the queries at construction, and a database failure is left in m_error instead
    // of escaping the constructor.
    rewind();
}

QStringList FuenteCuentas::fields() const
{
    // emitirApertura and next each build a row of 16 values in exactly this order. Adding or
    // moving a column means changing both row lists as well.
    return {QStringLiteral("CUENTA"), QStringLiteral("NOMBRECUENTA"), QStringLiteral("FILA"),
            QStringLiteral("FECHA"), QStringLiteral("COMPROBANTE"), QStringLiteral("DOCUMENTO"),
            QStringLiteral("DOCUMENTO1"), QStringLiteral("DETALLE"), QStringLiteral("NIT"),
            QStringLiteral("DEBE"), QStringLiteral("HABER"), QStringLiteral("SALDO"),
            QStringLiteral("TIPOCOMPROBANTE"), QStringLiteral("VALOROTRAMONEDA"), QStringLiteral("TASA"),
            QStringLiteral("SALDOOTRA")};
}

bool FuenteCuentas::rewind()
{
    // Any previous query and error are dropped first, so a rewind after a failure starts clean.
    m_q.reset();
    m_error.clear();
    try {
        QString sql = QStringLiteral(
            "SELECT M.CUENTA, M.FECHA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM, M.DOCUMENTO, "
            "M.DOCUMENTO1, M.DETALLE, COALESCE(M.VALORDEBITO, 0), COALESCE(M.VALORCREDITO, 0), COALESCE(M.NIT, 0), "
            "M.VALOROTRAMONEDA, M.TASA\n"
            "FROM %1 M\n"
            "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA >= ? AND M.FECHA < ? AND M.CUENTA >= ? AND M.CUENTA <= ?")
                          .arg(origen(m_op));
        // Only the listed lines lose the production vouchers. The opening taken from the summary
        // still includes them.
        if (m_op.sinProducidos)
            sql += QStringLiteral(" AND NOT ") + kProducido;
        // Ordering by account first delivers the lines grouped and in code order. next merges them
        // against the summary accounts on that basis.
        sql += QStringLiteral("\nORDER BY M.CUENTA, M.FECHA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM");
        // Third parties are loaded once per source and only in name mode. They are keyed by the
        // NIT as a whole number, so the lookup in next matches regardless of how the double was
        // stored.
        if (m_op.nit == MostrarNit::Nombre && m_terceros.isEmpty()) {
            QSqlQuery t = Db::exec(m_db, QStringLiteral("SELECT NIT, RAZONSOCIAL, PRIMERNOMBRE, SEGUNDONOMBRE, "
                                                        "PRIMERAPELLIDO, SEGUNDOAPELLIDO FROM TERCEROS"));
            while (Db::next(t))
                m_terceros.insert(qint64(Db::number(t, 0)), nombreDe(t, 1));
        }
        // The placeholders are, in order: company, start of the first day, start of the day after
        // the last one, and the two account bounds.
        m_q = std::make_unique<QSqlQuery>(Db::exec(m_db, sql,
                                                   {m_op.compania, inicio(m_op.desde), inicio(m_op.hasta.addDays(1)),
                                                    desdeCuenta(m_op), cotaCuenta(m_op.cuentaHasta)}));
    } catch (const Db::DbError &e) {
        m_error = e.message();
        // On a failure m_fin makes next return false at once, and the iterators are left as they
        // were.
        m_fin = true;
        return false;
    }
    // A successful rewind restarts the walk at the first summary account with no line held.
    m_cuenta = m_resumen->cuentas.cbegin();
    m_enCuenta = m_hayLinea = m_fin = false;
    m_lineas = 0;
    return true;
}

// This keeps exactly one row ahead. At the end the query is released, so later calls return false
// without touching it; a database error also ends the walk through m_fin.
bool FuenteCuentas::leerLinea()
{
    if (!m_q)
        return false;
    try {
        if (!Db::next(*m_q)) {
            m_q.reset();
            return false;
        }
    } catch (const Db::DbError &e) {
        m_error = e.message();
        m_q.reset();
        m_fin = true;
        return false;
    }
    m_cuentaLinea = Db::text(*m_q, 0);
    m_hayLinea = true;
    return true;
}

void FuenteCuentas::emitirApertura(const QString &cuenta)
{
    // The running balances start from the summary figures of the account m_cuenta points at, so
    // the caller must set m_cuenta before calling this.
    m_saldo = m_cuenta.value().inicial;
    m_saldoOtra = m_cuenta.value().inicialOtra;
    m_actual = {cuenta, m_resumen->nombre(cuenta), QStringLiteral("A"), m_op.desde, QString(), QString(), QString(),
                QStringLiteral("Saldo Anterior"), 0.0, 0.0, 0.0, m_saldo, QString(), 0.0, 0.0, m_saldoOtra};
}

bool FuenteCuentas::next()
{
    // The walk is a merge: an "A" row opens each summary account, then the held lines of that
    // account follow. Example: accounts 1105 and 1110 with two and one lines give A, L, L, A, L,
    // then the end. An account with no period lines gives its A row only.
    while (!m_fin) {
        if (!m_enCuenta) {
            if (m_cuenta == m_resumen->cuentas.cend()) {
                m_fin = true;
                break;
            }
            emitirApertura(m_cuenta.key());
            m_enCuenta = true;
            return true;
        }
        // A new row is read only after the held one has been consumed. A line of a later account
        // waits here until its account comes up.
        if (!m_hayLinea)
            leerLinea();
        // leerLinea has already set m_fin, so the failure also stops any further call.
        if (!m_error.isEmpty())
            return false;
        // The summary holds every account with lines up to the last date,
        // in the same code order as the lines.
        if (m_hayLinea && m_cuentaLinea == m_cuenta.key()) {
            m_hayLinea = false;
            const QSqlQuery &q = *m_q;
            const double debe = Db::number(q, 8), haber = Db::number(q, 9);
            const double nit = Db::number(q, 10);
            m_saldo += debe - haber;
            const double otra = Db::number(q, 11);
            // A pure credit line (haber > 0 and debe 0) subtracts the foreign amount, and any
            // other line adds it. Example: debe 0, haber 500, otra 10 moves SALDOOTRA by -10.
            m_saldoOtra += haber > 0 && debe == 0 ? -otra : otra;
            // The voucher is shown as "type number item", with the number and item as integers.
            const QString comprobante = Db::text(q, 2) + QLatin1Char(' ') + QString::number(q.value(3).toInt())
                                        + QLatin1Char(' ') + QString::number(q.value(4).toInt());
            const auto tercero = m_terceros.constFind(qint64(nit));
            // In modes other than name the map is empty, so conocido is false and
            // detalleConTercero falls back to the NIT.
            const bool conocido = tercero != m_terceros.cend();
            const QString detalle = detalleConTercero(Db::text(q, 7), nit, conocido ? tercero.value() : QString(),
                                                      conocido, m_op.nit);
            m_actual = {m_cuentaLinea, m_resumen->nombre(m_cuentaLinea), QStringLiteral("L"),
                        q.value(1).toDateTime().date(), comprobante, Db::text(q, 5), Db::text(q, 6), detalle, nit,
                        debe, haber, m_saldo, Db::text(q, 2), otra, Db::number(q, 12), m_saldoOtra};
            ++m_lineas;
            return true;
        }
        // A line of another account, or none at all, closes the current account and moves the
        // summary on.
        ++m_cuenta;
        m_enCuenta = false;
    }
    return false;
}

qint64 escribirPlano(Rpt::RecordSource &fuente, QTextStream &out)
{
    // Columns are found by name, so any source with these field names can be written. DOCUMENTO1
    // may be missing (index -1) and is then left empty.
    const QStringList f = fuente.fields();
    const int cuenta = f.indexOf(QStringLiteral("CUENTA")), fila = f.indexOf(QStringLiteral("FILA")),
              fecha = f.indexOf(QStringLiteral("FECHA")), comp = f.indexOf(QStringLiteral("COMPROBANTE")),
              detalle = f.indexOf(QStringLiteral("DETALLE")), doc = f.indexOf(QStringLiteral("DOCUMENTO")),
              doc1 = f.indexOf(QStringLiteral("DOCUMENTO1")), debe = f.indexOf(QStringLiteral("DEBE")),
              haber = f.indexOf(QStringLiteral("HABER")), saldo = f.indexOf(QStringLiteral("SALDO"));
    const QString kMonto = QStringLiteral("#,##0.00");
    qint64 n = 0;
    while (fuente.next()) {
        // Opening rows ("A") are skipped, so only period lines reach the file.
        if (fuente.value(fila).toString() != QLatin1String("L"))
            continue;
        // Each line becomes one '*'-separated record ending in a newline, and the amounts use the
        // "#,##0.00" mask.
        out << fuente.value(cuenta).toString() << '*'
            << Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), fuente.value(fecha).toDate()) << '*'
            << fuente.value(comp).toString() << '*' << fuente.value(detalle).toString() << '*'
            << fuente.value(doc).toString() << '*' << (doc1 >= 0 ? fuente.value(doc1).toString() : QString()) << '*'
            << Fmt::formatFloat(kMonto, fuente.value(debe).toDouble()) << '*'
            << Fmt::formatFloat(kMonto, fuente.value(haber).toDouble()) << '*'
            << Fmt::formatFloat(kMonto, fuente.value(saldo).toDouble()) << '\n';
        ++n;
    }
    return n;
}

// ------------------------------------------------------------ by document

int construirPorDocumento(const QSqlDatabase &db, const Opciones &o, const Construccion &c)
{
    // The user is cut to 6 characters to fit USUARIO CHAR(6). FuenteDocumentos and
    // diferenciasCambio cut it the same way, so all three address the same rows.
    const QString usuario = c.usuario.left(6);
    const QStringList companias = c.companias.isEmpty() ? QStringList{o.compania} : c.companias;
    // The whole build goes through Db::enTurno with the message shown when another user is working
    // on the ledger.
    return Db::enTurno(
        [&] {
            Db::Transaction t(db);
            // Only this user's previous rows are removed. Other users' rows in the shared table
            // stay untouched.
            Db::exec(db, QStringLiteral("DELETE FROM AUXILIARPORDOCUMENTO WHERE USUARIO = ?"), {usuario});

            QVariantList valores;
            QString filtro = enCompanias(companias, valores);
            // An explicit account list replaces the range. Each code is trimmed and cut to 15
            // before being bound.
            if (c.cuentas.isEmpty()) {
                filtro += QStringLiteral(" AND M.CUENTA >= ? AND M.CUENTA <= ?");
                valores << desdeCuenta(o) << cotaCuenta(o.cuentaHasta);
            } else {
                QStringList marcas;
                for (const QString &cu : c.cuentas) {
                    marcas << QStringLiteral("?");
                    valores << cu.trimmed().left(15);
                }
                filtro += QStringLiteral(" AND M.CUENTA IN (%1)").arg(marcas.join(QStringLiteral(", ")));
            }
            // cotaNit throws AuxiliarError from inside the lambda when a bound is not a NIT, so
            // nothing is inserted.
            if (!o.seleccionDesde.trimmed().isEmpty()) {
                filtro += QStringLiteral(" AND COALESCE(M.NIT, 0) >= ?");
                valores << cotaNit(o.seleccionDesde);
            }
            if (!o.seleccionHasta.trimmed().isEmpty()) {
                filtro += QStringLiteral(" AND COALESCE(M.NIT, 0) <= ?");
                valores << cotaNit(o.seleccionHasta);
            }
            // Only accounts marked to take third parties enter. soloTerceros further keeps only
            // those whose TIPOAUXILIAR is 'T'.
            filtro += QStringLiteral(" AND P.RECIBETERCERO = 'S'");
            if (c.soloTerceros)
                filtro += QStringLiteral(" AND P.TIPOAUXILIAR = 'T'");
            // Both the opening and the period queries use this same FROM/WHERE text with valores
            // in placeholder order, so they select the same set of lines.
            const QString desde = QStringLiteral("FROM %1 M INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
                                                 "WHERE %2")
                                      .arg(origen(o), filtro);

            // Openings: the lines before the first date, walked by account,
            // third party and document.
            QSqlQuery q = Db::exec(
                db,
                QStringLiteral("SELECT M.CUENTA, COALESCE(M.NIT, 0), M.DOCUMENTO, M.CODIGOTIPOCOMPROBANTE, "
                               "M.NUMEROCOMPROBANTE, M.ITEM, M.TIPO, COALESCE(M.VALOR, 0), "
                               "COALESCE(M.VALOROTRAMONEDA, 0)\n%1 AND M.FECHA < ?\n"
                               "ORDER BY M.CUENTA, 2, M.DOCUMENTO, M.FECHA, M.CODIGOTIPOCOMPROBANTE, "
                               "M.NUMEROCOMPROBANTE, M.ITEM")
                    .arg(desde),
                valores + QVariantList{inicio(o.desde)});
            // This is a prepared insert of 12 columns. The first eight values come from primera,
            // and cerrar appends detail, type, balance and foreign balance.
            Db::Statement ins(db, Db::insertSql(QStringLiteral("AUXILIARPORDOCUMENTO"),
                                                {QStringLiteral("USUARIO"), QStringLiteral("CUENTA"),
                                                 QStringLiteral("NIT"), QStringLiteral("DOCUMENTO"),
                                                 QStringLiteral("FECHA"), QStringLiteral("CODIGOTIPOCOMPROBANTE"),
                                                 QStringLiteral("COMPROBANTECONTABLE"), QStringLiteral("ITEM"),
                                                 QStringLiteral("DETALLE"), QStringLiteral("TIPO"),
                                                 QStringLiteral("VALOR"), QStringLiteral("VALOROTRAMONEDA")}),
                              QStringLiteral("AUXILIARPORDOCUMENTO"));
            // The opening's detail depends on tipoApertura: "S" gets a leading space. It is cut to
            // 60 characters when written, the width of DETALLE.
            const QString detalleApertura =
                (c.tipoApertura == QLatin1String("S") ? QStringLiteral(" Saldo inicial Documento A: ")
                                                      : QStringLiteral("Saldo inicial Documento A: "))
                + Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), o.desde);
            int filas = 0;
            QString clave;
            QVariantList primera;
            double saldo = 0, saldoOtra = 0;
            // Each (account, NIT, document) group gets one opening row dated on the first day,
            // carrying the voucher type, number and item of its first line in the query order. A
            // group whose balance rounds to 0 writes nothing. Example: D 100 and C 40 give 60,
            // while D 100 and C 100 give no row.
            auto cerrar = [&] {
                if (clave.isEmpty() || Fmt::Round2(saldo) == 0)
                    return;
                QVariantList v = primera;
                v << detalleApertura.left(60) << c.tipoApertura << Fmt::Round2(saldo) << Fmt::Round2(saldoOtra);
                ins.run(v);
                ++filas;
            };
            while (Db::next(q)) {
                const QString cuenta = Db::text(q, 0), documento = Db::text(q, 2);
                const double nit = Db::number(q, 1);
                // The separator keeps the parts from running together, and the NIT is written
                // without decimals. Example: "1305", 800, "F-1" and "13058", 0, "0F-1" stay
                // distinct.
                const QString k = cuenta + QLatin1Char('\x1f') + QString::number(nit, 'f', 0) + QLatin1Char('\x1f')
                                  + documento;
                if (k != clave) {
                    cerrar();
                    clave = k;
                    saldo = saldoOtra = 0;
                    // The document and voucher type are cut to 15 and 10 characters to fit their
                    // columns in AUXILIARPORDOCUMENTO.
                    primera = {usuario, cuenta, nit, documento.left(15), inicio(o.desde), Db::text(q, 3).left(10),
                               q.value(4).toInt(), q.value(5).toInt()};
                }
                // TIPO 'C' subtracts and any other TIPO adds, for both the local and the foreign
                // amount.
                const double signo = Db::text(q, 6) == QLatin1String("C") ? -1 : 1;
                saldo += signo * Db::number(q, 7);
                saldoOtra += signo * Db::number(q, 8);
            }
            // The last group has no following key change, so it is closed here.
            cerrar();

            // The lines of the period, as they are.
            QSqlQuery p = Db::exec(
                db,
                QStringLiteral("INSERT INTO AUXILIARPORDOCUMENTO (USUARIO, CUENTA, NIT, DOCUMENTO, FECHA, "
                               "CODIGOTIPOCOMPROBANTE, COMPROBANTECONTABLE, ITEM, DETALLE, TIPO, VALOR, "
                               "VALOROTRAMONEDA)\n"
                               "SELECT CAST(? AS CHAR(6)), M.CUENTA, COALESCE(M.NIT, 0), M.DOCUMENTO, M.FECHA, "
                               "M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM, "
                               "SUBSTRING(M.DETALLE FROM 1 FOR 60), M.TIPO, M.VALOR, M.VALOROTRAMONEDA\n"
                               "%1 AND M.FECHA >= ? AND M.FECHA < ?")
                    .arg(desde),
                QVariantList{usuario} + valores + QVariantList{inicio(o.desde), inicio(o.hasta.addDays(1))});
            // The count adds the period lines copied by the INSERT … SELECT. Their detail is cut
            // to 60 characters, and the user is cast to CHAR(6).
            filas += p.numRowsAffected();
            // Zero or null VALOR rows are dropped and subtracted from the count. Openings are
            // never among them, since cerrar writes only non-zero rounded balances.
            QSqlQuery z = Db::exec(db, QStringLiteral("DELETE FROM AUXILIARPORDOCUMENTO WHERE USUARIO = ? AND "
                                                      "(VALOR = 0 OR VALOR IS NULL)"),
                                   {usuario});
            filas -= z.numRowsAffected();
            // The count is returned only after the commit, so it describes rows that are really
            // stored.
            t.commit();
            return filas;
        },
        QStringLiteral("Otro usuario está usando el auxiliar en este momento; intente de nuevo."));
}

FuenteDocumentos::FuenteDocumentos(const QSqlDatabase &db, const QString &usuario)
    : m_db(db), m_usuario(usuario.left(6))
{
    rewind();
}

QStringList FuenteDocumentos::fields() const
{
    // next builds each row in this order. DOCUMENTO1 is always empty here.
    return {QStringLiteral("CUENTA"), QStringLiteral("NOMBRECUENTA"), QStringLiteral("NIT"),
            QStringLiteral("NOMBRETERCERO"), QStringLiteral("DOCUMENTO"), QStringLiteral("FECHA"),
            QStringLiteral("COMPROBANTE"), QStringLiteral("DETALLE"), QStringLiteral("TIPO"),
            QStringLiteral("DEBE"), QStringLiteral("HABER"), QStringLiteral("SALDO"),
            QStringLiteral("VALOROTRAMONEDA"), QStringLiteral("SALDOOTRA"), QStringLiteral("FILA"),
            QStringLiteral("DOCUMENTO1")};
}

bool FuenteDocumentos::rewind()
{
    m_error.clear();
    m_clave.clear();
    try {
        // Rows come grouped by account, third party and document. Within one date the CASE puts
        // 'A'/'S' openings first, and since openings are dated on the first day, each group's
        // balance starts from its opening before any same-day line.
        m_q = std::make_unique<QSqlQuery>(Db::exec(
            m_db,
            QStringLiteral("SELECT A.CUENTA, P.DESCRIPCION, A.NIT, T.NIT, T.RAZONSOCIAL, T.PRIMERNOMBRE, "
                           "T.SEGUNDONOMBRE, T.PRIMERAPELLIDO, T.SEGUNDOAPELLIDO, A.DOCUMENTO, A.FECHA, "
                           "A.CODIGOTIPOCOMPROBANTE, A.COMPROBANTECONTABLE, A.ITEM, A.DETALLE, A.TIPO, A.VALOR, "
                           "A.VALOROTRAMONEDA\n"
                           "FROM AUXILIARPORDOCUMENTO A\n"
                           "   LEFT JOIN TERCEROS T ON (T.NIT = A.NIT)\n"
                           "   LEFT JOIN PLANUNICOCUENTAS P ON (P.CUENTA = A.CUENTA)\n"
                           "WHERE A.USUARIO = ?\n"
                           "ORDER BY A.CUENTA, T.RAZONSOCIAL, T.PRIMERAPELLIDO, T.PRIMERNOMBRE, A.NIT, A.DOCUMENTO, "
                           "A.FECHA, CASE WHEN A.TIPO IN ('A', 'S') THEN 0 ELSE 1 END, A.CODIGOTIPOCOMPROBANTE, "
                           "A.COMPROBANTECONTABLE, A.ITEM"),
            {m_usuario}));
    } catch (const Db::DbError &e) {
        m_error = e.message();
        m_q.reset();
        return false;
    }
    return true;
}

bool FuenteDocumentos::next()
{
    // After the end or an error the query is gone, and every later call returns false.
    if (!m_q)
        return false;
    try {
        if (!Db::next(*m_q)) {
            m_q.reset();
            return false;
        }
    } catch (const Db::DbError &e) {
        m_error = e.message();
        m_q.reset();
        return false;
    }
    const QSqlQuery &q = *m_q;
    const QString cuenta = Db::text(q, 0), documento = Db::text(q, 9);
    const double nit = Db::number(q, 2);
    const QString k = cuenta + QLatin1Char('\x1f') + QString::number(nit, 'f', 0) + QLatin1Char('\x1f') + documento;
    // The running balances restart whenever the (account, NIT, document) key changes. This works
    // because the rewind ordering keeps each key's rows contiguous.
    if (k != m_clave) {
        m_clave = k;
        m_saldo = m_saldoOtra = 0;
    }
    const QString tipo = Db::text(q, 15);
    const double valor = Db::number(q, 16), otra = Db::number(q, 17);
    const bool apertura = tipo == QLatin1String("A") || tipo == QLatin1String("S");
    double debe = 0, haber = 0;
    // Credits show under HABER and subtract. Other lines show under DEBE and add, except openings,
    // which add to the balance but show no debit. Example: opening 60 then C 20 gives SALDO 60,
    // then 40 with HABER 20.
    if (tipo == QLatin1String("C")) {
        haber = valor;
        m_saldo -= valor;
        m_saldoOtra -= otra;
    } else {
        if (!apertura)
            debe = valor;
        m_saldo += valor;
        m_saldoOtra += otra;
    }
    // A null T.NIT means the LEFT JOIN found no third party, so the name stays empty.
    const QString nombre = q.value(3).isNull() ? QString() : nombreDe(q, 4);
    // Openings carry no voucher reference. Period lines show "type number item".
    const QString comprobante = apertura ? QString()
                                         : Db::text(q, 11) + QLatin1Char(' ') + QString::number(q.value(12).toInt())
                                               + QLatin1Char(' ') + QString::number(q.value(13).toInt());
    m_actual = {cuenta, Db::text(q, 1), nit, nombre, documento, q.value(10).toDateTime().date(), comprobante,
                Db::text(q, 14), tipo, debe, haber, m_saldo, otra, m_saldoOtra,
                apertura ? QStringLiteral("A") : QStringLiteral("L"), QString()};
    return true;
}

// ------------------------------------------------------------ by cost centre

FuenteCentros::FuenteCentros(const QSqlDatabase &db, const Opciones &o, Agrupacion agrupacion,
                             const QString &documentoDesde, const QString &documentoHasta)
    : m_db(db), m_op(o), m_agrupacion(agrupacion), m_docDesde(documentoDesde.trimmed().left(10)),
      m_docHasta(documentoHasta.trimmed().left(10))
{
    // rewind runs at construction, and failures land in m_error.
    rewind();
}

QStringList FuenteCentros::fields() const
{
    // The row built in next lists these 23 values in this order: four from fila, then 19 appended.
    return {QStringLiteral("CUENTA"), QStringLiteral("NOMBRECUENTA"), QStringLiteral("CENTRO"),
            QStringLiteral("NOMBRECENTRO"), QStringLiteral("FILA"), QStringLiteral("FECHA"),
            QStringLiteral("COMPROBANTE"), QStringLiteral("DOCUMENTO"), QStringLiteral("DETALLE"),
            QStringLiteral("DEBE"), QStringLiteral("HABER"), QStringLiteral("SALDO"),
            QStringLiteral("DOCUMENTO1"), QStringLiteral("NIT"), QStringLiteral("NOMBRETERCERO"),
            QStringLiteral("PLACA"), QStringLiteral("GRUPO"), QStringLiteral("PDDEBE"),
            QStringLiteral("PDHABER"), QStringLiteral("INICIALCENTRO"), QStringLiteral("SALDOCENTRO"),
            QStringLiteral("INICIALCUENTA"), QStringLiteral("SALDOCUENTA")};
}

bool FuenteCentros::rewind()
{
    m_error.clear();
    m_aperturas.clear();
    m_inicialCentro.clear();
    m_inicialCuenta.clear();
    m_centroActual.clear();
    m_cuentaActual.clear();
    // The name maps are not cleared here. Re-reading overwrites their entries, while the opening
    // and balance state restarts from empty.
    m_saldoCentro = m_saldoCuenta = 0;
    // CentroTercero lists the accounts under "23" marked for movement, filtered by the DOCUMENTO1
    // range instead of the account range. Every other grouping uses the account range.
    const bool corrientes = m_agrupacion == Agrupacion::CentroTercero;
    try {
        QString filtro;
        QVariantList valores{m_op.compania};
        if (corrientes) {
            filtro = QStringLiteral("M.CODIGOCOMPANIA = ? AND M.CUENTA STARTING WITH '23' AND P.MOVIMIENTO = 'S'");
            if (!m_docDesde.isEmpty()) {
                filtro += QStringLiteral(" AND M.DOCUMENTO1 >= ?");
                valores << m_docDesde;
            }
            if (!m_docHasta.isEmpty()) {
                filtro += QStringLiteral(" AND M.DOCUMENTO1 <= ?");
                valores << m_docHasta;
            }
        } else {
            filtro = QStringLiteral("M.CODIGOCOMPANIA = ? AND M.CUENTA >= ? AND M.CUENTA <= ?");
            // The centre groupings keep only accounts that take a cost centre.
            if (m_agrupacion == Agrupacion::CuentaCentro || m_agrupacion == Agrupacion::CuentaCentroDocumento)
                filtro += QStringLiteral(" AND P.RECIBECENTROCOSTO = 'S'");
            valores << desdeCuenta(m_op) << cotaCuenta(m_op.cuentaHasta);
        }
        // The reference range: third parties, cost centres or plates.
        const bool porNit = m_agrupacion == Agrupacion::CuentaTercero || m_agrupacion == Agrupacion::CuentaCentroTercero
                            || m_agrupacion == Agrupacion::CuentaTerceroPlaca;
        const bool porPlaca = m_agrupacion == Agrupacion::CuentaPlaca;
        const QString columna = porNit     ? QStringLiteral("COALESCE(M.NIT, 0)")
                                : porPlaca ? QStringLiteral("COALESCE(M.PLACA, '')")
                                           : QStringLiteral("COALESCE(M.CODIGOCENTROCOSTO, '')");
        // A NIT bound goes through cotaNit. A plate is cut to 10 characters and a centre to 6.
        auto cota = [&](const QString &v) -> QVariant {
            if (porNit)
                return cotaNit(v);
            return v.trimmed().left(porPlaca ? 10 : 6);
        };
        if (!m_op.seleccionDesde.trimmed().isEmpty()) {
            filtro += QStringLiteral(" AND %1 >= ?").arg(columna);
            valores << cota(m_op.seleccionDesde);
        }
        if (!m_op.seleccionHasta.trimmed().isEmpty()) {
            filtro += QStringLiteral(" AND %1 <= ?").arg(columna);
            valores << cota(m_op.seleccionHasta);
        }
        const QString de = QStringLiteral("FROM %1 M INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
                                          "WHERE %2")
                               .arg(origen(m_op), filtro);
        // The two parts of the group key, as text that sorts alike here and there.
        const QString nit = QStringLiteral("CAST(CAST(COALESCE(M.NIT, 0) AS BIGINT) AS VARCHAR(20))");
        const QString centro = QStringLiteral("COALESCE(M.CODIGOCENTROCOSTO, '')");
        const QString placa = QStringLiteral("COALESCE(M.PLACA, '')");
        QString clave;
        // Each grouping yields two select columns. Compound second parts are joined with '|'.
        // Example: CuentaCentroDocumento gives ("1105", "01|F-12") after trimming.
        switch (m_agrupacion) {
        case Agrupacion::CuentaCentro: clave = QStringLiteral("M.CUENTA, ") + centro; break;
        case Agrupacion::CuentaCentroDocumento:
            clave = QStringLiteral("M.CUENTA, TRIM(%1) || '|' || TRIM(COALESCE(M.DOCUMENTO, ''))").arg(centro);
            break;
        case Agrupacion::CentroTercero: clave = centro + QStringLiteral(", ") + nit; break;
        case Agrupacion::CuentaTercero: clave = QStringLiteral("M.CUENTA, ") + nit; break;
        case Agrupacion::CuentaCentroTercero:
            clave = QStringLiteral("M.CUENTA, TRIM(%1) || '|' || %2").arg(centro, nit);
            break;
        case Agrupacion::CuentaTerceroPlaca:
            clave = QStringLiteral("M.CUENTA, %1 || '|' || TRIM(%2)").arg(nit, placa);
            break;
        case Agrupacion::CuentaPlaca: clave = QStringLiteral("M.CUENTA, ") + placa; break;
        case Agrupacion::CuentaDocumento: clave = QStringLiteral("M.CUENTA, TRIM(COALESCE(M.DOCUMENTO, ''))"); break;
        }
        const QDateTime desde = inicio(m_op.desde), fin = inicio(m_op.hasta.addDays(1));
        // Production vouchers kept apart ("Nits" with "Sin Producidos"):
        // out of the lines, their period figures beside the third party's total.
        const bool aparte = m_op.sinProducidos && m_agrupacion == Agrupacion::CuentaTercero;
        const bool porDocumento = m_agrupacion == Agrupacion::CuentaCentroDocumento;
        // Only this grouping fills the account and centre openings. In the others those maps stay
        // empty, so INICIALCENTRO and INICIALCUENTA are 0 and the running totals start from 0.
        if (porDocumento)
            aperturasCuentaCentro();
        // Column 2 is the opening, column 3 the number of period lines, columns 4 and 5 the period
        // production debits and credits, and column 6 the count of production lines. The five
        // desde values match the five CASE tests and come before the filter values.
        QSqlQuery a = Db::exec(
            m_db,
            QStringLiteral("SELECT %2, "
                           "SUM(CASE WHEN M.FECHA < ? THEN COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0) "
                           "ELSE 0 END), SUM(CASE WHEN M.FECHA >= ? THEN 1 ELSE 0 END), "
                           "SUM(CASE WHEN M.FECHA >= ? AND %3 THEN COALESCE(M.VALORDEBITO, 0) ELSE 0 END), "
                           "SUM(CASE WHEN M.FECHA >= ? AND %3 THEN COALESCE(M.VALORCREDITO, 0) ELSE 0 END), "
                           "SUM(CASE WHEN M.FECHA >= ? AND %3 THEN 1 ELSE 0 END)\n%1 AND M.FECHA < ?\n"
                           "GROUP BY 1, 2")
                .arg(de, clave, kProducido),
            QVariantList{desde, desde, desde, desde, desde} + valores + QVariantList{fin});
        // A document's opening: its debits less its credits up to the day
        // before the first date. The procedure reads the fiscal lines of a
        // named document; with the IFRS-only vouchers, or for the lines
        // without document (stored empty or null), the same sums are taken
        // over the ledger's own lines.
        const QString saldoDoc = QStringLiteral(
            "SELECT (SELECT SALDO FROM SP_SALDOXDOC(?, ?, 'D', ?, NULL, ?)) - "
            "(SELECT SALDO FROM SP_SALDOXDOC(?, ?, 'C', ?, NULL, ?)) FROM RDB$DATABASE");
        // FECHA < vispera + 1 takes every line before the first date. The document is compared
        // trimmed, with null read as empty, so blank and null documents fall together.
        const QString saldoDirecto =
            QStringLiteral("SELECT COALESCE(SUM(CASE WHEN M.TIPO = 'C' THEN -M.VALOR ELSE M.VALOR END), 0) "
                           "FROM %1 M WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA = ? "
                           "AND M.FECHA < ? + 1 AND TRIM(COALESCE(M.DOCUMENTO, '')) = "
                           "TRIM(COALESCE(CAST(? AS VARCHAR(15)), ''))")
                .arg(origen(m_op));
        // The day before the first date is used because both sums add one day to the date they
        // receive.
        const QDateTime vispera = inicio(m_op.desde.addDays(-1));
        while (Db::next(a)) {
            const QPair<QString, QString> k{Db::text(a, 0), Db::text(a, 1)};
            Grupo g;
            g.inicial = Db::number(a, 2);
            // When production is kept apart, its lines are removed from the listed lines, so they
            // are not counted as period lines either.
            const int enPeriodo = a.value(3).toInt() - (aparte ? a.value(6).toInt() : 0);
            if (aparte) {
                g.pdDebe = Db::number(a, 4);
                g.pdHaber = Db::number(a, 5);
            }
            if (porDocumento) {
                if (a.value(3).toInt() == 0)
                    continue;   // a document without lines in the period is not listed
                // Everything after the first '|' is the document, so a document containing '|'
                // stays whole.
                const QString documento = k.second.section(QLatin1Char('|'), 1);
                const bool directo = m_op.niif || documento.isEmpty();
                QVariantList v{m_op.compania, k.first, vispera, documento};
                if (!directo)
                    v += v;
                // This balance sums the account's lines for that document with no filter on cost
                // centre.
                g.inicial = Fmt::Round2(Db::scalar(m_db, directo ? saldoDirecto : saldoDoc, v).toDouble());
                m_aperturas.insert(k, g);
                continue;
            }
            // A group is listed when its rounded opening is non-zero, it has listed period lines,
            // or it has kept-apart production. Example: an opening of 0.004 with no lines is
            // dropped.
            if (Fmt::Round2(g.inicial) != 0 || enPeriodo > 0 || (aparte && a.value(6).toInt() > 0))
                m_aperturas.insert(k, g);
        }
        QSqlQuery n = Db::exec(m_db, QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS"));
        while (Db::next(n))
            m_nombres.insert(Db::text(n, 0), Db::text(n, 1));
        QSqlQuery cc = Db::exec(m_db, QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO"));
        while (Db::next(cc))
            m_centros.insert(Db::text(cc, 0), Db::text(cc, 1));
        // Third-party names are loaded only for groupings that carry a NIT. The NIT is cast to
        // BIGINT so its text matches the key's NIT part.
        if (m_agrupacion != Agrupacion::CuentaCentro && m_agrupacion != Agrupacion::CuentaCentroDocumento
            && m_agrupacion != Agrupacion::CuentaPlaca) {
            QSqlQuery t = Db::exec(m_db, QStringLiteral("SELECT CAST(NIT AS BIGINT), RAZONSOCIAL, PRIMERNOMBRE, "
                                                        "SEGUNDONOMBRE, PRIMERAPELLIDO, SEGUNDOAPELLIDO FROM TERCEROS"));
            while (Db::next(t))
                m_terceros.insert(Db::text(t, 0), nombreDe(t, 1));
        }
        // This uses the same FROM/WHERE as the aggregate query, minus production when kept apart,
        // ordered by the two key columns. CuentaCentro also orders by document. The filter values
        // come first and the dates last.
        m_q = std::make_unique<QSqlQuery>(Db::exec(
            m_db,
            QStringLiteral("SELECT %2, M.FECHA, M.CODIGOTIPOCOMPROBANTE, "
                           "M.NUMEROCOMPROBANTE, M.ITEM, M.DOCUMENTO, M.DETALLE, COALESCE(M.VALORDEBITO, 0), "
                           "COALESCE(M.VALORCREDITO, 0), M.DOCUMENTO1, M.CUENTA\n%1 AND M.FECHA >= ? AND M.FECHA < ?\n"
                           "ORDER BY 1, 2, %3M.FECHA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM")
                .arg(aparte ? de + QStringLiteral(" AND NOT ") + kProducido : de, clave,
                     m_agrupacion == Agrupacion::CuentaCentro ? QStringLiteral("M.DOCUMENTO, ") : QString()),
            valores + QVariantList{desde, fin}));
    } catch (const Db::DbError &e) {
        m_error = e.message();
        m_q.reset();
        m_fin = true;
        return false;
    }
    // The walk restarts at the first group with no line held.
    m_grupo = m_aperturas.cbegin();
    m_hayLinea = m_enGrupo = m_fin = false;
    return true;
}

// The openings of the cost-centre ledger's accounts and of their centres,
// read from the summary views right after writing the dates they read, in
// the same transaction: another user's run cannot move the dates in between.
void FuenteCentros::aperturasCuentaCentro()
{
    const QDateTime desde = inicio(m_op.desde);
    const QVariantList rango{m_op.compania, desdeCuenta(m_op), cotaCuenta(m_op.cuentaHasta)};
    QString cuentas, centros;
    QVariantList valores = rango;
    // In IFRS mode the figures are summed straight from MOVIMIENTOCONTABLE before the first date.
    // The same query text serves both maps, differing only in the extra centre column, and desde
    // is appended for the date placeholder.
    if (m_op.niif) {
        // The views hold the fiscal lines only.
        const QString suma = QStringLiteral(
            "SELECT M.CUENTA%1, SUM(COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0)) "
            "FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA >= ? AND M.CUENTA <= ? AND M.FECHA < ? "
            "GROUP BY M.CUENTA%1");
        cuentas = suma.arg(QString());
        centros = suma.arg(QStringLiteral(", M.CODIGOCENTROCOSTO"));
        valores << desde;
    } else {
        // The views read lines before COMPANIA.FECHACORTE, which the update below sets to the
        // first date.
        cuentas = QStringLiteral("SELECT S.CUENTA, S.SALDO FROM SALDOCUENTASAUXILIARES S "
                                 "WHERE S.CODIGOCOMPANIA = ? AND S.CUENTA >= ? AND S.CUENTA <= ?");
        centros = QStringLiteral("SELECT B.CUENTA, B.CODIGOCENTROCOSTO, B.SALDOCOSTO FROM BALANCESALDOCOSTOS B "
                                 "WHERE B.CODIGOCOMPANIA = ? AND B.CUENTA >= ? AND B.CUENTA <= ?");
    }
    Db::enTurno(
        [&] {
            Db::Transaction t(m_db);
            // FECHAINICIO becomes 1 January of the first date's year, FECHACORTE the first date
            // and FECHAFIN the day before it. Other users reading these views see the new dates as
            // well.
            Db::exec(m_db, QStringLiteral("UPDATE COMPANIA SET FECHAINICIO = ?, FECHACORTE = ?, FECHAFIN = ? "
                                          "WHERE CODIGOCOMPANIA = ?"),
                     {inicio(QDate(m_op.desde.year(), 1, 1)), desde, inicio(m_op.desde.addDays(-1)), m_op.compania});
            QHash<QString, double> porCuenta, porCentro;
            QSqlQuery c = Db::exec(m_db, cuentas, valores);
            while (Db::next(c))
                porCuenta[Db::text(c, 0)] += Db::number(c, 1);
            QSqlQuery b = Db::exec(m_db, centros, valores);
            while (Db::next(b))
                porCentro[Db::text(b, 0) + QLatin1Char('|') + Db::text(b, 1)] += Db::number(b, 2);
            t.commit();
            // The members change only after the commit, so a failed attempt leaves the previous
            // values in place.
            m_inicialCuenta = porCuenta;
            m_inicialCentro = porCentro;
        },
        QStringLiteral("Otro usuario está usando el auxiliar en este momento; intente de nuevo."));
}

// This keeps one line ahead, with the same end and error handling as the account ledger.
bool FuenteCentros::leer()
{
    if (!m_q)
        return false;
    try {
        if (!Db::next(*m_q)) {
            m_q.reset();
            return false;
        }
    } catch (const Db::DbError &e) {
        m_error = e.message();
        m_q.reset();
        m_fin = true;
        return false;
    }
    m_claveLinea = {Db::text(*m_q, 0), Db::text(*m_q, 1)};
    m_hayLinea = true;
    return true;
}

// The group's columns: CUENTA, NOMBRECUENTA, CENTRO, NOMBRECENTRO.
QVariantList FuenteCentros::fila(const QPair<QString, QString> &k, const QString &cuenta) const
{
    // In CentroTercero the centre is the key's first part, and the account comes from the line;
    // opening rows pass an empty account. Every other grouping takes the account from the key and
    // the centre from the key's second part, when it has one.
    QString c;
    switch (m_agrupacion) {
    case Agrupacion::CentroTercero: return {cuenta, m_nombres.value(cuenta), k.first, m_centros.value(k.first)};
    case Agrupacion::CuentaCentro: c = k.second; break;
    case Agrupacion::CuentaCentroDocumento:
    case Agrupacion::CuentaCentroTercero: c = k.second.section(QLatin1Char('|'), 0, 0); break;
    default: break;
    }
    return {k.first, m_nombres.value(k.first), c, m_centros.value(c)};
}

namespace {
// NIT and plate of a group key.
QPair<QString, QString> nitPlaca(FuenteCentros::Agrupacion a, const QPair<QString, QString> &k)
{
    using A = FuenteCentros::Agrupacion;
    // This splits the key's second part by grouping. Example: CuentaTerceroPlaca "800|ABC123"
    // gives NIT "800" and plate "ABC123". Groupings without NIT or plate get empty texts.
    switch (a) {
    case A::CentroTercero:
    case A::CuentaTercero: return {k.second, {}};
    case A::CuentaCentroTercero: return {k.second.section(QLatin1Char('|'), 1), {}};
    case A::CuentaTerceroPlaca: return {k.second.section(QLatin1Char('|'), 0, 0), k.second.section(QLatin1Char('|'), 1)};
    case A::CuentaPlaca: return {{}, k.second};
    default: return {};
    }
}
} // namespace

bool FuenteCentros::next()
{
    // The walk has the same opening-then-lines shape as FuenteCuentas, but over the group openings
    // and the grouped line query.
    while (!m_fin) {
        if (!m_enGrupo) {
            if (m_grupo == m_aperturas.cend()) {
                m_fin = true;
                break;
            }
            const auto &k = m_grupo.key();
            const auto np = nitPlaca(m_agrupacion, k);
            const Grupo &g = m_grupo.value();
            m_saldo = g.inicial;
            m_actual = fila(k, QString());
            // The centre balance restarts only when the account|centre text changes, and the
            // account balance only when the account changes. Consecutive groups of one account
            // therefore share SALDOCUENTA. Example: opening 1000, group A +200, group B -50 gives
            // 1200, then 1150.
            const QString centro = k.first + QLatin1Char('|') + m_actual.at(2).toString();
            if (centro != m_centroActual) {
                m_centroActual = centro;
                m_saldoCentro = m_inicialCentro.value(centro);
            }
            if (k.first != m_cuentaActual) {
                m_cuentaActual = k.first;
                m_saldoCuenta = m_inicialCuenta.value(k.first);
            }
            // Only the document grouping shows the document on the opening row.
            const QString documento = m_agrupacion == Agrupacion::CuentaCentroDocumento ? k.second.section(QLatin1Char('|'), 1)
                                                                                : QString();
            m_actual << QStringLiteral("A") << m_op.desde << QString() << documento << QStringLiteral("Saldo Anterior")
                     << 0.0 << 0.0 << m_saldo << QString() << np.first.toDouble() << m_terceros.value(np.first)
                     << np.second << k.second << g.pdDebe << g.pdHaber << m_inicialCentro.value(centro)
                     << m_saldoCentro << m_inicialCuenta.value(k.first) << m_saldoCuenta;
            m_enGrupo = true;
            return true;
        }
        if (!m_hayLinea)
            leer();
        if (!m_error.isEmpty())
            return false;
        // A line whose key differs closes the group. It stays held for the next one.
        if (m_hayLinea && m_claveLinea == m_grupo.key()) {
            m_hayLinea = false;
            const QSqlQuery &q = *m_q;
            const auto np = nitPlaca(m_agrupacion, m_claveLinea);
            const double debe = Db::number(q, 8), haber = Db::number(q, 9);
            m_saldo += debe - haber;
            m_saldoCentro += debe - haber;
            m_saldoCuenta += debe - haber;
            // The line's own account (column 11) fills CUENTA, which matters in CentroTercero,
            // where the key holds no account.
            m_actual = fila(m_claveLinea, Db::text(q, 11));
            m_actual << QStringLiteral("L") << q.value(2).toDateTime().date()
                     << Db::text(q, 3) + QLatin1Char(' ') + QString::number(q.value(4).toInt()) + QLatin1Char(' ')
                            + QString::number(q.value(5).toInt())
                     << Db::text(q, 6) << Db::text(q, 7) << debe << haber << m_saldo << Db::text(q, 10)
                     << np.first.toDouble() << m_terceros.value(np.first) << np.second << m_claveLinea.second
                     << m_grupo.value().pdDebe << m_grupo.value().pdHaber
                     << m_inicialCentro.value(m_centroActual) << m_saldoCentro
                     << m_inicialCuenta.value(m_cuentaActual) << m_saldoCuenta;
            return true;
        }
        ++m_grupo;
        m_enGrupo = false;
    }
    return false;
}

// ------------------------------------------------------------ foreign currency

QVector<DiferenciaCambio> diferenciasCambio(const QSqlDatabase &db, const QString &usuario, double tasa)
{
    // Each (account, NIT, document) gets one entry from this user's rows. Openings are included:
    // they are not 'C', so they add.
    QVector<DiferenciaCambio> r;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, NIT, DOCUMENTO, "
                                              "SUM(CASE WHEN TIPO = 'C' THEN -VALOR ELSE VALOR END), "
                                              "SUM(CASE WHEN TIPO = 'C' THEN -COALESCE(VALOROTRAMONEDA, 0) "
                                              "ELSE COALESCE(VALOROTRAMONEDA, 0) END)\n"
                                              "FROM AUXILIARPORDOCUMENTO WHERE USUARIO = ?\n"
                                              "GROUP BY CUENTA, NIT, DOCUMENTO ORDER BY CUENTA, NIT, DOCUMENTO"),
                           {usuario.left(6)});
    while (Db::next(q)) {
        DiferenciaCambio d;
        d.cuenta = Db::text(q, 0);
        d.nit = Db::number(q, 1);
        d.documento = Db::text(q, 2);
        d.saldo = Db::number(q, 3);
        d.saldoOtra = Db::number(q, 4);
        // Example: a foreign balance of 100 at rate 4000 against a local balance of 395000 gives
        // 5000. A positive difference means the local balance falls short.
        d.diferencia = Fmt::Round2(d.saldoOtra * tasa - d.saldo);
        // -0.0 compares equal to 0, and assigning 0 stores a positive zero.
        if (d.diferencia == 0)
            d.diferencia = 0;   // no negative zero
        r.append(d);
    }
    return r;
}

int generarAjusteCambio(const QSqlDatabase &db, int codigoUsuario, const QString &usuario, const AjusteCambio &a)
{
    // These checks run before any database work: type and number first, then date, then rate.
    if (a.tipo.trimmed().isEmpty() || a.numero <= 0)
        throw AuxiliarError(QStringLiteral("Indique el tipo y el número del comprobante de ajuste"));
    if (!a.fecha.isValid())
        throw AuxiliarError(QStringLiteral("Indique la fecha del comprobante de ajuste"));
    if (!(a.tasa > 0))
        throw AuxiliarError(QStringLiteral("La tasa de cambio debe ser mayor que cero"));
    // The adjustment posts on its date like any voucher: never in a closed period.
    const QString periodo = ValidaPeriodo(db, a.compania, a.fecha);
    // ValidaPeriodo returns kPeriodoOk or the message to show, and that message is thrown
    // unchanged.
    if (periodo != kPeriodoOk)
        throw AuxiliarError(periodo);
    VoucherWriter w(db, codigoUsuario);
    if (w.existe(a.compania, a.tipo.trimmed(), a.numero))
        throw AuxiliarError(kNumeroUsado);
    const QString detalle = QStringLiteral("Ajuste Tasa Cambio a: ") + Fmt::formatFloat(QStringLiteral("###,###.00"), a.tasa);
    Voucher v;
    v.compania = a.compania;
    v.tipo = a.tipo.trimmed();
    v.numero = a.numero;
    v.fecha = inicio(a.fecha);
    v.descripcion = detalle;
    // Each non-zero difference gives two lines of the same amount. A positive one debits the
    // account and credits cuentaIngreso; a negative one credits the account and debits
    // cuentaGasto. Example: -3000 gives a credit of 3000 on the account and a debit of 3000 on
    // cuentaGasto. Only the account's own line carries the NIT and document.
    for (const DiferenciaCambio &d : diferenciasCambio(db, usuario, a.tasa)) {
        if (d.diferencia == 0)
            continue;
        const double m = qAbs(d.diferencia);
        VoucherLine propia = d.diferencia >= 0 ? VoucherLine::debito(d.cuenta, m, detalle)
                                               : VoucherLine::credito(d.cuenta, m, detalle);
        propia.nit = d.nit;
        propia.documento = d.documento;
        v.lineas << propia;
        v.lineas << (d.diferencia >= 0 ? VoucherLine::credito(a.cuentaIngreso, m, detalle)
                                       : VoucherLine::debito(a.cuentaGasto, m, detalle));
    }
    // With no differences nothing is written, and the result is 0.
    if (v.lineas.isEmpty())
        return 0;
    // The adjustment posts on accounts like any voucher: one that takes no
    // lines refuses it whole.
    QStringList cuentas;
    // Each distinct account is checked once. The first non-empty reason from noAsentable aborts
    // before anything is written.
    for (const VoucherLine &l : v.lineas)
        if (!cuentas.contains(l.cuenta.trimmed())) {
            cuentas << l.cuenta.trimmed();
            const QString motivo = PlanCuentas::noAsentable(db, l.cuenta);
            if (!motivo.isEmpty())
                throw AuxiliarError(motivo);
        }
    try {
        w.crear(v);
    } catch (const Db::DbError &e) {
        // A -803 error from crear is shown as the number-in-use message. That covers a voucher
        // with this number stored after the existe check; any other database error propagates
        // unchanged.
        if (e.sqlCode() == -803)
            throw AuxiliarError(kNumeroUsado);
        throw;
    }
    // The result counts the voucher lines, two per non-zero difference.
    return int(v.lineas.size());
}

QVector<Intercompania> intercompanias(const QSqlDatabase &db, const QString &compania)
{
    QVector<Intercompania> r;
    // The company matches on either side of the relation. Rows come ordered by drawer company,
    // drawee company and account.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCOMPANIAGIRADOR, CODIGOCOMPANIAGIRADO, CUENTA, "
                                              "CODIGOTIPOCOMPROBANTE FROM CUENTASINTERCOMPANI "
                                              "WHERE CODIGOCOMPANIAGIRADOR = ? OR CODIGOCOMPANIAGIRADO = ? "
                                              "ORDER BY 1, 2, 3"),
                           {compania, compania});
    while (Db::next(q))
        r.append({Db::text(q, 0), Db::text(q, 1), Db::text(q, 2), Db::text(q, 3)});
    return r;
}

} // namespace Auxiliares

// These are the objects the ledger queries rely on. SP_SALDOXDOC matches the document with plain
// equality, which a null document never satisfies; that is why FuenteCentros sums blank documents
// directly.
void registerAuxiliaresSchema(Db::SchemaRegistry &r)
{
    // One set of rows per user: each user's third party ledger.
    r.addTable(QStringLiteral("AUXILIARPORDOCUMENTO"), QStringLiteral(
        "CREATE TABLE AUXILIARPORDOCUMENTO (\n"
        "  USUARIO CHAR(6) NOT NULL,\n"
        "  CUENTA CHAR(15),\n"
        "  NIT DOUBLE PRECISION,\n"
        "  DOCUMENTO CHAR(15),\n"
        "  FECHA TIMESTAMP,\n"
        "  CODIGOTIPOCOMPROBANTE CHAR(10),\n"
        "  COMPROBANTECONTABLE INTEGER,\n"
        "  ITEM INTEGER,\n"
        "  DETALLE CHAR(60),\n"
        "  TIPO CHAR(1),\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  VALOROTRAMONEDA DOUBLE PRECISION)"));
    // The index leads with USUARIO, the column every delete and read of this table filters on.
    r.addIndex(QStringLiteral("AUXILIARPORDOCUMENTO"), QStringLiteral("IX_AUXILIARPORDOCUMENTO"),
               QStringLiteral("CREATE INDEX IX_AUXILIARPORDOCUMENTO ON AUXILIARPORDOCUMENTO (USUARIO, CUENTA)"));
    // Each drawer, drawee and account combination can appear only once, and the voucher type is
    // optional.
    r.addTable(QStringLiteral("CUENTASINTERCOMPANI"), QStringLiteral(
        "CREATE TABLE CUENTASINTERCOMPANI (\n"
        "  CODIGOCOMPANIAGIRADOR CHAR(5) NOT NULL,\n"
        "  CODIGOCOMPANIAGIRADO CHAR(5) NOT NULL,\n"
        "  CUENTA CHAR(15) NOT NULL,\n"
        "  CODIGOTIPOCOMPROBANTE CHAR(10),\n"
        "  PRIMARY KEY (CODIGOCOMPANIAGIRADOR, CODIGOCOMPANIAGIRADO, CUENTA))"));

    // Accounts with fiscal movement up to the company's FECHAFIN.
    r.addView(QStringLiteral("SALDOFINALAUXILIARES"), QStringLiteral(
        "CREATE VIEW SALDOFINALAUXILIARES (CODIGOCOMPANIA, CUENTA)\n"
        "AS SELECT DISTINCT M.CODIGOCOMPANIA, M.CUENTA\n"
        "FROM MOVIMIENTOFISCAL M INNER JOIN COMPANIA C ON (C.CODIGOCOMPANIA = M.CODIGOCOMPANIA)\n"
        "WHERE M.FECHA < C.FECHAFIN + 1"));
    // This lists every company and account with any line in the full movement table, with no date
    // bound.
    r.addView(QStringLiteral("CUENTASPORCOMPANIA"), QStringLiteral(
        "CREATE VIEW CUENTASPORCOMPANIA (CODIGOCOMPANIA, CUENTA)\n"
        "AS SELECT DISTINCT M.CODIGOCOMPANIA, M.CUENTA FROM MOVIMIENTOCONTABLE M"));
    // Balances before the company's FECHACORTE.
    r.addView(QStringLiteral("SALDOCUENTASAUXILIARES"), QStringLiteral(
        "CREATE VIEW SALDOCUENTASAUXILIARES (CODIGOCOMPANIA, CUENTA, SALDO)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, SUM(COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0))\n"
        "FROM MOVIMIENTOFISCAL M INNER JOIN COMPANIA C ON (C.CODIGOCOMPANIA = M.CODIGOCOMPANIA)\n"
        "WHERE M.FECHA < C.FECHACORTE\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA"));
    // These are the cost-centre balances before FECHACORTE, per account and centre.
    // aperturasCuentaCentro reads them right after setting FECHACORTE to the ledger's first date.
    r.addView(QStringLiteral("BALANCESALDOCOSTOS"), QStringLiteral(
        "CREATE VIEW BALANCESALDOCOSTOS (CODIGOCOMPANIA, CUENTA, CODIGOCENTROCOSTO, SALDOCOSTO)\n"
        "AS SELECT M.CODIGOCOMPANIA, M.CUENTA, M.CODIGOCENTROCOSTO,\n"
        "       SUM(COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0))\n"
        "FROM MOVIMIENTOFISCAL M INNER JOIN COMPANIA C ON (C.CODIGOCOMPANIA = M.CODIGOCOMPANIA)\n"
        "WHERE M.FECHA < C.FECHACORTE\n"
        "GROUP BY M.CODIGOCOMPANIA, M.CUENTA, M.CODIGOCENTROCOSTO"));
    // The total of one side of an account's lines for a document up to a
    // date (a NIT of NULL: every third party).
    r.addProcedure(QStringLiteral("SP_SALDOXDOC"), QStringLiteral(
        "CREATE PROCEDURE SP_SALDOXDOC (COMPANIA CHAR(5), CUENTA CHAR(15), TIPO CHAR(1), FECHA TIMESTAMP,\n"
        "  NIT DOUBLE PRECISION, DOCUMENTO CHAR(15))\n"
        "RETURNS (SALDO DOUBLE PRECISION)\n"
        "AS\n"
        "BEGIN\n"
        "  SELECT COALESCE(SUM(M.VALOR), 0) FROM MOVIMIENTOFISCAL M\n"
        "  WHERE M.CODIGOCOMPANIA = :COMPANIA AND M.CUENTA = :CUENTA AND M.TIPO = :TIPO\n"
        "    AND M.FECHA < :FECHA + 1 AND M.DOCUMENTO = :DOCUMENTO AND (:NIT IS NULL OR M.NIT = :NIT)\n"
        "  INTO :SALDO;\n"
        "  SUSPEND;\n"
        "END"));
}
