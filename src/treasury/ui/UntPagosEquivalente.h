#pragma once
#include "Pagos.h"

#include <QDialog>
#include <QSqlDatabase>

class QDateEdit;
class QLabel;
class QLineEdit;

// "Documento Equivalente a Factura": the buyer's own document for a seller
// who does not invoice: supplier (double click searches; an unknown NIT gives
// "No Existe Tercero"), date, value, VAT, withholding base, payment term and
// detail. ">> &Siguiente" goes on to the distribution, which saves the
// document with its payable and voucher.
class TFrmPagosEquivalente : public QDialog
{
    Q_OBJECT
public:
    TFrmPagosEquivalente(const QString &compania, int tipoPago, const QString &centroCosto, QWidget *parent = nullptr);

    QLineEdit *nit() const { return m_nit; }
    QDateEdit *fecha() const { return m_fecha; }
    QLineEdit *valor() const { return m_valor; }
    QLineEdit *iva() const { return m_iva; }
    QLineEdit *baseRetencion() const { return m_base; }
    QLineEdit *plazo() const { return m_plazo; }
    QLineEdit *detalle() const { return m_detalle; }
    QString textoTercero() const;

    bool salirNit();          // leaving the NIT box: false (shown) when unknown
    void buscarNit();         // double click on the NIT
    bool leer(Pagos::Equivalente *e);
    void siguiente();         // ">> &Siguiente"

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QSqlDatabase m_db;
    QString m_compania;
    int m_tipoPago = 0;
    QString m_centro;
    Pagos::TipoPago m_tipo;
    double m_nitValido = 0;
    QLineEdit *m_nit = nullptr;
    QLabel *m_tercero = nullptr;
    QLabel *m_datos = nullptr;
    QDateEdit *m_fecha = nullptr;
    QLineEdit *m_valor = nullptr;
    QLineEdit *m_iva = nullptr;
    QLineEdit *m_base = nullptr;
    QLineEdit *m_plazo = nullptr;
    QLineEdit *m_detalle = nullptr;
};
