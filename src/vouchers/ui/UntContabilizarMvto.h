#pragma once
#include "LineasModelo.h"
#include "VoucherEditing.h"

#include <QDialog>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// The grid's cell editor: a line edit; in the picker columns it carries an
// ellipsis that opens the column's look-up.
class CeldaDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static bool esColumnaConBusqueda(int col);

signals:
    void enterEnCelda();                       // Enter pressed while editing (after the commit)
    void busquedaPedida(const QModelIndex &index);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

// "Contabilizar": the lines of one voucher in a bookkeeper's grid. Enter
// moves to the next column, from the debit to the credit and from the
// credit to the next line (saving the line); a line is saved when the
// cursor leaves it. Esc closes unless the voucher is out of balance.
class TFrmContabilizarMvto : public QDialog
{
    Q_OBJECT
public:
    TFrmContabilizarMvto(const QString &compania, const QString &tipo, int numero, const QDate &fecha,
                         QWidget *parent = nullptr, QSqlDatabase db = {}, QSqlDatabase vehiculos = {});
    ~TFrmContabilizarMvto() override;

    // False when the voucher could not be opened (the error was shown): the
    // caller does not show the window.
    bool abierto() const { return m_abierto; }
    VoucherEditing &edicion() { return *m_edicion; }
    QTableView *grid() const { return m_grid; }
    QPushButton *botonBorrarLinea() const { return m_borrarLinea; }
    LineasModelo *modelo() const { return m_modelo; }
    QString textoDebitos() const;
    QString textoCreditos() const;
    QString textoDiferencia() const;
    QString textoFecha() const;
    QString estado() const;   // the status bar's message
    QString textoTercero() const;   // the third party's name under the grid
    static const QString kTerceroNoExiste;

    // What Enter does on the current cell; false when a save was refused.
    bool avanzar();
    bool guardarFilaActual();
    void abrirBusqueda(const QModelIndex &index);
    void cambiarFecha();                 // double click on the date
    void cambiarVencimiento();           // double click on the due date
    void abrirOtrosDatos();              // "&Otros Datos ..."
    void eliminarFilaActual();
    void imprimir();                     // double click on the number

    // Messages and confirmations (tests replace them).
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, const QString &)> confirmar;
    // Shows the printout (the preview by default).
    std::function<void(QWidget *, const QString &compania, const QString &tipo, int numero)> vistaPrevia;

    // The "Excel" box. The exchange with spreadsheets belongs to the treasury
    // windows, which set these two when they are part of the program; without
    // them the box is disabled.
    // "Abrir": writes the titles of the editor's sheet into row 1 of the
    // workbook file (a new workbook when there is no such file) and opens it;
    // empty when done, else the message to show.
    static std::function<QString(QWidget *parent, const QString &archivo)> excelAbrir;
    // "Importar": rows primera..ultima of the workbook join the voucher; the
    // results are written back into the file.
    struct ImportacionExcel
    {
        QSqlDatabase db;
        int usuario = 0;
        QString archivo, compania, tipo;
        int numero = 0;
        QDate fecha;
        int primera = 2, ultima = 10;
        QString prefijo;
    };
    struct ResultadoExcel
    {
        QString estado;   // for the status bar
        QString aviso;    // a message box when not empty
    };
    static std::function<ResultadoExcel(QWidget *parent, const ImportacionExcel &importacion)> excelImportar;
    // The workbook "Abrir" writes (a file dialog; tests replace it). Empty: cancelled.
    std::function<QString(QWidget *)> pedirArchivoExcel;
    QGroupBox *grupoExcel() const { return m_grupoExcel; }
    QPushButton *botonExcelAbrir() const { return m_excelAbrir; }
    QPushButton *botonExcelImportar() const { return m_excelImportar; }
    QLineEdit *excelPrimera() const { return m_excelPrimera; }
    QLineEdit *excelUltima() const { return m_excelUltima; }
    QLineEdit *excelPrefijo() const { return m_excelPrefijo; }
    QString archivoExcel() const { return m_archivoExcel; }
    void abrirExcel();
    void importarExcel();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void construir();
    void recargar(int fila, int columna);
    void actualizarPie();
    void alCambiarCelda(const QModelIndex &actual, const QModelIndex &anterior);
    void revisarCambioDeCelda(const QModelIndex &actual, const QModelIndex &anterior);
    void buscarEnCelda(const QModelIndex &index);
    bool guardarFila(int fila);
    void irA(int fila, int columna);
    // Complaints in the status bar, until corrected: a refused check of the
    // row, or a typed value that could not be read.
    enum class Error { Ninguno, Revision, Entrada };
    void mostrarError(const QString &mensaje, Error clase = Error::Revision);
    void limpiarError(Error clase = Error::Entrada);
    bool guardarRevelaciones();   // false when the text could not be saved

    std::unique_ptr<VoucherEditing> m_edicion;
    QString m_compania;
    QTableView *m_grid = nullptr;
    LineasModelo *m_modelo = nullptr;
    CeldaDelegate *m_delegado = nullptr;
    QLabel *m_empresa = nullptr;
    QLabel *m_tipo = nullptr;
    QLabel *m_numero = nullptr;
    QLabel *m_fecha = nullptr;
    QLabel *m_nombreCuenta = nullptr;
    QLabel *m_nombreCentro = nullptr;
    QLabel *m_nombreTercero = nullptr;
    QLabel *m_tipoLinea = nullptr;
    QLabel *m_item = nullptr;
    QLabel *m_numeroVh = nullptr;
    QLabel *m_vencimiento = nullptr;
    QLabel *m_debitos = nullptr;
    QLabel *m_creditos = nullptr;
    QLabel *m_diferencia = nullptr;
    QPlainTextEdit *m_revelaciones = nullptr;
    QPushButton *m_otrosDatos = nullptr;
    QPushButton *m_borrarLinea = nullptr;
    QStatusBar *m_estado = nullptr;
    QGroupBox *m_grupoExcel = nullptr;
    QPushButton *m_excelAbrir = nullptr;
    QPushButton *m_excelImportar = nullptr;
    QLineEdit *m_excelPrimera = nullptr;
    QLineEdit *m_excelUltima = nullptr;
    QLineEdit *m_excelPrefijo = nullptr;
    QString m_archivoExcel;
    QSqlDatabase m_db;
    bool m_moviendo = false;     // a programmatic move: no checks
    bool m_cerrando = false;
    bool m_abierto = false;
    Error m_error = Error::Ninguno;
    int m_rechazoFila = -1;      // the cell whose typed value was just refused
    int m_rechazoColumna = -1;
};
