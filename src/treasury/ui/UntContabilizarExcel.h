#pragma once
#include "SpreadsheetSession.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Excel Movimiento": the company's movement lines of a date range to a new
// workbook ("Exportar", and the unlabelled button for the split export of
// the FVA invoices), or a workbook's rows imported as whole vouchers
// ("Abrir Excel", then "Importar" of rows "Inicial" to "Final"), with each
// row's result written back into the workbook.
class TFrmContabilizarExcel : public QDialog
{
    Q_OBJECT
public:
    TFrmContabilizarExcel(QSqlDatabase db, const QString &compania, int usuario, QWidget *parent = nullptr);

    QRadioButton *enviar() const { return m_enviar; }
    QRadioButton *recibir() const { return m_recibir; }
    QGroupBox *grupoEnviar() const { return m_grupoEnviar; }
    QGroupBox *grupoRecibir() const { return m_grupoRecibir; }
    QDateEdit *fechaInicial() const { return m_desde; }
    QDateEdit *fechaFinal() const { return m_hasta; }
    QPushButton *exportar() const { return m_exportar; }
    QPushButton *exportarDividido() const { return m_dividido; }
    QLineEdit *inicial() const { return m_inicial; }
    QLineEdit *final() const { return m_final; }
    QPushButton *abrirExcel() const { return m_abrir; }
    QPushButton *importar() const { return m_importar; }
    QLabel *panel(int n) const { return m_paneles[n]; }   // 0 "Proceso", 1 "Estado", 2 and 3 progress
    SpreadsheetSession &sesion() { return m_sesion; }

    // Replaceable for tests: messages, and the workbook file asked for
    // ("" when the dialog is cancelled: a new workbook).
    std::function<void(QWidget *, const QString &)> mostrar;
    // Yes / No before a voucher no import wrote is replaced.
    std::function<bool(QWidget *, const QString &)> confirmar;
    std::function<QString(QWidget *)> pedirArchivo;

    void hacerExportar(bool dividido);
    void hacerAbrir();
    void hacerImportar();

private:
    void cambiarModo();

    QSqlDatabase m_db;
    QString m_compania;
    int m_usuario;
    SpreadsheetSession m_sesion;
    QRadioButton *m_enviar = nullptr;
    QRadioButton *m_recibir = nullptr;
    QGroupBox *m_grupoEnviar = nullptr;
    QGroupBox *m_grupoRecibir = nullptr;
    QDateEdit *m_desde = nullptr;
    QDateEdit *m_hasta = nullptr;
    QPushButton *m_exportar = nullptr;
    QPushButton *m_dividido = nullptr;
    QLineEdit *m_inicial = nullptr;
    QLineEdit *m_final = nullptr;
    QPushButton *m_abrir = nullptr;
    QPushButton *m_importar = nullptr;
    QLabel *m_paneles[4] = {};
};
