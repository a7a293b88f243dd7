#pragma once
#include "BalanceReports.h"
#include "Presupuesto.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableWidget>
#include <functional>

// "Presupuesto Inicial": the monthly budget of each account (and cost
// centre) of the selected company for its working year.
class TFrmPresupuestoInicial : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPresupuestoInicial(QWidget *parent = nullptr);
    TFrmPresupuestoInicial(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void(BalanceReports::Informe &inf)> previsualizar;
    std::function<QString()> buscarCuenta;

    QComboBox *CmbCompania;       // "Compañia y Vigencia"
    QLabel *LblVigencia;
    QTableWidget *Grid;           // account, its description, "Descripciòn", "C Costo", twelve months
    QPushButton *BtnAgregar;
    QPushButton *BtnBorrar;
    QLineEdit *EdtValor;          // the amount "Distribuir" spreads
    QPushButton *BtnDistribuir;
    QPushButton *BtnGuardar;
    QPushButton *BtnImprimir;
    QPushButton *BtnSalir;
    QStatusBar *Estado;
    QLabel *LblCuenta;            // "Cuenta " + description
    QLabel *LblCentro;            // "C Costos " + description

    enum Columna { ColCuenta, ColNombre, ColDescripcion, ColCentro, ColEnero };
    const QVector<Presupuesto::Fila> &filas() const { return m_filas; }
    QString vigencia() const { return m_vigencia; }

public slots:
    void leer();
    void agregar();
    void borrar();
    void distribuir();
    bool guardar();
    void imprimir();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pintarFila(int fila);
    void celdaCambiada(int fila, int columna);
    void filaActual();
    QSqlDatabase m_db;
    QVector<Presupuesto::Fila> m_filas;
    QString m_vigencia;
    bool m_pintando = false;
};
