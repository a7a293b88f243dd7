#pragma once
#include "SpreadsheetSession.h"

#include <QDialog>

#include <functional>

class DateBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// "Reportes En Excel": voucher lines (also as a plain file), account listings
// with running balances, the "Ica" format, the VAT relation, the movement
// relation and the withholding bases, each on a new worksheet.
class TFrmExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmExcel(QWidget *parent = nullptr);

    std::function<void(QWidget *, const QString &)> mostrar;

    // The buttons.
    void nuevaPagina();
    void copiarComprobantes(bool conHoja);
    void copiarCuentas();
    void copiarCuentasPlano();
    void copiarIca();
    void copiarIva();
    void reporteMovimiento();
    void informeRetenciones();

    SpreadsheetSession &libro() { return m_libro; }
    QString compania() const;
    QString archivoPlano() const;
    void setArchivoPlano(const QString &path);
    QTabWidget *paginas() const { return m_paginas; }

    // The boxes, for tests.
    QLineEdit *tipoDe = nullptr, *tipoA = nullptr, *valorDe = nullptr, *valorA = nullptr;
    QRadioButton *porFecha = nullptr, *porNumero = nullptr;
    DateBox *cuentasDesde = nullptr, *cuentasHasta = nullptr;
    QLineEdit *cuentaDe = nullptr, *cuentaA = nullptr;
    QCheckBox *conNiif = nullptr;
    QLineEdit *icaCuentaDe = nullptr, *icaCuentaA = nullptr, *concepto = nullptr, *bimestre = nullptr,
              *tarifa = nullptr;
    DateBox *icaDesde = nullptr, *icaHasta = nullptr;
    DateBox *auxDesde = nullptr, *auxHasta = nullptr;
    QLineEdit *prefijo = nullptr, *cuentaContable = nullptr, *cuentasOrden = nullptr;
    DateBox *retDesde = nullptr, *retHasta = nullptr;
    QComboBox *companias = nullptr;
    QSpinBox *hojaActual = nullptr;

private:
    QWidget *paginaComprobantes();
    QWidget *paginaCuentas();
    QWidget *paginaIca();
    QWidget *paginaAuxiliares();
    QWidget *paginaRetenciones();
    bool fechasValidas(std::initializer_list<DateBox *> cajas);
    // Runs one report on a new workbook and shows it.
    void enHoja(const QString &titulo, const std::function<void(Xlsx::Sheet &)> &llenar);
    void terminar();

    SpreadsheetSession m_libro;
    QTabWidget *m_paginas = nullptr;
    QLabel *m_mensaje = nullptr;
    QLabel *m_plano = nullptr;
};
