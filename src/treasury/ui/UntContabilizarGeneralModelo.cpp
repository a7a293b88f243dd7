/*
 * A table model of one payment type's expenses, plus one empty entry row at the end whenever a
 * type is loaded. Every accepted edit is saved at once through Rendicion::guardarGasto. When the
 * entry row is saved it becomes a stored row and a new entry row follows. Values that are refused
 * go to the rechazo hook and leave the row as it was. cargar must run before the model has any
 * rows.
 */
#include "UntContabilizarGeneralModelo.h"

#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"

#include <QSize>

namespace {
// The thousands mask for displayed money; editors get a plain form instead.
const QString kMoneda = QStringLiteral("###,###.00");

QString numero(double v, const QString &mascara) { return Fmt::formatFloat(mascara, v); }
} // namespace

TGastosModelo::TGastosModelo(QObject *parent) : QAbstractTableModel(parent) {}

// A reset, because both the type and every row change; rows are read only when hayTipo is true.
void TGastosModelo::cargar(const QSqlDatabase &db, const Rendicion::TipoPago &tipo, bool hayTipo)
{
    beginResetModel();
    m_db = db;
    m_tipo = tipo;
    m_hayTipo = hayTipo;
    m_filas.clear();
    if (hayTipo)
        protegerBd([&] { m_filas = Rendicion::gastos(db, tipo.compania, tipo.item, tipo.tipo); });
    endResetModel();
}

int TGastosModelo::rowCount(const QModelIndex &parent) const
{
    // Three stored expenses with a type loaded give four rows, the last one being the entry row.
    return parent.isValid() ? 0 : int(m_filas.size()) + (m_hayTipo ? 1 : 0);
}

int TGastosModelo::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columnas; }

// Rows past the stored ones, that is the entry row, get a blank expense carrying the type's
// company, item and tipo, so that saving it files under the current type.
Rendicion::Gasto TGastosModelo::gasto(int row) const
{
    if (row >= 0 && row < m_filas.size())
        return m_filas.at(row);
    Rendicion::Gasto g;
    g.compania = m_tipo.compania;
    g.item = m_tipo.item;
    g.tipo = m_tipo.tipo;
    return g;
}

QVariant TGastosModelo::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool nueva = esNueva(index.row());
    const Rendicion::Gasto g = gasto(index.row());
    const int c = index.column();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue<Qt::Alignment>(c == Descripcion || c == Documento ? Qt::AlignLeft | Qt::AlignVCenter
                                                                                     : Qt::AlignRight | Qt::AlignVCenter);
    // The detail is the widest text of the row: room for it even when the
    // rows at hand are short.
    if (role == Qt::SizeHintRole && c == Descripcion)
        return QSize(300, 22);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The entry row shows * under Consecutivo and blanks elsewhere, while EditRole still gives the
    // blank expense's values to an editor.
    if (nueva && role == Qt::DisplayRole)
        return c == Consecutivo ? QStringLiteral("*") : QString();
    const bool edita = role == Qt::EditRole;
    // Editors see zero as empty and other amounts with the "0.00" mask, so typing replaces the
    // value; the display uses the thousands mask.
    auto monto = [edita](double v) -> QVariant {
        return edita ? (v == 0 ? QString() : Fmt::formatFloat(QStringLiteral("0.00"), v)) : numero(v, kMoneda);
    };
    switch (c) {
    case Consecutivo: return nueva ? QVariant() : QVariant(g.consecutivo);
    case Descripcion: return g.descripcion;
    // The Nit is edited as a whole number and displayed with thousands separators.
    case Nit: return edita ? (g.nit == 0 ? QString() : QString::number(qint64(g.nit))) : numero(g.nit, QStringLiteral("###,###."));
    case Documento: return g.documento;
    case Valor: return monto(g.valor);
    case Iva: return monto(g.iva);
    case RtfFuente: return monto(g.rtfFuente);
    case Ica: return monto(g.ica);
    case PorPagar: return monto(g.porPagar);
    default: return {};
    }
}

QVariant TGastosModelo::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    // Valor and PorPagar both show the title Neto; value() gives an empty title past the ninth
    // column.
    static const QStringList titulos = {QStringLiteral("Consecutivo"), QStringLiteral("Detalle"), QStringLiteral("N i t "),
                                        QStringLiteral("Documento"),   QStringLiteral("Neto"),    QStringLiteral("Iva"),
                                        QStringLiteral("Rte Fuente"),  QStringLiteral("Ica"),     QStringLiteral("Neto")};
    return titulos.value(section);
}

Qt::ItemFlags TGastosModelo::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Consecutivo and PorPagar are never typed: the first belongs to the stored row and the second
    // is computed.
    if (index.isValid() && index.column() != Consecutivo && index.column() != PorPagar)
        f |= Qt::ItemIsEditable;
    return f;
}

void TGastosModelo::rechazar(const QString &m) const
{
    // With no hook set, refusals pass silently.
    if (rechazo)
        rechazo(m);
}

bool TGastosModelo::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Rendicion::Gasto g = gasto(index.row());
    const QString texto = value.toString().trimmed();
    auto monto = [&](double *destino) {
        // An empty amount counts as zero.
        if (texto.isEmpty()) {
            *destino = 0;
            return true;
        }
        const Fmt::Parsed p = Fmt::parseAmount(texto);
        if (!p.ok) {
            rechazar(p.error);
            return false;
        }
        *destino = p.value;
        return true;
    };
    switch (index.column()) {
    case Descripcion:
        // Unchanged text saves nothing; longer detail is cut to 60 characters.
        if (texto == g.descripcion)
            return true;
        g.descripcion = texto.left(60);
        break;
    case Nit: {
        double nit = 0;
        QString error;
        // An empty Nit is zero; any other text must pass validarNit, which also yields the number.
        if (!texto.isEmpty() && !validarNit(texto, &error, &nit)) {
            rechazar(error);
            return false;
        }
        // The same Nit on a stored row is not saved again; on the entry row it goes on to the
        // empty-text check below.
        if (nit == g.nit && !esNueva(index.row()))
            return true;
        g.nit = nit;
        break;
    }
    case Documento:
        if (texto == g.documento)
            return true;
        g.documento = texto.left(10);
        break;
    case Valor:
        if (!monto(&g.valor))
            return false;
        // A new value brings its taxes from the payment type's percentages.
        Rendicion::recalcular(g, m_tipo);
        break;
    case Iva:
        if (!monto(&g.iva))
            return false;
        // A typed tax overrides the computed one and only the net is worked out again.
        Rendicion::recalcularNeto(g);
        break;
    case RtfFuente:
        if (!monto(&g.rtfFuente))
            return false;
        Rendicion::recalcularNeto(g);
        break;
    case Ica:
        if (!monto(&g.ica))
            return false;
        Rendicion::recalcularNeto(g);
        break;
    default:
        return false;
    }
    // Clearing a field of the entry row, for example an empty Valor, stores no expense.
    if (esNueva(index.row()) && texto.isEmpty())
        return true;   // nothing typed in the empty row
    return guardar(index.row(), g);
}

bool TGastosModelo::asignarNit(int row, double nit)
{
    // Row equal to m_filas.size() is allowed: it is the entry row.
    if (row < 0 || row > m_filas.size() || !m_hayTipo)
        return false;
    Rendicion::Gasto g = gasto(row);
    g.nit = nit;
    return guardar(row, g);
}

bool TGastosModelo::guardar(int row, Rendicion::Gasto g)
{
    Rendicion::Resultado r;
    // A false from protegerBd returns without a message here.
    if (!protegerBd([&] { r = Rendicion::guardarGasto(m_db, g); }))
        return false;
    if (!r) {
        rechazar(r.mensaje);
        return false;
    }
    if (esNueva(row)) {
        // The empty row becomes the stored one and a new empty row follows.
        beginInsertRows({}, row + 1, row + 1);
        m_filas.append(g);
        endInsertRows();
    } else {
        m_filas[row] = g;
    }
    // The whole row is reported, since a new Valor also changes the taxes and the net.
    emit dataChanged(index(row, 0), index(row, Columnas - 1));
    return true;
}

bool TGastosModelo::eliminar(int row)
{
    // The entry row and rows out of range cannot be deleted.
    if (row < 0 || row >= m_filas.size())
        return false;
    bool ok = false;
    if (!protegerBd([&] { ok = Rendicion::eliminarGasto(m_db, m_filas.at(row)); }))
        return false;
    // The row leaves the model once protegerBd has run; eliminarGasto's result is what the caller
    // gets back.
    beginRemoveRows({}, row, row);
    m_filas.removeAt(row);
    endRemoveRows();
    return ok;
}
