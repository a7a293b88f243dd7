/*
 * Reads, saves and recomputes the budget table PRESUPUESTO for a company and year, one row per
 * account and cost-centre code with twelve budget (PPTO) and twelve actual (REAL) month columns.
 * Column names come from columnaMes plus a suffix, so the SELECT, INSERT and UPDATE all list
 * months January to December, the order leer and guardar use to map columns to array positions.
 * guardar checks every row before touching the table, then deletes and reinserts the year in one
 * transaction. actualizar reads the rows with leer, computes every actual from MOVIMIENTOFISCAL,
 * then writes them in a second transaction.
 */
#include "Presupuesto.h"

#include "Database.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

namespace {

// For sufijo "PPTO" this gives "ENEROPPTO, FEBREROPPTO, ..., DICIEMBREPPTO", so position k in the
// list is array index k.
QString columnasMeses(const QString &sufijo)
{
    QStringList c;
    for (int m = 1; m <= 12; ++m)
        c << Presupuesto::columnaMes(m) + sufijo;
    return c.join(QStringLiteral(", "));
}

} // namespace

// The whole year's budget: presupuestoAcumulado capped at twelve months.
double Presupuesto::Fila::totalPresupuesto() const { return presupuestoAcumulado(12); }

// A periodo above 12 is capped at 12, and zero or a negative periodo gives 0; e.g. 100 a month
// with periodo 3 gives 300.
double Presupuesto::Fila::presupuestoAcumulado(int periodo) const
{
    double s = 0;
    for (int m = 0; m < periodo && m < 12; ++m)
        s += presupuesto[m];
    return s;
}

// Same capping as presupuestoAcumulado, over the actuals.
double Presupuesto::Fila::realAcumulado(int periodo) const
{
    double s = 0;
    for (int m = 0; m < periodo && m < 12; ++m)
        s += real[m];
    return s;
}

Presupuesto::Presupuesto(QSqlDatabase db) : m_db(std::move(db)) {}

QString Presupuesto::columnaMes(int mes)
{
    static const char *const nombres[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                          "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    // An empty string outside 1..12; the callers in this file pass only 1..12.
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nombres[mes - 1]) : QString();
}

QString Presupuesto::nombreMes(int mes)
{
    const QString m = columnaMes(mes);
    // Keeps the first letter and lowers the rest: "SEPTIEMBRE" becomes "Septiembre".
    return m.left(1) + m.mid(1).toLower();
}

std::array<double, 12> Presupuesto::distribuir(double valor)
{
    std::array<double, 12> meses{};
    // 1000 gives 83.333... in every month; the twelve parts add back to 1000 only within
    // floating-point error.
    meses.fill(valor / 12);
    return meses;
}

QString Presupuesto::vigencia(const QString &compania) const
{
    // Also the existence check for the company: no row means an unknown company and a
    // PresupuestoError.
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania.trimmed()});
    if (!Db::next(q))
        throw PresupuestoError(QStringLiteral("No existe la compañía %1").arg(compania.trimmed()));
    return Db::text(q, 0);
}

QVector<Presupuesto::Fila> Presupuesto::leer(const QString &compania, const QString &vigencia) const
{
    QVector<Fila> filas;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT P.CUENTA, P.CODIGOCOSTOS, P.DESCRIPCION, C.DESCRIPCION, %1, %2 "
                                          "FROM PRESUPUESTO P LEFT JOIN PLANUNICOCUENTAS C ON (C.CUENTA = P.CUENTA) "
                                          "WHERE P.CODIGOCOMPANIA = ? AND P.VIGENCIA = ? ORDER BY P.CUENTA, P.CODIGOCOSTOS")
                               .arg(columnasMeses(QStringLiteral("PPTO")), columnasMeses(QStringLiteral("REAL"))),
                           {compania.trimmed(), vigencia.trimmed()});
    while (Db::next(q)) {
        Fila f;
        f.cuenta = Db::text(q, 0);
        f.centroCosto = Db::text(q, 1);
        f.descripcion = Db::text(q, 2);
        f.nombreCuenta = Db::text(q, 3);
        for (int m = 0; m < 12; ++m) {
            // Columns 4..15 are the PPTO months and 16..27 the REAL months, in the order
            // columnasMeses produced them.
            f.presupuesto[m] = Db::number(q, 4 + m);
            f.real[m] = Db::number(q, 16 + m);
        }
        filas.append(f);
    }
    return filas;
}

void Presupuesto::guardar(const QString &compania, const QString &vigencia, const QVector<Fila> &filas) const
{
    const QString cia = compania.trimmed(), ano = vigencia.trimmed();
    // Run first, so an unknown company is reported before any row error.
    this->vigencia(cia);   // the company exists
    // Only the length is checked here; actualizar also requires the year to parse as a number.
    if (ano.size() != 4)
        throw PresupuestoError(QStringLiteral("La vigencia debe tener cuatro dígitos: %1").arg(ano));
    QSet<QString> claves;
    int n = 0;
    for (const Fila &f : filas) {
        ++n;
        const QString cuenta = f.cuenta.trimmed(), centro = f.centroCosto.trimmed();
        if (cuenta.isEmpty())
            throw PresupuestoError(QStringLiteral("Fila %1: falta la cuenta").arg(n));
        // Only a MOVIMIENTO of exactly "S" passes.
        if (Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT MOVIMIENTO FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                                     {cuenta}))
            != QLatin1String("S"))
            throw PresupuestoError(QStringLiteral("Fila %1: la cuenta %2 no es una cuenta de movimiento").arg(n).arg(cuenta));
        if (centro.isEmpty())
            throw PresupuestoError(QStringLiteral("Fila %1: falta el centro de costo (C Costo)").arg(n));
        if (centro.size() > 6)
            throw PresupuestoError(QStringLiteral("Fila %1: el centro de costo admite hasta 6 caracteres: %2").arg(n).arg(centro));
        if (f.descripcion.trimmed().size() > 40)
            throw PresupuestoError(QStringLiteral("Fila %1: la descripción admite hasta 40 caracteres").arg(n));
        // The 0x1f separator keeps keys apart that plain joining would merge: account "12" with
        // centre "3" and account "1" with centre "23" would both give "123".
        const QString clave = cuenta + QLatin1Char('\x1f') + centro;
        if (claves.contains(clave))
            throw PresupuestoError(QStringLiteral("Fila %1: la cuenta %2 con el centro de costo %3 está repetida")
                                       .arg(n)
                                       .arg(cuenta, centro));
        claves.insert(clave);
    }

    QStringList marcas;
    // 27 placeholders: CUENTA, CODIGOCOSTOS, DESCRIPCION, twelve PPTO and twelve REAL. Together
    // with the two literal ones for company and year, that is 29, the number of values built per
    // row below.
    for (int i = 0; i < 27; ++i)   // CUENTA .. the twelve actuals
        marcas << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO PRESUPUESTO (CODIGOCOMPANIA, VIGENCIA, CUENTA, CODIGOCOSTOS, "
                                          "DESCRIPCION, %1, %2) VALUES (?, ?, %3)")
                               .arg(columnasMeses(QStringLiteral("PPTO")), columnasMeses(QStringLiteral("REAL")),
                                    marcas.join(QStringLiteral(", ")));
    // The delete and every insert share one transaction that is committed after the last insert;
    // an empty filas leaves the year with no rows.
    Db::Transaction t(m_db);
    Db::exec(m_db, QStringLiteral("DELETE FROM PRESUPUESTO WHERE CODIGOCOMPANIA = ? AND VIGENCIA = ?"), {cia, ano});
    for (const Fila &f : filas) {
        // Trimmed the same way as in the checks, so the stored keys are the ones tested for
        // duplicates.
        QVariantList v{cia, ano, f.cuenta.trimmed(), f.centroCosto.trimmed(), f.descripcion.trimmed()};
        for (double x : f.presupuesto)
            v << x;
        for (double x : f.real)
            v << x;
        Db::exec(m_db, insert, v);
    }
    t.commit();
}

int Presupuesto::actualizar(const QString &compania, const QString &vigencia) const
{
    const QString cia = compania.trimmed(), ano = vigencia.trimmed();
    this->vigencia(cia);
    bool ok = false;
    const int year = ano.toInt(&ok);
    // "202a" fails toInt and is refused here even though it has four characters.
    if (!ok || ano.size() != 4)
        throw PresupuestoError(QStringLiteral("La vigencia debe tener cuatro dígitos: %1").arg(ano));
    const QVector<Fila> filas = leer(cia, ano);
    // A half-open window [1 Jan year, 1 Jan year+1), so lines at any time on 31 December still
    // count.
    const QDateTime inicio(QDate(year, 1, 1), QTime(0, 0)), fin(QDate(year + 1, 1, 1), QTime(0, 0));

    // The actuals are computed first, then written together.
    QVector<std::array<double, 12>> reales;
    for (const Fila &f : filas) {
        // The code counts as a cost centre only if CENTROCOSTO has it. Otherwise (e.g. "SUMA") the
        // query below covers the whole account across every cost centre.
        const bool esCentro = Db::scalar(m_db, QStringLiteral("SELECT 1 FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"),
                                         {f.centroCosto})
                                  .isValid();
        QString sql = QStringLiteral("SELECT EXTRACT(MONTH FROM FECHA), SUM(COALESCE(VALORDEBITO, 0)) - "
                                     "SUM(COALESCE(VALORCREDITO, 0)) FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ? "
                                     "AND CUENTA = ? AND FECHA >= ? AND FECHA < ?");
        QVariantList v{cia, f.cuenta, inicio, fin};
        if (esCentro) {
            sql += QStringLiteral(" AND CODIGOCENTROCOSTO = ?");
            v << f.centroCosto;
        }
        // One row per month that has lines; months without any keep the 0 from a{}.
        sql += QStringLiteral(" GROUP BY 1");
        std::array<double, 12> a{};
        QSqlQuery q = Db::exec(m_db, sql, v);
        while (Db::next(q)) {
            const int m = q.value(0).toInt();
            if (m >= 1 && m <= 12)
                a[m - 1] = Db::number(q, 1);
        }
        reales.append(a);
    }
    QStringList sets;
    // "ENEROREAL = ?, ..., DICIEMBREREAL = ?": twelve values first, then the four key values in
    // the order of the WHERE.
    for (int m = 1; m <= 12; ++m)
        sets << columnaMes(m) + QStringLiteral("REAL = ?");
    const QString update = QStringLiteral("UPDATE PRESUPUESTO SET %1 WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND "
                                          "VIGENCIA = ? AND CODIGOCOSTOS = ?")
                               .arg(sets.join(QStringLiteral(", ")));
    Db::Transaction t(m_db);
    // reales[i] belongs to filas[i], because both were built in the same loop order.
    for (int i = 0; i < filas.size(); ++i) {
        QVariantList v;
        for (double x : reales.at(i))
            v << x;
        v << cia << filas.at(i).cuenta << ano << filas.at(i).centroCosto;
        Db::exec(m_db, update, v);
    }
    t.commit();
    // The count of rows read, not of rows the UPDATEs changed.
    return int(filas.size());
}
