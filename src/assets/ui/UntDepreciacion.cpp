/*
 * A dialog that runs the depreciation of one company and shows the asset balances the run will
 * use. The constructor first checks that the five tables it reads can be opened, then fills the
 * company label, the voucher types for the chosen kind and the proposed number. Cargar fills the
 * grid, locks the number and enables Ejecutar. Changing the kind or picking a voucher type
 * disables Ejecutar again, and so does a finished run. Ejecutar checks the date and number, builds
 * a Depreciacion::Opciones and calls Depreciacion::ejecutar. For kind "REV 2649" it opens the
 * reversal dialog instead. Every message goes through the replaceable mostrar hook.
 */
#include "UntDepreciacion.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DateBox.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntActualizaSaldos.h"
#include "UntDepreciacionReverza.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// Mask for the "Valor Activo" and "Saldo Activo" columns of the grid.
const QString kMascara = QStringLiteral("###,###.00.");
}

// Uses the default connection, the current company of DmContabilidad (an empty code when there is
// none) and the current user.
TFrmDepreciacion::TFrmDepreciacion(QWidget *parent)
    : TFrmDepreciacion(Db::database(), DmContabilidad ? DmContabilidad->companiaActual() : QString(), UsuarioActual, parent)
{
}

// The company code is trimmed once here, and every query and run afterwards uses that trimmed
// value.
TFrmDepreciacion::TFrmDepreciacion(QSqlDatabase db, const QString &compania, int usuario, QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania.trimmed()), m_usuario(usuario)
{
    setWindowTitle(QStringLiteral("Depreciacion"));
    // The three hooks are public members, so a caller can replace these modal defaults after
    // construction.
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // The reversal dialog is built on the stack with this dialog's connection, company and user,
    // and is gone once exec() returns.
    abrirReversa = [this] {
        TFrmDepreciacionReverza r(m_db, m_compania, m_usuario, this);
        r.exec();
    };
    actualizarSaldos = [this] {
        TFrmActualizaSaldos a(m_db, this);
        a.exec();
    };

    LblCompania = new QLabel;
    CmbTipo = new QComboBox;
    // The order of these items matters. clase() maps index 0 to Fiscal and indexes 1 and 2 to
    // Niif. ejecutar() treats index 2 as the reversal.
    CmbTipo->addItems({QStringLiteral("2649"), QStringLiteral("NIIF"), QStringLiteral("REV 2649")});
    CmbPeriodicidad = new QComboBox;
    CmbPeriodicidad->addItems({QStringLiteral("Anual"), QStringLiteral("Mensual")});
    // The default is "Mensual"; ejecutar() reads index 1 as a monthly run.
    CmbPeriodicidad->setCurrentIndex(1);
    CmbComprobante = new QComboBox;
    CmbComprobante->setMinimumContentsLength(30);
    EdtFecha = new DateBox(QDate::currentDate());
    EdtFecha->setName(QStringLiteral("la fecha de la depreciación"));
    EdtNumero = new QLineEdit;
    EdtNumero->setMaximumWidth(120);
    BtnCargar = new QPushButton(QStringLiteral("Cargar Saldos"));
    BtnEjecutar = new QPushButton(QStringLiteral("<<>> &Ejecutar"));
    // Only cargar() enables Ejecutar, so a run always follows a load of the balances.
    BtnEjecutar->setEnabled(false);
    BtnActualizaSaldos = new QPushButton(QStringLiteral("Actualiza Saldos"));
    BtnSalir = new QPushButton(QStringLiteral("<< &Salir"));
    // The seven columns match, in order, the seven texts cargar() builds for each balance.
    Grid = new QTableWidget(0, 7);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Placa Activo"), QStringLiteral("Cuenta Debito"),
                                     QStringLiteral("Cuenta Credito"), QStringLiteral("Porcentaje Anual"),
                                     QStringLiteral("Valor Activo"), QStringLiteral("Saldo Activo")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->setDefaultSectionSize(22);

    auto *datos = new QGroupBox;
    auto *f = new QFormLayout(datos);
    f->addRow(QStringLiteral("Compañía"), LblCompania);
    f->addRow(QStringLiteral("Tipo"), CmbTipo);
    f->addRow(QStringLiteral("Periodicidad"), CmbPeriodicidad);
    f->addRow(QStringLiteral("Comprobante"), CmbComprobante);
    f->addRow(QStringLiteral("Fecha"), EdtFecha);
    f->addRow(QStringLiteral("Número"), EdtNumero);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnCargar);
    botones->addWidget(BtnEjecutar);
    botones->addWidget(BtnActualizaSaldos);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    datos->setMaximumWidth(560);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(datos);
    arriba->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(Grid, 1);
    layout->addLayout(botones);
    resize(1000, 600);

    // Each table the run reads is opened first; a failure is told and the
    // window stays open.
    const std::pair<const char *, QString> tablas[] = {
        {"COMPANIA", QStringLiteral("Error al abrir compañia")},
        {"TIPOCOMPROBANTE", QStringLiteral("Error al abrir Tipo de Comprobantes")},
        {"PLANUNICOCUENTAS", QStringLiteral("Error al abrir Puc")},
        {"COMPROBANTECONTABLE", QStringLiteral("Error al abrir Los Comprobantes")},
        {"MOVIMIENTOCONTABLE", QStringLiteral("Error al abrir Movimiento Contable")},
    };
    // Each table gets a one-row probe. A Db::DbError adds that table's message and the loop goes
    // on, so every table that fails is reported, not only the first.
    for (const auto &[tabla, mensaje] : tablas) {
        try {
            Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(QString::fromLatin1(tabla)));
        } catch (const Db::DbError &) {
            m_erroresAlAbrir << mensaje;
        }
    }
    // The call is queued, so the joined messages are shown from the event loop after the
    // constructor has returned. erroresAlAbrir() exposes the same list.
    if (!m_erroresAlAbrir.isEmpty())
        QMetaObject::invokeMethod(this, [this] { mostrar(m_erroresAlAbrir.join(QLatin1Char('\n'))); }, Qt::QueuedConnection);
    // The order matters: proponerNumero reads the voucher type that llenarComprobantes has just
    // made current.
    protegerBd([&] {
        const QString nombre = Db::valueText(
            Db::scalar(m_db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {m_compania}));
        LblCompania->setText(m_compania + QStringLiteral(" - ") + nombre);
        llenarComprobantes();
        proponerNumero();
    });
    ajustarColumnas(Grid);
    // A new kind calls tipoCambiado(), which needs a different set of voucher types and a new
    // proposed number.
    connect(CmbTipo, &QComboBox::currentIndexChanged, this, [this] { tipoCambiado(); });
    // activated fires only on a choice made by the user. The grid loaded earlier no longer
    // matches, so Ejecutar goes off and the number becomes editable until the next load.
    connect(CmbComprobante, &QComboBox::activated, this, [this] {
        BtnEjecutar->setEnabled(false);
        EdtNumero->setEnabled(true);
        protegerBd([&] { proponerNumero(); });
    });
    // A new date only re-proposes the number. It leaves Ejecutar and the loaded grid as they are.
    connect(EdtFecha, &QDateEdit::dateChanged, this, [this] { protegerBd([&] { proponerNumero(); }); });
    connect(BtnCargar, &QPushButton::clicked, this, [this] { protegerBd([&] { cargar(); }); });
    connect(BtnEjecutar, &QPushButton::clicked, this, &TFrmDepreciacion::ejecutar);
    connect(BtnActualizaSaldos, &QPushButton::clicked, this, [this] { actualizarSaldos(); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

// Any kind other than "2649" counts as Niif, including "REV 2649".
Depreciacion::Clase TFrmDepreciacion::clase() const
{
    return CmbTipo->currentIndex() == 0 ? Depreciacion::Clase::Fiscal : Depreciacion::Clase::Niif;
}

// The list is cleared first so a refill replaces it instead of appending. The fiscal kind lists
// types whose TIPO is "5", the others types whose TIPO is "X". Each item shows the description and
// stores the type code as its data.
void TFrmDepreciacion::llenarComprobantes()
{
    CmbComprobante->clear();
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                          "CODIGOCOMPANIA = ? AND TIPO = ? ORDER BY CODIGOTIPOCOMPROBANTE"),
                           {m_compania, clase() == Depreciacion::Clase::Fiscal ? QStringLiteral("5") : QStringLiteral("X")});
    while (Db::next(q))
        CmbComprobante->addItem(Db::text(q, 1), Db::text(q, 0));
}

// Run both when the kind changes and when a type is chosen, so the number and Ejecutar never stay
// from a load of another kind.
void TFrmDepreciacion::tipoCambiado()
{
    BtnEjecutar->setEnabled(false);
    EdtNumero->setEnabled(true);
    protegerBd([&] {
        llenarComprobantes();
        proponerNumero();
    });
}

// The number the run would take now: the next of the chosen type. It stays
// editable: a number already used by a run of the same kind is replaced.
void TFrmDepreciacion::proponerNumero()
{
    // When the company has no voucher type of the kind, there is no current data and the number
    // field is left blank.
    const QString tipo = CmbComprobante->currentData().toString();
    EdtNumero->setText(tipo.isEmpty() ? QString()
                                      : QString::number(Depreciacion::numeroPropuesto(m_db, m_compania, tipo)));
}

void TFrmDepreciacion::cargar()
{
    // One grid row per returned balance, in the order Depreciacion::saldos gives them. setRowCount
    // first resizes the grid, then each cell gets a new item.
    const QVector<Depreciacion::Saldo> filas = Depreciacion::saldos(m_db, m_compania);
    Grid->setRowCount(int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const Depreciacion::Saldo &s = filas[i];
        const QStringList textos = {s.cuenta,
                                    s.placa,
                                    s.cuentaDebito,
                                    s.cuentaCredito,
                                    Fmt::formatFloat(QStringLiteral("##0.##"), s.porcentaje),
                                    Fmt::formatFloat(kMascara, s.saldo),
                                    Fmt::formatFloat(kMascara, s.saldoAd())};
        for (int c = 0; c < textos.size(); ++c) {
            auto *it = new QTableWidgetItem(textos[c]);
            // Columns 4 to 6 (percentage and the two amounts) are right-aligned.
            if (c >= 4)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(i, c, it);
        }
    }
    ajustarColumnas(Grid);
    // The number is locked while the loaded grid stands. Kind and voucher changes undo this pair
    // of settings.
    EdtNumero->setEnabled(false);
    BtnEjecutar->setEnabled(true);
}

bool TFrmDepreciacion::ejecutar()
{
    // "REV 2649" runs nothing here. It opens the reversal dialog and reports success whatever
    // happens there.
    if (CmbTipo->currentIndex() == 2) {
        abrirReversa();
        BtnEjecutar->setEnabled(false);
        return true;
    }
    // The date is checked before the number. Either failure shows its text and returns false,
    // leaving Ejecutar enabled for another try.
    const QString problema = EdtFecha->problem();
    if (!problema.isEmpty()) {
        mostrar(problema);
        return false;
    }
    const Fmt::Parsed n = Fmt::parseInteger(EdtNumero->text().trimmed(), 1);
    if (!n.ok) {
        mostrar(QStringLiteral("Número de comprobante: ") + n.error);
        return false;
    }
    Depreciacion::Opciones op;
    op.compania = m_compania;
    op.clase = clase();
    op.tipo = CmbComprobante->currentData().toString();
    op.fecha = EdtFecha->date();
    op.mensual = CmbPeriodicidad->currentIndex() == 1;
    // The proposed number is a forecast: the next free one is taken when the
    // voucher is written. Any other number is written as typed, replacing a
    // voucher there only when this kind of run wrote it.
    const int numero = int(n.value);
    // The proposal is worked out again at this moment. If the field holds 15 and 15 is still the
    // next number, 0 is sent and the writer takes the next free one. If another voucher has taken
    // 15 in the meantime, the proposal is now 16 and 15 is sent as typed.
    op.numero = numero == Depreciacion::numeroPropuesto(m_db, m_compania, op.tipo) ? 0 : numero;
    try {
        // The field then shows the number actually written, which can differ from the one typed.
        // Disabling Ejecutar means another run needs a new load.
        const Depreciacion::Resultado r = Depreciacion::ejecutar(m_db, m_usuario, op);
        EdtNumero->setText(QString::number(r.numero));
        BtnEjecutar->setEnabled(false);
        mostrar(Depreciacion::kProcesoCompletado + QStringLiteral("\nComprobante %1 %2: %3 activos, %4")
                                                      .arg(r.tipo)
                                                      .arg(r.numero)
                                                      .arg(r.activos)
                                                      .arg(Fmt::formatFloat(QStringLiteral("###,###.00"), r.total)));
        return true;
    } catch (const ActivosError &e) {
        mostrar(e.mensaje);
    } catch (const Db::DbError &e) {
        mostrar(Depreciacion::kTransaccionDevuelta + QStringLiteral("\n") + e.message());
    }
    return false;
}
