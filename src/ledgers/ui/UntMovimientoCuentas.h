#pragma once
#include "MovimientoCuentas.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <functional>

class SpreadsheetSession;

// "Movimiento Por Cuenta": a year of movement per account laid out in a
// workbook, for the whole company or for one cost centre.
class TFrmMovimientoCuentas : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmMovimientoCuentas(QWidget *parent = nullptr);
    TFrmMovimientoCuentas(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<QString()> buscarCuenta;           // the account look-up (posting accounts)
    std::function<void(QWidget *parent)> actualizaSaldos;

    QComboBox *CmbCompania;
    QLabel *LblAno;
    QLineEdit *EdtDe;                 // "De"
    QLineEdit *EdtA;                  // "A"
    QComboBox *CmbCentroCosto;        // "Centro de Costos"
    QPushButton *BtnMovimiento;       // "Movimiento Año"
    QPushButton *BtnMovimientoCC;     // "Movimiento Año x CC"
    QPushButton *BtnActualizaSaldos;  // "Actualiza Saldos"
    QPushButton *BtnSalir;            // "Salir"
    QStatusBar *Estado;

    // The workbook written last (empty before the first).
    QString ultimoArchivo() const { return m_ultimo; }

public slots:
    void movimientoAno();
    void movimientoAnoCC();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void companiaElegida();
    void generar(bool porCentro);
    QSqlDatabase m_db;
    QString m_ultimo;
};
