/*
 * Declares the bank change dialog for one authorisation; m_consecutivo fixes which authorisation
 * every load and save touches, and the public grabar does the same as the Grabar button.
 */
#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLabel;
class QLineEdit;

// "Cambio de Banco": the third party, beneficiary, concept and bank account
// of a pending authorisation.
class TFrmTesEgresosCambioBanco : public QDialog
{
    Q_OBJECT
public:
    TFrmTesEgresosCambioBanco(const QString &compania, int consecutivo, QWidget *parent = nullptr);

    QLineEdit *nit() const { return m_nit; }
    QLineEdit *nit1() const { return m_nit1; }
    QLineEdit *concepto() const { return m_concepto; }
    QComboBox *cuenta() const { return m_cuenta; }
    void grabar();

private:
    QSqlDatabase m_db;
    QString m_compania;
    int m_consecutivo = 0;
    QLineEdit *m_nit = nullptr;
    QLineEdit *m_nit1 = nullptr;
    QLineEdit *m_concepto = nullptr;
    QComboBox *m_cuenta = nullptr;
    QLabel *m_nombre1 = nullptr;
};
