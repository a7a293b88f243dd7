#pragma once
#include "Depreciacion.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

class DateBox;

// "Reverza Depreciacion": a fiscal depreciation voucher copied into an IFRS
// voucher type with its sides swapped.
class TFrmDepreciacionReverza : public QDialog
{
    Q_OBJECT
public:
    TFrmDepreciacionReverza(QSqlDatabase db, const QString &compania, int usuario, QWidget *parent = nullptr);

    std::function<void(const QString &texto)> mostrar;

    QComboBox *CmbCompania;
    QComboBox *CmbTipoOrigen;     // the company's types of kind "5"
    QLineEdit *EdtNumeroOrigen;
    QPushButton *BtnBuscar;
    QTableWidget *Grid;           // Item, Documento, Detalle, Tipo, Valor
    QGroupBox *GrpReverzar;       // "Reverzar Como?"
    QComboBox *CmbTipoDestino;    // the company's types of kind "X"
    QLineEdit *EdtNumeroDestino;
    DateBox *EdtFechaDestino;
    QPushButton *BtnReverzar;
    QPushButton *BtnSalir;

public slots:
    bool buscar();
    bool reverzar();

private:
    void llenarTipos();
    QString compania() const;
    QSqlDatabase m_db;
    int m_usuario;
    QDate m_fechaOrigen;
};
