#pragma once
#include "Sheet.h"

#include <QDate>
#include <QIODevice>
#include <QSqlDatabase>
#include <QString>

#include <stdexcept>

// The reports laid out on a worksheet for the accountant: voucher lines,
// account listings with their running balance, the municipal tax ("Ica")
// format, the VAT compensation relation, the movement relation by third party
// and the withholding bases. Every function reads one company and fills the
// sheet it is given; a bad input throws ReporteHojaError before any cell is
// written.
class ReporteHojaError : public std::runtime_error
{
public:
    explicit ReporteHojaError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

namespace ReportesHoja {

inline const QString kTermino = QStringLiteral("Termino la Preparacion");

// "Datos Por Comprobantes": lines of the voucher types tipoDe..tipoA whose
// number (or date, with porFecha) lies in the range; also written to `plano`
// when given ("*"-separated text). Returns the lines written.
struct OpcionesComprobantes
{
    QString compania;
    QString tipoDe = QStringLiteral("01");
    QString tipoA = QStringLiteral("01");
    bool porFecha = false;
    int numeroDe = 1;
    int numeroA = 1;
    QDate desde;
    QDate hasta;
};
int comprobantes(const QSqlDatabase &db, Xlsx::Sheet *hoja, QIODevice *plano, const OpcionesComprobantes &o);

// "Datos Por Cuentas": the lines of the account range and dates, each account
// opened by its "SALDO INICIAL" row; IFRS-only voucher types count only with
// conNiif. Returns the rows written after the titles.
struct OpcionesCuentas
{
    QString compania;
    QDate desde;
    QDate hasta;
    QString cuentaDe = QStringLiteral("110505");
    QString cuentaA = QStringLiteral("110505");
    bool conNiif = false;
};
int datosPorCuentas(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesCuentas &o);
// The same lines in the plain file's layout (no opening rows, no balances);
// IFRS-only voucher types follow conNiif as on the sheet. Returns the lines.
int datosPorCuentasPlano(const QSqlDatabase &db, QIODevice &plano, const OpcionesCuentas &o);

// The "Ica" format: per account and third party, credits truncated to whole
// pesos, base = whole part of credits / rate x 1000 (empty when the rate is 0).
struct OpcionesIca
{
    QString compania;
    QString cuentaDe = QStringLiteral("110505");
    QString cuentaA = QStringLiteral("110505");
    QDate desde;
    QDate hasta;
    QString concepto = QStringLiteral("Transporte de Mercancia");
    QString bimestre = QStringLiteral("1-2006");
    QString tarifa = QStringLiteral("4,14");   // per thousand, as typed
};
int formatoIca(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesIca &o);

// The VAT relation ("SOLICITUD DE COMPENSACION DE IMPUESTO A LAS VENTAS") over
// the accounts starting with `prefijo`, or with segundoPrefijo set the movement
// relation ("RELACION DE CUENTAS ") of balances up to the last date.
struct OpcionesRelacion
{
    QString compania;
    QDate desde;
    QDate hasta;
    QString prefijo = QStringLiteral("2408");
    QString segundoPrefijo;   // empty: the VAT relation
};
int relacionIva(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesRelacion &o);
int relacionMovimiento(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesRelacion &o);

// "BASES DE RETENCIONES PRACTICADAS": per third party and withholding account,
// base = whole part of truncated credits / PORCENTAJE x 100 (empty when the
// percentage is 0).
struct OpcionesRetenciones
{
    QString compania;
    QDate desde;
    QDate hasta;
};
int retenciones(const QSqlDatabase &db, Xlsx::Sheet &hoja, const OpcionesRetenciones &o);

// The two bases as whole-number texts; empty when the rate is zero.
QString baseIca(double creditosTruncados, double tarifaPorMil);
QString baseRetencion(double creditosTruncados, double porcentaje);

} // namespace ReportesHoja
