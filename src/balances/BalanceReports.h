#pragma once
#include "ChartData.h"
#include "Report.h"
#include "RecordSource.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <memory>

namespace Xlsx {
class Sheet;
}

// The printed, filed and exported forms of a prepared balance ("Reportes de
// Balances"): they read the company's rows of BALANCES (or BALANCESNIIF) as
// the last preparation left them, with the names of the chart, and the
// detail tables BALANCESDETALLADOT / TP / C.
namespace BalanceReports {

// "Balance de Prueba": the whole balance or one account class.
enum class Clase { Todos = 0, Activo = 1, Pasivo = 2, Patrimonio = 3, Ingresos = 4, Gastos = 5 };

struct Opciones
{
    QString compania;
    int nivel = 9;                 // deepest level printed (1..9)
    QString cuentaInicial;         // range of the whole trial balance; empty: no bound
    QString cuentaFinal;
    Clase clase = Clase::Todos;
    bool soloMovimiento = false;   // "? Movimiento del periodo": debit - credit instead of the balance
    bool firmado = false;          // signature block
    bool detallado = false;        // detail under each movement account
    bool niif = false;             // the IFRS balance (BALANCESNIIF, IFRS names)
    // Draws the chart page that follows the balance sheet, the income
    // statement and the ledger-and-balances book (Rpt::chartPainter where a
    // window system is at hand); without it they end at their summary.
    Rpt::ChartPainterFn grafico;
};

// The name shown for an account missing from the chart, and for a third
// party or cost centre of the detail that is not on file.
inline const QString kSinDescripcion = QStringLiteral("Sin Descripcion");

// The heading every report shares.
struct Encabezado
{
    QString nombre;          // company name
    QString nit;             // "800.100.200-5"
    QString periodo;         // COMPANIA.ULTIMOBALANCE
    QString gerente, cedulaGerente;        // for the signature block
    QString contador, cedulaContador;
};
Encabezado encabezado(const QSqlDatabase &db, const QString &compania);

// One line of detail under an account.
struct Detalle
{
    QString codigo;          // NIT (with the plate for vehicle accounts) or cost centre
    QString nombre;          // third party or cost centre description; kSinDescripcion when unknown
    QString placa;
    double nit = 0;
    double saldoInicial = 0, debito = 0, credito = 0;
    double saldo() const { return saldoInicial + debito - credito; }
};

struct Fila
{
    QString cuenta;
    QString nombre;
    int nivel = 0;
    bool movimiento = false;      // an account that takes lines
    double saldoInicial = 0, debito = 0, credito = 0;
    double saldo() const { return saldoInicial + debito - credito; }
    QVector<Detalle> terceros;    // filled with Opciones::detallado
    QVector<Detalle> centros;
};

// The current balance as "Saldo Actual" prints it: 0 when it lies strictly
// between -0.01 and 1.
double saldoMostrado(double saldo);
// "A C T I V O", "P A S I V O"... ; empty for the whole balance.
QString tituloClase(Clase clase);
// The text file the form proposes: "Balance" (a class: "BlcActvo ", "BlcPsvo ",
// "BlcPtrmnio ", "BlcIngsos ", "BlcGstos ") + the period text
// (COMPANIA.ULTIMOBALANCE, "Enero A Marzo De 2015") + ".Txt", in the Tarvo folder.
QString archivoPlano(Clase clase, const QString &periodo);

// The filtered rows of each report, in account order.
QVector<Fila> filasBalancePrueba(const QSqlDatabase &db, const Opciones &o);
QVector<Fila> filasEstados(const QSqlDatabase &db, const Opciones &o, bool balanceGeneral);
QVector<Fila> filasMayor(const QSqlDatabase &db, const Opciones &o);
QVector<Fila> filasInventario(const QSqlDatabase &db, const Opciones &o, bool detallado);

struct Totales
{
    double saldoInicial = 0, debito = 0, credito = 0;
    double saldo() const { return saldoInicial + debito - credito; }
};
// Sums of the level-1 rows.
Totales totalesBalancePrueba(const QVector<Fila> &filas);
// The result line of the statements: the sum of the level-2 values (level 1
// for the IFRS statements); value = balance, or debit - credit when asked.
double resultadoEstado(const QVector<Fila> &filas, const Opciones &o);

// The chart page of a statement: the printed rows of level N (or, when no
// printed row has that level, of the deepest level that has rows), each with
// the value the statement prints; at most kBarrasGrafico bars, the smallest
// joined under "Otras cuentas". Amounts in millions when they are large.
constexpr int kBarrasGrafico = 20;
Rpt::ChartData datosGrafico(const QVector<Fila> &filas, const Opciones &o, const QString &titulo, bool estado);

// A report ready to render or preview.
struct Informe
{
    Rpt::Report report;
    std::unique_ptr<Rpt::RecordSource> fuente;
};

Informe balancePrueba(const QSqlDatabase &db, const Opciones &o);
Informe balanceGeneral(const QSqlDatabase &db, const Opciones &o);
Informe estadoResultados(const QSqlDatabase &db, const Opciones &o);
Informe mayorBalances(const QSqlDatabase &db, const Opciones &o);
Informe inventarioBalances(const QSqlDatabase &db, const Opciones &o);
Informe balanceDetallado(const QSqlDatabase &db, const Opciones &o);
Informe inventarioDetallado(const QSqlDatabase &db, const Opciones &o);

// Writes a report to .pdf / .txt / .html / .png; false and a reason on failure.
bool escribir(Informe &informe, const QString &path, QString *error = nullptr);

// "Generar Plano ?": the trial balance as a text file, fields separated by "*".
bool escribirPlano(const QSqlDatabase &db, const Opciones &o, const QString &path, QString *error = nullptr);

// Tab "En Excel": the three spreadsheet layouts written into a sheet.
enum class Hoja { BalancePrueba, EstadoResultados, BalanceGeneral };
void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const Opciones &o, Hoja tipo);
QString tituloHoja(Hoja tipo, bool niif);

} // namespace BalanceReports
