#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLabel;
class QLineEdit;

// "Consulta Cheques": the egress of a cheque number of a bank account.
class TFrmTesEgresosCsltaChe : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesEgresosCsltaChe(const QString &compania, QWidget *parent = nullptr);

    QComboBox *cuenta() const { return m_cuenta; }
    QLineEdit *cheque() const { return m_cheque; }
    QString resultado() const;
    void buscar();

private:
    QSqlDatabase m_db;
    QString m_compania;
    QComboBox *m_cuenta = nullptr;
    QLineEdit *m_cheque = nullptr;
    QLabel *m_resultado = nullptr;
};
