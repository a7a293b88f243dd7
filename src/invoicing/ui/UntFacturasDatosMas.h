#pragma once
#include "FacturasDatos.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class QLineEdit;

// "Mas Datos Factura": brand, reference, budget, estimate and order of the
// current invoice; closing the window saves what changed.
class TFrmFacturasDatosMas : public QDialog
{
    Q_OBJECT
public:
    TFrmFacturasDatosMas(QWidget *parent, QSqlDatabase db, const QString &compania, const QString &tipo, int numero);

    QLineEdit *EdMarca, *EdReferencia, *EdPresupuesto, *EdEstimado, *EdOrden;
    std::function<void(QWidget *, const QString &)> mostrar;

    void done(int result) override;

private:
    QSqlDatabase m_db;
    QString m_compania, m_tipo;
    int m_numero;
    FacturasDatos::DatosMas m_leidos;
};
