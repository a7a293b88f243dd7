#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>

// "Cambia Nit de Terceros" (program 72): one third party replaced by another
// on file in every line of the chosen company, after a confirmation.
class TFrmUtilidadesTerceros : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUtilidadesTerceros(QWidget *parent = nullptr);
    TFrmUtilidadesTerceros(QSqlDatabase db, QWidget *parent);

    std::function<void(const QString &texto)> mostrar;
    std::function<bool(const QString &pregunta)> confirmar;

    QComboBox *CmbCompania;
    QLineEdit *EdtActual;   // "Nit Actual"
    QLineEdit *EdtNuevo;    // "Nit Nuevo"
    QPushButton *BtnOk;
    QPushButton *BtnCancel;

public slots:
    void ejecutar();

private:
    void revisarNuevo();
    QSqlDatabase m_db;
};
