#include "UntActualizaSaldos.h"

#include "ActualizacionSaldos.h"
#include "BalanceUi.h"
#include "Database.h"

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
    QString fallo;
    try {
        const ActualizacionSaldos::Resultado r = a.actualizar(s);
        Estado->showMessage(QStringLiteral("Actualizadas: %1").arg(r.actualizadas.join(QStringLiteral(", "))));
    } catch (const Db::DbError &e) {
        fallo = e.message();
    }
    BtnActualizar->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!fallo.isNull())
        avisar(fallo);
}
