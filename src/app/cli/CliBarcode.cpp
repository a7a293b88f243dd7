/*
 * Implements the codigo-barras command. It parses one data argument and a --salida path, then
 * encodes the data with Gs1Barcode. It writes the symbol as a PNG image or a PDF, chosen by the
 * file's extension, and reports the module count and any encoder warning.
 */
#include "CliCommands.h"

#include "Gs1Barcode.h"
#include "OutputFile.h"

#include <QFileInfo>

namespace {

// Scanner-friendly PNG: 4 pixels a module (0.33 mm at about 300 dpi).
constexpr int kPngPixelsPerModule = 4;
// Bar height in modules; at 4 pixels a module the PNG bars are 200 pixels tall.
constexpr int kPngBarHeightModules = 50;
// The same module width is given to both the PNG and the PDF output.
constexpr double kModuleMm = 0.33;

// codigo-barras DATOS --salida FILE.png|FILE.pdf
int codigoBarras(const QStringList &args, CliContext &ctx)
{
    QString data;
    QString output;
    bool haveData = false;
    // Only --salida takes a value. Any other argument starting with -- is rejected, the first
    // plain argument is the data, and a second plain argument is an error.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--salida")) {
            if (i + 1 >= args.size())
                throw CliError(QStringLiteral("Falta el archivo después de --salida"));
            output = args.at(++i);
        } else if (a.startsWith(QLatin1String("--"))) {
            throw CliError(QStringLiteral("Opción desconocida: %1").arg(a));
        } else if (!haveData) {
            data = a;
            haveData = true;
        } else {
            throw CliError(QStringLiteral("Sobra el argumento: %1").arg(a));
        }
    }
    if (!haveData)
        throw CliError(QStringLiteral("Faltan los datos del código de barras, por ejemplo "
                                      "(415)7709998000018(8020)000123456789(3900)0001396000(96)20260310"));
    if (output.isEmpty())
        throw CliError(QStringLiteral("Falta --salida ARCHIVO.png o ARCHIVO.pdf"));
    // The suffix is lowercased, so SALIDA.PNG is accepted as png.
    const QString extension = QFileInfo(output).suffix().toLower();
    if (extension != QLatin1String("png") && extension != QLatin1String("pdf"))
        throw CliError(QStringLiteral("Formato de salida no reconocido: '%1' (use .png o .pdf)").arg(output));

    // Encoding comes before any file is opened, so invalid data leaves nothing on disk.
    Gs1Barcode barcode;
    QString error;
    if (!barcode.encode(data, &error))
        throw CliError(QStringLiteral("Datos no válidos para el código de barras: %1").arg(error));

    if (extension == QLatin1String("png")) {
        const QImage image = barcode.toImage(kPngPixelsPerModule, kPngBarHeightModules, true, kModuleMm);
        // The image is written into the OutputFile's device and only commit() finishes it; a
        // failed open, save or commit ends in CliError.
        OutputFile file(output);
        if (!file.open())
            throw CliError(file.errorString());
        if (!image.save(file.device(), "PNG"))
            throw CliError(QStringLiteral("No se pudo escribir el archivo %1").arg(output));
        if (!file.commit())
            throw CliError(file.errorString());
    } else if (!barcode.writePdf(output, kModuleMm, &error)) {
        throw CliError(error);
    }
    // The warning goes to the error stream after the file is written and does not change the exit
    // code.
    if (!barcode.warning().isEmpty())
        ctx.err << QStringLiteral("Aviso: %1\n").arg(barcode.warning());
    ctx.out << QStringLiteral("Código de barras escrito: %1 (%2 módulos)\n").arg(output).arg(barcode.modules());
    return 0;
}

} // namespace

// Registers codigo-barras with its usage line and handler.
QList<CliCommand> barcodeCommands()
{
    return {
        {QStringLiteral("codigo-barras"), QStringLiteral("codigo-barras DATOS --salida ARCHIVO.png|ARCHIVO.pdf"),
         codigoBarras},
    };
}
