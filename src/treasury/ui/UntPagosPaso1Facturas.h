#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QTableWidget;

// "Facturas del Cliente En El SISTEMA": the documents of a supplier that
// already have a payable. "PROVEEDOR" chooses the supplier, "Nueva Factura >>"
// types a new document, a double click reprocesses one, and the two prints.
class TFrmPagosPaso1Facturas : public QDialog
{
    Q_OBJECT
public:
    TFrmPagosPaso1Facturas(const QString &compania, int tipoPago, const QString &centroCosto, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QString textoProveedor() const;
    double proveedor() const { return m_nit; }
    int cxpActual() const;                    // payable of the document under the cursor (0: none)
    bool seleccionarCxp(int cxp);

    void elegirProveedor();                   // "PROVEEDOR"
    void setProveedor(double nit);
    void nuevaFactura();                      // "Nueva Factura >>"
    void reprocesar();                        // double click
    void imprimeCuentaCobro();
    void imprimeDocumentoEquivalente();
    void leer();

private:
    QSqlDatabase m_db;
    QString m_compania;
    int m_tipoPago = 0;
    QString m_centro;
    double m_nit = 0;
    QLabel *m_proveedor = nullptr;
    QTableWidget *m_grid = nullptr;
};
