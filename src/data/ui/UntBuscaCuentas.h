#pragma once
#include "Cuentas.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

// The code chosen in an account look-up (empty when it was closed without a
// choice). Callers read it after the modal call.
extern QString CuentaSeleccionada;

// Account look-up: the chart ordered by code, summary accounts in blue.
// Typing narrows the list to the codes that begin with the typed text (a
// bound value); when none does, the whole list stays and the nearest code is
// shown. "&OK", Enter on it or a double click return the current account;
// a summary account is never returned (the choice is silently refused).
// With `clase` Movimiento the list holds the posting accounts only
// (MOVIMIENTO = 'S'), as the pickers of account ranges and targets ask.
class TFrmBuscaCuentas : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBuscaCuentas(QWidget *parent = nullptr,
                              PlanCuentas::Filtro::Clase clase = PlanCuentas::Filtro::Clase::Todas);

    QLineEdit *busqueda() const { return m_busqueda; }
    QTableView *grid() const { return m_grid; }
    QPushButton *botonOk() const { return m_ok; }
    int cantidad() const;
    QString cuentaActual() const;
    bool actualEsResumen() const;

    void filtrar(const QString &prefijo);   // as typing does
    bool elegir();                          // as "&OK" does; false when refused

protected:
    virtual PlanCuentas::Filtro filtroBase() const;
    virtual bool puedeElegirResumen() const { return false; }
    virtual void alElegir(const QString &cuenta);
    virtual void alMoverse() {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    QVBoxLayout *extra() const { return m_extra; }

    QVector<PlanCuentas::Cuenta> m_cuentas;

private:
    PlanCuentas::Filtro::Clase m_clase;
    void cargar(const QVector<PlanCuentas::Cuenta> &cuentas);
    void irA(int fila, bool copiar);

    QLineEdit *m_busqueda;
    QTableView *m_grid;
    QStandardItemModel *m_modelo;
    QPushButton *m_ok;
    QVBoxLayout *m_extra;
};
