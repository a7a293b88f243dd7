#pragma once
#include "VoucherWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// Petty cash: small payments out of (and receipts into) a cash account, each
// one a MOVIMIENTOCAJAMENOR row and, in the same transaction, a voucher of the
// concept's voucher type. One company for everything: the balance, the
// number preview and the posting all use the company the caller names.
namespace CajaMenor {

// A concept of MOVIMIENTOCAJAMENORCP (shared by all companies).
struct Concepto
{
    int item = 0;
    QString tipoComprobante;
    QString naturaleza;            // "I" income, "E" expense
    QString descripcion;
    QString cuentaDb;              // expense (or income) account
    QString ctaRetencion;          // income-tax withholding
    QString ctaRetencionIca;
    QString ctaRetencionAsumida;   // debited when the company assumes it
    QString ctaRetencionIcaAsumida;
    QString ctaRetencionCreeAsumida;   // kept; the CREE accounts are the company's
    bool ingreso() const { return naturaleza == QLatin1String("I"); }
};

QVector<Concepto> conceptos(const QSqlDatabase &db);
std::optional<Concepto> concepto(const QSqlDatabase &db, int item);

// The cash accounts: posting accounts whose code starts with "11", "132505"
// or "130505", by code.
struct CuentaCaja
{
    QString cuenta;
    QString descripcion;
};
QVector<CuentaCaja> cuentasCaja(const QSqlDatabase &db);
bool esCuentaCaja(const QString &cuenta);

// Debits minus credits of the company's lines whose account starts with
// `cuenta`, dated up to `fecha` (the whole day).
double saldoCaja(const QSqlDatabase &db, const QString &compania, const QString &cuenta, const QDate &fecha);
// The same for exactly that account and third party.
double saldoTercero(const QSqlDatabase &db, const QString &compania, const QString &cuenta, double nit,
                    const QDate &fecha);
// "Saldo A la fecha : 31 dic 2025   1.234.567,00."
QString textoSaldo(const QDate &fecha, double saldo);

// The number the next voucher of the company and type would take (a preview:
// the posting takes its number inside its own transaction).
int siguienteComprobante(const QSqlDatabase &db, const QString &compania, const QString &tipo);

// The name of a typed NIT: "Digite Nit Correcto" when it cannot be read,
// "Tercero No Creado" when it is not in TERCEROS.
inline const QString kDigiteNit = QStringLiteral("Digite Nit Correcto");
inline const QString kTerceroNoCreado = QStringLiteral("Tercero No Creado");
inline const QString kEntreDocumento = QStringLiteral("Entre Documento A Cancelar");
inline const QString kSinSaldo = QStringLiteral("No hay Saldo Suficiente");
QString nombreTercero(const QSqlDatabase &db, const QString &nitTexto, double *nit = nullptr, bool *existe = nullptr);

// One movement as typed.
struct Movimiento
{
    QString compania;
    int concepto = 0;
    QString cuentaCaja;
    QDate fecha;
    double nit = 0;
    QString centroCosto;
    QString detalle;               // empty: the concept's name
    QString documento;
    double valor = 0;              // before VAT
    double valorIva = 0;
    double retencion = 0;
    double retencionIca = 0;
    double retencionCree = 0;
    bool retencionAsumida = false;
    bool icaAsumida = false;
    bool creeAsumida = false;
    int numeroVehiculo = 0;
    QString placa;
};

// VALOR + VALORIVA less each withholding above zero that is not assumed.
double valorAPagar(const Movimiento &m);
// NATURALEZA as stored: the concept's, or "X" / "Y" / "Z" when the income-tax
// / ICA / CREE withholding is assumed (the first of them that is).
QString naturalezaGuardada(const Concepto &c, const Movimiento &m);

// The company's CREE accounts (COMPANIA.CTACREE, CTACREEASUMIDA).
struct CuentasCompania
{
    QString ctaCree;
    QString ctaCreeAsumida;
};
CuentasCompania cuentasCompania(const QSqlDatabase &db, const QString &compania);

// The voucher lines of a movement, in order: expense, income-tax withholding
// (and its assumed debit), ICA (and assumed), CREE (and assumed), cash. An
// income concept swaps every side. The expense line carries VALOR + VALORIVA;
// when the account handles VAT (ADMINISTRAIVA "S") it also records the base
// and the VAT, otherwise the VAT is part of the expense and no base is kept.
QVector<VoucherLine> lineas(const Concepto &c, const Movimiento &m, bool cuentaManejaIva, const CuentasCompania &cc);

struct Resultado
{
    bool ok = false;
    QString mensaje;          // the refusal
    QStringList avisos;       // notices that did not stop it ("No hay Saldo Suficiente")
    int consecutivo = 0;      // the movement's number
    int numero = 0;           // the voucher's number
    QString tipo;             // the voucher's type
    double valorAPagar = 0;
    explicit operator bool() const { return ok; }
};

class Registro
{
public:
    Registro(QSqlDatabase db, int usuario);

    // Checks the movement (document, concept, company, cash account, third
    // party, amounts, accounts, period lock) and posts it: the movement row
    // and its CONSECUTIVO, the period counter of the date's VIGENCIA (set to
    // the voucher number) and the voucher are one transaction; the voucher
    // number is taken inside it under the type's lock. A refusal writes
    // nothing. Throws Db::DbError on a database failure (nothing written).
    Resultado registrar(const Movimiento &m);

    // Runs inside the transaction after everything is written, for tests
    // that need a failure at the end.
    std::function<void()> antesDeConfirmar;

private:
    QSqlDatabase m_db;
    int m_usuario;
};

// The company's withholding accounts of payments and receipts ("Parametros
// en Recibos de Caja"): CTARETENCION, CTAICA, CTARETEIVA, CTACREE and the
// accounts debited when the company assumes them.
struct CuentasRetencion
{
    QString retencion;
    QString ica;
    QString reteIva;
    QString cree;
    QString retencionAsumida;
    QString icaAsumida;
    QString creeAsumida;
};
CuentasRetencion leerCuentasRetencion(const QSqlDatabase &db, const QString &compania);
// Stores them (one statement); an account that is not a posting account of
// the chart is refused by name ("La Cuenta No esta Creada [...]") and
// nothing is stored. Empty boxes are stored empty. Returns the refusal or
// an empty text.
QString guardarCuentasRetencion(const QSqlDatabase &db, const QString &compania, const CuentasRetencion &c);

// Demonstration concepts and a few movements in the last month of the demo year.
void loadCajaMenorDemo(QSqlDatabase db);

} // namespace CajaMenor
