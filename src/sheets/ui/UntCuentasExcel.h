#pragma once
#include "SpreadsheetSession.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Excel Movimiento" for the chart of accounts: the blank template (account,
// IFRS account, description), its import with each row marked in the sheet,
// and the export of the chart.
class TFrmCuentasExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCuentasExcel(QWidget *parent = nullptr);

    std::function<void(QWidget *, const QString &)> mostrar;

    void abrirExcel();
    void importar();
    void exportar();

    SpreadsheetSession &hoja() { return m_hoja; }
    QPushButton *botonImportar() const { return m_importar; }
    QLineEdit *filaInicial() const { return m_inicial; }
    QLineEdit *filaFinal() const { return m_final; }
    QString proceso() const;

private:
    SpreadsheetSession m_hoja;
    QLineEdit *m_inicial = nullptr;
    QLineEdit *m_final = nullptr;
    QPushButton *m_importar = nullptr;
    QLabel *m_proceso = nullptr;
};
