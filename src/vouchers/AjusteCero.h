#pragma once
#include "ReemplazoComprobante.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The two balance-moving generators: the zero-balance adjustment of one
// account over a date range, and the month's closing of the vehicles'
// statements (one pair of lines per plate). Each writes one voucher, which
// replaces the voucher of the same company, type and number in the same
// transaction; every refusal comes before anything is deleted.
// Both accounts must be posting accounts of the chart.
namespace AjusteCero {

enum class Foco { Ninguno, Cuenta, CuentaAjuste, Numero, Tipo, Desde, Hasta, Fecha, Nit };

// What the user typed; texts are parsed and checked here.
struct Solicitud
{
    QString compania;
    QString cuenta;          // the account brought to zero ("Cuenta")
    QString cuentaAjuste;    // the account receiving its balance
    QString tipo;
    QString numero;          // as typed
    QDate desde;
    QDate hasta;
    QDate fecha;             // the voucher's date
    QString nit = QStringLiteral("800197268");
    QString detalle = QStringLiteral("Ajuste a cero");
    bool unoAUno = false;        // "Por Movimiento Uno a Uno"
    bool conCierre = false;      // "Con Cierre de Cuentas": the voucher's own type counts too
};

// A line read (the window's grid): type, document, side and amount.
struct Leida
{
    QString tipo;
    QString documento;
    QChar lado;
    double valor = 0;
};

struct Resultado
{
    bool ok = false;
    QString mensaje;
    Foco foco = Foco::Ninguno;
    int numero = 0;
    int lineas = 0;                 // lines written
    QVector<Leida> leidas;
    explicit operator bool() const { return ok; }
};

inline const QString kTermino = QStringLiteral("Termino Correctamente");
inline const QString kSinCuenta = QStringLiteral("Cuenta para pasar a saldo cero no existe");
inline const QString kSinCuentaAjuste = QStringLiteral("Cuenta Resultado a saldo cero no existe");
inline const QString kSinNumero = QStringLiteral("Falta Numero de comprobante");
// The account of a plate closed in red.
inline const QString kCuentaRojo = QStringLiteral("133095401");

// A voucher already holding the number is replaced without asking when the
// generator wrote it (see each generator); another one only when `confirmar`
// says so, otherwise the run is refused naming it (type, number, date, total).

// Zero-balance adjustment. Throws Db::DbError on a database failure (the
// old voucher is then still there).
Resultado ajustar(const QSqlDatabase &db, int usuario, const Solicitud &s,
                  const ReemplazoComprobante::Confirmar &confirmar = {});

// Plate statement closing: `vehiculos` is the vehicles database, where the
// owner of each plate is read. The Solicitud's nit, unoAUno and conCierre
// are not used.
Resultado cerrarPlacas(const QSqlDatabase &db, const QSqlDatabase &vehiculos, int usuario, const Solicitud &s,
                       const ReemplazoComprobante::Confirmar &confirmar = {});

// The defaults of the plate closing window.
Solicitud solicitudPlacas();

} // namespace AjusteCero
