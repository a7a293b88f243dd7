/*
 * Edits the payment-type plan of the navigator's company: types in FORMULARIOIMPUTACION, the fixed
 * distribution rows of a type, the withholding concepts linked to a type, and the concept
 * catalogue. Each table sits in a manual-submit QSqlTableModel behind a Filas proxy. The proxy
 * keeps the rows of the current company or of the type that is current in the top grid, so item()
 * and tipo(), read from that grid, drive the lower filters through tipoCambio. Edits to types,
 * distribution and concepts stay in the models until guardarTodo submits them, numbering new
 * distribution rows inside the transaction. Linking and unlinking concepts go straight to the
 * Pagos functions and reselect the links.
 */
#include "UntPagosConceptos.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "Format.h"
#include "Pagos.h"
#include "PagosReport.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"

#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

// The rows of a table model that belong to the chosen company / payment type.
class Filas : public QSortFilterProxyModel
{
public:
    // `acepta` receives the source row number and is called again on each refilter, so it can read
    // the window's current company and type at that moment.
    Filas(std::function<bool(int)> acepta, QObject *parent)
        : QSortFilterProxyModel(parent), m_acepta(std::move(acepta))
    {
    }
    void volverAFiltrar() { invalidateFilter(); }
    // Key columns are given by the window, not typed.
    void soloLectura(int columna) { m_soloLectura.insert(columna); }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(i);
        // The source column is checked because the set holds source field indexes while `i` is a
        // proxy index.
        if (m_soloLectura.contains(mapToSource(i).column()))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    // CHAR columns come blank-padded; amounts read as amounts.
    QVariant data(const QModelIndex &i, int role) const override
    {
        // Only the shown and edited values are changed. Strings are trimmed in both roles, so the
        // editor opens on the trimmed text. Doubles are formatted only for display, so editing
        // still gets the raw number; for example 1234.5 shows as "1,234.5".
        const QVariant v = QSortFilterProxyModel::data(i, role);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return v;
        if (v.typeId() == QMetaType::QString)
            return v.toString().trimmed();
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::Double)
            return Fmt::formatFloat(QStringLiteral("#,##0.###"), v.toDouble());
        return v;
    }

protected:
    bool filterAcceptsRow(int fila, const QModelIndex &) const override { return m_acepta(fila); }

private:
    std::function<bool(int)> m_acepta;
    QSet<int> m_soloLectura;
};

QString campo(const QSqlTableModel *m, int fila, const QString &nombre)
{
    // Reads through the source model, so callers pass source rows, not proxy rows.
    return m->data(m->index(fila, m->fieldIndex(nombre))).toString().trimmed();
}

QSqlTableModel *modelo(QSqlDatabase db, const QString &tabla, const QString &orden, QObject *parent)
{
    auto *m = new QSqlTableModel(parent, db);
    m->setTable(tabla);
    // With manual submit, edits, inserts and removals stay pending in the model until
    // PagosUi::guardar calls submitAll.
    m->setEditStrategy(QSqlTableModel::OnManualSubmit);
    if (!orden.isEmpty())
        m->setSort(m->fieldIndex(orden), Qt::AscendingOrder);
    return m;
}

// Titles of the shown columns; the others are hidden.
void columnas(QTableView *grid, QSqlTableModel *m, const QList<QPair<QString, QString>> &mostradas)
{
    // All columns are hidden first, so any field not in `mostradas` stays hidden.
    for (int c = 0; c < m->columnCount(); ++c)
        grid->setColumnHidden(c, true);
    int visual = 0;
    for (const auto &par : mostradas) {
        const int c = m->fieldIndex(par.first);
        if (c < 0)
            continue;
        m->setHeaderData(c, Qt::Horizontal, par.second);
        grid->setColumnHidden(c, false);
        // Each listed field is moved to the next visual position, so the grid shows the columns in
        // list order; for example ITEM comes first in the types grid. Names that are not fields
        // are skipped without taking a position.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(c), visual++);
    }
}

QTableView *nuevoGrid(QAbstractItemModel *m, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setModel(m);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setWordWrap(false);
    return g;
}

QPushButton *botonPequeno(const QString &texto, const QString &ayuda, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setAutoDefault(false);
    b->setToolTip(ayuda);
    // Texts longer than two characters get the wider size; for example "Borrar" is 70 wide and "+"
    // is 32.
    b->setFixedWidth(texto.size() > 2 ? 70 : 32);
    return b;
}

int columnaDe(const QModelIndex &i)
{
    // The grids show proxies, so the index is mapped to the source column to find the field name.
    // A plain model's index is used as it stands.
    auto *proxy = qobject_cast<const QSortFilterProxyModel *>(i.model());
    return proxy ? proxy->mapToSource(i).column() : i.column();
}


} // namespace

TFrmPagosConceptos::TFrmPagosConceptos(QWidget *parent) : QDialog(parent), m_db(PagosUi::db())
{
    setWindowTitle(QStringLiteral("Codificar Cuentas Causaciòn"));
    auto *layout = new QVBoxLayout(this);
    m_navegador = new NavegadorCompania(this);
    layout->addWidget(m_navegador);

    m_tipos = modelo(m_db, QStringLiteral("FORMULARIOIMPUTACION"), QStringLiteral("ITEM"), this);
    m_distribucion = modelo(m_db, QStringLiteral("FORMULARIOIMPUTACIONDSTBCION"), QStringLiteral("CONSECUTIVO"), this);
    m_retenciones = modelo(m_db, QStringLiteral("FORMULARIOIMPUTACIONC"), QStringLiteral("CODIGOCONCEPTO"), this);
    m_conceptos = modelo(m_db, QStringLiteral("CONCEPTO"), QStringLiteral("CODIGOCONCEPTO"), this);

    // These filters are evaluated lazily, so each refilter compares against the company and type
    // current at that time.
    auto deLaCompania = [this](QSqlTableModel *m) {
        return [this, m](int fila) { return campo(m, fila, QStringLiteral("CODIGOCOMPANIA")) == compania(); };
    };
    auto delTipo = [this](QSqlTableModel *m) {
        // Requiring item() > 0 keeps the distribution and withholding grids empty while no type is
        // current.
        return [this, m](int fila) {
            return campo(m, fila, QStringLiteral("CODIGOCOMPANIA")) == compania()
                && m->data(m->index(fila, m->fieldIndex(QStringLiteral("ITEM")))).toInt() == item() && item() > 0
                && campo(m, fila, QStringLiteral("TIPO")) == tipo();
        };
    };
    m_tiposVista = new Filas(deLaCompania(m_tipos), this);
    m_tiposVista->setSourceModel(m_tipos);
    m_distribucionVista = new Filas(delTipo(m_distribucion), this);
    m_distribucionVista->setSourceModel(m_distribucion);
    m_retencionesVista = new Filas(delTipo(m_retenciones), this);
    m_retencionesVista->setSourceModel(m_retenciones);
    // The concept catalogue is not split by company, so every row passes.
    m_conceptosVista = new Filas([](int) { return true; }, this);
    m_conceptosVista->setSourceModel(m_conceptos);
    // The key columns are set by code: ITEM by Pagos::nuevoTipoPago, CONSECUTIVO by
    // numerarDistribucion and the concept code by the table's own rows.
    static_cast<Filas *>(m_tiposVista)->soloLectura(m_tipos->fieldIndex(QStringLiteral("ITEM")));
    static_cast<Filas *>(m_distribucionVista)->soloLectura(m_distribucion->fieldIndex(QStringLiteral("CONSECUTIVO")));
    static_cast<Filas *>(m_conceptosVista)->soloLectura(m_conceptos->fieldIndex(QStringLiteral("CODIGOCONCEPTO")));

    // Payment types.
    auto *grupoTipos = new QGroupBox(QStringLiteral("Plan Imputacion"), this);
    auto *lTipos = new QVBoxLayout(grupoTipos);
    m_gridTipos = nuevoGrid(m_tiposVista, grupoTipos);
    m_gridTipos->setToolTip(QStringLiteral("Doble Click en una Cuenta Abre la Busqueda de Cuentas"));
    lTipos->addWidget(m_gridTipos, 1);
    auto *bTipos = new QHBoxLayout;
    QPushButton *tipoNuevo = botonPequeno(QStringLiteral("+"), QStringLiteral("Insertar"), grupoTipos);
    QPushButton *tipoBorrar = botonPequeno(QStringLiteral("-"), QStringLiteral("Borrar"), grupoTipos);
    QPushButton *tipoGrabar = botonPequeno(QStringLiteral("✓"), QStringLiteral("Grabar"), grupoTipos);
    QPushButton *tipoCancelar = botonPequeno(QStringLiteral("✗"), QStringLiteral("Cancelar"), grupoTipos);
    for (QPushButton *b : {tipoNuevo, tipoBorrar, tipoGrabar, tipoCancelar})
        bTipos->addWidget(b);
    bTipos->addStretch();
    lTipos->addLayout(bTipos);
    layout->addWidget(grupoTipos, 2);

    auto *abajo = new QHBoxLayout;
    // Fixed distribution of the type.
    auto *grupoDist = new QGroupBox(QStringLiteral("Distribución"), this);
    auto *lDist = new QVBoxLayout(grupoDist);
    m_gridDistribucion = nuevoGrid(m_distribucionVista, grupoDist);
    m_gridDistribucion->setToolTip(QStringLiteral("Hasta 100 es Porcentaje, Desde 101 es Valor Fijo. Doble Click en "
                                                  "Placa o Interno Busca el Vehiculo, en Centro Costo el Centro"));
    lDist->addWidget(m_gridDistribucion, 1);
    auto *bDist = new QHBoxLayout;
    QPushButton *distNuevo = botonPequeno(QStringLiteral("+"), QStringLiteral("Insertar"), grupoDist);
    QPushButton *distBorrar = botonPequeno(QStringLiteral("-"), QStringLiteral("Borrar"), grupoDist);
    QPushButton *distGrabar = botonPequeno(QStringLiteral("✓"), QStringLiteral("Grabar"), grupoDist);
    for (QPushButton *b : {distNuevo, distBorrar, distGrabar})
        bDist->addWidget(b);
    bDist->addStretch();
    lDist->addLayout(bDist);
    abajo->addWidget(grupoDist, 3);

    // Withholding concepts of the type.
    auto *grupoRet = new QGroupBox(QStringLiteral("Retenciones"), this);
    auto *lRet = new QVBoxLayout(grupoRet);
    m_gridRetenciones = nuevoGrid(m_retencionesVista, grupoRet);
    // Links are changed only through the "<<" and "Borrar" buttons, which write to the database at
    // once.
    m_gridRetenciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lRet->addWidget(m_gridRetenciones, 1);
    auto *bRet = new QHBoxLayout;
    QPushButton *borrar = botonPequeno(QStringLiteral("Borrar"), QStringLiteral("Quita la Retencion del Tipo de Pago"),
                                       grupoRet);
    bRet->addWidget(borrar);
    bRet->addStretch();
    lRet->addLayout(bRet);
    abajo->addWidget(grupoRet, 2);

    auto *agregar = new QPushButton(QStringLiteral("<<"), this);
    agregar->setAutoDefault(false);
    agregar->setFixedWidth(40);
    agregar->setToolTip(QStringLiteral("Agrega el Concepto al Tipo de Pago"));
    abajo->addWidget(agregar);

    // Withholding concepts.
    auto *grupoCon = new QGroupBox(QStringLiteral("Conceptos de Retención"), this);
    auto *lCon = new QVBoxLayout(grupoCon);
    m_gridConceptos = nuevoGrid(m_conceptosVista, grupoCon);
    m_gridConceptos->setToolTip(QStringLiteral("Doble Click en Cuenta Abre la Busqueda de Cuentas"));
    lCon->addWidget(m_gridConceptos, 1);
    abajo->addWidget(grupoCon, 8);
    layout->addLayout(abajo, 3);

    auto *pie = new QHBoxLayout;
    auto *planBoton = new QPushButton(QStringLiteral("Plan"), this);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    for (QPushButton *b : {planBoton, salir})
        b->setAutoDefault(false);
    pie->addWidget(planBoton);
    pie->addStretch();
    pie->addWidget(salir);
    layout->addLayout(pie);

    connect(tipoNuevo, &QPushButton::clicked, this, [this] { nuevoTipo(); });
    connect(tipoBorrar, &QPushButton::clicked, this, [this] { borrarTipo(); });
    connect(tipoGrabar, &QPushButton::clicked, this, [this] { guardarTodo(); });
    connect(tipoCancelar, &QPushButton::clicked, this, [this] {
        // Pending concept edits are not reverted here; they stay until the next save.
        m_tipos->revertAll();
        m_distribucion->revertAll();
    });
    connect(distNuevo, &QPushButton::clicked, this, [this] { nuevaDistribucion(); });
    connect(distBorrar, &QPushButton::clicked, this, [this] {
        const QModelIndex i = m_gridDistribucion->currentIndex();
        if (i.isValid()) {
            // The removal is only marked in the manual-submit model, and guardarTodo right after
            // makes it final.
            m_distribucion->removeRow(m_distribucionVista->mapToSource(i).row());
            guardarTodo();
        }
    });
    connect(distGrabar, &QPushButton::clicked, this, [this] { guardarTodo(); });
    connect(borrar, &QPushButton::clicked, this, [this] { borrarConcepto(); });
    connect(agregar, &QPushButton::clicked, this, [this] { agregarConcepto(); });
    connect(planBoton, &QPushButton::clicked, this, [this] { plan(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_gridTipos, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { dobleClickTipos(i); });
    connect(m_gridDistribucion, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { dobleClickDistribucion(i); });
    connect(m_gridConceptos, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { dobleClickConceptos(i); });
    // Moving to another row in the types grid shows that type's distribution and withholdings.
    connect(m_gridTipos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { tipoCambio(); });
    connect(m_navegador, &NavegadorCompania::cambio, this, [this] {
        // The save runs after the navigator has switched. The pending rows carry their own company
        // code, so they are written as typed.
        guardarTodo();
        m_tiposVista->invalidate();
        static_cast<Filas *>(m_tiposVista)->volverAFiltrar();
        if (m_tiposVista->rowCount() > 0)
            m_gridTipos->setCurrentIndex(m_tiposVista->index(0, m_tipos->fieldIndex(QStringLiteral("DESCRIPCION"))));
        tipoCambio();
    });

    leer();
    columnas(m_gridTipos, m_tipos,
             {{"ITEM", "Item"}, {"TIPO", "Tipo"}, {"CUENTADB", "Cuenta Debito"}, {"CUENTAIVA", "Cuenta Iva"},
              {"CUENTARTF", "Cuenta Rte"}, {"CUENTAICA", "Cuenta Ica"}, {"CUENTACR", "Cuenta Credito"},
              {"DESCRIPCION", "Tipo De Pago?"}});
    columnas(m_gridDistribucion, m_distribucion,
             {{"CONSECUTIVO", "No."}, {"PORCENTAJERTE", "Porcentaje"}, {"CODIGOCENTROCOSTO", "Centro Costo"},
              {"PLACA", "Placa"}, {"NUMEROINTERNO", "Interno"}, {"NIT", "Nit"}});
    columnas(m_gridRetenciones, m_retenciones, {{"CODIGOCONCEPTO", "Concepto"}, {"DESCRIPCION", "Descripciòn"}});
    columnas(m_gridConceptos, m_conceptos,
             {{"CODIGOCONCEPTO", "Concepto"}, {"MONTO", "Monto"}, {"PORCENTAJE", "Porcentaje"}, {"CUENTA", "Cuenta"},
              {"CUENTACR", "Cuenta Asumida"}, {"DESCRIPCION", "Descripciòn"}});
    for (QTableView *g : {m_gridTipos, m_gridDistribucion, m_gridRetenciones, m_gridConceptos})
        ajustarColumnas(g);
    resize(1320, 700);
}

QString TFrmPagosConceptos::compania() const
{
    return m_navegador->compania();
}

// A failed select throws so that protegerBd stops the loop and handles the error. The remaining
// models are not read.
void TFrmPagosConceptos::leer()
{
    protegerBd([this] {
        for (QSqlTableModel *m : {m_tipos, m_distribucion, m_retenciones, m_conceptos})
            if (!m->select())
                throw Db::DbError(m->lastError().text(), -1);
    });
    // The first type of the company becomes current if none is, and tipoCambio then fills the
    // lower grids.
    if (m_tiposVista->rowCount() > 0 && !m_gridTipos->currentIndex().isValid())
        m_gridTipos->setCurrentIndex(m_tiposVista->index(0, m_tipos->fieldIndex(QStringLiteral("DESCRIPCION"))));
    tipoCambio();
}

int TFrmPagosConceptos::item() const
{
    // Returns 0 when there is no types grid or no current row, which the filters and buttons treat
    // as "no type".
    const QModelIndex i = m_gridTipos ? m_gridTipos->currentIndex() : QModelIndex();
    if (!i.isValid())
        return 0;
    const int fila = m_tiposVista->mapToSource(i).row();
    return m_tipos->data(m_tipos->index(fila, m_tipos->fieldIndex(QStringLiteral("ITEM")))).toInt();
}

QString TFrmPagosConceptos::tipo() const
{
    const QModelIndex i = m_gridTipos ? m_gridTipos->currentIndex() : QModelIndex();
    if (!i.isValid())
        return {};
    return campo(m_tipos, m_tiposVista->mapToSource(i).row(), QStringLiteral("TIPO"));
}

bool TFrmPagosConceptos::elegirTipo(int numero)
{
    // The search covers only the visible rows, that is, the current company's types. It selects
    // the DESCRIPCION cell of the matching row.
    for (int f = 0; f < m_tiposVista->rowCount(); ++f) {
        const int fila = m_tiposVista->mapToSource(m_tiposVista->index(f, 0)).row();
        if (m_tipos->data(m_tipos->index(fila, m_tipos->fieldIndex(QStringLiteral("ITEM")))).toInt() == numero) {
            m_gridTipos->setCurrentIndex(m_tiposVista->index(f, m_tipos->fieldIndex(QStringLiteral("DESCRIPCION"))));
            // The current-row signal may already have called tipoCambio; the early return there
            // makes this second call harmless.
            tipoCambio();
            return true;
        }
    }
    return false;
}

void TFrmPagosConceptos::tipoCambio()
{
    // Both the item and the class are compared, so two types with the same item but a different
    // class still count as a change. Setting m_itemMostrado to -1 forces the refresh.
    if (item() == m_itemMostrado && tipo() == m_tipoMostrado)
        return;
    // What was typed for the previous type is kept before showing the next.
    if (m_distribucion->isDirty())
        PagosUi::guardar(this, m_distribucion, {}, [this] { numerarDistribucion(); });
    m_itemMostrado = item();
    m_tipoMostrado = tipo();
    // The shown pair is stored before refiltering because the filters read item() and tipo()
    // directly.
    static_cast<Filas *>(m_distribucionVista)->volverAFiltrar();
    static_cast<Filas *>(m_retencionesVista)->volverAFiltrar();
    ajustar();
}

void TFrmPagosConceptos::ajustar()
{
    for (QTableView *g : {m_gridDistribucion, m_gridRetenciones})
        if (g)
            ajustarColumnas(g);
}

bool TFrmPagosConceptos::guardarTodo()
{
    const int antes = item();
    const QString tipoAntes = tipo();
    // Each save runs even when an earlier one failed (the call comes before `&& ok`). Types are
    // saved first so their rows exist before distribution rows that name them.
    bool ok = PagosUi::guardar(this, m_tipos, QStringLiteral("Tipo de Pago ya Existe"));
    ok = PagosUi::guardar(this, m_distribucion, {}, [this] { numerarDistribucion(); }) && ok;
    ok = PagosUi::guardar(this, m_conceptos) && ok;
    // The select after a save can change the current index, so the refresh is forced and the
    // previous type is chosen again by its item number.
    m_itemMostrado = -1;
    static_cast<Filas *>(m_tiposVista)->volverAFiltrar();
    // When the previous type no longer exists, for example because its insert was refused and
    // undone, the first type of the company becomes current.
    if (!elegirTipo(antes)) {
        if (m_tiposVista->rowCount() > 0)
            m_gridTipos->setCurrentIndex(m_tiposVista->index(0, m_tipos->fieldIndex(QStringLiteral("DESCRIPCION"))));
        tipoCambio();
    }
    Q_UNUSED(tipoAntes);
    return ok;
}

bool TFrmPagosConceptos::nuevoTipo()
{
    // Pending edits are saved first; a failed save means no new type is created on top of them.
    if (compania().isEmpty() || !guardarTodo())
        return false;
    Pagos::TipoPago t;
    t.compania = compania();
    t.tipo = QStringLiteral("D");
    Pagos::Resultado r;
    if (!protegerBd([&] {
            // The type is created in the database at once with the company and class "D". r.numero
            // is the new item, used below to select it.
            r = Pagos::nuevoTipoPago(m_db, t);
            if (r)
                m_tipos->select();
        }))
        return false;
    if (!r) {
        PagosUi::mostrar(this, r.mensaje);
        return false;
    }
    static_cast<Filas *>(m_tiposVista)->volverAFiltrar();
    elegirTipo(r.numero);
    // The new row is current on its DESCRIPCION cell, so the user can type the name straight away.
    m_gridTipos->edit(m_gridTipos->currentIndex());
    return true;
}

bool TFrmPagosConceptos::borrarTipo()
{
    const QModelIndex i = m_gridTipos->currentIndex();
    if (!i.isValid() || !PagosUi::confirmar(this, QStringLiteral("Seguro de Borrar ?")))
        return false;
    // The type goes with its concepts and distribution rows.
    const int numero = item();
    const QString clase = tipo();
    Pagos::Resultado r;
    if (!protegerBd([&] { r = Pagos::borrarTipoPago(m_db, compania(), numero, clase); }))
        return false;
    if (!r) {
        PagosUi::mostrar(this, r.mensaje);
        return false;
    }
    // Pending type and distribution edits are discarded before reselecting, so no removed row is
    // written back at the next save.
    m_tipos->revertAll();
    m_distribucion->revertAll();
    protegerBd([this] {
        m_tipos->select();
        m_distribucion->select();
        m_retenciones->select();
    });
    // Forced refresh, as in guardarTodo, because the deleted type may have been the one shown.
    m_itemMostrado = -1;
    static_cast<Filas *>(m_tiposVista)->volverAFiltrar();
    if (m_tiposVista->rowCount() > 0)
        m_gridTipos->setCurrentIndex(m_tiposVista->index(0, m_tipos->fieldIndex(QStringLiteral("DESCRIPCION"))));
    tipoCambio();
    return true;
}

// Runs as guardar's hook, inside the transaction and before submitAll.
void TFrmPagosConceptos::numerarDistribucion()
{
    // Each payment type's row is held while its new distribution rows take
    // the next numbers: two users saving rows of one type take turns.
    QHash<QString, int> siguiente;   // company|item|type -> next number
    const int cCompania = m_distribucion->fieldIndex(QStringLiteral("CODIGOCOMPANIA"));
    const int cItem = m_distribucion->fieldIndex(QStringLiteral("ITEM"));
    const int cTipo = m_distribucion->fieldIndex(QStringLiteral("TIPO"));
    const int cConsecutivo = m_distribucion->fieldIndex(QStringLiteral("CONSECUTIVO"));
    // Only rows the model will insert get a number. Existing rows keep theirs, and the forecast
    // from nuevaDistribucion is overwritten.
    for (int fila = 0; fila < m_distribucion->rowCount(); ++fila) {
        if (!PagosUi::esNueva(m_distribucion, fila))
            continue;
        const QString cia = m_distribucion->data(m_distribucion->index(fila, cCompania)).toString().trimmed();
        const int numero = m_distribucion->data(m_distribucion->index(fila, cItem)).toInt();
        const QString clase = m_distribucion->data(m_distribucion->index(fila, cTipo)).toString().trimmed();
        const QString clave = cia + QLatin1Char('|') + QString::number(numero) + QLatin1Char('|') + clase;
        if (!siguiente.contains(clave)) {
            const QVariantList k = {cia, numero, clase};
            // The result is discarded: the query is run for its lock on the type's row, and it
            // happens once per type in each save.
            Db::scalar(m_db,
                       QStringLiteral("SELECT ITEM FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND "
                                      "TIPO = ? WITH LOCK"),
                       k);
            // The next number is read after the lock, from the rows already saved. For example,
            // with saved rows 1 to 3 and two new rows of the same type, the new rows get 4 and 5
            // from the hash.
            siguiente.insert(clave, Db::scalar(m_db,
                                               QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM "
                                                              "FORMULARIOIMPUTACIONDSTBCION WHERE CODIGOCOMPANIA = ? AND "
                                                              "ITEM = ? AND TIPO = ?"),
                                               k)
                                        .toInt());
        }
        m_distribucion->setData(m_distribucion->index(fila, cConsecutivo), siguiente[clave]++);
    }
}

bool TFrmPagosConceptos::nuevaDistribucion()
{
    // A row needs a type, so nothing is added while none is current.
    if (item() <= 0)
        return false;
    int mayor = 0;
    // The highest number among the visible rows, unsaved ones included, gives the forecast that is
    // shown until the save.
    for (int f = 0; f < m_distribucionVista->rowCount(); ++f) {
        const int fila = m_distribucionVista->mapToSource(m_distribucionVista->index(f, 0)).row();
        mayor = qMax(mayor, m_distribucion->data(m_distribucion->index(fila, m_distribucion->fieldIndex(QStringLiteral("CONSECUTIVO")))).toInt());
    }
    const int fila = m_distribucion->rowCount();
    m_distribucion->insertRow(fila);
    auto poner = [&](const char *c, const QVariant &v) {
        m_distribucion->setData(m_distribucion->index(fila, m_distribucion->fieldIndex(QLatin1String(c))), v);
    };
    // The company, item and class are written into the row so that the delTipo filter accepts it
    // and the row appears under the current type.
    poner("CODIGOCOMPANIA", compania());
    poner("ITEM", item());
    poner("TIPO", tipo());
    poner("CONSECUTIVO", mayor + 1);   // a forecast: numerarDistribucion takes it at save
    // Zero defaults for the amount, NIT and internal number.
    poner("PORCENTAJERTE", 0.0);
    poner("NIT", 0.0);
    poner("NUMEROINTERNO", 0);
    static_cast<Filas *>(m_distribucionVista)->volverAFiltrar();
    // The new row becomes current on its percentage cell, the first one to type.
    m_gridDistribucion->setCurrentIndex(m_distribucionVista->mapFromSource(
        m_distribucion->index(fila, m_distribucion->fieldIndex(QStringLiteral("PORCENTAJERTE")))));
    return true;
}

bool TFrmPagosConceptos::agregarConcepto()
{
    const QModelIndex i = m_gridConceptos->currentIndex();
    if (item() <= 0 || !i.isValid())
        return false;
    // A new or edited type is saved first so that the link names a type row that exists in the
    // database.
    if (m_tipos->isDirty() && !guardarTodo())
        return false;
    const int fila = m_conceptosVista->mapToSource(i).row();
    const QString codigo = campo(m_conceptos, fila, QStringLiteral("CODIGOCONCEPTO"));
    bool hecho = false;
    protegerBd([&] {
        const Pagos::Resultado r = Pagos::agregarConcepto(m_db, compania(), item(), tipo(), codigo);
        if (!r) {
            PagosUi::mostrar(this, r.mensaje);
            return;
        }
        hecho = true;
    });
    // The links are read again whether or not the link was added, so the grid matches the
    // database.
    protegerBd([this] { m_retenciones->select(); });
    static_cast<Filas *>(m_retencionesVista)->volverAFiltrar();
    ajustar();
    return hecho;
}

bool TFrmPagosConceptos::borrarConcepto()
{
    const QModelIndex i = m_gridRetenciones->currentIndex();
    if (!i.isValid())
        return false;
    const QString codigo = campo(m_retenciones, m_retencionesVista->mapToSource(i).row(), QStringLiteral("CODIGOCONCEPTO"));
    bool hecho = false;
    protegerBd([&] {
        const Pagos::Resultado r = Pagos::quitarConcepto(m_db, compania(), item(), tipo(), codigo);
        if (!r)
            PagosUi::mostrar(this, r.mensaje);
        // hecho follows the result, so a refused removal gives false after its message.
        hecho = r.ok;
    });
    protegerBd([this] { m_retenciones->select(); });
    static_cast<Filas *>(m_retencionesVista)->volverAFiltrar();
    return hecho;
}

void TFrmPagosConceptos::dobleClickTipos(const QModelIndex &i)
{
    const int col = columnaDe(i);
    const QString nombre = m_tipos->record().fieldName(col);
    // Only account columns open the search.
    if (!nombre.startsWith(QStringLiteral("CUENTA")))
        return;
    QString cuenta;
    // The debit account may be a summary account; the other accounts must be posting accounts.
    if (PagosUi::buscarCuenta(this, nombre != QStringLiteral("CUENTADB"), &cuenta))
        m_tiposVista->setData(i, cuenta);
}

void TFrmPagosConceptos::dobleClickDistribucion(const QModelIndex &i)
{
    const int col = columnaDe(i);
    const QString nombre = m_distribucion->record().fieldName(col);
    const int fila = m_distribucionVista->mapToSource(i).row();
    auto poner = [&](const char *c, const QVariant &v) {
        m_distribucion->setData(m_distribucion->index(fila, m_distribucion->fieldIndex(QLatin1String(c))), v);
    };
    if (nombre == QStringLiteral("PLACA") || nombre == QStringLiteral("NUMEROINTERNO")) {
        QString placa;
        int interno = 0;
        double nit = 0;
        bool ok = false;
        // The plate, internal number and owner's NIT are filled together from one vehicle choice,
        // and nothing changes when the search is cancelled.
        protegerBd([&] { ok = PagosUi::buscarVehiculo(this, &placa, &interno, &nit); });
        if (ok) {
            poner("PLACA", placa);
            poner("NUMEROINTERNO", interno);
            poner("NIT", nit);
        }
    } else if (nombre == QStringLiteral("CODIGOCENTROCOSTO")) {
        QString centro;
        if (PagosUi::buscarCentroCosto(this, &centro))
            poner("CODIGOCENTROCOSTO", centro);
    } else if (nombre == QStringLiteral("NIT")) {
        double nit = 0;
        if (PagosUi::buscarTercero(this, &nit))
            poner("NIT", nit);
    }
}

void TFrmPagosConceptos::dobleClickConceptos(const QModelIndex &i)
{
    const QString nombre = m_conceptos->record().fieldName(columnaDe(i));
    if (nombre != QStringLiteral("CUENTA") && nombre != QStringLiteral("CUENTACR"))
        return;
    QString cuenta;
    // Both concept accounts accept posting accounts only.
    if (PagosUi::buscarCuenta(this, true, &cuenta))
        m_conceptosVista->setData(i, cuenta);
}

void TFrmPagosConceptos::plan()
{
    // The report reads the database, so pending edits are saved first. When that save fails, no
    // report is shown.
    if (!guardarTodo())
        return;
    protegerBd([this] {
        PagosUi::mostrarInforme(this, PagosReport::planImputacion(), PagosReport::fuentePlan(m_db, compania()));
    });
}

void TFrmPagosConceptos::done(int result)
{
    // Pending edits are saved on every close, Esc included, and a failed save does not keep the
    // window open.
    guardarTodo();
    QDialog::done(result);
}
