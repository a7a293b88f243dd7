/*
 * A dialog showing the selected company's budget rows for its year in a read-only grid, with each
 * row's yearly budget beside its actual accumulated through month 12. leer reloads m_vigencia and
 * the grid whenever the company changes. actualizar recalculates the budget through Presupuesto
 * and then rereads it. informe builds the execution report up to the chosen month. actualizar and
 * informe use m_vigencia as leer last set it, so leer must have run for the current company.
 */
#include "UntPresupuesto.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "LedgerUi.h"
#include "Presupuesto.h"
#include "PresupuestoReport.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

// Delegates to the main constructor with the application's default connection.
TFrmPresupuesto::TFrmPresupuesto(QWidget *parent) : TFrmPresupuesto(Db::database(), parent) {}

TFrmPresupuesto::TFrmPresupuesto(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Ejecución Presupuestal"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };

    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(36);
    LblAno = new QLabel;
    // The six columns match the six texts leer builds per row.
    Grid = new QTableWidget(0, 6);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Descripción Cuenta"), QStringLiteral("C Costo"),
                                     QStringLiteral("Descripción"), QStringLiteral("Presupuesto Año"),
                                     QStringLiteral("Ejecutado Año")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->setDefaultSectionSize(22);
    BtnActualizar = new QPushButton(QStringLiteral("Actualizar Presupuesto"));
    CmbPeriodo = new QComboBox;
    for (int m = 1; m <= 12; ++m)
        CmbPeriodo->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), m);
    BtnInforme = new QPushButton(QStringLiteral("Informe"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));

    auto *cia = new QHBoxLayout;
    cia->addWidget(new QLabel(QStringLiteral("Compañia")));
    cia->addWidget(CmbCompania, 1);
    cia->addWidget(LblAno);
    auto *reporte = new QGroupBox(QStringLiteral("Reporte"));
    auto *rl = new QHBoxLayout(reporte);
    rl->addWidget(new QLabel(QStringLiteral("Periodo")));
    rl->addWidget(CmbPeriodo);
    rl->addWidget(BtnInforme);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnActualizar);
    botones->addWidget(reporte);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    auto *titulo = new QLabel(QStringLiteral("Presupuesto"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cia);
    layout->addWidget(titulo);
    layout->addWidget(Grid, 1);
    layout->addLayout(botones);
    resize(1100, 600);

    // leer is called directly because the company-change handler is connected only below.
    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        leer();
    });
    connect(CmbCompania, &QComboBox::currentIndexChanged, this, [this] {
        protegerBd([&] {
            // Without DmContabilidad, only this dialog's grid follows the company change.
            if (DmContabilidad)
                DmContabilidad->seleccionarCompania(CmbCompania->currentData().toString());
            leer();
        });
    });
    connect(BtnActualizar, &QPushButton::clicked, this, &TFrmPresupuesto::actualizar);
    connect(BtnInforme, &QPushButton::clicked, this, &TFrmPresupuesto::informe);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPresupuesto::leer()
{
    const QString cia = CmbCompania->currentData().toString();
    Presupuesto p(m_db);
    // With no company selected, the year is empty and the grid is cleared to zero rows.
    m_vigencia = cia.isEmpty() ? QString() : p.vigencia(cia);
    LblAno->setText(QStringLiteral("Año ") + m_vigencia);
    const QVector<Presupuesto::Fila> filas = cia.isEmpty() ? QVector<Presupuesto::Fila>() : p.leer(cia, m_vigencia);
    // Every row's items are replaced below, so no stale cells survive a reload.
    Grid->setRowCount(int(filas.size()));
    const QString mascara = QStringLiteral("###,###.00");
    for (int i = 0; i < filas.size(); ++i) {
        const Presupuesto::Fila &f = filas.at(i);
        const QString textos[] = {f.cuenta, f.nombreCuenta, f.centroCosto, f.descripcion,
                                  Fmt::formatFloat(mascara, f.totalPresupuesto()), Fmt::formatFloat(mascara, f.realAcumulado(12))};
        for (int c = 0; c < 6; ++c) {
            auto *it = new QTableWidgetItem(textos[c]);
            // The two amount columns (4 and 5) are right-aligned.
            if (c >= 4)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(i, c, it);
        }
    }
    Grid->resizeColumnsToContents();
}

void TFrmPresupuesto::actualizar()
{
    protegerBd([&] {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The cursor is restored before leer rereads the updated rows; the returned row count
            // goes into the success message.
            const int n = Presupuesto(m_db).actualizar(CmbCompania->currentData().toString(), m_vigencia);
            QApplication::restoreOverrideCursor();
            leer();
            mostrar(QStringLiteral("Termino Correctamente: %1 filas").arg(n));
        } catch (const PresupuestoError &e) {
            QApplication::restoreOverrideCursor();
            mostrar(e.mensaje);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
    });
}

void TFrmPresupuesto::informe()
{
    protegerBd([&] {
        try {
            // The year comes from the last leer, not from a fresh query. The period is the combo's
            // month number, 1 to 12.
            BalanceReports::Informe inf = PresupuestoReport::ejecucion(m_db, CmbCompania->currentData().toString(), m_vigencia,
                                                                       CmbPeriodo->currentData().toInt());
            previsualizar(inf);
        } catch (const PresupuestoError &e) {
            mostrar(e.mensaje);
        }
    });
}
