/*
 * Builds the cash-receipt dialog and keeps two item vectors, m_pendientes and m_asignados, in step
 * with two grids, m_pendGrid and m_asigGrid. Choosing a NIT or a vehicle loads the open documents
 * through cargar. llenar then rebuilds both grids from the vectors, and totales recomputes the
 * status line, value, detail and exchange rate. Cell edits are written back by editado and
 * conceptoEditado, and these ignore the cellChanged signals that llenar raises through m_llenando.
 * asignar and quitar move whole documents between the vectors. siguiente turns the assigned items
 * and the concepts into a Recibos::Recibo, registers it and opens the voucher step.
 */
#include "UntTesRcPaso1.h"
#include "DateBox.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "RecibosReport.h"
#include "Session.h"
#include "UntPagosComun.h"
#include "UntTesRcComun.h"
#include "UntTesRcPaso1Cartera.h"
#include "UntTesRcPaso2.h"
#include "DigitoVerificacion.h"
#include "VoucherWriter.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// The amount columns that can be edited. CSaldoNuevo sits between CPaga and CRetencion in the
// enum, so it is left out on purpose and stays a derived value.
bool esMonto(int c)
{
    return c == TFrmTesRcPaso1::CPaga || (c >= TFrmTesRcPaso1::CRetencion && c <= TFrmTesRcPaso1::CDescuento3);
}

// Maps a grid column to the Item field it edits. Any other column, CSaldoNuevo included, gives
// nullptr, and callers skip it.
double *campo(Recibos::Item &i, int c)
{
    switch (c) {
    case TFrmTesRcPaso1::CPaga: return &i.paga;
    case TFrmTesRcPaso1::CRetencion: return &i.retencion;
    case TFrmTesRcPaso1::CIca: return &i.ica;
    case TFrmTesRcPaso1::CReteIca: return &i.reteIca;
    case TFrmTesRcPaso1::CReteIva: return &i.reteIva;
    case TFrmTesRcPaso1::CCree: return &i.valorCree;
    case TFrmTesRcPaso1::CDescuento1: return &i.impuesto[0];
    case TFrmTesRcPaso1::CDescuento2: return &i.impuesto[1];
    case TFrmTesRcPaso1::CDescuento3: return &i.impuesto[2];
    default: return nullptr;
    }
}

// One-row selection with a hidden row header and fixed 22-pixel rows. Used for the pending,
// assigned and concepts grids.
QTableWidget *lista(const QStringList &titulos, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(titulos.size()), parent);
    grid->setHorizontalHeaderLabels(titulos);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setWordWrap(false);
    ajustarColumnas(grid);
    return grid;
}

QString fechaTexto(const QDate &d) { return Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), d); }

} // namespace

// Reads the box, the next voucher number and the discount labels inside protegerBd, then builds
// the header, both document grids, the hidden concepts panel and the buttons. The number shown is
// only a forecast taken from VoucherWriter.
TFrmTesRcPaso1::TFrmTesRcPaso1(const QString &compania, const QString &caja, const QString &tipo, QWidget *parent)
    : QDialog(parent), m_db(RecibosUi::db()), m_compania(compania), m_tipo(tipo)
{
    setWindowTitle(QStringLiteral("Elaboracion Recibo de Caja"));
    setObjectName(QStringLiteral("FrmTesRcPaso1"));
    const QStringList descuentos = {QStringLiteral("Descuento 1"), QStringLiteral("Descuento 2"),
                                    QStringLiteral("Descuento 3")};
    QString consignado;
    // The title switches to "Modificacion" only when a box code was given and a stored receipt
    // already carries the forecast number.
    protegerBd([&] {
        m_caja = Recibos::leerCaja(m_db, caja);
        m_numero = VoucherWriter(m_db, UsuarioActual).siguienteNumero(m_compania, m_tipo);
        // A receipt row left with this number (its voucher gone) is written over when posting.
        if (!caja.trimmed().isEmpty() && !RecibosReport::buscar(m_db, m_compania, caja, m_numero, m_tipo).isEmpty())
            setWindowTitle(QStringLiteral("Modificacion Recibo de Caja"));
        consignado = Recibos::consignacion(m_db, m_compania, m_caja.cuenta).cuentaBancaria;
        const Recibos::Cuentas c = Recibos::leerCuentas(m_db, m_compania);
        for (int k = 0; k < 3; ++k)
            m_titulosDescuento << (c.etiqueta[k].trimmed().isEmpty() ? descuentos.at(k) : c.etiqueta[k].trimmed());
    });
    // Pads the discount titles to three when the block above stops before adding them, so the
    // column headers always line up with CDescuento1..3.
    while (m_titulosDescuento.size() < 3)
        m_titulosDescuento << descuentos.at(m_titulosDescuento.size());

    auto *layout = new QVBoxLayout(this);
    auto *cabeza = new QGridLayout;
    auto negrita = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setStyleSheet(QStringLiteral("font-weight: bold"));
        return l;
    };
    cabeza->addWidget(negrita(QStringLiteral("Recibo de Caja No.")), 0, 0);
    m_numeroTexto = new QLabel(QString::number(m_numero), this);
    m_numeroTexto->setMinimumWidth(70);
    cabeza->addWidget(m_numeroTexto, 0, 1);
    cabeza->addWidget(negrita(QStringLiteral("Fecha")), 0, 2);
    m_fecha = new DateBox(QDate::currentDate(), this);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_fecha->setToolTip(QStringLiteral("Doble click: calendario"));
    // The event filter goes on the date box's inner line edit because that widget receives the
    // double-click. eventFilter finds it again with the same findChild lookup.
    if (auto *e = m_fecha->findChild<QLineEdit *>())
        e->installEventFilter(this);
    cabeza->addWidget(m_fecha, 0, 3);
    cabeza->addWidget(negrita(QStringLiteral("Nit")), 0, 4);
    m_nitEdit = new QLineEdit(this);
    m_nitEdit->setObjectName(QStringLiteral("EdNit"));
    m_nitEdit->setPlaceholderText(QStringLiteral("Entre Doble Click Para Ayuda"));
    m_nitEdit->setMinimumWidth(190);
    m_nitEdit->installEventFilter(this);
    cabeza->addWidget(m_nitEdit, 0, 5);
    auto *vehiculo = new QPushButton(QStringLiteral("..."), this);
    vehiculo->setToolTip(QStringLiteral("Buscar Por Vehiculo"));
    vehiculo->setAutoDefault(false);
    vehiculo->setFixedWidth(32);
    cabeza->addWidget(vehiculo, 0, 6);
    m_nombre = new QLabel(this);
    m_nombre->setMinimumWidth(320);
    cabeza->addWidget(m_nombre, 0, 7, 1, 3);
    m_vehiculo = new QLabel(this);
    cabeza->addWidget(m_vehiculo, 0, 10);

    cabeza->addWidget(negrita(QStringLiteral("Caja")), 1, 0);
    cabeza->addWidget(new QLabel(m_caja.codigo + QStringLiteral("  ") + m_caja.descripcion, this), 1, 1, 1, 3);
    cabeza->addWidget(negrita(QStringLiteral("Valor")), 1, 4);
    m_valor = new QLabel(RecibosUi::monto(0), this);
    cabeza->addWidget(m_valor, 1, 5);
    cabeza->addWidget(negrita(QStringLiteral("Valor Otra Moneda")), 1, 7);
    m_otraMoneda = new QLineEdit(this);
    m_otraMoneda->setMaximumWidth(140);
    cabeza->addWidget(m_otraMoneda, 1, 8);
    m_tasaTexto = new QLabel(this);
    cabeza->addWidget(m_tasaTexto, 1, 9);
    cabeza->addWidget(negrita(QStringLiteral("Consignado En")), 2, 0);
    m_consignado = new QLabel(consignado.isEmpty() ? QStringLiteral("Sin cuenta bancaria") : consignado, this);
    cabeza->addWidget(m_consignado, 2, 1, 1, 3);
    cabeza->setColumnStretch(9, 1);
    layout->addLayout(cabeza);
    m_detalle = new QPlainTextEdit(this);
    m_detalle->setReadOnly(true);
    m_detalle->setMaximumHeight(40);
    m_detalle->setPlaceholderText(QStringLiteral("Detalle del recibo"));
    layout->addWidget(m_detalle);

    QStringList titulos = {QStringLiteral("Cuenta"), QStringLiteral("Nombre Cuenta"), QStringLiteral("Referencia"),
                           QStringLiteral("Documento"), QStringLiteral("Fecha"),
                           QStringLiteral("Vence"), QStringLiteral("Saldo"), QStringLiteral("A Pagar"),
                           QStringLiteral("Saldo Nuevo"), QStringLiteral("Retencion"), QStringLiteral("Ica"),
                           QStringLiteral("Rete Ica"), QStringLiteral("Rete Iva"), QStringLiteral("Cree")};
    titulos << m_titulosDescuento << QStringLiteral("Detalle");
    auto *cartera = new QLabel(QStringLiteral("Cartera Pendiente"), this);
    cartera->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(cartera);
    m_pendGrid = lista(titulos, this);
    m_pendGrid->setObjectName(QStringLiteral("GridPendientes"));
    // The new balance is shown only in the assigned grid. In the pending grid nothing has been
    // paid yet.
    m_pendGrid->setColumnHidden(CSaldoNuevo, true);
    columnaCompleta(m_pendGrid, CDetalle);
    // These triggers only allow editing. llenar decides per cell, and in pending rows only the
    // detail and the amount columns are editable.
    m_pendGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    // Hidden until cargar has loaded a customer's documents, which also enables "Siguiente".
    m_pendGrid->setVisible(false);
    layout->addWidget(m_pendGrid, 3);
    auto *mover = new QHBoxLayout;
    auto *asignarBoton = new QPushButton(QStringLiteral(">>"), this);
    auto *quitarBoton = new QPushButton(QStringLiteral("<<"), this);
    auto *consultar = new QPushButton(QStringLiteral("Cartera Cxc"), this);
    for (QPushButton *b : {asignarBoton, quitarBoton, consultar}) {
        b->setAutoDefault(false);
        mover->addWidget(b);
    }
    asignarBoton->setToolTip(QStringLiteral("Cargar el documento al recibo"));
    quitarBoton->setToolTip(QStringLiteral("Quitar el documento del recibo"));
    mover->addStretch();
    auto *pagos = new QLabel(QStringLiteral("Documentos Cancelados En Este Recibo"), this);
    pagos->setStyleSheet(QStringLiteral("font-weight: bold"));
    mover->addWidget(pagos);
    mover->addStretch();
    layout->addLayout(mover);
    m_asigGrid = lista(titulos, this);
    m_asigGrid->setObjectName(QStringLiteral("GridAsignados"));
    m_asigGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columnaCompleta(m_asigGrid, CDetalle);
    layout->addWidget(m_asigGrid, 2);

    m_panel = new QGroupBox(QStringLiteral("Conceptos"), this);
    auto *pl = new QHBoxLayout(m_panel);
    m_concGrid = lista({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("Cuenta"),
                        QStringLiteral("Valor"), QStringLiteral("Documento")},
                       m_panel);
    // Editing by double-click is handled in the cellDoubleClicked handler below. There the account
    // column opens the account look-up instead of an editor.
    m_concGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    pl->addWidget(m_concGrid, 1);
    auto *lado = new QGridLayout;
    lado->addWidget(new QLabel(QStringLiteral("PLACA"), m_panel), 0, 0);
    m_placaConc = new QLineEdit(m_panel);
    m_placaConc->setMaxLength(Recibos::kAnchoPlaca);
    m_placaConc->setMaximumWidth(100);
    lado->addWidget(m_placaConc, 0, 1);
    auto *centro = new QPushButton(QStringLiteral("Centro Costos?"), m_panel);
    centro->setAutoDefault(false);
    lado->addWidget(centro, 1, 0);
    m_centroTexto = new QLabel(QStringLiteral("Sin Centro de Costos"), m_panel);
    lado->addWidget(m_centroTexto, 1, 1);
    lado->setRowStretch(2, 1);
    pl->addLayout(lado);
    m_panel->setVisible(false);
    m_panel->setMaximumHeight(170);
    layout->addWidget(m_panel, 2);

    m_estado = new QLabel(this);
    m_estado->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_estado);
    auto *botones = new QHBoxLayout;
    m_conceptosBoton = new QPushButton(QStringLiteral("(+)Conceptos"), this);
    auto *cancelarBoton = new QPushButton(QStringLiteral("<< &Cancelar"), this);
    m_siguiente = new QPushButton(QStringLiteral(">> &Siguiente"), this);
    m_siguiente->setEnabled(false);
    for (QPushButton *b : {m_conceptosBoton, cancelarBoton, m_siguiente})
        b->setAutoDefault(false);
    botones->addWidget(m_conceptosBoton);
    botones->addStretch();
    botones->addWidget(cancelarBoton);
    botones->addWidget(m_siguiente);
    layout->addLayout(botones);

    // An empty box is ignored and an invalid NIT only shows the validator's message. Changing to
    // another NIT drops the vehicle first, so cargar then loads ordinary documents.
    connect(m_nitEdit, &QLineEdit::editingFinished, this, [this] {
        const QString t = m_nitEdit->text().trimmed();
        if (t.isEmpty())
            return;
        double nit = 0;
        QString error;
        if (!validarNit(t, &error, &nit)) {
            RecibosUi::mostrar(this, error);
            return;
        }
        if (nit != m_nit) {
            m_placa.clear();
            m_vehiculo->clear();
        }
        setNit(nit);
    });
    connect(vehiculo, &QPushButton::clicked, this, [this] { buscarVehiculo(); });
    connect(asignarBoton, &QPushButton::clicked, this, [this] { asignar(); });
    connect(quitarBoton, &QPushButton::clicked, this, [this] { quitar(); });
    connect(consultar, &QPushButton::clicked, this, [this] {
        TFrmTesRcPaso1Cartera w(m_compania, this);
        w.exec();
    });
    connect(m_conceptosBoton, &QPushButton::clicked, this, [this] { mostrarConceptos(); });
    connect(cancelarBoton, &QPushButton::clicked, this, [this] { cancelar(); });
    connect(m_siguiente, &QPushButton::clicked, this, [this] { siguiente(); });
    connect(m_otraMoneda, &QLineEdit::editingFinished, this, [this] { leerOtraMoneda(); });
    connect(m_pendGrid, &QTableWidget::cellChanged, this, [this](int f, int c) { editado(f, c); });
    connect(m_concGrid, &QTableWidget::cellChanged, this, [this](int f, int c) { conceptoEditado(f, c); });
    // Setting the account text fires cellChanged, so conceptoEditado stores the chosen account in
    // m_conceptos.
    connect(m_concGrid, &QTableWidget::cellDoubleClicked, this, [this](int f, int c) {
        if (c == KCuenta) {
            QString cuenta;
            if (PagosUi::buscarCuenta(this, true, &cuenta))
                m_concGrid->item(f, KCuenta)->setText(cuenta);
        } else if (c == KValor || c == KDocumento) {
            m_concGrid->editItem(m_concGrid->item(f, c));
        }
    });
    connect(centro, &QPushButton::clicked, this, [this] {
        QString c;
        if (PagosUi::buscarCentroCosto(this, &c)) {
            m_centro = c.trimmed();
            m_centroTexto->setText(m_centro);
        }
    });
    // Upper-cases the plate while typing. The cursor position is saved because setText moves it to
    // the end.
    connect(m_placaConc, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int p = m_placaConc->cursorPosition();
            m_placaConc->setText(t.toUpper());
            m_placaConc->setCursorPosition(p);
        }
    });
    // Clicking a grid replaces the status line with that grid's own total: pending balances for
    // this one, amounts paid for the assigned one.
    connect(m_pendGrid, &QTableWidget::cellClicked, this, [this] {
        double s = 0;
        for (const Recibos::Item &i : std::as_const(m_pendientes))
            s += i.saldo;
        m_estado->setText(QStringLiteral("TOTAL CARTERA PENDIENTE  [") + RecibosUi::monto(s) + QLatin1Char(']'));
    });
    connect(m_asigGrid, &QTableWidget::cellClicked, this, [this] {
        double s = 0;
        for (const Recibos::Item &i : std::as_const(m_asignados))
            s += i.paga;
        m_estado->setText(QStringLiteral("PAGO  [") + RecibosUi::monto(s) + QLatin1Char(']'));
    });
    // The next totales call overwrites the status line, so this message shows only until a
    // customer or the concepts are loaded.
    if (!m_caja.existe)
        m_estado->setText(QStringLiteral("La caja %1 no existe").arg(caja));
    resize(1300, 700);
}

// Built from the same Recibo that siguiente posts, so the displayed value matches what would be
// registered.
double TFrmTesRcPaso1::valor() const
{
    return Recibos::valorRecibo(recibo());
}

QString TFrmTesRcPaso1::estado() const
{
    return m_estado->text();
}

QString TFrmTesRcPaso1::consignado() const
{
    return m_consignado->text();
}

QString TFrmTesRcPaso1::detalle() const
{
    return m_detalle->toPlainText();
}

// otro is computed before m_nit changes. The name is always refreshed, but the lists are reloaded
// only for a different NIT. setNit does not touch m_placa, so callers clear it or set it first.
void TFrmTesRcPaso1::setNit(double nit)
{
    const bool otro = nit != m_nit;
    m_nit = nit;
    m_nitEdit->setText(Fmt::formatFloat(QStringLiteral("###,###."), nit));
    protegerBd([&] {
        const QVariant n = Db::scalar(m_db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {nit});
        m_nombre->setText(n.isValid() ? Db::valueText(n) : QStringLiteral("Nit No Existe En Terceros"));
    });
    if (otro) {
        // The work list belongs to one customer: another NIT starts it again.
        m_asignados.clear();
        cargar();
    }
}

// Uses the vehicle query when a plate is chosen. Otherwise it uses the customer's documents, and
// both are read as of the receipt date at load time. Later date changes do not reload.
void TFrmTesRcPaso1::cargar()
{
    // Cleared before the query so that a failed load shows an empty list instead of the previous
    // customer's documents.
    m_pendientes.clear();
    protegerBd([&] {
        m_pendientes = m_placa.isEmpty() ? Recibos::pendientes(m_db, m_compania, m_nit, m_fecha->date())
                                         : Recibos::pendientesVehiculo(m_db, m_compania, m_nit, m_placa, m_fecha->date());
    });
    llenar();
    m_pendGrid->setVisible(true);
    m_siguiente->setEnabled(true);
}

void TFrmTesRcPaso1::buscarTercero()
{
    double nit = 0;
    if (!PagosUi::buscarTercero(this, &nit))
        return;
    // Example: with NIT 900 and plate ABC123 loaded, picking NIT 900 again reloads 900 without the
    // vehicle. setNit would keep the lists, because the NIT did not change.
    const bool eraVehiculo = !m_placa.isEmpty();
    m_placa.clear();
    m_vehiculo->clear();
    if (nit == m_nit && eraVehiculo) {
        // The same customer without the vehicle: its documents as ordinary ones.
        m_asignados.clear();
        cargar();
    } else {
        setNit(nit);
    }
}

void TFrmTesRcPaso1::buscarVehiculo()
{
    QString placa;
    int interno = 0;
    double propietario = 0;
    if (!PagosUi::buscarVehiculo(this, &placa, &interno, &propietario))
        return;
    // Normalized to the same width as the concepts plate box, and copied there so the concepts use
    // the vehicle by default.
    m_placa = placa.trimmed().toUpper().left(Recibos::kAnchoPlaca);
    m_vehiculo->setText(QStringLiteral("Placa %1  No. %2").arg(m_placa).arg(interno));
    m_placaConc->setText(m_placa);
    // A known owner other than the current customer becomes the customer, and setNit reloads with
    // the plate already set. With no owner and no customer yet, nothing loads until a NIT is
    // given.
    if (propietario > 0 && propietario != m_nit) {
        setNit(propietario);
    } else if (m_nit > 0) {
        // The same customer: the vehicle's documents join the list.
        m_asignados.clear();
        cargar();
    }
}

// Rebuilds both grids from scratch, so grid row f always matches vector index f. editado, asignar
// and quitar rely on this.
void TFrmTesRcPaso1::llenar()
{
    // setItem raises cellChanged for every cell. The flag makes editado and conceptoEditado ignore
    // those signals.
    m_llenando = true;
    auto fila = [this](QTableWidget *grid, const Recibos::Item &i, bool editable) {
        const int f = grid->rowCount();
        grid->insertRow(f);
        auto celda = [&](int c, const QString &t, bool derecha, bool edita) {
            auto *it = new QTableWidgetItem(t);
            if (derecha)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!edita)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            grid->setItem(f, c, it);
        };
        celda(CCuenta, i.cuenta, false, false);
        celda(CNombre, i.nombreCuenta, false, false);
        celda(CReferencia, i.placa, false, false);
        celda(CDocumento, i.documento, false, false);
        celda(CDetalle, i.detalle, false, editable);
        celda(CFecha, fechaTexto(i.fecha), false, false);
        celda(CVence, fechaTexto(i.fechaVencimiento), false, false);
        celda(CSaldo, RecibosUi::monto(i.saldo), true, false);
        celda(CSaldoNuevo, RecibosUi::monto(Recibos::r2(i.saldo - i.paga)), true, false);
        // campo needs a non-const Item, so a copy is used for reading the amounts.
        Recibos::Item copia = i;
        for (int c = CPaga; c <= CDescuento3; ++c)
            if (double *v = campo(copia, c))
                celda(c, RecibosUi::monto(*v), true, editable);
    };
    m_pendGrid->setRowCount(0);
    for (const Recibos::Item &i : std::as_const(m_pendientes))
        fila(m_pendGrid, i, true);
    m_asigGrid->setRowCount(0);
    for (const Recibos::Item &i : std::as_const(m_asignados))
        fila(m_asigGrid, i, false);
    m_llenando = false;
    totales();
}

// Sums over the assigned items: saldo 1000 with paga 600 plus saldo 500 with paga 500 shows SADO
// 400 and PAGO 1100. PENDIENTE adds the pending balances. The rate is re-read last because it
// divides the new value.
void TFrmTesRcPaso1::totales()
{
    double nuevo = 0, pago = 0, pendiente = 0;
    for (const Recibos::Item &i : std::as_const(m_asignados)) {
        nuevo += i.saldo - i.paga;
        pago += i.paga;
    }
    for (const Recibos::Item &i : std::as_const(m_pendientes))
        pendiente += i.saldo;
    m_estado->setText(QStringLiteral("SADO  [") + RecibosUi::monto(nuevo) + QStringLiteral("]   PAGO  [")
                      + RecibosUi::monto(pago) + QStringLiteral("]      PENDIENTE DE PAGO  [")
                      + RecibosUi::monto(pendiente) + QLatin1Char(']'));
    m_valor->setText(RecibosUi::monto(valor()));
    m_detalle->setPlainText(Recibos::detalleRecibo(m_asignados));
    leerOtraMoneda();
}

// Only pending rows reach here, since the assigned grid is read-only. The detail is stored as
// typed, and amount columns are parsed and rounded to two decimals.
void TFrmTesRcPaso1::editado(int fila, int columna)
{
    if (m_llenando || fila < 0 || fila >= m_pendientes.size())
        return;
    Recibos::Item &i = m_pendientes[fila];
    QTableWidgetItem *celda = m_pendGrid->item(fila, columna);
    if (!celda)
        return;
    if (columna == CDetalle) {
        i.detalle = celda->text();
        return;
    }
    // Columns that are not amounts, such as CSaldo or CSaldoNuevo, are not editable and are
    // ignored here.
    double *v = esMonto(columna) ? campo(i, columna) : nullptr;
    if (!v)
        return;
    const Fmt::Parsed p = Fmt::parseAmount(celda->text());
    QString rechazo;
    if (!p.ok)
        rechazo = p.error;
    else if (p.value < 0)
        rechazo = QStringLiteral("El valor no puede ser negativo");
    else if (columna == CPaga && Recibos::r2(p.value) > Recibos::r2(i.saldo))
        rechazo = QStringLiteral("El valor a pagar del documento %1 supera su saldo").arg(i.documento);
    // A rejected entry keeps the previous amount. Example: saldo 1000 and typing 1200 in "A Pagar"
    // shows the message and the cell returns to the old value.
    if (!rechazo.isEmpty()) {
        RecibosUi::mostrar(this, rechazo);
    } else {
        *v = Recibos::r2(p.value);
    }
    // The cell is rewritten in the standard amount format, under the flag so this does not
    // re-enter editado. Status and value are not recomputed here; they change on the next llenar.
    m_llenando = true;
    celda->setText(RecibosUi::monto(*v));
    m_llenando = false;
}

// Moves the selected document to the receipt. With no current row it shows kSinCartera.
void TFrmTesRcPaso1::asignar()
{
    const int f = m_pendGrid->currentRow();
    if (f < 0 || f >= m_pendientes.size()) {
        RecibosUi::mostrar(this, Recibos::kSinCartera);
        return;
    }
    // Copied, because removeAt below would leave a reference dangling.
    const Recibos::Item elegido = m_pendientes.at(f);
    // Every pending line with the same account, NIT and document moves together, so one document
    // is never split between the two lists. k advances only when nothing is removed.
    for (int k = 0; k < m_pendientes.size();) {
        const Recibos::Item &i = m_pendientes.at(k);
        if (i.cuenta == elegido.cuenta && i.nit == elegido.nit && i.documento == elegido.documento) {
            m_asignados.append(i);
            m_pendientes.removeAt(k);
        } else {
            ++k;
        }
    }
    llenar();
    // Keeps the selection at the same position, clamped to the last remaining row.
    m_pendGrid->setCurrentCell(qMin(f, m_pendGrid->rowCount() - 1), CDocumento);
}

void TFrmTesRcPaso1::quitar()
{
    const int f = m_asigGrid->currentRow();
    if (f < 0 || f >= m_asignados.size()) {
        RecibosUi::mostrar(this, Recibos::kSinPagos);
        return;
    }
    const Recibos::Item elegido = m_asignados.at(f);
    for (int k = 0; k < m_asignados.size();) {
        const Recibos::Item &i = m_asignados.at(k);
        if (i.cuenta == elegido.cuenta && i.nit == elegido.nit && i.documento == elegido.documento) {
            m_pendientes.append(i);
            m_asignados.removeAt(k);
        } else {
            ++k;
        }
    }
    // Returned lines are appended and then sorted by account and document, which restores the
    // pending order. Any amounts edited on them travel with the items.
    std::sort(m_pendientes.begin(), m_pendientes.end(), [](const Recibos::Item &a, const Recibos::Item &b) {
        return std::tie(a.cuenta, a.documento) < std::tie(b.cuenta, b.documento);
    });
    llenar();
}

// Runs once: it returns while the panel is visible, and its button is then disabled. Loading
// concepts enables "Siguiente" even when no customer was chosen.
void TFrmTesRcPaso1::mostrarConceptos()
{
    if (m_panel->isVisible())
        return;
    m_conceptos.clear();
    protegerBd([&] { m_conceptos = Recibos::conceptos(m_db); });
    m_llenando = true;
    m_concGrid->setRowCount(0);
    for (const Recibos::Concepto &k : std::as_const(m_conceptos)) {
        const int f = m_concGrid->rowCount();
        m_concGrid->insertRow(f);
        const QStringList textos = {k.codigo, k.descripcion, k.cuenta, RecibosUi::monto(k.valor), k.documento};
        // Code and description are fixed. Account, value and document can be edited.
        for (int c = 0; c < KColumnas; ++c) {
            auto *it = new QTableWidgetItem(textos.at(c));
            if (c == KCodigo || c == KDescripcion)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            if (c == KValor)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_concGrid->setItem(f, c, it);
        }
    }
    m_llenando = false;
    m_panel->setVisible(true);
    m_conceptosBoton->setEnabled(false);
    m_siguiente->setEnabled(true);
    m_concGrid->setFocus();
    if (m_concGrid->rowCount() > 0)
        m_concGrid->setCurrentCell(0, KValor);
    totales();
}

void TFrmTesRcPaso1::conceptoEditado(int fila, int columna)
{
    // celda is used without a null check, so this assumes mostrarConceptos filled every column of
    // the row.
    if (m_llenando || fila < 0 || fila >= m_conceptos.size())
        return;
    Recibos::Concepto &k = m_conceptos[fila];
    QTableWidgetItem *celda = m_concGrid->item(fila, columna);
    if (columna == KCuenta) {
        k.cuenta = celda->text().trimmed();
    } else if (columna == KDocumento) {
        // The stored document is cut to 12 characters.
        k.documento = celda->text().trimmed().left(12);
    } else if (columna == KValor) {
        const Fmt::Parsed p = Fmt::parseAmount(celda->text());
        if (!p.ok)
            RecibosUi::mostrar(this, p.error);
        else if (p.value < 0)
            RecibosUi::mostrar(this, QStringLiteral("El valor no puede ser negativo"));
        else
            k.valor = Recibos::r2(p.value);
        m_llenando = true;
        celda->setText(RecibosUi::monto(k.valor));
        m_llenando = false;
        totales();
    }
}

// Rate is value divided by the foreign amount, rounded to two decimals: value 3,900,000 over 1000
// gives 3900. An empty box clears the rate and its label. A parse error sets rate 0 and shows the
// error. A zero or negative amount sets rate 0 and leaves the label as it was.
void TFrmTesRcPaso1::leerOtraMoneda()
{
    const QString t = m_otraMoneda->text().trimmed();
    m_tasa = 0;
    if (!t.isEmpty()) {
        const Fmt::Parsed p = Fmt::parseAmount(t);
        if (p.ok && p.value > 0)
            m_tasa = Recibos::r2(valor() / p.value);
        else if (!p.ok)
            m_tasaTexto->setText(p.error);
    }
    if (m_tasa > 0 || t.isEmpty())
        m_tasaTexto->setText(m_tasa > 0 ? QStringLiteral("Tasa  ") + RecibosUi::monto(m_tasa) : QString());
}

Recibos::Recibo TFrmTesRcPaso1::recibo() const
{
    Recibos::Recibo r;
    r.compania = m_compania;
    r.caja = m_caja.codigo;
    r.tipo = m_tipo;
    r.nit = m_nit;
    r.fecha = m_fecha->date();
    r.items = m_asignados;
    // Only concepts with a positive value go into the receipt.
    for (const Recibos::Concepto &k : m_conceptos)
        if (k.valor > 0)
            r.conceptos.append(k);
    // A plate typed in the concepts panel wins over the vehicle chosen in the header.
    const QString placa = m_placaConc->text().trimmed();
    r.placa = placa.isEmpty() ? m_placa : placa;
    r.centroCosto = m_centro;
    r.tasa = m_tasa;
    // The number shown is a forecast: the receipt takes its number when it is posted.
    r.numero = 0;
    return r;
}

bool TFrmTesRcPaso1::siguiente()
{
    // A receipt settles documents or carries concepts: with neither, the concepts open.
    if (m_asignados.isEmpty() && !m_panel->isVisible()) {
        mostrarConceptos();
        return false;
    }
    const Recibos::Recibo r = recibo();
    Recibos::Resultado res;
    protegerBd([&] { res = Recibos::registrar(m_db, UsuarioActual, r); });
    // A failed result with no message returns silently. A failed result with a message shows it,
    // and the dialog stays open for correction.
    if (!res.ok && res.mensaje.isEmpty())
        return false;
    if (!res) {
        RecibosUi::mostrar(this, res.mensaje);
        return false;
    }
    m_numero = res.numero;
    m_numeroTexto->setText(QString::number(m_numero));
    // Shows the number actually assigned, then any warnings, then the voucher step. This dialog
    // closes only after that step has been dismissed.
    if (!res.avisos.isEmpty())
        RecibosUi::mostrar(this, res.avisos.join(QLatin1Char('\n')));
    TFrmTesRcPaso2 paso2(m_compania, m_tipo, res.numero, this);
    paso2.exec();
    accept();
    return true;
}

void TFrmTesRcPaso1::cancelar()
{
    reject();
}

bool TFrmTesRcPaso1::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double-click, so the line edit's default handling does not run.
    // Only a valid date from the picker replaces the current one.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_nitEdit) {
            buscarTercero();
            return true;
        }
        if (m_fecha && watched == m_fecha->findChild<QLineEdit *>()) {
            QDate d = m_fecha->date();
            if (PagosUi::pedirFecha(this, &d) && d.isValid())
                m_fecha->setDate(d);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
