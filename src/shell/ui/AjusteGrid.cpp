#include "AjusteGrid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace {

void ajustarAhora(QTableView *grid)
{
    QHeaderView *h = grid->horizontalHeader();
    h->setStretchLastSection(true);
    const int tope = qMax(120, grid->viewport()->width() / 3);
    // Only the rows near the top are measured: a long table is not read whole.
    h->setResizeContentsPrecision(200);
    for (int c = 0; c < h->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        grid->resizeColumnToContents(c);
        if (h->sectionSize(c) > tope)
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
