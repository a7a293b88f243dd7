#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <functional>

// "ACTUALIZACIÒN DE SALDOS": refreshes the ledgers' summary tables.
class TFrmActualizaSaldos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmActualizaSaldos(QWidget *parent = nullptr);
    TFrmActualizaSaldos(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> avisar;

    QCheckBox *ChkCuenta;          // "? Cuenta"
    QCheckBox *ChkCuentaNit;       // "? Cuenta Nit"
    QCheckBox *ChkCentroCosto;     // "? Cuenta Por Centro de Costos"
    QCheckBox *ChkProducto;        // "? Cuenta Centro Por Producto"
    QCheckBox *ChkPlaca;           // "? Placa (Activos Fijos)"
    QPushButton *BtnActualizar;    // "ACTUALIZAR"
    QPushButton *BtnSalir;
    QStatusBar *Estado;

public slots:
    void actualizar();

private:
    QSqlDatabase m_db;
};
