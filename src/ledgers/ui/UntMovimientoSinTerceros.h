#pragma once
#include "Reparaciones.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QStandardItemModel>
#include <QTableView>
#include <functional>
#include <memory>

namespace Rpt {
class Report;
class RecordSource;
}

// The lines whose account asks for a third party, a cost centre or a
// product that the line lacks (every company); the third-party list prints.
class TFrmMovimientoSinTerceros : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmMovimientoSinTerceros(QWidget *parent = nullptr);
    TFrmMovimientoSinTerceros(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    // The report preview (tests replace it).
    std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;

    QRadioButton *OpcTercero;   // "Inconsistencias Por Tercero"
    QRadioButton *OpcCentro;    // "Inconsistencias Por Centro Costo"
    QRadioButton *OpcProducto;  // "Inconsistencias Por Producto"
    QPushButton *BtnBuscar;     // "Buscar"
    QPushButton *BtnImprimir;   // "Imprimir"
    QTableView *Grid;
    QStandardItemModel *Modelo;

public slots:
    void buscar();
    void imprimir();

private:
    Reparaciones::Falta falta() const;
    QSqlDatabase m_db;
    QVector<Reparaciones::Linea> m_lineas;
};
