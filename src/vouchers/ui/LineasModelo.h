#pragma once
#include "VoucherEditing.h"

#include <QAbstractTableModel>

// The editor's grid: the stored lines of the voucher and, last, the line
// being entered. Edits stay in the row until the editor saves it.
class LineasModelo : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Col { Cuenta, Placa, Detalle, Nit, Documento, CentroCosto, Debito, Credito, Columnas };

    explicit LineasModelo(QObject *parent = nullptr);

    // The stored lines, and the new line that ends the grid.
    void cargar(const QVector<LineaEdicion> &lineas, const LineaEdicion &nueva);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const LineaEdicion &linea(int row) const { return m_filas.at(row); }
    void setLinea(int row, const LineaEdicion &l);   // replaces the row's buffer and marks it edited
    bool editada(int row) const { return row >= 0 && row < m_editadas.size() && m_editadas.at(row); }
    bool esNueva(int row) const { return row == m_filas.size() - 1; }
    int filaEditada() const;   // -1 when none

    static VoucherEditing::Columna columna(int col);
    static int columna(VoucherEditing::Columna c);

signals:
    // A typed amount or NIT that cannot be read: the cell keeps its value.
    void entradaRechazada(const QModelIndex &index, const QString &mensaje);
    void entradaAceptada(const QModelIndex &index);

private:
    QVector<LineaEdicion> m_filas;
    QVector<bool> m_editadas;
};
