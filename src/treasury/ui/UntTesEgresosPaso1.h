#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Autorizaciones  Del Mismo Nit": the pending authorisations of one
// beneficiary and bank account. A double click puts a row on the egress or
// takes it off; nothing is written until ">> &Gira Pago" posts the egress.
class TFrmTesEgresosPaso1 : public QDialog
{
    Q_OBJECT
public:
    TFrmTesEgresosPaso1(const QString &compania, const QString &tipo, int numero, double beneficiario,
                        const QString &cuentaBancaria, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *descuento() const { return m_descuento; }
    QDateEdit *fechaCheque() const { return m_fechaCheque; }
    QDateEdit *fechaEgreso() const { return m_fechaEgreso; }
    QString textoValor() const;
    QString textoBanco() const;
    QString textoCheque() const;             // the next cheque of the bank account, as shown
    bool enEgreso(int fila) const;

    void alternar(int fila);                 // double click on a row
    void girar();                            // ">> &Gira Pago"
    void cambiarCheque();                    // "Cambio Numero Cheque"

private:
    void leer();
    void leerBanco();
    void recalcular();

    QSqlDatabase m_db;
    QString m_compania, m_tipo, m_cuentaBancaria;
    int m_numero = 0;
    double m_beneficiario = 0;
    QTableWidget *m_grid = nullptr;
    QLabel *m_banco = nullptr;
    QLabel *m_valor = nullptr;
    QLabel *m_cheque = nullptr;
    QLineEdit *m_descuento = nullptr;
    QLineEdit *m_cuentaDescuento = nullptr;
    QLineEdit *m_detalleDescuento = nullptr;
    QDateEdit *m_fechaCheque = nullptr;
    QDateEdit *m_fechaEgreso = nullptr;
};

// "Contabilización Automatica": the egress voucher just posted; "Imprimir
// Egreso" opens the cheque print and enables "Proceso Terminado".
class TFrmTesEgresosPaso2 : public QDialog
{
    Q_OBJECT
public:
    TFrmTesEgresosPaso2(const QString &compania, const QString &tipo, int numero, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    void imprimir();

private:
    QSqlDatabase m_db;
    QString m_compania, m_tipo;
    int m_numero = 0;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_terminado = nullptr;
};
