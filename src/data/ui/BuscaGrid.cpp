#include "BuscaGrid.h"
#include "AjusteGrid.h"
#include <QAbstractItemModel>
#include <QEvent>
#include <QKeyEvent>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

void prepararGridBusqueda(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    ajustarColumnas(grid);
}

void armarVentanaBusqueda(QDialog *ventana, QLineEdit *busqueda, QComboBox *orden, QTableView *grid,
                          QDialogButtonBox *botones)
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Buscar:"), ventana));
    top->addWidget(busqueda, 1);
    top->addWidget(new QLabel(QStringLiteral("Selección"), ventana));
    top->addWidget(orden);
    auto *l = new QVBoxLayout(ventana);
    l->addLayout(top);
    l->addWidget(grid, 1);
    l->addWidget(botones);
}

bool teclaBusqueda(QDialog *ventana, QObject *watched, QEvent *event, QLineEdit *busqueda, QTableView *grid)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ventana->accept();
        return true;
    }
    if (watched == busqueda && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const int actual = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
        const int row = actual + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && grid->model() && row < grid->model()->rowCount())
            grid->selectRow(row);
        return true;
    }
    return false;
}
