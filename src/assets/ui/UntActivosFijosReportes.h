/*
 * Declares a dialog with two line edits for a range of centre codes and two buttons, holding its
 * own database handle and company code. It reaches the rest of the program through three
 * std::function hooks: one previews a BalanceReports::Informe, one shows a text, and one returns a
 * centre code.
 */
#pragma once
#include "BalanceReports.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>

// The cost-centre range of the report "ACTIVOS FIJOS" and its "Reporte" button.
class TFrmActivosFijosReportes : public QDialog
{
    Q_OBJECT
public:
    TFrmActivosFijosReportes(QSqlDatabase db, const QString &compania, QWidget *parent = nullptr);

    std::function<void(BalanceReports::Informe &inf)> previsualizar;
    std::function<void(const QString &texto)> mostrar;
    std::function<QString()> buscarCentro;

    QLineEdit *EdtCentroInicial;
    QLineEdit *EdtCentroFinal;
    QPushButton *BtnReporte;
    QPushButton *BtnSalir;

public slots:
    bool reporte();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    QString m_compania;
};
