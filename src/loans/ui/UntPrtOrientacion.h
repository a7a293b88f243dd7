#pragma once
#include "Amortizacion.h"
#include "BalanceReports.h"
#include "DateBox.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// "Orientación de Creditos": the fixed-instalment schedule of an amount for a
// client, shown and printed as a quotation. Also the schedule step of the
// fixed-instalment loan form (with its data filled in).
class TFrmPrtOrientacion : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrtOrientacion(QWidget *parent = nullptr);
    TFrmPrtOrientacion(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void(BalanceReports::Informe &inf)> previsualizar;

    QLineEdit *EdtValor, *EdtCuotas, *EdtInteres, *EdtSeguro, *EdtNit;
    QLabel *LblCliente;
    DateBox *EdtFecha;
    QPushButton *BtnCliente, *BtnProyectar, *BtnImprimir, *BtnSalir;
    QTableWidget *Grid;   // Cuota, Vencimiento, Capital, Intereses, Seguro, Valor Cuota, Saldo

    // The data of the boxes; false (with the message shown) when one is wrong.
    bool datos(Amortizacion::Datos *d);
    QVector<Amortizacion::Cuota> cuotas() const { return m_cuotas; }

public slots:
    bool proyectar();
    void imprimir();

private:
    void cliente(double nit);
    QSqlDatabase m_db;
    QVector<Amortizacion::Cuota> m_cuotas;
    Amortizacion::Datos m_datos;
    double m_nit = 0;
};
