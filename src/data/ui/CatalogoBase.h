#pragma once
#include "Format.h"

#include <QDialog>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QAbstractItemModel;
class QSqlTableModel;
class QTableView;
class QToolButton;
class QVBoxLayout;
class FilasCatalogo;

// The common shape of the catalogue windows: a search box, a navigator, a
// grid over one table and, below it, the window's own form. Rows are read
// into a QSqlTableModel on the accounting connection and written when the
// user saves (all pending changes in one transaction). A subclass names its
// table, key and columns, adds its form widgets bound to columns, and fills
// in the hooks; a simple catalogue is a constructor of a few lines:
//
//   TFrmMonedas::TFrmMonedas(QWidget *parent)
//       : TFrmCatalogo(QStringLiteral("MONEDA"), QStringLiteral("CODIGOMONEDA"), parent)
//   {
//       setWindowTitle(QStringLiteral("Monedas"));
//       setColumnas({{"CODIGOMONEDA", "Codigo", 80}, {"DESCRIPCION", "Descripciòn", 300}});
//       abrir();
//   }
class TFrmCatalogo : public QDialog
{
    Q_OBJECT
public:
    struct Columna
    {
        Columna(const QString &campo, const QString &titulo, int ancho = 0, const QString &mascara = {},
                bool soloLectura = false)
            : campo(campo), titulo(titulo), ancho(ancho), mascara(mascara), soloLectura(soloLectura)
        {
        }
        QString campo;
        QString titulo;
        int ancho = 0;          // pixels; 0 = as the grid chooses
        QString mascara;        // numbers: a Fmt::formatFloat mask
        bool soloLectura = false;
    };
    // Which rows the window shows.
    enum class Alcance {
        Todas,          // every row of the table
        DeLaCompania,   // rows of the selected company; new rows get its CODIGOCOMPANIA
        SonCompanias,   // the rows are companies: the current row is the selected company
    };
    using Imprimir = std::function<void(const QString &inicial, const QString &final, bool todas)>;

    TFrmCatalogo(const QString &tabla, const QString &clave, QWidget *parent = nullptr);
    ~TFrmCatalogo() override;

    // --- set-up: call from the subclass's constructor, then abrir() -------
    void setColumnas(const QVector<Columna> &columnas);   // the grid shows these, in this order
    void setAlcance(Alcance alcance);
    void setOrden(const QString &campo);                  // default: the key
    void setListado(Imprimir imprimir);                   // adds the "Imprimir" group
    void setGuardarAlCerrar(bool on) { m_guardarAlCerrar = on; }
    // Rows shown besides the company scope (tested in memory, no SQL text).
    void setFiltro(std::function<bool(int filaModelo)> filtro);
    void aplicarFiltro();                                 // after the filter's input changed
    void setSoloLectura(bool on);                         // no editing buttons, no editing in the grid
    // Titles, widths and order of columns in another view over filas().
    void prepararVista(QTableView *vista, const QVector<Columna> &columnas);
    void setMensajeDuplicado(const QString &texto) { m_mensajeDuplicado = texto; }
    bool abrir();                                         // reads the rows; false on a database error

    // Messages and confirmations (tests replace them).
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, const QString &)> confirmar;

    // --- rows -------------------------------------------------------------
    QString tabla() const { return m_tabla; }
    QString clave() const { return m_clave; }
    QSqlTableModel *modelo() const { return m_modelo; }
    QTableView *grid() const { return m_grid; }
    QAbstractItemModel *filas() const;      // the visible rows (what the grid shows)
    QLineEdit *busqueda() const { return m_busqueda; }
    int cantidad() const;                   // visible rows
    int filaActual() const;                 // visible row, -1 when none
    int filaModelo(int fila) const;         // visible row -> model row
    void irA(int fila);
    QVariant valor(const QString &campo) const;            // of the current row
    QString texto(const QString &campo) const;             // trimmed display text
    void setValor(const QString &campo, const QVariant &v);
    QVariant valorEn(int filaModelo, const QString &campo) const;
    void setValorEn(int filaModelo, const QString &campo, const QVariant &v);
    bool hayCambios() const;
    QString companiaActual() const;         // the selected company of the data module

    // --- navigator ----------------------------------------------------------
    void primero();
    void anterior();
    void siguiente();
    void ultimo();
    bool insertar();
    bool borrar();                          // asks "Seguro de Borrar ?"
    bool guardar();
    void cancelar();
    void refrescar();
    bool buscar(const QString &texto);      // jumps to the nearest key

    // --- form widgets bound to columns of the current row --------------------
    void enlazar(const QString &campo, QLineEdit *editor);
    void enlazar(const QString &campo, QCheckBox *casilla, const QString &si = QStringLiteral("S"),
                 const QString &no = QStringLiteral("N"));
    void enlazar(const QString &campo, QComboBox *lista, const QStringList &valores);
    void enlazar(const QString &campo, QDateEdit *fecha);
    void enlazar(const QString &campo, QLabel *etiqueta);  // shown only
    // A number typed as text and read by leerNumero; a text it refuses
    // stops the save with its message until corrected.
    void enlazarNumero(const QString &campo, QLineEdit *editor);

    // What is typed into a numeric column: NITs and identity numbers (NIT,
    // NITCLIENTE, CEDULAGERENTE...) through validarNit, whole numbers through Fmt::parseInteger, other
    // numbers through Fmt::parseAmount with up to 4 decimals ("1.500,25").
    static Fmt::Parsed leerNumero(const QString &campo, QMetaType tipo, const QString &texto);
    static QString textoNumero(const QVariant &v);   // 1234,5

    void setEstado(const QString &texto);   // the status line at the bottom

protected:
    QVBoxLayout *cabeza() const { return m_cabeza; }     // above the search box
    QVBoxLayout *cuerpo() const { return m_cuerpo; }     // under the grid: the window's form
    QHBoxLayout *pie() const { return m_pie; }           // bottom row, left of "&Salir"

    // Hooks.
    virtual void alInsertar(QSqlRecord &registro);       // defaults of a new row
    // Called for each new or changed row (model row) before the save; it may
    // complete the row. False stops the save (after telling the user why).
    virtual bool validar(int filaModelo);
    virtual bool puedeBorrar(int filaModelo);            // before the confirmation
    virtual void despuesDeGuardar() {}
    // Inside the save's transaction, before any row is written: new rows
    // take their numbers here (the number shown when a row is added is a
    // forecast), under a lock the subclass takes.
    virtual void alGuardar() {}
    bool esNueva(int filaModelo) const;       // added and not yet saved
    virtual void alCambiarFila() {}                      // the current row moved or was re-read

    void done(int result) override;

private:
    struct Enlace
    {
        QString campo;
        std::function<void(const QVariant &)> mostrar;
    };
    void mostrarFila();
    void mostrarCampo(const QString &campo);   // the widgets of one column
    void filaCambio();
    void companiaCambio(const QString &codigo);
    void leerDatosModulo();
    int columna(const QString &campo) const;
    QToolButton *boton(const QString &texto, const QString &hint, const QString &nombre);

    QHash<QString, QPair<QLineEdit *, QString>> m_numerosMalos;   // column -> its box and why it is refused
    QString m_tabla;
    QString m_clave;
    QString m_orden;
    QVector<Columna> m_columnas;
    Alcance m_alcance = Alcance::Todas;
    QString m_mensajeDuplicado = QStringLiteral("Cuenta ya Existe");
    bool m_guardarAlCerrar = false;
    bool m_cargando = false;
    bool m_escribiendo = false;
    bool m_siguiendo = false;
    QSet<int> m_borradas;
    QVector<Enlace> m_enlaces;
    Imprimir m_imprimir;

    QSqlTableModel *m_modelo = nullptr;
    FilasCatalogo *m_filas = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QVBoxLayout *m_cuerpo = nullptr;
    QVBoxLayout *m_cabeza = nullptr;
    QHBoxLayout *m_pie = nullptr;
    QLabel *m_estado = nullptr;
    QWidget *m_grupoImprimir = nullptr;
    QLineEdit *m_inicial = nullptr;
    QLineEdit *m_final = nullptr;
    QCheckBox *m_todas = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
