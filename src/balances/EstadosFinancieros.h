#pragma once
#include "BalanceReports.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <stdexcept>

namespace Xlsx {
class Sheet;
}

// Financial statements whose layout is data: each statement (a code of
// LINEASINFORMES) is a list of lines in ascending LINEA order; a detail line
// ('D') is fed by the accounts of LINEASCUENTAS, a sum line ('S') passes its
// figures on to its LINEASUMA line, a title line ('T') prints even when zero.
//
// The figures come from the fiscal lines that count for the balance
// (MOVIMIENTOBALANCE: no IFRS-only voucher types, the closing voucher of the
// working year only once it is taken), plus the opening balances of
// SALDOCONTABLE for the year. An account that takes movement is summed
// exactly; any other code as a prefix.
//
// A run computes every line of the statement in memory, walking the lines in
// order as they always were walked (a sum line with a lower number than one
// of its contributors passes on what it had when its turn came), and then
// stores VALOR, VALORCOMPARATIVO and VALORC of every line in one
// transaction, with the run's parameters in PROCESOSINFORMES.
namespace EstadosFinancieros {

// The statements and their codes, in the order of the "INFORME" choice.
struct Estado
{
    const char *codigo;
    const char *nombre;
};
const QVector<Estado> &estados();
QString nombreEstado(const QString &codigo);   // empty: unknown code
bool codigoValido(const QString &codigo);

// A refusal of a run, in the user's words.
class Rechazo : public std::runtime_error
{
public:
    explicit Rechazo(const QString &mensaje) : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje) {}
    QString mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};

struct Opciones
{
    QString compania;
    QString codigo;              // BGA, BGP, MB, CSF, GyP, CPA, FLC
    QDate inicial;               // "Periodo Inicial" (MB)
    QDate final;                 // "Periodo Final"
    QDate comparacion;           // "Periodo Anterior"; invalid: not comparative
    bool mensual = false;        // the final date's month only
    QString centroCosto;         // empty: every cost centre
    bool balanceConfirmado = false;   // "¿Ya Ejecuto el Balance General (Activo y Pasivo)?" answered Yes
    bool comparativo() const { return comparacion.isValid(); }
};

// Debits, credits and the opening of SALDOCONTABLE of an account or prefix.
struct Monto
{
    double apertura = 0, debito = 0, credito = 0;
    double valor() const { return apertura + debito - credito; }
};
// The figures of `cuenta` (exact for a movement account, otherwise a prefix)
// between desde and hasta (an invalid desde: from the first line), with the
// opening of year `ano` (0: no opening), restricted to a cost centre when
// one is given.
Monto monto(const QSqlDatabase &db, const QString &compania, const QString &cuenta, const QDate &desde,
            const QDate &hasta, int ano, const QString &centroCosto = {});

struct Linea
{
    QString codigo;
    int linea = 0;
    QString titulo;
    int lineaSuma = 0;
    QChar tipo;                  // 'D', 'S', 'T'
    double valor = 0, valorComparativo = 0, valorC = 0;
    int lineaSumaExt = 0;
    QChar origenExterna;         // 'P': liabilities side
    QStringList cuentas;         // LINEASCUENTAS, by ITEM
};
// The statement's lines as stored (with their accounts), in line order. The
// layout is shared by every company; the figures are those of the company's
// last run (none without a company, or before its first run).
QVector<Linea> lineas(const QSqlDatabase &db, const QString &codigo, const QString &compania = {});

// Replaces the definition of a statement (its lines and their accounts) in
// one transaction; the figures each company's lines had are kept. Throws Rechazo, nothing
// written, when a line number repeats or is not positive, a type is not D, S
// or T, a title is longer than 40 characters, an account longer than 15, or
// an external origin is not A or P.
void guardarLineas(const QSqlDatabase &db, const QString &codigo, const QVector<Linea> &lineas);

// Runs the statement and stores its figures as the company's (another
// company's run of the same statement is left as it is); returns the lines
// computed.
// Throws Rechazo (nothing stored) when the options do not allow the run.
QVector<Linea> procesar(const QSqlDatabase &db, const Opciones &o);

// What the company's last run of a statement was.
struct Proceso
{
    bool existe = false;
    QString compania;
    QDate final, comparacion;
    bool mensual = false;
    QString centroCosto;
};
Proceso ultimoProceso(const QSqlDatabase &db, const QString &compania, const QString &codigo);

// A share of `base` in percent; 0 when base is 0 or the share lies outside
// -100 .. 100 (a line larger than the total it belongs to).
double porcentaje(double valor, double base);

// The lines that print: any figure the statement shows is not zero, or a title.
QVector<Linea> lineasImpresas(const QVector<Linea> &todas, const QString &codigo, bool comparativo);

// "Diciembre - 2026".
QString periodoTexto(const QDate &fecha);

// The printed statement and its spreadsheet form, from the stored figures
// of the last run (o gives the captions).
BalanceReports::Informe informe(const QSqlDatabase &db, const Opciones &o);
void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const Opciones &o);

// The demonstration lines of every statement (when LINEASINFORMES is empty).
void cargarDemo(QSqlDatabase db);

} // namespace EstadosFinancieros
