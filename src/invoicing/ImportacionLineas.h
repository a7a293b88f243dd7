#pragma once
#include "Facturas.h"

#include <QString>
#include <QStringList>

#include <functional>

// "Relacion": invoice lines read from rows of the first sheet of a workbook.
// Row r gives one line: columns B to F are the number and reference that
// open the description, two more texts and the unit value. A line the
// invoice refuses is marked "Rechazada" in column G of its row, and the
// workbook is then saved again in place (temporary file renamed).
namespace ImportacionLineas {

inline const QString kRechazada = QStringLiteral("Rechazada");

// The description of a row: b (a number) formatted "###,###." and, when
// shorter than 15 characters, right-aligned in 15 and followed by " " + c;
// then padded with blanks, cut to 39 characters and followed by
// " " + d + " - " + e.
QString descripcion(double b, const QString &c, const QString &d, const QString &e);

struct Resultado
{
    bool ok = false;           // false: the workbook could not be read or saved, or a row stopped it
    QString mensaje;           // Spanish: why it stopped
    int agregadas = 0;
    int rechazadas = 0;
    int filaDetenida = 0;      // the row whose B or F is not a number (0: none)
    QStringList motivos;       // why rows were refused, each naming its row
};

// Rows `inicial` to `final` of `archivo` into invoice `numero` (nothing when
// final < inicial). A B or F cell that is not a number stops the import at
// that row; the lines added before it stay. `progreso` gets each row and
// the text of its column C.
Resultado importar(Facturas::Facturador &facturador, const QString &nombreUsuario, const QString &compania,
                   const QString &tipo, int numero, const QString &archivo, int inicial, int final,
                   const std::function<void(int fila, const QString &c)> &progreso = {});

} // namespace ImportacionLineas
