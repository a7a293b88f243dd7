#pragma once
#include "BalanceReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTabWidget>
#include <functional>

// "Reportes de Balances": prints, files and exports the balance the last
// preparation left for a company (trial balance, statements, ledger and
// inventory books, detailed balances, spreadsheets).
class TFrmBalancePruebaReportes : public QDialog
{
    Q_OBJECT
public:
    TFrmBalancePruebaReportes(QSqlDatabase db, const QString &compania, QWidget *parent = nullptr);

    // How a report is shown; by default the preview. Tests replace it.
    std::function<void(BalanceReports::Informe &informe)> mostrar;
    // How messages are shown.
    std::function<void(const QString &texto)> avisar;

    BalanceReports::Opciones opciones() const;

    QLabel *LbCompania;
    QLabel *LbPeriodo;
    QComboBox *CbNivel;
    QLineEdit *EdCuentaInicial;
    QLineEdit *EdCuentaFinal;
    QComboBox *CbClase;            // "Balance de Prueba"
    QCheckBox *ChkPlano;           // "Generar Plano ?"
    QLineEdit *EdArchivo;          // "Archivo a Generar : "
    QCheckBox *ChkMovimiento;      // "? Movimiento del periodo"
    QCheckBox *ChkFirmado;
    QCheckBox *ChkDetallado;
    QComboBox *CbClaseExcel;
    QCheckBox *ChkDetalladoExcel;
    QCheckBox *ChkMovimientoExcel;
    QTabWidget *Paginas;
    QPushButton *BtnBalancePrueba, *BtnBalanceGeneral, *BtnEstadoResultados, *BtnMayor, *BtnInventario;
    QPushButton *BtnExcelPrueba, *BtnExcelResultados, *BtnExcelGeneral;
    QPushButton *BtnDetallado, *BtnInventarioDetallado;
    QPushButton *BtnIntegrar;
    QPushButton *BtnSalir;
    QStatusBar *Estado;

public slots:
    void imprimir(int cual);        // 0 trial balance ... 6 detailed inventory
    void exportar(BalanceReports::Hoja tipo);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void claseCambiada();
    QSqlDatabase m_db;
    QString m_compania;
    QString m_periodo;
    bool m_planoEscrito = false;
};

// The IFRS variant over BALANCESNIIF.
class TFrmBalancePruebaReportesNiif : public QDialog
{
    Q_OBJECT
public:
    TFrmBalancePruebaReportesNiif(QSqlDatabase db, const QString &compania, QWidget *parent = nullptr);

    std::function<void(BalanceReports::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;

    QLabel *LbPeriodo;             // "Periodo Preparado:"
    QComboBox *CbNivel;
    QCheckBox *ChkMovimiento;      // "Informar Solo Movimiento?"
    QCheckBox *ChkFirmado;
    QPushButton *BtnBalancePrueba, *BtnExcelPrueba, *BtnSituacion, *BtnResultados, *BtnSalir;

    BalanceReports::Opciones opciones() const;

private:
    QSqlDatabase m_db;
    QString m_compania;
};
