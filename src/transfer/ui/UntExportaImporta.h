#pragma once
#include "PlanoTransferencia.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableWidget>
#include <functional>

// The transfer file between installations: writes the selected vouchers of a
// company (with the accounts, third parties and cost centres they use), the
// chart or the third parties to text, and reads a transfer file back.
class TFrmExportaImporta : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmExportaImporta(QWidget *parent = nullptr);
    TFrmExportaImporta(QSqlDatabase db, const QString &compania, int usuario, QWidget *parent);

    // Seams for the dialogs (tests replace them).
    std::function<QString()> elegirArchivoEscritura;   // "Salvar"
    std::function<QString()> elegirArchivoLectura;     // "Buscar "
    std::function<bool(const QString &pregunta)> preguntar;
    std::function<void(const QString &texto)> mostrar;

    QLineEdit *EdtCompania;
    QLabel *LblNombreCompania;
    QLineEdit *EdtTipoDesde;
    QLineEdit *EdtTipoHasta;
    QLineEdit *EdtNumeroDesde;
    QLineEdit *EdtNumeroHasta;
    QLabel *LblArchivo;
    QCheckBox *ChkCuentas;      // "Pasa Cuentas"
    QCheckBox *ChkTerceros;     // "Pasa Terceros"
    QCheckBox *ChkCentros;      // "Pasa Centro de Costos"
    QCheckBox *ChkVerifica;     // "Verifica Movimiento"
    QPushButton *BtnSalvar;
    QPushButton *BtnExportar;
    QPushButton *BtnBuscar;
    QPushButton *BtnImportar;
    QPushButton *BtnPlan;
    QPushButton *BtnTerceros;
    QPushButton *BtnBorrarPlan;
    QDateEdit *DtpDesde;
    QDateEdit *DtpHasta;
    QPushButton *BtnSucursal;
    QTableWidget *GridConteo;   // what the last run wrote or read
    QListWidget *LstRechazos;   // the refused lines of the last import
    QStatusBar *Estado;

    QString archivo() const { return m_archivo; }

public slots:
    void salvar();
    void buscar();
    bool exportar();
    bool importar();
    bool exportarPlan();
    bool exportarTerceros();
    bool borrarPlan();
    bool exportarSucursal();

private:
    void companiaCambiada();
    bool leerSeleccion(Plano::Seleccion &s);
    void mostrarExportacion(const Plano::ResultadoExportacion &r);
    void mostrarImportacion(const Plano::ResultadoImportacion &r);
    void fila(int f, const QString &que, const QVector<int> &valores);
    void habilitar();

    QSqlDatabase m_db;
    int m_usuario;
    QString m_archivo;
    bool m_paraLeer = false;
};
