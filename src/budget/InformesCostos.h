#pragma once
#include "BalanceReports.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <array>
#include <stdexcept>

namespace Xlsx {
class Sheet;
}

// A refused cost-centre report, with the sentence the user reads.
class CostosError : public std::runtime_error
{
public:
    explicit CostosError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// The posted movement broken down by cost centre: the matrix of accounts
// against eight cost-centre columns, the cost balance per cost centre or per
// plate, and the state of results per cost centre as a worksheet. Every
// figure comes from the fiscal lines (IFRS-only voucher types left out).
namespace InformesCostos {

// A column of the matrix: the cost-centre code prefix it counts and its heading.
struct Columna
{
    QString codigo;
    QString titulo;
};
using Columnas = std::array<Columna, 8>;

// "11" .. "18" with their headings.
Columnas columnasIniciales();
// "Nivel :": the first eight cost centres whose code has `nivel` characters, in code order.
Columnas columnasPorNivel(const QSqlDatabase &db, int nivel);

struct Opciones
{
    QString compania;
    QString cuentaDe = QStringLiteral("1");
    QString cuentaA = QStringLiteral("9");   // its sub-accounts included
    QDate desde, hasta;                      // both included
    Columnas columnas = columnasIniciales();
    bool conSaldo = false;                   // "Acumulado Con Saldo"
};

struct FilaMatriz
{
    QString cuenta;
    QString descripcion;
    double saldoAnterior = 0;   // S: before the first date
    double movimiento = 0;      // T: debits - credits in the period
    std::array<double, 8> columnas{};   // 1-7 by prefix; 8 = T - (1 + ... + 7)
    double total = 0;           // columns 1-7
    double saldoFinal() const { return saldoAnterior - movimiento; }   // printed after the columns ("S - T")
};

// Rows: the posting accounts that take cost centres, in the range, by code.
// Throws CostosError (company, dates).
QVector<FilaMatriz> matriz(const QSqlDatabase &db, const Opciones &o);

// "Acumulado En El Periodo" / "Acumulado Con Saldo" (o.conSaldo).
BalanceReports::Informe informeMatriz(const QSqlDatabase &db, const Opciones &o);
// The text file of the matrix: fields separated by "*", amounts as printed.
// False and a reason when the file cannot be written (the old file stays).
bool escribirPlano(const QSqlDatabase &db, const Opciones &o, const QString &path, QString *error = nullptr);
QString planoPorDefecto();   // "Acumulado.Text" in the Tarvo folder

// Cost balance rows: per group (cost centre or plate) and account.
struct FilaBalance
{
    QString grupo;          // cost-centre code or plate ("" for lines without one)
    QString nombreGrupo;    // the cost centre's description
    QString cuenta;
    QString descripcion;    // DESCRIPCIONOI (else the chart's description)
    double saldoAnterior = 0, debe = 0, haber = 0;
    double saldoActual() const { return saldoAnterior + debe - haber; }
    bool ingreso() const { return cuenta.startsWith(QLatin1Char('4')); }
};
enum class Agrupar { CentroCosto, Placa };
// Accounts of classes 4 to 7 from 1 January of the first date's year to the
// second date; `solo` keeps one cost centre (or one plate) when not empty.
QVector<FilaBalance> balance(const QSqlDatabase &db, const Opciones &o, Agrupar por, const QString &solo = {});
BalanceReports::Informe informeBalance(const QSqlDatabase &db, const Opciones &o, Agrupar por, const QString &solo = {});

// "ESTADO DE RESULTADOS POR CENTRO DE COSTOS" in a sheet; with `detallar`
// each account row is followed by its period lines (columns 6 to 11).
void llenarHojaResultados(Xlsx::Sheet &hoja, const QSqlDatabase &db, const Opciones &o, bool detallar,
                          const QString &solo = {});

} // namespace InformesCostos
