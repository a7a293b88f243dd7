#pragma once
#include "ComparativosReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <functional>

class QVBoxLayout;

// The months of a year in columns, from the stored monthly snapshots: the
// half-yearly and yearly balances share this window's body.
class TFrmBalancePorMeses : public QDialog
{
    Q_OBJECT
public:
    std::function<void(BalanceReports::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;

    QLabel *LbCompania;
    QLabel *LbTitulo;
    QComboBox *CbAno;
    QComboBox *CbNivel;
    QCheckBox *ChkMovimiento;        // "? Movimiento del periodo"
    QPushButton *BtnImprimir, *BtnExcel, *BtnSalir;
    QStatusBar *Estado;

    virtual Comparativos::Tramo tramo() const = 0;
    Comparativos::OpcionesMeses opciones() const;
    QString ultimaHoja() const { return m_hoja; }

public slots:
    void imprimir();
    void excel();

protected:
    TFrmBalancePorMeses(QSqlDatabase db, const QString &compania, const QString &titulo, QWidget *parent);
    QVBoxLayout *m_cuerpo = nullptr;   // where a window adds its own choices

private:
    QSqlDatabase m_db;
    QString m_compania;
    QString m_hoja;
};

// "Semestrales": "Primer Semestre" (January to June) or "Segundo Semestre".
class TFrmBalancePruebaSemestrales : public TFrmBalancePorMeses
{
    Q_OBJECT
public:
    TFrmBalancePruebaSemestrales(QSqlDatabase db, const QString &compania, QWidget *parent = nullptr);
    QRadioButton *RbPrimero, *RbSegundo;
    Comparativos::Tramo tramo() const override;
};
