/*
 * Table model for the voucher line editor. cargar loads the stored lines plus one trailing new
 * line, data renders each row per role, and setData parses typed text into that row's LineaEdicion
 * buffer. A parallel vector of flags records which rows were written since the last load: setData
 * and setLinea set a flag, cargar clears all of them, and filaEditada reports the first flagged
 * row. Amounts or NITs that cannot be read are reported through entradaRechazada and leave the row
 * unchanged.
 */
#include "LineasModelo.h"

#include "DigitoVerificacion.h"
#include "Format.h"

#include <QBrush>
#include <QColor>

LineasModelo::LineasModelo(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void LineasModelo::cargar(const QVector<LineaEdicion> &lineas, const LineaEdicion &nueva)
{
    // A full reset, since the row count and every edited flag change; m_editadas is rebuilt to the
    // same size as m_filas so editada and filaEditada index both in step.
    beginResetModel();
    m_filas = lineas;
    m_filas.append(nueva);
    m_editadas = QVector<bool>(m_filas.size(), false);
    endResetModel();
}

int LineasModelo::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_filas.size()); }

int LineasModelo::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columnas; }

// Linear scan that returns the lowest edited row, so with rows 1 and 3 flagged the answer is 1.
int LineasModelo::filaEditada() const
{
    for (int i = 0; i < m_editadas.size(); ++i)
        if (m_editadas.at(i))
            return i;
    return -1;
}

QVariant LineasModelo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The last row, the new line, is headed by an asterisk; every other row shows its item number.
    if (orientation == Qt::Vertical)
        return section == m_filas.size() - 1 ? QStringLiteral("*") : QString::number(m_filas.at(section).item);
    static const char *const titulos[] = {"Cuenta", "Placa O Activo", "Detalle", "Beneficiario",
                                          "Documento", "C.Costos", "Debitos", "Creditos"};
    return section >= 0 && section < Columnas ? QString::fromUtf8(titulos[section]) : QVariant();
}

QVariant LineasModelo::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_filas.size())
        return {};
    const LineaEdicion &l = m_filas.at(index.row());
    // The trailing row stays grey only until something is written to it.
    const bool nueva = esNueva(index.row()) && !editada(index.row());
    if (role == Qt::ForegroundRole && nueva)
        return QBrush(QColor(0x88, 0x88, 0x88));
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Debito || index.column() == Nit ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool edit = role == Qt::EditRole;
    // Zero shows as an empty cell in both roles. Otherwise the editor gets plain text, e.g. 1234.5
    // becomes "1234.50", while display uses the "#,##0.00" pattern.
    auto monto = [edit](double v) -> QVariant {
        if (v == 0)
            return QString();
        return edit ? QString::number(v, 'f', 2) : Fmt::formatFloat(QStringLiteral("#,##0.00"), v);
    };
    switch (index.column()) {
    case Cuenta: return l.cuenta;
    case Placa: return l.placa.trimmed();
    case Detalle: return l.detalle;
    // The NIT is held as a double and printed with no decimals; 0 reads as empty.
    case Nit: return l.nit == 0 ? QString() : QString::number(l.nit, 'f', 0);
    case Documento: return l.documento;
    case CentroCosto: return l.centroCosto;
    case Debito: return monto(l.debito);
    case Credito: return monto(l.credito);
    default: return {};
    }
}

bool LineasModelo::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_filas.size())
        return false;
    LineaEdicion &l = m_filas[index.row()];
    const QString t = value.toString();
    // Amounts and NITs are read strictly: what cannot be read is refused
    // with its reason and the cell keeps what it had.
    auto rechazar = [&](const QString &mensaje) {
        emit entradaRechazada(index, mensaje);
        return false;
    };
    // Parsing runs before the switch, so a refused value returns before anything in the row is
    // written; blank amount text leaves 0, which clears the cell.
    double monto = 0;
    if (index.column() == Debito || index.column() == Credito) {
        if (!t.trimmed().isEmpty()) {
            const Fmt::Parsed p = Fmt::parseAmount(t);
            if (!p.ok)
                return rechazar(p.error);
            monto = p.value;
        }
    }
    double nit = 0;
    if (index.column() == Nit && !t.trimmed().isEmpty()) {
        QString mensaje;
        if (!validarNit(t, &mensaje, &nit))
            return rechazar(mensaje);
    }
    switch (index.column()) {
    case Cuenta: l.cuenta = t.trimmed(); break;
    case Placa: l.placa = t.trimmed().toUpper(); break;
    // Detail is cut to its first 60 characters and, unlike the other text fields, is not trimmed.
    case Detalle: l.detalle = t.left(60); break;
    case Nit: l.nit = nit; break;
    case Documento: l.documento = t.trimmed(); break;
    case CentroCosto: l.centroCosto = t.trimmed(); break;
    case Debito: l.debito = monto; break;
    case Credito: l.credito = monto; break;
    default: return false;
    }
    // The whole row is signalled, not just the cell, because the edited flag turns the new line's
    // grey text to normal in every column.
    m_editadas[index.row()] = true;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), Columnas - 1));
    emit entradaAceptada(index);
    return true;
}

void LineasModelo::setLinea(int row, const LineaEdicion &l)
{
    // row must be within range of both vectors; no bounds check is made here.
    m_filas[row] = l;
    m_editadas[row] = true;
    emit dataChanged(index(row, 0), index(row, Columnas - 1));
}

Qt::ItemFlags LineasModelo::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

// Both overloads convert by numeric value alone, so Col and VoucherEditing::Columna must list the
// columns in the same order.
VoucherEditing::Columna LineasModelo::columna(int col)
{
    return static_cast<VoucherEditing::Columna>(col);
}

int LineasModelo::columna(VoucherEditing::Columna c)
{
    return static_cast<int>(c);
}
