#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The payment: how much of the pending balance to authorise, for whom and
// why, from the bank account chosen before. "Abonar" writes the payment
// authorisation; a refusal is shown and the window stays open.
class TFrmTesAutorizaPagos2 : public QDialog
{
    Q_OBJECT
public:
    TFrmTesAutorizaPagos2(const QString &compania, int cxp, const QString &cuentaBancaria, QWidget *parent = nullptr);

    QLineEdit *valor() const { return m_valor; }
    QLineEdit *beneficiario() const { return m_beneficiario; }
    QLineEdit *concepto() const { return m_concepto; }
    QCheckBox *dispersion() const { return m_dispersion; }
    QPushButton *botonAbonar() const { return m_abonar; }
    QString textoSaldo() const;

    void abonar();
    void cancelar();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    QString m_compania;
    int m_cxp;
    QString m_cuentaBancaria;
    QLabel *m_saldo = nullptr;
    QLineEdit *m_valor = nullptr;
    QLineEdit *m_beneficiario = nullptr;
    QLineEdit *m_concepto = nullptr;
    QCheckBox *m_dispersion = nullptr;
    QPushButton *m_abonar = nullptr;
};
