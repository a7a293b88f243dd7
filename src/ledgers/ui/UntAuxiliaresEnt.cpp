/*
 * Builds the auxiliary ledger windows (program 31 by account, program 32 by third party or cost
 * centre) and the two dialogs they open, for discriminated listings and intercompany accounts.
 * Each window turns its fields into Auxiliares::Opciones, passes them to Auxiliares and
 * AuxiliaresReport, and shows the result through its mostrar callback, with messages going through
 * avisar. Every button's work runs inside ejecutar, so an AuxiliarError becomes a plain message.
 * Child dialogs take over their parent's mostrar and avisar, and the static abrir... hooks let a
 * host open a child instead of a modal exec.
 */
#include "UntAuxiliaresEnt.h"
#include "DateBox.h"
#include "AmountBox.h"

#include "ActualizacionSaldos.h"
#include "Database.h"
#include "Dispatcher.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "FormatosDian.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntBuscaCuentas.h"
#include "UntMovimientoCuentas.h"

#include <QEvent>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Reads COMPANIA directly and leaves signals live, so clearing and refilling fire
// currentIndexChanged. Each item shows "code - name" with the code as data. The data module's
// current company is selected, else the first item, else none.
void llenarCompanias(QComboBox *combo, const QSqlDatabase &db)
{
    const QString elegida = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    combo->clear();
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
    while (Db::next(q))
        combo->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
    const int i = combo->findData(elegida);
    combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
}

// The first and last day of the company's working year (today's year when unknown).
QPair<QDate, QDate> anoDe(const QSqlDatabase &db, const QString &compania)
{
    // A missing or null ANO reads as 0, and anything below 1900 falls back to the current year, so
    // the pair is always 1 January to 31 December of a real year.
    int ano = Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).toInt();
    if (ano < 1900)
        ano = QDate::currentDate().year();
    return {QDate(ano, 1, 1), QDate(ano, 12, 31)};
}

QDateEdit *fecha()
{
    // A DateBox with a calendar popup, shown day/month/year; the caller places it and sets its
    // date.
    auto *d = new DateBox;
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

void aviso(QWidget *w, const QString &t)
{
    // The message box takes the window's own title.
    QMessageBox::information(w, w->windowTitle(), t);
}

// What the logic refuses, shown as it says; the rest through the error dialog.
template <typename F>
void ejecutar(const std::function<void(const QString &)> &avisar, F &&f)
{
    // f runs before protegerBd returns, so the captures by reference stay valid. Only
    // AuxiliarError is turned into a message here.
    protegerBd([&] {
        try {
            f();
        } catch (const Auxiliares::AuxiliarError &e) {
            avisar(e.mensaje);
        }
    });
}

QPushButton *apagado(const QString &texto, const QString &porque)
{
    // A disabled button whose tooltip says why, used when the feature's hook is not set.
    auto *b = new QPushButton(texto);
    b->setEnabled(false);
    b->setToolTip(porque);
    return b;
}

// A double click on an account field opens the account look-up of the
// posting accounts.
class BuscaCuentaAlDobleClic : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only double clicks on a QLineEdit are taken; every other event and object goes on to the
        // base filter.
        if (e->type() == QEvent::MouseButtonDblClick) {
            if (auto *campo = qobject_cast<QLineEdit *>(o)) {
                protegerBd([&] {
                    // Cleared so that a look-up closed without a choice leaves the field as it
                    // was, instead of pasting an earlier pick.
                    CuentaSeleccionada.clear();
                    TFrmBuscaCuentas dlg(campo->window(), PlanCuentas::Filtro::Clase::Movimiento);
                    // The look-up opens already filtered by what the field holds.
                    dlg.filtrar(campo->text().trimmed());
                    dlg.exec();
                    if (!CuentaSeleccionada.isEmpty())
                        campo->setText(CuentaSeleccionada);
                });
                // Consuming the double click keeps the line edit from also handling it, such as
                // selecting a word.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

void buscaCuentas(QWidget *w, std::initializer_list<QLineEdit *> campos)
{
    // One filter, parented to the window, serves all the listed fields and is destroyed with the
    // window.
    auto *f = new BuscaCuentaAlDobleClic(w);
    for (QLineEdit *c : campos)
        c->installEventFilter(f);
}

QString actualizar(const QSqlDatabase &db)
{
    // Runs the balance update with a default Seleccion. The message lists the names it reports as
    // updated, joined by commas.
    ActualizacionSaldos a(db);
    const ActualizacionSaldos::Resultado r = a.actualizar(ActualizacionSaldos::Seleccion());
    return QStringLiteral("Termino Correctamente: ") + r.actualizadas.join(QStringLiteral(", "));
}

} // namespace

// ------------------------------------------------------------ 31

TFrmAuxiliaresEnt::TFrmAuxiliaresEnt(QWidget *parent) : TFrmAuxiliaresEnt(Db::database(), parent) {}

TFrmAuxiliaresEnt::TFrmAuxiliaresEnt(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Auxiliar Por Cuenta"));
    // mostrar moves the report's source into the preview, so each Informe can be shown only once.
    // avisar shows an information box titled like this window.
    mostrar = [this](AuxiliaresReport::Informe &inf) {
        Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this);
    };
    avisar = [this](const QString &t) { aviso(this, t); };

    CbCompania = new QComboBox;
    // The account range defaults to 1 to 9, and each field is limited to 15 characters.
    EdCuentaDe = new QLineEdit(QStringLiteral("1"));
    EdCuentaA = new QLineEdit(QStringLiteral("9"));
    for (auto *e : {EdCuentaDe, EdCuentaA})
        e->setMaxLength(15);
    DtFechaDe = fecha();
    DtFechaA = fecha();
    ChkPorDocumento = new QCheckBox(QStringLiteral("Por Documento"));
    RbNombre = new QRadioButton(QStringLiteral("Nombre"));
    RbNit = new QRadioButton(QStringLiteral("Nit"));
    RbSinNit = new QRadioButton(QStringLiteral("Sin Nit"));
    RbNombre->setChecked(true);
    ChkSinProducidos = new QCheckBox(QStringLiteral("Sin Producidos"));
    ChkNiif = new QCheckBox(QStringLiteral("Con Movimiento Niif"));
    EdReferenciaDe = new QLineEdit;
    EdReferenciaA = new QLineEdit;
    ChkPlano = new QCheckBox(QStringLiteral("Generar Plano ?"));
    // Offers the file name AuxiliaresReport gives for listings by account; the user may edit it.
    EdArchivo = new QLineEdit(AuxiliaresReport::archivoPlano(AuxiliaresReport::Por::Cuenta));

    BtnAuxiliar = new QPushButton(QStringLiteral("Auxiliar"));
    const QString pendiente = QStringLiteral("Aún no disponible");
    BtnOtraMoneda = new QPushButton(QStringLiteral("Auxiliar Otra Moneda"));
    BtnOtraMoneda2 = new QPushButton(QStringLiteral("Auxiliar2 Otra Moneda"));
    BtnDiscriminados = new QPushButton(QStringLiteral("Auxiliares Discriminados"));
    BtnTributario = new QPushButton(QStringLiteral("Auxiliar Tributario"));
    BtnCuentasCorrientes = new QPushButton(QStringLiteral("Cuentas Corrientes"));
    // Decided once, at construction: if the vehicle hook is unset now, the button stays disabled
    // even if the hook is set later.
    BtnVehiculos = abrirExtractoVehiculos ? new QPushButton(QStringLiteral("Extracto de Vehiculos"))
                                          : apagado(QStringLiteral("Extracto de Vehiculos"), pendiente);
    BtnPorCuentas = new QPushButton(QStringLiteral("Por Cuentas"));
    BtnActualizaSaldos = new QPushButton(QStringLiteral("Actualiza Saldos"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(CbCompania);
    auto *g = new QGridLayout;
    auto *gbCuenta = new QGroupBox(QStringLiteral(" Cuenta "));
    auto *gc = new QGridLayout(gbCuenta);
    gc->addWidget(new QLabel(QStringLiteral("De")), 0, 0);
    gc->addWidget(EdCuentaDe, 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("A")), 1, 0);
    gc->addWidget(EdCuentaA, 1, 1);
    auto *gbFecha = new QGroupBox(QStringLiteral(" Fecha "));
    auto *gf = new QGridLayout(gbFecha);
    gf->addWidget(new QLabel(QStringLiteral("De")), 0, 0);
    gf->addWidget(DtFechaDe, 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("A")), 1, 0);
    gf->addWidget(DtFechaA, 1, 1);
    g->addWidget(gbCuenta, 0, 0);
    g->addWidget(gbFecha, 0, 1);
    auto *gbNit = new QGroupBox(QStringLiteral("Nit"));
    auto *gn = new QHBoxLayout(gbNit);
    gn->addWidget(RbNombre);
    gn->addWidget(RbNit);
    gn->addWidget(RbSinNit);
    g->addWidget(gbNit, 1, 0);
    auto *opc = new QVBoxLayout;
    opc->addWidget(ChkPorDocumento);
    opc->addWidget(ChkSinProducidos);
    opc->addWidget(ChkNiif);
    g->addLayout(opc, 1, 1);
    auto *gbRef = new QGroupBox(QStringLiteral("Referencia Documento 1"));
    auto *gr = new QGridLayout(gbRef);
    gr->addWidget(new QLabel(QStringLiteral("De")), 0, 0);
    gr->addWidget(EdReferenciaDe, 0, 1);
    gr->addWidget(new QLabel(QStringLiteral("A")), 0, 2);
    gr->addWidget(EdReferenciaA, 0, 3);
    g->addWidget(gbRef, 2, 0, 1, 2);
    auto *pl = new QHBoxLayout;
    pl->addWidget(ChkPlano);
    pl->addWidget(EdArchivo, 1);
    g->addLayout(pl, 3, 0, 1, 2);
    v->addLayout(g);
    auto *botones = new QGridLayout;
    const QList<QPushButton *> todos{BtnAuxiliar, BtnOtraMoneda, BtnOtraMoneda2, BtnDiscriminados, BtnTributario,
                                     BtnCuentasCorrientes, BtnVehiculos, BtnPorCuentas, BtnActualizaSaldos, BtnSalir};
    // Ten buttons fill a 5-column grid, index i going to row i / 5 and column i % 5. For example,
    // BtnPorCuentas (index 7) lands at row 1, column 2.
    for (int i = 0; i < todos.size(); ++i)
        botones->addWidget(todos.at(i), i / 5, i % 5);
    v->addLayout(botones);

    // A double click on either account field opens the look-up of posting accounts.
    buscaCuentas(this, {EdCuentaDe, EdCuentaA});
    // Filled before any connection, so the refill's index changes reach no slot.
    llenarCompanias(CbCompania, m_db);
    // Both dates default to the first and last day of the selected company's working year.
    auto fechas = [this] {
        const auto a = anoDe(m_db, compania());
        DtFechaDe->setDate(a.first);
        DtFechaA->setDate(a.second);
    };
    fechas();
    // Each later change of company resets both dates to that company's year, overwriting dates the
    // user typed.
    connect(CbCompania, &QComboBox::currentIndexChanged, this, fechas);
    connect(BtnAuxiliar, &QPushButton::clicked, this, &TFrmAuxiliaresEnt::auxiliar);
    connect(BtnOtraMoneda, &QPushButton::clicked, this, [this] { otraMoneda(false); });
    connect(BtnOtraMoneda2, &QPushButton::clicked, this, [this] { otraMoneda(true); });
    connect(BtnDiscriminados, &QPushButton::clicked, this, &TFrmAuxiliaresEnt::discriminados);
    connect(BtnVehiculos, &QPushButton::clicked, this, [this] {
        // The hook is checked again when clicked.
        if (abrirExtractoVehiculos)
            abrirExtractoVehiculos(this, compania());
    });
    connect(BtnCuentasCorrientes, &QPushButton::clicked, this, [this] {
        ejecutar(avisar, [this] {
            // Adds the "Referencia Documento 1" range to the options; only this button reads those
            // two fields.
            AuxiliaresReport::Informe inf = AuxiliaresReport::cuentasCorrientes(
                m_db, opciones(), EdReferenciaDe->text(), EdReferenciaA->text());
            mostrar(inf);
        });
    });
    connect(BtnPorCuentas, &QPushButton::clicked, this, [this] {
        ejecutar(avisar, [this] {
            TFrmMovimientoCuentas w(m_db, this);
            // When abrirMovimientoCuentas is set, it receives the window in place of a modal exec.
            if (abrirMovimientoCuentas)
                abrirMovimientoCuentas(w);
            else
                w.exec();
        });
    });
    // The tax auxiliary "Movimientos por NIT " over the dates typed here.
    connect(BtnTributario, &QPushButton::clicked, this, [this] {
        ejecutar(avisar, [this] {
            AuxiliaresReport::Informe inf =
                FormatosDian::auxiliarTributario(m_db, compania(), DtFechaDe->date(), DtFechaA->date());
            mostrar(inf);
        });
    });
    connect(BtnActualizaSaldos, &QPushButton::clicked, this, &TFrmAuxiliaresEnt::actualizaSaldos);
    // Salir accepts the dialog rather than rejecting it.
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmAuxiliaresEnt::otraMoneda(bool saldoOtra)
{
    // saldoOtra tells the two other-currency buttons apart: false for "Auxiliar Otra Moneda", true
    // for "Auxiliar2 Otra Moneda".
    ejecutar(avisar, [this, saldoOtra] {
        AuxiliaresReport::Informe inf = AuxiliaresReport::otraMonedaPorCuenta(m_db, opciones(), saldoOtra);
        mostrar(inf);
    });
}

void TFrmAuxiliaresEnt::discriminados()
{
    ejecutar(avisar, [this] {
        // The child starts from this window's current options and takes over its mostrar and
        // avisar, so previews and messages from the child are parented to this window.
        TFrmAuxiliaresEntDis w(m_db, opciones(), this);
        w.mostrar = mostrar;
        w.avisar = avisar;
        if (abrirDiscriminados)
            abrirDiscriminados(w);
        else
            w.exec();
    });
}

// A static hook shared by every instance; while it is unset, the vehicle button is built disabled.
std::function<void(QWidget *, const QString &)> TFrmAuxiliaresEnt::abrirExtractoVehiculos;

// The company code held as item data, empty when the combo has no companies.
QString TFrmAuxiliaresEnt::compania() const { return CbCompania->currentData().toString(); }

Auxiliares::Opciones TFrmAuxiliaresEnt::opciones() const
{
    Auxiliares::Opciones o;
    o.compania = compania();
    o.cuentaDesde = EdCuentaDe->text().trimmed();
    o.cuentaHasta = EdCuentaA->text().trimmed();
    o.desde = DtFechaDe->date();
    o.hasta = DtFechaA->date();
    // Nit wins over Sin Nit, and Nombre is the fallback when neither of them is checked.
    o.nit = RbNit->isChecked() ? Auxiliares::MostrarNit::Nit
            : RbSinNit->isChecked() ? Auxiliares::MostrarNit::SinNit
                                    : Auxiliares::MostrarNit::Nombre;
    o.sinProducidos = ChkSinProducidos->isChecked();
    o.niif = ChkNiif->isChecked();
    return o;
}

void TFrmAuxiliaresEnt::auxiliar()
{
    ejecutar(avisar, [this] {
        const Auxiliares::Opciones o = opciones();
        // Validated before either the flat file or the report is produced.
        Auxiliares::validar(m_db, o);
        const bool porDocumento = ChkPorDocumento->isChecked();
        // The flat file is written first. When escribir returns a negative count, its error text
        // is shown, and the report is still built and shown after it.
        if (ChkPlano->isChecked()) {
            QString error;
            // An empty user is passed here, whereas program 32 passes its own.
            if (AuxiliaresReport::escribir(m_db, o,
                                           porDocumento ? AuxiliaresReport::Por::Documento
                                                        : AuxiliaresReport::Por::Cuenta,
                                           QString(), EdArchivo->text().trimmed(), &error)
                < 0)
                avisar(error);
        }
        // Por Documento uses the discriminated report grouped by account and document; otherwise
        // the plain report by account is used.
        AuxiliaresReport::Informe inf =
            porDocumento ? AuxiliaresReport::discriminado(m_db, o, Auxiliares::FuenteCentros::Agrupacion::CuentaDocumento)
                         : AuxiliaresReport::porCuenta(m_db, o);
        mostrar(inf);
    });
}

void TFrmAuxiliaresEnt::actualizaSaldos()
{
    // The summary string from actualizar is the message shown.
    ejecutar(avisar, [this] { avisar(actualizar(m_db)); });
}

// ------------------------------------------------------------ discriminated

TFrmAuxiliaresEntDis::TFrmAuxiliaresEntDis(QSqlDatabase db, const Auxiliares::Opciones &opciones, QWidget *parent)
    : QDialog(parent), m_db(db), m_base(opciones)
{
    // m_base keeps the caller's company, NIT display, produced and NIIF choices. This dialog edits
    // only the accounts, the dates and the reference range.
    setWindowTitle(QStringLiteral("Auxiliares Discriminados"));
    mostrar = [this](AuxiliaresReport::Informe &inf) {
        Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this);
    };
    avisar = [this](const QString &t) { aviso(this, t); };
    EdCuentaDe = new QLineEdit(opciones.cuentaDesde);
    EdCuentaA = new QLineEdit(opciones.cuentaHasta);
    DtFechaDe = fecha();
    DtFechaA = fecha();
    DtFechaDe->setDate(opciones.desde);
    DtFechaA->setDate(opciones.hasta);
    EdReferenciaInicial = new QLineEdit(QStringLiteral("1"));
    // The reference range defaults to 1 .. 99999999999, and ok() drops it for listings by centre
    // or plate.
    EdReferenciaFinal = new QLineEdit(QStringLiteral("99999999999"));
    RbNits = new QRadioButton(QStringLiteral("Nits"));
    RbNitCc = new QRadioButton(QStringLiteral("Nit Y C.Costo"));
    RbCentros = new QRadioButton(QStringLiteral("Centro de Costos"));
    RbNitPlaca = new QRadioButton(QStringLiteral("Nit Placa"));
    RbPlaca = new QRadioButton(QStringLiteral("Placa"));
    RbNits->setChecked(true);
    BtnOk = new QPushButton(QStringLiteral("OK"));
    BtnSaldos = new QPushButton(QStringLiteral("Saldos"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Cuenta De")), 0, 0);
    g->addWidget(EdCuentaDe, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("A")), 0, 2);
    g->addWidget(EdCuentaA, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Fecha De")), 1, 0);
    g->addWidget(DtFechaDe, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("A")), 1, 2);
    g->addWidget(DtFechaA, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Referencia Inicial")), 2, 0);
    g->addWidget(EdReferenciaInicial, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Referencia Final")), 2, 2);
    g->addWidget(EdReferenciaFinal, 2, 3);
    v->addLayout(g);
    auto *tipo = new QGroupBox(QStringLiteral("Tipo Listado"));
    auto *t = new QHBoxLayout(tipo);
    for (auto *r : {RbNits, RbNitCc, RbCentros, RbNitPlaca, RbPlaca})
        t->addWidget(r);
    v->addWidget(tipo);
    auto *b = new QHBoxLayout;
    b->addStretch();
    for (auto *x : {BtnOk, BtnSaldos, BtnSalir})
        b->addWidget(x);
    v->addLayout(b);
    buscaCuentas(this, {EdCuentaDe, EdCuentaA});
    connect(BtnOk, &QPushButton::clicked, this, &TFrmAuxiliaresEntDis::ok);
    connect(BtnSaldos, &QPushButton::clicked, this, &TFrmAuxiliaresEntDis::saldos);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

Auxiliares::Opciones TFrmAuxiliaresEntDis::opciones() const
{
    // Starts from the caller's options and overrides only the fields this dialog shows.
    Auxiliares::Opciones o = m_base;
    o.cuentaDesde = EdCuentaDe->text().trimmed();
    o.cuentaHasta = EdCuentaA->text().trimmed();
    o.desde = DtFechaDe->date();
    o.hasta = DtFechaA->date();
    o.seleccionDesde = EdReferenciaInicial->text().trimmed();
    o.seleccionHasta = EdReferenciaFinal->text().trimmed();
    return o;
}

void TFrmAuxiliaresEntDis::ok()
{
    ejecutar(avisar, [this] {
        using A = Auxiliares::FuenteCentros::Agrupacion;
        Auxiliares::Opciones o = opciones();
        // Nits is the default: when no other radio is checked, the grouping is by account and
        // third party.
        const A a = RbNitCc->isChecked()      ? A::CuentaCentroTercero
                    : RbCentros->isChecked()  ? A::CuentaCentro
                    : RbNitPlaca->isChecked() ? A::CuentaTerceroPlaca
                    : RbPlaca->isChecked()    ? A::CuentaPlaca
                                              : A::CuentaTercero;
        // The defaults "1" .. "99999999999" are third parties: for centres
        // and plates they mean no bound.
        if ((a == A::CuentaCentro || a == A::CuentaPlaca) && o.seleccionDesde == QLatin1String("1")
            && o.seleccionHasta == QLatin1String("99999999999"))
            o.seleccionDesde = o.seleccionHasta = QString();
        // Other groupings, and any range the user changed, keep their bounds as typed.
        AuxiliaresReport::Informe inf = AuxiliaresReport::discriminado(m_db, o, a);
        mostrar(inf);
    });
}

void TFrmAuxiliaresEntDis::saldos()
{
    ejecutar(avisar, [this] {
        // Saldos uses the options as typed, default reference bounds included, whatever grouping
        // radio is checked.
        AuxiliaresReport::Informe inf = AuxiliaresReport::saldosPorNit(m_db, opciones());
        mostrar(inf);
    });
}

// ------------------------------------------------------------ 32

TFrmAuxiliaresTEnt::TFrmAuxiliaresTEnt(QWidget *parent)
    : TFrmAuxiliaresTEnt(Db::database(), parent, QString::number(UsuarioActual))
{
}

// An empty usuario falls back to the session's numeric user, so m_usuario is never empty.
TFrmAuxiliaresTEnt::TFrmAuxiliaresTEnt(QSqlDatabase db, QWidget *parent, const QString &usuario)
    : QDialog(parent), m_db(db), m_usuario(usuario.isEmpty() ? QString::number(UsuarioActual) : usuario)
{
    setWindowTitle(QStringLiteral("Auxiliares"));
    mostrar = [this](AuxiliaresReport::Informe &inf) {
        Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this);
    };
    avisar = [this](const QString &t) { aviso(this, t); };

    CbCompania = new QComboBox;
    EdCuentaDe = new QLineEdit(QStringLiteral("1"));
    EdCuentaA = new QLineEdit(QStringLiteral("9"));
    // The Nit/centre range starts at 0, whereas the discriminated dialog starts at 1.
    EdSeleccionDe = new QLineEdit(QStringLiteral("0"));
    EdSeleccionA = new QLineEdit(QStringLiteral("99999999999"));
    DtFechaDe = fecha();
    DtFechaA = fecha();
    ChkNiif = new QCheckBox(QStringLiteral("Con Movimiento Niif"));
    ChkPlano = new QCheckBox(QStringLiteral("Generar Plano ?"));
    GbOtraMoneda = new QGroupBox(QStringLiteral("Otra Moneda"));
    // The exchange rate and the adjustment voucher fields feed otraMoneda and ejecuta. AmountBox
    // sets EdTasa up for amount entry.
    EdTasa = new QLineEdit(QStringLiteral("1000,00"));
    AmountBox::install(EdTasa, QStringLiteral("Tasa"));
    ChkAjuste = new QCheckBox(QStringLiteral("Ajuste En Cambio"));
    EdTipo = new QLineEdit(QStringLiteral("01"));
    EdNumero = new QLineEdit(QStringLiteral("1"));
    DtFechaComprobante = fecha();
    EdCuentaGasto = new QLineEdit(QStringLiteral("530525"));
    EdCuentaIngreso = new QLineEdit(QStringLiteral("421020"));
    BtnEjecuta = new QPushButton(QStringLiteral("Ejecuta"));
    BtnPorNit = new QPushButton(QStringLiteral("Listar por &Nit"));
    BtnPorCentro = new QPushButton(QStringLiteral("Listar por &Centro de Costos"));
    BtnOtraMoneda = new QPushButton(QStringLiteral("Listar por Nit Otra &Moneda"));
    BtnIntercompanias = new QPushButton(QStringLiteral("Listar por &Nit Intercompañias"));
    BtnActualizaSaldos = new QPushButton(QStringLiteral("Actualiza Saldos"));
    BtnBuscarDatos = new QPushButton(QStringLiteral("Buscar Datos"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    // The status bar shows row counts, the file name while Generar Plano is checked, and
    // adjustment line counts.
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *v = new QVBoxLayout(this);
    v->addWidget(CbCompania);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Cuenta De")), 0, 0);
    g->addWidget(EdCuentaDe, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("A")), 0, 2);
    g->addWidget(EdCuentaA, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Fecha De")), 1, 0);
    g->addWidget(DtFechaDe, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("A")), 1, 2);
    g->addWidget(DtFechaA, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Nit / Centro De")), 2, 0);
    g->addWidget(EdSeleccionDe, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("A")), 2, 2);
    g->addWidget(EdSeleccionA, 2, 3);
    g->addWidget(ChkNiif, 3, 0, 1, 2);
    g->addWidget(ChkPlano, 3, 2, 1, 2);
    v->addLayout(g);
    auto *om = new QGridLayout(GbOtraMoneda);
    om->addWidget(new QLabel(QStringLiteral("Tasa :")), 0, 0);
    om->addWidget(EdTasa, 0, 1);
    om->addWidget(ChkAjuste, 0, 2, 1, 2);
    om->addWidget(new QLabel(QStringLiteral("Tipo de Comprobante :")), 1, 0);
    om->addWidget(EdTipo, 1, 1);
    om->addWidget(new QLabel(QStringLiteral("Numero Comprobante")), 1, 2);
    om->addWidget(EdNumero, 1, 3);
    om->addWidget(new QLabel(QStringLiteral("Fecha Comprobante")), 2, 0);
    om->addWidget(DtFechaComprobante, 2, 1);
    om->addWidget(new QLabel(QStringLiteral("Cuenta Gasto")), 3, 0);
    om->addWidget(EdCuentaGasto, 3, 1);
    om->addWidget(new QLabel(QStringLiteral("Cuenta Ingreso")), 3, 2);
    om->addWidget(EdCuentaIngreso, 3, 3);
    om->addWidget(BtnEjecuta, 4, 3);
    v->addWidget(GbOtraMoneda);
    auto *b = new QGridLayout;
    const QList<QPushButton *> todos{BtnPorNit, BtnPorCentro, BtnOtraMoneda, BtnIntercompanias,
                                     BtnActualizaSaldos, BtnBuscarDatos, BtnSalir};
    // Seven buttons on a 4-column grid, at row i / 4 and column i % 4. For example, Salir (index
    // 6) sits at row 1, column 2.
    for (int i = 0; i < todos.size(); ++i)
        b->addWidget(todos.at(i), i / 4, i % 4);
    v->addLayout(b);
    v->addWidget(Estado);

    buscaCuentas(this, {EdCuentaDe, EdCuentaA});
    // Refills the companies and resets the period to the working year of the selected company,
    // with the voucher date at its last day. Buscar Datos runs this again under protegerBd.
    auto datos = [this] {
        llenarCompanias(CbCompania, m_db);
        const auto a = anoDe(m_db, compania());
        DtFechaDe->setDate(a.first);
        DtFechaA->setDate(a.second);
        DtFechaComprobante->setDate(a.second);
    };
    datos();
    // The name shown is the by-third-party file, the one plano writes to.
    connect(ChkPlano, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Estado->showMessage(AuxiliaresReport::archivoPlano(AuxiliaresReport::Por::Tercero));
        else
            Estado->clearMessage();
    });
    connect(BtnPorNit, &QPushButton::clicked, this, &TFrmAuxiliaresTEnt::porNit);
    connect(BtnPorCentro, &QPushButton::clicked, this, &TFrmAuxiliaresTEnt::porCentro);
    connect(BtnOtraMoneda, &QPushButton::clicked, this, &TFrmAuxiliaresTEnt::otraMoneda);
    connect(BtnEjecuta, &QPushButton::clicked, this, &TFrmAuxiliaresTEnt::ejecuta);
    connect(BtnIntercompanias, &QPushButton::clicked, this, &TFrmAuxiliaresTEnt::intercompanias);
    connect(BtnActualizaSaldos, &QPushButton::clicked, this, &TFrmAuxiliaresTEnt::actualizaSaldos);
    connect(BtnBuscarDatos, &QPushButton::clicked, this, [this, datos] { protegerBd(datos); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

QString TFrmAuxiliaresTEnt::compania() const { return CbCompania->currentData().toString(); }

Auxiliares::Opciones TFrmAuxiliaresTEnt::opciones() const
{
    Auxiliares::Opciones o;
    o.compania = compania();
    o.cuentaDesde = EdCuentaDe->text().trimmed();
    o.cuentaHasta = EdCuentaA->text().trimmed();
    o.desde = DtFechaDe->date();
    o.hasta = DtFechaA->date();
    o.niif = ChkNiif->isChecked();
    o.seleccionDesde = EdSeleccionDe->text().trimmed();
    o.seleccionHasta = EdSeleccionA->text().trimmed();
    return o;
}

bool TFrmAuxiliaresTEnt::plano(AuxiliaresReport::Por por, const Auxiliares::Opciones &o)
{
    // With Generar Plano off, nothing is written and the result counts as success. Otherwise a
    // negative count from escribir shows its error and returns false.
    if (!ChkPlano->isChecked())
        return true;
    QString error;
    // The screen's text file is the one its status bar names.
    if (AuxiliaresReport::escribir(m_db, o, por, m_usuario, AuxiliaresReport::archivoPlano(AuxiliaresReport::Por::Tercero),
                                   &error)
        < 0) {
        avisar(error);
        return false;
    }
    return true;
}

void TFrmAuxiliaresTEnt::porNit()
{
    ejecutar(avisar, [this] {
        Auxiliares::Opciones o = opciones();
        Auxiliares::validar(m_db, o);
        // Both Nit bounds must parse as amounts; otherwise the message quotes the first bound that
        // fails.
        for (const QString &s : {o.seleccionDesde, o.seleccionHasta})
            if (!Fmt::parseAmount(s).ok)
                throw Auxiliares::AuxiliarError(QStringLiteral("El rango de Nit debe ser numérico: %1").arg(s));
        // The rows are built for m_usuario first, and the report that follows receives the same
        // user. The status bar shows how many rows construirPorDocumento returned.
        Auxiliares::Construccion c;
        c.usuario = m_usuario;
        const int filas = Auxiliares::construirPorDocumento(m_db, o, c);
        Estado->showMessage(QStringLiteral("%1 registros").arg(filas));
        plano(AuxiliaresReport::Por::Tercero, o);
        AuxiliaresReport::Informe inf = AuxiliaresReport::porDocumento(m_db, o, m_usuario);
        mostrar(inf);
    });
}

void TFrmAuxiliaresTEnt::porCentro()
{
    ejecutar(avisar, [this] {
        Auxiliares::Opciones o = opciones();
        // Centre bounds keep only their first six characters: the default 99999999999 becomes
        // 999999, while 0 stays 0.
        o.seleccionDesde = o.seleccionDesde.left(6);
        o.seleccionHasta = o.seleccionHasta.left(6);
        // Truncated before validar, so validation sees the same bounds the report gets.
        Auxiliares::validar(m_db, o);
        plano(AuxiliaresReport::Por::Centro, o);
        AuxiliaresReport::Informe inf = AuxiliaresReport::porCentro(m_db, o);
        mostrar(inf);
    });
}

void TFrmAuxiliaresTEnt::otraMoneda()
{
    ejecutar(avisar, [this] {
        const Auxiliares::Opciones o = opciones();
        Auxiliares::validar(m_db, o);
        const Fmt::Parsed tasa = Fmt::parseAmount(EdTasa->text());
        // !(value > 0) rejects zero, negatives and NaN alike, as well as text that fails to parse.
        if (!tasa.ok || !(tasa.value > 0))
            throw Auxiliares::AuxiliarError(QStringLiteral("La tasa de cambio no es válida: %1").arg(EdTasa->text()));
        Auxiliares::Construccion c;
        c.usuario = m_usuario;
        // Rows are built for m_usuario before the other-currency report, which receives the same
        // user and the rate.
        Auxiliares::construirPorDocumento(m_db, o, c);
        AuxiliaresReport::Informe inf = AuxiliaresReport::otraMoneda(m_db, o, m_usuario, tasa.value);
        mostrar(inf);
    });
}

void TFrmAuxiliaresTEnt::ejecuta()
{
    // The same checks as otraMoneda. The rate is checked before the build, so a bad rate stops
    // before construirPorDocumento runs.
    ejecutar(avisar, [this] {
        const Auxiliares::Opciones o = opciones();
        Auxiliares::validar(m_db, o);
        const Fmt::Parsed tasa = Fmt::parseAmount(EdTasa->text());
        if (!tasa.ok || !(tasa.value > 0))
            throw Auxiliares::AuxiliarError(QStringLiteral("La tasa de cambio no es válida: %1").arg(EdTasa->text()));
        Auxiliares::Construccion c;
        c.usuario = m_usuario;
        Auxiliares::construirPorDocumento(m_db, o, c);
        QString titulo;
        // With Ajuste En Cambio checked, an adjustment voucher is generated before the report and
        // the report's title names it; unchecked, the title stays empty.
        if (ChkAjuste->isChecked()) {
            // The voucher number must parse as an integer; otherwise the message quotes the typed
            // text.
            const Fmt::Parsed numero = Fmt::parseInteger(EdNumero->text(), 1);
            if (!numero.ok)
                throw Auxiliares::AuxiliarError(QStringLiteral("El número de comprobante no es válido: %1").arg(EdNumero->text()));
            Auxiliares::AjusteCambio a;
            a.compania = o.compania;
            a.tipo = EdTipo->text().trimmed();
            a.numero = int(numero.value);
            a.fecha = DtFechaComprobante->date();
            a.tasa = tasa.value;
            a.cuentaGasto = EdCuentaGasto->text().trimmed();
            a.cuentaIngreso = EdCuentaIngreso->text().trimmed();
            // Both the numeric session user and m_usuario go to the generator. Its result, the
            // number of lines, appears in the status bar.
            const int lineas = Auxiliares::generarAjusteCambio(m_db, UsuarioActual, m_usuario, a);
            Estado->showMessage(QStringLiteral("%1 lineas de ajuste").arg(lineas));
            titulo = QStringLiteral("Generacion del Comprobante Tipo :") + a.tipo + QStringLiteral("Numero : ")
                     + QString::number(a.numero) + QStringLiteral(" de Fecha : ")
                     + Fmt::formatDate(QStringLiteral("dd,mmm,yyy"), a.fecha);
        }
        AuxiliaresReport::Informe inf = AuxiliaresReport::otraMoneda(m_db, o, m_usuario, tasa.value, titulo);
        mostrar(inf);
    });
}

void TFrmAuxiliaresTEnt::actualizaSaldos()
{
    ejecutar(avisar, [this] { avisar(actualizar(m_db)); });
}

void TFrmAuxiliaresTEnt::intercompanias()
{
    ejecutar(avisar, [this] {
        const Auxiliares::Opciones o = opciones();
        Auxiliares::validar(m_db, o);
        // The child gets the validated options and the user, and its previews and messages go
        // through this window's callbacks.
        TFrmAuxiliaresTEnt1 w(m_db, o, m_usuario, this);
        w.mostrar = mostrar;
        w.avisar = avisar;
        if (abrirIntercompanias)
            abrirIntercompanias(w);
        else
            w.exec();
    });
}

// ------------------------------------------------------------ intercompany

TFrmAuxiliaresTEnt1::TFrmAuxiliaresTEnt1(QSqlDatabase db, const Auxiliares::Opciones &opciones,
                                         const QString &usuario, QWidget *parent)
    : QDialog(parent), m_db(db), m_opciones(opciones), m_usuario(usuario)
{
    // The grid lists the intercompany rows for the caller's company. m_filas keeps them in the
    // same order, so a grid row indexes m_filas directly.
    setWindowTitle(QStringLiteral("Auxiliares Intercompañias"));
    mostrar = [this](AuxiliaresReport::Informe &inf) {
        Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this);
    };
    avisar = [this](const QString &t) { aviso(this, t); };
    GrdCuentas = new QTableWidget(0, 4);
    GrdCuentas->setHorizontalHeaderLabels({QStringLiteral("Compañia Girador"), QStringLiteral("Compañia Girado"),
                                           QStringLiteral("Cuenta"), QStringLiteral("Tipo Comprobante")});
    // Read-only, with one whole row selected at a time.
    GrdCuentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdCuentas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdCuentas->setSelectionMode(QAbstractItemView::SingleSelection);
    EdCuenta1 = new QLineEdit;
    EdCuenta2 = new QLineEdit;
    BtnPorNit = new QPushButton(QStringLiteral("Listar por &Nit"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(GrdCuentas);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Cuenta")));
    h->addWidget(EdCuenta1);
    h->addWidget(new QLabel(QStringLiteral("Cuenta")));
    h->addWidget(EdCuenta2);
    h->addWidget(BtnPorNit);
    h->addWidget(BtnSalir);
    v->addLayout(h);
    resize(640, 320);
    // Loaded once, when the dialog opens.
    m_filas = Auxiliares::intercompanias(m_db, m_opciones.compania);
    for (const auto &f : m_filas) {
        const int r = GrdCuentas->rowCount();
        GrdCuentas->insertRow(r);
        const QStringList t{f.girador, f.girado, f.cuenta, f.tipo};
        for (int c = 0; c < 4; ++c)
            GrdCuentas->setItem(r, c, new QTableWidgetItem(t.at(c)));
    }
    GrdCuentas->resizeColumnsToContents();
    // Choosing a row puts its account in both fields, so the range is that one account until the
    // user edits either field.
    connect(GrdCuentas, &QTableWidget::currentCellChanged, this, [this](int fila) {
        if (fila >= 0 && fila < m_filas.size()) {
            EdCuenta1->setText(m_filas.at(fila).cuenta);
            EdCuenta2->setText(m_filas.at(fila).cuenta);
        }
    });
    // Preselecting the first row also fills the account fields, through the handler connected
    // above.
    if (!m_filas.isEmpty())
        GrdCuentas->setCurrentCell(0, 0);
    connect(BtnPorNit, &QPushButton::clicked, this, &TFrmAuxiliaresTEnt1::porNit);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmAuxiliaresTEnt1::porNit()
{
    ejecutar(avisar, [this] {
        // Refused when no row is current or the row falls outside m_filas.
        const int fila = GrdCuentas->currentRow();
        if (fila < 0 || fila >= m_filas.size())
            throw Auxiliares::AuxiliarError(QStringLiteral("Seleccione una cuenta intercompañia"));
        Auxiliares::Construccion c;
        c.usuario = m_usuario;
        // The build is limited by tipoApertura "S", the two companies of the row, the typed
        // accounts and soloTerceros.
        c.tipoApertura = QStringLiteral("S");
        c.companias = {m_filas.at(fila).girador, m_filas.at(fila).girado};
        // Blank and repeated accounts are skipped: fields A and A give one account, while A and B
        // give two, in typed order.
        for (const QString &cu : {EdCuenta1->text().trimmed(), EdCuenta2->text().trimmed()})
            if (!cu.isEmpty() && !c.cuentas.contains(cu))
                c.cuentas << cu;
        if (c.cuentas.isEmpty())
            throw Auxiliares::AuxiliarError(QStringLiteral("Indique las cuentas"));
        c.soloTerceros = true;
        // Built from the unchanged options; only the copy made for the report narrows the account
        // range.
        Auxiliares::construirPorDocumento(m_db, m_opciones, c);
        // What it found is the movement of the two accounts.
        Auxiliares::Opciones o = m_opciones;
        // The range runs from the first account collected to the last: with A and B it is A..B,
        // with a single A it is A..A.
        o.cuentaDesde = c.cuentas.first();
        o.cuentaHasta = c.cuentas.last();
        AuxiliaresReport::Informe inf = AuxiliaresReport::porDocumento(m_db, o, m_usuario);
        mostrar(inf);
    });
}

// Programs 31 and 32 open the windows by account and by third party, each as a new dialog on the
// given parent.
void registerAuxiliaresPrograms()
{
    RegistraPrograma(31, [](QWidget *parent) -> QDialog * { return new TFrmAuxiliaresEnt(parent); });
    RegistraPrograma(32, [](QWidget *parent) -> QDialog * { return new TFrmAuxiliaresTEnt(parent); });
}
