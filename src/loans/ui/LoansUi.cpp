/*
 * Builds the read-only, single-row-selection grids that the loans windows share, fills their rows
 * and formats amounts and dates for them. It also runs the third party look-up, which hands back
 * its choice through the shared NitSeleccionado.
 */
#include "LoansUi.h"

#include "AjusteGrid.h"
#include "Format.h"
#include "SeleccionTerceros.h"
#include "UntBuscarTercero.h"

#include <QHeaderView>

namespace LoansUi {

QTableWidget *nuevaGrilla(const QStringList &titulos)
{
    auto *g = new QTableWidget(0, int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    return g;
}

void fila(QTableWidget *g, int r, const QStringList &textos, const QList<int> &derecha)
{
    // Texts beyond the grid's column count are dropped rather than added as new columns.
    for (int c = 0; c < textos.size() && c < g->columnCount(); ++c) {
        auto *it = new QTableWidgetItem(textos.at(c));
        if (derecha.contains(c))
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(r, c, it);
    }
}

QString monto(double v)
{
    return Fmt::formatFloat(QStringLiteral("###,###.00"), v);
}

QString fecha(const QDate &d)
{
    // An invalid or null date gives an empty cell instead of a malformed text.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

double buscarTercero(QWidget *parent)
{
    // Reset before the look-up so that closing it without a choice returns 0, not the NIT of an
    // earlier search.
    NitSeleccionado = 0;
    TFrmBuscarTercero b(parent);
    b.exec();
    return NitSeleccionado;
}

} // namespace LoansUi
