#pragma once
#include <QDate>
#include <QString>

#include <functional>

class QWidget;
struct DocumentoAbierto;

// The look-ups the voucher windows open, as replaceable calls: each opens
// the master-data look-up modally and returns false when nothing was chosen.
// Tests replace them with scripted answers.
namespace VoucherPickers {

// The account look-up, or the IFRS one for IFRS-only voucher types.
extern std::function<bool(QWidget *parent, bool niif, QString *cuenta)> cuenta;
extern std::function<bool(QWidget *parent, double *nit)> tercero;
extern std::function<bool(QWidget *parent, QString *centroCosto)> centroCosto;
extern std::function<bool(QWidget *parent, QString *placa)> vehiculo;
// The open documents of an account and third party (TFrmContabilizarCxp / CxpOm).
extern std::function<bool(QWidget *parent, const QString &compania, const QString &cuenta, double nit, bool otraMoneda,
                          DocumentoAbierto *elegido)>
    documento;
// The shared date picker.
extern std::function<bool(QWidget *parent, const QDate &inicial, QDate *fecha)> fecha;

} // namespace VoucherPickers
