#pragma once
#include "BalanceReports.h"
#include "DateBox.h"
#include "HojaVida.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

// The member's personal file ("Hoja de Vida"): the third party's data, the
// file itself, the people in its care, its references and its employment,
// and the printed affiliation application.
class TFrmPrestamosHv : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrestamosHv(QWidget *parent = nullptr);
    TFrmPrestamosHv(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<void(BalanceReports::Informe &inf)> previsualizar;

    QLineEdit *EdtCedula;   // "Cedula Afiliado"
    QPushButton *BtnBuscar;
    QLineEdit *EdtPrimerApellido, *EdtSegundoApellido, *EdtPrimerNombre, *EdtSegundoNombre, *EdtDireccion, *EdtTelefono,
        *EdtEmail;
    QLabel *LblCiudad;
    DateBox *EdtFechaAfiliacion, *EdtFechaRetiro;
    QComboBox *CmbAfiliado;   // "Afiliado Al Fondo?": "S" Si, "N" No, "R" Retirado
    QTabWidget *Tabs;         // "Hoja De Vida", "Personas A Cargo", "Referencias", "Información Laboral"
    QMap<QString, QWidget *> Campos;   // TERCEROSHV column -> its box
    QTableWidget *GridACargo, *GridReferencias;
    QPushButton *BtnAgregarACargo, *BtnAgregarReferencia, *BtnGuardar, *BtnImprimir, *BtnSalir;

public slots:
    bool cargar(double nit);
    bool guardar();
    void imprimir();

private:
    bool ficha(HojaVida::Ficha *f);
    QSqlDatabase m_db;
    double m_nit = 0;
};
