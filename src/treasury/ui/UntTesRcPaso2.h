#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QTableWidget;

// "Contabilizacion Automatica": the voucher a receipt produced (number, date,
// type, receipt number and lines); "Imprimir Recibo de Caja" previews the
// voucher print, "Proceso Terminado" closes.
class TFrmTesRcPaso2 : public QDialog
{
    Q_OBJECT
public:
    TFrmTesRcPaso2(const QString &compania, const QString &tipo, int numero, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QString textoTotales() const;
    void imprimir();   // "Imprimir Recibo de Caja"

private:
    QSqlDatabase m_db;
    QString m_compania;
    QString m_tipo;
    int m_numero = 0;
    QTableWidget *m_grid = nullptr;
    QLabel *m_totales = nullptr;
};
