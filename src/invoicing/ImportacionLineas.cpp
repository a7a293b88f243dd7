/*
 * Imports invoice lines from the first sheet of a workbook. importar turns each row from inicial
 * to final into a one-unit line without VAT, its description built by descripcion from columns B
 * to E and its value taken from column F, and hands it to the Facturador. Rows the invoice refuses
 * are counted, explained and marked in column G, and the workbook is saved back only when at least
 * one row was marked.
 */
#include "ImportacionLineas.h"

#include "CellValue.h"
#include "Database.h"
#include "Format.h"
#include "SpreadsheetMessages.h"
#include "UserMessage.h"
#include "Workbook.h"

#include <optional>

namespace ImportacionLineas {

QString descripcion(double b, const QString &c, const QString &d, const QString &e)
{
    QString s = Fmt::formatFloat(QStringLiteral("###,###."), b);
    // Example: a formatted number of 5 characters gets 10 leading blanks, then a blank and c; one
    // of 15 or more characters is kept as is and c is left out.
    if (s.size() < 15)
        s = s.rightJustified(15, QLatin1Char(' ')) + QLatin1Char(' ') + c;
    // Padding before cutting makes the part before d exactly 39 characters, whether it was shorter
    // or longer.
    s = (s + QString(48, QLatin1Char(' '))).left(39);
    return s + QLatin1Char(' ') + d + QStringLiteral(" - ") + e;
}

namespace {

// A cell read as a number: a number cell, or a text the strict parser reads.
std::optional<double> numero(const Xlsx::CellValue &v, QString *error)
{
    if (v.type() == Xlsx::CellValue::Type::Number)
        return v.number();
    const Fmt::Parsed p = Fmt::parseAmount(v.toString().trimmed(), true, 4);
    // The parser's reason reaches the caller through *error and ends up in the stop message.
    if (!p.ok) {
        *error = p.error;
        return std::nullopt;
    }
    return p.value;
}

} // namespace

Resultado importar(Facturas::Facturador &facturador, const QString &nombreUsuario, const QString &compania,
                   const QString &tipo, int numero, const QString &archivo, int inicial, int final,
                   const std::function<void(int, const QString &)> &progreso)
{
    Resultado r;
    QString error;
    Xlsx::Workbook::LoadFailure falla = Xlsx::Workbook::LoadFailure::None;
    std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(archivo, &error, &falla);
    if (!wb) {
        r.mensaje = (falla == Xlsx::Workbook::LoadFailure::NotAWorkbook ? SpreadsheetMessages::NotASpreadsheet
                                                                        : SpreadsheetMessages::CannotOpen)
                    + QLatin1Char('\n') + error;
        return r;
    }
    if (wb->sheetCount() < 1) {
        r.mensaje = SpreadsheetMessages::NotASpreadsheet + QStringLiteral("\nEl libro no tiene hojas.");
        return r;
    }
    Xlsx::Sheet &hoja = wb->sheet(1);
    r.ok = true;
    // Rows below 1 are raised to 1; when final is below the start no row runs and ok stays true.
    for (int fila = std::max(inicial, 1); fila <= final; ++fila) {
        const QString c = hoja.text(fila, 3);
        if (progreso)
            progreso(fila, c);
        QString porque;
        const std::optional<double> b = ImportacionLineas::numero(hoja.value(fila, 2), &porque);
        // F is parsed only when B parsed, so porque always holds the reason of the column the
        // message names: B when b failed, F otherwise.
        const std::optional<double> f = b ? ImportacionLineas::numero(hoja.value(fila, 6), &porque) : std::nullopt;
        if (!b || !f) {
            r.ok = false;
            r.filaDetenida = fila;
            r.mensaje = QStringLiteral("Fila %1, columna %2: %3").arg(fila).arg(b ? QStringLiteral("F") : QStringLiteral("B"),
                                                                             porque);
            // Lines saved from earlier rows stay in the invoice.
            break;
        }
        Facturas::Linea l;
        l.detalle = descripcion(*b, c, hoja.text(fila, 4), hoja.text(fila, 5));
        l.cantidad = 1;
        l.valorUnidad = *f;
        l.iva = false;
        l.porcentajeIva = 0;
        // A negative value is refused here, naming its row, as any line the
        // invoice refuses: marked, and the next row goes on.
        const QString negativa = Facturas::lineaNegativa(l, QStringLiteral("Fila %1").arg(fila));
        bool guardada = false;
        if (negativa.isEmpty()) {
            try {
                const Facturas::Resultado g = facturador.guardarLinea(compania, tipo, numero, l, nombreUsuario);
                guardada = g.ok;
                if (!g.ok)
                    r.motivos << QStringLiteral("Fila %1: %2").arg(fila).arg(g.mensaje);
            } catch (const Db::DbError &e) {
                r.motivos << QStringLiteral("Fila %1: %2").arg(fila).arg(Db::userMessage(e));
            }
        } else {
            r.motivos << negativa;
        }
        if (guardada) {
            ++r.agregadas;
        } else {
            ++r.rechazadas;
            hoja.setText(fila, 7, kRechazada);
        }
    }
    // A failed save sets ok false and replaces mensaje, including a stop message set earlier.
    if (r.rechazadas > 0 && !wb->save(archivo, &error)) {
        r.ok = false;
        r.mensaje = SpreadsheetMessages::CannotOpen + QLatin1Char('\n') + error;
    }
    return r;
}

} // namespace ImportacionLineas
