#pragma once
#include "Rendicion.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>

#include <functional>

// The grid of "Rendir Cuentas": the expense rows of one payment type and,
// last, an empty row where a new expense is typed. Every accepted cell is
// stored at once through the plan's rules (a new row takes its number when
// its first cell is stored); a refused one keeps the old value and tells why.
class TGastosModelo : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Columna { Consecutivo, Descripcion, Nit, Documento, Valor, Iva, RtfFuente, Ica, PorPagar, Columnas };

    explicit TGastosModelo(QObject *parent = nullptr);

    // The rows of the type (none when `hayTipo` is false: the company has no types).
    void cargar(const QSqlDatabase &db, const Rendicion::TipoPago &tipo, bool hayTipo);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The row (a blank one for the empty last row).
    Rendicion::Gasto gasto(int row) const;
    bool esNueva(int row) const { return row == m_filas.size(); }
    // The third party chosen in the look-up, stored like a typed NIT.
    bool asignarNit(int row, double nit);
    bool eliminar(int row);

    // Refusals of a typed value or of the database (the window shows them).
    std::function<void(const QString &)> rechazo;

private:
    bool guardar(int row, Rendicion::Gasto g);
    void rechazar(const QString &m) const;

    QSqlDatabase m_db;
    Rendicion::TipoPago m_tipo;
    bool m_hayTipo = false;
    QVector<Rendicion::Gasto> m_filas;
};
