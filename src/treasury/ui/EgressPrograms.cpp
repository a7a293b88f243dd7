/*
 * Registers the egress windows 54 and 55 and installs imprimirEgreso as the voucher browser's
 * print hook. That hook asks for the egress value when Egresos::Generador says one is needed,
 * stores it, and then opens the cheque reprint for the same company, type and number.
 */
#include "TreasuryPrograms.h"

#include "Dispatcher.h"
#include "Egresos.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntContabilizar.h"
#include "UntTesChequesEnt1.h"
#include "UntTesEgresos.h"
#include "UntTesEgresosXg.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {

// "Imprimir" on a disbursement voucher of the voucher browser: the egress
// gets its value when it has none (asked here), then the cheque reprint
// opens on it.
bool imprimirEgreso(QWidget *parent, QSqlDatabase db, const QString &compania, const QString &tipo, int numero)
{
    // Set only on the lambda's last line, so a cancel, an unrecoverable error or anything else
    // that leaves the lambda early skips the reprint.
    bool abrir = false;
    protegerBd([&] {
        Egresos::Generador egresos(db, UsuarioActual);
        if (egresos.necesitaValor(compania, tipo, numero)) {
            // The loop ends only on a stored value, a voided egress, a cancel or an unrecoverable
            // error.
            for (;;) {
                bool ok = false;
                const QString texto = QInputDialog::getText(parent, QStringLiteral("Valor Egreso"),
                                                            QStringLiteral("Digite Valor Del Egreso"), QLineEdit::Normal,
                                                            QString(), &ok);
                // Leaves the protegerBd lambda, not imprimirEgreso; abrir stays false.
                if (!ok)
                    return;
                const Fmt::Parsed valor = Fmt::parseAmount(texto);
                if (!valor.ok) {
                    QMessageBox::warning(parent, QStringLiteral("Valor Egreso"), valor.error);
                    // An unparsable amount asks again.
                    continue;
                }
                const Egresos::Resultado r = egresos.fijarValor(compania, tipo, numero, valor.value);
                if (!r) {
                    QMessageBox::warning(parent, QStringLiteral("Valor Egreso"), r.mensaje);
                    // A voided egress falls through to the reprint, a rejected value asks again,
                    // and any other message ends without reprinting.
                    if (r.mensaje == Egresos::kYaAnulado)
                        break;   // a voided egress reprints as it is
                    if (r.mensaje == Egresos::kValorEgreso)
                        continue;
                    return;
                }
                break;
            }
        }
        abrir = true;
    });
    if (abrir) {
        TFrmTesChequesEnt1 reimprimir(compania, tipo, numero, parent);
        reimprimir.exec();
    }
    // Returns true in every case, whether or not the reprint opened.
    return true;
}

} // namespace

void registerEgressPrograms()
{
    RegistraPrograma(54, [](QWidget *parent) -> QDialog * { return new TFrmTesEgresos(parent); });
    RegistraPrograma(55, [](QWidget *parent) -> QDialog * { return new TFrmTesEgresosXg(parent); });
    // The voucher browser calls this static hook.
    TFrmContabilizar::imprimirEgreso = imprimirEgreso;
}
