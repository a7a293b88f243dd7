#pragma once
#include <QDialog>
#include <QHash>
#include <QSqlDatabase>

class QLineEdit;

// "Parametros en Recibos de Caja": the company's withholding accounts of
// payments (income tax, ICA, VAT, CREE) and the accounts debited when the
// company assumes them. Double-clicking a box opens the account look-up;
// the changes are saved when the window closes (an account that is not in
// the chart keeps it open with the reason).
class TFrmPagosCuentas : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPagosCuentas(const QString &compania, QWidget *parent = nullptr);

    // The box of a COMPANIA column (CTARETENCION, CTAICA, ...).
    QLineEdit *caja(const QString &campo) const { return m_cajas.value(campo); }
    void buscarCuenta(QLineEdit *caja);
    bool guardar();   // as closing does

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QSqlDatabase m_db;
    QString m_compania;
    QHash<QString, QLineEdit *> m_cajas;
    bool m_rechazado = false;
};
