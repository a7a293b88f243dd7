#pragma once
#include "Cartera.h"
#include "CarteraReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableWidget>

#include <functional>
#include <memory>

// "Excel Movimiento": the open items of the ledger split per account, third
// party and document at a cut-off day, shown in the grid and sent to a
// worksheet or a report. One window per side: TFrmParceladorCxpExcel
// (payables) and TFrmParceladorCxcExcel (receivables).
class TFrmParcelador : public QDialog
{
    Q_OBJECT
public:
    TFrmParcelador(Cartera::Lado lado, QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;
    std::function<double()> buscarTercero;   // the third party look-up; 0 when none chosen

    QComboBox *CmbCompania;
    QLineEdit *EdtNitInicial;       // "Nit Inicial"
    QLineEdit *EdtNitFinal;         // "Nit Final"
    QDateEdit *EdtCorte;            // "Corte :"
    QCheckBox *ChkUnaCuenta;        // "De Una Cuenta"
    QComboBox *CmbCuenta;
    QComboBox *CmbFecha = nullptr;  // receivables: "Fecha" ("Factura" / "Vencimiento")
    QPushButton *BtnPreparar;       // "Preparar Parcelador"
    QPushButton *BtnPrepararDoc;    // "... X Doc"
    QPushButton *BtnLibroPendiente; // "Informe Pendiente" (worksheet)
    QPushButton *BtnLibroEdades;    // "Informe Por Edades" (worksheet)
    QPushButton *BtnInformePendiente = nullptr;  // payables: "Informe Pendiente" (report)
    QPushButton *BtnEstadoCuenta = nullptr;      // receivables: "Estado de Cuenta"
    QPushButton *BtnInformeEdades;  // "Informe Pendiente Edades"
    QPushButton *BtnOtraMoneda = nullptr;        // receivables: "Otra moneda"
    QPushButton *BtnSalir;
    QTableWidget *Grid;             // "Cartera Por Pagar"
    QStatusBar *Estado;

    const QVector<Cartera::Partida> &partidas() const { return m_items; }
    QString ultimoArchivo() const { return m_ultimo; }

public slots:
    bool preparar(Cartera::Agrupacion agrupacion = Cartera::Agrupacion::PorNit);
    void libro(CarteraReport::Libro tipo);
    void informe(CarteraReport::Informe tipo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool seleccion(Cartera::Seleccion *s);
    void llenarCuentas();
    void llenarGrid();
    Cartera::Lado m_lado;
    QSqlDatabase m_db;
    Cartera::Seleccion m_sel;
    QVector<Cartera::Partida> m_items;
    bool m_preparado = false;
    QString m_ultimo;
};

class TFrmParceladorCxpExcel : public TFrmParcelador
{
    Q_OBJECT
public:
    explicit TFrmParceladorCxpExcel(QWidget *parent = nullptr);
    TFrmParceladorCxpExcel(QSqlDatabase db, QWidget *parent);
};

class TFrmParceladorCxcExcel : public TFrmParcelador
{
    Q_OBJECT
public:
    explicit TFrmParceladorCxcExcel(QWidget *parent = nullptr);
    TFrmParceladorCxcExcel(QSqlDatabase db, QWidget *parent);
};
