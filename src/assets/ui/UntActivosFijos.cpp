/*
 * Shows the fixed assets of the company picked in a combo box, one grid row per asset, and opens
 * forms to add or change them. The navigator buttons only move the combo's index, and its change
 * signal is what calls leer(). That call reloads m_activos and rebuilds the grid, so row i always
 * shows m_activos[i]. Moving the current row refreshes the cost-centre label. Editing, reports and
 * the Excel window go through the replaceable members editar, abrirReportes and abrirExcel, and a
 * stored edit is followed by a full reload.
 */
#include "UntActivosFijos.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"
#include "UntActivosFijosAdd.h"
#include "UntActivosFijosExcel.h"
#include "UntActivosFijosReportes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

TFrmActivosFijos::TFrmActivosFijos(QWidget *parent) : TFrmActivosFijos(Db::database(), parent) {}

TFrmActivosFijos::TFrmActivosFijos(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Registro de Activos Fijos"));
    // The default editor runs the add/change form modally and copies its asset back into `a` only
    // when the form was accepted, so a cancelled edit leaves the caller's copy as it was.
    editar = [this](Activo &a, bool nuevo) {
        TFrmActivosFijosAdd f(m_db, a, nuevo, this);
        if (f.exec() != QDialog::Accepted)
            return false;
        a = f.activo();
        return true;
    };
    // Both windows receive the company selected at the moment of the click.
    abrirReportes = [this] {
        TFrmActivosFijosReportes r(m_db, compania(), this);
        r.exec();
    };
    abrirExcel = [this] {
        TFrmActivosFijosExcel e(m_db, compania(), this);
        e.exec();
    };

    Menu = new QMenuBar(this);
    QMenu *rep = Menu->addMenu(QStringLiteral("Reportes"));
    // The actions call through the members instead of binding them now, so a hook replaced after
    // construction is the one that runs.
    rep->addAction(QStringLiteral("Reportes"), this, [this] { abrirReportes(); });
    rep->addAction(QStringLiteral("Reportes a Excel"), this, [this] { abrirExcel(); });
    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(40);
    BtnPrimero = new QPushButton(QStringLiteral("|<"));
    BtnAnterior = new QPushButton(QStringLiteral("<"));
    BtnSiguiente = new QPushButton(QStringLiteral(">"));
    BtnUltimo = new QPushButton(QStringLiteral(">|"));
    BtnRefrescar = new QPushButton(QStringLiteral("Refrescar"));
    Grid = new QTableWidget(0, 10);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Cuenta Contable"), QStringLiteral("Descripcion"),
                                     QStringLiteral("Marca"), QStringLiteral("Modelo"), QStringLiteral("Numero de Serie"),
                                     QStringLiteral("Centro de Costos"), QStringLiteral("Cantidad"),
                                     QStringLiteral("Fecha Compra"), QStringLiteral("Valor Compra")});
    // Rows are read-only and selected one at a time, so the current row is the single index used
    // into m_activos.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setDefaultSectionSize(22);
    LblCentro = new QLabel;
    BtnAdicionar = new QPushButton(QStringLiteral("ADICIONAR >>"));
    BtnModificar = new QPushButton(QStringLiteral("<<  MODIFICAR  >>"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));

    auto *nav = new QHBoxLayout;
    nav->addWidget(CmbCompania, 1);
    for (QPushButton *b : {BtnPrimero, BtnAnterior, BtnSiguiente, BtnUltimo, BtnRefrescar}) {
        // Not auto-default, so Enter in the dialog does not press a navigator button.
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    auto *botones = new QHBoxLayout;
    botones->addWidget(LblCentro, 1);
    botones->addWidget(BtnAdicionar);
    botones->addWidget(BtnModificar);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(Menu);
    layout->addLayout(nav);
    layout->addWidget(Grid, 1);
    layout->addLayout(botones);
    resize(1300, 600);

    // The signals are connected only after this first fill, so filling the combo triggers no
    // reload and leer() runs once explicitly.
    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        leer();
    });
    // Clamps to the valid range: with 5 companies and index 4 current, Siguiente asks for 5 and
    // stays on 4. Setting the same index emits no change, so nothing reloads. With no companies it
    // does nothing.
    const auto mover = [this](int i) {
        if (CmbCompania->count() > 0)
            CmbCompania->setCurrentIndex(qBound(0, i, CmbCompania->count() - 1));
    };
    connect(BtnPrimero, &QPushButton::clicked, this, [=] { mover(0); });
    connect(BtnAnterior, &QPushButton::clicked, this, [=, this] { mover(CmbCompania->currentIndex() - 1); });
    connect(BtnSiguiente, &QPushButton::clicked, this, [=, this] { mover(CmbCompania->currentIndex() + 1); });
    connect(BtnUltimo, &QPushButton::clicked, this, [=, this] { mover(CmbCompania->count() - 1); });
    connect(BtnRefrescar, &QPushButton::clicked, this, [this] { protegerBd([&] { leer(); }); });
    connect(CmbCompania, &QComboBox::currentIndexChanged, this, [this] { protegerBd([&] { leer(); }); });
    // Any change of the current cell, including those made by leer(), updates the cost-centre
    // label.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { protegerBd([&] { filaActual(); }); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { modificar(); });
    connect(BtnAdicionar, &QPushButton::clicked, this, &TFrmActivosFijos::adicionar);
    connect(BtnModificar, &QPushButton::clicked, this, &TFrmActivosFijos::modificar);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmActivosFijos::compania() const
{
    return CmbCompania->currentData().toString();
}

void TFrmActivosFijos::leer()
{
    // Remembers the code of the selected asset so the selection returns to the same asset after
    // the reload; if that code is gone, the first row is chosen.
    const QString actual = Grid->currentRow() >= 0 && Grid->currentRow() < m_activos.size()
                               ? m_activos[Grid->currentRow()].codigo
                               : QString();
    m_activos = compania().isEmpty() ? QVector<Activo>() : ActivosFijos(m_db).lista(compania());
    Grid->setRowCount(int(m_activos.size()));
    int fila = 0;
    for (int i = 0; i < m_activos.size(); ++i) {
        const Activo &a = m_activos[i];
        if (a.codigo == actual)
            fila = i;
        const QStringList t = {a.codigo,
                               a.cuenta,
                               a.descripcion,
                               a.marca,
                               a.modelo,
                               a.numeroDeSerie,
                               a.centroCosto,
                               Fmt::formatFloat(QStringLiteral("###,##0.##"), a.cantidad),
                               a.fechaAdquisicion.isValid() ? a.fechaAdquisicion.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                               Fmt::formatFloat(QStringLiteral("###,###.00"), a.valorCompra)};
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t[c]);
            // Columns 7 to 9 hold quantity, purchase date and value and are right-aligned.
            if (c >= 7)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(i, c, it);
        }
    }
    ajustarColumnas(Grid);
    // setCurrentCell emits a change only when the cell actually moves, so filaActual() is also
    // called directly to refresh or clear the label when the cell stays put or the list is empty.
    if (!m_activos.isEmpty())
        Grid->setCurrentCell(fila, 0);
    filaActual();
}

void TFrmActivosFijos::filaActual()
{
    const int f = Grid->currentRow();
    LblCentro->setText(f >= 0 && f < m_activos.size()
                           ? QStringLiteral("Centro de Costos: ") + ActivosFijos(m_db).nombreCentroCosto(m_activos[f].centroCosto)
                           : QString());
}

void TFrmActivosFijos::adicionar()
{
    if (compania().isEmpty())
        return;
    Activo a;
    a.compania = compania();
    // A new asset carries the selected company and today's purchase date; everything else is
    // filled in the form.
    a.fechaAdquisicion = QDate::currentDate();
    if (editar(a, true))
        protegerBd([&] { leer(); });
}

void TFrmActivosFijos::modificar()
{
    const int f = Grid->currentRow();
    if (f < 0 || f >= m_activos.size())
        return;
    // Edits a copy, so m_activos changes only through the reload after a stored edit.
    Activo a = m_activos[f];
    if (editar(a, false))
        protegerBd([&] { leer(); });
}
