#pragma once
#include "BalanceReports.h"
#include "DateBox.h"
#include "Prestamos.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// The loan register: the open loans of one kind with what the ledger says of
// them, the instalments of the current loan, the new loan, deletion and the
// printouts.
class TFrmPrtPrestamos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrtPrestamos(QWidget *parent = nullptr);
    TFrmPrtPrestamos(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void(BalanceReports::Informe &inf)> previsualizar;
    // "Borrar Prestamo!" / "Numero Prestamos:": the number, or 0 when cancelled.
    std::function<int()> pedirNumero;
    // Opens the data-entry form of a new loan of the kind ("1" or "2").
    std::function<void(const QString &tipo)> abrirLiquidacion;

    QComboBox *CmbTipos;        // "Tipos de Prestamos"
    QTableWidget *Grid;         // the loans
    QTableWidget *GridCuotas;   // the instalments of the current loan
    QPushButton *BtnAdicionar, *BtnPorConsecutivo, *BtnPorFondo, *BtnMorosos, *BtnEliminar, *BtnHojaVida, *BtnSalir;

    enum Columna { ColNumero, ColNit, ColBeneficiario, ColPlaca, ColDesembolso, ColFechaPago, ColValor, ColCuotas,
                   ColInteres, ColCapitalPagado, ColInteresesPagos, ColUltimaCausacion, ColAbonado, ColSaldo };

public slots:
    void leer();
    void leerCuotas();
    void eliminar();
    void porConsecutivo();
    void porFondo();
    void morosos();
    void estado(int fila);   // double-click: the loan's statement

private:
    QSqlDatabase m_db;
    QVector<int> m_numeros;
};

// "LIQUIDACION CUOTAS FIJAS MENSUALES" / "LIQUIDACION PRESTAMO CORRIENTE":
// the data of a new loan, its schedule ("Determinar Cuotas >>") and the
// disbursement ("Causar") that stores loan, schedule and payment order in one
// piece; "<< No Causar" leaves without writing anything.
class TFrmPrtPrestamosLiquidacion : public QDialog
{
    Q_OBJECT
public:
    TFrmPrtPrestamosLiquidacion(QSqlDatabase db, const QString &tipo, QWidget *parent = nullptr);

    std::function<void(const QString &texto)> mostrar;

    QLineEdit *EdtNit, *EdtPlaca, *EdtCuotas, *EdtValor, *EdtInteres, *EdtSeguro;
    QLabel *LblNombre, *LblNumero;
    QComboBox *CmbVinculo;      // "Tipo de Vinculo"
    DateBox *EdtDesembolso, *EdtFecha;
    QPushButton *BtnBuscar, *BtnDeterminar, *BtnCausar, *BtnNoCausar;
    QGroupBox *GrpDesembolso;   // "Causacion Desembolso"
    QTableWidget *GridCuotas;   // Cuota, Vencimiento, Capital, Intereses, Seguro, Valor Cuota, Saldo
    QTableWidget *GridBancos;   // the company's bank accounts

    Prestamos::Creado creado() const { return m_creado; }

public slots:
    bool determinar();
    bool causar();

private:
    bool solicitud(Prestamos::Solicitud *s);
    QSqlDatabase m_db;
    QString m_tipo;
    Prestamos::Creado m_creado;
};

class TFrmPrtPrestamosLiquidacion1 : public TFrmPrtPrestamosLiquidacion
{
    Q_OBJECT
public:
    explicit TFrmPrtPrestamosLiquidacion1(QSqlDatabase db, QWidget *parent = nullptr)
        : TFrmPrtPrestamosLiquidacion(db, QStringLiteral("1"), parent)
    {
    }
};
