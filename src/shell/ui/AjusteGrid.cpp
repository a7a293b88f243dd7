#include "AjusteGrid.h"

#include <QAbstractItemModel>
#include <QEvent>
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
    const int ancho = grid->viewport()->width();
    // Only the rows near the top are measured: a long table is not read whole.
    h->setResizeContentsPrecision(200);
    QList<int> visibles;
    int total = 0;
    for (int c = 0; c < h->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        grid->resizeColumnToContents(c);
        visibles << c;
        total += h->sectionSize(c);
    }
    if (total <= ancho)
        return;   // everything shows whole
    // Too wide: the columns wider than a third share what the narrow ones
    // leave, never less than a third each.
    const int tercio = qMax(120, ancho / 3);
    int angostas = 0, anchas = 0;
    for (int c : visibles) {
        if (h->sectionSize(c) > tercio && !completas.contains(c))
            ++anchas;
        else
            angostas += h->sectionSize(c);
    }
    if (anchas == 0)
        return;
    const int tope = qMax(tercio, (ancho - angostas) / anchas);
    for (int c : visibles)
        if (h->sectionSize(c) > tope && !completas.contains(c))
            h->resizeSection(c, tope);
}

// Fits the columns again the first time the grid gets its real width (a
// grid filled before its window is shown was measured at a guessed width).
class AlMostrar : public QObject
{
public:
    explicit AlMostrar(QTableView *grid) : QObject(grid), m_grid(grid) { grid->viewport()->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize && m_grid->isVisible()) {
            m_grid->viewport()->removeEventFilter(this);
            QTimer::singleShot(0, m_grid, [g = m_grid] { ajustarAhora(g); });
        }
        return false;
    }

private:
    QTableView *m_grid;
};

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
    new AlMostrar(grid);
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
