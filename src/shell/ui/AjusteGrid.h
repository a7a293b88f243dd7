#pragma once
class QTableView;

// How the grids read: each column as wide as its title and content (a long
// text column at most a third of the grid), the last one stretching to the
// grid's edge. The widths follow the model when it is filled again (a new
// search, a save that reads the table again). The user can still drag a
// column wider or narrower.
void ajustarColumnas(QTableView *grid);
