#pragma once
#include "Amortizacion.h"
#include "BalanceReports.h"

namespace Xlsx {
class Sheet;
}

// The loans' printouts: the list by number ("Prestamos Por Consecutivo")
// and the schedule of a quotation, as text for the command line.
namespace PrestamosReport {

struct Linea
{
    int numero = 0;
    double nit = 0;
    QString beneficiario, placa;
    QDate desembolso, fechaPago;
    double interes = 0, valor = 0;
    int cuotas = 0;
    double abonado = 0, intereses = 0;
    double saldo() const { return valor - abonado; }
    QString vinculo;
    QString tipo, status;
    QDate ultimaCausacion;
    double capitalPagado = 0;   // the last payment typed (PRESTAMOS.CAPITALPAGADO)
};

// Every loan of the table with its repaid capital and collected interest
// read from the ledger of the loans company, by loan number.
QVector<Linea> lineas(const QSqlDatabase &db);
// The open loans ("N") of one kind, of one borrower when nit is not 0.
QVector<Linea> abiertos(const QSqlDatabase &db, const QString &tipo, double nit = 0);

// The quotation printout "INFORME ORIENTACIÓN AL CLIENTE".
BalanceReports::Informe orientacion(const QSqlDatabase &db, const Amortizacion::Datos &d,
                                    const QVector<Amortizacion::Cuota> &cuotas, double nitCliente);

BalanceReports::Informe porConsecutivo(const QSqlDatabase &db);
// "Reporte Por Fondo": the same grouped by link type ("A Accionistas" ...).
BalanceReports::Informe porFondo(const QSqlDatabase &db);
// The statement of one loan with its capital and interest payments.
BalanceReports::Informe estado(const QSqlDatabase &db, int numero);
// "Morosos": instalments due up to `hoy` and not paid, by borrower and loan.
BalanceReports::Informe morosos(const QSqlDatabase &db, const QDate &hoy);
void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db);

// The quotation schedule as fixed-width text (one line per instalment and the totals).
QString tablaTexto(const Amortizacion::Datos &d, const QVector<Amortizacion::Cuota> &cuotas);

} // namespace PrestamosReport
