/*
 * Deletes a range of one company's vouchers of one type after a confirmation. The type combo is
 * refilled from TIPOCOMPROBANTE whenever the company changes, and it holds the type code as item
 * data, which tipo() returns. Typing an initial number copies it into the final field, and leaving
 * the final field warns when it is below the initial one. ejecutar hands the company, type and
 * both numbers to Reparaciones::revisarEliminacion, shows the checked range in the status bar and
 * asks confirmar. Only on yes does it call eliminar.
 */
#include "UntUtilidadesElimina.h"

#include "Database.h"
#include "Format.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"
#include "Reparaciones.h"
#include "Session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmUtilidadesElimina::TFrmUtilidadesElimina(QWidget *parent) : TFrmUtilidadesElimina(Db::database(), parent) {}

TFrmUtilidadesElimina::TFrmUtilidadesElimina(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Elimina Movimiento"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    confirmar = [this](const QString &t) {
        return QMessageBox::question(this, windowTitle(), t, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };

    CmbCompania = new QComboBox;
    CmbTipo = new QComboBox;
    CmbTipo->setMinimumContentsLength(24);
    EdtInicial = new QLineEdit;
    EdtFinal = new QLineEdit;
    for (QLineEdit *e : {EdtInicial, EdtFinal})
        e->setMaximumWidth(140);
    BtnOk = new QPushButton(QStringLiteral("&OK"));
    BtnCancel = new QPushButton(QStringLiteral("&Cancel"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Compañia"), CmbCompania);
    form->addRow(QStringLiteral("Tipo de Comprobante"), CmbTipo);
    form->addRow(QStringLiteral("Comprobante Inicial"), EdtInicial);
    form->addRow(QStringLiteral("Al"), EdtFinal);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnOk);
    botones->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botones);
    layout->addWidget(Estado);
    resize(480, 230);

    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        llenarTipos();
    });
    // Connected after the first fill, so loading the companies above does not trigger it;
    // llenarTipos is called there directly instead.
    connect(CmbCompania, &QComboBox::currentIndexChanged, this, [this] { protegerBd([&] { llenarTipos(); }); });
    // textEdited fires only for the user's typing, not for setText, so Al follows the initial
    // number without a loop. Typing 120 sets Al to 120, a one-voucher range, until Al itself is
    // edited.
    connect(EdtInicial, &QLineEdit::textEdited, EdtFinal, &QLineEdit::setText);
    connect(EdtFinal, &QLineEdit::editingFinished, this, &TFrmUtilidadesElimina::revisarFinal);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmUtilidadesElimina::ejecutar);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmUtilidadesElimina::llenarTipos()
{
    CmbTipo->clear();
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, DESCRIPCION FROM TIPOCOMPROBANTE WHERE "
                                          "CODIGOCOMPANIA = ? ORDER BY CODIGOTIPOCOMPROBANTE"),
                           {CmbCompania->currentData().toString()});
    // Each item's text is "code - description" and its data is the code alone, in code order.
    while (Db::next(q))
        CmbTipo->addItem(QStringLiteral("%1 - %2").arg(Db::text(q, 0), Db::text(q, 1)), Db::text(q, 0));
}

// Leaving "Al" with a number below the initial one.
void TFrmUtilidadesElimina::revisarFinal()
{
    const Fmt::Parsed a = Fmt::parseInteger(EdtInicial->text());
    const Fmt::Parsed b = Fmt::parseInteger(EdtFinal->text());
    // Warns only when both fields parse as integers and the final is lower, e.g. 120 and 100.
    // Focus goes back to Al, but OK is not blocked.
    if (a.ok && b.ok && b.value < a.value) {
        mostrar(QStringLiteral("Comprobante Final menor al Inicial"));
        EdtFinal->setFocus();
    }
}

void TFrmUtilidadesElimina::ejecutar()
{
    protegerBd([&] {
        Reparaciones r(m_db, UsuarioActual);
        try {
            const Reparaciones::Rango rango =
                r.revisarEliminacion(CmbCompania->currentData().toString(), tipo(), EdtInicial->text(), EdtFinal->text());
            // The checked range shows in the status bar before the question, so it stays visible
            // while the user decides.
            Estado->showMessage(QStringLiteral("[%1] [%2] [%3] al [%4]")
                                    .arg(rango.compania, rango.tipo)
                                    .arg(rango.inicial)
                                    .arg(rango.final));
            // Declining returns before eliminar, so nothing is deleted.
            if (!confirmar(Reparaciones::kConfirmar + QLatin1Char('\n') + rango.descripcion()))
                return;
            r.eliminar(rango);
            mostrar(Reparaciones::kBorradoCompleto);
        } catch (const ReparacionError &e) {
            // A ReparacionError from the check or from the deletion is shown and ends the run.
            mostrar(e.mensaje);
        }
    });
}
