#pragma once
#include "ActivosFijos.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>

class DateBox;

// One asset of the register, added or changed. Double-clicking the account
// or the cost centre opens its look-up; Enter moves to the next box.
class TFrmActivosFijosAdd : public QDialog
{
    Q_OBJECT
public:
    TFrmActivosFijosAdd(QSqlDatabase db, const Activo &activo, bool nuevo, QWidget *parent = nullptr);

    std::function<void(const QString &texto)> mostrar;
    std::function<QString()> buscarCuenta;
    std::function<QString()> buscarCentro;

    QLineEdit *EdtCodigo, *EdtCuenta, *EdtDescripcion, *EdtMarca, *EdtModelo, *EdtSerie, *EdtCentro, *EdtCantidad,
        *EdtValor;
    DateBox *EdtFecha;
    QPushButton *BtnGrabar;       // "GRABAR"
    QPushButton *BtnNoGrabar;     // "<< NO GRABAR"

    Activo activo() const { return m_activo; }

public slots:
    bool grabar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    Activo m_activo;
    bool m_nuevo;
};
