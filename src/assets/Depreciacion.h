#pragma once
#include "ActivosFijos.h"
#include "VoucherWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The monthly or annual depreciation of the fixed assets. It reads the
// ledger, not the register: per depreciating posting account and plate, the
// balance of the asset less the credits booked against the plate on the
// account's accumulated-depreciation account (up to COMPANIA.FECHAFIN), and
// writes one voucher with a debit and a credit per asset through the voucher
// writer (fiscal run), or the same rows with their sides swapped ("NIIF").
namespace Depreciacion {

enum class Clase { Fiscal, Niif };

// "Proceso Completado", "Transacción Devuelta".
extern const QString kProcesoCompletado;
extern const QString kTransaccionDevuelta;

// One asset as the balance query gives it.
struct Saldo
{
    QString cuenta;
    QString placa;
    QString cuentaDebito;    // CUENTADEPRECIACIONDB
    QString cuentaCredito;   // CUENTADEPRECIACIONCR
    double porcentaje = 0;   // annual
    double saldo = 0;        // SALDO: debits less credits on the asset account
    double totalCr = 0;      // TOTALCR: credits on the accumulated account
    double saldoAd() const { return saldo - totalCr; }
};

// "Enero" .. "Diciembre".
QString nombreMes(int mes);

// The base of a remaining balance: truncated to whole pesos after rounding
// to cents (1,234.99 gives 1,234).
double base(double saldoAd);
// The amount of the period: the annual percentage of the base, a twelfth of
// it rounded to pesos when monthly, never more than the base, truncated to
// whole pesos.
double monto(double porcentaje, double base, bool mensual);

// The balance query of the company: assets with a plate on posting accounts
// that depreciate. The voucher (tipo, numero) is left out, so that a run that
// replaces its own voucher reads the ledger without it.
QVector<Saldo> saldos(const QSqlDatabase &db, const QString &compania, const QString &tipoExcluido = {},
                      int numeroExcluido = 0);

// The voucher's lines for these balances: rows A (expense account) and B
// (accumulated account) per asset with amount > 0 (fiscal) or with a
// remaining balance (NIIF, which also writes rows of amount 0).
QVector<VoucherLine> lineas(const QVector<Saldo> &filas, Clase clase, bool mensual, const QDate &fecha, double nit);

// The company's voucher types a run of this class may use ("5" fiscal, "X" NIIF).
QStringList tiposDeClase(const QSqlDatabase &db, const QString &compania, Clase clase);

struct Opciones
{
    QString compania;
    Clase clase = Clase::Fiscal;
    QString tipo;          // empty: the first type of the class
    QDate fecha;
    bool mensual = true;
    int numero = 0;        // 0: the next number of the type
};

struct Resultado
{
    QString tipo;
    int numero = 0;
    int activos = 0;
    double total = 0;      // the debits, equal to the credits
};

// The number a run of this type would take now.
int numeroPropuesto(const QSqlDatabase &db, const QString &compania, const QString &tipo);

// The run: checks everything first, then replaces (or creates) the voucher in
// one transaction and stores its number in COMPANIA.CSCDEPRESIACION. A voucher
// of the same number that is not a depreciation voucher of this class is never
// replaced. Throws ActivosError or Db::DbError; nothing is written then.
// `antesDeEscribir` reaches the writer's hook (for tests).
Resultado ejecutar(const QSqlDatabase &db, int usuario, const Opciones &op,
                   const std::function<void()> &antesDeEscribir = {});

// Copies a fiscal depreciation voucher into an IFRS type with its sides
// swapped ("Rev " before each detail, the same ITEM, the target date).
struct Reversa
{
    QString compania;
    QString tipoOrigen;
    int numeroOrigen = 0;
    QString tipoDestino;   // empty: the first type of kind "X"
    int numeroDestino = 0; // 0: the next number of the target type
    QDate fecha;
};
// "Lo copia con el mismo Número ?": the warning when both numbers are equal.
extern const QString kMismoNumero;
// "No se puede copiar con la misma fecha !!!!!"
extern const QString kMismaFecha;
// "Comprobante No Encontrado!"
extern const QString kNoEncontrado;
Resultado reversar(const QSqlDatabase &db, int usuario, const Reversa &r);

} // namespace Depreciacion
