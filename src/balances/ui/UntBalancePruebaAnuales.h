#pragma once
#include "UntBalancePruebaSemestrales.h"

// "Anuales": the twelve months of a year ("A N U A L E S ").
class TFrmBalancePruebaAnuales : public TFrmBalancePorMeses
{
    Q_OBJECT
public:
    TFrmBalancePruebaAnuales(QSqlDatabase db, const QString &compania, QWidget *parent = nullptr);
    Comparativos::Tramo tramo() const override { return Comparativos::Tramo::Anual; }
};
