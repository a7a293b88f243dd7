#include "UntAdministrar.h"

#include "Database.h"
#include "UserMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDataWidgetMapper>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("INSERTA MENU");

// PROGRAMAS as the grid edits it: CHAR values without their padding and the
// OBSERVACION BLOB as text.
class ProgramasModel : public QSqlTableModel
{
public:
    using QSqlTableModel::QSqlTableModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.column() != TFrmAdministrar::DESCRIPCION
            && index.column() != TFrmAdministrar::OBSERVACION)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        QVariant v = QSqlTableModel::data(index, role);
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && !v.isNull()
            && (index.column() == TFrmAdministrar::DESCRIPCION || index.column() == TFrmAdministrar::OBSERVACION)) {
            QString text = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
            if (index.column() == TFrmAdministrar::DESCRIPCION)
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
            else if (role == Qt::DisplayRole)
                text = text.simplified();   // one line in the grid
            return text;
        }
        return v;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::EditRole && index.column() == TFrmAdministrar::OBSERVACION && !value.isNull())
            return QSqlTableModel::setData(index, value.toString().toUtf8(), role);
        return QSqlTableModel::setData(index, value, role);
    }
};

} // namespace

QIcon TFrmAdministrar::imagenMenu(int index)
{
    // 0 the root, 1 and 2 a module closed and open, 3 and 4 a program and the chosen program.
    static const QStyle::StandardPixmap kImagenes[] = {QStyle::SP_ComputerIcon, QStyle::SP_DirClosedIcon,
                                                       QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon,
                                                       QStyle::SP_FileDialogContentsView};
    if (index < 0 || index >= int(std::size(kImagenes)))
        return {};
    return QApplication::style()->standardIcon(kImagenes[index]);
}

QIcon TFrmAdministrar::iconoNodo(const ProgramRow &r)
{
    QIcon icon;
    const QSize size(16, 16);
    icon.addPixmap(imagenMenu(r.imagen).pixmap(size), QIcon::Normal);
    icon.addPixmap(imagenMenu(r.seleccion).pixmap(size), QIcon::Selected);
    return icon;
}

TFrmAdministrar::TFrmAdministrar(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAdministrar"));
    setWindowTitle(kTitulo);

    m_model = new ProgramasModel(this, db);
    m_model->setTable(QStringLiteral("PROGRAMAS"));
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_model->setSort(NUMEROPROGRAMA, Qt::AscendingOrder);
    m_model->select();
    while (m_model->canFetchMore())
        m_model->fetchMore();

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 8);
    Grid->verticalHeader()->hide();
    // Wide enough for each column's name, the texts a little wider.
    const int widths[] = {0, 200, 170, 0, 0, 0, 0};
    QFont headerFont = Grid->horizontalHeader()->font();
    headerFont.setBold(true);
    const QFontMetrics fm(headerFont);
    for (int c = 0; c < int(std::size(widths)); ++c)
        Grid->setColumnWidth(c, std::max(widths[c], fm.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + 24));

    MemoObservacion = new QPlainTextEdit(this);
    MemoObservacion->setObjectName(QStringLiteral("MemoObservacion"));
    MemoObservacion->setMaximumHeight(110);
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(m_model);
    m_mapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    m_mapper->addMapping(MemoObservacion, OBSERVACION, "plainText");

    auto tool = [this](QStyle::StandardPixmap pixmap, const QString &tip, const QString &name) {
        auto *b = new QToolButton(this);
        b->setIcon(style()->standardIcon(pixmap));
        b->setToolTip(tip);
        b->setObjectName(name);
        b->setAutoRaise(true);
        return b;
    };
    NavPrimero = tool(QStyle::SP_MediaSkipBackward, QStringLiteral("Primero"), QStringLiteral("NavPrimero"));
    NavAnterior = tool(QStyle::SP_MediaSeekBackward, QStringLiteral("Anterior"), QStringLiteral("NavAnterior"));
    NavSiguiente = tool(QStyle::SP_MediaSeekForward, QStringLiteral("Siguiente"), QStringLiteral("NavSiguiente"));
    NavUltimo = tool(QStyle::SP_MediaSkipForward, QStringLiteral("Último"), QStringLiteral("NavUltimo"));
    NavInsertar = tool(QStyle::SP_FileDialogNewFolder, QStringLiteral("Insertar"), QStringLiteral("NavInsertar"));
    NavEliminar = tool(QStyle::SP_TrashIcon, QStringLiteral("Eliminar"), QStringLiteral("NavEliminar"));
    NavGrabar = tool(QStyle::SP_DialogApplyButton, QStringLiteral("Grabar"), QStringLiteral("NavGrabar"));
    NavCancelar = tool(QStyle::SP_DialogCancelButton, QStringLiteral("Cancelar"), QStringLiteral("NavCancelar"));

    Arbol = new QTreeWidget(this);
    Arbol->setObjectName(QStringLiteral("Arbol"));
    Arbol->setHeaderHidden(true);
    BtnAlimentar = new QPushButton(QStringLiteral("Alimenta menu"), this);
    BtnAlimentar->setObjectName(QStringLiteral("BtnAlimentar"));
    BtnRefrescar = new QPushButton(QStringLiteral("Refresh Menu"), this);
    BtnRefrescar->setObjectName(QStringLiteral("BtnRefrescar"));
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    for (QPushButton *b : {BtnAlimentar, BtnRefrescar, salir})
        b->setAutoDefault(false);

    auto *navegador = new QHBoxLayout;
    navegador->setSpacing(2);
    for (QToolButton *b : {NavPrimero, NavAnterior, NavSiguiente, NavUltimo, NavInsertar, NavEliminar, NavGrabar, NavCancelar})
        navegador->addWidget(b);
    navegador->addStretch();
    auto *izquierda = new QWidget(this);
    auto *izq = new QVBoxLayout(izquierda);
    izq->setContentsMargins(0, 0, 0, 0);
    izq->addLayout(navegador);
    izq->addWidget(Grid, 1);
    izq->addWidget(new QLabel(QStringLiteral("Observación"), this));
    izq->addWidget(MemoObservacion);
    auto *derecha = new QWidget(this);
    auto *der = new QVBoxLayout(derecha);
    der->setContentsMargins(0, 0, 0, 0);
    der->addWidget(new QLabel(QStringLiteral("Vista del menú"), this));
    der->addWidget(Arbol, 1);
    auto *botonesArbol = new QHBoxLayout;
    botonesArbol->addWidget(BtnAlimentar);
    botonesArbol->addWidget(BtnRefrescar);
    der->addLayout(botonesArbol);
    auto *split = new QSplitter(this);
    split->addWidget(izquierda);
    split->addWidget(derecha);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(salir);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(pie);
    resize(1240, 660);
    split->setSizes({940, 280});

    connect(NavPrimero, &QToolButton::clicked, this, [this] { irAFila(0); });
    connect(NavAnterior, &QToolButton::clicked, this, [this] { irAFila(filaActual() - 1); });
    connect(NavSiguiente, &QToolButton::clicked, this, [this] { irAFila(filaActual() + 1); });
    connect(NavUltimo, &QToolButton::clicked, this, [this] { irAFila(m_model->rowCount() - 1); });
    connect(NavInsertar, &QToolButton::clicked, this, &TFrmAdministrar::insertar);
    connect(NavEliminar, &QToolButton::clicked, this, &TFrmAdministrar::eliminar);
    connect(NavGrabar, &QToolButton::clicked, this, &TFrmAdministrar::grabar);
    connect(NavCancelar, &QToolButton::clicked, this, &TFrmAdministrar::cancelar);
    connect(BtnAlimentar, &QPushButton::clicked, this, &TFrmAdministrar::alimentarMenu);
    connect(BtnRefrescar, &QPushButton::clicked, this, &TFrmAdministrar::refrescarMenu);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        m_mapper->setCurrentIndex(current.row());
        actualizarNavegador();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TFrmAdministrar::actualizarNavegador);

    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, kTitulo, m); };
    confirmar = [](QWidget *w, const QString &q) {
        return QMessageBox::question(w, kTitulo, q, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    irAFila(0);
    alimentarMenu();
}

int TFrmAdministrar::filaActual() const
{
    return Grid->currentIndex().isValid() ? Grid->currentIndex().row() : -1;
}

void TFrmAdministrar::irAFila(int row)
{
    if (m_model->rowCount() == 0)
        return;
    row = qBound(0, row, m_model->rowCount() - 1);
    const int column = Grid->currentIndex().isValid() ? Grid->currentIndex().column() : DESCRIPCION;
    Grid->setCurrentIndex(m_model->index(row, column));
    actualizarNavegador();
}

void TFrmAdministrar::actualizarNavegador()
{
    const int row = filaActual();
    const int last = m_model->rowCount() - 1;
    NavPrimero->setEnabled(row > 0);
    NavAnterior->setEnabled(row > 0);
    NavSiguiente->setEnabled(row >= 0 && row < last);
    NavUltimo->setEnabled(row >= 0 && row < last);
    NavEliminar->setEnabled(row >= 0);
    NavGrabar->setEnabled(m_model->isDirty());
    NavCancelar->setEnabled(m_model->isDirty());
}

void TFrmAdministrar::insertar()
{
    // The new row goes after the current one; its number is typed by the user.
    const int row = filaActual() + 1;
    m_model->insertRow(row);
    m_model->setData(m_model->index(row, INDIMAGEN), 3);
    m_model->setData(m_model->index(row, INDSELECION), 4);
    m_model->setData(m_model->index(row, NIVEL), 2);
    m_model->setData(m_model->index(row, PROGRAMA), 0);
    Grid->setCurrentIndex(m_model->index(row, NUMEROPROGRAMA));
    Grid->edit(Grid->currentIndex());
    actualizarNavegador();
}

void TFrmAdministrar::eliminar()
{
    const int row = filaActual();
    if (row < 0 || !confirmar(this, QStringLiteral("¿Borrar el registro?")))
        return;
    m_model->removeRow(row);
    actualizarNavegador();
}

bool TFrmAdministrar::grabar()
{
    m_mapper->submit();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->isDirty(m_model->index(r, NUMEROPROGRAMA)) && m_model->data(m_model->index(r, NUMEROPROGRAMA), Qt::EditRole).isNull()) {
            irAFila(r);
            mostrar(this, QStringLiteral("Digite el número del programa (NUMEROPROGRAMA)"));
            return false;
        }
    }
    // Users' rights are positions over these rows: the table is stored whole
    // or not at all, so that a refusal half way never shifts anybody's rights.
    const int row = filaActual();
    QString fallo;
    try {
        Db::Transaction tr(m_model->database());
        if (m_model->submitAll())
            tr.commit();
        else
            fallo = Db::userMessage(m_model->lastError());
    } catch (const Db::DbError &e) {
        fallo = Db::userMessage(e);
    }
    if (!fallo.isEmpty())
        m_model->revertAll();
    // Read again after the commit (it closes the open cursors) or the rollback.
    m_model->select();
    while (m_model->canFetchMore())
        m_model->fetchMore();
    irAFila(row);
    if (!fallo.isEmpty()) {
        mostrar(this, QStringLiteral("No se pudo grabar la tabla de programas; no se grabó ningún cambio: %1").arg(fallo));
        return false;
    }
    return true;
}

void TFrmAdministrar::cancelar()
{
    const int row = filaActual();
    m_model->revertAll();
    irAFila(row);
}

QVector<ProgramRow> TFrmAdministrar::filas() const
{
    QVector<ProgramRow> rows;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->headerData(r, Qt::Vertical).toString() == QLatin1String("!"))
            continue;   // deleted, not yet stored
        auto value = [&](int c) { return m_model->data(m_model->index(r, c), Qt::EditRole); };
        ProgramRow p;
        p.numero = value(NUMEROPROGRAMA).toDouble();
        p.descripcion = value(DESCRIPCION).toString();
        p.observacion = value(OBSERVACION).toString();
        p.imagen = value(INDIMAGEN).toInt();
        p.seleccion = value(INDSELECION).toInt();
        p.nivel = value(NIVEL).toInt();
        p.programa = value(PROGRAMA).toInt();
        rows.append(p);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ProgramRow &a, const ProgramRow &b) { return a.numero < b.numero; });
    return rows;
}

QTreeWidgetItem *TFrmAdministrar::crearItem(const ModuleTree &tree, int node)
{
    const ProgramRow &r = tree.row(node);
    auto *item = new QTreeWidgetItem;
    item->setText(0, r.descripcion);
    item->setIcon(0, iconoNodo(r));
    for (int c : tree.visibleChildren(node))
        item->addChild(crearItem(tree, c));
    return item;
}

void TFrmAdministrar::alimentarMenu()
{
    ModuleTree tree;
    tree.build(filas());
    Arbol->clear();
    for (int top : tree.topLevel())
        Arbol->addTopLevelItem(crearItem(tree, top));
    for (int i = 0; i < Arbol->topLevelItemCount(); ++i)
        Arbol->topLevelItem(i)->setExpanded(true);
}

void TFrmAdministrar::refrescarMenu()
{
    Arbol->viewport()->update();
}

void TFrmAdministrar::closeEvent(QCloseEvent *event)
{
    m_mapper->submit();
    if (m_model->isDirty()) {
        // OK stores the pending rows (staying open when they are refused); Cancel drops them.
        if (confirmar(this, QStringLiteral("¿Grabar los cambios de la tabla de programas?"))) {
            if (!grabar()) {
                event->ignore();
                return;
            }
        } else {
            m_model->revertAll();
        }
    }
    QDialog::closeEvent(event);
}
