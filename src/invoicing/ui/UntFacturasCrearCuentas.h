#pragma once
#include "FacturasDatos.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class QLineEdit;

// "Cuentas Contables": the accounts of the current invoice type and the
// company's withholding and CREE accounts. Enter moves to the next box;
// closing the window saves what changed (a refusal keeps it open).
class TFrmFacturasCrearCuentas : public QDialog
{
    Q_OBJECT
public:
    TFrmFacturasCrearCuentas(QWidget *parent, QSqlDatabase db, const QString &compania, const QString &tipo);

    QLineEdit *EdCuentaDb, *EdCuentaCr, *EdCuentaIva, *EdCuentaRtf, *EdSerie, *EdPorcentaje, *EdCuentaDbp;
    QLineEdit *EdReteIva, *EdReteIca, *EdCree, *EdCreeAsumida;

    std::function<void(QWidget *, const QString &)> mostrar;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    QString m_compania, m_tipo;
    FacturasDatos::Cuentas m_leidas;
    QList<QLineEdit *> m_orden;
};
