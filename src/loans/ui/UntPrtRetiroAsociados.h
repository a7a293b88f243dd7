#pragma once
#include "DateBox.h"
#include "Prestamos.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>

// "LIQUIDACION DE AFILIADOS": the withdrawal of a member, its voucher and the
// payable of what the fund owes him.
class TFrmPrtRetiroAsociados : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrtRetiroAsociados(QWidget *parent = nullptr);
    TFrmPrtRetiroAsociados(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void(const QString &compania, const QString &tipo, int numero)> verComprobante;

    QLineEdit *EdtNit;          // "Cedula O Nit"
    QLabel *LblNombre, *LblTipo;
    DateBox *Calendario;
    QLineEdit *EdtCuenta[4], *EdtValor[4];   // "Debito", then three "Credito"
    QPushButton *BtnContabilizar, *BtnSalir;

public slots:
    bool contabilizar();

private:
    QSqlDatabase m_db;
};
