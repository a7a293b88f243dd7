#pragma once
#include "Pagos.h"

#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Factura o Cuenta de Cobro": the supplier's document (number, dates,
// value, VATs, discount, credit note, detail) and the withholding base
// ("Monto Retención"). ">> &Siguiente" checks it and opens the distribution
// of the expense; a refusal (a duplicate, a closed period) keeps it open.
class TFrmPagosPaso1 : public QDialog
{
    Q_OBJECT
public:
    TFrmPagosPaso1(const Pagos::Documento &documento, QWidget *parent = nullptr);

    QLineEdit *numero() const { return m_numero; }
    QDateEdit *fecha() const { return m_fecha; }
    QDateEdit *vencimiento() const { return m_vence; }
    QLineEdit *valor() const { return m_valor; }
    QLineEdit *iva() const { return m_iva; }
    QLineEdit *iva10() const { return m_iva10; }
    QLineEdit *iva5() const { return m_iva5; }
    QLineEdit *descuento() const { return m_descuento; }
    QLineEdit *baseRetencion() const { return m_base; }
    QLineEdit *detalle() const { return m_detalle; }
    QCheckBox *notaCredito() const { return m_nc; }
    QString textoCxp() const;
    QString etiquetaIva() const;      // caption of the main VAT box: "Iva " + the type's rate

    // The document as typed; false (with the message shown) when a box
    // holds something that is not an amount.
    bool leer(Pagos::Documento *d);
    void siguiente();                 // ">> &Siguiente"
    int cxp() const { return m_cxpEscrita; }   // the payable written (0: none)

private:
    QSqlDatabase m_db;
    Pagos::Documento m_doc;
    Pagos::TipoPago m_tipo;
    int m_cxpEscrita = 0;
    QLabel *m_cxp = nullptr;
    QLineEdit *m_numero = nullptr;
    QDateEdit *m_fecha = nullptr;
    QDateEdit *m_vence = nullptr;
    QDateEdit *m_recibo = nullptr;
    QLineEdit *m_valor = nullptr;
    QLineEdit *m_iva = nullptr;
    QLineEdit *m_iva10 = nullptr;
    QLineEdit *m_iva5 = nullptr;
    QLineEdit *m_descuento = nullptr;
    QLineEdit *m_base = nullptr;
    QLineEdit *m_detalle = nullptr;
    QCheckBox *m_nc = nullptr;
};
