#pragma once
#include "Terceros.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableView;
class TercerosModelo;

// Third party look-up "Buscar Terceros": typing jumps to the nearest row of
// the chosen order; Enter or closing the window returns the current row in
// NitSeleccionado and NombreSeleccionado (SeleccionTerceros.h).
class TFrmBuscarTercero : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBuscarTercero(QWidget *parent = nullptr);

    // "Selección": 0 NIT, 1 RAZONSOCIAL (default), 2 TELEFONO, 3 CODIGOCIUDAD.
    void setSeleccion(int index);
    void buscar(const QString &texto);
    void crearTerceros();   // opens the third party window, then reads the list again

    QLineEdit *busqueda() const { return m_busqueda; }
    QTableView *grid() const { return m_grid; }
    int filaActual() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void leer(double seleccionar);
    Terceros::Orden orden() const;

    Terceros m_terceros;
    TercerosModelo *m_modelo = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QComboBox *m_seleccion = nullptr;
    QTableView *m_grid = nullptr;
};
