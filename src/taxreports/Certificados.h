#pragma once
#include "BalanceReports.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// The yearly withholding certificates: one page per third party with what was
// withheld from it on the withholding accounts of the concepts (CONCEPTO), by
// concept, with base and rate; or, for fees and commissions, the payments.
namespace Certificados {

enum class Clase {
    Retencion,              // concepts "R" (income tax), "I" (VAT), "C" (ICA)
    IngresosYRetenciones,   // concepts "H" (fees and commissions)
};

struct Seleccion
{
    QString compania;
    int periodo = 0;        // the year certified (the period's year when 0)
    QDate desde, hasta;
    double nitDesde = 0, nitHasta = 0;
    Clase clase = Clase::Retencion;
    bool reportaMonto = true;   // "Reporta MONTO": base and rate columns
    bool firma = true;          // "Imprimir Firma "
};

// One line of a certificate: one account of the third party.
struct Linea
{
    double nit = 0;
    QString cuenta;
    QString concepto;       // CODIGOCONCEPTO
    QString descripcion;    // the concept's
    double porcentaje = 0;
    double retencion = 0;   // credits of the period on the account
    double monto = 0;       // base (rate > 0) or the payment ("H" without rate)
    bool conMonto = false;  // "Monto" printed
    bool conRetencion = false;
    bool sumaAlTotal = false;
};

// The text "Poner texto" writes into the first four memo texts.
QString textoConsignacion();

// Base of a withholding at a rate (percent): truncated toward zero after the
// quotient is taken to cents, so that 11,000 at 1.1 % is 1,000,000.
double base(double retencion, double porcentaje);

// Checks the selection (Spanish message in Db::DbError::forUser).
void validar(const Seleccion &s);
QVector<Linea> lineas(const QSqlDatabase &db, const Seleccion &s);
BalanceReports::Informe informe(const QSqlDatabase &db, const Seleccion &s);
// Writes the certificates to a .pdf/.txt/.html/.png file; returns the number
// of certificates (third parties), -1 with *error on failure.
int escribir(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error = nullptr);

// The five memo texts of the company (CERTIFICADO1 .. CERTIFICADO5).
QStringList textos(const QSqlDatabase &db, const QString &compania);
void guardarTextos(const QSqlDatabase &db, const QString &compania, const QStringList &textos);
// "Poner texto": CERTIFICADO1 .. CERTIFICADO4 get textoConsignacion().
void ponerTexto(const QSqlDatabase &db, const QString &compania);

} // namespace Certificados
