#include "BuscaGrid.h"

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
    grid->horizontalHeader()->setStretchLastSection(true);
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
