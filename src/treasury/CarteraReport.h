#pragma once
#include "Cartera.h"
#include "RecordSource.h"
#include "Report.h"
#include "Workbook.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// The open items of payables and receivables on paper and in worksheets: the
// pending list, the list by age and the customer's statement of account.
namespace CarteraReport {

enum class Libro { Pendiente, Edades };
enum class Informe {
    Pendiente,    // "CUENTAS POR PAGAR" (payables) / "CUENTAS POR COBRAR" (receivables)
    Edades,       // "CUENTAS POR PAGAR POR EDADES" / "CUENTAS POR COBRAR POR EDADES"
    EstadoCuenta, // the customer's statement of account, one page per customer
    OtraMoneda,   // "CUENTAS POR COBRAR PENDIENTES EN OTRA MONEDA": the foreign amounts, by NIT
};

// Totals of a worksheet or report: invoiced, paid, balance and one balance per
// age bracket.
struct Totales
{
    double valor = 0;
    double abonos = 0;
    double saldo = 0;
    QVector<double> tramos;
};

// The worksheet of the items (already split for the selection), grouped by
// third party (by name), with the totals of each and the grand totals.
// Ages are counted in days from the date the selection ages by (Partida::dias) to the cut-off day.
Xlsx::Workbook libro(const QSqlDatabase &db, const Cartera::Seleccion &s, const QVector<Cartera::Partida> &items,
                     Libro tipo, Totales *totales = nullptr);
// The row of the grand totals in a worksheet made by libro(): its label is
// in column 1; the columns of the amounts are those of the items.
QString rotuloTotalGeneral();

// The items with the fields the reports print, in the reports' order.
std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const Cartera::Seleccion &s,
                                          const QVector<Cartera::Partida> &items, Informe tipo);
Rpt::Report definicion(const QSqlDatabase &db, const Cartera::Seleccion &s, Informe tipo);
// The brackets of a report and their titles.
QVector<int> limitesInforme(Cartera::Lado lado, Informe tipo);
QStringList titulosTramosInforme(Cartera::Lado lado, Informe tipo);
// True when some item carries foreign amounts.
bool hayOtraMoneda(const QVector<Cartera::Partida> &items);
Totales totalesInforme(const Cartera::Seleccion &s, const QVector<Cartera::Partida> &items, Informe tipo);

// Splits the selection and writes the chosen output to `path`: .xlsx gets the
// worksheet (pending list or by age), .pdf/.txt/.html/.png the report. False
// with a Spanish message when there are no open items or the file cannot be
// written. `totales`: the figures written.
bool escribir(const QSqlDatabase &db, const Cartera::Seleccion &s, Informe tipo, const QString &path,
              QString *error = nullptr, Totales *totales = nullptr, int *partidas = nullptr);

} // namespace CarteraReport
