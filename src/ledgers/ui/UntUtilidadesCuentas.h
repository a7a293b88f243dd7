#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>

// "Cambia Cuentas En Comprobantes" (program 70): one account replaced by a
// posting account in every line of the chosen company.
class TFrmUtilidadesCuentas : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUtilidadesCuentas(QWidget *parent = nullptr);
    TFrmUtilidadesCuentas(QSqlDatabase db, QWidget *parent);

    // Message boxes (tests replace them).
    std::function<void(const QString &texto)> mostrar;
    std::function<bool(const QString &pregunta)> confirmar;
    // The account look-up: the whole chart for "Cuenta Actual", the posting
    // accounts only for "Cuenta Nueva" (`soloMovimiento`).
    std::function<QString(bool soloMovimiento)> buscarCuenta;

    QComboBox *CmbCompania;
    QLineEdit *EdtActual;    // "Cuenta Actual"
    QLineEdit *EdtNueva;     // "Cuenta Nueva"
    QPushButton *BtnOk;
    QPushButton *BtnCancel;

public slots:
    void ejecutar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void revisarCampo(QLineEdit *campo);
    QSqlDatabase m_db;
};
