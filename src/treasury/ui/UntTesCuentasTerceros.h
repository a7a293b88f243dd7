#pragma once
#include "CuentasBancarias.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QRadioButton;
class QStandardItemModel;
class QTableView;

// "1. Asignar Cuentas A Terceros": the beneficiaries' bank accounts for the
// dispersion of funds. "Buscar nit: " moves to the nearest third party of
// the chosen order while it is typed (Up/Down one row, Enter closes). The
// grid saves each changed cell at once, one transaction per save.
class TFrmTesCuentasTerceros : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesCuentasTerceros(QWidget *parent = nullptr);

    enum Columna { ColNit, ColRazonSocial, ColBanco, ColCuenta, ColTipo };

    QLineEdit *busqueda() const { return m_busqueda; }
    QTableView *grid() const { return m_grid; }
    QStandardItemModel *modelo() const { return m_modelo; }
    void setPorNombre(bool porNombre);
    void buscar(const QString &texto);
    int filaActual() const;

    std::function<void(QWidget *, const QString &)> mostrar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leer(double seleccionar);
    void guardarFila(int fila);
    void irA(int fila);

    bool m_porNombre = false;
    bool m_cargando = false;
    QVector<CuentasBancarias::CuentaTercero> m_filas;
    QLineEdit *m_busqueda = nullptr;
    QRadioButton *m_porNit = nullptr;
    QRadioButton *m_porRazon = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_modelo = nullptr;
};
