/*
 * Runs the sale-invoice window: a company and invoice-type picker, a navigator over the type's
 * invoice numbers, the header boxes with the totals, and a grid of lines. Each edit is written to
 * the database as soon as a box, combo or cell is left, through a Facturas::Facturador built
 * afresh for every call. After most writes mostrarFactura reads the invoice back and redraws it,
 * with m_cargando set so that redraw does not fire the save handlers again. A choice flows company
 * → cargarTipos → seleccionarTipo → leerNumeros → mostrarFactura. The customer, cost-centre,
 * vehicle, font and image pickers are function members set in the constructor, so they can be
 * replaced.
 */
#include "UntFacturasCrear.h"
#include "DateBox.h"
#include "AmountBox.h"

#include "ArranqueFacturas.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "SeleccionTerceros.h"
#include "Session.h"
#include "UntBuscarCentroCosto.h"
#include "UntBuscarTercero.h"
#include "UntBuscarVehiculo.h"
#include "UntFacturasCrearCuentas.h"
#include "UntFacturasCrearPlanillas.h"
#include "UntFacturasDatosMas.h"
#include "UntLogin.h"
#include "ManualUsuario.h"
#include "Shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Two decimals with thousands grouping. Used for the totals labels, the Valor Iva cells and the
// amounts in the header boxes.
QString importe(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

// A line total as the grid shows it: whole pesos (the stored total keeps
// its cents; the invoice's totals add the stored ones).
QString enPesos(double v) { return Fmt::formatFloat(QStringLiteral("#,##0"), v); }

// A quantity or a unit value of the grid (up to four decimals, Colombian
// separators): it reads back the same through Fmt::parseAmount.
QString enCelda(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.####"), v); }

// The exchange rate keeps its four decimals.
QString enTasa(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00##"), v); }

// An amount as the box shows it (nothing for zero, so a new invoice reads clean).
QString enCaja(double v) { return v == 0 ? QString() : importe(v); }

// setAutoDefault(false) stops Enter, pressed in a box such as the invoice number or while editing
// a grid cell, from also clicking the dialog's focused button.
QPushButton *boton(const QString &texto, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setAutoDefault(false);
    return b;
}

// A typed amount; empty is zero.
bool leerImporte(QLineEdit *e, const QString &nombre, double *valor, QString *error, int decimales = 2)
{
    // A blank box reads as zero, so clearing an amount stores 0 rather than raising an error.
    const QString t = e->text().trimmed();
    if (t.isEmpty()) {
        *valor = 0;
        return true;
    }
    // The error is prefixed with the box's name, for example "Tasa: …". guardarEncabezado checks
    // seven boxes and shows only the first that fails.
    const Fmt::Parsed p = Fmt::parseAmount(t, false, decimales);
    if (!p.ok) {
        *error = QStringLiteral("%1: %2").arg(nombre, p.error);
        return false;
    }
    *valor = p.value;
    return true;
}

} // namespace

TFrmFacturasCrear::TFrmFacturasCrear(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(std::move(db))
{
    setWindowTitle(QStringLiteral("Facturas P"));
    setObjectName(QStringLiteral("FrmFacturasCrear"));
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Facturas P"), m); };
    buscarTercero = [](QWidget *parent, double *nit) {
        // Each search hook clears its global selection before opening the search. A search closed
        // without a choice then reads back as nothing chosen (NIT 0), not as the previous pick.
        NitSeleccionado = 0;
        protegerBd([&] {
            TFrmBuscarTercero dlg(parent);
            dlg.exec();
        });
        *nit = NitSeleccionado;
        return NitSeleccionado != 0;
    };
    buscarCentroCosto = [](QWidget *parent, QString *centro) {
        CentroCostoSeleccionado.clear();
        protegerBd([&] {
            TFrmBuscarCentroCosto dlg(parent);
            dlg.exec();
        });
        *centro = CentroCostoSeleccionado;
        return !centro->isEmpty();
    };
    // Only the plate is cleared and tested here. The owner is whatever PropietarioSeleccionado
    // holds after the search, and dobleClicCelda uses it only when a plate came back.
    buscarVehiculo = [](QWidget *parent, QString *placa, double *propietario) {
        PlacaSeleccionada.clear();
        protegerBd([&] {
            TFrmBuscarVehiculo dlg(parent);
            dlg.exec();
        });
        *placa = PlacaSeleccionada;
        *propietario = PropietarioSeleccionado;
        return !placa->isEmpty();
    };
    elegirLetra = [](QWidget *parent, QFont *letra) {
        bool ok = false;
        // The font dialog starts from the current detail font. letra is changed only when the user
        // accepts.
        const QFont elegida = QFontDialog::getFont(&ok, *letra, parent, QStringLiteral("Letra Del Detalle"));
        if (ok)
            *letra = elegida;
        return ok;
    };
    elegirImagen = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Cargar Logo"), QString(),
                                            QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp)"));
    };
    // The widgets must exist before cargarCompanias fills the combos and labels and before
    // revisarFormatoPropio hides the logo buttons.
    construir();
    protegerBd([&] {
        cargarCompanias();
        revisarFormatoPropio();
    });
}

Facturas::Facturador TFrmFacturasCrear::facturador() const
{
    // A new Facturador for each call, with this window's connection and the current user.
    // opcionesAlCambiar takes the CREE and "Detallar Cumplidos" boxes as they are at that moment.
    Facturas::Facturador f(m_db, UsuarioActual);
    // A change of a booked invoice books it again as the boxes say.
    f.opcionesAlCambiar = opcionesContables();
    return f;
}

Facturas::Facturador::Opciones TFrmFacturasCrear::opcionesContables() const
{
    Facturas::Facturador::Opciones o;
    o.causarCree = ChkCree->isChecked();
    o.detallarCumplidos = ChkDetallarCumplidos->isChecked();
    // The vehicles connection is looked up only when the trip sheets are to be detailed. A set
    // vehiculos hook takes precedence over the program's vehicles connection.
    if (o.detallarCumplidos)
        o.vehiculos = vehiculos ? vehiculos() : Db::database(Db::kVehicles);
    return o;
}

void TFrmFacturasCrear::construir()
{
    auto *menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("Resolucion Facturaciòn"), this, [this] {
        // The billing resolutions belong to an invoice type, so the menu item does nothing until a
        // type is chosen.
        if (!tipo().isEmpty())
            protegerBd([&] { FacturasHerramientas::abrirResolucion(this, m_db, compania(), tipo()); });
    });
    menu->addAction(QStringLiteral("Cargar Logo"), this, [this] { cargarLogo(); });
    menu->addAction(QStringLiteral("Cuentas Contables"), this, [this] { cuentasContables(); });
    menu->addAction(QStringLiteral("Mas Datos Factura"), this, [this] { masDatos(); });
    menu->addAction(QStringLiteral("Informe Facturacion"), this, [this] {
        protegerBd([&] { FacturasHerramientas::abrirInforme(this, m_db, compania(), tipo()); });
    });
    menu->addAction(QStringLiteral("Formato DIAN 1647"), this,
                    [this] { protegerBd([&] { FacturasHerramientas::abrirFormato1647(this, m_db); }); });
    // The user manual, at its invoices section.
    menu->addAction(QStringLiteral("Manual"), this, [this] {
        // An empty destination is taken to mean the manuals are not installed. A destination the
        // shell cannot open is shown, so the user can open it by hand.
        const QString destino = ManualUsuario::destino(QStringLiteral("ManualF.Pdf"), QStringLiteral("una-factura-de-venta"),
                                                       QCoreApplication::applicationDirPath());
        if (destino.isEmpty())
            mostrar(this, QStringLiteral("Manuales no Instalados"));
        else if (!OsShell::openUrl(destino))
            mostrar(this, QStringLiteral("No se pudo abrir el manual %1: ábralo en el navegador.").arg(destino));
    });

    // Top panel: company, invoice type, invoice navigator.
    auto *arriba = new QHBoxLayout;
    // In each navigator, -2 and 2 mean first and last, and -1 and 1 mean one back or one forward.
    // moverCompania and moverFactura read the steps this way.
    for (auto [texto, paso] : {std::pair{"|<", -2}, {"<", -1}, {">", 1}, {">|", 2}}) {
        QPushButton *b = boton(QString::fromLatin1(texto), this);
        b->setFixedWidth(30);
        connect(b, &QPushButton::clicked, this, [this, paso] { moverCompania(paso); });
        arriba->addWidget(b);
    }
    m_nombreCompania = new QLabel(this);
    m_nombreCompania->setMinimumWidth(330);
    arriba->addWidget(m_nombreCompania);
    arriba->addWidget(new QLabel(QStringLiteral("Tipo Factura 1? "), this));
    CbCompaniaTipo = new QComboBox(this);
    CbCompaniaTipo->setMinimumWidth(220);
    arriba->addWidget(CbCompaniaTipo);
    m_datosTipo = new QLabel(this);
    m_datosTipo->setMinimumWidth(90);
    arriba->addWidget(m_datosTipo);

    // The invoice navigator stays disabled until mostrarPaneles(true), that is, until a type is
    // chosen.
    m_navegador = new QWidget(this);
    auto *nav = new QHBoxLayout(m_navegador);
    nav->setContentsMargins(0, 0, 0, 0);
    for (auto [texto, paso] : {std::pair{"|<", -2}, {"<", -1}, {">", 1}, {">|", 2}}) {
        QPushButton *b = boton(QString::fromLatin1(texto), m_navegador);
        b->setFixedWidth(30);
        connect(b, &QPushButton::clicked, this, [this, paso] { moverFactura(paso); });
        nav->addWidget(b);
    }
    BtnNueva = boton(QStringLiteral("+"), m_navegador);
    BtnNueva->setFixedWidth(30);
    BtnNueva->setToolTip(QStringLiteral("Nueva factura"));
    nav->addWidget(BtnNueva);
    nav->addWidget(new QLabel(QStringLiteral("Factura"), m_navegador));
    EdFactura = new QLineEdit(m_navegador);
    EdFactura->setFixedWidth(80);
    nav->addWidget(EdFactura);
    m_posicion = new QLabel(m_navegador);
    m_posicion->setMinimumWidth(90);
    nav->addWidget(m_posicion);
    arriba->addWidget(m_navegador);
    arriba->addStretch();

    // activated fires only on a user choice, not on setCurrentIndex, so seleccionarTipo setting
    // the combo does not call itself again. The range check guards against an index that does not
    // match m_tipos.
    connect(CbCompaniaTipo, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_tipos.size())
            protegerBd([&] { seleccionarTipo(m_tipos.at(i).tipoComprobante); });
    });
    connect(BtnNueva, &QPushButton::clicked, this, [this] { nuevaFactura(); });
    connect(EdFactura, &QLineEdit::returnPressed, this, [this] {
        // Enter in the invoice box moves only to a number in the type's list. Text that is not a
        // whole number, or a number not in the list, gets a message and the shown invoice stays.
        const Fmt::Parsed p = Fmt::parseInteger(EdFactura->text());
        if (!p.ok)
            mostrar(this, p.error);
        else if (!irAFactura(int(p.value)))
            mostrar(this, Facturas::kFacturaNoExiste);
    });

    // "Datos Factura".
    m_datos = new QGroupBox(QStringLiteral("Datos Factura"), this);
    auto *g = new QGridLayout(m_datos);
    // Puts the label in column col and the box in col + 1. An ancho of 0 leaves the box's width
    // unlimited.
    auto caja = [&](QLineEdit *&e, const QString &etiqueta, int fila, int col, int ancho = 0) {
        e = new QLineEdit(m_datos);
        if (ancho)
            e->setMaximumWidth(ancho);
        g->addWidget(new QLabel(etiqueta, m_datos), fila, col);
        g->addWidget(e, fila, col + 1);
    };
    caja(EdNit, QStringLiteral("Nit"), 0, 0);
    EdNit->setToolTip(QStringLiteral("Doble clic: buscar el cliente"));
    LbCliente = new QLabel(m_datos);
    LbCliente->setMinimumWidth(300);
    g->addWidget(LbCliente, 0, 2, 1, 4);
    m_direccionCliente = new QLabel(m_datos);
    g->addWidget(m_direccionCliente, 1, 0, 1, 6);
    // The second address of the invoice (the property's).
    caja(EdDireccionI, QStringLiteral("Dirección Inmueble"), 2, 0);
    caja(EdTelefonoI, QStringLiteral("Teléfono Inmueble"), 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Ciudad Inmueble"), m_datos), 2, 4);
    CbCiudadI = new QComboBox(m_datos);
    g->addWidget(CbCiudadI, 2, 5);
    caja(EdDireccionF, QStringLiteral("Dirección Factura"), 3, 0);
    caja(EdTelefonoF, QStringLiteral("Teléfono Factura"), 3, 2);
    g->addWidget(new QLabel(QStringLiteral("Ciudad"), m_datos), 3, 4);
    CbCiudad = new QComboBox(m_datos);
    g->addWidget(CbCiudad, 3, 5);
    caja(EdEmailF, QStringLiteral("EMail Factura"), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("Moneda"), m_datos), 4, 2);
    CbMoneda = new QComboBox(m_datos);
    g->addWidget(CbMoneda, 4, 3);
    caja(EdTasa, QStringLiteral("Tasa"), 4, 4);
    // The rate box takes four decimals, the same as guardarEncabezado reads it with.
    AmountBox::install(EdTasa, QStringLiteral("Tasa"), false, 4);
    g->addWidget(new QLabel(QStringLiteral("Fecha"), m_datos), 5, 0);
    EdFecha = new DateBox(m_datos);
    EdFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EdFecha->setCalendarPopup(true);
    g->addWidget(EdFecha, 5, 1);
    caja(EdPlazo, QStringLiteral("Plazo"), 5, 2);
    caja(EdAnticipo, QStringLiteral("Anticipo"), 5, 4);
    caja(EdCree, QStringLiteral("Cree"), 6, 0);
    // CREE is not typed: causarCree computes it from the type's percentage and the subtotal when
    // "Calcula Y Causar" is clicked.
    EdCree->setReadOnly(true);
    caja(EdPedido, QStringLiteral("Pedido"), 6, 2);
    caja(EdRemision, QStringLiteral("Remision"), 6, 4);
    caja(EdRepresentante, QStringLiteral("Representante de Ventas"), 7, 0);
    ChkCree = new QCheckBox(QStringLiteral("Calcula Y Causar "), m_datos);
    g->addWidget(ChkCree, 7, 2, 1, 2);
    ChkContabilizar = new QCheckBox(QStringLiteral("Contabilizar"), m_datos);
    // Checked from the start, so printing books an unbooked invoice first unless the user clears
    // this box.
    ChkContabilizar->setChecked(true);
    g->addWidget(ChkContabilizar, 7, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Observaciones:"), m_datos), 8, 0);
    EdObservaciones = new QPlainTextEdit(m_datos);
    EdObservaciones->setMaximumHeight(52);
    g->addWidget(EdObservaciones, 8, 1, 1, 5);

    auto *totales = new QGroupBox(QStringLiteral("Factura"), m_datos);
    auto *t = new QFormLayout(totales);
    auto total = [&](QLabel *&l, const QString &etiqueta) {
        l = new QLabel(totales);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(120);
        t->addRow(etiqueta, l);
    };
    auto deduccion = [&](QLineEdit *&e, const QString &etiqueta) {
        e = new QLineEdit(totales);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
        AmountBox::install(e, etiqueta.trimmed());
        t->addRow(etiqueta, e);
    };
    total(LbCsc, QStringLiteral("Csc"));
    total(LbStatus, QStringLiteral("Status"));
    total(LbValorFactura, QStringLiteral("Valor Factura"));
    total(LbSubTotal, QStringLiteral("SubTotal"));
    total(LbValorIva, QStringLiteral("Valor Iva"));
    deduccion(EdRetefuente, QStringLiteral("Retefuente"));
    deduccion(EdReteIva, QStringLiteral("Rete Iva / Seguro"));
    deduccion(EdReteIca, QStringLiteral("Rete Ica / Transporte"));
    deduccion(EdDescuento, QStringLiteral("Descuento "));
    total(LbTotal, QStringLiteral("TOTAL"));
    QFont negrilla = LbTotal->font();
    negrilla.setBold(true);
    LbTotal->setFont(negrilla);
    g->addWidget(totales, 0, 6, 9, 1);

    // The header is saved as each box is left.
    for (QLineEdit *e : {EdDireccionI, EdTelefonoI, EdDireccionF, EdTelefonoF, EdEmailF, EdTasa, EdPlazo, EdAnticipo, EdRetefuente, EdReteIva,
                         EdReteIca, EdDescuento})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (e->isModified()) {
                e->setModified(false);
                guardarEncabezado();
            }
        });
    // Each combo saves on a user choice. The date box saves on every editingFinished, with no
    // check that it changed.
    for (QComboBox *c : {CbCiudadI, CbCiudad, CbMoneda})
        connect(c, &QComboBox::activated, this, [this] { guardarEncabezado(); });
    connect(EdFecha, &QDateEdit::editingFinished, this, [this] { guardarEncabezado(); });
    connect(EdNit, &QLineEdit::editingFinished, this, [this] {
        // mostrarFactura fills EdNit while loading, and that must not assign the customer again.
        if (!EdNit->isModified() || m_cargando)
            return;
        EdNit->setModified(false);
        QString error;
        double nit = 0;
        // A NIT that cannot be read, with its check digit, is reported and nothing is saved. The
        // typed text stays in the box until the next reload.
        if (!leerNitConDigito(EdNit->text(), &error, &nit))
            mostrar(this, error);
        else
            asignarCliente(nit);
    });
    connect(ChkCree, &QCheckBox::clicked, this, [this](bool c) { causarCree(c); });
    // QPlainTextEdit has no editingFinished and a QLineEdit has no double-click signal, so these
    // three widgets are watched in eventFilter.
    EdNit->installEventFilter(this);
    EdObservaciones->installEventFilter(this);

    // Lines.
    m_panelLineas = new QWidget(this);
    auto *pl = new QVBoxLayout(m_panelLineas);
    pl->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(0, cColumnas, m_panelLineas);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("C de Costos"), QStringLiteral("Cuenta"),
                                       QStringLiteral("Cantidad"), QStringLiteral("Valor Unidad"), QStringLiteral("Iva"),
                                       QStringLiteral("% Iva"), QStringLiteral("Valor Iva"), QStringLiteral("Total"),
                                       QStringLiteral("Nit o Piezas"), QStringLiteral("Placa o Codigo"),
                                       QStringLiteral("Detalle")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as its title or the widest value it holds: a
    // sixteen-digit account, hundreds of millions, a NIT with its points and
    // check digit, a six-character plate.
    const char *muestras[] = {"9999", "CCOSTO", "4145050101234567", "99.999,9999", "999.999.999,99", "S", "19,5",
                              "999.999.999,00", "9.999.999.999", "9.999.999.999-9", "WWW999"};
    const QFontMetrics letra(m_grid->font());
    const QFontMetrics titulo(m_grid->horizontalHeader()->font());
    // The last column (Detalle) is left out because it stretches. Each other column takes the
    // wider of its title plus 20 pixels and its sample from muestras plus 14. For Cuenta, that is
    // the width of "4145050101234567" when that is wider than the title.
    for (int c = 0; c < cDetalle; ++c)
        m_grid->setColumnWidth(c, std::max(titulo.horizontalAdvance(m_grid->horizontalHeaderItem(c)->text()) + 20,
                                           letra.horizontalAdvance(QString::fromLatin1(muestras[c])) + 14));
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->setMinimumHeight(150);
    pl->addWidget(m_grid);
    auto *segundo = new QHBoxLayout;
    segundo->addWidget(new QLabel(QStringLiteral("Texto 2 de la línea"), m_panelLineas));
    EdDetalle1 = new QPlainTextEdit(m_panelLineas);
    EdDetalle1->setMaximumHeight(44);
    EdDetalle1->installEventFilter(this);
    segundo->addWidget(EdDetalle1);
    pl->addLayout(segundo);
    // Detail 1 is reread only when the row changes, not the column. It is skipped while loading,
    // since mostrarFactura calls mostrarDetalle1 once at its end.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int fila, int, int anterior) {
        if (fila != anterior && !m_cargando)
            mostrarDetalle1();
    });
    // itemChanged fires on every setText. m_cargando keeps the writes of mostrarLinea and
    // mostrarFactura from saving, so only a user edit saves its whole row.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!m_cargando)
            guardarFila(it->row());
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TFrmFacturasCrear::dobleClicCelda);

    auto *botones = new QHBoxLayout;
    QPushButton *mas = boton(QStringLiteral("+"), m_panelLineas);
    mas->setToolTip(QStringLiteral("Nueva línea"));
    mas->setFixedWidth(30);
    QPushButton *menos = boton(QStringLiteral("-"), m_panelLineas);
    menos->setToolTip(QStringLiteral("Borrar la línea"));
    menos->setFixedWidth(30);
    connect(mas, &QPushButton::clicked, this, [this] { nuevaLinea(); });
    connect(menos, &QPushButton::clicked, this, [this] { borrarLinea(); });
    botones->addWidget(mas);
    botones->addWidget(menos);
    ChkCopiaCliente = new QCheckBox(QStringLiteral("Copia Cliente"), m_panelLineas);
    ChkDetallarCumplidos = new QCheckBox(QStringLiteral("Detallar Cumplidos"), m_panelLineas);
    ChkDetallarCumplidos->setToolTip(
        QStringLiteral("Al contabilizar, las líneas con placa van como un ingreso por cada planilla de la factura."));
    botones->addWidget(ChkCopiaCliente);
    botones->addWidget(ChkDetallarCumplidos);
    BtnConLogo = boton(QStringLiteral("Facturar Con Logo"), m_panelLineas);
    BtnSinLogo = boton(QStringLiteral("Facturar Sin Logo"), m_panelLineas);
    BtnCliente = boton(QStringLiteral("Factura Cliente"), m_panelLineas);
    BtnRelacion = boton(QStringLiteral("Relacion"), m_panelLineas);
    BtnCumplidos = boton(QStringLiteral("Cumplidos"), m_panelLineas);
    BtnCumplidosExternos = boton(QStringLiteral("Cumplidos Externos"), m_panelLineas);
    BtnContabilizar = boton(QStringLiteral("Contabilizar"), m_panelLineas);
    BtnLetra = boton(QStringLiteral("Letra Del Detalle"), m_panelLineas);
    for (QPushButton *b : {BtnLetra, BtnConLogo, BtnSinLogo, BtnCliente, BtnRelacion, BtnCumplidos,
                           BtnCumplidosExternos, BtnContabilizar})
        botones->addWidget(b);
    botones->addStretch();
    pl->addLayout(botones);
    connect(BtnConLogo, &QPushButton::clicked, this, [this] { imprimir(FacturasHerramientas::Formato::ConLogo); });
    connect(BtnSinLogo, &QPushButton::clicked, this, [this] { imprimir(FacturasHerramientas::Formato::SinLogo); });
    connect(BtnCliente, &QPushButton::clicked, this, [this] { imprimir(FacturasHerramientas::Formato::Cliente); });
    connect(BtnRelacion, &QPushButton::clicked, this, [this] { relacion(); });
    connect(BtnLetra, &QPushButton::clicked, this, [this] {
        QFont letra = m_letraDetalle;
        if (elegirLetra(this, &letra))
            m_letraDetalle = letra;
    });
    connect(BtnContabilizar, &QPushButton::clicked, this, [this] { contabilizar(); });
    connect(BtnCumplidos, &QPushButton::clicked, this, [this] { cumplidos(false); });
    connect(BtnCumplidosExternos, &QPushButton::clicked, this, [this] { cumplidos(true); });

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(arriba);
    layout->addWidget(m_datos);
    layout->addWidget(m_panelLineas, 1);
    // The invoice panels stay hidden until a type is chosen.
    mostrarPaneles(false);
    resize(1300, 700);
}

void TFrmFacturasCrear::showEvent(QShowEvent *event)
{
    // The owner's layout is checked again each time the window is shown, not only when it is
    // built.
    protegerBd([&] { revisarFormatoPropio(); });
    QDialog::showEvent(event);
}

void TFrmFacturasCrear::revisarFormatoPropio()
{
    // An owner with layouts of its own prints with "Factura Cliente" only.
    const bool propio = m_db.isOpen() && FacturasHerramientas::tieneFormatoPropio(m_db);
    BtnConLogo->setVisible(!propio);
    BtnSinLogo->setVisible(!propio);
}

bool TFrmFacturasCrear::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double click, so it opens the customer search instead of
    // selecting the box's text.
    if (watched == EdNit && event->type() == QEvent::MouseButtonDblClick) {
        elegirCliente();
        return true;
    }
    // The modified flag is cleared before saving. Focus-outs after that, with no new typing, do
    // not save again.
    if (watched == EdDetalle1 && event->type() == QEvent::FocusOut && EdDetalle1->document()->isModified()) {
        EdDetalle1->document()->setModified(false);
        guardarDetalle1();
    }
    if (watched == EdObservaciones && event->type() == QEvent::FocusOut &&
        EdObservaciones->document()->isModified()) {
        EdObservaciones->document()->setModified(false);
        guardarEncabezado();
    }
    return QDialog::eventFilter(watched, event);
}

// --- Company, type, invoice ------------------------------------------------

void TFrmFacturasCrear::cargarCompanias()
{
    // What cannot be opened is said in the window's own words; the window
    // stays open with what could be read.
    auto abrir = [this](const QString &mensaje, auto &&lectura) {
        // Only Db::DbError is caught. Each probe selects one row of a single table, so the message
        // names the table that could not be read.
        try {
            lectura();
        } catch (const Db::DbError &) {
            mostrar(this, mensaje);
        }
    };
    abrir(QStringLiteral("Error al Abrir Terceros"),
          [&] { Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 NIT FROM TERCEROS")); });
    abrir(QStringLiteral("Error al Abrir Facturas"), [&] {
        Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 CONSECUTIVO FROM FACTURACIONFIJAIMP"));
        // The companies are read inside the invoice-table probe. If that probe fails, m_companias
        // stays as it was.
        m_companias = FacturasDatos::companias(m_db);
    });
    abrir(QStringLiteral("Error al Abrir Deatlle de Facturas"),
          [&] { Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 ITEM FROM FACTURACIONFIJADIMP")); });
    abrir(QStringLiteral("Error al Abrir Ciudad"), [&] {
        const auto ciudades = FacturasDatos::ciudades(m_db);
        CbCiudad->clear();
        CbCiudadI->clear();
        for (const auto &c : ciudades) {
            CbCiudad->addItem(c.second, c.first);
            CbCiudadI->addItem(c.second, c.first);
        }
    });
    protegerBd([&] {
        CbMoneda->clear();
        for (const auto &m : FacturasDatos::monedas(m_db))
            CbMoneda->addItem(m.first + QStringLiteral(" ") + m.second, m.first);
    });
    // -1 stands for no company: compania() then returns an empty code and the navigator buttons do
    // nothing.
    m_compania = m_companias.isEmpty() ? -1 : 0;
    protegerBd([&] { mostrarCompania(); });
}

QString TFrmFacturasCrear::compania() const
{
    return m_compania >= 0 ? m_companias.at(m_compania).codigo : QString();
}

QString TFrmFacturasCrear::tipo() const
{
    const int i = CbCompaniaTipo->currentIndex();
    // The index is -1 after cargarTipos. tipo() is then empty, and that disables the resolution
    // menu, new invoices and the accounts window.
    return i >= 0 && i < m_tipos.size() ? m_tipos.at(i).tipoComprobante : QString();
}

void TFrmFacturasCrear::mostrarCompania()
{
    if (m_compania < 0)
        m_nombreCompania->setText(QStringLiteral("Sin compañías"));
    else
        m_nombreCompania->setText(m_companias.at(m_compania).codigo + QStringLiteral("  ") +
                                  m_companias.at(m_compania).nombre);
    cargarTipos();
}

void TFrmFacturasCrear::seleccionarCompania(const QString &codigo)
{
    // A code that is not in the list leaves the current company as it is.
    for (int i = 0; i < m_companias.size(); ++i)
        if (m_companias.at(i).codigo == codigo) {
            m_compania = i;
            protegerBd([&] { mostrarCompania(); });
            return;
        }
}

void TFrmFacturasCrear::moverCompania(int paso)
{
    if (m_companias.isEmpty())
        return;
    // For example, with five companies and index 3, a step of 1 gives 4. Another step of 1 stays
    // at 4, equals m_compania and returns without a reload.
    int i = m_compania;
    if (paso == -2)
        i = 0;
    else if (paso == 2)
        i = int(m_companias.size()) - 1;
    else
        i = qBound(0, i + paso, int(m_companias.size()) - 1);
    if (i == m_compania)
        return;
    m_compania = i;
    protegerBd([&] { mostrarCompania(); });
}

void TFrmFacturasCrear::cargarTipos()
{
    // Another company: its own types; the invoice panels wait for a type.
    m_tipos = m_compania >= 0 ? Facturas::tiposFactura(m_db, compania()) : QVector<Facturas::TipoFactura>();
    CbCompaniaTipo->clear();
    for (const Facturas::TipoFactura &t : m_tipos)
        CbCompaniaTipo->addItem(t.descripcion.isEmpty() ? t.tipoComprobante : t.descripcion, t.tipoComprobante);
    // No type is selected after the reload, so the user must pick one before any invoice is shown.
    CbCompaniaTipo->setCurrentIndex(-1);
    m_datosTipo->clear();
    m_numeros.clear();
    m_numero = 0;
    mostrarPaneles(false);
}

void TFrmFacturasCrear::mostrarPaneles(bool visibles)
{
    m_navegador->setEnabled(visibles);
    m_datos->setVisible(visibles);
    m_panelLineas->setVisible(visibles);
}

bool TFrmFacturasCrear::seleccionarTipo(const QString &tipoComprobante)
{
    for (int i = 0; i < m_tipos.size(); ++i)
        if (m_tipos.at(i).tipoComprobante == tipoComprobante) {
            CbCompaniaTipo->setCurrentIndex(i);
            // Shows the type's item next to its voucher type, then shows the last number in the
            // list, or none (0) when the type has no invoices.
            m_datosTipo->setText(QStringLiteral("%1  %2").arg(m_tipos.at(i).item).arg(tipoComprobante));
            mostrarPaneles(true);
            leerNumeros();
            m_numero = m_numeros.isEmpty() ? 0 : m_numeros.last();
            mostrarFactura();
            return true;
        }
    return false;
}

void TFrmFacturasCrear::leerNumeros()
{
    m_numeros = tipo().isEmpty() ? QVector<int>() : FacturasDatos::numeros(m_db, compania(), tipo());
}

bool TFrmFacturasCrear::irAFactura(int numero)
{
    // Only numbers from the current type's list can be opened. Any other number returns false and
    // the window stays as it is.
    if (!m_numeros.contains(numero))
        return false;
    m_numero = numero;
    protegerBd([&] { mostrarFactura(); });
    return true;
}

void TFrmFacturasCrear::moverFactura(int paso)
{
    if (m_numeros.isEmpty())
        return;
    // indexOf gives -1 when m_numero is not in the list, and that is stepped from 0. For example,
    // with numbers {10, 11, 12} and invoice 11 shown, a step of -1 gives index 0, so invoice 10 is
    // shown.
    int i = int(m_numeros.indexOf(m_numero));
    if (paso == -2)
        i = 0;
    else if (paso == 2)
        i = int(m_numeros.size()) - 1;
    else
        i = qBound(0, (i < 0 ? 0 : i) + paso, int(m_numeros.size()) - 1);
    irAFactura(m_numeros.at(i));
}

void TFrmFacturasCrear::nuevaFactura()
{
    if (tipo().isEmpty())
        return;
    protegerBd([&] {
        // The new invoice is dated today. The list is reread before showing r.numero, so the
        // position label and the navigator include it.
        const Facturas::Resultado r = facturador().nueva(compania(), tipo(), QDate::currentDate());
        if (!r) {
            mostrar(this, r.mensaje);
            return;
        }
        leerNumeros();
        m_numero = r.numero;
        mostrarFactura();
        EdNit->setFocus();
    });
}

void TFrmFacturasCrear::limpiarFactura()
{
    // EdPedido, EdRemision and EdRepresentante are not cleared: they are only read when printing,
    // so they carry over from one invoice to the next.
    for (QLineEdit *e : {EdNit, EdDireccionI, EdTelefonoI, EdDireccionF, EdTelefonoF, EdEmailF, EdTasa, EdPlazo, EdAnticipo, EdCree, EdRetefuente,
                         EdReteIva, EdReteIca, EdDescuento})
        e->clear();
    for (QLabel *l : {LbCsc, LbStatus, LbValorFactura, LbSubTotal, LbValorIva, LbTotal, LbCliente, m_direccionCliente})
        l->clear();
    EdObservaciones->clear();
    m_grid->setRowCount(0);
    m_subtotal = 0;
}

void TFrmFacturasCrear::mostrarFactura()
{
    // m_cargando stays true for the whole reload. Every setText on boxes and grid items goes by
    // without saving, and the flag is cleared just before mostrarDetalle1.
    m_cargando = true;
    limpiarFactura();
    // The position reads as its place in the list, for example "2 de 5" for the second of five
    // invoices.
    m_posicion->setText(m_numeros.isEmpty() ? QStringLiteral("Sin facturas")
                                            : QStringLiteral("%1 de %2")
                                                  .arg(m_numeros.indexOf(m_numero) + 1)
                                                  .arg(m_numeros.size()));
    EdFactura->setText(m_numero > 0 ? QString::number(m_numero) : QString());
    // Nothing is read when no invoice is chosen. Without an invoice, both panels are disabled and
    // left cleared.
    const std::optional<Facturas::Factura> f =
        m_numero > 0 ? facturador().leer(compania(), tipo(), m_numero) : std::nullopt;
    m_datos->setEnabled(f.has_value());
    m_panelLineas->setEnabled(f.has_value());
    if (f) {
        // A NIT of 0 or 1 counts as no customer and shows a blank box. A NIT above 1 that is not
        // found among the third parties shows Facturas::kNoAsignado.
        EdNit->setText(f->nit > 1 ? nitConDigito(f->nit) : QString());
        const FacturasDatos::Cliente c = FacturasDatos::cliente(m_db, f->nit);
        LbCliente->setText(c.existe ? c.nombre : (f->nit > 1 ? Facturas::kNoAsignado : QString()));
        m_direccionCliente->setText(c.existe ? c.direccion + QStringLiteral("   Tel. ") + c.telefono : QString());
        EdDireccionI->setText(f->direccionI);
        EdTelefonoI->setText(f->telefonoI);
        // findData returns -1 for a code that is not among the combo's items, which leaves the
        // combo blank.
        CbCiudadI->setCurrentIndex(CbCiudadI->findData(f->codigoCiudadI));
        EdDireccionF->setText(f->direccionF);
        EdTelefonoF->setText(f->telefonoF);
        EdEmailF->setText(f->emailF);
        CbCiudad->setCurrentIndex(CbCiudad->findData(f->codigoCiudadF));
        CbMoneda->setCurrentIndex(CbMoneda->findData(f->moneda));
        EdTasa->setText(enTasa(f->tasa));
        EdFecha->setDate(f->fecha);
        EdPlazo->setText(QString::number(f->diaFactura));
        EdAnticipo->setText(enCaja(f->anticipo));
        EdCree->setText(enCaja(f->cree));
        // The check box follows the stored CREE, so it is checked only when a positive CREE was
        // saved.
        ChkCree->setChecked(f->cree > 0);
        EdObservaciones->setPlainText(f->detalle);
        EdRetefuente->setText(enCaja(f->valorRetFte));
        EdReteIva->setText(enCaja(f->valorRetIva));
        EdReteIca->setText(enCaja(f->valorRetIca));
        EdDescuento->setText(enCaja(f->descuento));
        LbCsc->setText(QString::number(f->consecutivo));
        mostrarTotales(*f);
        cargarLineas(*f);
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, cCantidad);
    // Each box's modified flag is cleared, so the loaded texts are not taken for edits by the
    // editingFinished handlers.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setModified(false);
    EdObservaciones->document()->setModified(false);
    m_cargando = false;
    mostrarDetalle1();
}

void TFrmFacturasCrear::mostrarTotales(const Facturas::Factura &f)
{
    const Facturas::Facturador::Contabilizacion c = facturador().contabilizacion(compania(), tipo(), f.consecutivo);
    // "Contabilizada en parte" means either the voucher or the receivable exists, but not both as
    // completa() requires.
    LbStatus->setText(c.completa() ? QStringLiteral("Contabilizada")
                      : (c.comprobante || c.cuentaPorCobrar) ? QStringLiteral("Contabilizada en parte")
                                                             : QStringLiteral("Sin contabilizar"));
    // Valor Factura and SubTotal both show the subtotal.
    LbValorFactura->setText(importe(f.subtotal));
    LbSubTotal->setText(importe(f.subtotal));
    LbValorIva->setText(importe(f.valorIva));
    LbTotal->setText(importe(f.total));
    m_subtotal = f.subtotal;
}

void TFrmFacturasCrear::cargarLineas(const Facturas::Factura &f)
{
    m_grid->setRowCount(int(f.lineas.size()));
    for (int r = 0; r < f.lineas.size(); ++r)
        mostrarLinea(r, f.lineas.at(r));
}

void TFrmFacturasCrear::mostrarLinea(int fila, const Facturas::Linea &l)
{
    // Restores the flag it found. mostrarFactura calls this with m_cargando already true, and
    // guardarFila calls it with the flag false.
    const bool antes = m_cargando;
    m_cargando = true;
    // The Total cell shows Facturas::totalEnPantalla in whole pesos, while the invoice totals come
    // from the stored amounts with their cents.
    const QString textos[cColumnas] = {QString::number(l.item),
                                       l.centroCosto,
                                       l.cuenta,
                                       enCelda(l.cantidad),
                                       enCelda(l.valorUnidad),
                                       l.iva ? QStringLiteral("S") : QStringLiteral("N"),
                                       enCelda(l.porcentajeIva),
                                       importe(l.valorIva),
                                       enPesos(Facturas::totalEnPantalla(l.cantidad, l.valorUnidad)),
                                       FacturasDatos::nitOPiezas(m_db, l.nit),
                                       l.placa,
                                       l.detalle};
    for (int c = 0; c < cColumnas; ++c) {
        QTableWidgetItem *it = m_grid->item(fila, c);
        if (!it) {
            it = new QTableWidgetItem;
            // Item, Valor Iva and Total are computed, so they are read-only. Only the other cells
            // start a save when edited.
            if (c == cItem || c == cValorIva || c == cTotal)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            if (c == cCantidad || c == cValorUnidad || c == cPorcIva || c == cValorIva || c == cTotal || c == cItem)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(fila, c, it);
        }
        // Only texts that differ are set. Redrawing a row after its save leaves unchanged cells
        // alone.
        if (it->text() != textos[c])
            it->setText(textos[c]);
    }
    m_cargando = antes;
}

// --- Header ----------------------------------------------------------------

void TFrmFacturasCrear::elegirCliente()
{
    // The customer search opens only when an invoice is shown.
    if (m_numero <= 0)
        return;
    double nit = 0;
    if (buscarTercero(this, &nit))
        asignarCliente(nit);
}

bool TFrmFacturasCrear::asignarCliente(double nit)
{
    if (m_numero <= 0)
        return false;
    bool hecho = false;
    protegerBd([&] {
        const Facturas::Resultado r =
            facturador().asignarCliente(compania(), tipo(), m_numero, nit, NombreUsuarioActual);
        if (!r)
            mostrar(this, r.mensaje);
        hecho = r.ok;
        // The invoice is reloaded even when assigning fails, so EdNit and the name show the stored
        // customer again.
        mostrarFactura();
    });
    return hecho;
}

bool TFrmFacturasCrear::guardarEncabezado()
{
    if (m_cargando || m_numero <= 0)
        return false;
    bool hecho = false;
    protegerBd([&] {
        // The stored invoice is read, then every box is laid over it and the whole header is
        // saved. Fields this window does not show keep their stored values.
        std::optional<Facturas::Factura> f = facturador().leer(compania(), tipo(), m_numero);
        if (!f)
            return;
        QString error;
        double plazo = 0;
        // Reading stops at the first bad box and nothing is saved. The reload after it then puts
        // back the stored values, so every edit to the header is lost, not only the bad one.
        if (!leerImporte(EdTasa, QStringLiteral("Tasa"), &f->tasa, &error, 4) ||
            !leerImporte(EdPlazo, QStringLiteral("Plazo"), &plazo, &error, 0) ||
            !leerImporte(EdAnticipo, QStringLiteral("Anticipo"), &f->anticipo, &error) ||
            !leerImporte(EdRetefuente, QStringLiteral("Retefuente"), &f->valorRetFte, &error) ||
            !leerImporte(EdReteIva, QStringLiteral("Rete Iva / Seguro"), &f->valorRetIva, &error) ||
            !leerImporte(EdReteIca, QStringLiteral("Rete Ica / Transporte"), &f->valorRetIca, &error) ||
            !leerImporte(EdDescuento, QStringLiteral("Descuento"), &f->descuento, &error)) {
            mostrar(this, error);
            return;
        }
        // A blank rate is saved as 1, not as the 0 leerImporte gives.
        if (EdTasa->text().trimmed().isEmpty())
            f->tasa = 1;
        f->diaFactura = int(plazo);
        f->direccionI = EdDireccionI->text().trimmed();
        f->telefonoI = EdTelefonoI->text().trimmed();
        // A combo with no selection keeps the stored city or currency code.
        if (CbCiudadI->currentIndex() >= 0)
            f->codigoCiudadI = CbCiudadI->currentData().toString();
        f->direccionF = EdDireccionF->text().trimmed();
        f->telefonoF = EdTelefonoF->text().trimmed();
        f->emailF = EdEmailF->text().trimmed();
        if (CbCiudad->currentIndex() >= 0)
            f->codigoCiudadF = CbCiudad->currentData().toString();
        if (CbMoneda->currentIndex() >= 0)
            f->moneda = CbMoneda->currentData().toString();
        f->fecha = EdFecha->date();
        f->detalle = EdObservaciones->toPlainText();
        const Facturas::Resultado r = facturador().guardarEncabezado(*f, NombreUsuarioActual);
        if (!r)
            mostrar(this, r.mensaje);
        hecho = r.ok;
    });
    // The header is always redrawn from the database, so the boxes show stored values in importe's
    // format even after a save.
    protegerBd([&] { mostrarFactura(); });
    return hecho;
}

void TFrmFacturasCrear::causarCree(bool causar)
{
    if (m_numero <= 0)
        return;
    protegerBd([&] {
        std::optional<Facturas::Factura> f = facturador().leer(compania(), tipo(), m_numero);
        const std::optional<Facturas::TipoFactura> t = Facturas::tipoFactura(m_db, compania(), tipo());
        if (!f || !t)
            return;
        // Unchecking stores 0. Checking stores valorCree of the type's percentage and the
        // subtotal. The reload then sets the box from the stored value, so a computed 0 leaves it
        // unchecked.
        f->cree = causar ? Facturas::valorCree(t->porcentajeCree, f->subtotal) : 0;
        const Facturas::Resultado r = facturador().guardarEncabezado(*f, NombreUsuarioActual);
        if (!r)
            mostrar(this, r.mensaje);
    });
    protegerBd([&] { mostrarFactura(); });
}

// --- Lines -----------------------------------------------------------------

void TFrmFacturasCrear::nuevaLinea()
{
    if (m_numero <= 0)
        return;
    protegerBd([&] {
        // A default Linea is saved as a new, empty line. The grid's last row is then selected at
        // Cantidad, ready for typing.
        Facturas::Linea l;
        const Facturas::Resultado r = facturador().guardarLinea(compania(), tipo(), m_numero, l, NombreUsuarioActual);
        if (!r) {
            mostrar(this, r.mensaje);
            return;
        }
        mostrarFactura();
        const int fila = m_grid->rowCount() - 1;
        if (fila >= 0) {
            m_grid->setCurrentCell(fila, cCantidad);
            m_grid->setFocus();
        }
    });
}

void TFrmFacturasCrear::borrarLinea()
{
    const int fila = m_grid->currentRow();
    if (m_numero <= 0 || fila < 0)
        return;
    // The item number is read from the grid before the call. The database line is then found by
    // its item, not by its row.
    const int item = m_grid->item(fila, cItem)->text().toInt();
    protegerBd([&] {
        const Facturas::Resultado r = facturador().borrarLinea(compania(), tipo(), m_numero, item, NombreUsuarioActual);
        if (!r)
            mostrar(this, r.mensaje);
        mostrarFactura();
    });
}

bool TFrmFacturasCrear::leerFila(int fila, Facturas::Linea *l, QString *error) const
{
    // A cell with no item reads as empty text.
    auto texto = [&](int c) { return m_grid->item(fila, c) ? m_grid->item(fila, c)->text().trimmed() : QString(); };
    // A negative quantity or unit value is read, to be refused naming its line.
    auto numero = [&](int c, const QString &nombre, int decimales, double *v) {
        if (texto(c).isEmpty()) {
            *v = 0;
            return true;
        }
        // Quantity and unit value are parsed with the sign allowed, so lineaNegativa can refuse
        // them with the line named.
        const Fmt::Parsed p = Fmt::parseAmount(texto(c), c == cCantidad || c == cValorUnidad, decimales);
        if (!p.ok)
            *error = QStringLiteral("%1: %2").arg(nombre, p.error);
        *v = p.value;
        return p.ok;
    };
    // An empty Item cell gives 0, and then the message names the row by its position.
    l->item = texto(cItem).toInt();
    l->centroCosto = texto(cCentro);
    l->cuenta = texto(cCuenta);
    l->placa = texto(cPlaca);
    l->detalle = texto(cDetalle);
    const QString iva = texto(cIva).toUpper();
    // An empty Iva cell counts as "N". Case does not matter, since the text is upper-cased.
    if (iva != QLatin1String("S") && iva != QLatin1String("N") && !iva.isEmpty()) {
        *error = QStringLiteral("Iva: escriba S o N.");
        return false;
    }
    l->iva = iva == QLatin1String("S");
    if (!numero(cCantidad, QStringLiteral("Cantidad"), 4, &l->cantidad) ||
        !numero(cValorUnidad, QStringLiteral("Valor Unidad"), 4, &l->valorUnidad) ||
        !numero(cPorcIva, QStringLiteral("% Iva"), 2, &l->porcentajeIva))
        return false;
    *error = Facturas::lineaNegativa(*l, QStringLiteral("Línea %1").arg(l->item > 0 ? l->item : fila + 1));
    if (!error->isEmpty())
        return false;
    // An empty Nit cell leaves l->nit at its default.
    if (!texto(cNit).isEmpty()) {
        QString mensaje;
        if (!leerNitConDigito(texto(cNit), &mensaje, &l->nit)) {
            *error = QStringLiteral("Nit o Piezas: ") + mensaje;
            return false;
        }
    }
    return true;
}

bool TFrmFacturasCrear::guardarFila(int fila)
{
    if (m_numero <= 0 || fila < 0 || fila >= m_grid->rowCount())
        return false;
    Facturas::Linea l;
    QString error;
    // A row that cannot be read is reported. The reload then drops what was typed in it.
    if (!leerFila(fila, &l, &error)) {
        mostrar(this, error);
        protegerBd([&] { mostrarFactura(); });
        return false;
    }
    bool hecho = false;
    // The grid keeps its rows (and the cell the user moves to): only the
    // saved row and the totals are shown again, as stored.
    protegerBd([&] {
        const Facturas::Resultado r = facturador().guardarLinea(compania(), tipo(), m_numero, l, NombreUsuarioActual);
        if (!r) {
            mostrar(this, r.mensaje);
            // After a failed save the whole invoice is redrawn, and the cursor goes back to the
            // cell it was on.
            const int columna = m_grid->currentColumn();
            mostrarFactura();
            m_grid->setCurrentCell(fila, columna);
            return;
        }
        hecho = true;
        const std::optional<Facturas::Factura> f = facturador().leer(compania(), tipo(), m_numero);
        if (!f)
            return;
        mostrarTotales(*f);
        // r.lineas carries the saved line's item. Only that grid row is redrawn, which also shows
        // an item number given to a new line.
        for (const Facturas::Linea &guardada : f->lineas)
            if (guardada.item == r.lineas)
                mostrarLinea(fila, guardada);
    });
    return hecho;
}

void TFrmFacturasCrear::mostrarDetalle1()
{
    const int fila = m_grid->currentRow();
    EdDetalle1->clear();
    // With no current row the second-text box is emptied and disabled, so it cannot be saved
    // against no line.
    EdDetalle1->setEnabled(fila >= 0);
    if (fila >= 0 && m_grid->item(fila, cItem))
        protegerBd([&] {
            EdDetalle1->setPlainText(FacturasDatos::leerDetalle1(m_db, compania(), tipo(), m_numero,
                                                                 m_grid->item(fila, cItem)->text().toInt()));
        });
    EdDetalle1->document()->setModified(false);
}

bool TFrmFacturasCrear::guardarDetalle1()
{
    const int fila = m_grid->currentRow();
    if (m_numero <= 0 || fila < 0 || !m_grid->item(fila, cItem))
        return false;
    const int item = m_grid->item(fila, cItem)->text().toInt();
    QString error;
    // When protegerBd does not finish, no message is shown here and false is returned.
    if (!protegerBd([&] {
            error = FacturasDatos::guardarDetalle1(m_db, compania(), tipo(), m_numero, item,
                                                   EdDetalle1->toPlainText(), NombreUsuarioActual);
        }))
        return false;
    if (!error.isEmpty()) {
        mostrar(this, error);
        // On a refused save the stored text is shown again, so the rejected text is dropped.
        mostrarDetalle1();
        return false;
    }
    return true;
}

void TFrmFacturasCrear::dobleClicCelda(int fila, int columna)
{
    QTableWidgetItem *it = m_grid->item(fila, columna);
    // Only cells that exist open a search: Centro, Nit and Placa. Other columns edit as usual.
    if (!it)
        return;
    if (columna == cCentro) {
        QString centro;
        if (buscarCentroCosto(this, &centro))
            it->setText(centro);
    } else if (columna == cNit) {
        double nit = 0;
        if (buscarTercero(this, &nit))
            it->setText(nitConDigito(nit));
    } else if (columna == cPlaca) {
        // The vehicle search needs the vehicles database, so without that connection it is not
        // opened.
        if (!Db::database(Db::kVehicles).isOpen()) {
            mostrar(this, QStringLiteral("No hay conexión con la base de vehículos (línea 1 del archivo de rutas)."));
            return;
        }
        QString placa;
        double propietario = 0;
        if (buscarVehiculo(this, &placa, &propietario)) {
            // The owner's NIT is set with saving blocked. Setting the plate then fires
            // itemChanged, which saves the whole row with both the plate and the NIT.
            m_cargando = true;
            m_grid->item(fila, cNit)->setText(nitConDigito(propietario));
            m_cargando = false;
            it->setText(placa);
        }
    }
}

// --- Booking and printing --------------------------------------------------

bool TFrmFacturasCrear::contabilizar()
{
    if (m_numero <= 0)
        return false;
    // Booking by the button also needs the "Contabilizar" box checked.
    if (!ChkContabilizar->isChecked()) {
        mostrar(this, QStringLiteral("Marque \"Contabilizar\" para contabilizar la factura."));
        return false;
    }
    bool hecho = false;
    protegerBd([&] {
        const Facturas::Resultado r = facturador().contabilizar(compania(), tipo(), m_numero, opcionesContables());
        if (!r) {
            mostrar(this, QStringLiteral("La factura %1 no se contabilizó: %2").arg(m_numero).arg(r.mensaje));
            return;
        }
        hecho = true;
        mostrarFactura();
        // The message reads, for example, "comprobante FV 120" for invoice 120 of type FV, then
        // the total booked.
        mostrar(this, QStringLiteral("Factura %1 contabilizada: comprobante %2 %1, total %3.")
                          .arg(m_numero)
                          .arg(tipo(), importe(r.total)));
    });
    return hecho;
}

void TFrmFacturasCrear::imprimir(FacturasHerramientas::Formato formato)
{
    if (m_numero <= 0)
        return;
    // An invoice not yet booked is booked before it is printed: a booking
    // that fails is reported and nothing is printed, so no paper goes out
    // unbooked. A booked one is printed as it stands (every change of it
    // booked it again): a reprint books nothing, so payments received or a
    // closed period do not stop it.
    if (ChkContabilizar->isChecked()) {
        bool hecho = false;
        protegerBd([&] {
            // A complete booking is left as it is and the invoice goes straight to printing.
            if (facturador().contabilizacion(compania(), tipo(), m_numero).completa()) {
                hecho = true;
                return;
            }
            const Facturas::Resultado r = facturador().contabilizar(compania(), tipo(), m_numero, opcionesContables());
            if (!r)
                mostrar(this, QStringLiteral("La factura %1 no se contabilizó y no se imprime: %2").arg(m_numero).arg(r.mensaje));
            // hecho stays false when the booking fails or when protegerBd does not finish, and
            // printing is then skipped.
            hecho = r.ok;
            if (r.ok)
                mostrarFactura();
        });
        if (!hecho)
            return;
    }
    // The print options come straight from the window. Pedido, Remision and Representante are not
    // stored with the invoice.
    FacturasHerramientas::OpcionesImpresion o;
    o.copiaCliente = ChkCopiaCliente->isChecked();
    o.letraDetalle = m_letraDetalle;
    o.pedido = EdPedido->text().trimmed();
    o.remision = EdRemision->text().trimmed();
    o.representante = EdRepresentante->text().trimmed();
    protegerBd([&] { imprimirFactura(this, m_db, compania(), tipo(), m_numero, formato, o); });
}

void TFrmFacturasCrear::relacion()
{
    if (m_numero <= 0)
        return;
    protegerBd([&] {
        if (FacturasHerramientas::importarLineas(this, m_db, compania(), tipo(), m_numero))
            mostrarFactura();
    });
}

void TFrmFacturasCrear::cumplidos(bool externos)
{
    if (m_numero <= 0)
        return;
    // "Cumplidos Externos" reads its trip sheets from the external vehicles connection, and
    // "Cumplidos" from the vehicles connection.
    const QSqlDatabase vehiculos =
        externos ? Db::database(TDMGeneralF::kConexionExternos) : Db::database(Db::kVehicles);
    if (!vehiculos.isOpen()) {
        mostrar(this, externos ? QStringLiteral("No hay conexión con la base de vehículos externa (línea 2 del archivo de rutas).")
                               : QStringLiteral("No hay conexión con la base de vehículos (línea 1 del archivo de rutas)."));
        return;
    }
    protegerBd([&] {
        const std::optional<Facturas::Factura> f = facturador().leer(compania(), tipo(), m_numero);
        // The trip sheets are chosen per customer, so an invoice with no customer (NIT 0 or 1)
        // cannot open the sheets window.
        if (!f || f->nit <= 1) {
            mostrar(this, QStringLiteral("Escoja primero el cliente de la factura."));
            return;
        }
        TFrmFacturasCrearPlanillas w(this, m_db, vehiculos, compania(), tipo(), m_numero, f->nit);
        w.exec();
        // The sheets window can add lines, so the invoice is redrawn after it closes.
        mostrarFactura();
    });
}

void TFrmFacturasCrear::cuentasContables()
{
    if (tipo().isEmpty()) {
        mostrar(this, QStringLiteral("Escoja primero el tipo de factura."));
        return;
    }
    protegerBd([&] {
        TFrmFacturasCrearCuentas w(this, m_db, compania(), tipo());
        w.exec();
    });
}

void TFrmFacturasCrear::masDatos()
{
    if (m_numero <= 0) {
        mostrar(this, QStringLiteral("Escoja primero la factura."));
        return;
    }
    protegerBd([&] {
        TFrmFacturasDatosMas w(this, m_db, compania(), tipo(), m_numero);
        w.exec();
    });
}

void TFrmFacturasCrear::cargarLogo()
{
    if (compania().isEmpty())
        return;
    const QString archivo = elegirImagen(this);
    if (archivo.isEmpty())
        return;
    // The image file is read whole and handed to guardarLogo as bytes, with no check of its
    // format.
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        mostrar(this, QStringLiteral("No se pudo leer %1: %2").arg(archivo, f.errorString()));
        return;
    }
    const QByteArray imagen = f.readAll();
    protegerBd([&] {
        const QString error = FacturasDatos::guardarLogo(m_db, compania(), imagen);
        if (!error.isEmpty())
            mostrar(this, error);
    });
}

// --- The program -----------------------------------------------------------

int entrarAFacturas(QSqlDatabase db, QWidget *parent)
{
    // EstadoEntrada is set to 2 before login, and only a value of 1 afterwards opens the invoice
    // window. A login that ends the program returns 1; any other outcome returns 0.
    EstadoEntrada = 2;
    TFrmLogin entrada(db, parent, TDMGeneralF::opcionesEntrada());
    entrada.exec();
    if (entrada.programaTerminado())
        return 1;
    if (EstadoEntrada != 1)
        return 0;
    TFrmFacturasCrear facturas(parent, db);
    facturas.exec();
    return 0;
}
