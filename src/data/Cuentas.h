#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The chart of accounts (PLANUNICOCUENTAS) and its levels. An account code
// is a digit string whose prefixes are its parents; PARAMETRO holds the
// cumulative code length of each level (1, 2, 4, 6, 8, ...).
class NivelesCuenta
{
public:
    NivelesCuenta() = default;
    // Cumulative lengths of levels 1, 2, ...; the list ends at the first
    // empty, zero or non-increasing value.
    explicit NivelesCuenta(const QVector<int> &largos);
    // Reads NIVEL1..NIVEL9 from the single row of PARAMETRO.
    static NivelesCuenta leer(const QSqlDatabase &db);

    const QVector<int> &largos() const { return m_largos; }
    int cantidad() const { return int(m_largos.size()); }
    int largo(int nivel) const;             // 0 when the level is not configured

    // The smallest level whose length covers the code; 0 for an empty code
    // or one longer than the last configured level.
    int nivelDe(const QString &codigo) const;
    // The parents of the code, shortest first: its prefixes at the levels
    // above its own.
    QStringList padres(const QString &codigo) const;

private:
    QVector<int> m_largos;
};

namespace PlanCuentas {

bool existe(const QSqlDatabase &db, const QString &cuenta);
// Why a voucher line cannot be posted on `cuenta` (not in the chart, or a
// summary account), naming it; empty when it is a posting account.
QString noAsentable(const QSqlDatabase &db, const QString &cuenta);
// The parents of the code that are not in the chart, shortest first.
QStringList padresFaltantes(const QSqlDatabase &db, const NivelesCuenta &niveles, const QString &cuenta);

// Why a code cannot be stored, or an empty text when it can.
QString validarCodigo(const NivelesCuenta &niveles, const QString &cuenta);

struct RevisionNiveles
{
    QStringList creadas;       // summary accounts inserted, in order
    int revisadas = 0;         // posting accounts looked at
};
// Repairs the hierarchy: marks as posting every account used by a voucher
// line, then inserts every missing parent of every posting account as a
// summary account named by its own code. One transaction.
RevisionNiveles revisarNiveles(const QSqlDatabase &db,
                               const std::function<void(const QString &cuenta, int nivel)> &avance = {});

struct Cuenta
{
    QString cuenta;
    QString cuentaNiif;
    QString descripcion;
    QString descripcionOI;
    bool movimiento = false;
};

struct Filtro
{
    enum class Clase { Todas, Movimiento, Resumen };
    QString prefijo;           // codes starting with it (a bound value)
    Clase clase = Clase::Todas;
    // When set, shared accounts (no company) and those of this company only.
    QString compania;
    bool porCompania = false;
};
// Accounts ordered by CUENTA.
QVector<Cuenta> listar(const QSqlDatabase &db, const Filtro &filtro);

// First and last code of the chart (empty when the chart is empty).
QStringList extremos(const QSqlDatabase &db);

} // namespace PlanCuentas
