#include "Dispatcher.h"

#include "Shell.h"

#include <QCoreApplication>
#include <QMap>
#include <QMessageBox>

namespace {
QMap<int, ProgramFactory> &registry()
{
    static QMap<int, ProgramFactory> r;
    return r;
}
ProgramStarter &starter()
{
    static ProgramStarter s = [](const QString &program, const QStringList &args) {
        return OsShell::startDetached(program, args);
    };
    return s;
}
} // namespace

void RegistraPrograma(int numero, ProgramFactory factory) { registry().insert(numero, std::move(factory)); }

bool ProgramaRegistrado(int numero) { return numero == kProgramaFacturas || registry().contains(numero); }

void setProgramStarter(ProgramStarter s) { starter() = std::move(s); }

bool startProgram(const QString &program, const QStringList &arguments) { return starter()(program, arguments); }

QString facturasProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/facturas"); }

int EjecutaPrograma(int numero, QWidget *parent)
{
    if (numero == kProgramaFacturas) {
        if (!startProgram(facturasProgram()))
            QMessageBox::warning(parent, QStringLiteral("Corvela"),
                                 QStringLiteral("No se pudo iniciar el programa de facturación %1").arg(facturasProgram()));
        return 0;
    }
    const auto it = registry().constFind(numero);
    if (it == registry().constEnd())
        return 0;
    QDialog *window = (*it)(parent);
    if (!window)
        return 0;
    const int result = window->exec();
    delete window;
    return result;
}
