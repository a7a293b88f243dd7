#pragma once
#include "RecibosY.h"

#include <QDialog>
#include <QSqlDatabase>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Elaboracion Recibo de Caja": one receipt of the receivables table. Leaving
// the NIT brings the customer's CXC rows up to date and lists the pending
// ones; double-click assigns a document (its edits: A Pagar, withholdings,
// discount) or takes it back; ">> &Siguiente" posts. Nothing is written
// before posting, so "<< &Cancelar" leaves no trace.
class TFrmTesRcPaso1Y : public QDialog
{
    Q_OBJECT
public:
    TFrmTesRcPaso1Y(const QString &compania, const QString &caja, QWidget *parent = nullptr);

    QLineEdit *nit() const { return m_nit; }
    QLineEdit *valor() const { return m_valor; }
    QLineEdit *valorOtraMoneda() const { return m_valorOtra; }
    QLineEdit *tasa() const { return m_tasa; }
    QLineEdit *intereses() const { return m_intereses; }
    QLineEdit *cuentaCredito() const { return m_cuentaCredito; }
    QDateEdit *fecha() const { return m_fecha; }
    QTableWidget *pendientes() const { return m_gridPendientes; }
    QTableWidget *asignados() const { return m_gridAsignados; }
    QLabel *abono() const { return m_abono; }
    QLabel *diferencia() const { return m_diferencia; }
    QPushButton *botonSiguiente() const { return m_siguiente; }
    int numero() const { return m_numero; }
    QString consignado() const;   // "Consignado En": the bank account of the box

    void cargar();                // leaving the NIT
    void asignar(int fila);       // double-click on the pending list
    void quitar(int fila);        // double-click on the assigned list
    void cambiarIntereses();      // double-click on "Intereses Moratorios"
    bool siguiente();             // ">> &Siguiente": true when posted

private:
    void llenar(QTableWidget *grid, const QVector<RecibosY::Documento> &docs, bool editable);
    bool leerFila(QTableWidget *grid, int fila, RecibosY::Documento &d);
    bool leerEncabezado();
    void actualizarEtiquetas();
    void guardarEdiciones();

    QSqlDatabase m_db;
    QString m_compania;
    QString m_caja;
    QString m_tipo;
    int m_numero = 0;
    RecibosY::Recibo m_recibo;
    QVector<RecibosY::Documento> m_pendientes;
    QDateEdit *m_fecha = nullptr;
    QLineEdit *m_nit = nullptr;
    QLabel *m_nombre = nullptr;
    QLineEdit *m_valor = nullptr;
    QLineEdit *m_valorOtra = nullptr;
    QLineEdit *m_tasa = nullptr;
    QLineEdit *m_intereses = nullptr;
    QLineEdit *m_cuentaCredito = nullptr;
    QTableWidget *m_gridPendientes = nullptr;
    QTableWidget *m_gridAsignados = nullptr;
    QLabel *m_numeroTexto = nullptr;
    QLabel *m_consignado = nullptr;
    QLabel *m_abono = nullptr;
    QLabel *m_diferencia = nullptr;
    QPushButton *m_siguiente = nullptr;
    double m_nitCargado = 0;
};
