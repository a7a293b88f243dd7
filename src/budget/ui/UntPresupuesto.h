#pragma once
#include "BalanceReports.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// "Ejecución Presupuestal": the company's budget of its year beside what the
// ledger shows, its actuals taken from the ledger and the execution report.
class TFrmPresupuesto : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPresupuesto(QWidget *parent = nullptr);
    TFrmPresupuesto(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void(BalanceReports::Informe &inf)> previsualizar;

    QComboBox *CmbCompania;
    QLabel *LblAno;
    QTableWidget *Grid;            // "Presupuesto"
    QPushButton *BtnActualizar;    // "Actualizar Presupuesto"
    QComboBox *CmbPeriodo;         // "Periodo": "01" .. "12"
    QPushButton *BtnInforme;       // "Informe"
    QPushButton *BtnSalir;

public slots:
    void leer();
    void actualizar();
    void informe();

private:
    QSqlDatabase m_db;
    QString m_vigencia;
};
