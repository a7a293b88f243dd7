#pragma once
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QEvent;
class QLineEdit;
class QObject;
class QTableView;

// The shape shared by the small look-up windows: a read-only grid of whole
// rows under a "Buscar:" box and a "Selección" order list, buttons below.
void prepararGridBusqueda(QTableView *grid);
void armarVentanaBusqueda(QDialog *ventana, QLineEdit *busqueda, QComboBox *orden, QTableView *grid,
                          QDialogButtonBox *botones);
// The keys of a look-up window: Enter accepts the current row; Up and Down
// in the search box move the grid. True when the key was taken.
bool teclaBusqueda(QDialog *ventana, QObject *watched, QEvent *event, QLineEdit *busqueda, QTableView *grid);
