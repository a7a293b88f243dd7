/*
 * An editor for a company's initial budget, with one row per account and cost centre and twelve
 * monthly amounts. m_filas is the model and the grid only displays it. An edit flows from
 * cellChanged to celdaCambiada, which updates m_filas, and pintarFila then rewrites the row from
 * m_filas. The m_pintando flag stops celdaCambiada from reacting to those programmatic writes.
 * guardar stores all of m_filas for the company's year, while imprimir reads the budget back from
 * the database, so unsaved edits do not print.
 */
#include "UntPresupuestoInicial.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "LedgerUi.h"
#include "PresupuestoReport.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
// The display mask shared by every monthly amount cell.
const QString kMascara = QStringLiteral("###,###.00");
}

TFrmPresupuestoInicial::TFrmPresupuestoInicial(QWidget *parent) : TFrmPresupuestoInicial(Db::database(), parent) {}

TFrmPresupuestoInicial::TFrmPresupuestoInicial(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Presupuesto Inicial"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    buscarCuenta = [this] { return LedgerUi::buscarCuenta(this); };

    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(36);
    LblVigencia = new QLabel;
    // Four fixed columns come first, followed by one column per month starting at ColEnero.
    Grid = new QTableWidget(0, ColEnero + 12);
    QStringList titulos{QStringLiteral("Cuenta"), QStringLiteral("Descripciòn Cuenta"), QStringLiteral("Descripciòn"),
                        QStringLiteral("C Costo")};
    for (int m = 1; m <= 12; ++m)
        titulos << Presupuesto::nombreMes(m);
    Grid->setHorizontalHeaderLabels(titulos);
    Grid->verticalHeader()->setDefaultSectionSize(22);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The filter goes on the viewport because mouse events on the cells reach the viewport, not
    // the table itself.
    Grid->viewport()->installEventFilter(this);
    BtnAgregar = new QPushButton(QStringLiteral("Agregar"));
    BtnBorrar = new QPushButton(QStringLiteral("Borrar"));
    // The yearly amount used by Distribuir, "1" until the user types another.
    EdtValor = new QLineEdit(QStringLiteral("1"));
    EdtValor->setMaximumWidth(150);
    BtnDistribuir = new QPushButton(QStringLiteral("Distribuir"));
    BtnGuardar = new QPushButton(QStringLiteral("Guardar"));
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);
    LblCuenta = new QLabel(QStringLiteral("Cuenta "));
    LblCentro = new QLabel(QStringLiteral("C Costos "));
    Estado->addWidget(LblCuenta, 1);
    Estado->addWidget(LblCentro, 1);

    auto *cia = new QGroupBox(QStringLiteral("Compañia y Vigencia"));
    auto *cl = new QHBoxLayout(cia);
    cl->addWidget(CmbCompania, 1);
    cl->addWidget(LblVigencia);
    auto *botones = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(BtnAgregar), static_cast<QWidget *>(BtnBorrar)})
        botones->addWidget(w);
    botones->addSpacing(20);
    botones->addWidget(EdtValor);
    botones->addWidget(BtnDistribuir);
    botones->addStretch(1);
    botones->addWidget(BtnGuardar);
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cia);
    layout->addWidget(Grid, 1);
    layout->addLayout(botones);
    layout->addWidget(Estado);
    resize(1300, 640);

    // leer is called directly because the company-change handler is connected only below.
    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        leer();
    });
    connect(CmbCompania, &QComboBox::currentIndexChanged, this, [this] {
        protegerBd([&] {
            if (DmContabilidad)
                DmContabilidad->seleccionarCompania(CmbCompania->currentData().toString());
            leer();
        });
    });
    // cellChanged also fires for programmatic setItem calls; celdaCambiada ignores those through
    // m_pintando.
    connect(Grid, &QTableWidget::cellChanged, this, &TFrmPresupuestoInicial::celdaCambiada);
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { filaActual(); });
    connect(BtnAgregar, &QPushButton::clicked, this, &TFrmPresupuestoInicial::agregar);
    connect(BtnBorrar, &QPushButton::clicked, this, &TFrmPresupuestoInicial::borrar);
    connect(BtnDistribuir, &QPushButton::clicked, this, &TFrmPresupuestoInicial::distribuir);
    connect(BtnGuardar, &QPushButton::clicked, this, &TFrmPresupuestoInicial::guardar);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmPresupuestoInicial::imprimir);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPresupuestoInicial::leer()
{
    const QString cia = CmbCompania->currentData().toString();
    Presupuesto p(m_db);
    m_vigencia = cia.isEmpty() ? QString() : p.vigencia(cia);
    LblVigencia->setText(QStringLiteral("Vigencia ") + m_vigencia);
    m_filas = cia.isEmpty() ? QVector<Presupuesto::Fila>() : p.leer(cia, m_vigencia);
    // The flag covers setRowCount and the whole repaint, so none of these writes reach
    // celdaCambiada.
    m_pintando = true;
    Grid->setRowCount(int(m_filas.size()));
    for (int i = 0; i < m_filas.size(); ++i)
        pintarFila(i);
    m_pintando = false;
    Grid->resizeColumnsToContents();
    // Refreshes the status labels for whatever row is now current.
    filaActual();
}

void TFrmPresupuestoInicial::pintarFila(int fila)
{
    // The previous value is saved and restored rather than cleared, so a call from inside leer
    // leaves the flag set until leer ends.
    const bool antes = m_pintando;
    m_pintando = true;
    const Presupuesto::Fila &f = m_filas.at(fila);
    auto poner = [&](int col, const QString &texto, bool derecha, bool editable) {
        auto *it = new QTableWidgetItem(texto);
        if (derecha)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!editable)
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        Grid->setItem(fila, col, it);
    };
    poner(ColCuenta, f.cuenta, false, true);
    poner(ColNombre, f.nombreCuenta, false, false);
    poner(ColDescripcion, f.descripcion, false, true);
    poner(ColCentro, f.centroCosto, false, true);
    for (int m = 0; m < 12; ++m)
        poner(ColEnero + m, Fmt::formatFloat(kMascara, f.presupuesto[m]), true, true);
    m_pintando = antes;
}

void TFrmPresupuestoInicial::celdaCambiada(int fila, int columna)
{
    // Ignores writes made while painting, and any row that has no counterpart in m_filas.
    if (m_pintando || fila < 0 || fila >= m_filas.size())
        return;
    Presupuesto::Fila &f = m_filas[fila];
    const QString texto = Grid->item(fila, columna)->text().trimmed();
    if (columna == ColCuenta) {
        f.cuenta = texto;
        // The name is looked up only among accounts with MOVIMIENTO = 'S', using the first 16
        // characters, while f.cuenta keeps the full text.
        f.nombreCuenta = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT DESCRIPCION FROM PLANUNICOCUENTAS "
                                                                       "WHERE CUENTA = ? AND MOVIMIENTO = 'S'"),
                                                  {texto.left(16)}));
    } else if (columna == ColDescripcion) {
        // Description and centre are cut to 40 and 6 characters before storing, and the repaint
        // shows the cut text.
        f.descripcion = texto.left(40);
    } else if (columna == ColCentro) {
        f.centroCosto = texto.left(6);
    } else if (columna >= ColEnero) {
        // An amount that fails to parse leaves the stored value unchanged; the repaint below then
        // puts the previous formatted value back into the cell.
        const Fmt::Parsed p = Fmt::parseAmount(texto, true);
        if (p.ok)
            f.presupuesto[columna - ColEnero] = p.value;
        else
            mostrar(p.error);
    }
    // Rewrites the whole row from m_filas, so the cell shows the stored value in kMascara format
    // rather than the raw typed text.
    pintarFila(fila);
    filaActual();
}

void TFrmPresupuestoInicial::filaActual()
{
    const int fila = Grid->currentRow();
    QString cuenta, centro;
    if (fila >= 0 && fila < m_filas.size()) {
        cuenta = m_filas[fila].nombreCuenta;
        // The centre description is queried from CENTROCOSTO every time the current cell moves.
        centro = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT DESCRIPCION FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"),
                                          {m_filas[fila].centroCosto}));
    }
    LblCuenta->setText(QStringLiteral("Cuenta ") + cuenta);
    LblCentro->setText(QStringLiteral("C Costos ") + centro);
}

void TFrmPresupuestoInicial::agregar()
{
    // A default-constructed row is appended to the model first, so the grid row painted next has
    // data to show.
    m_filas.append(Presupuesto::Fila());
    Grid->setRowCount(int(m_filas.size()));
    pintarFila(int(m_filas.size()) - 1);
    // Moving the current cell fires currentCellChanged, which refreshes the status labels for the
    // new row.
    Grid->setCurrentCell(int(m_filas.size()) - 1, ColCuenta);
}

void TFrmPresupuestoInicial::borrar()
{
    const int fila = Grid->currentRow();
    if (fila < 0 || fila >= m_filas.size())
        return;
    // The model and the grid drop the same index, keeping row i of the grid tied to m_filas[i].
    m_filas.remove(fila);
    Grid->removeRow(fila);
    filaActual();
}

void TFrmPresupuestoInicial::distribuir()
{
    const int fila = Grid->currentRow();
    if (fila < 0 || fila >= m_filas.size()) {
        mostrar(QStringLiteral("Escoja la fila a distribuir"));
        return;
    }
    const Fmt::Parsed p = Fmt::parseAmount(EdtValor->text(), true);
    if (!p.ok) {
        mostrar(p.error);
        return;
    }
    // All twelve months of the row are replaced by Presupuesto::distribuir's split of the amount,
    // discarding earlier monthly values.
    m_filas[fila].presupuesto = Presupuesto::distribuir(p.value);
    pintarFila(fila);
}

bool TFrmPresupuestoInicial::guardar()
{
    // The flag is set only after guardar returns without throwing, so the caller learns whether
    // the save went through.
    bool hecho = false;
    protegerBd([&] {
        try {
            Presupuesto(m_db).guardar(CmbCompania->currentData().toString(), m_vigencia, m_filas);
            Estado->showMessage(QStringLiteral("Presupuesto guardado: %1 filas").arg(m_filas.size()), 5000);
            hecho = true;
        } catch (const PresupuestoError &e) {
            mostrar(e.mensaje);
        }
    });
    return hecho;
}

void TFrmPresupuestoInicial::imprimir()
{
    protegerBd([&] {
        try {
            // Built from the database for the company and year, not from m_filas, so rows must be
            // saved to appear.
            BalanceReports::Informe inf = PresupuestoReport::inicial(m_db, CmbCompania->currentData().toString(), m_vigencia);
            previsualizar(inf);
        } catch (const PresupuestoError &e) {
            mostrar(e.mensaje);
        }
    });
}

bool TFrmPresupuestoInicial::eventFilter(QObject *watched, QEvent *event)
{
    // The check uses the table's current column, not the clicked position, to decide whether the
    // account search applies.
    if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonDblClick && Grid->currentColumn() == ColCuenta) {
        const int fila = Grid->currentRow();
        if (fila >= 0) {
            const QString cuenta = buscarCuenta();
            if (!cuenta.isEmpty())
                Grid->item(fila, ColCuenta)->setText(cuenta);
            // Consuming the double-click keeps the cell editor from opening over the search
            // result.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
