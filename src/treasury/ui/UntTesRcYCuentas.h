#pragma once
#include <QDialog>
#include <QSqlDatabase>
#include <QVector>

class QLineEdit;

// "Parmetros Recibos de caja": the company's withholding, discount and
// exchange-difference accounts of the receipts; double-click searches.
class TFrmTesRcYCuentas : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesRcYCuentas(const QString &compania, QWidget *parent = nullptr);
    QLineEdit *campo(int i) const { return m_campos.at(i); }
    bool guardar();   // "&Grabar": false (the window stays) on a refusal

private:
    QSqlDatabase m_db;
    QString m_compania;
    QVector<QLineEdit *> m_campos;
};
