#pragma once
#include "BalanceReports.h"
#include "Inmuebles.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

class DateBox;

// Monthly billing of the rental contracts: numbers the invoices, books
// them when asked (one transaction per invoice) and previews them.
class TFrmInmueblesFactura : public QDialog
{
    Q_OBJECT
public:
    TFrmInmueblesFactura(QSqlDatabase db, QWidget *parent = nullptr);

    std::function<bool(const QString &)> confirmar;
    std::function<void(const QString &)> mostrar;
    std::function<void(BalanceReports::Informe &)> previsualizar;
    std::function<QString(const QString &titulo, const QString &etiqueta)> pedir;   // null: cancelled

    QLabel *LblParametros;     // company, voucher type, "Codigo de Barras", "Vigencia Facturacion", "Numero Factura Inicial"
    QLineEdit *EdUltima;       // "Ultima Factura"
    DateBox *DtFecha;          // "Fecha de Facturacion"
    QLineEdit *EdConcepto;     // "Concepto"
    QCheckBox *ChkTodos, *ChkContabilizar;
    QPushButton *BtnGenerar, *BtnAsigna;
    QLabel *LblLiquidacion;
    QTableWidget *Grid;

    void leer();
    void generar();
    void asignarFactura();
    void ultimaFactura();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void liquidacion();
    QSqlDatabase m_db;
    QVector<Inmuebles::Contrato> m_lista;
};
