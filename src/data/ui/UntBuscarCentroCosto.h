#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// The cost centre chosen in the look-up; emptied when the look-up opens.
extern QString CentroCostoSeleccionado;

// Cost-centre look-up: ordered by code or by description ("Selección");
// typing jumps to the nearest row of that order; Enter or "&OK" return the
// current code.
class TFrmBuscarCentroCosto : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBuscarCentroCosto(QWidget *parent = nullptr);

    QLineEdit *busqueda() const { return m_busqueda; }
    QComboBox *seleccion() const { return m_orden; }
    QTableView *grid() const { return m_grid; }
    QString codigoActual() const;
    void buscar(const QString &texto);
    void elegir();

private:
    void cargar();

    QLineEdit *m_busqueda;
    QComboBox *m_orden;
    QTableView *m_grid;
    QStandardItemModel *m_modelo;
};
