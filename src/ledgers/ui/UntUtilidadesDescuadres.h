#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <functional>

// Totals of a company's lines, the header totals recomputed and the
// unbalanced headers (program 73).
class TFrmUtilidadesDescuadres : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUtilidadesDescuadres(QWidget *parent = nullptr);
    TFrmUtilidadesDescuadres(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    // Opens the window of the lines without third party.
    std::function<void(QWidget *parent)> abrirSinTerceros;

    QComboBox *CmbCompania;
    QComboBox *CmbPeriodo;          // "Periodo": "1" .. "12", "Todo el año"
    QLineEdit *EdtTipo;             // "Tipo Comprobante"
    QPushButton *BtnTotal;          // "Ejecuta Total"
    QPushButton *BtnPorTipo;        // "Ejecuta Por Tipo"
    QPushButton *BtnDescuadre;      // "Descuadre Comprobantes"
    QPushButton *BtnMirar;          // "Mirar Descuadre Comprobantes"
    QPushButton *BtnSinTerceros;    // "Movimiento Sin  Terceros"
    QLabel *LblDebitos;
    QLabel *LblCreditos;
    QLabel *LblDebitosTipo;
    QLabel *LblCreditosTipo;
    QTableView *Grid;
    QStandardItemModel *Modelo;
    QStatusBar *Estado;

public slots:
    void ejecutaTotal();
    void ejecutaPorTipo();
    void descuadreComprobantes();
    void mirarDescuadres();

private:
    QString compania() const { return CmbCompania->currentData().toString(); }
    int periodo() const;   // 0: the whole year
    void mostrarLineasEnResumen();
    QSqlDatabase m_db;
};
