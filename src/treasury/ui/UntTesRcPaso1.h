#pragma once
#include "Recibos.h"

#include <QDialog>
#include <QSqlDatabase>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Elaboracion Recibo de Caja": one receipt of the box. The customer (NIT,
// or the owner of a vehicle), the open documents pending and those assigned
// to this receipt (">>" and "<<"), each with what is paid, its withholdings
// and discounts; the income concepts; ">> &Siguiente" posts the receipt and
// shows its voucher. Nothing is stored until the receipt is posted, so
// opening or cancelling a receipt never touches a stored one.
class TFrmTesRcPaso1 : public QDialog
{
    Q_OBJECT
public:
    // Columns of the two lists.
    enum Columna {
        CCuenta, CNombre, CReferencia, CDocumento, CFecha, CVence, CSaldo, CPaga, CSaldoNuevo, CRetencion, CIca,
        CReteIca, CReteIva, CCree, CDescuento1, CDescuento2, CDescuento3, CDetalle, CColumnas
    };
    enum ColumnaConcepto { KCodigo, KDescripcion, KCuenta, KValor, KDocumento, KColumnas };

    TFrmTesRcPaso1(const QString &compania, const QString &caja, const QString &tipo, QWidget *parent = nullptr);

    int numero() const { return m_numero; }
    double nit() const { return m_nit; }
    double valor() const;                         // what the receipt receives
    QString estado() const;                       // the status line
    QString detalle() const;                      // the receipt detail being built
    QString consignado() const;                   // "Consignado En": the bank account of the box
    QLineEdit *nitEdit() const { return m_nitEdit; }
    QLineEdit *otraMoneda() const { return m_otraMoneda; }
    QDateEdit *fecha() const { return m_fecha; }
    QTableWidget *pendientes() const { return m_pendGrid; }
    QTableWidget *asignados() const { return m_asigGrid; }
    QTableWidget *conceptosGrid() const { return m_concGrid; }
    QGroupBox *panelConceptos() const { return m_panel; }
    QLineEdit *placaConceptos() const { return m_placaConc; }
    const QVector<Recibos::Item> &itemsAsignados() const { return m_asignados; }

    void setNit(double nit);                      // as leaving the NIT box
    void buscarTercero();                         // double-click on the NIT
    void buscarVehiculo();                        // "..."
    void asignar();                               // ">>"
    void quitar();                                // "<<"
    void mostrarConceptos();                      // "(+)Conceptos"
    bool siguiente();                             // ">> &Siguiente": true when posted
    void cancelar();                              // "<< &Cancelar"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cargar();
    void llenar();
    void totales();
    void editado(int fila, int columna);
    void conceptoEditado(int fila, int columna);
    void leerOtraMoneda();
    Recibos::Recibo recibo() const;

    QSqlDatabase m_db;
    QString m_compania;
    Recibos::Caja m_caja;
    QString m_tipo;
    int m_numero = 0;
    double m_nit = 0;
    QString m_placa;              // vehicle chosen, empty for none
    QString m_centro;
    double m_tasa = 0;
    bool m_llenando = false;
    QVector<Recibos::Item> m_pendientes;
    QVector<Recibos::Item> m_asignados;
    QVector<Recibos::Concepto> m_conceptos;
    QStringList m_titulosDescuento;

    QLabel *m_numeroTexto = nullptr;
    QDateEdit *m_fecha = nullptr;
    QLineEdit *m_nitEdit = nullptr;
    QLabel *m_nombre = nullptr;
    QLabel *m_vehiculo = nullptr;
    QLabel *m_valor = nullptr;
    QLineEdit *m_otraMoneda = nullptr;
    QLabel *m_tasaTexto = nullptr;
    QLabel *m_consignado = nullptr;
    QPlainTextEdit *m_detalle = nullptr;
    QTableWidget *m_pendGrid = nullptr;
    QTableWidget *m_asigGrid = nullptr;
    QPushButton *m_conceptosBoton = nullptr;
    QPushButton *m_siguiente = nullptr;
    QGroupBox *m_panel = nullptr;
    QTableWidget *m_concGrid = nullptr;
    QLineEdit *m_placaConc = nullptr;
    QLabel *m_centroTexto = nullptr;
    QLabel *m_estado = nullptr;
};
