#pragma once
#include "FacturaLayouts.h"
#include "Formato1647.h"
#include "InformeFacturacion.h"
#include "RecordSource.h"
#include "Report.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

// The side windows of the invoice window: the billing resolutions, format
// 1647, the invoice list and the import of invoice lines. Each keeps its
// rules in the invoicing logic; what they show and ask goes through
// replaceable hooks (tests answer them).

// "Resolucion Facturacion": the company's and the invoice type's texts, each
// with its own Edit / Post / Cancel buttons; closing posts a text still
// being edited.
class TFrmResolucionFacturacion : public QDialog
{
    Q_OBJECT
public:
    TFrmResolucionFacturacion(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo);

    QPlainTextEdit *textoCompania() const { return m_compania; }
    QPlainTextEdit *textoTipo() const { return m_tipo; }
    void editar(int cual);      // 0 company, 1 type
    bool grabar(int cual);
    void cancelar(int cual);
    bool editando(int cual) const;

protected:
    void done(int r) override;

private:
    void leer();
    void estado();

    QSqlDatabase m_db;
    QString m_codigoCompania, m_codigoTipo;
    QPlainTextEdit *m_compania = nullptr;
    QPlainTextEdit *m_tipo = nullptr;
    QPushButton *m_botones[2][3] = {};
    bool m_editando[2] = {false, false};
    bool m_hayTipo = false;
};

// "FORMATO 1647 DIAN": the dates "De" and "A" and the button "FORMATO 1647".
class TFrmFormato1647 : public QDialog
{
    Q_OBJECT
public:
    TFrmFormato1647(QWidget *parent, const QSqlDatabase &db);

    QDateEdit *de() const { return m_de; }
    QDateEdit *a() const { return m_a; }
    QPushButton *boton() const { return m_boton; }
    // Builds the format and writes it to the workbook the user names.
    void generar();

    std::function<QString(QWidget *)> elegirArchivo;                 // "" : cancelled
    std::function<void(QWidget *, const QString &)> mostrar;
    // The vehicles databases (default: the program's connections).
    QSqlDatabase vehiculos, externos;

private:
    QSqlDatabase m_db;
    QDateEdit *m_de = nullptr;
    QDateEdit *m_a = nullptr;
    QPushButton *m_boton = nullptr;
};

namespace Facturacion {

// "Informe Facturacion": the dates, "Por Un Nit" with its NIT box (a
// double-click looks the third party up) and "Relacion Facturas".
class TFrmInforme : public QDialog
{
    Q_OBJECT
public:
    TFrmInforme(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo);

    QDateEdit *fechaInicial() const { return m_inicial; }
    QDateEdit *fechaFinal() const { return m_final; }
    QCheckBox *porUnNit() const { return m_porNit; }
    QLineEdit *nit() const { return m_nit; }
    QPushButton *relacion() const { return m_relacion; }
    void relacionFacturas();

    std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, double *)> buscarTercero;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QSqlDatabase m_db;
    QString m_compania, m_tipo;
    QDateEdit *m_inicial = nullptr;
    QDateEdit *m_final = nullptr;
    QCheckBox *m_porNit = nullptr;
    QLineEdit *m_nit = nullptr;
    QPushButton *m_relacion = nullptr;
};

} // namespace Facturacion

// "Excel Movimiento": rows "Inicial " to "Final" of a workbook into the
// current invoice; "Proceso" and "Estado" in the status bar.
class TFrmFacturasCrearExcel : public QDialog
{
    Q_OBJECT
public:
    TFrmFacturasCrearExcel(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo,
                           int numero, const QString &archivo);

    QSpinBox *inicial() const { return m_inicial; }
    QSpinBox *final() const { return m_final; }
    QPushButton *importar() const { return m_importar; }
    QLabel *proceso() const { return m_proceso; }
    QLabel *estadoBarra() const { return m_estado; }
    void importarFilas();
    int agregadas() const { return m_agregadas; }

    std::function<void(QWidget *, const QString &)> mostrar;

private:
    QSqlDatabase m_db;
    QString m_compania, m_tipo, m_archivo;
    int m_numero = 0;
    int m_agregadas = 0;
    QSpinBox *m_inicial = nullptr;
    QSpinBox *m_final = nullptr;
    QPushButton *m_importar = nullptr;
    QLabel *m_proceso = nullptr;
    QLabel *m_estado = nullptr;
};
