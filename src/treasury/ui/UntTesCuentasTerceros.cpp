/*
 * Lets the user set each third party's bank, account number and account type in a five-column
 * grid, ordered by nit or by name as the radio buttons choose. m_filas holds the rows as read from
 * CuentasBancarias::cuentasTerceros and stays parallel to the model rows, so a model row number is
 * also an index into m_filas. leer refills both with m_cargando set, which keeps the itemChanged
 * handler from saving the reload itself. An edited bank, account or type cell goes straight to
 * guardarFila, which stores the row or puts the stored texts back. Typing in the search box moves
 * to the first row not below the typed nit or name.
 */
#include "UntTesCuentasTerceros.h"

#include "Database.h"
#include "Format.h"
#include "ProtegerBd.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A cell chosen from a fixed list (the blank first: no value).
class ListaDelegate : public QStyledItemDelegate
{
public:
    // The list is taken by value and moved into the member.
    ListaDelegate(QStringList valores, QObject *parent) : QStyledItemDelegate(parent), m_valores(std::move(valores)) {}

    // The blank first entry lets a cell be emptied; the listed values follow it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->setObjectName(QStringLiteral("CbLista"));
        c->addItem(QString());
        c->addItems(m_valores);
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // findText gives -1 when the cell holds a text not in the list, and std::max turns that
        // into 0, the blank entry, so committing without a choice writes an empty value.
        c->setCurrentIndex(std::max(0, c->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writing the text fires itemChanged on the model, which saves the row unless a reload is
        // under way.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_valores;
};

// The account number: at most 16 characters.
class CuentaDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The default editor for text data is a QLineEdit; qobject_cast leaves any other editor kind
    // without the 16-character limit.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setMaxLength(16);
        return w;
    }
};

} // namespace

TFrmTesCuentasTerceros::TFrmTesCuentasTerceros(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Asignar Cuentas A Terceros"));
    setObjectName(QStringLiteral("FrmTesCuentasTerceros"));
    // Public std::function, so the message can be replaced without showing a box.
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Cuentas de Terceros"), m); };

    auto *layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Buscar nit: "), this));
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("EdBuscar"));
    // Routes the search box's key presses through eventFilter, where Up, Down and Enter are
    // handled.
    m_busqueda->installEventFilter(this);
    arriba->addWidget(m_busqueda, 1);
    auto *seleccion = new QGroupBox(QStringLiteral("Selección"), this);
    auto *sl = new QHBoxLayout(seleccion);
    m_porNit = new QRadioButton(QStringLiteral("Por Nit"), seleccion);
    m_porNit->setObjectName(QStringLiteral("RbPorNit"));
    m_porRazon = new QRadioButton(QStringLiteral("Por Nombre Razon Social"), seleccion);
    m_porRazon->setObjectName(QStringLiteral("RbPorNombre"));
    // Nit order is the default and matches m_porNombre starting as false.
    m_porNit->setChecked(true);
    sl->addWidget(m_porNit);
    sl->addWidget(m_porRazon);
    arriba->addWidget(seleccion);
    layout->addLayout(arriba);

    // The column order must match the Columna enum, which the delegates, widths and guardarFila
    // index by.
    m_modelo = new QStandardItemModel(0, 5, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Nit"), QStringLiteral("Razon Social"), QStringLiteral("Banco"),
                                         QStringLiteral("Cuenta"), QStringLiteral("Tipo Cuenta")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setModel(m_modelo);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed starts editing as soon as a key is typed on a cell; only bank, account and
    // type can be edited, since leer marks nit and name read-only.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    m_grid->setItemDelegateForColumn(ColBanco, new ListaDelegate(CuentasBancarias::codigosBanco(), m_grid));
    m_grid->setItemDelegateForColumn(ColTipo, new ListaDelegate(CuentasBancarias::tiposCuenta(), m_grid));
    m_grid->setItemDelegateForColumn(ColCuenta, new CuentaDelegate(m_grid));
    // Widths are counted in digit widths: the nit column fits 15 digits, the name 45.
    const int ancho = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_grid->setColumnWidth(ColNit, ancho * 15);
    m_grid->setColumnWidth(ColRazonSocial, ancho * 45);
    m_grid->setColumnWidth(ColBanco, ancho * 8);
    m_grid->setColumnWidth(ColCuenta, ancho * 20);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    auto *pie = new QHBoxLayout;
    pie->addStretch();
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("BtnSalir"));
    // Not auto-default, so Enter in the grid or search box does not press Salir.
    salir->setAutoDefault(false);
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    pie->addWidget(salir);
    layout->addLayout(pie);

    // Only the name button is connected; in an exclusive pair, clicking either toggles this one,
    // with on true for name order.
    connect(m_porRazon, &QRadioButton::toggled, this, [this](bool on) { setPorNombre(on); });
    connect(m_busqueda, &QLineEdit::textEdited, this, [this](const QString &t) { buscar(t); });
    // The guard matters because leer and the rollback in guardarFila set item texts too, and each
    // would otherwise start another save.
    connect(m_modelo, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (!m_cargando)
            guardarFila(item->row());
    });
    resize(900, 600);
    // No nit to keep, so the first row ends up current.
    leer(0);
}

void TFrmTesCuentasTerceros::setPorNombre(bool porNombre)
{
    // When the radio button disagrees, checking it emits toggled, which calls back here with
    // matching state and does the actual reload.
    if (m_porRazon->isChecked() != porNombre) {
        m_porRazon->setChecked(porNombre);   // comes back here through toggled
        return;
    }
    // Guards against reloading twice for the same order.
    if (m_porNombre == porNombre)
        return;
    m_porNombre = porNombre;
    const int fila = filaActual();
    // The current row's nit is passed on so the same third party stays selected after the list is
    // reordered.
    leer(fila >= 0 ? m_filas.at(fila).nit : 0);
}

void TFrmTesCuentasTerceros::leer(double seleccionar)
{
    // The order of m_filas comes from the query, which buscar's search relies on.
    protegerBd([&] { m_filas = CuentasBancarias::cuentasTerceros(Db::database(Db::kMain), m_porNombre); });
    m_cargando = true;
    m_modelo->removeRows(0, m_modelo->rowCount());
    // Row 0 is the fallback; -1 only for an empty list, which irA ignores, leaving no current row.
    int elegida = m_filas.isEmpty() ? -1 : 0;
    for (int k = 0; k < m_filas.size(); ++k) {
        const auto &c = m_filas.at(k);
        // The nit is only shown formatted; m_filas keeps the number, so nothing is parsed back
        // from the cell.
        auto *nit = new QStandardItem(Fmt::formatFloat(QStringLiteral("###,###."), c.nit));
        nit->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        nit->setEditable(false);
        auto *razon = new QStandardItem(c.razonSocial);
        razon->setEditable(false);
        m_modelo->appendRow({nit, razon, new QStandardItem(c.banco), new QStandardItem(c.cuenta),
                             new QStandardItem(c.tipo)});
        // Exact comparison of whole-number nits; with several equal nits the last one wins.
        if (c.nit == seleccionar)
            elegida = k;
    }
    m_cargando = false;
    irA(elegida);
}

int TFrmTesCuentasTerceros::filaActual() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Out-of-range rows are ignored, so Up on the first row and Down on the last do nothing.
void TFrmTesCuentasTerceros::irA(int fila)
{
    if (fila < 0 || fila >= m_modelo->rowCount())
        return;
    // Keeps the current column while changing rows; column 0 when there is no current index, whose
    // column is -1.
    const int col = std::max(0, m_grid->currentIndex().column());
    const QModelIndex i = m_modelo->index(fila, col);
    m_grid->setCurrentIndex(i);
    m_grid->scrollTo(i);
}

// Linear scan for the first row at or after the typed key in the list's order, or the last row
// when all are below it; with nits 100, 250 and 900, typing 200 lands on 250 and 1000 on 900.
void TFrmTesCuentasTerceros::buscar(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || m_filas.isEmpty())
        return;
    int fila = -1;
    if (m_porNombre) {
        const auto it = std::find_if(m_filas.cbegin(), m_filas.cend(), [&](const auto &c) {
            // Case-insensitive, so typing gar stops at the first name that sorts at or after it,
            // such as Garcia.
            return c.razonSocial.compare(t, Qt::CaseInsensitive) >= 0;
        });
        fila = it == m_filas.cend() ? int(m_filas.size()) - 1 : int(it - m_filas.cbegin());
    } else {
        // Accepts up to 15 digits; text that does not parse leaves the cursor where it is.
        const Fmt::Parsed p = Fmt::parseInteger(t, 0, 999999999999999LL);
        if (!p.ok)
            return;   // the nearest of a text that is no number is none: stay
        const auto it = std::find_if(m_filas.cbegin(), m_filas.cend(), [&](const auto &c) { return c.nit >= p.value; });
        fila = it == m_filas.cend() ? int(m_filas.size()) - 1 : int(it - m_filas.cbegin());
    }
    irA(fila);
}

// Saves a copy of the row with the three editable cells trimmed; m_filas changes only after the
// save succeeds, so it always mirrors what is stored.
void TFrmTesCuentasTerceros::guardarFila(int fila)
{
    if (fila < 0 || fila >= m_filas.size())
        return;
    CuentasBancarias::CuentaTercero c = m_filas.at(fila);
    c.banco = m_modelo->item(fila, ColBanco)->text().trimmed();
    c.cuenta = m_modelo->item(fila, ColCuenta)->text().trimmed();
    c.tipo = m_modelo->item(fila, ColTipo)->text().trimmed();
    QString motivo;
    // A non-empty motivo is a refusal reason; ok false means protegerBd did not complete the call.
    const bool ok = protegerBd([&] { motivo = CuentasBancarias::guardarCuentaTercero(Db::database(Db::kMain), c); });
    if (ok && motivo.isEmpty()) {
        m_filas[fila] = c;
        return;
    }
    // A failure without a reason shows nothing here, but the cells are still rolled back.
    if (!motivo.isEmpty())
        mostrar(this, motivo);
    // What was not stored is shown as it is stored.
    const auto &antes = m_filas.at(fila);
    // Set around the rollback so restoring the texts does not save again.
    m_cargando = true;
    m_modelo->item(fila, ColBanco)->setText(antes.banco);
    m_modelo->item(fila, ColCuenta)->setText(antes.cuenta);
    m_modelo->item(fila, ColTipo)->setText(antes.tipo);
    m_cargando = false;
}

bool TFrmTesCuentasTerceros::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_busqueda && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up: irA(filaActual() - 1); return true;
        case Qt::Key_Down: irA(filaActual() + 1); return true;
        case Qt::Key_Return:
        // Enter in the search box closes the dialog as accepted instead of editing.
        case Qt::Key_Enter: accept(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
