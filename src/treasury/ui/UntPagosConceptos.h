#pragma once
#include <QDialog>
#include <QSqlDatabase>

class NavegadorCompania;
class QSortFilterProxyModel;
class QSqlTableModel;
class QTableView;

// "Codificar Cuentas Causaciòn": the company's payment types ("Plan
// Imputacion") with their accounts, the fixed distribution of the chosen
// type, its withholding concepts and the list of concepts to add from.
// Edits are saved when the chosen payment type changes and on closing.
class TFrmPagosConceptos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPagosConceptos(QWidget *parent = nullptr);

    QString compania() const;
    NavegadorCompania *navegador() const { return m_navegador; }
    QTableView *gridTipos() const { return m_gridTipos; }
    QTableView *gridDistribucion() const { return m_gridDistribucion; }
    QTableView *gridRetenciones() const { return m_gridRetenciones; }
    QTableView *gridConceptos() const { return m_gridConceptos; }

    int item() const;           // the chosen payment type (0 when none)
    QString tipo() const;
    bool elegirTipo(int item);  // moves to the payment type

    bool nuevoTipo();           // a new payment type: ITEM = highest of the company + 1
    bool borrarTipo();          // with its concepts and distribution, after "Seguro de Borrar ?"
    bool nuevaDistribucion();
    bool agregarConcepto();     // "<<": the concept under the cursor of the concept list
    bool borrarConcepto();      // "Borrar"
    bool guardarTodo();
    void plan();                // "Plan"
    void leer();

protected:
    void done(int result) override;

private:
    // New distribution rows take their CONSECUTIVO inside the save.
    void numerarDistribucion();
    void tipoCambio();
    void dobleClickTipos(const QModelIndex &i);
    void dobleClickDistribucion(const QModelIndex &i);
    void dobleClickConceptos(const QModelIndex &i);
    void ajustar();

    QSqlDatabase m_db;
    NavegadorCompania *m_navegador = nullptr;
    QSqlTableModel *m_tipos = nullptr;
    QSqlTableModel *m_distribucion = nullptr;
    QSqlTableModel *m_retenciones = nullptr;
    QSqlTableModel *m_conceptos = nullptr;
    QSortFilterProxyModel *m_tiposVista = nullptr;
    QSortFilterProxyModel *m_distribucionVista = nullptr;
    QSortFilterProxyModel *m_retencionesVista = nullptr;
    QSortFilterProxyModel *m_conceptosVista = nullptr;
    QTableView *m_gridTipos = nullptr;
    QTableView *m_gridDistribucion = nullptr;
    QTableView *m_gridRetenciones = nullptr;
    QTableView *m_gridConceptos = nullptr;
    int m_itemMostrado = -1;
    QString m_tipoMostrado;
};
