#include "AjusteGrid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QVariant>

namespace {

// The columns columnaCompleta() exempts from the third, as a grid property.
const char *const kCompletas = "ajusteColumnasCompletas";

void ajustarAhora(QTableView *grid)
{
    QHeaderView *h = grid->horizontalHeader();
    h->setStretchLastSection(true);
    const QVariantList completas = grid->property(kCompletas).toList();
    const int tope = qMax(120, grid->viewport()->width() / 3);
    // Only the rows near the top are measured: a long table is not read whole.
    h->setResizeContentsPrecision(200);
    for (int c = 0; c < h->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        grid->resizeColumnToContents(c);
        if (h->sectionSize(c) > tope && !completas.contains(c))
            h->resizeSection(c, tope);
    }
}

} // namespace

void ajustarColumnas(QTableView *grid)
{
    grid->horizontalHeader()->setStretchLastSection(true);
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    // One adjustment per burst of changes, once the rows are in.
    auto *pendiente = new QTimer(grid);
    pendiente->setSingleShot(true);
    pendiente->setInterval(0);
    QObject::connect(pendiente, &QTimer::timeout, grid, [grid] { ajustarAhora(grid); });
    auto programar = [pendiente] { pendiente->start(); };
    QObject::connect(model, &QAbstractItemModel::modelReset, pendiente, programar);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, pendiente, programar);
    // Rows arriving in an empty grid (a fill, a new search); not the rows a
    // scroll fetches further down, so that a column the user widened stays.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, pendiente,
                     [pendiente](const QModelIndex &parent, int first) {
                         if (!parent.isValid() && first == 0)
                             pendiente->start();
                     });
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, pendiente, programar);
    ajustarAhora(grid);
}

void columnaCompleta(QTableView *grid, int columna)
{
    QVariantList completas = grid->property(kCompletas).toList();
    if (!completas.contains(columna))
        completas << columna;
    grid->setProperty(kCompletas, completas);
    ajustarAhora(grid);
}
