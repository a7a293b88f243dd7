/*
 * Declares the contract payment-slip dialog; its widgets are public so callers can preset them.
 */
#pragma once
#include "BalanceReports.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <array>
#include <functional>

class DateBox;

// A payment slip of one contract, computed without booking anything.
class TFrmInmueblesRecibo : public QDialog
{
    Q_OBJECT
public:
    TFrmInmueblesRecibo(QSqlDatabase db, QWidget *parent = nullptr);

    // Shows a message to the user; defaults to an information box.
    std::function<void(const QString &)> mostrar;
    // Receives the built slip report; defaults to a preview window.
    std::function<void(BalanceReports::Informe &)> previsualizar;

    QLineEdit *EdCliente;     // "Cliente"
    QTableWidget *Grid;       // Item, Cannon, Admin, Propietario
    QLineEdit *EdSaldo;       // "Saldo"
    // Payment dates, passed in this order to the slip.
    std::array<DateBox *, 4> Fechas;
    QPlainTextEdit *EdMensaje;
    QLabel *LblTotal;
    QPushButton *BtnGenerar;  // "&Generar Recibo"

    void leerContratos();
    void calcular();
    void generar();

private:
    // Parses EdSaldo into *v; false when the text is not a valid amount.
    bool saldo(double *v);
    QSqlDatabase m_db;
    // Contract numbers, one per grid row, in the same order.
    QVector<int> m_contratos;
};
