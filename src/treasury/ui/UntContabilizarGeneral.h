#pragma once
#include "Rendicion.h"
#include "RecordSource.h"
#include "Report.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class TGastosModelo;

// "Plan Rendicion de Cuentas": the branch's monthly expenses per payment
// type of the selected company. "Hacer Asiento" posts the plan as the
// branch's voucher and writes the file for the main office; "Cargar de
// Sucursal" books such a file at the main office. The rules are the plan's
// (Rendicion.h); this window gathers the input and shows the results.
class TFrmContabilizarGeneral : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmContabilizarGeneral(QWidget *parent = nullptr);

    QString compania() const { return m_compania; }
    QTabWidget *paginas() const { return m_paginas; }
    QTableWidget *tipos() const { return m_tipos; }
    QTableView *grid() const { return m_grid; }
    TGastosModelo *modelo() const { return m_modelo; }
    QLineEdit *numero() const { return m_numero; }
    QLineEdit *fecha() const { return m_fecha; }
    QLabel *descripcionTipo() const { return m_descripcion; }
    QLabel *tercero() const { return m_tercero; }
    int tipoActual() const { return m_actual; }

    // Navigation over the payment types.
    void irATipo(int indice);
    void primero() { irATipo(0); }
    void anterior() { irATipo(m_actual - 1); }
    void siguiente() { irATipo(m_actual + 1); }
    void ultimo() { irATipo(int(m_lista.size()) - 1); }

    void plan();
    void informe();
    void hacerAsiento();
    void cargarDeSucursal();
    void borrar();
    void buscarTerceroDeFila(int fila);
    void elegirFecha();
    void leer();   // the company's types and the current type's rows again

    // Messages, questions, the report preview, the file dialogs, the date
    // picker and the third party look-up (tests replace them).
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, const QString &)> confirmar;
    std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;
    std::function<QString(QWidget *, const QString &sugerido)> archivoGuardar;
    std::function<QString(QWidget *)> archivoAbrir;
    std::function<bool(QWidget *, const QDate &inicial, QDate *elegida)> pedirFecha;
    std::function<bool(QWidget *, double *nit)> buscarTercero;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void companiaCambiada(const QString &codigo);
    void mostrarTercero();
    void anchoDetalle();
    // The typed number and date; false after telling the user what is wrong.
    bool leerNumero(int *n);
    bool leerFecha(QDate *d);

    QString m_compania;
    QVector<Rendicion::TipoPago> m_lista;
    int m_actual = -1;
    QTabWidget *m_paginas = nullptr;
    QTableWidget *m_tipos = nullptr;
    QTableView *m_grid = nullptr;
    TGastosModelo *m_modelo = nullptr;
    QLabel *m_descripcion = nullptr;
    QLabel *m_tercero = nullptr;
    QLineEdit *m_numero = nullptr;
    QLineEdit *m_fecha = nullptr;
};
