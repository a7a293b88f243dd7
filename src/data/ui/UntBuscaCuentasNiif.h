#pragma once
#include "UntBuscaCuentas.h"

// The IFRS look-up's own results: the chosen code, and the same code kept
// apart for the caller's second use.
extern QString CuentaNiifSeleccionada;
extern QString CuentaNiifSeleccionada2;
// Set by the caller before opening: 'N' lists summary accounts; anything
// else lists the posting accounts shared by all companies or belonging to
// the selected company.
extern QChar ModoCuentasNiif;

// IFRS account look-up: the account look-up with the rows of its mode, and
// four lines showing the parents of the nearest code at levels 1 to 4 with
// their IFRS names ("No fue Creado" when the parent is missing).
class TFrmBuscaCuentasNiif : public TFrmBuscaCuentas
{
    Q_OBJECT
public:
    explicit TFrmBuscaCuentasNiif(QWidget *parent = nullptr);
    QString nivelTexto(int nivel) const;   // 1..4

protected:
    PlanCuentas::Filtro filtroBase() const override;
    bool puedeElegirResumen() const override { return ModoCuentasNiif == QLatin1Char('N'); }
    void alElegir(const QString &cuenta) override;
    void alMoverse() override;

private:
    NivelesCuenta m_niveles;
    QVector<QLabel *> m_lineas;
};
