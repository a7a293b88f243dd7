#pragma once
#include <QDate>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// "Buscar Datos": the vouchers of the selected company and a chosen voucher
// type with their debit and credit totals, and the lines of the current one.
class TFrmBuscaDatos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBuscaDatos(QWidget *parent = nullptr);

    QComboBox *tipos() const { return m_tipos; }
    QTableView *comprobantes() const { return m_comprobantes; }
    QTableView *movimiento() const { return m_movimiento; }
    bool buscarNumero(int numero);   // jumps to the voucher with that number (or the next one)
    int numeroActual() const;
    QDate fechaActual() const;

private:
    void cargarTipos();
    void cargarComprobantes();
    void cargarMovimiento();

    QComboBox *m_tipos;
    QLineEdit *m_numero;
    QTableView *m_comprobantes;
    QTableView *m_movimiento;
    QStandardItemModel *m_cabeceras;
    QStandardItemModel *m_lineas;
};
