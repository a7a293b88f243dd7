#pragma once
#include "FormatosDian.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

class SpreadsheetSession;

// "Dian Formato" (programs 5001 and 5002): the accounts and concepts of a
// format and its worksheets. The dates are those of the export only; the
// company row keeps its own.
class TFrmFormatosDian : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFormatosDian(QWidget *parent = nullptr);   // the main connection
    TFrmFormatosDian(QSqlDatabase db, QWidget *parent);

    // Replaceable for tests: the message boxes and what is done with a
    // finished workbook (by default it is saved and opened).
    std::function<void(const QString &texto)> avisar;
    std::function<bool(SpreadsheetSession &hoja)> mostrarHoja;

    QComboBox *CbCompania;
    QLabel *LbNombre, *LbAno;
    QDateEdit *DtFechaInicial, *DtFechaFinal;
    QLineEdit *EdFormato;
    QCheckBox *ChkAdiciona;
    QTabWidget *PcListas, *PcAdicionales;
    QTableWidget *GrCuentasFormato, *GrCuentas;
    QListWidget *LbConceptos, *LbConceptos2;
    QList<QLineEdit *> EdPrefijos;
    QPushButton *BtnSaldo, *BtnSaldo2, *BtnMovimiento, *BtnListaMovimiento, *BtnSalir;
    QStatusBar *Estado;
    QLabel *LbProceso, *LbProgreso;

    QString compania() const;
    FormatosDian::Seleccion seleccion() const;
    QString ultimoArchivo() const { return m_archivo; }

public slots:
    void cambiaFormato();
    void cambiaCompania();
    void exportar(FormatosDian::Hoja tipo);
    void listaMovimiento();
    void cuentasDelConcepto(const QString &concepto);

private:
    void llenar(QTableWidget *t, const QString &sql, const QVariantList &valores);
    bool entregar(SpreadsheetSession &s);
    QSqlDatabase m_db;
    QString m_archivo;
};
