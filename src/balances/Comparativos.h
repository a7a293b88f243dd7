#pragma once
#include "PeriodoBalance.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// Comparisons of the monthly snapshots of the balance (BALANCEHISTORICO):
// two snapshots side by side with their difference ("C O M P A R A T I V O S"),
// and the months of a half-year or a year in columns. A snapshot that was
// never stored gives zero figures; the accounts are those either compared
// snapshot holds down to the chosen level. Refusals throw BalanceError.
namespace Comparativos {

// One stored month of the company.
struct Corte
{
    int ano = 0;
    int mes = 0;
    // "[2015-03]"
    QString nombre() const;
};
// "[2015-03] VERSUS [2015-02]"
QString versus(const Corte &a, const Corte &b);

struct Opciones
{
    QString compania;
    Corte corte;                 // "<--- a Comparar -->"
    Corte versus;                // "<---  Versus  -->"
    int nivel = 9;               // deepest level shown, 1..9
    bool movimiento = false;     // the month's net movement (MM) instead of the balance (SALDO)
};

struct Fila
{
    QString cuenta;
    QString nombre;
    int nivel = 0;
    double a = 0;                // the compared snapshot
    double c = 0;                // the snapshot it is compared with
    double d() const { return a - c; }
    // Shares of the class (the level-1 account above) in percent; 0 when the
    // class figure is 0 or the share lies outside -100 .. 100.
    double pa = 0, pc = 0, pd = 0;
};

// The comparison, in account order. Throws BalanceError for a level outside
// 1..9, a month outside 1..12, a company that does not exist or when
// neither month was ever prepared (avisoSinPreparar); one side missing reads 0.
QVector<Fila> comparar(const QSqlDatabase &db, const Opciones &o);

// The months of a year in columns.
enum class Tramo { PrimerSemestre, SegundoSemestre, Anual };
QString titulo(Tramo t);                     // "Primer Semestre", "Segundo Semestre", "A N U A L E S "
int primerMes(Tramo t);                      // 1, 7, 1
int ultimoMes(Tramo t);                      // 6, 12, 12
QString nombreColumna(int mes);              // "ENERO" .. "DICIEMBRE"

struct OpcionesMeses
{
    QString compania;
    int ano = 0;
    Tramo tramo = Tramo::Anual;
    int nivel = 9;
    bool movimiento = false;
};

struct FilaMeses
{
    QString cuenta;
    QString nombre;
    int nivel = 0;
    QVector<double> valores;     // one per month of the span, in order
};

// The accounts any month of the span holds down to the level, in account
// order. Throws BalanceError as comparar() when no month of the span was
// prepared; months missing among prepared ones read 0.
QVector<FilaMeses> meses(const QSqlDatabase &db, const OpcionesMeses &o);

// The company's stored snapshots, newest first.
QVector<Corte> cortes(const QSqlDatabase &db, const QString &compania);

// Of the months asked for, those the company never prepared alone (the
// balance of a single month stores its snapshot), in the order given.
QVector<Corte> sinPreparar(const QSqlDatabase &db, const QString &compania, const QVector<Corte> &pedidos);
// The months of a half-year or year not prepared yet (their columns read 0).
QVector<Corte> mesesSinPreparar(const QSqlDatabase &db, const OpcionesMeses &o);
// What the user must do to have those months: "Prepare primero el balance de
// [2026-03] y [2026-02]: ..."
QString avisoSinPreparar(const QVector<Corte> &faltan);

} // namespace Comparativos
