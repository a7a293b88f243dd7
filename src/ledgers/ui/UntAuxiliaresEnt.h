#pragma once
#include "AuxiliaresReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableWidget>
#include <functional>

class TFrmAuxiliaresEntDis;

// "Auxiliar Por Cuenta" (program 31): the ledgers by account.
class TFrmMovimientoCuentas;

class TFrmAuxiliaresEnt : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAuxiliaresEnt(QWidget *parent = nullptr);   // the main connection
    TFrmAuxiliaresEnt(QSqlDatabase db, QWidget *parent);

    // Replaceable for tests: the preview and the message boxes.
    std::function<void(AuxiliaresReport::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;
    // Shows the discriminated ledgers' screen (a test drives it instead of exec()).
    std::function<void(TFrmAuxiliaresEntDis &w)> abrirDiscriminados;
    // Shows "Por Cuentas", the year's movement by account (a test drives it instead of exec()).
    std::function<void(TFrmMovimientoCuentas &w)> abrirMovimientoCuentas;

    // "Extracto de Vehiculos": the vehicle statement window, set by whoever
    // provides it; while unset the button stays disabled.
    static std::function<void(QWidget *parent, const QString &compania)> abrirExtractoVehiculos;

    QComboBox *CbCompania;
    QLineEdit *EdCuentaDe, *EdCuentaA;
    QDateEdit *DtFechaDe, *DtFechaA;
    QCheckBox *ChkPorDocumento, *ChkSinProducidos, *ChkNiif, *ChkPlano;
    QRadioButton *RbNombre, *RbNit, *RbSinNit;
    QLineEdit *EdReferenciaDe, *EdReferenciaA, *EdArchivo;
    QPushButton *BtnAuxiliar, *BtnOtraMoneda, *BtnOtraMoneda2, *BtnDiscriminados, *BtnTributario,
        *BtnCuentasCorrientes, *BtnVehiculos, *BtnPorCuentas, *BtnActualizaSaldos, *BtnSalir;

    QString compania() const;
    Auxiliares::Opciones opciones() const;

public slots:
    void auxiliar();
    void otraMoneda(bool saldoOtra);
    void discriminados();
    void actualizaSaldos();

private:
    QSqlDatabase m_db;
};

// "Auxiliares Discriminados": the account and date ranges of the account
// screen, a reference range and "Tipo Listado".
class TFrmAuxiliaresEntDis : public QDialog
{
    Q_OBJECT
public:
    TFrmAuxiliaresEntDis(QSqlDatabase db, const Auxiliares::Opciones &opciones, QWidget *parent = nullptr);

    std::function<void(AuxiliaresReport::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;

    QLineEdit *EdCuentaDe, *EdCuentaA, *EdReferenciaInicial, *EdReferenciaFinal;
    QDateEdit *DtFechaDe, *DtFechaA;
    QRadioButton *RbNits, *RbNitCc, *RbCentros, *RbNitPlaca, *RbPlaca;
    QPushButton *BtnOk, *BtnSaldos, *BtnSalir;

    Auxiliares::Opciones opciones() const;

public slots:
    void ok();
    void saldos();

private:
    QSqlDatabase m_db;
    Auxiliares::Opciones m_base;
};

// "Auxiliares" (program 32): by third party and document, by cost centre and
// in foreign currency with the exchange-difference voucher.
class TFrmAuxiliaresTEnt : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAuxiliaresTEnt(QWidget *parent = nullptr);
    TFrmAuxiliaresTEnt(QSqlDatabase db, QWidget *parent, const QString &usuario = {});

    std::function<void(AuxiliaresReport::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;
    // Shows the intercompany screen (a test drives it instead of exec()).
    std::function<void(class TFrmAuxiliaresTEnt1 &w)> abrirIntercompanias;

    QComboBox *CbCompania;
    QLineEdit *EdCuentaDe, *EdCuentaA, *EdSeleccionDe, *EdSeleccionA;
    QDateEdit *DtFechaDe, *DtFechaA;
    QCheckBox *ChkNiif, *ChkPlano;
    QGroupBox *GbOtraMoneda;
    QLineEdit *EdTasa, *EdTipo, *EdNumero, *EdCuentaGasto, *EdCuentaIngreso;
    QCheckBox *ChkAjuste;
    QDateEdit *DtFechaComprobante;
    QPushButton *BtnEjecuta;
    QPushButton *BtnPorNit, *BtnPorCentro, *BtnOtraMoneda, *BtnIntercompanias, *BtnActualizaSaldos, *BtnBuscarDatos,
        *BtnSalir;
    QStatusBar *Estado;

    QString compania() const;
    QString usuario() const { return m_usuario; }
    Auxiliares::Opciones opciones() const;

public slots:
    void porNit();
    void porCentro();
    void otraMoneda();
    void ejecuta();
    void actualizaSaldos();
    void intercompanias();

private:
    bool plano(AuxiliaresReport::Por por, const Auxiliares::Opciones &o);
    QSqlDatabase m_db;
    QString m_usuario;
};

// "Listar por &Nit Intercompañias": the intercompany accounts in which the
// company issues or receives; for the chosen row the ledger by third party
// and document over the lines of both companies and the two accounts.
class TFrmAuxiliaresTEnt1 : public QDialog
{
    Q_OBJECT
public:
    TFrmAuxiliaresTEnt1(QSqlDatabase db, const Auxiliares::Opciones &opciones, const QString &usuario,
                        QWidget *parent = nullptr);

    std::function<void(AuxiliaresReport::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;

    QTableWidget *GrdCuentas;
    QLineEdit *EdCuenta1, *EdCuenta2;
    QPushButton *BtnPorNit, *BtnSalir;

public slots:
    void porNit();

private:
    QSqlDatabase m_db;
    Auxiliares::Opciones m_opciones;
    QString m_usuario;
    QVector<Auxiliares::Intercompania> m_filas;
};

// Registers programs 31 and 32.
void registerAuxiliaresPrograms();
