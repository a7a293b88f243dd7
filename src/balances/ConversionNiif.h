#pragma once
#include "AcumuladoCuentas.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// The IFRS balance (TFrmBalancePruebaNiif): the fiscal balance prepared last,
// converted account by account to the chart's IFRS codes (several fiscal
// accounts may merge into one IFRS code), plus the IFRS-only movement of the
// same period (BALANCEFINALNIIF), rolled up by IFRS code prefix into
// BALANCESNIIF. One transaction.
class ConversionNiif
{
public:
    explicit ConversionNiif(QSqlDatabase db);

    std::function<void(const QString &estado)> progreso;

    // Returns the rows written, in code order.
    QVector<FilaBalance> convertir(const QString &compania);

    // "&Bance " + label + "(Preparar Niif)"
    static QString textoBoton(const QString &ultimoBalance);

private:
    QSqlDatabase m_db;
};
