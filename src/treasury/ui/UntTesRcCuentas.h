#pragma once
#include <QDialog>
#include <QHash>
#include <QSqlDatabase>

class QLineEdit;

// "Parmetros Recibos de caja": the receipt accounts of the company
// (withholdings suffered, prompt-payment discounts, exchange difference,
// the three discounts and their short labels). Double-clicking an account
// box opens the account look-up; "&Grabar" or closing saves (an account
// that is not in the chart keeps the window open with the reason).
class TFrmTesRcCuentas : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesRcCuentas(const QString &compania, QWidget *parent = nullptr);

    // The box of a COMPANIA column (CTARETENCION, CTAIMPUESTO1RCL, ...).
    QLineEdit *caja(const QString &campo) const { return m_cajas.value(campo); }
    void buscarCuenta(QLineEdit *caja);
    bool guardar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QSqlDatabase m_db;
    QString m_compania;
    QHash<QString, QLineEdit *> m_cajas;
    bool m_rechazado = false;
};
