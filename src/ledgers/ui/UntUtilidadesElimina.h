#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <functional>

// "Elimina Movimiento" (program 71): deletes a range of vouchers of one
// company and type, lines and headers, after a confirmation.
class TFrmUtilidadesElimina : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUtilidadesElimina(QWidget *parent = nullptr);
    TFrmUtilidadesElimina(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<bool(const QString &pregunta)> confirmar;

    QComboBox *CmbCompania;   // "Compañia"
    QComboBox *CmbTipo;       // "Tipo de Comprobante"
    QLineEdit *EdtInicial;    // "Comprobante Inicial"
    QLineEdit *EdtFinal;      // "Al"
    QPushButton *BtnOk;       // "&OK"
    QPushButton *BtnCancel;   // "&Cancel"
    QStatusBar *Estado;

    QString tipo() const { return CmbTipo->currentData().toString(); }

public slots:
    void ejecutar();

private:
    void llenarTipos();
    void revisarFinal();
    QSqlDatabase m_db;
};
