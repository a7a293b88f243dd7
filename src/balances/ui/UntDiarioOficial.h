#pragma once
#include "DiarioOficial.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// The official journal (program 43): chooses company, months and level,
// prepares DIARIOOFICIAL and prints it with or without heading.
class TFrmDiarioOficial : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDiarioOficial(QWidget *parent = nullptr);   // the main connection
    TFrmDiarioOficial(QSqlDatabase db, QWidget *parent);

    std::function<void(BalanceReports::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;

    QComboBox *CbCompania;
    QLabel *LbNit, *LbAno;
    QPushButton *BtnPrimero, *BtnAnterior, *BtnSiguiente, *BtnUltimo, *BtnRefrescar;
    QComboBox *CbPeriodoInicial;   // "Periodo Incial"
    QComboBox *CbPeriodoFinal;
    QComboBox *CbNivel;
    QLabel *LbFechas;
    QPushButton *BtnOk, *BtnPreparar, *BtnDiario, *BtnDiarioSinEncabezado, *BtnSalir;
    QTableWidget *GrdCuentas, *GrdTipos;

    QString compania() const;
    DiarioOficial::Periodo periodo() const;

public slots:
    void ok();
    void preparar();
    void imprimir(bool conEncabezado);

private:
    void companiaCambiada();
    void fechas();
    void cuentaCambiada();
    QSqlDatabase m_db;
};
