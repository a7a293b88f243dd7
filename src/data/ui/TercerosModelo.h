#pragma once
#include "Terceros.h"

#include <QAbstractTableModel>

// Third parties read by Terceros::lista(), shown read-only in a grid with
// the columns a window asks for.
class TercerosModelo : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Columna { Creado, Nit, Dv, RazonSocial, Direccion, Telefono };

    explicit TercerosModelo(QVector<Columna> columnas, QObject *parent = nullptr);

    void setFilas(QList<Tercero> filas);
    const QList<Tercero> &filas() const { return m_filas; }
    const Tercero &fila(int row) const { return m_filas.at(row); }
    int filaDeNit(double nit) const;   // -1 when it is not shown

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Columna> m_columnas;
    QList<Tercero> m_filas;
};
