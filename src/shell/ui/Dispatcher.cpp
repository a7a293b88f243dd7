#include "Dispatcher.h"

#include "ProtegerBd.h"
#include "Shell.h"

#include <QCoreApplication>
#include <QMap>
#include <QMessageBox>

#include <memory>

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

QList<int> ProgramasRegistrados() { return registry().keys(); }

namespace {
// Lower case, without accents, blanks collapsed: "Compañías " -> "companias".
QString comparable(const QString &texto)
{
    QString out;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out.simplified();
}
} // namespace

QString tituloSegunMenu(const QString &titulo, const QString &menu)
{
    const QString nombre = menu.simplified();
    if (nombre.isEmpty() || comparable(titulo).contains(comparable(nombre)))
        return titulo;
    return titulo.trimmed().isEmpty() ? nombre : nombre + QStringLiteral(" - ") + titulo.trimmed();
}

QDialog *creaPrograma(int numero, QWidget *parent, const QString &nombreMenu)
{
    const auto it = registry().constFind(numero);
    QDialog *w = it == registry().constEnd() ? nullptr : (*it)(parent);
    if (w)
        w->setWindowTitle(tituloSegunMenu(w->windowTitle(), nombreMenu));
    return w;
}

void setProgramStarter(ProgramStarter s) { starter() = std::move(s); }

bool startProgram(const QString &program, const QStringList &arguments) { return starter()(program, arguments); }

QString facturasProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/facturas"); }

int EjecutaPrograma(int numero, QWidget *parent, const QString &nombreMenu)
{
    if (numero == kProgramaFacturas) {
        if (!startProgram(facturasProgram()))
            QMessageBox::warning(parent, QStringLiteral("Corvela"),
                                 QStringLiteral("No se pudo iniciar el programa de facturación %1").arg(facturasProgram()));
        return 0;
    }
    if (!registry().contains(numero))
        return 0;
    // A window that cannot open its tables, or whose handler lets a database
    // refusal through, ends here with the error shown; the menu goes on.
    int result = 0;
    protegerBd([&] {
        std::unique_ptr<QDialog> window(creaPrograma(numero, parent, nombreMenu));
        if (window)
            result = window->exec();
    });
    return result;
}
