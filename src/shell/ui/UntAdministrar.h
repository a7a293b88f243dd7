#pragma once
#include "ModuleTree.h"

#include <QDialog>
#include <functional>

class QDataWidgetMapper;
class QPlainTextEdit;
class QPushButton;
class QSqlTableModel;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The program table editor: PROGRAMAS in a grid with a navigator, the
// OBSERVACION memo and a preview of the module tree the rows make.
class TFrmAdministrar : public QDialog
{
    Q_OBJECT
public:
    // Columns of the grid, in the table's order.
    enum Columna { NUMEROPROGRAMA, DESCRIPCION, OBSERVACION, INDIMAGEN, INDSELECION, NIVEL, PROGRAMA };

    explicit TFrmAdministrar(QSqlDatabase db, QWidget *parent = nullptr);

    QTableView *Grid;
    QPlainTextEdit *MemoObservacion;
    QTreeWidget *Arbol;
    QPushButton *BtnAlimentar;   // "Alimenta menu"
    QPushButton *BtnRefrescar;   // "Refresh Menu"
    QToolButton *NavPrimero;
    QToolButton *NavAnterior;
    QToolButton *NavSiguiente;
    QToolButton *NavUltimo;
    QToolButton *NavInsertar;
    QToolButton *NavEliminar;
    QToolButton *NavGrabar;
    QToolButton *NavCancelar;

    QSqlTableModel *modelo() const { return m_model; }
    int filaActual() const;
    void irAFila(int row);

    void insertar();
    void eliminar();
    bool grabar();
    void cancelar();
    void alimentarMenu();   // rebuilds the preview from the rows of the grid
    void refrescarMenu();

    // The rows of the grid (pending changes included) in key order.
    QVector<ProgramRow> filas() const;

    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, const QString &)> confirmar;

    static QIcon imagenMenu(int index);   // the module tree's image list
    // A node's icon: INDIMAGEN, and INDSELECION while the node is selected.
    static QIcon iconoNodo(const ProgramRow &r);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void actualizarNavegador();
    QTreeWidgetItem *crearItem(const ModuleTree &tree, int node);

    QSqlTableModel *m_model;
    QDataWidgetMapper *m_mapper;
};
