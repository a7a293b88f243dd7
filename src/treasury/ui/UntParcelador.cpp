/*
 * Builds the open-item listing of one side of the ledger, payables or receivables, and sends it to
 * the grid, a worksheet or a previewed report. seleccion turns the filter widgets into a
 * Cartera::Seleccion. preparar computes the partidas for it, stores them with Cartera::guardar,
 * fills the grid and sets m_preparado. libro and informe reuse those partidas and m_sel, and first
 * prepare grouped by NIT when nothing is prepared. Any change to a filter widget clears
 * m_preparado, so a worksheet or report is not built from items of an older selection. Messages,
 * report preview and the third party search go through the public std::function members, which
 * callers may replace.
 */
#include "UntParcelador.h"
#include "DateBox.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "SeleccionTerceros.h"
#include "SpreadsheetSession.h"
#include "UntBuscarTercero.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

using Cartera::Lado;

TFrmParcelador::TFrmParcelador(Lado lado, QSqlDatabase db, QWidget *parent)
    : QDialog(parent), m_lado(lado), m_db(db)
{
    // The side decides which widgets exist. Receivables get CmbFecha, BtnEstadoCuenta and
    // BtnOtraMoneda, and payables get BtnInformePendiente. The others stay null, and every later
    // use tests for that or goes by the side.
    const bool pagar = lado == Lado::PorPagar;
    setWindowTitle(QStringLiteral("Excel Movimiento"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    mostrarInforme = [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };
    buscarTercero = [this]() -> double {
        // NitSeleccionado is cleared before the search window runs, so closing it without a choice
        // yields 0.
        NitSeleccionado = 0;
        TFrmBuscarTercero w(this);
        w.exec();
        return NitSeleccionado;
    };

    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(30);
    // The default range runs from NIT 1 up to a twelve-digit NIT.
    EdtNitInicial = new QLineEdit(QStringLiteral("1"));
    EdtNitFinal = new QLineEdit(QStringLiteral("999999999999"));
    for (QLineEdit *e : {EdtNitInicial, EdtNitFinal}) {
        e->setMaxLength(15);
        e->setMaximumWidth(140);
        e->setToolTip(QStringLiteral("Doble clic: buscar el tercero"));
        // The filter turns a double click on either NIT box into a third party search; see
        // eventFilter.
        e->installEventFilter(this);
    }
    EdtCorte = new DateBox(QDate::currentDate());
    EdtCorte->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EdtCorte->setCalendarPopup(true);
    ChkUnaCuenta = new QCheckBox(QStringLiteral("De Una Cuenta"));
    CmbCuenta = new QComboBox;
    CmbCuenta->setMinimumContentsLength(28);
    // Hidden until De Una Cuenta is checked, through the toggled connection below.
    CmbCuenta->setVisible(false);
    if (!pagar) {
        CmbFecha = new QComboBox;
        CmbFecha->addItems({QStringLiteral("Factura"), QStringLiteral("Vencimiento")});
        // Receivables start by dating items on their due date (index 1, Vencimiento).
        CmbFecha->setCurrentIndex(1);
    }
    BtnPreparar = new QPushButton(QStringLiteral("Preparar Parcelador"));
    BtnPrepararDoc = new QPushButton(pagar ? QStringLiteral("Preparar Parcelador  X Doc")
                                           : QStringLiteral("Preparar Parcelador x Doc"));
    BtnLibroPendiente = new QPushButton(QStringLiteral("Informe Pendiente"));
    BtnLibroEdades = new QPushButton(QStringLiteral("Informe Por Edades"));
    if (pagar)
        BtnInformePendiente = new QPushButton(QStringLiteral("Informe Pendiente"));
    else {
        BtnEstadoCuenta = new QPushButton(QStringLiteral("Estado de Cuenta"));
        BtnOtraMoneda = new QPushButton(QStringLiteral("Otra moneda"));
    }
    BtnInformeEdades = new QPushButton(QStringLiteral("Informe Pendiente Edades"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    Grid = new QTableWidget(0, 9);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Nit"), QStringLiteral("Documento"),
                                     QStringLiteral("Fecha"), QStringLiteral("Vence"), QStringLiteral("Debitos"),
                                     QStringLiteral("Creditos"), QStringLiteral("Saldo"), QStringLiteral("Detalle")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->setVisible(false);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *datos = new QFormLayout;
    datos->addRow(QStringLiteral("Compañia"), CmbCompania);
    auto *nits = new QHBoxLayout;
    nits->addWidget(EdtNitInicial);
    nits->addWidget(new QLabel(QStringLiteral("Nit Final")));
    nits->addWidget(EdtNitFinal);
    nits->addStretch(1);
    datos->addRow(QStringLiteral("Nit Inicial"), nits);
    auto *corte = new QHBoxLayout;
    corte->addWidget(EdtCorte);
    if (CmbFecha) {
        corte->addWidget(new QLabel(QStringLiteral("Fecha")));
        corte->addWidget(CmbFecha);
    }
    corte->addStretch(1);
    datos->addRow(QStringLiteral("Corte :"), corte);
    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(ChkUnaCuenta);
    cuenta->addWidget(CmbCuenta, 1);
    datos->addRow(cuenta);

    auto *botones = new QGridLayout;
    botones->addWidget(BtnPreparar, 0, 0);
    botones->addWidget(BtnPrepararDoc, 0, 1);
    botones->addWidget(BtnLibroPendiente, 0, 2);
    botones->addWidget(BtnLibroEdades, 0, 3);
    botones->addWidget(pagar ? BtnInformePendiente : BtnEstadoCuenta, 1, 0);
    botones->addWidget(BtnInformeEdades, 1, 1);
    if (BtnOtraMoneda)
        botones->addWidget(BtnOtraMoneda, 1, 2);
    botones->addWidget(BtnSalir, 1, 3);

    // The grid of both sides was captioned "Cartera Por Pagar"; the
    // receivables side says what it lists.
    auto *titulo = new QLabel(pagar ? QStringLiteral("Cartera Por Pagar") : QStringLiteral("Cartera Por Cobrar"));
    titulo->setObjectName(QStringLiteral("TituloGrid"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(datos);
    layout->addLayout(botones);
    layout->addWidget(titulo);
    layout->addWidget(Grid, 1);
    layout->addWidget(Estado);
    resize(900, 560);

    protegerBd([&] {
        // When the current company is not found in the list, the combo keeps its first entry.
        const QString actual = DmContabilidad ? DmContabilidad->companiaActual() : QString();
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
        while (Db::next(q))
            CmbCompania->addItem(QStringLiteral("%1 - %2").arg(Db::text(q, 0), Db::text(q, 1)), Db::text(q, 0));
        const int i = CmbCompania->findData(actual);
        if (i >= 0)
            CmbCompania->setCurrentIndex(i);
        // Accounts are loaded inside the same protegerBd call, so a failing account query is
        // handled like the company query.
        llenarCuentas();
    });
    // textEdited fires only on typing, so typing a Nit Inicial copies it to Nit Final for a
    // one-NIT range, while text set by code is not copied.
    connect(EdtNitInicial, &QLineEdit::textEdited, EdtNitFinal, &QLineEdit::setText);
    connect(ChkUnaCuenta, &QCheckBox::toggled, CmbCuenta, &QWidget::setVisible);
    connect(BtnPreparar, &QPushButton::clicked, this, [this] { preparar(Cartera::Agrupacion::PorNit); });
    connect(BtnPrepararDoc, &QPushButton::clicked, this, [this] { preparar(Cartera::Agrupacion::PorDocumento); });
    connect(BtnLibroPendiente, &QPushButton::clicked, this, [this] { libro(CarteraReport::Libro::Pendiente); });
    connect(BtnLibroEdades, &QPushButton::clicked, this, [this] { libro(CarteraReport::Libro::Edades); });
    if (BtnInformePendiente)
        connect(BtnInformePendiente, &QPushButton::clicked, this,
                [this] { informe(CarteraReport::Informe::Pendiente); });
    if (BtnEstadoCuenta)
        connect(BtnEstadoCuenta, &QPushButton::clicked, this,
                [this] { informe(CarteraReport::Informe::EstadoCuenta); });
    if (BtnOtraMoneda)
        connect(BtnOtraMoneda, &QPushButton::clicked, this, [this] { informe(CarteraReport::Informe::OtraMoneda); });
    connect(BtnInformeEdades, &QPushButton::clicked, this, [this] { informe(CarteraReport::Informe::Edades); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
    // What was prepared belongs to the selection it was prepared for.
    auto olvidar = [this] { m_preparado = false; };
    // Each of these changes clears m_preparado, so the next worksheet or report prepares again for
    // the new filters.
    connect(CmbCompania, &QComboBox::currentIndexChanged, this, olvidar);
    connect(EdtNitInicial, &QLineEdit::textChanged, this, olvidar);
    connect(EdtNitFinal, &QLineEdit::textChanged, this, olvidar);
    connect(EdtCorte, &QDateEdit::dateChanged, this, olvidar);
    connect(ChkUnaCuenta, &QCheckBox::toggled, this, olvidar);
    connect(CmbCuenta, &QComboBox::currentIndexChanged, this, olvidar);
    if (CmbFecha)
        connect(CmbFecha, &QComboBox::currentIndexChanged, this, olvidar);
}

void TFrmParcelador::llenarCuentas()
{
    CmbCuenta->clear();
    // Only accounts that take a third party are offered; TIPOAUXILIAR 'A' is used for payables and
    // 'B' for receivables.
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS "
                                                "WHERE TIPOAUXILIAR = ? AND RECIBETERCERO = 'S' ORDER BY CUENTA"),
                           {m_lado == Lado::PorPagar ? QStringLiteral("A") : QStringLiteral("B")});
    while (Db::next(q))
        CmbCuenta->addItem(QStringLiteral("%1 - %2").arg(Db::text(q, 0), Db::text(q, 1)), Db::text(q, 0));
}

bool TFrmParcelador::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed even when no third party is chosen, so the line edit never
    // handles it itself. A chosen NIT is written without decimals and, from Nit Inicial, is copied
    // to Nit Final as well.
    if ((watched == EdtNitInicial || watched == EdtNitFinal) && event->type() == QEvent::MouseButtonDblClick) {
        const double nit = buscarTercero();
        if (nit > 0) {
            auto *e = static_cast<QLineEdit *>(watched);
            e->setText(QString::number(nit, 'f', 0));
            if (e == EdtNitInicial)
                EdtNitFinal->setText(e->text());
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Checks run in order and stop at the first failure with a message, and s may then be partly
// filled. For example, Nit Inicial 900 and Nit Final 800 pass both NIT checks and are then refused
// as a reversed range, while equal values are accepted.
bool TFrmParcelador::seleccion(Cartera::Seleccion *s)
{
    s->compania = CmbCompania->currentData().toString();
    if (s->compania.isEmpty()) {
        mostrar(QStringLiteral("Escoja la compañía"));
        return false;
    }
    s->lado = m_lado;
    s->corte = EdtCorte->date();
    QString error;
    if (!validarNit(EdtNitInicial->text().trimmed(), &error, &s->nitDesde)) {
        mostrar(QStringLiteral("Nit Inicial: ") + error);
        return false;
    }
    if (!validarNit(EdtNitFinal->text().trimmed(), &error, &s->nitHasta)) {
        mostrar(QStringLiteral("Nit Final: ") + error);
        return false;
    }
    if (s->nitHasta < s->nitDesde) {
        mostrar(QStringLiteral("El Nit Final es menor que el Nit Inicial"));
        return false;
    }
    s->cuenta.clear();
    if (ChkUnaCuenta->isChecked()) {
        s->cuenta = CmbCuenta->currentData().toString();
        if (s->cuenta.isEmpty()) {
            mostrar(QStringLiteral("Escoja la cuenta"));
            return false;
        }
    }
    // Payables have no CmbFecha and always use Vencimiento; receivables use Factura only when
    // index 0 is chosen.
    s->fechaBase = CmbFecha && CmbFecha->currentIndex() == 0 ? Cartera::FechaBase::Factura
                                                             : Cartera::FechaBase::Vencimiento;
    return true;
}

bool TFrmParcelador::preparar(Cartera::Agrupacion agrupacion)
{
    Cartera::Seleccion s;
    if (!seleccion(&s))
        return false;
    s.agrupacion = agrupacion;
    // The result is protegerBd's, so a database failure makes preparar return false, and libro and
    // informe stop.
    return protegerBd([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when the lambda leaves, also when a call inside it throws.
        struct Cursor { ~Cursor() { QApplication::restoreOverrideCursor(); } } cursor;
        Estado->showMessage(QStringLiteral("Procesando [") + CmbCompania->currentText() + QLatin1Char(']'));
        m_items = Cartera::partidas(m_db, s);
        Cartera::guardar(m_db, m_items);
        // m_sel and m_preparado are set only after partidas and guardar return, so the reports
        // pair the items with the selection that produced them.
        m_sel = s;
        m_preparado = true;
        llenarGrid();
        Estado->showMessage(QStringLiteral("Termino la Preparacion"));
    });
}

void TFrmParcelador::llenarGrid()
{
    // Clearing to zero rows first discards every old item before the new count is set.
    Grid->setRowCount(0);
    Grid->setRowCount(int(m_items.size()));
    const QString mascara = QStringLiteral("###,###,##0.00");
    for (int i = 0; i < m_items.size(); ++i) {
        const Cartera::Partida &p = m_items.at(i);
        const QStringList celdas{p.cuenta,
                                 QString::number(p.nit, 'f', 0),
                                 p.documento,
                                 p.fecha.toString(QStringLiteral("dd/MM/yyyy")),
                                 p.fechaVencimiento.toString(QStringLiteral("dd/MM/yyyy")),
                                 Fmt::formatFloat(mascara, p.valorDb),
                                 Fmt::formatFloat(mascara, p.valorCr),
                                 Fmt::formatFloat(mascara, p.valor),
                                 p.detalle};
        for (int c = 0; c < celdas.size(); ++c) {
            auto *item = new QTableWidgetItem(celdas.at(c));
            // Columns 5 to 7 hold Debitos, Creditos and Saldo, the amounts, and are right aligned.
            if (c >= 5 && c <= 7)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(i, c, item);
        }
    }
    Grid->resizeColumnsToContents();
}

void TFrmParcelador::libro(CarteraReport::Libro tipo)
{
    // Without a prepared selection this prepares with the default grouping by NIT; a refused or
    // failed preparation stops here.
    if (!m_preparado && !preparar())
        return;
    // An empty result is reported instead of opening an empty worksheet.
    if (m_items.isEmpty()) {
        mostrar(QStringLiteral("No hay partidas pendientes"));
        return;
    }
    protegerBd([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Cursor { ~Cursor() { QApplication::restoreOverrideCursor(); } } cursor;
        Xlsx::Workbook wb = CarteraReport::libro(m_db, m_sel, m_items, tipo);
        // The session is started under the name of sheet 1 of the built workbook, and then its
        // workbook is replaced by that one.
        const QString titulo = wb.sheet(1).name();
        SpreadsheetSession s;
        s.newWorkbook(titulo);
        s.workbook() = std::move(wb);
        const bool visible = s.show();
        // The file path is kept whether or not the worksheet could be shown; when it could not,
        // the session's message is shown instead of the status text.
        m_ultimo = s.filePath();
        if (!visible)
            mostrar(s.message());
        else
            Estado->showMessage(QStringLiteral("Termino la Preparacion"));
    });
}

void TFrmParcelador::informe(CarteraReport::Informe tipo)
{
    if (!m_preparado && !preparar())
        return;
    if (m_items.isEmpty()) {
        mostrar(QStringLiteral("No hay partidas pendientes"));
        return;
    }
    // Otra moneda is refused up front when no partida is in another currency.
    if (tipo == CarteraReport::Informe::OtraMoneda && !CarteraReport::hayOtraMoneda(m_items)) {
        mostrar(QStringLiteral("No hay partidas en otra moneda"));
        return;
    }
    protegerBd([&] {
        mostrarInforme(this, CarteraReport::definicion(m_db, m_sel, tipo),
                       CarteraReport::fuente(m_db, m_sel, m_items, tipo));
    });
}

// The one-argument constructors use the connection returned by Db::database().
TFrmParceladorCxpExcel::TFrmParceladorCxpExcel(QWidget *parent) : TFrmParceladorCxpExcel(Db::database(), parent) {}
TFrmParceladorCxpExcel::TFrmParceladorCxpExcel(QSqlDatabase db, QWidget *parent)
    : TFrmParcelador(Lado::PorPagar, db, parent)
{
}

TFrmParceladorCxcExcel::TFrmParceladorCxcExcel(QWidget *parent) : TFrmParceladorCxcExcel(Db::database(), parent) {}
TFrmParceladorCxcExcel::TFrmParceladorCxcExcel(QSqlDatabase db, QWidget *parent)
    : TFrmParcelador(Lado::PorCobrar, db, parent)
{
}
