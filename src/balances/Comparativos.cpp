#include "Comparativos.h"

#include "BalanceReports.h"
#include "Database.h"
#include "EstadosFinancieros.h"
#include "TablasBalance.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace Comparativos {

namespace {

void revisarCompania(const QSqlDatabase &db, const QString &compania)
{
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).toInt() == 0)
        throw BalanceError(QStringLiteral("No existe la compañía %1").arg(compania));
}

void revisarNivel(int nivel)
{
    if (nivel < 1 || nivel > 9)
        throw BalanceError(QStringLiteral("El nivel debe estar entre 1 y 9, no %1").arg(nivel));
}

void revisarCorte(const Corte &c)
{
    if (c.ano < 1900 || c.ano > 9999)
        throw BalanceError(QStringLiteral("El año %1 no es válido").arg(c.ano));
    if (c.mes < 1 || c.mes > 12)
        throw BalanceError(QStringLiteral("El periodo debe estar entre 01 y 12, no %1").arg(c.mes));
}

QHash<QString, QString> nombres(const QSqlDatabase &db)
{
    QHash<QString, QString> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS"));
    while (Db::next(q))
        out.insert(Db::text(q, 0), Db::text(q, 1));
    return out;
}

// What one snapshot row gives: its level and the compared figure.
struct Dato
{
    int nivel = 0;
    double valor = 0;
};

// Rows of the company's snapshots of one year between two months, by account
// and month.
std::map<QString, QHash<int, Dato>> leer(const QSqlDatabase &db, const QString &compania, int ano, int desde, int hasta,
                                         bool movimiento)
{
    std::map<QString, QHash<int, Dato>> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, PERIODO, NIVEL, MM, SALDO FROM BALANCEHISTORICO "
                                              "WHERE CODIGOCOMPANIA = ? AND ANO = ? AND PERIODO BETWEEN ? AND ?"),
                           {compania, TablasBalance::ano4(ano), TablasBalance::periodo2(desde),
                            TablasBalance::periodo2(hasta)});
    while (Db::next(q)) {
        Dato &d = out[Db::text(q, 0)][Db::text(q, 1).toInt()];
        d.nivel = Db::text(q, 2).toInt();
        d.valor += Db::number(q, movimiento ? 3 : 4);
    }
    return out;
}

} // namespace

QString Corte::nombre() const
{
    return QStringLiteral("[") + TablasBalance::ano4(ano) + QLatin1Char('-') + TablasBalance::periodo2(mes)
           + QStringLiteral("]");
}

QString versus(const Corte &a, const Corte &b) { return a.nombre() + QStringLiteral(" VERSUS ") + b.nombre(); }

QVector<Fila> comparar(const QSqlDatabase &db, const Opciones &o)
{
    revisarCompania(db, o.compania);
    revisarNivel(o.nivel);
    revisarCorte(o.corte);
    revisarCorte(o.versus);
    // Nothing to compare when neither month was prepared; one side missing
    // reads 0 (the printout names it).
    const bool mismoMes = o.corte.ano == o.versus.ano && o.corte.mes == o.versus.mes;
    if (const QVector<Corte> faltan = sinPreparar(db, o.compania, {o.corte, o.versus});
        faltan.size() == (mismoMes ? 1 : 2))
        throw BalanceError(avisoSinPreparar(faltan));

    // Both snapshots, each read alone (they may be of different years).
    const auto a = leer(db, o.compania, o.corte.ano, o.corte.mes, o.corte.mes, o.movimiento);
    const auto c = leer(db, o.compania, o.versus.ano, o.versus.mes, o.versus.mes, o.movimiento);
    std::map<QString, Fila> filas;
    auto tomar = [&](const std::map<QString, QHash<int, Dato>> &corte, int mes, bool primero) {
        for (const auto &[cuenta, porMes] : corte) {
            const Dato d = porMes.value(mes);
            if (d.nivel > o.nivel)
                continue;
            Fila &f = filas[cuenta];
            f.cuenta = cuenta;
            if (f.nivel == 0)
                f.nivel = d.nivel;
            (primero ? f.a : f.c) += d.valor;
        }
    };
    tomar(a, o.corte.mes, true);
    tomar(c, o.versus.mes, false);

    const QHash<QString, QString> plan = nombres(db);
    QVector<Fila> out;
    out.reserve(int(filas.size()));
    const Fila *clase = nullptr;
    for (auto &[cuenta, f] : filas) {
        f.nombre = plan.value(cuenta, BalanceReports::kSinDescripcion);
        if (f.nivel == 1)
            clase = &f;
        // The class the account belongs to: the level-1 account above it.
        const bool enClase = clase && cuenta.startsWith(clase->cuenta);
        const double ba = enClase ? clase->a : 0, bc = enClase ? clase->c : 0, bd = enClase ? clase->d() : 0;
        f.pa = EstadosFinancieros::porcentaje(f.a, ba);
        f.pc = EstadosFinancieros::porcentaje(f.c, bc);
        f.pd = EstadosFinancieros::porcentaje(f.d(), bd);
        out.append(f);
    }
    return out;
}

QString titulo(Tramo t)
{
    switch (t) {
    case Tramo::PrimerSemestre: return QStringLiteral("Primer Semestre");
    case Tramo::SegundoSemestre: return QStringLiteral("Segundo Semestre");
    case Tramo::Anual: return QStringLiteral("A N U A L E S ");
    }
    return {};
}

int primerMes(Tramo t) { return t == Tramo::SegundoSemestre ? 7 : 1; }
int ultimoMes(Tramo t) { return t == Tramo::PrimerSemestre ? 6 : 12; }

QString nombreColumna(int mes)
{
    static const char *const nombres[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                          "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nombres[mes - 1]) : QString();
}

QVector<FilaMeses> meses(const QSqlDatabase &db, const OpcionesMeses &o)
{
    revisarCompania(db, o.compania);
    revisarNivel(o.nivel);
    revisarCorte({o.ano, 1});
    const int desde = primerMes(o.tramo), hasta = ultimoMes(o.tramo);
    if (const QVector<Corte> faltan = mesesSinPreparar(db, o); faltan.size() == hasta - desde + 1)
        throw BalanceError(avisoSinPreparar(faltan));
    const auto datos = leer(db, o.compania, o.ano, desde, hasta, o.movimiento);
    const QHash<QString, QString> plan = nombres(db);
    QVector<FilaMeses> out;
    for (const auto &[cuenta, porMes] : datos) {
        FilaMeses f;
        f.cuenta = cuenta;
        f.nombre = plan.value(cuenta, BalanceReports::kSinDescripcion);
        bool visible = false;
        for (int m = desde; m <= hasta; ++m) {
            const auto it = porMes.constFind(m);
            if (it != porMes.constEnd() && it->nivel <= o.nivel) {
                visible = true;
                if (f.nivel == 0)
                    f.nivel = it->nivel;
            }
            f.valores.append(it != porMes.constEnd() ? it->valor : 0.0);
        }
        if (visible)
            out.append(f);
    }
    return out;
}

QVector<Corte> cortes(const QSqlDatabase &db, const QString &compania)
{
    QVector<Corte> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT DISTINCT ANO, PERIODO FROM BALANCEHISTORICO "
                                              "WHERE CODIGOCOMPANIA = ? ORDER BY ANO DESC, PERIODO DESC"),
                           {compania});
    while (Db::next(q))
        out.append({Db::text(q, 0).toInt(), Db::text(q, 1).toInt()});
    return out;
}

QVector<Corte> sinPreparar(const QSqlDatabase &db, const QString &compania, const QVector<Corte> &pedidos)
{
    QVector<Corte> faltan;
    for (const Corte &c : pedidos) {
        const bool guardado = Db::scalar(db,
                                         QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM "
                                                        "BALANCEHISTORICO WHERE CODIGOCOMPANIA = ? AND ANO = ? AND "
                                                        "PERIODO = ?)"),
                                         {compania, TablasBalance::ano4(c.ano), TablasBalance::periodo2(c.mes)})
                                  .toInt()
                              > 0;
        const bool repetido = std::any_of(faltan.cbegin(), faltan.cend(),
                                          [&c](const Corte &f) { return f.ano == c.ano && f.mes == c.mes; });
        if (!guardado && !repetido)
            faltan.append(c);
    }
    return faltan;
}

QVector<Corte> mesesSinPreparar(const QSqlDatabase &db, const OpcionesMeses &o)
{
    QVector<Corte> pedidos;
    for (int m = primerMes(o.tramo); m <= ultimoMes(o.tramo); ++m)
        pedidos.append({o.ano, m});
    return sinPreparar(db, o.compania, pedidos);
}

QString avisoSinPreparar(const QVector<Corte> &faltan)
{
    QStringList nombres;
    for (const Corte &c : faltan)
        nombres << c.nombre();
    const QString lista = nombres.size() == 1
                              ? nombres.first()
                              : QStringList(nombres.mid(0, nombres.size() - 1)).join(QStringLiteral(", "))
                                    + QStringLiteral(" y ") + nombres.last();
    return QStringLiteral("Prepare primero el balance de %1: en la preparación del balance elija %2 como "
                          "\"Periodo Incial\" y \"Periodo Final\" y pulse \">> Preparar \"; cada mes preparado "
                          "así queda guardado para comparar.")
        .arg(lista, nombres.size() == 1 ? QStringLiteral("ese mes") : QStringLiteral("cada mes"));
}

} // namespace Comparativos
