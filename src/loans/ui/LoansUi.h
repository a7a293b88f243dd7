#pragma once
#include <QDate>
#include <QStringList>
#include <QTableWidget>

// Small helpers the loans windows share.
namespace LoansUi {

QTableWidget *nuevaGrilla(const QStringList &titulos);
// Puts one row of texts; columns listed in `derecha` are right-aligned.
void fila(QTableWidget *g, int r, const QStringList &textos, const QList<int> &derecha = {});
QString monto(double v);     // "###,###.00"
QString fecha(const QDate &d);   // dd/MM/yyyy
// Opens the third party look-up; the chosen NIT, or 0.
double buscarTercero(QWidget *parent);

} // namespace LoansUi
