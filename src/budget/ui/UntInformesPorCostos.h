#pragma once
#include "InformesCostos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QStatusBar>
#include <functional>

// "Informe Por centro De Costos": the movement of a period broken down by
// cost centre, the cost balances and the state of results per cost centre.
class TFrmInformesPorCostos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInformesPorCostos(QWidget *parent = nullptr);
    TFrmInformesPorCostos(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void(BalanceReports::Informe &inf)> previsualizar;
    std::function<QString()> buscarCuenta;
    std::function<QString()> elegirPlano;   // the save dialog of the text file

    QComboBox *CmbCompania;
    QLabel *LblVigencia;          // "Vigencia :"
    QLineEdit *EdtCuentaDe, *EdtCuentaA;
    QDateEdit *EdtFechaDe, *EdtFechaA;
    QLineEdit *EdtCodigo[8];      // the column slots: code prefix ...
    QLineEdit *EdtTitulo[8];      // ... and heading
    QSpinBox *SpnNivel;           // "Nivel :"
    QPushButton *BtnAcumulado;    // "Acumulado En El Periodo"
    QPushButton *BtnConSaldo;     // "Acumulado Con Saldo"
    QPushButton *BtnBalanceCostos;        // "Balance Costos" (report)
    QPushButton *BtnBalanceActivos;       // "Balance Activos de Produccion"
    QPushButton *BtnHojaCostos;           // "Balance Costos" (worksheet)
    QCheckBox *ChkPorCentro;      // "Por Un Centro"
    QComboBox *CmbCentro;
    QCheckBox *ChkPorPlaca;       // "Por Una Placa"
    QLineEdit *EdtPlaca;
    QCheckBox *ChkDetallar;       // "Detallar Movimiento"
    QPushButton *BtnSalir;
    QStatusBar *Estado;
    QLabel *LblPlano;             // "Path Archivo Plano" + path

    QString plano() const { return m_plano; }
    void setPlano(const QString &path);
    QString ultimoArchivo() const { return m_ultimo; }   // the worksheet written last
    InformesCostos::Opciones opciones() const;

public slots:
    void nivelCambiado(int nivel);
    void acumulado(bool conSaldo);
    void balanceCostos(InformesCostos::Agrupar por);
    void hojaCostos();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void companiaElegida();
    QSqlDatabase m_db;
    QString m_plano;
    QString m_ultimo;
};
