#pragma once
#include "PeriodoBalance.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableWidget>
#include <functional>

// The IFRS balance (program 41): converts the fiscal balance prepared last to
// the IFRS chart and shows it; double-clicking a stored month makes that
// snapshot the current fiscal balance.
class TFrmBalancePruebaNiif : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBalancePruebaNiif(QWidget *parent = nullptr);
    TFrmBalancePruebaNiif(QSqlDatabase db, QWidget *parent);

    // Set by the reports window: open the balance reports after a conversion.
    static std::function<void(QWidget *parent)> abrirReportes;

    std::function<void(const QString &texto)> avisar;

    QComboBox *CbCompania;
    QLabel *LbNit;
    QLabel *LbAno;
    QPushButton *BtnPreparar;       // "&Bance " + label + "(Preparar Niif)"
    QTableWidget *GrdBalance;       // "Balance Fiscal Generado"
    QListWidget *LstHistorico;      // stored monthly snapshots
    QPushButton *BtnSalir;
    QStatusBar *Estado;

    QString compania() const;

public slots:
    void convertir();
    void recargarHistorico(int fila);

private:
    void mostrarCompania();
    void mostrarBalance();

    QSqlDatabase m_db;
    QVector<CompaniaBalance> m_companias;
};
