/*
 * Builds the data console: a drop-down of table names with an optional WHERE filter, a free SQL
 * box, a read-only grid and an export to a spreadsheet. Opening a table creates a QSqlTableModel,
 * and running a SELECT creates a QSqlQueryModel. Each replaces the previous model of its kind
 * (m_table or m_query), and mostrar makes it the shown model through DisplayModel, recording it in
 * m_used. Export works on whichever model was shown last: it fetches all rows first, then writes
 * them with ConsoleExport into a SpreadsheetSession workbook. Errors go through the replaceable
 * mostrarError and mostrarAviso callbacks.
 */
#include "UntConsola.h"

#include "ConsoleExport.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "SpreadsheetSession.h"
#include "UserMessage.h"
#include "AjusteGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVBoxLayout>

namespace {

// Prefers the engine's own message and falls back to Qt's combined text when that is empty.
QString errorText(const QSqlError &e)
{
    const QString text = e.databaseText().trimmed();
    return text.isEmpty() ? e.text().trimmed() : text;
}

// The grid shows each value as its display text, numbers to the right.
class DisplayModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Both roles read EditRole, so the grid shows ConsoleExport's formatting of the raw value (the
    // same text the export writes) rather than the source model's display text.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return ConsoleExport::displayText(QIdentityProxyModel::data(index, Qt::EditRole));
        if (role == Qt::TextAlignmentRole) {
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            const int t = v.typeId();
            // Only these types are right-aligned; values of any other type, strings included,
            // align left.
            const bool number = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double
                                || t == QMetaType::Short || t == QMetaType::Float;
            return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

const QStringList &TFrmConsola::tablas()
{
    // Function-local static: built once on the first call and shared by every console.
    static const QStringList names{QStringLiteral("COMPROBANTECONTABLE"), QStringLiteral("MOVIMIENTOCONTABLE"),
                                   QStringLiteral("EGRESOS"), QStringLiteral("SOLICITUDCHEQUE"),
                                   QStringLiteral("CONSECUTIVO")};
    return names;
}

QString TFrmConsola::sinFilas(int affected)
{
    // A negative count, which QSqlQuery returns when the number cannot be determined, is shown as
    // 0.
    return QStringLiteral("La sentencia se ejecutó (%1 fila(s) afectada(s)) pero no devuelve filas: "
                          "no se puede abrir como consulta")
        .arg(affected < 0 ? 0 : affected);
}

TFrmConsola::TFrmConsola(QWidget *parent) : TFrmConsola(Db::database(Db::kMain), parent) {}

TFrmConsola::TFrmConsola(QSqlDatabase db, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_display(new DisplayModel(this))
{
    setWindowTitle(QStringLiteral("Consola de Datos"));
    // Defaults only; every error path calls through these members, so they can be replaced before
    // use.
    mostrarError = [](const QString &m) { ErrorDisplay::show(m); };
    mostrarAviso = [this](const QString &title, const QString &text) { QMessageBox::critical(this, title, text); };

    auto *accion = new QGroupBox(QStringLiteral("Accion"));
    CbTabla = new QComboBox;
    // Editable, so any name can be typed; abrirTabla checks it against the database before using
    // it.
    CbTabla->setEditable(true);
    CbTabla->addItems(tablas());
    CbTabla->setCurrentIndex(0);
    CbTabla->setMinimumContentsLength(24);
    BtnAbrirDatos = new QPushButton(QStringLiteral("Abrir Datos"));
    EdFiltro = new QLineEdit;
    EdFiltro->setPlaceholderText(QStringLiteral("CODIGOCOMPANIA = '01'"));
    BtnFiltrar = new QPushButton(QStringLiteral("Filtrar"));
    BtnExportar = new QPushButton(QStringLiteral("Exportar a &Excel"));
    BtnExportar->setEnabled(false);
    auto *grid = new QGridLayout(accion);
    grid->addWidget(new QLabel(QStringLiteral("Titulo  de Datos :")), 0, 0);
    grid->addWidget(CbTabla, 0, 1);
    grid->addWidget(BtnAbrirDatos, 0, 2);
    grid->addWidget(BtnExportar, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Filtro :")), 1, 0);
    grid->addWidget(EdFiltro, 1, 1);
    grid->addWidget(BtnFiltrar, 1, 2);
    grid->setColumnStretch(1, 1);

    auto *sql = new QGroupBox(QStringLiteral("Sql"));
    MemoSql = new QPlainTextEdit(QStringLiteral("SELECT * FROM COMPROBANTECONTABLE"));
    MemoSql->setMaximumHeight(90);
    BtnEjecutarSql = new QPushButton(QStringLiteral("Ejecutar SQL"));
    auto *sqlLayout = new QHBoxLayout(sql);
    sqlLayout->addWidget(MemoSql, 1);
    sqlLayout->addWidget(BtnEjecutarSql, 0, Qt::AlignTop);

    auto *datos = new QGroupBox(QStringLiteral("Datos"));
    DBGrid1 = new QTableView;
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->setModel(m_display);
    ajustarColumnas(DBGrid1);
    auto *datosLayout = new QVBoxLayout(datos);
    datosLayout->addWidget(DBGrid1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(accion);
    layout->addWidget(sql);
    layout->addWidget(datos, 1);
    resize(980, 640);

    connect(BtnAbrirDatos, &QPushButton::clicked, this, &TFrmConsola::abrirDatos);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmConsola::filtrar);
    connect(EdFiltro, &QLineEdit::returnPressed, this, &TFrmConsola::filtrar);
    connect(BtnEjecutarSql, &QPushButton::clicked, this, &TFrmConsola::ejecutarSql);
    connect(BtnExportar, &QPushButton::clicked, this, &TFrmConsola::exportar);
}

QSqlQueryModel *TFrmConsola::actual() const { return m_used; }

int TFrmConsola::filasCargadas() const { return m_used ? m_used->rowCount() : 0; }

// Fetches batches until the model reports no more, pumping events between batches, so the result
// counts every row rather than only those loaded so far.
int TFrmConsola::contarFilas()
{
    if (!m_used)
        return 0;
    while (m_used->canFetchMore()) {
        m_used->fetchMore();
        QCoreApplication::processEvents();
    }
    return m_used->rowCount();
}

// m_used is what the export and the row counts read; the model itself is owned by this dialog and
// tracked in m_table or m_query.
void TFrmConsola::mostrar(QSqlQueryModel *model)
{
    m_used = model;
    m_display->setSourceModel(model);
}

// Opens the table `typed` with `filter` as its WHERE expression. A table
// name cannot be bound, so the typed name is first looked up among the
// database's tables and views; only a name found there reaches the statement.
bool TFrmConsola::abrirTabla(const QString &typed, const QString &filter)
{
    // Upper-cased before both the lookup and setTable, so the typed case does not matter.
    const QString name = typed.trimmed().toUpper();
    try {
        // The name is bound as a parameter here; an invalid QVariant means no matching table or
        // view.
        const QVariant found = Db::scalar(m_db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = CAST(? AS VARCHAR(1000))"),
                                          {name});
        // An empty name is rejected even when the lookup succeeded.
        if (name.isEmpty() || !found.isValid()) {
            mostrarError(QStringLiteral("No existe la tabla \"%1\" en la base de datos").arg(typed.trimmed()));
            return false;
        }
    } catch (const Db::DbError &e) {
        mostrarError(Db::userMessage(e));
        return false;
    }
    // The filter is an expression the user writes in the database's own
    // syntax, like the statements of the SQL box: the console is a tool for
    // people allowed to run any statement (program table and menu rights).
    auto *model = new QSqlTableModel(this, m_db);
    // Changes are never submitted, and the grid has no edit triggers.
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    model->setTable(name);
    model->setFilter(filter);
    // On failure only the new model is deleted; the previous table stays shown.
    if (!model->select()) {
        mostrarError(errorText(model->lastError()));
        delete model;
        return false;
    }
    // The old model is deleted only after the view has switched to the new one, so the proxy never
    // points at a deleted source.
    QSqlTableModel *old = m_table;
    m_table = model;
    m_tableName = name;
    mostrar(model);
    delete old;
    return true;
}

void TFrmConsola::abrirDatos()
{
    // Opening from the drop-down always starts unfiltered.
    EdFiltro->clear();
    if (abrirTabla(CbTabla->currentText(), QString()))
        BtnExportar->setEnabled(true);
}

void TFrmConsola::filtrar()
{
    // m_table is set only by a successful abrirTabla.
    if (!m_table) {
        mostrarError(QStringLiteral("Abra primero los datos con \"Abrir Datos\""));
        return;
    }
    // The filter applies to the open table, whatever the drop-down says now.
    abrirTabla(m_tableName, EdFiltro->text().trimmed());
}

void TFrmConsola::ejecutarSql()
{
    const QString text = MemoSql->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    // The statement runs once: a SELECT is then shown, anything else has
    // taken effect (the driver commits it) and there is nothing to open.
    QSqlQuery q(m_db);
    // A failed statement shows the engine's message and leaves the current grid unchanged.
    if (!q.exec(text)) {
        mostrarError(errorText(q.lastError()));
        return;
    }
    if (!q.isSelect()) {
        // For example, an UPDATE touching 3 rows reports "(3 fila(s) afectada(s))".
        mostrarError(sinFilas(q.numRowsAffected()));
        return;
    }
    auto *model = new QSqlQueryModel(this);
    // The already executed query is moved into the model, so the statement runs only once.
    model->setQuery(std::move(q));
    if (model->lastError().isValid()) {
        mostrarError(errorText(model->lastError()));
        delete model;
        return;
    }
    // Same swap order as abrirTabla: show the new model, then delete the old one.
    QSqlQueryModel *old = m_query;
    m_query = model;
    mostrar(model);
    delete old;
    BtnExportar->setEnabled(true);
}

void TFrmConsola::setBusy(bool busy)
{
    for (QWidget *w : {static_cast<QWidget *>(CbTabla), static_cast<QWidget *>(BtnAbrirDatos),
                       static_cast<QWidget *>(EdFiltro), static_cast<QWidget *>(BtnFiltrar),
                       static_cast<QWidget *>(MemoSql), static_cast<QWidget *>(BtnEjecutarSql),
                       static_cast<QWidget *>(BtnExportar)})
        w->setEnabled(!busy);
}

void TFrmConsola::exportar()
{
    QSqlQueryModel *model = actual();
    // Nothing is exported without a shown model or when it has no loaded rows.
    if (!model || model->rowCount() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setBusy(true);
    // The current cell is saved here and restored after the export, once the widgets are enabled
    // again.
    const QModelIndex current = DBGrid1->currentIndex();
    try {
        // All rows are fetched first, so the count given to sheetNames and write covers every row,
        // not just those loaded.
        const int records = contarFilas();
        const QString title = CbTabla->currentText().trimmed();
        // The locale's decimal separator goes to ConsoleExport, with ',' used when the locale
        // gives an empty string.
        const QString separator = QLocale().decimalPoint();
        ConsoleExport exporter(title, ConsoleExport::columnsFor(model->record()),
                               separator.isEmpty() ? QLatin1Char(',') : separator.at(0));
        exporter.setTick([] { QCoreApplication::processEvents(); });
        SpreadsheetSession session;
        session.newWorkbook(QStringLiteral("Consultas en EXCEL"), ConsoleExport::sheetNames(title, records));
        const int columns = model->columnCount();
        // Each row is formatted with displayText on EditRole, matching what DisplayModel shows in
        // the grid.
        exporter.write(session.workbook(), records, [model, columns](int row) {
            QStringList texts;
            texts.reserve(columns);
            for (int c = 0; c < columns; ++c)
                texts << ConsoleExport::displayText(model->data(model->index(row, c), Qt::EditRole));
            return texts;
        });
        const bool shown = session.show();
        // The workbook path is kept even when showing it failed.
        m_lastBook = session.filePath();
        if (!shown)
            mostrarAviso(QStringLiteral("ERROR"), session.message() + QLatin1Char('\n') + session.detail());
    } catch (const std::exception &e) {
        mostrarAviso(QStringLiteral("ERROR"), QString::fromLocal8Bit(e.what()));
    }
    setBusy(false);
    if (current.isValid())
        DBGrid1->setCurrentIndex(current);
    DBGrid1->viewport()->update();
    QApplication::restoreOverrideCursor();
}
