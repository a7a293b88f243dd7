#pragma once
class QTableView;

// How the grids read: each column as wide as its title and content (a long
// text column at most a third of the grid), the last one stretching to the
// grid's edge. The widths follow the model when it is filled again (a new
// search, a save that reads the table again). The user can still drag a
// column wider or narrower.
void ajustarColumnas(QTableView *grid);

// A column whose values are always shown whole (the detail of a voucher
// line, of a document): it is not held to a third of the grid; what does not
// fit is reached with the horizontal scroll bar.
void columnaCompleta(QTableView *grid, int columna);
