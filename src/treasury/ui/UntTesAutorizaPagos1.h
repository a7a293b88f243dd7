#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QTableWidget;

// "Seleccion Fondo Para el Pago": the payable and the company's bank
// accounts; ">> &Siguente" opens the payment window on the chosen account and
// closes this one.
class TFrmTesAutorizaPagos1 : public QDialog
{
    Q_OBJECT
public:
    TFrmTesAutorizaPagos1(const QString &compania, int cxp, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QString cuentaActual() const;            // empty when there is none
    bool seleccionarCuenta(const QString &cuenta);
    void siguiente();

private:
    void leer();

    QSqlDatabase m_db;
    QString m_compania;
    int m_cxp;
    QLabel *m_resumen = nullptr;
    QTableWidget *m_grid = nullptr;
};
