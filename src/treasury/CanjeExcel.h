#pragma once
#include "ReemplazoComprobante.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Xlsx {
class Sheet;
}

// Movement lines exchanged with a spreadsheet: one row per line, titles in
// row 1, data from row 2, in the fourteen columns of kTitulos. An import
// writes its result of each row back into the sheet: "oK" or "Rechazada" in
// column 16, "Cree el Tercero" in column 17 when the NIT is no third party,
// and the reason of a refusal in column 18.
namespace CanjeExcel {

inline const QStringList kTitulos = {
    QStringLiteral("Tipo Documento"), QStringLiteral("Numero Comprobante"), QStringLiteral("Fecha"),
    QStringLiteral("Cuenta"),         QStringLiteral("Detalle"),            QStringLiteral("Centro Costos"),
    QStringLiteral("Valor"),          QStringLiteral("Naturaleza"),         QStringLiteral("Nit"),
    QStringLiteral("Documento"),      QStringLiteral("Placa"),              QStringLiteral("Numero Interno"),
    QStringLiteral("Base"),           QStringLiteral("Iva/Rete")};

inline const QString kOk = QStringLiteral("oK");
inline const QString kRechazada = QStringLiteral("Rechazada");
inline const QString kCreeTercero = QStringLiteral("Cree el Tercero");
inline const QString kTermino = QStringLiteral("TERMINO......... OK");
inline constexpr int kColResultado = 16;
inline constexpr int kColTercero = 17;
inline constexpr int kColMotivo = 18;
// The rows of a sheet (the spreadsheet program's limit, as Xlsx::Sheet keeps it).
inline constexpr int kFilasHoja = 1048576;

// The split export's defaults: the type and the year it was made for.
inline const QString kTipoDividido = QStringLiteral("FVA");
inline constexpr double kPorcentajeTerceros = 65;

// Titles of row 1 (over whatever the sheet had there) and the cell formats of
// the columns.
void prepararHoja(Xlsx::Sheet &hoja);

// Writes the company's lines of [desde, hasta] (both whole days), of one
// voucher type when `tipo` is not empty, from row 2 down, ordered by type,
// number and item, each row as its line is read. Returns the rows written.
// When the rows would not fit on the sheet (`maxFilas`: the sheet's last
// row) nothing is written and -1 comes back with *error. Throws Db::DbError.
int exportar(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QDate &desde,
             const QDate &hasta, Xlsx::Sheet &hoja, QString *error = nullptr, int maxFilas = kFilasHoja);

// The same lines, but a line of an income account (starting "41") becomes two
// rows: account "28", detail "Ingreso Para Terceros de la " + detail and the
// whole pesos of 65 % of the amount's integer part, then the line itself with
// the rest. Returns the rows written; -1 as exportar() when they do not fit.
int exportarDividido(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QDate &desde,
                     const QDate &hasta, Xlsx::Sheet &hoja, QString *error = nullptr, int maxFilas = kFilasHoja);
// The third parties' share of an amount: 1000.50 -> 650.
double parteTerceros(double valor);

struct Resultado
{
    int comprobantes = 0;   // vouchers written
    int filas = 0;          // rows posted ("oK")
    int rechazadas = 0;     // rows marked "Rechazada"
    int sinTercero = 0;     // rows marked "Cree el Tercero"
    int cuentasCreadas = 0;
    QStringList motivos;    // "Fila N: reason", one per refused row
};

// The header description of every voucher an import writes: how a later
// import knows the voucher as its own.
inline const QString kDescripcionImportado = QStringLiteral("Importado de hoja de cálculo");

// Imports rows `primera`..`ultima` (0 or past the sheet's last row: the
// sheet's last row) as whole vouchers of the company. Every row is read and
// checked first; then each voucher (type and number; its rows need not be
// consecutive; a row whose type or number cannot be read counts with the row
// above) replaces the stored one in one transaction. A voucher with any
// refused row (an account of the chart that takes no movement among them),
// a date in a closed period, rows of different dates, a type the company
// does not have or debits that differ from its credits is not written at
// all: all its rows are "Rechazada" and the stored voucher stays as it was.
// A stored voucher that no import wrote goes only when `confirmar` says so;
// otherwise its rows are refused naming it. Accounts missing from the chart
// are created as level-4 posting accounts in the voucher's transaction.
// Writes the marks into `hoja`; the caller saves the workbook. Only a
// failure to read the company throws.
Resultado importar(const QSqlDatabase &db, int usuario, const QString &compania, Xlsx::Sheet &hoja,
                   int primera = 2, int ultima = 0, const ReemplazoComprobante::Confirmar &confirmar = {});

} // namespace CanjeExcel

namespace CanjeExcel {

// The voucher editor's "Excel" box: rows of the first eleven columns join the
// voucher open in the editor (columns 1-3 are not read). Results: "oK" or
// "Rechazada" in column 11, "Cxc"/"Cxp" in column 12, "Cxc OK", "Cxc XX",
// "Cxp OK" or "Cxp XX" in column 13 and the reason of a refusal in column 14.
inline const QString kPrefijoDefecto = QStringLiteral("FV-");
inline constexpr int kColEditorResultado = 11;
inline constexpr int kColEditorDocumento = 12;
inline constexpr int kColEditorEstado = 13;
inline constexpr int kColEditorMotivo = 14;

// Titles of the editor's sheet (the first eleven of kTitulos).
void prepararHojaEditor(Xlsx::Sheet &hoja);

struct ResultadoEditor
{
    int filas = 0;        // lines stored
    int rechazadas = 0;
    int cxc = 0;          // receivables written
    int cxp = 0;          // payables written
    int documentosFallidos = 0;
    QStringList motivos;
};

// Saves each row as a line of the voucher with the editor's checks (the
// voucher is opened, its header created when missing; a closed period
// refuses every row); DOCUMENTO is `prefijo` + column 10. A line on an
// account of receivables by document ('B') opens a CXC with the column-10
// number as CONSECUTIVO, one of payables ('A') a CXP numbered by the
// company's payable numbering (never a number another payable holds), in the
// line's own transaction: a document that cannot be written ("Cxc XX",
// "Cxp XX") leaves its row "Rechazada" and nothing of it written. Rows
// `primera`..`ultima` (0 or past the sheet's last row: the sheet's last row).
ResultadoEditor importarEnComprobante(const QSqlDatabase &db, int usuario, const QString &compania,
                                      const QString &tipo, int numero, const QDate &fecha, Xlsx::Sheet &hoja,
                                      int primera = 2, int ultima = 0, const QString &prefijo = kPrefijoDefecto);

} // namespace CanjeExcel
