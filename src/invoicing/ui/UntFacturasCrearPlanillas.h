#pragma once
#include "Planillas.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class QLabel;
class QLineEdit;
class QTableWidget;

// "Planillas": the trip sheets of the invoice's customer in one vehicles
// database. The list starts with the sheets not yet invoiced; "Mirar Todos
// Los Cumplidos" shows them all, "FACTURA" those of the invoice number under
// the cursor; typing a number moves to the nearest sheet. "Facurar Cumplido"
// and "Facurar Por Item" add invoice lines.
class TFrmFacturasCrearPlanillas : public QDialog
{
    Q_OBJECT
public:
    TFrmFacturasCrearPlanillas(QWidget *parent, QSqlDatabase contabilidad, QSqlDatabase vehiculos,
                               const QString &compania, const QString &tipo, int numero, double cliente);

    void mostrarVista(Planillas::Vista vista);
    bool irA(int numero);                  // the nearest sheet at or after the number
    int planillaActual() const;
    bool facturarCumplido();
    bool facturarPorItem();
    int lineasAgregadas() const { return m_agregadas; }
    QTableWidget *grid() const { return m_grid; }
    QLineEdit *EdNumero;

    std::function<void(QWidget *, const QString &)> mostrar;

private:
    QSqlDatabase m_contabilidad, m_vehiculos;
    QString m_compania, m_tipo;
    int m_numero;
    double m_cliente;
    int m_agregadas = 0;
    QVector<Planillas::Planilla> m_filas;
    Planillas::Vista m_vista = Planillas::Vista::PorFacturar;
    QTableWidget *m_grid;
    QLabel *m_titulo;
};
