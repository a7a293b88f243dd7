/*
 * Registers program numbers 6001 and 7001 with their window factories. It also installs the hook
 * that opens the vehicle statement from the auxiliary-ledger window.
 */
#include "BillingPrograms.h"

#include "Database.h"
#include "Dispatcher.h"
#include "DmContabilidad.h"
#include "UntAlumnos.h"
#include "UntAuxiliaresEnt.h"
#include "UntExtractoVehiculos.h"
#include "UntInmueblesCatalogo.h"

void registerBillingPrograms()
{
    RegistraPrograma(6001, [](QWidget *parent) -> QDialog * { return new TFrmInmueblesCatalogo(parent); });
    RegistraPrograma(7001, [](QWidget *parent) -> QDialog * { return new TFrmAlumnos(parent); });
    TFrmAuxiliaresEnt::abrirExtractoVehiculos = [](QWidget *parent, const QString &compania) {
        // When no vehicle connection is registered, an invalid QSqlDatabase is passed on, and the
        // window checks it before building a statement.
        const QSqlDatabase vehiculos = QSqlDatabase::contains(Db::kVehicles) ? Db::database(Db::kVehicles) : QSqlDatabase();
        TFrmExtractoVehiculos w(Db::database(), vehiculos, compania, parent);
        w.exec();
    };
}
