/*
 * Builds the year's movement for each account in a range, either for the whole company or for one
 * cost centre, as a spreadsheet. Choosing a company also selects it in DmContabilidad when that
 * exists, and shows its working year. A double click on either range field opens the account
 * search. generar collects the parameters, has MovimientoCuentas compute the result and fill a new
 * workbook, then reports where the sheet was saved or shows the session's message. The account
 * search, the messages and the balance-update screen go through function members that can be
 * replaced.
 */
#include "UntMovimientoCuentas.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"
#include "SpreadsheetSession.h"
#include "UntActualizaSaldos.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmMovimientoCuentas::TFrmMovimientoCuentas(QWidget *parent) : TFrmMovimientoCuentas(Db::database(), parent) {}

TFrmMovimientoCuentas::TFrmMovimientoCuentas(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Movimiento Por Cuenta"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    buscarCuenta = [this] { return LedgerUi::buscarCuenta(this); };
    // Opens the balance update screen modally on this dialog's connection.
    actualizaSaldos = [this](QWidget *parent) {
        TFrmActualizaSaldos w(m_db, parent);
        w.exec();
    };

    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(30);
    LblAno = new QLabel;
    // The default range runs from "1" to "9". The range is passed as text to MovimientoCuentas
    // without any check here.
    EdtDe = new QLineEdit(QStringLiteral("1"));
    EdtA = new QLineEdit(QStringLiteral("9"));
    for (QLineEdit *e : {EdtDe, EdtA}) {
        e->setMaxLength(15);
        e->setMaximumWidth(140);
        e->setToolTip(QStringLiteral("Doble clic: buscar la cuenta"));
        // Lets eventFilter turn a double click into the account search.
        e->installEventFilter(this);
    }
    CmbCentroCosto = new QComboBox;
    CmbCentroCosto->setMinimumContentsLength(30);
    BtnMovimiento = new QPushButton(QStringLiteral("Movimiento Año"));
    BtnMovimientoCC = new QPushButton(QStringLiteral("Movimiento Año x CC"));
    BtnActualizaSaldos = new QPushButton(QStringLiteral("Actualiza Saldos"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *filaCompania = new QHBoxLayout;
    filaCompania->addWidget(CmbCompania, 1);
    filaCompania->addWidget(LblAno);
    auto *cuentas = new QGroupBox(QStringLiteral(" Cuenta "));
    auto *cl = new QFormLayout(cuentas);
    cl->addRow(QStringLiteral("De"), EdtDe);
    cl->addRow(QStringLiteral("A"), EdtA);
    auto *datos = new QFormLayout;
    datos->addRow(QStringLiteral("Compañia"), filaCompania);
    datos->addRow(cuentas);
    datos->addRow(QStringLiteral("Centro de Costos"), CmbCentroCosto);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BtnMovimiento, BtnMovimientoCC, BtnActualizaSaldos})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(datos);
    layout->addLayout(botones);
    layout->addWidget(Estado);
    resize(620, 240);

    // Companies are filled first. companiaElegida is called here because the combo's signal is
    // connected only afterwards. Each cost centre is shown as "code - description", with the code
    // as its data.
    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        companiaElegida();
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO "
                                                    "ORDER BY CODIGOCENTROCOSTO"));
        while (Db::next(q))
            CmbCentroCosto->addItem(QStringLiteral("%1 - %2").arg(Db::text(q, 0), Db::text(q, 1)), Db::text(q, 0));
    });
    connect(CmbCompania, &QComboBox::currentIndexChanged, this, [this] {
        protegerBd([&] {
            // Changing company here changes the selected company in DmContabilidad too, not just
            // in this dialog.
            if (DmContabilidad)
                DmContabilidad->seleccionarCompania(CmbCompania->currentData().toString());
            companiaElegida();
        });
    });
    // Typing in "De" copies the text into "A", so one account needs only one entry; editing "A"
    // afterwards widens the range. Typing 1105 sets both fields to 1105.
    connect(EdtDe, &QLineEdit::textEdited, EdtA, &QLineEdit::setText);
    connect(BtnMovimiento, &QPushButton::clicked, this, &TFrmMovimientoCuentas::movimientoAno);
    connect(BtnMovimientoCC, &QPushButton::clicked, this, &TFrmMovimientoCuentas::movimientoAnoCC);
    connect(BtnActualizaSaldos, &QPushButton::clicked, this, [this] { actualizaSaldos(this); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmMovimientoCuentas::companiaElegida()
{
    // An empty year leaves the label blank.
    const QString ano = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                                 {CmbCompania->currentData().toString()}));
    LblAno->setText(ano.isEmpty() ? QString() : QStringLiteral("Año ") + ano);
}

bool TFrmMovimientoCuentas::eventFilter(QObject *watched, QEvent *event)
{
    // The account found is written to whichever field was double clicked; an empty result leaves
    // the field unchanged. setText does not fire textEdited, so a search in "De" does not copy the
    // account into "A".
    if ((watched == EdtDe || watched == EdtA) && event->type() == QEvent::MouseButtonDblClick) {
        const QString cuenta = buscarCuenta();
        if (!cuenta.isEmpty())
            static_cast<QLineEdit *>(watched)->setText(cuenta);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmMovimientoCuentas::movimientoAno() { generar(false); }
void TFrmMovimientoCuentas::movimientoAnoCC() { generar(true); }

void TFrmMovimientoCuentas::generar(bool porCentro)
{
    MovimientoCuentas::Parametros p;
    p.compania = CmbCompania->currentData().toString();
    p.desde = EdtDe->text();
    p.hasta = EdtA->text();
    // A cost centre is required only for the per-centre version, and the check happens before any
    // database work.
    if (porCentro) {
        p.centroCosto = CmbCentroCosto->currentData().toString();
        if (p.centroCosto.isEmpty()) {
            mostrar(QStringLiteral("Escoja el centro de costos"));
            return;
        }
    }
    protegerBd([&] {
        try {
            // The wait cursor is restored on every path: after show, in the MovimientoError
            // handler, or before rethrowing any other exception to protegerBd.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const MovimientoCuentas::Resultado r = MovimientoCuentas(m_db).calcular(p);
            SpreadsheetSession s;
            MovimientoCuentas::llenarHoja(s.newWorkbook(porCentro ? QStringLiteral("Movimiento Cuentas CC")
                                                                  : QStringLiteral("Movimiento Cuentas")),
                                          r);
            // When show returns false, the session's message replaces the status text; m_ultimo is
            // stored in both cases.
            const bool visible = s.show();
            QApplication::restoreOverrideCursor();
            m_ultimo = s.filePath();
            if (!visible)
                mostrar(s.message());
            else
                Estado->showMessage(QStringLiteral("%1 cuentas; hoja guardada en %2").arg(r.cuentas.size()).arg(m_ultimo));
        } catch (const MovimientoError &e) {
            QApplication::restoreOverrideCursor();
            mostrar(e.mensaje);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
    });
}
