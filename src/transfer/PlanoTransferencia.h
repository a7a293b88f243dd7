#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <stdexcept>

// The fixed-width transfer file that moves vouchers between installations:
// one record per line (8-bit text, CR LF), its letter in position 1:
//   C  an account       (161 characters)
//   T  a third party    (158)
//   K  a cost centre    (46)
//   M  a voucher line   (231)
// Text fields are left-aligned and blank-padded, NULL or empty is blanks,
// numbers are zero-padded with "." as decimal point.
namespace Plano {

inline constexpr int kLargoM = 231;
inline constexpr int kLargoC = 161;
inline constexpr int kLargoT = 158;
inline constexpr int kLargoK = 46;
inline constexpr int kLargoPlan = 147;   // the chart listing of "Plan de Cuentas"

// A file that cannot be written or read at all (not a refused line).
class PlanoError : public std::runtime_error
{
public:
    explicit PlanoError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// What "Exportar" writes: the lines of the company's vouchers whose type lies
// between tipoDesde and tipoHasta and whose number (or date, with porFechas)
// lies in the range, preceded by the accounts, third parties and cost centres
// they use when asked.
struct Seleccion
{
    QString compania;
    QString tipoDesde;
    QString tipoHasta;
    int numeroDesde = 1;
    int numeroHasta = 1;
    bool porFechas = false;
    QDate desde;
    QDate hasta;
    bool cuentas = false;
    bool terceros = false;
    bool centros = false;
};

struct ResultadoExportacion
{
    int cuentas = 0;
    int terceros = 0;
    int centros = 0;
    int lineas = 0;
};

// Writes the file (replacing it only once it is complete). Throws PlanoError.
// The accounts written are those the lines use and the summary accounts above
// them, so the receiving chart shows the balance at every level.
ResultadoExportacion exportar(const QSqlDatabase &db, const Seleccion &s, const QString &archivo);
// The branch file: the third parties of the company's lines dated between
// the two dates, then the lines ("Importar Movimiento de Otra Sucursal").
ResultadoExportacion exportarSucursal(const QSqlDatabase &db, const QString &compania, const QDate &desde,
                                      const QDate &hasta, const QString &archivo);
// Every account of the chart in the 147-character listing layout; returns the count.
int exportarPlan(const QSqlDatabase &db, const QString &archivo);
// Every third party as T records; returns the count.
int exportarTerceros(const QSqlDatabase &db, const QString &archivo);

struct Rechazo
{
    int linea = 0;   // line of the file (1-based); 0: a whole voucher
    QString motivo;
};

struct Conteo
{
    int creados = 0;
    int reemplazados = 0;   // vouchers only
    int sinCambio = 0;      // already there, the same (or, for master data, left as it was)
    int rechazados = 0;
};

struct ResultadoImportacion
{
    Conteo comprobantes;
    Conteo lineas;
    Conteo cuentas;
    Conteo terceros;
    Conteo centros;
    int ciudades = 0;      // cities created "Creado de Ventas"
    QStringList companias; // companies created for the file's vouchers
    QVector<Rechazo> rechazos;
};

// Reads a transfer file into the database, line by line, holding one voucher
// at a time. Accounts, third parties and cost centres are added when missing
// (existing ones are left as they are). Each voucher (company, type, number)
// is written whole, in one transaction, through the voucher writer: created
// when it is new, left alone when the stored one is the same, replaced when
// it differs and `confirmarReemplazo` says so, refused otherwise. A line that
// cannot be read is refused with its number and reason, and so is the voucher
// it belongs to (never half a voucher); the rest of the file goes on.
class Importador
{
public:
    Importador(QSqlDatabase db, int codigoUsuario);

    // "Seguro de Borrar ?[type] a [number]company": true replaces the stored voucher.
    std::function<bool(const QString &pregunta)> confirmarReemplazo;
    // "[company][type][number-item]" as each line is read.
    std::function<void(const QString &estado)> progreso;

    ResultadoImportacion importar(const QString &archivo);

private:
    QSqlDatabase m_db;
    int m_usuario;
};

// The counts as lines of text (command line, message box).
QStringList resumen(const ResultadoImportacion &r);

} // namespace Plano
