/*
 * Declares the Excel window. The session is held through a forward declaration, which is why the
 * destructor is declared here and defined in the source file.
 */
#pragma once
#include "ActivosReport.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableWidget>
#include <functional>

class SpreadsheetSession;

// "Excel Movimiento": the register by cost-centre range, written to a
// worksheet, and register rows imported from one.
class TFrmActivosFijosExcel : public QDialog
{
    Q_OBJECT
public:
    TFrmActivosFijosExcel(QSqlDatabase db, const QString &compania, QWidget *parent = nullptr);
    // Out of line so the unique_ptr to SpreadsheetSession is destroyed where the type is complete.
    ~TFrmActivosFijosExcel() override;

    // Replaceable hooks for messages, the file choice and the cost-centre look-up.
    std::function<void(const QString &texto)> mostrar;
    std::function<QString()> elegirArchivo;
    std::function<QString()> buscarCentro;

    QComboBox *CmbCompania;
    QLineEdit *EdtCentroInicial;
    QLineEdit *EdtCentroFinal;
    QPushButton *BtnPreparar;     // "Preparar "
    QTableWidget *Grid;
    QLineEdit *EdtFilaInicial;    // 2
    QLineEdit *EdtFilaFinal;      // 10
    QPushButton *BtnAbrir;        // "Abrir Ecxel"
    QPushButton *BtnImportar;     // "Importar de Excel"
    QPushButton *BtnInforme;      // "Informe Activos Fijos"
    QPushButton *BtnSalir;
    QStatusBar *Estado;

    // The owned session; the reference stays valid while the dialog exists.
    SpreadsheetSession &hoja();

public slots:
    void preparar();
    bool abrir();
    bool importar();
    bool informe();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString compania() const;
    QSqlDatabase m_db;
    std::unique_ptr<SpreadsheetSession> m_hoja;
};
