#include "TreasuryPrograms.h"

#include "Session.h"
#include "UntContabilizar.h"
#include "UntContabilizarExcel.h"

void registerTreasuryPrograms()
{
    registerPayablesPrograms();
    registerEgressPrograms();
    registerBankPrograms();
    registerPagosPrograms();
    registerCajaMenorPrograms();
    registerRendicionPrograms();
    registerCarteraPrograms();
    registerRecibosPrograms();
    registerRecibosYPrograms();
    // "I O" of the voucher browser: vouchers to and from spreadsheets.
    TFrmContabilizar::abrirIntercambio = [](QWidget *parent, QSqlDatabase db, const QString &compania) {
        TFrmContabilizarExcel w(db, compania, UsuarioActual, parent);
        w.exec();
    };
}
