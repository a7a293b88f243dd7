/*
 * Default implementations of the hooks the cash-receipt windows share. Each std::function wraps a
 * Qt dialog and can be reassigned at run time. pedirNumero is built on pedirTexto and mostrar, so
 * replacing those also changes how it prompts and reports errors.
 */
#include "UntTesRcComun.h"

#include "Database.h"
#include "Format.h"
#include "PreviewWindow.h"

#include <QInputDialog>
#include <QMessageBox>

namespace RecibosUi {

std::function<void(QWidget *, const QString &)> mostrar = [](QWidget *parent, const QString &texto) {
    QMessageBox::information(parent, QStringLiteral("Recibos de Caja"), texto);
};

std::function<bool(QWidget *, const QString &)> confirmar = [](QWidget *parent, const QString &texto) {
    return QMessageBox::question(parent, QStringLiteral("Recibos de Caja"), texto, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
};

std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme =
    [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };

// *texto is both the initial text of the dialog and the place the typed text is stored. The return
// value is the dialog's ok flag.
std::function<bool(QWidget *, const QString &, const QString &, QString *)> pedirTexto =
    [](QWidget *parent, const QString &titulo, const QString &rotulo, QString *texto) {
        bool ok = false;
        *texto = QInputDialog::getText(parent, titulo, rotulo, QLineEdit::Normal, *texto, &ok);
        return ok;
    };

QSqlDatabase db()
{
    return Db::database(Db::kMain);
}

QString monto(double valor)
{
    // Formats amounts with thousands separators and two decimals.
    return Fmt::formatFloat(QStringLiteral("###,###.00"), valor);
}

// The typed text is trimmed before parsing. The method returns 0 when cancelled, -1 for unparsable
// text after showing kNumeroInvalido, and otherwise the parsed value.
int pedirNumero(QWidget *parent)
{
    QString texto;
    if (!pedirTexto(parent, QStringLiteral("Cambia Consecutivo"), QStringLiteral("Número Recibo de Caja"), &texto))
        return 0;
    const Fmt::Parsed p = Fmt::parseInteger(texto.trimmed(), 1);
    if (!p.ok) {
        mostrar(parent, kNumeroInvalido);
        return -1;
    }
    return int(p.value);
}

} // namespace RecibosUi
