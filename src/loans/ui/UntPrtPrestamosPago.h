#pragma once
#include "DateBox.h"
#include "Prestamos.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>
#include <memory>

// What the three settling windows share: the voucher preview and messages.
class TFrmPrtPrestamosBase : public QDialog
{
    Q_OBJECT
public:
    TFrmPrtPrestamosBase(QSqlDatabase db, QWidget *parent);
    std::function<void(const QString &texto)> mostrar;
    // Previews the voucher just written (company, type, number).
    std::function<void(const QString &compania, const QString &tipo, int numero)> verComprobante;

protected:
    QSqlDatabase m_db;
};

// 3005 / 3004: a payment of any amount, or the pay-off of the whole loan
// ("Pago Total Prestamo"), of a borrower's fixed-instalment loans.
class TFrmPrtPrestamosPago1 : public TFrmPrtPrestamosBase
{
    Q_OBJECT
public:
    explicit TFrmPrtPrestamosPago1(QWidget *parent = nullptr);
    TFrmPrtPrestamosPago1(QSqlDatabase db, QWidget *parent, bool total = false);

    QLineEdit *EdtNit;          // "Identificacion"
    QPushButton *BtnBuscar;
    DateBox *Calendario;        // the processing date
    QComboBox *CmbCaja;         // "Cuentas de Ingreso"
    QTableWidget *Grid;         // the borrower's loans
    QTableWidget *GridCuotas;   // pending instalments of the current loan
    QTableWidget *GridPagos;    // "Pagos Realizados"
    QLineEdit *EdtPago;         // "Pago" (payment window only)
    // "Marcamos la Cuota como Paga ?"
    std::function<bool()> confirmarMarca;
    QLabel *LblMora, *LblResultado;
    QPushButton *BtnCalcula, *BtnLiquida, *BtnCausar, *BtnSalir;

    void seleccionarNit(double nit);
    int prestamoActual() const;

public slots:
    void leer();
    void leerCuotas();
    void calcula();
    void marcarCuota(int fila);
    bool liquida();
    bool causar();

private:
    bool m_total;
    double m_nit = 0;
    QVector<int> m_numeros;
};

class TFrmPrtPrestamosPago2 : public TFrmPrtPrestamosPago1
{
    Q_OBJECT
public:
    explicit TFrmPrtPrestamosPago2(QWidget *parent = nullptr);
    TFrmPrtPrestamosPago2(QSqlDatabase db, QWidget *parent) : TFrmPrtPrestamosPago1(db, parent, true) {}
};

// 3003: the instalments due on a month's 30th charged to vehicle income.
class TFrmPrtPrestamosAProducidos : public TFrmPrtPrestamosBase
{
    Q_OBJECT
public:
    explicit TFrmPrtPrestamosAProducidos(QWidget *parent = nullptr);
    TFrmPrtPrestamosAProducidos(QSqlDatabase db, QWidget *parent);

    DateBox *Calendario;
    QTableWidget *Grid;
    QLabel *LblTotal;
    QPushButton *BtnContabilizar, *BtnSalir;

public slots:
    void leer();
    bool contabilizar();
};
