#pragma once
#include "CatalogoBase.h"

class QLineEdit;

// "Cajas": the cash boxes (CAJAS): code, name, the ledger account the cash
// received is debited to (double-click: account look-up) and who is in charge.
class TFrmCajas : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmCajas(QWidget *parent = nullptr);
    QLineEdit *cuenta() const { return m_cuenta; }

protected:
    bool validar(int filaModelo) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_cuenta = nullptr;
};
