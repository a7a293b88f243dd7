#pragma once
#include "Pagos.h"

#include <QDialog>
#include <QSet>
#include <QSqlDatabase>

class QDateEdit;
class QTableWidget;

// The sheet of documents to be booked in batch ("Causar Por Planilla"): the
// company's PARACAUSAR rows, edited in the grid (a row is saved when the
// cursor leaves it); "Contabilizar" books every row not yet booked on the
// causation date and reports what it refused.
class TFrmPagosPlanilla : public QDialog
{
    Q_OBJECT
public:
    TFrmPagosPlanilla(const QString &compania, QWidget *parent = nullptr);

    enum Columna { kConsecutivo, kItem, kNit, kNombre, kDocumento, kCentro, kValor, kIva, kDetalle, kCxp, kColumnas };
    QTableWidget *grid() const { return m_grid; }
    QDateEdit *fecha() const { return m_fecha; }

    void leer();
    void nuevaFila();
    bool guardarFila(int fila);     // false (shown) when refused
    void borrarFila();
    void dobleClick(int fila, int columna);
    Pagos::ResumenPlanilla contabilizar();   // "Contabilizar"

private:
    QSqlDatabase m_db;
    QString m_compania;
    bool m_cargando = false;
    QSet<int> m_cambiadas;
    QTableWidget *m_grid = nullptr;
    QDateEdit *m_fecha = nullptr;
};
