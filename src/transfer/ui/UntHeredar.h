#pragma once
#include "Herencia.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableWidget>
#include <functional>

// Take-over from the database of an earlier installation: the previous
// database is opened by the path the user gives (a file for the embedded
// engine or "host:/path" on a server) with the same credentials as any
// other database, and each button runs one copy into the working database.
class TFrmHeredar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmHeredar(QWidget *parent = nullptr);
    TFrmHeredar(QSqlDatabase db, int usuario, QWidget *parent);
    ~TFrmHeredar() override;

    static inline const QString kConexion = QStringLiteral("BdTarvoA");

    std::function<QString()> elegirBase;   // the file dialog of "Buscar "
    std::function<void(const QString &texto)> mostrar;

    QLineEdit *EdtBase;            // path of the previous database
    QPushButton *BtnBuscarBase;
    QPushButton *BtnConectar;
    QComboBox *CmbAnterior;        // "Compañia Anterior"
    QComboBox *CmbActual;          // "Compañia Actual" (a code not yet there is created from the previous one)
    QLineEdit *EdtTipo;
    QLineEdit *EdtInicial;
    QLineEdit *EdtFinal;
    QDateEdit *DtpAPartir;
    QPushButton *BtnCuentas;
    QPushButton *BtnTerceros;
    QPushButton *BtnPagos;
    QPushButton *BtnConceptos;
    QPushButton *BtnPorNumero;
    QPushButton *BtnPorFecha;
    QPushButton *BtnFacturas;
    QPushButton *BtnCxp;
    QTableWidget *GridResultado;   // one row per copy run
    QListWidget *LstMensajes;      // the "Error ..." of refused rows
    QStatusBar *Estado;

    bool conectado() const { return m_anterior.isValid() && m_anterior.isOpen(); }

public slots:
    bool conectar();
    bool pasarCuentas();
    bool pasarTerceros();
    bool pasarPagos();
    bool pasarConceptos();
    bool pasarPorNumero();
    bool pasarPorFecha();
    bool pasarFacturas();
    bool pasarCxp();

private:
    using Copia = std::function<Herencia::Resultado(Herencia &, const QString &anterior, const QString &actual)>;
    bool correr(const QString &que, bool conCompanias, const Copia &copia);
    void llenar(QComboBox *combo, const QSqlDatabase &db);
    void habilitar();

    QSqlDatabase m_db;
    QSqlDatabase m_anterior;
    int m_usuario;
};
