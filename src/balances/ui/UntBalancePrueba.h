#pragma once
#include "PeriodoBalance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <functional>

// Balance preparation (program 40): company and range of months of its
// working year; "Datos Correctos" stores the period parameters, ">> Preparar "
// rebuilds the balance tables and opens the balance reports.
class TFrmBalancePrueba : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBalancePrueba(QWidget *parent = nullptr);   // the main connection
    TFrmBalancePrueba(QSqlDatabase db, QWidget *parent);

    // Set by the reports and statements windows: open them over the prepared
    // balance ("Reportes de Balances", comparatives, half-yearly, yearly).
    static std::function<void(QWidget *parent)> abrirReportes;
    static std::function<void(QWidget *parent)> abrirComparativos;
    static std::function<void(QWidget *parent)> abrirSemestrales;
    static std::function<void(QWidget *parent)> abrirAnuales;

    // How messages are shown (tests collect them).
    std::function<void(const QString &texto)> avisar;

    QComboBox *CbCompania;
    QLabel *LbNit;
    QLabel *LbFechaInicio;
    QLabel *LbFechaFin;
    QComboBox *CbPeriodoInicial;   // "Periodo Incial"
    QComboBox *CbPeriodoFinal;     // "Periodo Final"
    QCheckBox *ChkCierre;          // "? Con Cierre"
    QCheckBox *ChkEsfa;            // "Para Saldo Inicial ESFA"
    QPushButton *BtnDatosCorrectos;
    QPushButton *BtnPreparar;      // ">> Preparar "
    QPushButton *BtnAnterior;      // "&Anterior", "&Bance " + the last label
    QPushButton *BtnComparativos;
    QPushButton *BtnSemestrales;
    QPushButton *BtnAnuales;
    QPushButton *BtnSalir;
    QStatusBar *Estado;

    QString compania() const;
    QSqlDatabase baseDatos() const { return m_db; }

public slots:
    void datosCorrectos();
    void preparar();
    void anterior();

private:
    void mostrarCompania();
    void periodoCambiado();
    bool periodoElegido(PeriodoBalance *p, QString *error = nullptr) const;

    QSqlDatabase m_db;
    QVector<CompaniaBalance> m_companias;
};
