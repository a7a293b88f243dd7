/*
 * Declares the students dialog. Its widgets and callbacks are public, and the company and year it
 * books under are fixed at construction.
 */
#pragma once
#include "BalanceReports.h"
#include "Pensiones.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

// "Alumnos Activos": the students, their monthly booking and the slips per course.
class TFrmAlumnos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAlumnos(QWidget *parent = nullptr);
    TFrmAlumnos(QSqlDatabase db, const QString &compania, QWidget *parent);

    // The constructor sets these to message boxes and preview windows. Any of them can be replaced
    // before the actions run.
    std::function<bool(const QString &)> confirmar;
    std::function<void(const QString &)> mostrar;
    std::function<void(BalanceReports::Informe &)> previsualizar;
    std::function<void(const QString &tipo, int numero)> verComprobante;

    QTableWidget *Grid;
    QComboBox *CbPeriodo;     // "Periodo" 01..12
    QLineEdit *EdTitulo;      // the slip heading: month + " De " + year
    QLineEdit *EdCurso;       // "Curso"
    QPlainTextEdit *EdComentario;
    QPushButton *BtnFacturar, *BtnBolantes, *BtnFiltroX, *BtnNuevo;

    void leer();
    void facturar();
    void bolantes();

private:
    QSqlDatabase m_db;
    QString m_compania;
    // Stays 0 when the company's ANO could not be read.
    int m_ano = 0;
};
