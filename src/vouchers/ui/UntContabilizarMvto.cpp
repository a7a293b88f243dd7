#include "UntContabilizarMvto.h"

#include "Database.h"
#include "Format.h"
#include "OpenDocuments.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "TarvoFolder.h"
#include "UntContabilizarMvtoPsmtrs.h"
#include "VoucherPickers.h"
#include "VoucherReport.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QIcon iconoBusqueda()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(3.5 + i * 4.5, 11), 1.4, 1.4);
    return QIcon(pm);
}

QString monto(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

} // namespace

// --- Cell editor -------------------------------------------------------------

bool CeldaDelegate::esColumnaConBusqueda(int col)
{
    return col == LineasModelo::Cuenta || col == LineasModelo::Placa || col == LineasModelo::Nit
        || col == LineasModelo::Documento || col == LineasModelo::CentroCosto;
}

QWidget *CeldaDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (index.column() == LineasModelo::Detalle)
        edit->setMaxLength(60);
    if (esColumnaConBusqueda(index.column())) {
        QAction *a = edit->addAction(iconoBusqueda(), QLineEdit::TrailingPosition);
        a->setToolTip(QStringLiteral("Buscar (F2)"));
        const QPersistentModelIndex idx(index);
        auto *self = const_cast<CeldaDelegate *>(this);
        connect(a, &QAction::triggered, self, [self, edit, idx] {
            emit self->commitData(edit);
            emit self->closeEditor(edit);
            QTimer::singleShot(0, self, [self, idx] { emit self->busquedaPedida(idx); });
        });
    }
    return edit;
}

bool CeldaDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(object);
    if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(edit);
            emit closeEditor(edit);
            QTimer::singleShot(0, this, [this] { emit enterEnCelda(); });
            return true;
        }
        if (key == Qt::Key_F2 && !edit->actions().isEmpty()) {
            edit->actions().first()->trigger();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// --- Editor window -----------------------------------------------------------

TFrmContabilizarMvto::TFrmContabilizarMvto(const QString &compania, const QString &tipo, int numero, const QDate &fecha,
                                           QWidget *parent, QSqlDatabase db, QSqlDatabase vehiculos)
    : QDialog(parent), m_compania(compania)
{
    if (!db.isValid())
        db = Db::database(Db::kMain);
    m_db = db;
    if (!vehiculos.isValid())
        vehiculos = Db::database(Db::kVehicles);
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Contabilizar"), m); };
    pedirArchivoExcel = [](QWidget *w) {
        return QFileDialog::getSaveFileName(w, QStringLiteral("Excel"), TarvoFolder::path(),
                                            QStringLiteral("Libros de Excel (*.xlsx)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    confirmar = [](QWidget *w, const QString &m) {
        return QMessageBox::question(w, QStringLiteral("Contabilizar"), m) == QMessageBox::Yes;
    };
    vistaPrevia = [db](QWidget *w, const QString &c, const QString &t, int n) {
        VoucherReport::Seleccion s;
        s.compania = c;
        s.tipo = t;
        s.desde = s.hasta = n;
        Rpt::PreviewWindow::preview(VoucherReport::definicion(db, s), VoucherReport::fuente(db, s), w);
    };
    m_edicion = std::make_unique<VoucherEditing>(db, vehiculos, UsuarioActual, compania, tipo, numero);
    m_edicion->otrosDatos = [this](LineaEdicion &l, const CuentaVoucher &c) {
        TFrmContabilizarMvtoPsmtrs dlg(*m_edicion, l, c, this);
        dlg.exec();
        l = dlg.linea();
    };
    construir();
    m_numero->setText(QString::number(numero));
    // A voucher that cannot be opened (another user holds the type, the
    // connection is gone) leaves the window unopened; the caller does not show it.
    m_abierto = protegerBd([&] {
        m_edicion->abrir(QDateTime(fecha, QTime(0, 0)));
        m_empresa->setText(Db::valueText(
            Db::scalar(db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania})));
        m_tipo->setText(Db::valueText(Db::scalar(db,
                                                 QStringLiteral("SELECT DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                                                "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                                                 {compania, tipo})));
        m_revelaciones->setPlainText(m_edicion->descripcion());
        recargar(0, 0);
    });
}

TFrmContabilizarMvto::~TFrmContabilizarMvto() = default;

void TFrmContabilizarMvto::construir()
{
    setWindowTitle(QStringLiteral("Contabilizar"));
    auto *layout = new QVBoxLayout(this);

    auto *cabecera = new QGridLayout;
    m_empresa = new QLabel(this);
    m_empresa->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt;"));
    m_tipo = new QLabel(this);
    m_tipo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_numero = new QLabel(this);
    m_numero->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt; color: #8b0000;"));
    m_numero->setToolTip(QStringLiteral("Doble clic: imprimir el comprobante"));
    m_fecha = new QLabel(this);
    m_fecha->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    m_fecha->setToolTip(QStringLiteral("Doble clic: cambiar la fecha del comprobante"));
    cabecera->addWidget(m_empresa, 0, 0, 1, 2);
    cabecera->addWidget(new QLabel(QStringLiteral("Comprobante"), this), 0, 2, Qt::AlignRight);
    cabecera->addWidget(m_numero, 0, 3);
    cabecera->addWidget(m_tipo, 1, 0, 1, 2);
    cabecera->addWidget(new QLabel(QStringLiteral("Fecha"), this), 1, 2, Qt::AlignRight);
    cabecera->addWidget(m_fecha, 1, 3);
    cabecera->setColumnStretch(1, 1);
    layout->addLayout(cabecera);
    m_numero->installEventFilter(this);
    m_fecha->installEventFilter(this);

    m_modelo = new LineasModelo(this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_modelo);
    m_delegado = new CeldaDelegate(m_grid);
    m_grid->setItemDelegate(m_delegado);
    connect(m_modelo, &LineasModelo::entradaRechazada, this, [this](const QModelIndex &i, const QString &m) {
        m_rechazoFila = i.row();
        m_rechazoColumna = i.column();
        mostrarError(m, Error::Entrada);
    });
    connect(m_modelo, &LineasModelo::entradaAceptada, this, [this] { limpiarError(); });
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    // Each column as wide as what it shows (the detail is never cut), the
    // last one taking the space left.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *borrar = new QAction(QStringLiteral("Borrar línea"), m_grid);
    connect(borrar, &QAction::triggered, this, &TFrmContabilizarMvto::eliminarFilaActual);
    m_grid->addAction(borrar);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrmContabilizarMvto::alCambiarCelda);
    connect(m_delegado, &CeldaDelegate::enterEnCelda, this, [this] { avanzar(); });
    connect(m_delegado, &CeldaDelegate::busquedaPedida, this, &TFrmContabilizarMvto::abrirBusqueda);
    layout->addWidget(m_grid, 1);

    auto *detalle = new QGridLayout;
    auto rotulo = [this, detalle](int fila, int col, const QString &texto, QLabel *&valor) {
        detalle->addWidget(new QLabel(texto, this), fila, col, Qt::AlignRight);
        valor = new QLabel(this);
        valor->setMinimumWidth(60);
        valor->setStyleSheet(QStringLiteral("color: #00008b;"));
        detalle->addWidget(valor, fila, col + 1);
    };
    rotulo(0, 0, QStringLiteral("Cuenta:"), m_nombreCuenta);
    rotulo(1, 0, QStringLiteral("Centro de Costos:"), m_nombreCentro);
    rotulo(2, 0, QStringLiteral("Beneficiario:"), m_nombreTercero);
    rotulo(0, 2, QStringLiteral("Tipo:"), m_tipoLinea);
    rotulo(1, 2, QStringLiteral("Item:"), m_item);
    rotulo(2, 2, QStringLiteral("Vehículo:"), m_numeroVh);
    rotulo(3, 2, QStringLiteral("Vence:"), m_vencimiento);
    m_vencimiento->setToolTip(QStringLiteral("Doble clic: cambiar la fecha de vencimiento"));
    m_vencimiento->installEventFilter(this);
    detalle->setColumnStretch(1, 1);

    auto *sumatoria = new QGroupBox(QStringLiteral("Sumatoria"), this);
    auto *sl = new QGridLayout(sumatoria);
    auto total = [this, sl](int fila, const QString &texto, QLabel *&valor) {
        sl->addWidget(new QLabel(texto, this), fila, 0);
        valor = new QLabel(this);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setMinimumWidth(130);
        valor->setStyleSheet(QStringLiteral("font-weight: bold;"));
        sl->addWidget(valor, fila, 1);
    };
    total(0, QStringLiteral("Debitos"), m_debitos);
    total(1, QStringLiteral("Creditos"), m_creditos);
    total(2, QStringLiteral("Diferencia"), m_diferencia);

    auto *abajo = new QHBoxLayout;
    abajo->addLayout(detalle, 1);
    abajo->addWidget(sumatoria);
    layout->addLayout(abajo);

    auto *revel = new QHBoxLayout;
    auto *revelGrupo = new QGroupBox(QStringLiteral("Revelaciones"), this);
    auto *rl = new QVBoxLayout(revelGrupo);
    m_revelaciones = new QPlainTextEdit(this);
    m_revelaciones->setMaximumHeight(60);
    m_revelaciones->installEventFilter(this);
    m_revelaciones->viewport()->installEventFilter(this);
    rl->addWidget(m_revelaciones);
    revel->addWidget(revelGrupo, 1);
    // "Excel": rows of a workbook join the voucher.
    m_grupoExcel = new QGroupBox(QStringLiteral("Excel"), this);
    auto *xl = new QGridLayout(m_grupoExcel);
    m_excelAbrir = new QPushButton(QStringLiteral("Abrir"), m_grupoExcel);
    m_excelImportar = new QPushButton(QStringLiteral("Importar"), m_grupoExcel);
    m_excelImportar->setEnabled(false);
    m_excelPrimera = new QLineEdit(QStringLiteral("2"), m_grupoExcel);
    m_excelUltima = new QLineEdit(QStringLiteral("10"), m_grupoExcel);
    m_excelPrefijo = new QLineEdit(QStringLiteral("FV-"), m_grupoExcel);
    m_excelPrimera->setToolTip(QStringLiteral("Primera fila del libro"));
    m_excelUltima->setToolTip(QStringLiteral("Última fila del libro"));
    m_excelPrefijo->setToolTip(QStringLiteral("Prefijo del documento"));
    for (QLineEdit *e : {m_excelPrimera, m_excelUltima, m_excelPrefijo})
        e->setMaximumWidth(60);
    for (QPushButton *b : {m_excelAbrir, m_excelImportar})
        b->setAutoDefault(false);
    xl->addWidget(m_excelAbrir, 0, 0);
    xl->addWidget(m_excelImportar, 1, 0);
    xl->addWidget(new QLabel(QStringLiteral("Inicial"), m_grupoExcel), 0, 1, Qt::AlignRight);
    xl->addWidget(m_excelPrimera, 0, 2);
    xl->addWidget(new QLabel(QStringLiteral("Final"), m_grupoExcel), 1, 1, Qt::AlignRight);
    xl->addWidget(m_excelUltima, 1, 2);
    xl->addWidget(new QLabel(QStringLiteral("Prefijo"), m_grupoExcel), 0, 3, Qt::AlignRight);
    xl->addWidget(m_excelPrefijo, 0, 4);
    m_grupoExcel->setEnabled(excelAbrir && excelImportar);
    connect(m_excelAbrir, &QPushButton::clicked, this, &TFrmContabilizarMvto::abrirExcel);
    connect(m_excelImportar, &QPushButton::clicked, this, &TFrmContabilizarMvto::importarExcel);
    revel->addWidget(m_grupoExcel);
    m_otrosDatos = new QPushButton(QStringLiteral("&Otros Datos ..."), this);
    m_otrosDatos->setAutoDefault(false);
    connect(m_otrosDatos, &QPushButton::clicked, this, &TFrmContabilizarMvto::abrirOtrosDatos);
    m_borrarLinea = new QPushButton(QStringLiteral("&Borrar línea"), this);
    m_borrarLinea->setAutoDefault(false);
    m_borrarLinea->setToolTip(QStringLiteral("Borra la línea del cursor (Ctrl+Supr)"));
    connect(m_borrarLinea, &QPushButton::clicked, this, &TFrmContabilizarMvto::eliminarFilaActual);
    auto *botones = new QVBoxLayout;
    botones->addStretch();
    botones->addWidget(m_borrarLinea);
    botones->addWidget(m_otrosDatos);
    revel->addLayout(botones);
    layout->addLayout(revel);

    m_estado = new QStatusBar(this);
    m_estado->setSizeGripEnabled(false);
    layout->addWidget(m_estado);
    resize(1000, 620);
}

void TFrmContabilizarMvto::recargar(int fila, int columna)
{
    m_modelo->cargar(m_edicion->lineas(), m_edicion->nuevaLinea());
    m_fecha->setText(Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), m_edicion->fecha().date()));
    protegerBd([this] {
        const VoucherEditing::Totales t = m_edicion->totales();
        m_debitos->setText(monto(t.debitos));
        m_creditos->setText(monto(t.creditos));
        m_diferencia->setText(monto(t.diferencia));
        m_diferencia->setStyleSheet(t.diferencia == 0 ? QStringLiteral("font-weight: bold;")
                                                      : QStringLiteral("font-weight: bold; color: #b00000;"));
    });
    irA(qBound(0, fila, m_modelo->rowCount() - 1), columna);
}

void TFrmContabilizarMvto::irA(int fila, int columna)
{
    m_moviendo = true;
    m_grid->setCurrentIndex(m_modelo->index(fila, columna));
    m_moviendo = false;
    actualizarPie();
}

void TFrmContabilizarMvto::actualizarPie()
{
    const QModelIndex i = m_grid->currentIndex();
    if (!i.isValid())
        return;
    const LineaEdicion &l = m_modelo->linea(i.row());
    protegerBd([&] {
        const CuentaVoucher c = m_edicion->cuenta(l.cuenta);
        m_nombreCuenta->setText(c.existe ? c.descripcion : QString());
        m_nombreCentro->setText(m_edicion->nombreCentroCosto(l.centroCosto));
        const QString tercero = l.nit != 0 ? m_edicion->nombreTercero(l.nit) : QString();
        m_nombreTercero->setText(l.nit != 0 && tercero.isEmpty() && !m_edicion->existeTercero(l.nit) ? kTerceroNoExiste
                                                                                                   : tercero);
        m_item->setText(QString::number(l.item > 0 ? l.item : m_edicion->siguienteItem()));
    });
    m_tipoLinea->setText(l.item > 0 ? QString(l.tipo) : QString());
    m_numeroVh->setText(l.numeroVh ? QString::number(l.numeroVh) : QString());
    m_vencimiento->setText(Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"),
                                           (l.fechaVencimiento.isValid() ? l.fechaVencimiento : m_edicion->fecha()).date()));
}

QString TFrmContabilizarMvto::textoDebitos() const { return m_debitos->text(); }
QString TFrmContabilizarMvto::textoCreditos() const { return m_creditos->text(); }
QString TFrmContabilizarMvto::textoDiferencia() const { return m_diferencia->text(); }
QString TFrmContabilizarMvto::textoFecha() const { return m_fecha->text(); }
QString TFrmContabilizarMvto::estado() const { return m_estado->currentMessage(); }
QString TFrmContabilizarMvto::textoTercero() const { return m_nombreTercero->text(); }

const QString TFrmContabilizarMvto::kTerceroNoExiste = QStringLiteral("No está registrado en terceros");

void TFrmContabilizarMvto::mostrarError(const QString &mensaje, Error clase)
{
    m_estado->showMessage(mensaje);
    m_error = clase;
}

void TFrmContabilizarMvto::limpiarError(Error clase)
{
    // Only the editor's own complaints go away, once their cause is gone: a
    // refused check when the row passes it, an unreadable value when a value
    // is taken or the line saved.
    if (m_error == Error::Ninguno || (clase == Error::Revision && m_error != Error::Revision))
        return;
    m_estado->clearMessage();
    m_error = Error::Ninguno;
}

bool TFrmContabilizarMvto::guardarFila(int fila)
{
    LineaEdicion l = m_modelo->linea(fila);
    VoucherEditing::Resultado r;
    if (!protegerBd([&] { r = m_edicion->guardarLinea(l); })) {
        // The typed line stays in its row, still to be saved; a line that
        // reached the database keeps its item so that saving again rewrites it.
        m_modelo->setLinea(fila, l);
        mostrarError(QStringLiteral("La línea no se guardó; revísela y vuelva a intentarlo"));
        return false;
    }
    if (!r) {
        m_modelo->setLinea(fila, l);   // keeps the side as the rules left it
        if (!r.mensaje.isEmpty()) {
            mostrarError(r.mensaje);
            mostrar(this, r.mensaje);
        }
        irA(fila, LineasModelo::columna(r.foco));
        return false;
    }
    limpiarError();
    return true;
}

bool TFrmContabilizarMvto::guardarFilaActual()
{
    const int fila = m_grid->currentIndex().row();
    if (fila < 0 || !m_modelo->editada(fila))
        return true;
    if (!guardarFila(fila))
        return false;
    recargar(fila, m_grid->currentIndex().column());
    return true;
}

void TFrmContabilizarMvto::alCambiarCelda(const QModelIndex &actual, const QModelIndex &anterior)
{
    if (m_moviendo || !actual.isValid())
        return;
    protegerBd([&] { revisarCambioDeCelda(actual, anterior); });
}

void TFrmContabilizarMvto::revisarCambioDeCelda(const QModelIndex &actual, const QModelIndex &anterior)
{
    if (anterior.isValid() && anterior.row() != actual.row()) {
        if (m_modelo->editada(anterior.row())) {
            const int fila = actual.row(), col = actual.column();
            if (guardarFila(anterior.row()))
                recargar(fila, col);
            return;
        }
        actualizarPie();
        return;
    }
    if (!anterior.isValid() || anterior.column() == actual.column()) {
        actualizarPie();
        return;
    }
    const int fila = actual.row();
    const bool editando = m_modelo->editada(fila);
    LineaEdicion l = m_modelo->linea(fila);
    // Leaving the account: it must be in the chart.
    if (editando && anterior.column() == LineasModelo::Cuenta && !m_edicion->cuenta(l.cuenta).existe) {
        mostrarError(VoucherEditing::kCuentaInvalida);
        irA(fila, LineasModelo::Cuenta);
        return;
    }
    // Leaving the third party: it must be a known one.
    if (editando && anterior.column() == LineasModelo::Nit && l.nit != 0 && !m_edicion->existeTercero(l.nit)) {
        mostrarError(VoucherEditing::kCorregirTercero);
        irA(fila, LineasModelo::Nit);
        return;
    }
    if (editando && actual.column() == LineasModelo::Detalle) {
        const QString problema = m_edicion->validarCuenta(l.cuenta);
        if (!problema.isEmpty()) {
            mostrarError(problema);
            irA(fila, LineasModelo::Cuenta);
            return;
        }
        if (l.detalle.isEmpty()) {
            l.detalle = m_edicion->nuevaLinea().detalle;
            m_modelo->setLinea(fila, l);
        }
    }
    if (editando && actual.column() == LineasModelo::Documento) {
        const CuentaVoucher c = m_edicion->cuenta(l.cuenta);
        QString placa;
        if (c.recibeTercero && c.administraVehiculos && VoucherPickers::vehiculo(this, &placa))
            if (const auto v = m_edicion->vehiculo(placa)) {
                m_edicion->aplicarVehiculo(l, *v);
                m_modelo->setLinea(fila, l);
            }
    }
    limpiarError(Error::Revision);   // the row passed the checks of the cell it left
    actualizarPie();
}

bool TFrmContabilizarMvto::avanzar()
{
    const QModelIndex i = m_grid->currentIndex();
    const bool rechazada = i.isValid() && i.row() == m_rechazoFila && i.column() == m_rechazoColumna;
    m_rechazoFila = m_rechazoColumna = -1;
    if (!i.isValid())
        return true;
    if (rechazada)   // what was typed could not be read: the cursor stays for another try
        return false;
    const int fila = i.row(), col = i.column();
    if (col == LineasModelo::Credito) {
        if (m_modelo->editada(fila)) {
            if (!guardarFila(fila))
                return false;
            recargar(fila + 1, LineasModelo::Cuenta);
        } else if (fila + 1 < m_modelo->rowCount()) {
            m_grid->setCurrentIndex(m_modelo->index(fila + 1, LineasModelo::Cuenta));
        }
        return true;
    }
    m_grid->setCurrentIndex(m_modelo->index(fila, (col + 1) % LineasModelo::Columnas));
    return m_grid->currentIndex().column() != col;
}

void TFrmContabilizarMvto::abrirBusqueda(const QModelIndex &index)
{
    if (index.isValid())
        protegerBd([&] { buscarEnCelda(index); });
}

void TFrmContabilizarMvto::buscarEnCelda(const QModelIndex &index)
{
    const int fila = index.row();
    LineaEdicion l = m_modelo->linea(fila);
    const CuentaVoucher c = m_edicion->cuenta(l.cuenta);
    bool cambio = false;
    switch (index.column()) {
    case LineasModelo::Cuenta: {
        QString cuenta;
        if ((cambio = VoucherPickers::cuenta(this, m_edicion->tipoComprobanteTipo() == QLatin1String("X"), &cuenta)))
            l.cuenta = cuenta;
        break;
    }
    case LineasModelo::Nit: {
        double nit = 0;
        if ((cambio = VoucherPickers::tercero(this, &nit)))
            l.nit = nit;
        break;
    }
    case LineasModelo::CentroCosto: {
        QString cc;
        if (c.recibeCentroCosto && (cambio = VoucherPickers::centroCosto(this, &cc)))
            l.centroCosto = cc;
        break;
    }
    case LineasModelo::Placa: {
        QString placa;
        if (c.administraVehiculos && VoucherPickers::vehiculo(this, &placa))
            if (const auto v = m_edicion->vehiculo(placa)) {
                m_edicion->aplicarVehiculo(l, *v);
                cambio = true;
            }
        break;
    }
    case LineasModelo::Documento: {
        DocumentoAbierto d;
        if (c.porDocumento()
            && (cambio = VoucherPickers::documento(this, m_compania, l.cuenta, l.nit, c.recibeTasaCambio, &d))) {
            if (c.recibeTasaCambio)
                VoucherEditing::cancelarDocumentoOm(l, d.documento, d.saldo, d.saldoOm);
            else
                VoucherEditing::cancelarDocumento(l, d.documento, d.saldo);
        }
        break;
    }
    default:
        m_grid->edit(index);
        return;
    }
    if (cambio)
        m_modelo->setLinea(fila, l);
    irA(fila, index.column());
}

void TFrmContabilizarMvto::cambiarFecha()
{
    if (!confirmar(this, QStringLiteral("Esta seguro(a) CAMBIAR LA FECHA?")))
        return;
    QDate nueva;
    if (!VoucherPickers::fecha(this, m_edicion->fecha().date(), &nueva))
        return;
    QString respuesta;
    if (!protegerBd([&] { respuesta = m_edicion->cambiarFecha(nueva); }) || respuesta != QLatin1String("OK"))
        return;   // a closed period leaves the date as it was
    if (guardarRevelaciones())
        QDialog::done(QDialog::Accepted);
}

void TFrmContabilizarMvto::cambiarVencimiento()
{
    const int fila = m_grid->currentIndex().row();
    if (fila < 0 || !confirmar(this, QStringLiteral("Esta seguro(a) CAMBIAR LA FECHA?")))
        return;
    LineaEdicion l = m_modelo->linea(fila);
    QDate nueva;
    if (!VoucherPickers::fecha(this, l.fechaVencimiento.date(), &nueva))
        return;
    if (l.item > 0 && !m_modelo->editada(fila)) {
        protegerBd([&] {
            m_edicion->cambiarVencimiento(l.item, nueva);
            recargar(fila, m_grid->currentIndex().column());
        });
    } else {
        l.fechaVencimiento = QDateTime(nueva, QTime(0, 0));
        m_modelo->setLinea(fila, l);
        actualizarPie();
    }
}

void TFrmContabilizarMvto::abrirOtrosDatos()
{
    const int fila = m_grid->currentIndex().row();
    if (fila < 0)
        return;
    LineaEdicion l = m_modelo->linea(fila);
    CuentaVoucher cuenta;
    if (!protegerBd([&] { cuenta = m_edicion->cuenta(l.cuenta); }))
        return;
    TFrmContabilizarMvtoPsmtrs dlg(*m_edicion, l, cuenta, this);
    dlg.exec();
    m_modelo->setLinea(fila, dlg.linea());
    if (dlg.paraTodo()) {   // the other lines changed underneath
        if (guardarFila(fila))
            recargar(fila, m_grid->currentIndex().column());
        return;
    }
    guardarFilaActual();
}

void TFrmContabilizarMvto::eliminarFilaActual()
{
    const int fila = m_grid->currentIndex().row();
    if (fila < 0 || m_modelo->esNueva(fila))
        return;
    const int item = m_modelo->linea(fila).item;
    if (!confirmar(this, QStringLiteral("Seguro de Borrar ?")))
        return;
    protegerBd([&] {
        m_edicion->eliminarLinea(item);
        recargar(fila, m_grid->currentIndex().column());
    });
}

void TFrmContabilizarMvto::imprimir()
{
    vistaPrevia(this, m_compania, m_edicion->tipo(), m_edicion->numero());
}

bool TFrmContabilizarMvto::guardarRevelaciones()
{
    if (m_revelaciones->toPlainText() == m_edicion->descripcion())
        return true;
    return protegerBd([this] { m_edicion->guardarDescripcion(m_revelaciones->toPlainText()); });
}

void TFrmContabilizarMvto::reject()
{
    // The first Esc drops the edits of a line not yet saved.
    if (!m_abierto) {
        QDialog::reject();
        return;
    }
    const int editada = m_modelo->filaEditada();
    if (editada >= 0) {
        recargar(editada, m_grid->currentIndex().column());
        return;
    }
    QString mensaje;
    if (!protegerBd([&] { mensaje = m_edicion->mensajeCierre(); }))
        return;
    if (!mensaje.isEmpty()) {
        mostrar(this, mensaje);
        return;
    }
    if (guardarRevelaciones())
        QDialog::reject();
}

void TFrmContabilizarMvto::closeEvent(QCloseEvent *event)
{
    if (!isVisible()) {
        event->accept();
        return;
    }
    reject();
    if (isVisible())
        event->ignore();
    else
        event->accept();
}

bool TFrmContabilizarMvto::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_numero) {
            imprimir();
            return true;
        }
        if (watched == m_fecha) {
            cambiarFecha();
            return true;
        }
        if (watched == m_vencimiento) {
            cambiarVencimiento();
            return true;
        }
        if (watched == m_revelaciones->viewport()) {
            m_revelaciones->setMaximumHeight(m_revelaciones->maximumHeight() > 60 ? 60 : 400);
            m_revelaciones->setMinimumHeight(m_revelaciones->maximumHeight() > 60 ? 300 : 0);
            return true;
        }
        if (watched == m_grid->viewport()) {
            const QModelIndex i = m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (i.isValid()) {
                m_grid->setCurrentIndex(i);
                if (CeldaDelegate::esColumnaConBusqueda(i.column()))
                    abrirBusqueda(i);
                else
                    m_grid->edit(i);
            }
            return true;
        }
    }
    if (watched == m_revelaciones && event->type() == QEvent::FocusOut)
        guardarRevelaciones();
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            avanzar();
            return true;
        }
        if (k->key() == Qt::Key_F2 && CeldaDelegate::esColumnaConBusqueda(m_grid->currentIndex().column())) {
            abrirBusqueda(m_grid->currentIndex());
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            eliminarFilaActual();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- "Excel" box ------------------------------------------------------------

std::function<QString(QWidget *, const QString &)> TFrmContabilizarMvto::excelAbrir;
std::function<TFrmContabilizarMvto::ResultadoExcel(QWidget *, const TFrmContabilizarMvto::ImportacionExcel &)>
    TFrmContabilizarMvto::excelImportar;

void TFrmContabilizarMvto::abrirExcel()
{
    if (!excelAbrir)
        return;
    const QString archivo = pedirArchivoExcel(this);
    if (archivo.isEmpty())
        return;
    QString mensaje;
    if (!protegerBd([&] { mensaje = excelAbrir(this, archivo); }))
        return;
    if (!mensaje.isEmpty()) {
        mostrar(this, mensaje);
        return;
    }
    m_archivoExcel = archivo;
    m_excelImportar->setEnabled(true);
    m_estado->showMessage(QStringLiteral("Libro abierto: ") + archivo);
}

void TFrmContabilizarMvto::importarExcel()
{
    if (!excelImportar || m_archivoExcel.isEmpty())
        return;
    const Fmt::Parsed desde = Fmt::parseInteger(m_excelPrimera->text().trimmed(), 2);
    const Fmt::Parsed hasta = Fmt::parseInteger(m_excelUltima->text().trimmed(), 2);
    if (!desde.ok || !hasta.ok) {
        mostrar(this, QStringLiteral("Las filas inicial y final deben ser números desde 2: %1")
                          .arg(!desde.ok ? desde.error : hasta.error));
        return;
    }
    if (hasta.value < desde.value)
        return;
    // A line typed and not yet saved is saved first (or its refusal shown):
    // the grid is read again from the voucher after the import.
    if (!guardarFilaActual())
        return;
    ImportacionExcel i;
    i.db = m_db;
    i.usuario = UsuarioActual;
    i.archivo = m_archivoExcel;
    i.compania = m_compania;
    i.tipo = m_edicion->tipo();
    i.numero = m_edicion->numero();
    i.fecha = m_edicion->fecha().date();
    i.primera = int(desde.value);
    i.ultima = int(hasta.value);
    i.prefijo = m_excelPrefijo->text().trimmed();
    ResultadoExcel r;
    const bool hecho = protegerBd([&] { r = excelImportar(this, i); });
    // What was stored shows, even when the run stopped half way.
    protegerBd([this] {
        m_edicion->recargar();
        recargar(m_modelo->rowCount(), 0);
    });
    if (!hecho)
        return;
    if (!r.estado.isEmpty())
        m_estado->showMessage(r.estado);
    if (!r.aviso.isEmpty())
        mostrar(this, r.aviso);
}
