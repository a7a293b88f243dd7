/*
 * Finds the ledger lines that lack the third party, cost centre or product their account calls
 * for, one option at a time, and prints the third-party case as a report. buscar asks Reparaciones
 * for the lines matching falta(), keeps them in m_lineas and rebuilds the ten-column model the
 * grid shows. imprimir runs its own third-party query, so it needs no prior search. Message boxes
 * and the report preview go through the mostrar and mostrarInforme members set in the constructor,
 * which can be replaced, and each database call runs inside protegerBd.
 */
#include "UntMovimientoSinTerceros.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Report.h"
#include "RecordSource.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmMovimientoSinTerceros::TFrmMovimientoSinTerceros(QWidget *parent)
    : TFrmMovimientoSinTerceros(Db::database(), parent)
{
}

TFrmMovimientoSinTerceros::TFrmMovimientoSinTerceros(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Movimiento Sin Terceros"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // Default preview: the record source is moved into PreviewWindow::preview, so ownership of the
    // unique_ptr passes on with the call.
    mostrarInforme = [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };

    auto *opciones = new QGroupBox(QStringLiteral("Opciones"));
    OpcTercero = new QRadioButton(QStringLiteral("Inconsistencias Por Tercero"));
    OpcTercero->setChecked(true);
    OpcCentro = new QRadioButton(QStringLiteral("Inconsistencias Por Centro Costo"));
    OpcProducto = new QRadioButton(QStringLiteral("Inconsistencias Por Producto"));
    auto *ol = new QVBoxLayout(opciones);
    for (QRadioButton *r : {OpcTercero, OpcCentro, OpcProducto})
        ol->addWidget(r);
    BtnBuscar = new QPushButton(QStringLiteral("Buscar"));
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"));
    auto *botones = new QVBoxLayout;
    botones->addWidget(BtnBuscar);
    botones->addWidget(BtnImprimir);
    botones->addStretch(1);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(opciones);
    arriba->addLayout(botones);
    arriba->addStretch(1);

    // The model is built with ten columns, and the header labels set next name each one in the
    // order buscar fills them.
    Modelo = new QStandardItemModel(0, 10, this);
    Modelo->setHorizontalHeaderLabels({QStringLiteral("Cia."), QStringLiteral("Cuenta"), QStringLiteral("TpoCmp."),
                                       QStringLiteral("Numero"), QStringLiteral("Item"), QStringLiteral("Fecha"),
                                       QStringLiteral("Nit"), QStringLiteral("Centro Costo"), QStringLiteral("Valor"),
                                       QStringLiteral("Detalle")});
    Grid = new QTableView;
    Grid->setModel(Modelo);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setWordWrap(false);
    Grid->verticalHeader()->hide();
    ajustarColumnas(Grid);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(new QLabel(QStringLiteral("Regsitros que deben tener nit y no tienen")));
    layout->addWidget(Grid, 1);
    resize(900, 560);

    connect(BtnBuscar, &QPushButton::clicked, this, &TFrmMovimientoSinTerceros::buscar);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmMovimientoSinTerceros::imprimir);
    for (QRadioButton *r : {OpcTercero, OpcCentro, OpcProducto})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Each option change emits toggled twice, false for the option left and true for the
            // one chosen. Acting only on true handles it once, and Imprimir stays enabled only
            // while the third-party option is checked, which matches the guard in imprimir.
            if (on)
                BtnImprimir->setEnabled(OpcTercero->isChecked());
        });
}

Reparaciones::Falta TFrmMovimientoSinTerceros::falta() const
{
    if (OpcCentro->isChecked())
        return Reparaciones::Falta::CentroCosto;
    if (OpcProducto->isChecked())
        return Reparaciones::Falta::Producto;
    // Falls back to the third-party case when neither of the other options is checked; that option
    // is also the one checked at start.
    return Reparaciones::Falta::Tercero;
}

void TFrmMovimientoSinTerceros::buscar()
{
    protegerBd([&] {
        // Replaces m_lineas with the lines for the chosen option before the grid is rebuilt from
        // them.
        m_lineas = Reparaciones(m_db, 0).lineasSinReferencia(falta());
        // Removing the rows, rather than clearing the model, keeps the ten header labels set in
        // the constructor.
        Modelo->removeRows(0, Modelo->rowCount());
        for (const Reparaciones::Linea &l : m_lineas) {
            auto *valor = new QStandardItem(Fmt::formatFloat(QStringLiteral("###,###.00"), l.valor));
            valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Cells are appended in header order. A nit of zero or below shows as an empty cell,
            // and a positive one is written with no decimals, e.g. 800123 → "800123".
            Modelo->appendRow({new QStandardItem(l.compania), new QStandardItem(l.cuenta), new QStandardItem(l.tipo),
                               new QStandardItem(QString::number(l.numero)), new QStandardItem(QString::number(l.item)),
                               new QStandardItem(l.fecha.toString(QStringLiteral("dd/MM/yyyy"))),
                               new QStandardItem(l.nit > 0 ? QString::number(l.nit, 'f', 0) : QString()),
                               new QStandardItem(l.centroCosto), valor, new QStandardItem(l.detalle)});
        }
    });
}

void TFrmMovimientoSinTerceros::imprimir()
{
    // Without the third-party option there is nothing to print, so the click does nothing.
    if (!OpcTercero->isChecked())
        return;
    protegerBd([&] {
        // Queries afresh for the third-party case instead of reusing m_lineas, so the report
        // matches that case even when the grid holds another option's result.
        const QVector<Reparaciones::Linea> lineas =
            Reparaciones(m_db, 0).lineasSinReferencia(Reparaciones::Falta::Tercero);
        // With no lines it says so and opens no preview.
        if (lineas.isEmpty()) {
            mostrar(QStringLiteral("No hay registros sin nit"));
            return;
        }
        mostrarInforme(this, Reparaciones::informeSinNit(m_db), Reparaciones::fuente(lineas));
    });
}
