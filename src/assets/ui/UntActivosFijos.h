#pragma once
#include "ActivosFijos.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// The register of fixed assets of the company chosen in its own navigator.
class TFrmActivosFijos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmActivosFijos(QWidget *parent = nullptr);
    TFrmActivosFijos(QSqlDatabase db, QWidget *parent);

    // Opens the add/change form on the asset; true when it was stored.
    std::function<bool(Activo &activo, bool nuevo)> editar;
    std::function<void()> abrirReportes;
    std::function<void()> abrirExcel;

    QMenuBar *Menu;               // "Reportes": "Reportes", "Reportes a Excel"
    QComboBox *CmbCompania;       // the company navigator
    QPushButton *BtnPrimero, *BtnAnterior, *BtnSiguiente, *BtnUltimo, *BtnRefrescar;
    QTableWidget *Grid;           // Codigo .. Valor Compra
    QLabel *LblCentro;            // the current asset's cost-centre name ("No Creado")
    QPushButton *BtnAdicionar;    // "ADICIONAR >>"
    QPushButton *BtnModificar;    // "<<  MODIFICAR  >>"
    QPushButton *BtnSalir;

    QString compania() const;
    const QVector<Activo> &activos() const { return m_activos; }

public slots:
    void leer();
    void adicionar();
    void modificar();

private:
    void filaActual();
    QSqlDatabase m_db;
    QVector<Activo> m_activos;
};
