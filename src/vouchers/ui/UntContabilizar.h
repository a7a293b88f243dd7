#pragma once
#include "VoucherIndex.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Documentos": the vouchers of a company and type. The next-number button
// shows the last number plus one; "N" creates any free number; a double
// click opens a voucher in the editor; clicking a grid title looks a
// number up. Printing, voiding and the year's list act on the current one.
class TFrmContabilizar : public QDialog
{
    Q_OBJECT
public:
    // A new voucher whose number another user took meanwhile: %1 asked, %2 taken.
    static const QString kNumeroTomado;

    explicit TFrmContabilizar(QWidget *parent = nullptr, QSqlDatabase db = {});

    void seleccionarCompania(const QString &codigo);
    void moverCompania(int paso);           // navigator: -2 first, -1 prior, 1 next, 2 last
    bool seleccionarTipo(const QString &codigo);
    QString compania() const;
    QString tipo() const;
    int numeroActual() const;               // 0 when the grid is empty

    QString textoSiguiente() const;         // the next-number button's caption
    QString textoImprimir() const;
    QString textoAnular() const;
    QTableWidget *grid() const { return m_grid; }
    QListWidget *tipos() const { return m_tipos; }

    void crearSiguiente();                  // "Número Siguiente >>"
    void crearNumero();                     // "N"
    void modificarActual();                 // double click
    bool buscarNumero(int numero);          // grid title search
    void imprimirActual();
    void usadosEnElAno();
    void anularActual();

    // Messages, confirmations and questions (tests replace them).
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, const QString &)> confirmar;
    std::function<bool(QWidget *, const QString &titulo, const QString &etiqueta, int *numero)> pedirNumero;
    // Prints a disbursement voucher (type "2") with its cheque; set by the
    // disbursement windows when they are part of the program. True when it
    // took the print; unset or false, the voucher prints as any other.
    static std::function<bool(QWidget *parent, QSqlDatabase db, const QString &compania, const QString &tipo,
                              int numero)>
        imprimirEgreso;
    // "I O": opens the exchange of vouchers with spreadsheets for the
    // company; set by the treasury windows when they are part of the
    // program (the button is disabled otherwise).
    static std::function<void(QWidget *parent, QSqlDatabase db, const QString &compania)> abrirIntercambio;
    // Opens the editor modally on a voucher.
    std::function<void(QWidget *, const QString &compania, const QString &tipo, int numero, const QDate &fecha)> abrirEditor;

private:
    void cargarTipos();
    void refrescar(int numero = -1);        // -1: the last voucher
    void alCambiarFila();
    void abrirEditorEn(int numero, const QDate &fecha);
    void crearSiguienteEnBase();
    void crearNumeroEnBase();

    QSqlDatabase m_db;
    QStringList m_companias;
    int m_compania = -1;
    QLabel *m_nombreCompania = nullptr;
    QListWidget *m_tipos = nullptr;
    QTableWidget *m_grid = nullptr;
    QPlainTextEdit *m_descripcion = nullptr;
    QPushButton *m_siguiente = nullptr;
    QPushButton *m_nuevo = nullptr;
    QPushButton *m_imprimir = nullptr;
    QPushButton *m_usados = nullptr;
    QPushButton *m_intercambio = nullptr;
    QPushButton *m_anular = nullptr;
    QVector<CabeceraComprobante> m_cabeceras;
};
