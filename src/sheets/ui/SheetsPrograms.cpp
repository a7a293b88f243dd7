/*
 * Registers program 35 as the reports dialog and sets the third party and account windows' hooks
 * so each runs its spreadsheet dialog modally.
 */
#include "SheetsPrograms.h"

#include "Dispatcher.h"
#include "UntCuentas.h"
#include "UntCuentasExcel.h"
#include "UntExcel.h"
#include "UntTerceros.h"
#include "UntTercerosExcel.h"

void registerSheetsPrograms()
{
    RegistraPrograma(35, [](QWidget *parent) -> QDialog * { return new TFrmExcel(parent); });
    TFrmTerceros::abrirHojaTerceros = [](QWidget *parent) {
        TFrmTercerosExcel w(parent);
        w.exec();
    };
    TFrmCuentas::abrirHojaCuentas = [](QWidget *parent) {
        TFrmCuentasExcel w(parent);
        w.exec();
    };
}
