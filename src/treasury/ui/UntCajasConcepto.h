#pragma once
#include "CatalogoBase.h"

class QLineEdit;

// "Cajas" over the receipt concepts (RCCONCEPTO) as a record form: code,
// description and account (double-click: account look-up).
class TFrmCajasConcepto : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmCajasConcepto(QWidget *parent = nullptr);
    QLineEdit *cuenta() const { return m_cuenta; }

protected:
    void alInsertar(QSqlRecord &registro) override;
    bool validar(int filaModelo) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_cuenta = nullptr;
};
