#pragma once
#include "Depreciacion.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

class DateBox;

// "Depreciacion": the monthly or annual run of the selected company, fiscal
// ("2649"), IFRS ("NIIF") or the copy of a fiscal voucher into the IFRS
// books ("REV 2649", which opens "Reverza Depreciacion").
class TFrmDepreciacion : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDepreciacion(QWidget *parent = nullptr);
    TFrmDepreciacion(QSqlDatabase db, const QString &compania, int usuario, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void()> abrirReversa;
    std::function<void()> actualizarSaldos;

    QLabel *LblCompania;
    QComboBox *CmbTipo;           // "Tipo": "2649", "NIIF", "REV 2649"
    QComboBox *CmbPeriodicidad;   // "Periodicidad": "Anual", "Mensual"
    QComboBox *CmbComprobante;    // voucher types of the kind
    DateBox *EdtFecha;
    QLineEdit *EdtNumero;
    QPushButton *BtnCargar;
    QPushButton *BtnEjecutar;
    QPushButton *BtnActualizaSaldos;
    QPushButton *BtnSalir;
    QStringList erroresAlAbrir() const { return m_erroresAlAbrir; }
    QTableWidget *Grid;           // Cuenta, Placa Activo, Cuenta Debito, Cuenta Credito, Porcentaje Anual, Valor Activo, Saldo Activo

public slots:
    void proponerNumero();
    void cargar();
    bool ejecutar();

private:
    void tipoCambiado();
    void llenarComprobantes();
    Depreciacion::Clase clase() const;
    QSqlDatabase m_db;
    QString m_compania;
    int m_usuario;
    QStringList m_erroresAlAbrir;
};
