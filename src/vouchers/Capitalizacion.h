#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The month's capitalisation of costs: the balance of every capitalisable
// account (PLANUNICOCUENTAS.CAPITALIZA 'S') is moved to a capitalisation
// account in the percentage of its cost class (TIPCUE 'M' materials, 'O'
// labour, 'C' overhead). The voucher's type is COMPANIA.TIPCAPITALIZACION and
// its number "1" + month + year (March 2026: 1032026).
namespace Capitalizacion {

// One distribution row of a run (DISTRIBUICIONCAPITALIZACION).
struct Distribucion
{
    QString cuenta;            // "Cuenta Capitaliza", the account debited
    QString producto;
    double materiales = 0;     // PORCENTAJE
    double manoObra = 0;       // PORCENTAJE1
    double cif = 0;            // PORCENTAJE2
    double porcentaje(const QString &tipcue) const;
};

struct Saldo
{
    QString cuenta;
    QString tipcue;
    double saldo = 0;
};

struct Resultado
{
    bool ok = false;
    QString mensaje;
    QString tipo;
    int numero = 0;
    int lineas = 0;
    explicit operator bool() const { return ok; }
};

inline const QString kSinTipo =
    QStringLiteral("No EXISTE El Tipo de Comprobante Favor creelo en esta Compañia");
inline const QString kEjecutada = QStringLiteral("¡Capitalización Ejecutada con Exito!");

// "1" + two-digit month + year: March 2026 gives 1032026.
int numero(const QDate &fecha);
// First and last day of the date's month.
QDate primerDia(const QDate &fecha);
QDate ultimoDia(const QDate &fecha);
// "Enero" .. "Diciembre".
QString nombreMes(int mes);
// The amount moved: the whole part of base × p / 100 (1,000.50 at 33.5 gives 335).
double monto(double base, double porcentaje);
// "Capitaliza mes de Marzo 1,000.50 X % 33.5"
QString detalle(const QDate &fecha, double base, double porcentaje);

// "Verificar": stores the month's number and period on the company row.
void verificar(const QSqlDatabase &db, const QString &compania, const QDate &fecha);

// The month's balance of each capitalisable account of the company (debits
// minus credits from the first to the last day of the month; IFRS-only
// voucher types left out), by account.
QVector<Saldo> saldos(const QSqlDatabase &db, const QString &compania, const QDate &fecha);

// The distribution rows of the company's last run (empty when none).
int ultimaCorrida(const QSqlDatabase &db, const QString &compania);
QVector<Distribucion> distribuciones(const QSqlDatabase &db, const QString &compania, int corrida);
// Stores the rows under the company's last run (run 1 is created when the
// company has none), replacing the run's earlier rows, in one transaction.
// Returns the run. Throws Db::DbError.
int guardarDistribuciones(const QSqlDatabase &db, const QString &compania, const QVector<Distribucion> &filas);

// "Ejecutar": checks everything, then writes the voucher in one transaction,
// replacing the month's earlier one, and stores the month's number and
// period on the company row in that same transaction. Throws Db::DbError.
Resultado ejecutar(const QSqlDatabase &db, int usuario, const QString &compania, const QDate &fecha,
                   const Distribucion &d);

} // namespace Capitalizacion
