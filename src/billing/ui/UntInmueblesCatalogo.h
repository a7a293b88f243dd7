#pragma once
#include "BalanceReports.h"
#include "Inmuebles.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// "Inmuebles": the register of rental contracts ("Negocios") and the way to
// the contract, the billing parameters, the monthly billing, the receipt and
// the expiry report.
class TFrmInmueblesCatalogo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInmueblesCatalogo(QWidget *parent = nullptr);
    TFrmInmueblesCatalogo(QSqlDatabase db, QWidget *parent);

    // Windows and answers a test replaces.
    std::function<void(int contrato)> abrirContrato;
    std::function<void()> abrirFactura, abrirRecibo, abrirSetup;
    std::function<void(BalanceReports::Informe &)> previsualizar;
    std::function<int(const QStringList &rangos)> elegirRango;              // -1: none chosen
    std::function<bool(QDate *desde, QDate *hasta)> elegirFechas;
    std::function<double()> buscarTercero;                                 // 0: none
    std::function<void(const QString &)> mostrar;

    QTableWidget *Grid;   // "Negocios"
    QPushButton *BtnNuevo, *BtnFacturar, *BtnRecibo, *BtnParametros, *BtnResolucion, *BtnVencimiento, *BtnFiltroX;
    QCheckBox *ChkFinalizados;   // "Contratos Finalizados"
    QLineEdit *EdFiltro;         // the box over a column title

    enum Columna { ColConsecutivo, ColTipo, ColArrendatario, ColNombreArr, ColCanon, ColIvaCanon, ColAdmin, ColIvaAdmin,
                   ColEstrato, ColPropietario, ColNombreProp, ColDireccion, ColCiudad, ColBarrio, ColBloqueo,
                   ColInicio, ColFin, ColCentro, ColCount };
    const QVector<Inmuebles::Contrato> &contratos() const { return m_lista; }

public slots:
    void leer();
    void nuevo();
    void filtroX();
    void filtrarColumna(int columna, const QString &texto);
    void vencimientos();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void pintar();
    QSqlDatabase m_db;
    QVector<Inmuebles::Contrato> m_lista;
    Inmuebles::Filtro m_filtro;
    int m_columnaFiltro = -1;
};
