#include "CliCommands.h"

#include "Workbook.h"

#include <QFileInfo>

namespace {

// The most fields a sheet prints: a stray value far down and right (XFD1048576)
// would otherwise print some 17 thousand million empty fields.
constexpr qint64 kMaxFields = 10000000;

// hoja FILE.xlsx [--hoja N]: the cells of one sheet as tab-separated text,
// rows 1 to the last row with a value, columns 1 to the last column with a
// value, each cell as Xlsx::CellValue::toString() gives it. Tabs and line
// breaks inside a text become blanks so that each row stays one line. A sheet
// whose rows times columns pass kMaxFields is refused.
int hoja(const QStringList &args, CliContext &ctx)
{
    QString file;
    int number = 1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--hoja")) {
            if (++i >= args.size())
                throw CliError(QStringLiteral("Falta el número de hoja después de --hoja"));
            bool ok = false;
            number = args.at(i).toInt(&ok);
            if (!ok)
                throw CliError(QStringLiteral("Número de hoja no válido: %1").arg(args.at(i)));
        } else if (a.startsWith(QLatin1String("--"))) {
            throw CliError(QStringLiteral("Opción desconocida: %1").arg(a));
        } else if (file.isEmpty()) {
            file = a;
        } else {
            throw CliError(QStringLiteral("Faltan o sobran argumentos"));
        }
    }
    if (file.isEmpty())
        throw CliError(QStringLiteral("Faltan o sobran argumentos"));

    QString why;
    const std::optional<Xlsx::Workbook> book = Xlsx::Workbook::load(file, &why);
    if (!book)
        throw CliError(why);
    if (number < 1 || number > book->sheetCount())
        throw CliError(QStringLiteral("El libro tiene %1 hoja(s); no existe la hoja %2").arg(book->sheetCount()).arg(number));

    const Xlsx::Sheet &sheet = book->sheet(number);
    const int rows = sheet.lastRow();
    const int cols = sheet.lastColumn();
    if (qint64(rows) * cols > kMaxFields)
        throw CliError(QStringLiteral("La hoja %1 llega hasta la fila %2 y la columna %3: pasa de las 10.000.000 de "
                                      "celdas que se muestran como texto")
                           .arg(number)
                           .arg(rows)
                           .arg(Xlsx::Sheet::cellName(1, cols).chopped(1)));
    for (int r = 1; r <= rows; ++r) {
        QStringList fields;
        fields.reserve(cols);
        for (int c = 1; c <= cols; ++c) {
            QString text = sheet.text(r, c);
            for (QChar &ch : text)
                if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
                    ch = QLatin1Char(' ');
            fields.append(text);
        }
        ctx.out << fields.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

} // namespace

QList<CliCommand> sheetCommands()
{
    return {
        {QStringLiteral("hoja"), QStringLiteral("hoja FILE.xlsx [--hoja N]"), hoja},
    };
}
