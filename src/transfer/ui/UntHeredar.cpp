/*
 * Copies data from a previous Firebird database into the working one. Buscar or Conectar opens the
 * previous database under the kConexion name, keeps it in m_anterior and lists its companies in
 * CmbAnterior, and habilitar switches the copy buttons by conectado(). Each copy button goes
 * through correr, which checks the connection and the company choice, builds a Herencia over both
 * databases, creates the current company from the previous one when asked, runs that button's copy
 * and appends a row of counts to GridResultado. The dialog is disabled during a copy, and the
 * previous connection is closed before another is opened and when the dialog is destroyed.
 */
#include "UntHeredar.h"

#include "Database.h"
#include "ProtegerBd.h"
#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Headings of GridResultado; columns 1 to 4 take copiados, existentes, actualizados and rechazados
// of a Herencia::Resultado, in that order.
const QStringList kTitulos{QStringLiteral("Copia"), QStringLiteral("Copiados"), QStringLiteral("Ya existían"),
                           QStringLiteral("Actualizados"), QStringLiteral("Rechazados")};

} // namespace

// Delegates to the full constructor with the application's database and the signed-in user.
TFrmHeredar::TFrmHeredar(QWidget *parent) : TFrmHeredar(Db::database(), UsuarioActual, parent) {}

TFrmHeredar::TFrmHeredar(QSqlDatabase db, int usuario, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_usuario(usuario)
{
    setWindowTitle(QStringLiteral("Heredar Datos"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // Offers Firebird database files first; an empty result (cancel) is ignored by the caller.
    elegirBase = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Base de datos anterior"), QString(),
                                            QStringLiteral("Firebird (*.fdb *.gdb);;Todos (*)"));
    };

    EdtBase = new QLineEdit;
    EdtBase->setPlaceholderText(QStringLiteral("archivo .fdb o servidor:/ruta/base.fdb"));
    BtnBuscarBase = new QPushButton(QStringLiteral("Buscar "));
    BtnConectar = new QPushButton(QStringLiteral("Conectar"));
    CmbAnterior = new QComboBox;
    CmbActual = new QComboBox;
    CmbActual->setEditable(true);   // a code not in the working database is created from the previous company
    for (QComboBox *c : {CmbAnterior, CmbActual})
        c->setMinimumContentsLength(30);
    EdtTipo = new QLineEdit;
    EdtTipo->setMaxLength(10);
    EdtInicial = new QLineEdit(QStringLiteral("1"));
    EdtFinal = new QLineEdit(QStringLiteral("1"));
    // Digits only, from 0 to 2000000000; an empty field is refused later by pasarPorNumero's toInt
    // check.
    for (QLineEdit *e : {EdtInicial, EdtFinal})
        e->setValidator(new QIntValidator(0, 2000000000, e));
    DtpAPartir = new QDateEdit(QDate::currentDate());
    DtpAPartir->setCalendarPopup(true);
    DtpAPartir->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    BtnCuentas = new QPushButton(QStringLiteral("Pasar Plan De Cuentas"));
    BtnTerceros = new QPushButton(QStringLiteral("Pasar Terceros"));
    BtnPagos = new QPushButton(QStringLiteral("Modelo de Pagos"));
    BtnConceptos = new QPushButton(QStringLiteral("Conceptos Recibos de Caja"));
    BtnPorNumero = new QPushButton(QStringLiteral("Pasar Comprobantes X Numero"));
    BtnPorFecha = new QPushButton(QStringLiteral("Pasar Comprobantes X Fecha"));
    BtnFacturas = new QPushButton(QStringLiteral("Facturacion"));
    BtnCxp = new QPushButton(QStringLiteral("Cxp"));
    GridResultado = new QTableWidget(0, kTitulos.size());
    GridResultado->setHorizontalHeaderLabels(kTitulos);
    GridResultado->verticalHeader()->hide();
    GridResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridResultado->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    LstMensajes = new QListWidget;
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *base = new QGroupBox(QStringLiteral("Base de datos anterior"));
    auto *bl = new QHBoxLayout(base);
    bl->addWidget(EdtBase, 1);
    bl->addWidget(BtnBuscarBase);
    bl->addWidget(BtnConectar);

    auto *sel = new QGridLayout;
    sel->addWidget(new QLabel(QStringLiteral("Compañia Anterior")), 0, 0);
    sel->addWidget(CmbAnterior, 0, 1);
    sel->addWidget(new QLabel(QStringLiteral("Compañia Actual")), 1, 0);
    sel->addWidget(CmbActual, 1, 1);
    sel->addWidget(new QLabel(QStringLiteral("A Partir de")), 0, 2);
    sel->addWidget(DtpAPartir, 0, 3);
    sel->setColumnStretch(4, 1);

    auto *comp = new QGroupBox(QStringLiteral("Comprobantes"));
    auto *cl = new QHBoxLayout(comp);
    cl->addWidget(new QLabel(QStringLiteral("Tipo")));
    cl->addWidget(EdtTipo);
    cl->addWidget(new QLabel(QStringLiteral("Comprobante Inicial")));
    cl->addWidget(EdtInicial);
    cl->addWidget(new QLabel(QStringLiteral("Comprobante Final")));
    cl->addWidget(EdtFinal);
    cl->addWidget(BtnPorNumero);
    cl->addWidget(BtnPorFecha);
    cl->addStretch(1);

    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BtnCuentas, BtnTerceros, BtnPagos, BtnConceptos, BtnFacturas, BtnCxp})
        botones->addWidget(b);
    botones->addStretch(1);

    auto *resultado = new QHBoxLayout;
    resultado->addWidget(GridResultado, 3);
    resultado->addWidget(LstMensajes, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(base);
    layout->addLayout(sel);
    layout->addWidget(comp);
    layout->addLayout(botones);
    layout->addLayout(resultado, 1);
    layout->addWidget(Estado);
    resize(1100, 600);

    // Choosing a file connects at once; cancelling leaves the path and the connection as they
    // were.
    connect(BtnBuscarBase, &QPushButton::clicked, this, [this] {
        const QString f = elegirBase ? elegirBase() : QString();
        if (!f.isEmpty()) {
            EdtBase->setText(f);
            conectar();
        }
    });
    connect(BtnConectar, &QPushButton::clicked, this, &TFrmHeredar::conectar);
    // Pressing Enter in the path field connects, just as the button does.
    connect(EdtBase, &QLineEdit::returnPressed, this, &TFrmHeredar::conectar);
    connect(BtnCuentas, &QPushButton::clicked, this, &TFrmHeredar::pasarCuentas);
    connect(BtnTerceros, &QPushButton::clicked, this, &TFrmHeredar::pasarTerceros);
    connect(BtnPagos, &QPushButton::clicked, this, &TFrmHeredar::pasarPagos);
    connect(BtnConceptos, &QPushButton::clicked, this, &TFrmHeredar::pasarConceptos);
    connect(BtnPorNumero, &QPushButton::clicked, this, &TFrmHeredar::pasarPorNumero);
    connect(BtnPorFecha, &QPushButton::clicked, this, &TFrmHeredar::pasarPorFecha);
    connect(BtnFacturas, &QPushButton::clicked, this, &TFrmHeredar::pasarFacturas);
    connect(BtnCxp, &QPushButton::clicked, this, &TFrmHeredar::pasarCxp);

    // Fills the current-company list from the working database; the result is not checked, so the
    // dialog opens even when the list stays empty.
    protegerBd([&] { llenar(CmbActual, m_db); });
    habilitar();
}

// The member handle is dropped before the connection is closed by name, so m_anterior no longer
// refers to it when Db::close runs.
TFrmHeredar::~TFrmHeredar()
{
    if (m_anterior.isValid()) {
        m_anterior = QSqlDatabase();
        Db::close(kConexion);
    }
}

// Each item shows "code - name" (only the code when the name is blank) and carries the trimmed
// code as its data, which correr reads through currentData, itemData and findData.
void TFrmHeredar::llenar(QComboBox *combo, const QSqlDatabase &db)
{
    combo->clear();
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
    while (Db::next(q)) {
        const QString codigo = Db::text(q, 0).trimmed();
        const QString nombre = Db::text(q, 1).trimmed();
        combo->addItem(nombre.isEmpty() ? codigo : QStringLiteral("%1 - %2").arg(codigo, nombre), codigo);
    }
}

void TFrmHeredar::habilitar()
{
    const bool hay = conectado();
    for (QPushButton *b : {BtnCuentas, BtnTerceros, BtnPagos, BtnConceptos, BtnPorNumero, BtnPorFecha, BtnFacturas, BtnCxp})
        b->setEnabled(hay);
}

// A server path is accepted without a file check, but a local path must exist. Any earlier
// connection is closed first, and a failed open or listing closes the named connection again, so a
// failure leaves nothing open and CmbAnterior empty.
bool TFrmHeredar::conectar()
{
    const QString ruta = EdtBase->text().trimmed();
    if (ruta.isEmpty()) {
        mostrar(QStringLiteral("Escriba la ruta de la base de datos anterior."));
        return false;
    }
    if (!Db::isServerPath(ruta) && !QFileInfo::exists(ruta)) {
        mostrar(QStringLiteral("No existe el archivo %1").arg(QDir::toNativeSeparators(ruta)));
        return false;
    }
    if (m_anterior.isValid()) {
        m_anterior = QSqlDatabase();
        Db::close(kConexion);
    }
    CmbAnterior->clear();
    // Same credentials as any other database (ISC_USER / ISC_PASSWORD).
    const bool ok = protegerBd([&] {
        m_anterior = Db::open(kConexion, ruta);
        llenar(CmbAnterior, m_anterior);
    });
    if (!ok) {
        m_anterior = QSqlDatabase();
        Db::close(kConexion);
    }
    habilitar();
    // The status names the database only on success; a failure clears it.
    Estado->showMessage(ok ? QStringLiteral("Conectado a %1").arg(QDir::toNativeSeparators(ruta)) : QString());
    return ok;
}

// Shared path of every copy button: validate, resolve the two company codes, run copia inside
// protegerBd with the dialog disabled, then append one result row and its messages. With
// conCompanias false the company check and creation are skipped, for copies not tied to a company.
bool TFrmHeredar::correr(const QString &que, bool conCompanias, const Copia &copia)
{
    if (!conectado()) {
        mostrar(QStringLiteral("Conecte primero la base de datos anterior."));
        return false;
    }
    const QString anterior = CmbAnterior->currentData().toString();
    // The typed code when it is not one of the list.
    QString actual = CmbActual->currentText().trimmed();
    // findText matches the display text, so picking "002 - Ventas" maps back to "002" through the
    // item's data, while a typed "003" that matches no item stays as typed and is handled as a new
    // code.
    const int i = CmbActual->findText(actual);
    if (i >= 0)
        actual = CmbActual->itemData(i).toString();
    if (conCompanias && (anterior.isEmpty() || actual.isEmpty())) {
        mostrar(QStringLiteral("Escoja la compañía anterior y la compañía actual."));
        return false;
    }
    // Checked even when conCompanias is false, so an over-long typed code blocks every copy.
    if (actual.size() > 5) {
        mostrar(QStringLiteral("El código de la compañía actual tiene más de 5 caracteres."));
        return false;
    }
    Herencia h(m_anterior, m_db, m_usuario);
    // Repaints on every progress line, without taking user input; the dialog is disabled during
    // the run anyway.
    h.progreso = [this](const QString &linea) {
        Estado->showMessage(linea);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    Herencia::Resultado r;
    // Blocks clicks for the run; setEnabled(true) below undoes this whether the copy succeeded or
    // not.
    setEnabled(false);
    const bool ok = protegerBd([&] {
        // A true result means the code was created; the list is then refilled and reselected, so
        // the new company shows and the next run finds it in the list.
        if (conCompanias && h.asegurarCompania(anterior, actual)) {
            LstMensajes->addItem(
                QStringLiteral("Compañía %1 creada a partir de la compañía %2 de la base anterior").arg(actual, anterior));
            llenar(CmbActual, m_db);
            CmbActual->setCurrentIndex(CmbActual->findData(actual));
        }
        r = copia(h, anterior, actual);
    });
    setEnabled(true);
    if (!ok)
        return false;
    // Rows build up across runs, one per copy, and only successful runs add one, since r is read
    // only when ok.
    const int f = GridResultado->rowCount();
    GridResultado->insertRow(f);
    GridResultado->setItem(f, 0, new QTableWidgetItem(que));
    const int valores[] = {r.copiados, r.existentes, r.actualizados, r.rechazados};
    for (int c = 0; c < 4; ++c) {
        auto *it = new QTableWidgetItem(QString::number(valores[c]));
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridResultado->setItem(f, c + 1, it);
    }
    for (const QString &m : r.mensajes)
        LstMensajes->addItem(m);
    Estado->showMessage(r.texto(que));
    return true;
}

// The copy buttons differ only in the Herencia call and in whether it needs the two companies: the
// chart, the third parties and the receipt concepts do not; payments, vouchers, invoicing and Cxp
// do. The button's text names the grid row.
bool TFrmHeredar::pasarCuentas()
{
    return correr(BtnCuentas->text(), false, [](Herencia &h, const QString &, const QString &) { return h.cuentas(); });
}

bool TFrmHeredar::pasarTerceros()
{
    return correr(BtnTerceros->text(), false, [](Herencia &h, const QString &, const QString &) { return h.terceros(); });
}

bool TFrmHeredar::pasarPagos()
{
    return correr(BtnPagos->text(), true,
                  [](Herencia &h, const QString &a, const QString &b) { return h.pagos(a, b); });
}

bool TFrmHeredar::pasarConceptos()
{
    return correr(BtnConceptos->text(), false,
                  [](Herencia &h, const QString &, const QString &) { return h.conceptos(); });
}

// The type and range are checked before correr, so a bad entry is reported even with nothing
// connected; the lambda keeps copies of the checked values.
bool TFrmHeredar::pasarPorNumero()
{
    const QString tipo = EdtTipo->text().trimmed();
    bool ok1 = false, ok2 = false;
    const int desde = EdtInicial->text().trimmed().toInt(&ok1);
    const int hasta = EdtFinal->text().trimmed().toInt(&ok2);
    if (tipo.isEmpty()) {
        mostrar(QStringLiteral("Escriba el tipo de comprobante."));
        return false;
    }
    if (!ok1 || !ok2) {
        mostrar(QStringLiteral("El comprobante inicial y el final deben ser números enteros."));
        return false;
    }
    if (desde > hasta) {
        mostrar(QStringLiteral("El comprobante inicial es mayor que el final."));
        return false;
    }
    // The previous and current company codes reach the copy as a and b, together with the type and
    // the number range.
    return correr(BtnPorNumero->text(), true, [=](Herencia &h, const QString &a, const QString &b) {
        return h.comprobantesPorNumero(a, b, tipo, desde, hasta);
    });
}

bool TFrmHeredar::pasarPorFecha()
{
    return correr(BtnPorFecha->text(), true,
                  [](Herencia &h, const QString &a, const QString &b) { return h.comprobantesPorFecha(a, b); });
}

// Invoicing receives both company codes, so correr insists on both being chosen.
bool TFrmHeredar::pasarFacturas()
{
    return correr(BtnFacturas->text(), true,
                  [](Herencia &h, const QString &a, const QString &b) { return h.facturas(a, b); });
}

bool TFrmHeredar::pasarCxp()
{
    return correr(BtnCxp->text(), true, [](Herencia &h, const QString &a, const QString &b) { return h.cxp(a, b); });
}
