#pragma once
#include "Sheet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Third parties and the chart of accounts exchanged with a spreadsheet: the
// blank template the user fills, the import of its rows (each row marked in
// the sheet with what became of it), the export of the whole table, and the
// associates' report for the supervisory authority.

// Progress of an import: the sheet row being read, how many rows are done and
// how many the range holds, and the key of the row (NIT or account).
using AvanceHoja = std::function<void(int fila, int hechas, int total, const QString &clave)>;

struct ResumenImportacion
{
    int grabados = 0;      // new rows
    int modificados = 0;   // existing rows updated
    int rechazados = 0;    // refused (mark and reason in the sheet)
    QStringList rechazos;  // "Fila 7: reason"
};

namespace HojaTerceros {

inline const QString kGrabado = QStringLiteral("Grabado");
inline const QString kRegrabado = QStringLiteral("Regrabado");
inline const QString kNoGrabo = QStringLiteral("No Grabo");

// The template's row 1 names the import's default columns one for one, and
// the export writes the same columns, so an exported sheet imports as it is.
// Column 2 holds the check digit, which the import recomputes from the NIT.
QStringList titulos();
constexpr int kColumnaMarca = 15;    // "Grabado", "Regrabado" or "No Grabo"
constexpr int kColumnaMotivo = 16;   // why a row was refused

struct Campo
{
    QString columna;     // of TERCEROS
    QString etiqueta;    // the check box
    bool marcado = true;
    int columnaHoja = 0;
};

struct Opciones
{
    int filaInicial = 2;
    int filaFinal = 10;
    QVector<Campo> campos = camposPorDefecto();   // NIT is always column 1
    static QVector<Campo> camposPorDefecto();
};

void plantilla(Xlsx::Sheet &hoja);

// Reads rows filaInicial..filaFinal. A row whose NIT exists takes the checked
// fields ("Regrabado"), a new NIT is inserted ("Grabado"); either way TIPODOC
// "13" composes RAZONSOCIAL from the name parts and DV is the NIT's check
// digit. A row that cannot be stored is marked "No Grabo" with its reason and
// the import goes on. Rows are written in batches, each batch one transaction.
// Throws std::invalid_argument (a Spanish message) for a bad row range or
// column box before any row is read.
ResumenImportacion importar(const QSqlDatabase &db, Xlsx::Sheet &hoja, const Opciones &opciones,
                            const AvanceHoja &avance = {});

// REGISTRO's name and NIT, "TERCEROS A Fecha : " and every third party in NIT order.
int exportar(const QSqlDatabase &db, Xlsx::Sheet &hoja, const QDate &hoy = QDate::currentDate());

// "Superintendencia de la Economia Solidaria": associates active, or
// withdrawn on or after `retiradosHasta`. The personal-data columns are read
// from the associates' table when the database has it and left empty
// otherwise. Returns the rows written.
int reporteSuperintendencia(const QSqlDatabase &db, Xlsx::Sheet &hoja, const QDate &retiradosHasta,
                            const QDate &hoy = QDate::currentDate());

} // namespace HojaTerceros

namespace HojaCuentas {

inline const QString kGrabado = QStringLiteral("Grabado");
inline const QString kModificado = QStringLiteral("mODIFICADO");
inline const QString kRechazado = QStringLiteral("Rechazado");

QStringList titulos();   // "Cuenta", "Cuenta Niif", "Descripcion"
constexpr int kColumnaMarca = 4;
constexpr int kColumnaMotivo = 5;

void plantilla(Xlsx::Sheet &hoja);
// An existing account takes DESCRIPCION and DESCRIPCIONOI from column 3
// ("mODIFICADO"); a new one is checked as the account window checks it (code
// and IFRS code at a configured level; CUENTANIIF and NIVELNIIF copy CUENTA and
// NIVEL when column 2 is empty) and inserted as a posting account ("Grabado");
// a refused row is marked "Rechazado" with its reason.
ResumenImportacion importar(const QSqlDatabase &db, Xlsx::Sheet &hoja, int filaInicial, int filaFinal,
                            const AvanceHoja &avance = {});
int exportar(const QSqlDatabase &db, Xlsx::Sheet &hoja, const QDate &hoy = QDate::currentDate());

} // namespace HojaCuentas
