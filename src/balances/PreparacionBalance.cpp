#include "PreparacionBalance.h"

#include "Database.h"
#include "Format.h"
#include "TablasBalance.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

using TablasBalance::Insercion;

namespace {

struct ClaveTercero
{
    QString cuenta;
    double nit;
    bool operator==(const ClaveTercero &o) const { return nit == o.nit && cuenta == o.cuenta; }
};
size_t qHash(const ClaveTercero &k, size_t seed = 0) { return qHashMulti(seed, k.cuenta, k.nit); }

struct ClavePlaca
{
    QString cuenta;
    double nit;
    QString placa;
    bool operator==(const ClavePlaca &o) const { return nit == o.nit && cuenta == o.cuenta && placa == o.placa; }
};
size_t qHash(const ClavePlaca &k, size_t seed = 0) { return qHashMulti(seed, k.cuenta, k.nit, k.placa); }

struct ClaveCentro
{
    QString cuenta;
    QString centro;
    bool operator==(const ClaveCentro &o) const { return cuenta == o.cuenta && centro == o.centro; }
};
size_t qHash(const ClaveCentro &k, size_t seed = 0) { return qHashMulti(seed, k.cuenta, k.centro); }

// Opening, debit, credit and final of a detailed row, rounded as stored.
QVariantList cifrasFila(const Cifras &c)
{
    const Cifras r = c.redondeadas();
    return {r.saldoInicial, r.debito, r.credito, Fmt::Round2(r.saldo())};
}

QDateTime inicioDelDia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// The lines of the period and everything before it, grouped at the finest
// grain the balance tables need.
struct Agregado
{
    QHash<QString, Cifras> cuentas;
    QHash<ClaveTercero, Cifras> terceros;
    QHash<ClavePlaca, Cifras> placas;
    QHash<ClaveCentro, Cifras> centros;
    double debitos = 0;
    double creditos = 0;
};

Agregado agregar(const QSqlDatabase &db, const QString &compania, const PeriodoBalance &p, const QStringList &excluidos,
                 const QSet<QString> &cuentasVehiculos)
{
    QString sql = QStringLiteral(
        "SELECT M.CUENTA, M.NIT, M.CODIGOCENTROCOSTO, M.PLACA,\n"
        "  SUM(CASE WHEN M.FECHA < ? THEN M.VALORDEBITO END),\n"
        "  SUM(CASE WHEN M.FECHA < ? THEN M.VALORCREDITO END),\n"
        "  SUM(CASE WHEN M.FECHA >= ? THEN M.VALORDEBITO END),\n"
        "  SUM(CASE WHEN M.FECHA >= ? THEN M.VALORCREDITO END)\n"
        "FROM MOVIMIENTOCONTABLE M\n"
        "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA < ?");
    const QDateTime inicio = inicioDelDia(p.fechaInicio);
    QVariantList valores = {inicio, inicio, inicio, inicio, compania, inicioDelDia(p.fechaFin.addDays(1))};
    if (!excluidos.isEmpty()) {
        QStringList marcas;
        for (const QString &t : excluidos) {
            marcas << QStringLiteral("?");
            valores << t;
        }
        sql += QStringLiteral(" AND M.CODIGOTIPOCOMPROBANTE NOT IN (%1)").arg(marcas.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral("\nGROUP BY M.CUENTA, M.NIT, M.CODIGOCENTROCOSTO, M.PLACA");

    Agregado a;
    QSqlQuery q = Db::exec(db, sql, valores);
    while (Db::next(q)) {
        const QString cuenta = Db::text(q, 0);
        const QVariant nit = q.value(1);
        const QString centro = Db::text(q, 2);
        const Cifras c{Db::number(q, 4) - Db::number(q, 5), Db::number(q, 6), Db::number(q, 7)};
        a.debitos += c.debito;
        a.creditos += c.credito;
        a.cuentas[cuenta] += c;
        if (!nit.isNull())
            a.terceros[{cuenta, nit.toDouble()}] += c;
        if (!centro.isEmpty())
            a.centros[{cuenta, centro}] += c;
        // A vehicle line without third party is kept under NIT 0.
        if (cuentasVehiculos.contains(cuenta))
            a.placas[{cuenta, nit.isNull() ? 0.0 : nit.toDouble(), Db::text(q, 3)}] += c;
    }
    return a;
}

QSet<QString> cuentasVehiculos(const QSqlDatabase &db)
{
    QSet<QString> cuentas;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA FROM PLANUNICOCUENTAS WHERE TIPOAUXILIAR IN ('T', 'A', 'B') "
                                              "AND ADMINISTRAVEHICULOS = 'S'"));
    while (Db::next(q))
        cuentas.insert(Db::text(q, 0));
    return cuentas;
}

QStringList columnas(const char *lista) { return QString::fromLatin1(lista).split(QLatin1Char(',')); }

} // namespace

PreparacionBalance::PreparacionBalance(QSqlDatabase db) : m_db(db) {}

void PreparacionBalance::paso(const QString &estado)
{
    if (progreso)
        progreso(estado);
}

QString PreparacionBalance::verificarAnterior(const QString &ultimoBalance, const PeriodoBalance &periodo)
{
    if (ultimoBalance.trimmed() == periodo.texto.trimmed())
        return {};
    return QStringLiteral("No igual al Preparado [") + periodo.texto + QStringLiteral("]");
}

QStringList PreparacionBalance::tiposExcluidos(const QSqlDatabase &db, const QString &compania,
                                               const PeriodoBalance &periodo)
{
    QStringList tipos;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE FROM TIPOCOMPROBANTE "
                                              "WHERE CODIGOCOMPANIA = ? AND TIPO = 'X'"),
                           {compania});
    while (Db::next(q))
        tipos << Db::text(q, 0);
    const QString cierre = QString::number(periodo.ano);
    if (periodo.cierre != cierre && !tipos.contains(cierre))
        tipos << cierre;
    return tipos;
}

ResultadoPreparacion PreparacionBalance::preparar(const QString &compania, const PeriodoBalance &periodo)
{
    const int ano = anoDeCompania(m_db, compania);   // the company must exist
    Q_UNUSED(ano);
    ResultadoPreparacion r;
    r.periodo = periodo;

    Db::Transaction tr(m_db);
    paso(QStringLiteral("Borrando Detallado"));
    for (const char *t : {"BALANCEDETALLADO", "BALANCESDETALLADOT", "BALANCESDETALLADOTP", "BALANCESDETALLADOC"})
        TablasBalance::borrar(m_db, QString::fromLatin1(t), compania);
    paso(QStringLiteral("Borrando Balance"));
    TablasBalance::borrar(m_db, QStringLiteral("BALANCES"), compania);
    if (periodo.unMes()) {
        paso(QStringLiteral("Borrando Balance Historico"));
        TablasBalance::borrarHistorico(m_db, compania, periodo.ano, periodo.mesFinal);
    }
    periodo.escribir(m_db, compania);

    paso(QStringLiteral("Preparando Detallado Terceros"));
    const Agregado a = agregar(m_db, compania, periodo, tiposExcluidos(m_db, compania, periodo), cuentasVehiculos(m_db));
    r.debitos = Fmt::Round2(a.debitos);
    r.creditos = Fmt::Round2(a.creditos);

    paso(QStringLiteral("Preparando Detallado Terceros quitando Ceros"));
    QVector<QVariantList> historicoT;
    {
        Insercion ins(m_db, QStringLiteral("BALANCESDETALLADOT"),
                      columnas("CODIGOCOMPANIA,CUENTA,NIT,SALDOINICIAL,MOVIMIENTODEBITO,MOVIMIENTOCREDITO,SALDOFINAL"));
        for (auto it = a.terceros.cbegin(); it != a.terceros.cend(); ++it) {
            if (it.value().esCero())
                continue;
            const QVariantList cifras = cifrasFila(it.value());
            ins.fila(QVariantList{compania, it.key().cuenta, it.key().nit} + cifras);
            if (periodo.unMes())
                historicoT.append(QVariantList{compania, it.key().cuenta, TablasBalance::ano4(periodo.ano),
                                               periodo.periodoTexto(), it.key().nit, cifras.at(0), cifras.at(1),
                                               cifras.at(2), Fmt::Round2(cifras.at(1).toDouble() - cifras.at(2).toDouble()),
                                               cifras.at(3)});
        }
        r.terceros = ins.filas();
    }
    {
        Insercion ins(m_db, QStringLiteral("BALANCESDETALLADOTP"),
                      columnas("CODIGOCOMPANIA,CUENTA,NIT,PLACA,SALDOINICIAL,MOVIMIENTODEBITO,MOVIMIENTOCREDITO,"
                               "SALDOFINAL"));
        for (auto it = a.placas.cbegin(); it != a.placas.cend(); ++it)
            if (!it.value().esCero()) {
                const QString placa = it.key().placa.isEmpty() ? QStringLiteral(" ") : it.key().placa;
                ins.fila(QVariantList{compania, it.key().cuenta, it.key().nit, placa} + cifrasFila(it.value()));
            }
        r.tercerosPlaca = ins.filas();
    }
    {
        Insercion ins(m_db, QStringLiteral("BALANCESDETALLADOC"),
                      columnas("CODIGOCOMPANIA,CUENTA,CODIGOCENTROCOSTO,SALDOINICIAL,MOVIMIENTODEBITO,"
                               "MOVIMIENTOCREDITO,SALDOFINAL"));
        for (auto it = a.centros.cbegin(); it != a.centros.cend(); ++it)
            if (!it.value().esCero())
                ins.fila(QVariantList{compania, it.key().cuenta, it.key().centro} + cifrasFila(it.value()));
        r.centrosCosto = ins.filas();
    }

    paso(QStringLiteral("Sube Saldos Iniciales Cuentas"));
    const QVector<FilaBalance> filas = acumularPorPrefijo(a.cuentas, TablasBalance::leerPlan(m_db));
    TablasBalance::escribirBalance(m_db, compania, filas);
    r.cuentas = int(filas.size());

    if (periodo.unMes()) {
        paso(QStringLiteral("Guardando Balance Historico"));
        Insercion ins(m_db, QStringLiteral("BALANCEHISTORICO"),
                      columnas("CODIGOCOMPANIA,CUENTA,ANO,PERIODO,MOVIMIENTO,NIVEL,SALDOI,MD,MC,MM,SALDO"));
        for (const FilaBalance &f : filas) {
            const Cifras &c = f.cifras;
            ins.fila({compania, f.cuenta, TablasBalance::ano4(periodo.ano), periodo.periodoTexto(),
                      f.movimiento.isEmpty() ? QVariant() : QVariant(f.movimiento),
                      f.nivel.isEmpty() ? QVariant() : QVariant(f.nivel.left(1)), c.saldoInicial, c.debito, c.credito,
                      Fmt::Round2(c.debito - c.credito), Fmt::Round2(c.saldo())});
        }
        r.historico = ins.filas();
        Insercion insT(m_db, QStringLiteral("BALANCEHISTORICOT"),
                       columnas("CODIGOCOMPANIA,CUENTA,ANO,PERIODO,NIT,SALDOINICIAL,MOVIMIENTODEBITO,"
                                "MOVIMIENTOCREDITO,MM,SALDOFINAL"));
        for (const QVariantList &v : historicoT)
            insT.fila(v);
    }

    // Last of all, the label: until here nothing says a new period is prepared.
    paso(QStringLiteral("Actualizando Untimo Balance"));
    TablasBalance::escribirUltimoBalance(m_db, compania, periodo.texto);
    tr.commit();
    return r;
}
