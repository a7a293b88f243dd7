#include "UntActualizaSaldos.h"

#include "ActualizacionSaldos.h"
#include "BalanceUi.h"
#include "Database.h"
#include "UserMessage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFrmActualizaSaldos::TFrmActualizaSaldos(QWidget *parent) : TFrmActualizaSaldos(Db::database(), parent) {}

TFrmActualizaSaldos::TFrmActualizaSaldos(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("ACTUALIZACIÒN DE SALDOS"));
    avisar = [this](const QString &texto) { BalanceUi::aviso(this, texto); };

    ChkCuenta = new QCheckBox(QStringLiteral("? Cuenta"));
    ChkCuenta->setChecked(true);
    ChkCuentaNit = new QCheckBox(QStringLiteral("? Cuenta Nit"));
    ChkCuentaNit->setChecked(true);
    ChkCentroCosto = new QCheckBox(QStringLiteral("? Cuenta Por Centro de Costos"));
    ChkProducto = new QCheckBox(QStringLiteral("? Cuenta Centro Por Producto"));
    ChkPlaca = new QCheckBox(QStringLiteral("? Placa (Activos Fijos)"));
    BtnActualizar = new QPushButton(QStringLiteral("ACTUALIZAR"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);
    auto *nota = new QLabel(QStringLiteral("Ejecute esta actualización cada vez que modifique un mes ya terminado: "
                                           "los auxiliares toman de estas tablas los saldos anteriores."));
    nota->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *c : {ChkCuenta, ChkCuentaNit, ChkCentroCosto, ChkProducto, ChkPlaca})
        layout->addWidget(c);
    layout->addWidget(nota);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnActualizar);
    botones->addWidget(BtnSalir);
    layout->addLayout(botones);
    layout->addWidget(Estado);
    resize(440, 280);

    connect(BtnActualizar, &QPushButton::clicked, this, &TFrmActualizaSaldos::actualizar);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmActualizaSaldos::actualizar()
{
    ActualizacionSaldos a(m_db);
    a.progreso = [this](const QString &estado) {
        Estado->showMessage(estado);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ActualizacionSaldos::Seleccion s;
    s.cuenta = ChkCuenta->isChecked();
    s.cuentaNit = ChkCuentaNit->isChecked();
    s.centroCosto = ChkCentroCosto->isChecked();
    s.producto = ChkProducto->isChecked();
    s.placa = ChkPlaca->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnActualizar->setEnabled(false);
    // Each table is refreshed whole or left as it was; the user is told which
    // ones were not refreshed and why.
    QString fallo;
    try {
        const ActualizacionSaldos::Resultado r = a.actualizar(s);
        Estado->showMessage(QStringLiteral("Actualizadas: %1").arg(r.actualizadas.join(QStringLiteral(", "))));
        QStringList lineas;
        for (int i = 0; i < r.ignoradas.size(); ++i)
            lineas << r.ignoradas.at(i) + QStringLiteral(": ") + r.motivos.at(i);
        if (!lineas.isEmpty())
            fallo = QStringLiteral("No se actualizaron estas tablas; quedaron como estaban:\n") + lineas.join(QLatin1Char('\n'));
    } catch (const Db::DbError &e) {
        const QStringList hechas = a.hecho().actualizadas;
        Estado->showMessage(QStringLiteral("Actualizadas: %1").arg(hechas.join(QStringLiteral(", "))));
        fallo = QStringLiteral("No se actualizó %1; quedó como estaba y no se siguió con las demás tablas:\n%2")
                    .arg(a.fallida(), Db::userMessage(e));
        if (!hechas.isEmpty())
            fallo += QStringLiteral("\nSí se actualizaron: ") + hechas.join(QStringLiteral(", "));
    }
    BtnActualizar->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!fallo.isNull())
        avisar(fallo);
}
