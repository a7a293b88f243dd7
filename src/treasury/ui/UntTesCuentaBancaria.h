#pragma once
#include "CatalogoBase.h"

class QLabel;
class QLineEdit;

// "Cuentas Bancarias" (program 19): the company's bank accounts. The bank
// and the holder are third parties (double click: third party look-up),
// the ledger account is in the chart (double click: account look-up). An
// account an egress or a payment authorisation uses cannot be deleted.
class TFrmTesCuentaBancaria : public TFrmCatalogo
{
    Q_OBJECT
public:
    explicit TFrmTesCuentaBancaria(QWidget *parent = nullptr);

    // The look-ups a double click opens (tests replace them).
    void buscarNit(const QString &campo);
    void buscarCuentaContable();

protected:
    void alInsertar(QSqlRecord &registro) override;
    bool validar(int filaModelo) override;
    bool puedeBorrar(int filaModelo) override;
    void alCambiarFila() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_nitTitular = nullptr;
    QLineEdit *m_nitBanco = nullptr;
    QLineEdit *m_cuentaContable = nullptr;
    QLabel *m_nombreBanco = nullptr;
};
