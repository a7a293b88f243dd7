/*
 * Connects the invoice window to printing and its side tools. It turns the window's print format
 * and print choices into the layout module's format and options, then previews the invoice. It
 * also opens the resolution, invoice-report and format 1647 dialogs, and the spreadsheet import,
 * each modally.
 */
#include "FacturasHerramientas.h"

#include "FacturaLayouts.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntFacturasHerramientas.h"

#include <QFileDialog>
#include <QMessageBox>

namespace FacturasHerramientas {

namespace {

FacturaLayouts::Formato formatoDe(Formato f)
{
    // Formato::Cliente breaks out of the switch to the final return, so the client layout is also
    // what any value outside the two logo cases gets.
    switch (f) {
    case Formato::ConLogo: return FacturaLayouts::Formato::ConLogo;
    case Formato::SinLogo: return FacturaLayouts::Formato::SinLogo;
    case Formato::Cliente: break;
    }
    return FacturaLayouts::Formato::Cliente;
}

} // namespace

void imprimir(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero,
              Formato formato, const OpcionesImpresion &opciones)
{
    protegerBd([&] {
        FacturaLayouts::Opciones o;
        o.copiaCliente = opciones.copiaCliente;
        // A default-constructed QFont means no font was chosen with "Letra Del Detalle". Only a
        // chosen font overrides the layout's detail family, size, bold and italic.
        if (opciones.letraDetalle != QFont()) {
            o.familiaDetalle = opciones.letraDetalle.family();
            o.puntosDetalle = opciones.letraDetalle.pointSizeF();
            o.negritaDetalle = opciones.letraDetalle.bold();
            o.cursivaDetalle = opciones.letraDetalle.italic();
        }
        o.pedido = opciones.pedido;
        o.remision = opciones.remision;
        o.representante = opciones.representante;
        o.codigoUsuario = UsuarioActual;
        const FacturaLayouts::Formato f = formatoDe(formato);
        // Only the client format reads the owner's layout from the database. The logo formats pass
        // an empty FormatoPropio to both fuente and layout.
        const FacturaLayouts::FormatoPropio propio = f == FacturaLayouts::Formato::Cliente
                                                         ? FacturaLayouts::formatoDelPropietario(db)
                                                         : FacturaLayouts::FormatoPropio{};
        std::unique_ptr<Rpt::RecordSource> src = FacturaLayouts::fuente(db, compania, tipo, numero, f, propio, o);
        // The source is advanced once, to learn whether the invoice exists and to take the report
        // title from its first record. rewind then puts it back, so the preview starts from the
        // first record.
        if (!src->next()) {
            QMessageBox::information(parent, QStringLiteral("Facturas P"),
                                     QStringLiteral("No existe la factura %1 del tipo %2.").arg(numero).arg(tipo.trimmed()));
            return;
        }
        Rpt::Report rep = FacturaLayouts::layout(f, propio, o);
        rep.setTitle(FacturaLayouts::titulo(*src));
        src->rewind();
        // The source is moved into the preview, so src must not be used after this call.
        Rpt::PreviewWindow::preview(rep, std::move(src), parent);
    });
}

bool tieneFormatoPropio(const QSqlDatabase &db)
{
    bool propio = false;
    // propio is written only inside the lambda, so the function returns false unless that
    // assignment runs.
    protegerBd([&] { propio = FacturaLayouts::tieneFormatoPropio(db); });
    return propio;
}

void abrirResolucion(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    TFrmResolucionFacturacion w(parent, db, compania, tipo);
    w.exec();
}

void abrirInforme(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    Facturacion::TFrmInforme w(parent, db, compania, tipo);
    w.exec();
}

void abrirFormato1647(QWidget *parent, const QSqlDatabase &db)
{
    TFrmFormato1647 w(parent, db);
    w.exec();
}

bool importarLineas(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero)
{
    const QString archivo = QFileDialog::getOpenFileName(parent, QStringLiteral("Excel Movimiento"), QString(),
                                                         QStringLiteral("Libros de Excel (*.xlsx)"));
    // A cancelled file dialog returns an empty path: no import window opens and the caller is told
    // nothing was added.
    if (archivo.isEmpty())
        return false;
    TFrmFacturasCrearExcel w(parent, db, compania, tipo, numero, archivo);
    w.exec();
    // True only when the import window reports added lines, so the caller reloads the invoice only
    // when it changed.
    return w.agregadas() > 0;
}

} // namespace FacturasHerramientas
