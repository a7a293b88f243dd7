#pragma once
#include "Database.h"
#include "Facturas.h"
#include "FacturasDatos.h"
#include "FacturasHerramientas.h"

#include <QDialog>
#include <QFont>
#include <QSqlDatabase>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// "Facturas P": the invoices of one company and one invoice type. The
// company navigator and the type selector choose what the invoice navigator
// browses (only that company's invoices of that type); the header and the
// lines are saved as they are left, and every rule (numbering, totals, the
// change protection, the booking) is the Facturador's.
class TFrmFacturasCrear : public QDialog
{
    Q_OBJECT
public:
    enum Columna { cItem, cCentro, cCuenta, cCantidad, cValorUnidad, cIva, cPorcIva, cValorIva, cTotal, cNit, cPlaca,
                   cDetalle, cColumnas };

    explicit TFrmFacturasCrear(QWidget *parent = nullptr, QSqlDatabase db = Db::database(Db::kMain));

    // Top panel.
    void seleccionarCompania(const QString &codigo);
    void moverCompania(int paso);                 // -2 first, -1 prior, 1 next, 2 last
    bool seleccionarTipo(const QString &tipoComprobante);
    QString compania() const;
    QString tipo() const;
    int numero() const { return m_numero; }       // 0: none
    QVector<int> facturas() const { return m_numeros; }
    bool irAFactura(int numero);                  // "Factura"
    void moverFactura(int paso);                  // invoice navigator
    void nuevaFactura();                          // the navigator's insert

    // "Datos Factura".
    void elegirCliente();                         // double click on the NIT
    bool asignarCliente(double nit);
    bool guardarEncabezado();                     // a header box was left
    void causarCree(bool causar);                 // "Calcula Y Causar "

    // Lines.
    void nuevaLinea();
    void borrarLinea();
    bool guardarFila(int fila);
    bool guardarDetalle1();
    QTableWidget *grid() const { return m_grid; }

    // Buttons.
    bool contabilizar();                          // "Contabilizar"
    void imprimir(FacturasHerramientas::Formato formato);
    void relacion();
    void cumplidos(bool externos);                // "Cumplidos", "Cumplidos Externos"
    void cuentasContables();
    void masDatos();
    void cargarLogo();

    // Boxes (tests fill them as a user does).
    QLineEdit *EdNit, *EdDireccionI, *EdTelefonoI, *EdDireccionF, *EdTelefonoF, *EdEmailF, *EdTasa, *EdPlazo, *EdAnticipo, *EdCree;
    QLineEdit *EdPedido, *EdRemision, *EdRepresentante, *EdFactura;
    QLineEdit *EdRetefuente, *EdReteIva, *EdReteIca, *EdDescuento;
    QLabel *LbCsc, *LbStatus, *LbValorFactura, *LbSubTotal, *LbValorIva, *LbTotal, *LbCliente;
    QComboBox *CbCompaniaTipo, *CbCiudadI, *CbCiudad, *CbMoneda;
    QDateEdit *EdFecha;
    QPlainTextEdit *EdObservaciones;
    QPlainTextEdit *EdDetalle1;                   // the current line's second text
    QCheckBox *ChkCree, *ChkContabilizar, *ChkCopiaCliente, *ChkDetallarCumplidos;
    QPushButton *BtnConLogo, *BtnSinLogo, *BtnCliente, *BtnRelacion, *BtnCumplidos, *BtnCumplidosExternos,
        *BtnContabilizar, *BtnNueva, *BtnLetra;

    // Messages and look-ups (tests replace them).
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, double *)> buscarTercero;
    std::function<bool(QWidget *, QString *)> buscarCentroCosto;
    std::function<bool(QWidget *, QString *, double *)> buscarVehiculo;
    std::function<QString(QWidget *)> elegirImagen;
    // "Letra Del Detalle": the font of the line descriptions of the two
    // general layouts (the default font until one is chosen).
    std::function<bool(QWidget *, QFont *)> elegirLetra;
    // The vehicles database whose trip sheets "Detallar Cumplidos" books
    // (the program's vehicles connection unless replaced).
    std::function<QSqlDatabase()> vehiculos;
    std::function<void(QWidget *, const QSqlDatabase &, const QString &, const QString &, int,
                       FacturasHerramientas::Formato, const FacturasHerramientas::OpcionesImpresion &)>
        imprimirFactura = FacturasHerramientas::imprimir;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void construir();
    void cargarCompanias();
    void mostrarCompania();
    void cargarTipos();
    void mostrarPaneles(bool visibles);
    void leerNumeros();
    void mostrarFactura();
    void limpiarFactura();
    void cargarLineas(const Facturas::Factura &f);
    void mostrarLinea(int fila, const Facturas::Linea &l);   // one row of the grid, as stored
    void mostrarTotales(const Facturas::Factura &f);          // the totals and "Status"
    void dobleClicCelda(int fila, int columna);
    void mostrarDetalle1();
    bool leerFila(int fila, Facturas::Linea *l, QString *error) const;
    void revisarFormatoPropio();
    Facturas::Facturador facturador() const;
    Facturas::Facturador::Opciones opcionesContables() const;

    QSqlDatabase m_db;
    QVector<FacturasDatos::Compania> m_companias;
    int m_compania = -1;
    QVector<Facturas::TipoFactura> m_tipos;
    QVector<int> m_numeros;
    int m_numero = 0;
    bool m_cargando = false;
    double m_subtotal = 0;
    QFont m_letraDetalle;

    QLabel *m_nombreCompania = nullptr;
    QLabel *m_datosTipo = nullptr;
    QLabel *m_posicion = nullptr;
    QLabel *m_direccionCliente = nullptr;
    QWidget *m_navegador = nullptr;
    QGroupBox *m_datos = nullptr;
    QWidget *m_panelLineas = nullptr;
    QTableWidget *m_grid = nullptr;
};

// The program after its start: the sign-in "Entrada" and, once accepted,
// the invoice window until it is closed. Returns the program's exit code
// (1 when the sign-in gave up after too many attempts).
int entrarAFacturas(QSqlDatabase db, QWidget *parent = nullptr);
