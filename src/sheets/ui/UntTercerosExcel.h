#pragma once
#include "MaestrosHoja.h"
#include "SpreadsheetSession.h"

#include <QDialog>

#include <functional>

class DateBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTableView;

// "Excel Movimiento" for third parties: the blank template, its import into
// TERCEROS with each row marked in the sheet, the export of every third party
// and the associates' report for the supervisory authority.
class TFrmTercerosExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTercerosExcel(QWidget *parent = nullptr);

    // Messages (tests replace it).
    std::function<void(QWidget *, const QString &)> mostrar;

    void abrirExcel();
    void importar();
    void exportar();
    void superintendencia();

    SpreadsheetSession &hoja() { return m_hoja; }
    QPushButton *botonImportar() const { return m_importar; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *filaInicial() const { return m_inicial; }
    QLineEdit *filaFinal() const { return m_final; }
    QCheckBox *marca(const QString &columna) const;   // check box of a TERCEROS column
    QString proceso() const;

private:
    bool mostrarHoja();
    void refrescar();

    SpreadsheetSession m_hoja;
    QVector<HojaTerceros::Campo> m_campos;
    QVector<QCheckBox *> m_marcas;
    QVector<QLineEdit *> m_columnas;
    QLineEdit *m_inicial = nullptr;
    QLineEdit *m_final = nullptr;
    QPushButton *m_importar = nullptr;
    DateBox *m_retirados = nullptr;
    QTableView *m_grid = nullptr;
    QSqlQueryModel *m_modelo = nullptr;
    QStatusBar *m_estado = nullptr;
    QLabel *m_proceso = nullptr;
};
