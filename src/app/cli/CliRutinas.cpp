#include "CliCommands.h"

#include "DigitoVerificacion.h"
#include "MontoEscrito.h"

#include <stdexcept>

namespace {

// A peso amount as typed on the command line: digits with an optional
// decimal point or comma ("1234.5", "1234,5").
double parseAmount(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || t.isEmpty())
        throw CliError(QStringLiteral("El valor '%1' no es un número (use por ejemplo 1234.50)").arg(text));
    if (v < 0)
        throw CliError(QStringLiteral("El valor %1 es negativo; se escriben en letras valores desde cero").arg(text));
    return v;
}

QString amountInWords(double value, bool english)
{
    try {
        return english ? MontoEscritoUS(value) : MontoEscrito(value);
    } catch (const std::exception &e) {
        throw CliError(QString::fromStdString(e.what()));
    }
}

// rutina digito NIT | monto-escrito VALOR | monto-escrito-us VALOR
int rutina(const QStringList &args, CliContext &ctx)
{
    if (args.isEmpty())
        throw CliError(QStringLiteral("Falta la rutina: digito, monto-escrito o monto-escrito-us"));
    const QString name = args.first();
    if (args.size() != 2)
        throw CliError(args.size() < 2 ? QStringLiteral("Falta el valor de la rutina %1").arg(name)
                                       : QStringLiteral("Sobra el argumento: %1").arg(args.at(2)));
    const QString value = args.at(1);
    if (name == QLatin1String("digito")) {
        QString message;
        if (!validarNit(value, &message))
            throw CliError(message);
        ctx.out << DigitoVerificacion(value.trimmed()) << '\n';
    } else if (name == QLatin1String("monto-escrito")) {
        ctx.out << amountInWords(parseAmount(value), false) << '\n';
    } else if (name == QLatin1String("monto-escrito-us")) {
        ctx.out << amountInWords(parseAmount(value), true) << '\n';
    } else {
        throw CliError(QStringLiteral("Rutina desconocida: %1 (digito, monto-escrito o monto-escrito-us)").arg(name));
    }
    return 0;
}

} // namespace

QList<CliCommand> rutinaCommands()
{
    return {
        {QStringLiteral("rutina"), QStringLiteral("rutina digito NIT | monto-escrito VALOR | monto-escrito-us VALOR"),
         rutina},
    };
}
