#include "CatalogoBase.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "UserMessage.h"
#include "AjusteGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlField>
#include <QSqlTableModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The visible rows: all of them, or those of one company. Text comes out
// without the blanks of CHAR columns, numbers and dates as a bookkeeper
// reads them.
class FilasCatalogo : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    int columnaCompania = -1;
    QString compania;
    QHash<int, QString> mascaras;
    std::function<bool(int)> filtro;
    QSet<int> soloLectura;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
        if (soloLectura.contains(index.column()))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    void setCompania(const QString &codigo)
    {
        compania = codigo;
        invalidateFilter();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        QVariant v = QSortFilterProxyModel::data(index, role);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return v;
        if (v.isNull() && role == Qt::DisplayRole)
            return QString();
        switch (v.typeId()) {
        case QMetaType::QString:
            return Db::valueText(v);
        case QMetaType::Double:
            if (role == Qt::DisplayRole) {
                const QString mask = mascaras.value(index.column());
                if (!mask.isEmpty())
                    return Fmt::formatFloat(mask, v.toDouble());
                const double d = v.toDouble();
                if (d == double(qint64(d)))
                    return QString::number(qint64(d));
                return QString::number(d, 'f', 4).remove(QRegularExpression(QStringLiteral("0+$")));
            }
            return v;
        case QMetaType::QDateTime:
            return role == Qt::DisplayRole ? QVariant(v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))) : v;
        default:
            return v;
        }
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (filtro && !filtro(row))
            return false;
        if (columnaCompania < 0)
            return true;
        const QVariant v = sourceModel()->data(sourceModel()->index(row, columnaCompania, parent));
        return Db::valueText(v) == compania;
    }
};

Fmt::Parsed TFrmCatalogo::leerNumero(const QString &campo, QMetaType tipo, const QString &texto)
{
    if (campo.startsWith(QLatin1String("NIT")) || campo.startsWith(QLatin1String("CEDULA"))) {
        Fmt::Parsed p;
        p.ok = validarNit(texto, &p.error, &p.value);
        return p;
    }
    switch (tipo.id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return Fmt::parseInteger(texto);
    default:
        return Fmt::parseAmount(texto, false, 4);   // rates such as 0,414 carry more than two decimals
    }
}

namespace {

bool esNumero(QMetaType tipo)
{
    switch (tipo.id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

// Numeric cells of the grid are typed as text and read by leerNumero; what
// it refuses is told and leaves the cell as it was.
class NumerosCatalogo : public QStyledItemDelegate
{
public:
    NumerosCatalogo(TFrmCatalogo *ventana, QSqlTableModel *modelo)
        : QStyledItemDelegate(ventana), m_ventana(ventana), m_modelo(modelo)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!esNumero(campo(index).metaType()))
            return QStyledItemDelegate::createEditor(parent, option, index);
        return new QLineEdit(parent);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *linea = qobject_cast<QLineEdit *>(editor);
        if (!linea || !esNumero(campo(index).metaType()))
            return QStyledItemDelegate::setEditorData(editor, index);
        const QVariant v = index.data(Qt::EditRole);
        linea->setText(v.isNull() ? QString() : TFrmCatalogo::textoNumero(v));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *linea = qobject_cast<QLineEdit *>(editor);
        const QSqlField f = campo(index);
        if (!linea || !esNumero(f.metaType()))
            return QStyledItemDelegate::setModelData(editor, model, index);
        if (linea->text().trimmed().isEmpty()) {
            model->setData(index, QVariant(f.metaType()));
            return;
        }
        const Fmt::Parsed p = TFrmCatalogo::leerNumero(f.name(), f.metaType(), linea->text());
        if (!p.ok) {
            m_ventana->mostrar(m_ventana, QStringLiteral("%1: %2").arg(f.name(), p.error));
            return;
        }
        model->setData(index, f.metaType().id() == QMetaType::Double ? QVariant(p.value) : QVariant(qint64(p.value)));
    }

private:
    QSqlField campo(const QModelIndex &index) const { return m_modelo->record().field(index.column()); }

    TFrmCatalogo *m_ventana;
    QSqlTableModel *m_modelo;
};

TFrmCatalogo::TFrmCatalogo(const QString &tabla, const QString &clave, QWidget *parent)
    : QDialog(parent)
    , m_tabla(tabla)
    , m_clave(clave)
    , m_orden(clave)
{
    setObjectName(QStringLiteral("Frm") + tabla);
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, w->windowTitle(), m); };
    confirmar = [](QWidget *w, const QString &m) {
        return QMessageBox::question(w, w->windowTitle(), m, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };

    m_modelo = new QSqlTableModel(this, Db::database(Db::kMain));
    m_modelo->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_filas = new FilasCatalogo(this);   // over the model once its table is set (abrir)
    connect(m_modelo, &QSqlTableModel::primeInsert, this, [this](int, QSqlRecord &r) {
        if (m_alcance == Alcance::DeLaCompania) {
            r.setValue(QStringLiteral("CODIGOCOMPANIA"), companiaActual());
            r.setGenerated(QStringLiteral("CODIGOCOMPANIA"), true);
        }
        alInsertar(r);
    });

    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("EdBuscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Teclee Codigo O Flechas Para Buscar el registro"));
    m_busqueda->setToolTip(m_busqueda->placeholderText());
    m_busqueda->installEventFilter(this);
    connect(m_busqueda, &QLineEdit::textEdited, this, [this](const QString &t) { buscar(t); });

    auto *nav = new QHBoxLayout;
    nav->setSpacing(2);
    nav->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    nav->addWidget(m_busqueda, 1);
    nav->addSpacing(12);
    auto icono = [this](QStyle::StandardPixmap p, const QString &hint, const QString &name) {
        QToolButton *b = boton(QString(), hint, name);
        b->setIcon(style()->standardIcon(p));
        return b;
    };
    connect(icono(QStyle::SP_MediaSkipBackward, QStringLiteral("Primero"), QStringLiteral("BtnPrimero")),
            &QToolButton::clicked, this, &TFrmCatalogo::primero);
    connect(icono(QStyle::SP_MediaSeekBackward, QStringLiteral("Anterior"), QStringLiteral("BtnAnterior")),
            &QToolButton::clicked, this, &TFrmCatalogo::anterior);
    connect(icono(QStyle::SP_MediaSeekForward, QStringLiteral("Siguiente"), QStringLiteral("BtnSiguiente")),
            &QToolButton::clicked, this, &TFrmCatalogo::siguiente);
    connect(icono(QStyle::SP_MediaSkipForward, QStringLiteral("Último"), QStringLiteral("BtnUltimo")),
            &QToolButton::clicked, this, &TFrmCatalogo::ultimo);
    connect(boton(QStringLiteral("Nuevo"), QStringLiteral("Insertar un registro"), QStringLiteral("BtnInsertar")),
            &QToolButton::clicked, this, &TFrmCatalogo::insertar);
    connect(boton(QStringLiteral("Borrar"), QStringLiteral("Borrar el registro"), QStringLiteral("BtnBorrar")),
            &QToolButton::clicked, this, &TFrmCatalogo::borrar);
    connect(boton(QStringLiteral("Guardar"), QStringLiteral("Guardar los cambios"), QStringLiteral("BtnGuardar")),
            &QToolButton::clicked, this, &TFrmCatalogo::guardar);
    connect(boton(QStringLiteral("Cancelar"), QStringLiteral("Cancelar los cambios"), QStringLiteral("BtnCancelar")),
            &QToolButton::clicked, this, &TFrmCatalogo::cancelar);
    connect(boton(QStringLiteral("Refrescar"), QStringLiteral("Leer de nuevo"), QStringLiteral("BtnRefrescar")),
            &QToolButton::clicked, this, &TFrmCatalogo::refrescar);
    for (QToolButton *b : findChildren<QToolButton *>())
        nav->addWidget(b);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setModel(m_filas);
    m_grid->setItemDelegate(new NumerosCatalogo(this, m_modelo));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    ajustarColumnas(m_grid);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { filaCambio(); });
    connect(m_filas, &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_escribiendo)
            mostrarFila();
    });

    m_cuerpo = new QVBoxLayout;
    m_pie = new QHBoxLayout;
    m_estado = new QLabel(this);
    m_estado->setObjectName(QStringLiteral("LblEstado"));
    m_pie->addWidget(m_estado, 1);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("BtnSalir"));
    salir->setAutoDefault(false);
    connect(salir, &QPushButton::clicked, this, &QDialog::close);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(m_pie, 1);
    bottom->addWidget(salir);

    m_cabeza = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_cabeza);
    layout->addLayout(nav);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_cuerpo);
    layout->addLayout(bottom);

    if (DmContabilidad)
        connect(DmContabilidad, &TDmContabilidad::companiaCambiada, this, &TFrmCatalogo::companiaCambio);
}

TFrmCatalogo::~TFrmCatalogo() = default;

QToolButton *TFrmCatalogo::boton(const QString &texto, const QString &hint, const QString &nombre)
{
    auto *b = new QToolButton(this);
    b->setText(texto);
    b->setToolTip(hint);
    b->setObjectName(nombre);
    b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void TFrmCatalogo::setColumnas(const QVector<Columna> &columnas) { m_columnas = columnas; }
void TFrmCatalogo::setAlcance(Alcance alcance) { m_alcance = alcance; }
void TFrmCatalogo::setOrden(const QString &campo) { m_orden = campo; }

void TFrmCatalogo::setListado(Imprimir imprimir)
{
    m_imprimir = std::move(imprimir);
    if (m_grupoImprimir)
        return;
    auto *g = new QGroupBox(QStringLiteral("Imprimir"), this);
    m_grupoImprimir = g;
    m_inicial = new QLineEdit(g);
    m_inicial->setObjectName(QStringLiteral("EdInicial"));
    m_inicial->setToolTip(QStringLiteral("Registro Inicial del Informe"));
    m_final = new QLineEdit(g);
    m_final->setObjectName(QStringLiteral("EdFinal"));
    m_final->setToolTip(QStringLiteral("Registro Final del Informe"));
    m_todas = new QCheckBox(QStringLiteral("Todas"), g);
    m_todas->setObjectName(QStringLiteral("ChkTodas"));
    m_todas->setChecked(true);
    auto *b = new QPushButton(QStringLiteral("&Imprimir"), g);
    b->setObjectName(QStringLiteral("BtnImprimir"));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this] {
        if (m_imprimir)
            m_imprimir(m_inicial->text().trimmed(), m_final->text().trimmed(), m_todas->isChecked());
    });
    auto *l = new QHBoxLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Inicial"), g));
    l->addWidget(m_inicial);
    l->addWidget(new QLabel(QStringLiteral("Final"), g));
    l->addWidget(m_final);
    l->addWidget(m_todas);
    l->addWidget(b);
    m_pie->insertWidget(0, g);
}

int TFrmCatalogo::columna(const QString &campo) const { return m_modelo->fieldIndex(campo); }

bool TFrmCatalogo::abrir()
{
    m_modelo->setTable(m_tabla);
    if (m_modelo->record().isEmpty()) {
        mostrar(this, QStringLiteral("No se pudo abrir la tabla %1").arg(m_tabla));
        return false;
    }
    m_filas->setSourceModel(m_modelo);
    const int orden = columna(m_orden);
    if (orden >= 0)
        m_modelo->setSort(orden, Qt::AscendingOrder);
    if (m_alcance == Alcance::DeLaCompania) {
        m_filas->columnaCompania = columna(QStringLiteral("CODIGOCOMPANIA"));
        m_filas->compania = companiaActual();
    }
    prepararVista(m_grid, m_columnas);
    refrescar();
    if (m_alcance == Alcance::SonCompanias)
        companiaCambio(companiaActual());
    if (m_inicial && cantidad() > 0) {
        m_inicial->setText(Db::valueText(m_filas->index(0, columna(m_clave)).data()));
        m_final->setText(Db::valueText(m_filas->index(cantidad() - 1, columna(m_clave)).data()));
    }
    return true;
}

void TFrmCatalogo::prepararVista(QTableView *vista, const QVector<Columna> &columnas)
{
    if (columnas.isEmpty())
        return;
    QHeaderView *h = vista->horizontalHeader();
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        vista->setColumnHidden(c, true);
    int visual = 0;
    for (const Columna &col : columnas) {
        const int c = columna(col.campo);
        if (c < 0)
            continue;
        vista->setColumnHidden(c, false);
        m_modelo->setHeaderData(c, Qt::Horizontal, col.titulo);
        h->moveSection(h->visualIndex(c), visual++);
        if (col.ancho > 0)
            h->resizeSection(c, col.ancho);
        if (!col.mascara.isEmpty())
            m_filas->mascaras.insert(c, col.mascara);
        if (col.soloLectura)
            m_filas->soloLectura.insert(c);
    }
}

QAbstractItemModel *TFrmCatalogo::filas() const { return m_filas; }

void TFrmCatalogo::setFiltro(std::function<bool(int)> filtro)
{
    m_filas->filtro = std::move(filtro);
}

void TFrmCatalogo::aplicarFiltro()
{
    m_filas->invalidate();
    irA(0);
}

void TFrmCatalogo::setSoloLectura(bool on)
{
    for (const char *name : {"BtnInsertar", "BtnBorrar", "BtnGuardar", "BtnCancelar"})
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name)))
            w->setVisible(!on);
    m_grid->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed);
}

QString TFrmCatalogo::companiaActual() const { return DmContabilidad ? DmContabilidad->companiaActual() : QString(); }

int TFrmCatalogo::cantidad() const { return m_filas->rowCount(); }

int TFrmCatalogo::filaActual() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TFrmCatalogo::filaModelo(int fila) const
{
    if (fila < 0 || fila >= cantidad())
        return -1;
    return m_filas->mapToSource(m_filas->index(fila, 0)).row();
}

void TFrmCatalogo::irA(int fila)
{
    if (cantidad() == 0) {
        m_grid->setCurrentIndex({});
        filaCambio();
        return;
    }
    fila = std::clamp(fila, 0, cantidad() - 1);
    int col = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : columna(m_clave);
    if (col < 0 || m_grid->isColumnHidden(col))
        col = m_grid->horizontalHeader()->logicalIndex(0);
    const QModelIndex i = m_filas->index(fila, col);
    m_grid->setCurrentIndex(i);
    m_grid->scrollTo(i);
    filaCambio();
}

QVariant TFrmCatalogo::valorEn(int filaModelo, const QString &campo) const
{
    return m_modelo->data(m_modelo->index(filaModelo, columna(campo)));
}

void TFrmCatalogo::setValorEn(int filaModelo, const QString &campo, const QVariant &v)
{
    const int c = columna(campo);
    if (filaModelo < 0 || c < 0)
        return;
    m_escribiendo = true;
    m_modelo->setData(m_modelo->index(filaModelo, c), v);
    m_escribiendo = false;
}

QVariant TFrmCatalogo::valor(const QString &campo) const { return valorEn(filaModelo(filaActual()), campo); }
QString TFrmCatalogo::texto(const QString &campo) const { return Db::valueText(valor(campo)); }
void TFrmCatalogo::setValor(const QString &campo, const QVariant &v) { setValorEn(filaModelo(filaActual()), campo, v); }

bool TFrmCatalogo::hayCambios() const { return m_modelo->isDirty(); }

void TFrmCatalogo::primero() { irA(0); }
void TFrmCatalogo::anterior() { irA(filaActual() - 1); }
void TFrmCatalogo::siguiente() { irA(filaActual() + 1); }
void TFrmCatalogo::ultimo() { irA(cantidad() - 1); }

bool TFrmCatalogo::insertar()
{
    const int row = m_modelo->rowCount();
    if (!m_modelo->insertRow(row))
        return false;
    const QModelIndex shown = m_filas->mapFromSource(m_modelo->index(row, 0));
    if (shown.isValid())
        irA(shown.row());
    return true;
}

bool TFrmCatalogo::borrar()
{
    const int row = filaModelo(filaActual());
    if (row < 0 || !puedeBorrar(row))
        return false;
    if (!confirmar(this, QStringLiteral("Seguro de Borrar ?")))
        return false;
    m_modelo->removeRow(row);
    m_borradas.insert(row);
    return guardar();
}

bool TFrmCatalogo::guardar()
{
    if (!m_numerosMalos.isEmpty()) {
        const auto malo = m_numerosMalos.constBegin();
        mostrar(this, malo.value().second);
        malo.value().first->setFocus();
        return false;
    }
    if (!hayCambios())
        return true;
    QString claveFila;
    for (int row = 0; row < m_modelo->rowCount(); ++row) {
        if (m_borradas.contains(row))
            continue;
        bool cambiada = false;   // the model tells changes per field
        for (int c = 0; c < m_modelo->columnCount() && !cambiada; ++c)
            cambiada = m_modelo->isDirty(m_modelo->index(row, c));
        if (!cambiada)
            continue;
        if (!validar(row))
            return false;
        if (claveFila.isEmpty() || row == filaModelo(filaActual()))
            claveFila = Db::valueText(valorEn(row, m_clave));
    }
    const QString mantener = claveFila.isEmpty() ? texto(m_clave) : claveFila;
    bool ok = false;
    QSqlError error;
    try {
        Db::Transaction tr(m_modelo->database());
        alGuardar();
        ok = m_modelo->submitAll();
        error = m_modelo->lastError();
        if (ok)
            tr.commit();
    } catch (const Db::DbError &e) {
        ok = false;
        error = QSqlError(Db::userMessage(e), {}, QSqlError::TransactionError, QString::number(e.sqlCode()));
    }
    m_borradas.clear();
    if (!ok) {
        m_modelo->revertAll();
        refrescar();
        if (error.nativeErrorCode().toInt() == -803) {
            mostrar(this, m_mensajeDuplicado);
            m_busqueda->setText(claveFila);
            buscar(claveFila);
        } else {
            mostrar(this, QStringLiteral("No se pudo guardar: %1").arg(Db::userMessage(error)));
        }
        return false;
    }
    refrescar();
    buscar(mantener);
    leerDatosModulo();
    despuesDeGuardar();
    return true;
}

bool TFrmCatalogo::esNueva(int filaModelo) const
{
    // The model marks the rows it will insert with "*" in its vertical header.
    return m_modelo->headerData(filaModelo, Qt::Vertical).toString() == QLatin1String("*");
}

// Every window sees what was saved: the data module reads its copy again.
void TFrmCatalogo::leerDatosModulo()
{
    if (!DmContabilidad)
        return;
    if (QSqlTableModel *t = DmContabilidad->table(m_tabla)) {
        const QString actual = DmContabilidad->companiaActual();
        t->select();
        if (t == DmContabilidad->TabCompania)
            DmContabilidad->seleccionarCompania(actual);
    }
}

void TFrmCatalogo::cancelar()
{
    m_modelo->revertAll();
    m_borradas.clear();
    mostrarFila();
}

void TFrmCatalogo::refrescar()
{
    const QString actual = filaActual() >= 0 ? texto(m_clave) : QString();
    m_cargando = true;
    if (!m_modelo->select())
        mostrar(this, QStringLiteral("No se pudo leer %1: %2").arg(m_tabla, Db::userMessage(m_modelo->lastError())));
    while (m_modelo->canFetchMore())
        m_modelo->fetchMore();
    m_cargando = false;
    if (actual.isEmpty() || !buscar(actual))
        irA(0);
}

bool TFrmCatalogo::buscar(const QString &texto)
{
    const QString t = texto.trimmed();
    const int c = columna(m_clave);
    if (t.isEmpty() || c < 0 || cantidad() == 0)
        return false;
    int mayor = -1;
    for (int r = 0; r < cantidad(); ++r) {
        const QString k = Db::valueText(m_filas->index(r, c).data());
        if (k.startsWith(t)) {
            irA(r);
            return true;
        }
        if (mayor < 0 && k > t)
            mayor = r;
    }
    irA(mayor >= 0 ? mayor : cantidad() - 1);
    return false;
}

void TFrmCatalogo::companiaCambio(const QString &codigo)
{
    if (m_siguiendo)
        return;
    if (m_alcance == Alcance::DeLaCompania) {
        m_filas->setCompania(codigo);
        irA(0);
    } else if (m_alcance == Alcance::SonCompanias) {
        m_siguiendo = true;
        const int c = columna(QStringLiteral("CODIGOCOMPANIA"));
        for (int r = 0; r < cantidad(); ++r)
            if (Db::valueText(m_filas->index(r, c).data()) == codigo) {
                irA(r);
                break;
            }
        m_siguiendo = false;
    }
}

void TFrmCatalogo::filaCambio()
{
    if (m_alcance == Alcance::SonCompanias && !m_siguiendo && !m_cargando && DmContabilidad && filaActual() >= 0) {
        m_siguiendo = true;
        DmContabilidad->seleccionarCompania(texto(QStringLiteral("CODIGOCOMPANIA")));
        m_siguiendo = false;
    }
    mostrarFila();
}

void TFrmCatalogo::mostrarFila()
{
    if (m_cargando)
        return;
    m_cargando = true;
    const bool hay = filaActual() >= 0;
    for (const Enlace &e : std::as_const(m_enlaces))
        e.mostrar(hay ? valor(e.campo) : QVariant());
    m_cargando = false;
    alCambiarFila();
}

void TFrmCatalogo::mostrarCampo(const QString &campo)
{
    // Only the widgets of that column: what is typed elsewhere and not yet
    // readable (a number being corrected) stays as the user left it.
    if (m_cargando)
        return;
    m_cargando = true;
    const bool hay = filaActual() >= 0;
    for (const Enlace &e : std::as_const(m_enlaces))
        if (e.campo == campo)
            e.mostrar(hay ? valor(e.campo) : QVariant());
    m_cargando = false;
    alCambiarFila();
}

void TFrmCatalogo::enlazar(const QString &campo, QLineEdit *editor)
{
    m_enlaces.append({campo, [editor](const QVariant &v) { editor->setText(Db::valueText(v)); }});
    connect(editor, &QLineEdit::textEdited, this, [this, campo](const QString &t) {
        if (!m_cargando)
            setValor(campo, t);
    });
}

void TFrmCatalogo::enlazar(const QString &campo, QCheckBox *casilla, const QString &si, const QString &no)
{
    m_enlaces.append({campo, [casilla, si](const QVariant &v) { casilla->setChecked(Db::valueText(v) == si); }});
    connect(casilla, &QCheckBox::toggled, this, [this, campo, si, no](bool on) {
        if (m_cargando)
            return;
        setValor(campo, on ? si : no);
        mostrarCampo(campo);   // other widgets on the same column
    });
}

void TFrmCatalogo::enlazar(const QString &campo, QComboBox *lista, const QStringList &valores)
{
    m_enlaces.append({campo, [lista, valores](const QVariant &v) {
                          lista->setCurrentIndex(int(valores.indexOf(Db::valueText(v))));
                      }});
    connect(lista, &QComboBox::currentIndexChanged, this, [this, campo, valores](int i) {
        if (!m_cargando && i >= 0 && i < valores.size()) {
            setValor(campo, valores.at(i));
            mostrarCampo(campo);
        }
    });
}

void TFrmCatalogo::enlazar(const QString &campo, QDateEdit *fecha)
{
    m_enlaces.append({campo, [fecha](const QVariant &v) {
                          fecha->setDate(v.isNull() ? fecha->minimumDate() : v.toDateTime().date());
                      }});
    connect(fecha, &QDateEdit::dateChanged, this, [this, campo, fecha](QDate d) {
        if (!m_cargando)
            setValor(campo, d == fecha->minimumDate() ? QVariant() : QVariant(QDateTime(d, QTime(0, 0))));
    });
}

void TFrmCatalogo::enlazar(const QString &campo, QLabel *etiqueta)
{
    m_enlaces.append({campo, [etiqueta](const QVariant &v) { etiqueta->setText(Db::valueText(v)); }});
}

QString TFrmCatalogo::textoNumero(const QVariant &v)
{
    // The Colombian way, without thousands points: 1234,5
    return QLocale::c().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
}

void TFrmCatalogo::enlazarNumero(const QString &campo, QLineEdit *editor)
{
    m_enlaces.append({campo, [this, campo, editor](const QVariant &v) {
                          m_numerosMalos.remove(campo);
                          editor->setText(v.isNull() ? QString() : textoNumero(v));
                      }});
    connect(editor, &QLineEdit::textEdited, this, [this, campo, editor](const QString &t) {
        if (m_cargando)
            return;
        m_numerosMalos.remove(campo);
        if (t.trimmed().isEmpty()) {
            setValor(campo, QVariant());
            return;
        }
        const QMetaType tipo = m_modelo->record().field(campo).metaType();
        const Fmt::Parsed p = leerNumero(campo, tipo, t);
        if (!p.ok) {
            // Kept until it is corrected: the save refuses it.
            m_numerosMalos.insert(campo, {editor, p.error});
            return;
        }
        setValor(campo, tipo.id() == QMetaType::Double ? QVariant(p.value) : QVariant(qint64(p.value)));
    });
}

void TFrmCatalogo::setEstado(const QString &texto) { m_estado->setText(texto); }

void TFrmCatalogo::alInsertar(QSqlRecord &) {}
bool TFrmCatalogo::validar(int) { return true; }
bool TFrmCatalogo::puedeBorrar(int) { return true; }

void TFrmCatalogo::done(int result)
{
    if (hayCambios()) {
        if (m_guardarAlCerrar)
            guardar();
        else
            m_modelo->revertAll();
    }
    QDialog::done(result);
}

bool TFrmCatalogo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_busqueda && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Home: primero(); return true;
        case Qt::Key_End: ultimo(); return true;
        case Qt::Key_Up: anterior(); return true;
        case Qt::Key_Down: siguiente(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
