#pragma once
#include "EstadosFinancieros.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// The editor of the statements' lines (program 18): the lines of the chosen
// statement (master) and the accounts of the selected line (detail). Changes
// stay in the grids until saved; saving writes the whole statement at once.
class TFrmBalancesTarvoMd : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBalancesTarvoMd(QWidget *parent = nullptr);   // the main connection
    TFrmBalancesTarvoMd(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> avisar;
    std::function<bool(const QString &pregunta)> confirmar;

    struct Botones
    {
        QPushButton *agregar, *editar, *borrar, *grabar, *deshacer, *refrescar;
    };

    QComboBox *CbInforme;   // "INFORME"
    QTableWidget *GrdLineas, *GrdCuentas;
    Botones BtnLineas, BtnCuentas;
    QPushButton *BtnSalir;

    QString codigo() const;
    bool hayCambios() const { return m_cambios; }
    // The lines as the grids hold them; false and a message when a number
    // does not read.
    bool leerGrilla(QVector<EstadosFinancieros::Linea> *out);

public slots:
    void cargar();
    bool grabar();
    void agregarLinea();
    void borrarLinea();
    void agregarCuenta();
    void borrarCuenta();

private:
    void lineaCambiada();
    void cuentasALaLinea();
    QSqlDatabase m_db;
    QString m_codigoCargado;
    bool m_cambios = false;
    bool m_llenando = false;
};
