/*
 * Declares the cash disbursement dialog; its accessors expose every input widget, which lets code
 * outside the class fill the form and then call leer or imprimir just as the buttons do. The
 * private helpers keep the bank table, the retention fields and the header number in step with the
 * database.
 */
#pragma once
#include "Pagos.h"

#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// The direct cash disbursement ("Egresos de caja", caption "Recibos de
// Caja"): a payment by cheque of a bank account of the company with its
// withholdings, posted and printed at once (">> &Imprimir").
class TFrmTesEgresosCaja : public QDialog
{
    Q_OBJECT
public:
    TFrmTesEgresosCaja(const QString &compania, const QString &tipo, QWidget *parent = nullptr);

    QString textoNumero() const;
    QTableWidget *bancos() const { return m_bancos; }
    QLineEdit *nit() const { return m_nit; }
    QLineEdit *valor() const { return m_valor; }
    QLineEdit *detalle() const { return m_detalle; }
    QLineEdit *documento() const { return m_documento; }
    QComboBox *tiposPago() const { return m_tipos; }
    QLineEdit *centroCosto() const { return m_centro; }
    QLineEdit *placa() const { return m_placa; }
    QDateEdit *fechaCheque() const { return m_fechaCheque; }
    QCheckBox *posfechado() const { return m_posfechado; }
    QCheckBox *aplicaRetenciones() const { return m_aplica; }
    QLineEdit *baseRetencion() const { return m_base; }
    QLineEdit *baseRetencionIva() const { return m_baseIva; }
    QRadioButton *comprobante() const { return m_comprobante; }
    QRadioButton *egresoCheque() const { return m_cheque; }

    // Returns false and clears the selection when no payment type has that item.
    bool elegirTipoPago(int item);
    bool elegirCuenta(const QString &cuentaBancaria);
    QString cuentaBancaria() const;
    void cambiarCheque(int fila);          // double click on the bank accounts
    // Fills *e from the form; false means a message was shown and *e is only partly filled.
    bool leer(Pagos::EgresoCaja *e);
    Pagos::Resultado imprimir();            // ">> &Imprimir"

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void leerBancos();
    // Shows or hides the retention base fields and presets the check box from the selected payment
    // type's concepts.
    void tipoCambio();
    void refrescarNumero();

    QSqlDatabase m_db;
    QString m_compania, m_tipo;
    QHash<QString, int> m_chequeElegido;    // bank account -> cheque number typed by the user
    QLabel *m_numero = nullptr;
    QTableWidget *m_bancos = nullptr;
    QLineEdit *m_nit = nullptr;
    QLabel *m_nombre = nullptr;
    QLineEdit *m_valor = nullptr;
    QLineEdit *m_detalle = nullptr;
    QLineEdit *m_documento = nullptr;
    QComboBox *m_tipos = nullptr;
    QLineEdit *m_centro = nullptr;
    QLineEdit *m_placa = nullptr;
    QDateEdit *m_fechaCheque = nullptr;
    QCheckBox *m_posfechado = nullptr;
    QCheckBox *m_aplica = nullptr;
    QLineEdit *m_base = nullptr;
    QLineEdit *m_baseIva = nullptr;
    QLabel *m_etBase = nullptr;
    QLabel *m_etBaseIva = nullptr;
    QRadioButton *m_comprobante = nullptr;
    QRadioButton *m_cheque = nullptr;
};
