/*
 * Asks for a cost-centre range and previews the asset report of the company fixed at construction.
 * Double-clicking either box opens the cost-centre look-up. reporte() builds the report through
 * ActivosReport::informe and hands it to the replaceable previsualizar hook.
 */
#include "UntActivosFijosReportes.h"

#include "ActivosReport.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "UntBuscarCentroCosto.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmActivosFijosReportes::TFrmActivosFijosReportes(QSqlDatabase db, const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Reportes Activos Fijos"));
    // The default preview takes the report's data source by move, so inf.fuente is left moved-from
    // after the call.
    previsualizar = [this](BalanceReports::Informe &inf) {
        Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this);
    };
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    buscarCentro = [this] {
        TFrmBuscarCentroCosto b(this);
        b.exec();
        return CentroCostoSeleccionado;
    };
    EdtCentroInicial = new QLineEdit;
    // The range starts from an empty initial centre up to ZZZZZZ.
    EdtCentroFinal = new QLineEdit(QStringLiteral("ZZZZZZ"));
    for (QLineEdit *e : {EdtCentroInicial, EdtCentroFinal}) {
        e->setMaxLength(6);
        e->installEventFilter(this);
    }
    BtnReporte = new QPushButton(QStringLiteral("Reporte"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Centro de Costo Inicial"), EdtCentroInicial);
    f->addRow(QStringLiteral("Centro de Costo Final"), EdtCentroFinal);
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(BtnReporte);
    b->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(f);
    layout->addLayout(b);
    connect(BtnReporte, &QPushButton::clicked, this, &TFrmActivosFijosReportes::reporte);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmActivosFijosReportes::eventFilter(QObject *watched, QEvent *event)
{
    // The event is consumed even when the look-up returns nothing, leaving the box as it was.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == EdtCentroInicial || watched == EdtCentroFinal)) {
        const QString c = buscarCentro();
        if (!c.isEmpty())
            static_cast<QLineEdit *>(watched)->setText(c);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmActivosFijosReportes::reporte()
{
    // An exception while building the report skips the preview; the result is whatever protegerBd
    // returns.
    return protegerBd([&] {
        BalanceReports::Informe inf =
            ActivosReport::informe(m_db, m_compania, EdtCentroInicial->text(), EdtCentroFinal->text());
        previsualizar(inf);
    });
}
