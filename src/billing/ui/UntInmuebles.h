#pragma once
#include "Inmuebles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSqlDatabase>
#include <functional>

class DateBox;

// The contract window: every field of one register row; closing it stores
// what was changed (when every amount reads as one).
class TFrmInmuebles : public QDialog
{
    Q_OBJECT
public:
    TFrmInmuebles(QSqlDatabase db, int contrato, QWidget *parent = nullptr);

    std::function<double()> buscarTercero;          // 0: none
    std::function<void(const QString &)> mostrar;

    QComboBox *CbTipo, *CbEstrato, *CbBloqueo;      // "Tipo de Inmueble", "Estrato", "Bloqueo"
    QLineEdit *EdPropietario, *EdArrendatario, *EdDireccion, *EdBarrio, *EdCiudad, *EdCentro;
    QLineEdit *EdCanon, *EdCanonIva, *EdAdmin, *EdAdminIva, *EdGastos, *EdSaldo;
    QLineEdit *EdCuentaCanon, *EdCuentaAdmin, *EdCuentaCanonIva, *EdCuentaAdminIva;
    DateBox *DtInicio, *DtFin;
    QCheckBox *ChkAmoblado, *ChkRetencion, *ChkReteIca, *ChkReteIva, *ChkAdmBase;

    // Reads the boxes and stores the row; false (and a message) when a value is wrong.
    bool guardar();

protected:
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QSqlDatabase m_db;
    Inmuebles::Contrato m_c;
};
