#pragma once
#include "ComparativosReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <functional>

// Comparative balance ("Comprativos" of the preparation form): two stored
// monthly snapshots of the company and a level, printed or sent to a
// spreadsheet.
class TFrmBalancePruebaComparativos : public QDialog
{
    Q_OBJECT
public:
    TFrmBalancePruebaComparativos(QSqlDatabase db, const QString &compania, QWidget *parent = nullptr);

    // How the report and messages are shown (tests replace them).
    std::function<void(BalanceReports::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;

    QLabel *LbCompania;
    QComboBox *CbAno, *CbPeriodo;              // "<--- a Comparar -->"
    QComboBox *CbAnoVersus, *CbPeriodoVersus;  // "<---  Versus  -->"
    QComboBox *CbNivel;
    QCheckBox *ChkMovimiento;                  // "? Movimiento del periodo"
    QPushButton *BtnImprimir, *BtnExcel, *BtnSalir;
    QStatusBar *Estado;

    Comparativos::Opciones opciones() const;
    QString ultimaHoja() const { return m_hoja; }   // the workbook "Excel" saved last

public slots:
    void imprimir();
    void excel();

private:
    QSqlDatabase m_db;
    QString m_compania;
    QString m_hoja;
};

namespace BalanceUi {
// The years a company has snapshots of, and its working year, newest first.
void llenarAnos(QComboBox *combo, const QSqlDatabase &db, const QString &compania);
// "01" .. "12" with the month as data.
void llenarPeriodos(QComboBox *combo);
// Levels 1 .. 9, `nivel` chosen.
void llenarNiveles(QComboBox *combo, int nivel);
} // namespace BalanceUi
