#pragma once
#include "RecordSource.h"
#include "Report.h"
#include "Schema.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>

// The printed invoice: the two general layouts ("Facturar Con Logo",
// "Facturar Sin Logo"), the generic customer layout for pre-printed
// stationery, and the ten layouts of owners with stationery of their own
// (TFrmLayoutCliente1 ... TFrmLayoutCliente10). Which owner layout "Factura
// Cliente" prints is installation data: the table FORMATOFACTURAPROPIETARIO
// maps the installation owner's NIT (REGISTRO.NIT) to the layout number.
namespace FacturaLayouts {

// The owner table (created by start-up and repair with the invoice tables).
void registerSchema(Db::SchemaRegistry &r);

enum class Formato { ConLogo, SinLogo, Cliente };

// What the invoice window passes besides the invoice.
struct Opciones
{
    bool copiaCliente = false;        // "COPIA CLIENTE" shows only on the customer copy
    QString familiaDetalle;           // "Letra Del Detalle"; empty: the report's font
    double puntosDetalle = 0;
    bool negritaDetalle = false;
    bool cursivaDetalle = false;
    QString pedido, remision, representante;
    int codigoUsuario = 0;            // signed-in user: "Elaborado"
};

// One owner layout of the table.
struct FormatoPropio
{
    int numero = 0;                   // 1 .. 10; 0: the generic customer layout
    QString digitoFijo;               // owner 8: the check digit printed after the company NIT
    QString leyenda;                  // owner 8: the fixed sentence with its resolution
};

// The layout of the installation owner: the lowest layout number whose NIT
// is REGISTRO.NIT; numero 0 when the owner has none.
FormatoPropio formatoDelPropietario(const QSqlDatabase &db);
// True when the installation owner has a layout of its own.
bool tieneFormatoPropio(const QSqlDatabase &db);
// "TFrmLayoutCliente1" ... "TFrmLayoutCliente10", "TFrmFacturas02SinLogoTrm1",
// "TFrmFacturas02ConLogo", "TFrmFacturas02SinLogo".
QString nombreLayout(Formato f, int numeroPropio);

// The records the layouts read: one per invoice line (an invoice without
// lines gives one record without line fields), each with the invoice header,
// the customer, the company, the type's series and resolution, the payment
// term ("FORMAPAGO"), the printed dates ("FECHATEXTO", "VENCETEXTO" and the
// date "VENCIMIENTO") and the amount in words ("LETRAS"), worked out for the
// layout asked for. Empty when the invoice does not exist.
std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const QString &compania, const QString &tipo,
                                          int numero, Formato formato, const FormatoPropio &propio,
                                          const Opciones &opciones);

// The layout definitions, titled kTituloFactura.
Rpt::Report layout(Formato formato, const FormatoPropio &propio, const Opciones &opciones);

// The title of a printed invoice (preview window, document name, PDF
// title): "Factura de Venta" and the number as the layout prints it, read
// from the current record of `src` ("Factura de Venta FE 12").
inline const QString kTituloFactura = QStringLiteral("Factura de Venta");
QString titulo(const Rpt::RecordSource &src);

// Lays the invoice out on the layout (Cliente: the owner's, through the
// table) and writes it to a file (.pdf, .png, .txt, .html) through the
// output-file rule. False with a Spanish message when the invoice does not
// exist or the file cannot be written.
bool imprimir(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, Formato formato,
              const Opciones &opciones, const QString &path, QString *error = nullptr);

// The billing-resolution texts: the company's (copied into a new invoice as
// its observations) and the invoice type's (printed in the legal-text box).
struct Resoluciones
{
    QString compania;
    QString tipo;
    bool hayTipo = false;      // the company has that invoice type
};
Resoluciones leerResoluciones(const QSqlDatabase &db, const QString &compania, const QString &tipo);
// Each stores one text in its own transaction; throw Db::DbError when refused.
void guardarResolucionCompania(const QSqlDatabase &db, const QString &compania, const QString &texto);
void guardarResolucionTipo(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QString &texto);

} // namespace FacturaLayouts
