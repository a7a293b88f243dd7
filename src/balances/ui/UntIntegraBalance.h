#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <functional>

// "Integrar Balances Otra Cia.": adds the prepared balance of a company of
// another database into the current company's balance. Opened from the
// balance reports.
class TFrmIntegraBalance : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmIntegraBalance(QWidget *parent = nullptr);   // main connection, selected company
    TFrmIntegraBalance(QSqlDatabase db, const QString &compania, QWidget *parent);
    ~TFrmIntegraBalance() override;

    // How the other database file is chosen (tests answer it); empty: cancelled.
    std::function<QString()> elegirArchivo;
    std::function<void(const QString &texto)> avisar;

    QLineEdit *EdBase;
    QPushButton *BtnBuscar;         // "Buscar Base De Datos"
    QComboBox *CbCompaniaOtra;
    QPushButton *BtnProcesar;       // "Procesar"
    QPushButton *BtnSalir;
    QStatusBar *Estado;

public slots:
    void buscarBase();
    bool abrirBase(const QString &ruta);
    void procesar();

private:
    void cerrarOtra();

    QSqlDatabase m_db;
    QString m_compania;
    QString m_conexion;
};
