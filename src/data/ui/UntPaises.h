#pragma once
#include <QDialog>

#include <functional>

class QSortFilterProxyModel;
class QSqlTableModel;
class QTableView;

// Countries and their foreign cities, edited in two grids: the cities grid
// shows the cities of the current country. Changes are written by "Grabar"
// or when the window closes.
class TFrmPaises : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPaises(QWidget *parent = nullptr);

    std::function<void(QWidget *, const QString &)> mostrar;

    void nuevoPais();
    void nuevaCiudad();
    void borrarPais();
    void borrarCiudad();
    bool grabar();
    void cancelar();

    QTableView *gridPaises() const { return m_gridPaises; }
    QTableView *gridCiudades() const { return m_gridCiudades; }
    QSqlTableModel *paises() const { return m_paises; }
    QSqlTableModel *ciudades() const { return m_ciudades; }

protected:
    void done(int result) override;

private:
    int paisActual() const;
    void seguirPais();

    QSqlTableModel *m_paises = nullptr;
    QSqlTableModel *m_ciudades = nullptr;
    QSortFilterProxyModel *m_ciudadesDelPais = nullptr;
    QTableView *m_gridPaises = nullptr;
    QTableView *m_gridCiudades = nullptr;
};
