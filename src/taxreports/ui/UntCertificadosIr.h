#pragma once
#include "Certificados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTabWidget>

#include <functional>

// "Certificados de Retención" (program 33): the yearly withholding
// certificates, one page per third party, and the company's five texts.
class TFrmCertificadosIr : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCertificadosIr(QWidget *parent = nullptr);   // the main connection
    TFrmCertificadosIr(QSqlDatabase db, QWidget *parent);

    // Replaceable for tests: the preview and the message boxes.
    std::function<void(BalanceReports::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;

    QSpinBox *EdPeriodo;
    QDateEdit *DtFechaInicial, *DtFechaFinal;
    QLineEdit *EdNitInicial, *EdNitFinal;
    QComboBox *CbCompania;
    QRadioButton *RbRetencion, *RbIngresos;
    QCheckBox *ChkReportaMonto, *ChkFirma;
    QTabWidget *PcTextos;
    QList<QPlainTextEdit *> MmTextos;
    QPushButton *BtnSalvar, *BtnPonerTexto, *BtnImprimir, *BtnSalir;

    QString compania() const;
    // The selection as typed; false (and a message) when a NIT is missing or wrong.
    bool seleccion(Certificados::Seleccion *s);

public slots:
    void salePeriodo();
    void cambiaCompania();
    void salvar();
    void ponerTexto();
    void imprimir();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QSqlDatabase m_db;
    bool m_editado = false;
};
