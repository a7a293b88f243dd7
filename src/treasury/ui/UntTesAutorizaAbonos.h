#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QTableWidget;

// "ABONOS": the instalments paid on one payable; "Borra Abono" deletes the
// selected one.
class TFrmTesAutorizaAbonos : public QDialog
{
    Q_OBJECT
public:
    TFrmTesAutorizaAbonos(const QString &compania, int cxp, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    void borrarAbono();

private:
    void leer();

    QSqlDatabase m_db;
    QString m_compania;
    int m_cxp;
    QTableWidget *m_grid = nullptr;
};
