/*
 * Works on one company's vouchers. It shows debit and credit totals for a period, optionally
 * narrowed to one voucher type, recomputes the voucher header totals and lists the unbalanced
 * vouchers. Each button slot builds a Reparaciones for the current user, reads compania() and
 * periodo() from the combos, and shows any ReparacionError as a message. The single grid is
 * shared: at opening it holds the rows from mostrarLineasEnResumen, and mirarDescuadres replaces
 * them with its own columns. The third-party window opens modally through abrirSinTerceros, which
 * can be replaced.
 */
#include "UntUtilidadesDescuadres.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "Format.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"
#include "Reparaciones.h"
#include "Session.h"
#include "UntMovimientoSinTerceros.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
// One amount mask shared by the total labels and the grid's amount cells.
const QString kMascara = QStringLiteral("###,###.00");
}

TFrmUtilidadesDescuadres::TFrmUtilidadesDescuadres(QWidget *parent) : TFrmUtilidadesDescuadres(Db::database(), parent)
{
}

TFrmUtilidadesDescuadres::TFrmUtilidadesDescuadres(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Comprobantes Descuadrados"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // The window lives on the stack and exec blocks until it closes. It reuses m_db and is
    // destroyed on return.
    abrirSinTerceros = [this](QWidget *parent) {
        TFrmMovimientoSinTerceros w(m_db, parent);
        w.exec();
    };

    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(30);
    CmbPeriodo = new QComboBox;
    for (int m = 1; m <= 12; ++m)
        CmbPeriodo->addItem(QString::number(m), m);
    CmbPeriodo->addItem(QStringLiteral("Todo el año"), 0);
    // Starts with voucher type 01, so Ejecuta Por Tipo has a value from the outset.
    EdtTipo = new QLineEdit(QStringLiteral("01"));
    EdtTipo->setMaximumWidth(90);
    BtnTotal = new QPushButton(QStringLiteral("Ejecuta Total"));
    BtnPorTipo = new QPushButton(QStringLiteral("Ejecuta Por Tipo"));
    BtnDescuadre = new QPushButton(QStringLiteral("Descuadre Comprobantes"));
    BtnMirar = new QPushButton(QStringLiteral("Mirar Descuadre Comprobantes"));
    BtnSinTerceros = new QPushButton(QStringLiteral("Movimiento Sin  Terceros"));
    LblDebitos = new QLabel;
    LblCreditos = new QLabel;
    LblDebitosTipo = new QLabel;
    LblCreditosTipo = new QLabel;
    for (QLabel *l : {LblDebitos, LblCreditos, LblDebitosTipo, LblCreditosTipo}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(130);
        l->setFrameShape(QFrame::StyledPanel);
    }

    auto *datos = new QFormLayout;
    datos->addRow(QStringLiteral("Compañia"), CmbCompania);
    datos->addRow(QStringLiteral("Periodo"), CmbPeriodo);
    datos->addRow(QStringLiteral("Tipo Comprobante"), EdtTipo);

    auto *totales = new QGroupBox;
    auto *tl = new QGridLayout(totales);
    tl->addWidget(new QLabel(QStringLiteral("Debitos")), 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("Creditos")), 0, 2);
    tl->addWidget(BtnTotal, 1, 0);
    tl->addWidget(LblDebitos, 1, 1);
    tl->addWidget(LblCreditos, 1, 2);
    tl->addWidget(BtnPorTipo, 2, 0);
    tl->addWidget(LblDebitosTipo, 2, 1);
    tl->addWidget(LblCreditosTipo, 2, 2);

    auto *arriba = new QHBoxLayout;
    arriba->addLayout(datos);
    arriba->addWidget(totales);
    arriba->addStretch(1);

    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnDescuadre);
    botones->addWidget(BtnMirar);
    botones->addWidget(BtnSinTerceros);
    botones->addStretch(1);

    Modelo = new QStandardItemModel(this);
    Grid = new QTableView;
    Grid->setModel(Modelo);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setWordWrap(false);
    Grid->verticalHeader()->hide();
    ajustarColumnas(Grid);
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addLayout(botones);
    layout->addWidget(Grid, 1);
    layout->addWidget(Estado);
    resize(960, 600);

    // The company list and the summary-account lines load once, at opening. lineasEnCuentasResumen
    // takes no company, so its list does not follow the combo.
    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        mostrarLineasEnResumen();
    });
    connect(BtnTotal, &QPushButton::clicked, this, &TFrmUtilidadesDescuadres::ejecutaTotal);
    connect(BtnPorTipo, &QPushButton::clicked, this, &TFrmUtilidadesDescuadres::ejecutaPorTipo);
    connect(BtnDescuadre, &QPushButton::clicked, this, &TFrmUtilidadesDescuadres::descuadreComprobantes);
    connect(BtnMirar, &QPushButton::clicked, this, &TFrmUtilidadesDescuadres::mirarDescuadres);
    connect(BtnSinTerceros, &QPushButton::clicked, this, [this] { abrirSinTerceros(this); });
}

int TFrmUtilidadesDescuadres::periodo() const { return CmbPeriodo->currentData().toInt(); }

// The lines with an amount on accounts that are not posting accounts.
void TFrmUtilidadesDescuadres::mostrarLineasEnResumen()
{
    // clear() drops the header labels too, so they are set again here; mirarDescuadres does the
    // same with its own five columns.
    Modelo->clear();
    Modelo->setHorizontalHeaderLabels({QStringLiteral("Cia."), QStringLiteral("Tipo"), QStringLiteral("Numero"),
                                       QStringLiteral("Item"), QStringLiteral("Cuenta"), QStringLiteral("Movimiento"),
                                       QStringLiteral("Fecha"), QStringLiteral("Valor"), QStringLiteral("Detalle")});
    for (const Reparaciones::Linea &l : Reparaciones(m_db, UsuarioActual).lineasEnCuentasResumen()) {
        auto *valor = new QStandardItem(Fmt::formatFloat(kMascara, l.valor));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Modelo->appendRow({new QStandardItem(l.compania), new QStandardItem(l.tipo),
                           new QStandardItem(QString::number(l.numero)), new QStandardItem(QString::number(l.item)),
                           new QStandardItem(l.cuenta), new QStandardItem(l.movimiento),
                           new QStandardItem(l.fecha.toString(QStringLiteral("dd/MM/yyyy"))), valor,
                           new QStandardItem(l.detalle)});
    }
}

void TFrmUtilidadesDescuadres::ejecutaTotal()
{
    protegerBd([&] {
        try {
            // Fills only the first pair of labels; the by-type pair keeps whatever it showed last.
            const Reparaciones::Totales t = Reparaciones(m_db, UsuarioActual).totales(compania(), periodo());
            LblDebitos->setText(Fmt::formatFloat(kMascara, t.debitos));
            LblCreditos->setText(Fmt::formatFloat(kMascara, t.creditos));
        } catch (const ReparacionError &e) {
            mostrar(e.mensaje);
        }
    });
}

void TFrmUtilidadesDescuadres::ejecutaPorTipo()
{
    protegerBd([&] {
        try {
            // A blank or all-space type stops before any query. The return leaves only the lambda,
            // and the untrimmed text is what gets passed on otherwise.
            if (EdtTipo->text().trimmed().isEmpty()) {
                mostrar(QStringLiteral("Falta el Tipo Comprobante"));
                return;
            }
            const Reparaciones::Totales t =
                Reparaciones(m_db, UsuarioActual).totales(compania(), periodo(), EdtTipo->text());
            LblDebitosTipo->setText(Fmt::formatFloat(kMascara, t.debitos));
            LblCreditosTipo->setText(Fmt::formatFloat(kMascara, t.creditos));
        } catch (const ReparacionError &e) {
            mostrar(e.mensaje);
        }
    });
}

void TFrmUtilidadesDescuadres::descuadreComprobantes()
{
    protegerBd([&] {
        try {
            Estado->showMessage(QStringLiteral("[%1] Recalculando los totales de los comprobantes...").arg(compania()));
            // The wait cursor goes on after the status message. Each path below restores it
            // exactly once, so the override cursor stack stays balanced.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const int n = Reparaciones(m_db, UsuarioActual).recalcularTotales(compania());
            QApplication::restoreOverrideCursor();
            // n is the count recalcularTotales returns, e.g. 42 → "[<<<  Termino Ok  >>>>] 42
            // comprobantes".
            Estado->showMessage(QStringLiteral("[<<<  Termino Ok  >>>>] %1 comprobantes").arg(n));
        } catch (const ReparacionError &e) {
            QApplication::restoreOverrideCursor();
            mostrar(e.mensaje);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            // Any other exception also restores the cursor first and is then rethrown out of the
            // lambda unchanged.
            throw;
        }
    });
}

void TFrmUtilidadesDescuadres::mirarDescuadres()
{
    protegerBd([&] {
        try {
            // The query runs before the model is cleared, so a ReparacionError leaves the previous
            // grid contents in place.
            const QVector<Reparaciones::Descuadre> d = Reparaciones(m_db, UsuarioActual).descuadres(compania());
            Modelo->clear();
            Modelo->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Numero"), QStringLiteral("Fecha"),
                                               QStringLiteral("Debitos"), QStringLiteral("Creditos")});
            for (const Reparaciones::Descuadre &x : d) {
                auto *db = new QStandardItem(Fmt::formatFloat(kMascara, x.debitos));
                auto *cr = new QStandardItem(Fmt::formatFloat(kMascara, x.creditos));
                db->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                cr->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                Modelo->appendRow({new QStandardItem(x.tipo), new QStandardItem(QString::number(x.numero)),
                                   new QStandardItem(x.fecha.toString(QStringLiteral("dd/MM/yyyy"))), db, cr});
            }
            // Reports the number of rows listed, e.g. 3 → "3 comprobantes descuadrados". With
            // none, the grid is still replaced by the empty five columns.
            Estado->showMessage(QStringLiteral("%1 comprobantes descuadrados").arg(d.size()));
        } catch (const ReparacionError &e) {
            mostrar(e.mensaje);
        }
    });
}
