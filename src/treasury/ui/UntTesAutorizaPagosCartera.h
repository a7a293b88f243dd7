#pragma once
#include "Payables.h"

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// "Cartera Cxp": one payable with the ledger lines its balance is made of.
// "Saldo" refreshes the payable when the ledger still owes; the third party,
// the document, the payable account and "Pagado?" can be corrected and are
// saved, together, when the window closes.
class TFrmTesAutorizaPagosCartera : public QDialog
{
    Q_OBJECT
public:
    // Shows the review of the payable; when it does not exist, offers to
    // create it ("Crear Cuenta Por Pagar").
    static void revisar(QWidget *parent, const QString &compania, int cxp);

    TFrmTesAutorizaPagosCartera(const CuentaPorPagar &c, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *nit() const { return m_nit; }
    QLineEdit *documento() const { return m_documento; }
    QLineEdit *cuenta() const { return m_cuenta; }
    QComboBox *pagado() const { return m_pagado; }
    QString textoSaldo() const;

    void contabilidad();                     // "Contabilidad?"
    void saldo();                            // "Saldo"
    bool guardar();                          // false: refused (shown), the window stays open

protected:
    void done(int result) override;

private:
    QSqlDatabase m_db;
    CuentaPorPagar m_cxp;
    QLabel *m_saldo = nullptr;
    QTableWidget *m_grid = nullptr;
    QLineEdit *m_nit = nullptr;
    QLineEdit *m_documento = nullptr;
    QLineEdit *m_cuenta = nullptr;
    QComboBox *m_pagado = nullptr;
};
