#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QTableWidget;

// "Contabilizacion Automatica": the voucher just posted, line by line with
// its totals; "Proceso &Terminado" previews its print and closes.
class TFrmPagosPaso2 : public QDialog
{
    Q_OBJECT
public:
    TFrmPagosPaso2(const QString &compania, const QString &tipo, int numero, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    double debitos() const { return m_debitos; }
    double creditos() const { return m_creditos; }
    QString textoTotales() const;
    void terminado();   // "Proceso &Terminado"

private:
    QSqlDatabase m_db;
    QString m_compania, m_tipo;
    int m_numero = 0;
    double m_debitos = 0, m_creditos = 0;
    QTableWidget *m_grid = nullptr;
    QLabel *m_totales = nullptr;
};
