#include "UntBalancePruebaAnuales.h"

TFrmBalancePruebaAnuales::TFrmBalancePruebaAnuales(QSqlDatabase db, const QString &compania, QWidget *parent)
    : TFrmBalancePorMeses(db, compania, Comparativos::titulo(Comparativos::Tramo::Anual), parent)
{
}
