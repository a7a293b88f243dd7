#pragma once
#include <QDialog>

class QTableWidget;

// "Seleccione Cuenta De Pago": the posting accounts under the payment type's
// expense account; a double click or "&Aceptar" chooses one.
class TFrmPagosPaso1Cuenta : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPagosPaso1Cuenta(const QString &prefijo, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QString cuenta() const { return m_cuenta; }   // the chosen one (empty: none)
    bool elegir(const QString &cuenta);            // moves to it and chooses it
    void aceptar();

    // Opens the window when the account is not a posting account; returns
    // the account to post on (itself when it is one), empty when cancelled.
    static QString resolver(QWidget *parent, const QString &cuentaDb);

private:
    QTableWidget *m_grid = nullptr;
    QString m_cuenta;
};
