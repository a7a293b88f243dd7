#pragma once
#include "Cierre.h"
#include "RecordSource.h"
#include "Report.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <memory>

// The year-end closing of a company (program 23): prepares the accounts to
// close, then writes the closing voucher in place of the one of the same date.
class TFrmCierredeResultados : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCierredeResultados(QWidget *parent = nullptr);
    TFrmCierredeResultados(QSqlDatabase db, QWidget *parent);

    // How the window tells the user something (a message box; tests replace it).
    std::function<void(const QString &texto)> mostrar;
    // A Yes/No question (tests answer it).
    std::function<bool(const QString &pregunta)> confirmar;
    // The printout of the closing voucher (the preview; tests keep the report).
    std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;

    QComboBox *CmbCompania;        // "Compañia"
    QLabel *LblAno;                // the company's working year
    QLineEdit *EdtFecha;           // "Fecha" (double click: calendar)
    QLineEdit *EdtResultado;       // "Cuenta de Resultado ?"
    QLineEdit *EdtPerdida;         // "Cuenta de Perdida ?"
    QLineEdit *EdtUtilidad;        // "Cuenta de Utilidad ?"
    QLineEdit *EdtTipo;            // "Tipo de Comprobante"
    QLineEdit *EdtNumero;          // "Numero de Comprobante"
    QToolButton *BtnPreparar;      // "Preparar", beside the voucher fields
    QPushButton *BtnEjecutar;      // "Ejecutar"
    QPushButton *BtnSalir;         // "&Salir"
    QTableView *Grid;
    QStandardItemModel *Modelo;

    QString compania() const;

public slots:
    void preparar();
    void ejecutar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void companiaElegida();
    bool leerParametros(Cierre::Parametros *p);
    void rechazo(const CierreError &e);
    void cambio();

    QSqlDatabase m_db;
    Cierre::Preparacion m_preparacion;
};
