#include "VoucherPickers.h"

#include "OpenDocuments.h"
#include "SeleccionTerceros.h"
#include "UntBuscaCuentas.h"
#include "UntBuscaCuentasNiif.h"
#include "UntBuscarCentroCosto.h"
#include "UntBuscarTercero.h"
#include "UntBuscarVehiculo.h"
#include "UntCalendario.h"
#include "UntContabilizarCxp.h"

namespace VoucherPickers {

std::function<bool(QWidget *, bool, QString *)> cuenta = [](QWidget *parent, bool niif, QString *out) {
    if (niif) {
        ModoCuentasNiif = QLatin1Char('S');
        CuentaNiifSeleccionada.clear();
        TFrmBuscaCuentasNiif dlg(parent);
        dlg.exec();
        *out = CuentaNiifSeleccionada;
    } else {
        CuentaSeleccionada.clear();
        TFrmBuscaCuentas dlg(parent);
        dlg.exec();
        *out = CuentaSeleccionada;
    }
    return !out->isEmpty();
};

std::function<bool(QWidget *, double *)> tercero = [](QWidget *parent, double *out) {
    NitSeleccionado = 0;
    TFrmBuscarTercero dlg(parent);
    dlg.exec();
    *out = NitSeleccionado;
    return NitSeleccionado != 0;
};

std::function<bool(QWidget *, QString *)> centroCosto = [](QWidget *parent, QString *out) {
    TFrmBuscarCentroCosto dlg(parent);
    dlg.exec();
    *out = CentroCostoSeleccionado;
    return !out->isEmpty();
};

std::function<bool(QWidget *, QString *)> vehiculo = [](QWidget *parent, QString *out) {
    PlacaSeleccionada.clear();
    TFrmBuscarVehiculo dlg(parent);
    dlg.exec();
    *out = PlacaSeleccionada;
    return !out->isEmpty();
};

std::function<bool(QWidget *, const QString &, const QString &, double, bool, DocumentoAbierto *)> documento =
    [](QWidget *parent, const QString &compania, const QString &cuenta, double nit, bool otraMoneda,
       DocumentoAbierto *out) {
        TFrmContabilizarCxp dlg(compania, cuenta, nit, otraMoneda, parent);
        dlg.exec();
        if (!dlg.elegido())
            return false;
        *out = *dlg.elegido();
        return true;
    };

std::function<bool(QWidget *, const QDate &, QDate *)> fecha = [](QWidget *parent, const QDate &inicial, QDate *out) {
    TFrmCalendario cal(parent);
    if (!cal.pedirFecha(inicial))
        return false;
    *out = FechaCalendario;
    return true;
};

} // namespace VoucherPickers
