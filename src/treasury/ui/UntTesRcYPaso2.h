#pragma once
#include "VoucherWriter.h"

#include <QDialog>

class QTableWidget;

// "Contabilizacion Automatica": the voucher a receipt produced; "Imprimir
// Recibo de Caja" previews the printed receipt.
class TFrmTesRcPaso2Y : public QDialog
{
    Q_OBJECT
public:
    TFrmTesRcPaso2Y(const QString &compania, const QString &tipo, int numero, const QDate &fecha,
                    const QVector<VoucherLine> &lineas, QWidget *parent = nullptr);
    QTableWidget *grid() const { return m_grid; }
    void imprimir();

private:
    QString m_compania;
    int m_numero = 0;
    QTableWidget *m_grid = nullptr;
};
