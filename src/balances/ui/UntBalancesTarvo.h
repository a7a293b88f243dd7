#pragma once
#include "EstadosFinancieros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// The statements from report lines (program 42): choose the statement,
// company, dates and options, process the lines and print them.
class TFrmBalancesTarvo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBalancesTarvo(QWidget *parent = nullptr);   // the main connection
    TFrmBalancesTarvo(QSqlDatabase db, QWidget *parent);

    // Replaceable in tests: preview, messages and the Yes/No question.
    std::function<void(BalanceReports::Informe &informe)> mostrar;
    std::function<void(const QString &texto)> avisar;
    std::function<bool(const QString &pregunta)> confirmar;

    QComboBox *CbInforme;              // "INFORME"
    QCheckBox *ChkComparativo;         // "¿Es Informe Compativo?"
    QCheckBox *ChkCentroCosto;         // "¿Por Centro de Costo?"
    QComboBox *CbCentroCosto;
    QCheckBox *ChkMensual;             // "¿Mensual?"
    QComboBox *CbCompania;
    QDateEdit *DtInicial, *DtAnterior, *DtFinal;
    QPushButton *BtnProcesa, *BtnImprimir, *BtnSalir;
    QLabel *LbEstado;
    QTableWidget *GrdLineas;

    QString compania() const;
    QString codigo() const;
    EstadosFinancieros::Opciones opciones() const;

public slots:
    void procesa();
    void imprimir();

private:
    void companiaCambiada();
    void mostrarLineas(const QVector<EstadosFinancieros::Linea> &lineas);
    QSqlDatabase m_db;
};
