#include "TercerosModelo.h"

#include "Format.h"

TercerosModelo::TercerosModelo(QVector<Columna> columnas, QObject *parent)
    : QAbstractTableModel(parent), m_columnas(std::move(columnas))
{
}

void TercerosModelo::setFilas(QList<Tercero> filas)
{
    beginResetModel();
    m_filas = std::move(filas);
    endResetModel();
}

int TercerosModelo::filaDeNit(double nit) const
{
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_filas.at(i).nit == nit)
            return i;
    return -1;
}

int TercerosModelo::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

int TercerosModelo::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnas.size());
}

QVariant TercerosModelo::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_filas.size())
        return {};
    const Tercero &t = m_filas.at(index.row());
    const Columna c = m_columnas.at(index.column());
    if (role == Qt::TextAlignmentRole && c == Columna::Nit)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (c) {
    case Columna::Creado: return Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), t.fechaGrabacion.date());
    case Columna::Nit: return Fmt::formatFloat(QStringLiteral("###,###."), t.nit);
    case Columna::Dv: return t.dv;
    case Columna::RazonSocial: return t.razonSocial;
    case Columna::Direccion: return t.direccion;
    case Columna::Telefono: return t.telefono;
    }
    return {};
}

QVariant TercerosModelo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columnas.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (m_columnas.at(section)) {
    case Columna::Creado: return QStringLiteral("Creado");
    case Columna::Nit: return QStringLiteral("Nit");
    case Columna::Dv: return QStringLiteral("Dv");
    case Columna::RazonSocial: return QStringLiteral("Razon Social");
    case Columna::Direccion: return QStringLiteral("Dirección");
    case Columna::Telefono: return QStringLiteral("Telefono");
    }
    return {};
}
