#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// The vehicle chosen in the look-up: plate, internal number and the owner's
// document number of the row.
extern QString PlacaSeleccionada;
extern int VehiculoSeleccionado;
extern double PropietarioSeleccionado;

// Vehicle look-up over VEHICULOS of the vehicles database, ordered by number
// or by plate ("Selección"). It opens on the last chosen vehicle; Enter,
// "&OK" or closing the window return the current row.
class TFrmBuscarVehiculo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBuscarVehiculo(QWidget *parent = nullptr);

    QLineEdit *busqueda() const { return m_busqueda; }
    QComboBox *seleccion() const { return m_orden; }
    QTableView *grid() const { return m_grid; }
    QString placaActual() const;
    void buscar(const QString &texto);

protected:
    void done(int result) override;

private:
    void cargar();

    QLineEdit *m_busqueda;
    QComboBox *m_orden;
    QTableView *m_grid;
    QStandardItemModel *m_modelo;
};
