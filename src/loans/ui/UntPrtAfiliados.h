#pragma once
#include "Prestamos.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// The fund's members: third parties marked "A" (member) or "R" (withdrawn),
// the affiliation of a new one and the dates of affiliation and withdrawal.
class TFrmPrtAfiliados : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrtAfiliados(QWidget *parent = nullptr);
    TFrmPrtAfiliados(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    // The calendar: a date, or an invalid one when cancelled.
    std::function<QDate(const QDate &inicial)> pedirFecha;
    // The look-up of third parties: a NIT, or 0.
    std::function<double()> buscarTercero;

    QLineEdit *EdtBuscar;      // "Buscar Afiliado"
    QTableWidget *Grid;        // Identificacion, Nombre, Telefono, Afiliado, Retirado
    QPushButton *BtnAfiliar, *BtnSalir;
    enum Columna { ColNit, ColNombre, ColTelefono, ColAfiliado, ColRetirado };

public slots:
    void leer(double posicionar = 0);
    void afiliarNuevo();
    void cambiarFecha(int fila, int columna);

private:
    QSqlDatabase m_db;
    QVector<double> m_nits;
};

// The module's parameter row: company, voucher types and accounts.
class TFrmPrtPrestamosParametros : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrtPrestamosParametros(QWidget *parent = nullptr);
    TFrmPrtPrestamosParametros(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    QLineEdit *EdtCompania, *EdtCausacionP, *EdtCausacionI, *EdtComprobantePago, *EdtProducidoPago, *EdtMora,
        *EdtInteresMora;
    QLineEdit *EdtCapital[5], *EdtInteresD[5], *EdtInteresC[5];
    QPushButton *BtnGuardar, *BtnSalir;

public slots:
    bool guardar();

protected:
    void done(int r) override;

private:
    QSqlDatabase m_db;
};
