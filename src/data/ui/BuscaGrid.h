#pragma once
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QTableView;

// The shape shared by the small look-up windows: a read-only grid of whole
// rows under a "Buscar:" box and a "Selección" order list, buttons below.
void prepararGridBusqueda(QTableView *grid);
void armarVentanaBusqueda(QDialog *ventana, QLineEdit *busqueda, QComboBox *orden, QTableView *grid,
                          QDialogButtonBox *botones);
