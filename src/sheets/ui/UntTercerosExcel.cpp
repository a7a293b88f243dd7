/*
 * Dialog for moving third parties through a spreadsheet. A grid lists the TERCEROS table and is
 * reloaded on opening and after each import. The Datos box sets which fields the import takes and
 * from which sheet column, with the identification fixed in column 1. abrirExcel puts a template
 * into the dialog's own session and enables Importar. Importar validates every row and column box,
 * reloads that workbook and passes the sheet and options to HojaTerceros::importar. Exports and
 * the solidarity-economy report each go to a separate local workbook.
 */
#include "UntTercerosExcel.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DateBox.h"
#include "Format.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

TFrmTercerosExcel::TFrmTercerosExcel(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Excel Movimiento"));
    // The dialog is not deleted on close; SheetsPrograms creates it on the stack and runs exec.
    setAttribute(Qt::WA_DeleteOnClose, false);
    mostrar = [](QWidget *p, const QString &m) { QMessageBox::information(p, QStringLiteral("Excel Movimiento"), m); };

    auto *paginas = new QTabWidget(this);
    auto *pagina = new QWidget(paginas);
    paginas->addTab(pagina, QStringLiteral("Terceros"));

    m_modelo = new QSqlQueryModel(this);
    m_grid = new QTableView(pagina);
    m_grid->setObjectName(QStringLiteral("GridTerceros"));
    m_grid->setModel(m_modelo);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);

    // "Datos": which fields the import takes, and from which column.
    auto *datos = new QGroupBox(QStringLiteral("Datos"), pagina);
    auto *g = new QGridLayout(datos);
    auto *nit = new QCheckBox(QStringLiteral("Identificaciòn"), datos);
    nit->setChecked(true);
    nit->setEnabled(false);   // the key: always column 1
    auto *colNit = new QLineEdit(QStringLiteral("1"), datos);
    colNit->setEnabled(false);
    colNit->setMaximumWidth(50);
    g->addWidget(nit, 0, 0);
    g->addWidget(colNit, 0, 1);
    // m_campos, m_marcas and m_columnas are parallel lists: index k in each belongs to the same
    // field, and marca and importar rely on that.
    m_campos = HojaTerceros::Opciones::camposPorDefecto();
    for (int k = 0; k < m_campos.size(); ++k) {
        auto *c = new QCheckBox(m_campos.at(k).etiqueta, datos);
        c->setChecked(m_campos.at(k).marcado);
        // Each checkbox is named Marca plus its field's column name, so it can be found by name.
        c->setObjectName(QStringLiteral("Marca") + m_campos.at(k).columna);
        auto *e = new QLineEdit(QString::number(m_campos.at(k).columnaHoja), datos);
        e->setMaximumWidth(50);
        m_marcas << c;
        m_columnas << e;
        // Fields run down columns of seven rows after the fixed identification row. k=0 lands at
        // row 1, grid column 0; k=5 at row 6, column 0; k=6 at row 0, column 2; k=12 at row 6,
        // column 2.
        const int f = (k + 1) % 7;
        const int col = (k + 1) / 7 * 2;
        g->addWidget(c, f, col);
        g->addWidget(e, f, col + 1);
    }
    m_inicial = new QLineEdit(QStringLiteral("2"), datos);
    m_final = new QLineEdit(QStringLiteral("10"), datos);
    m_inicial->setMaximumWidth(80);
    m_final->setMaximumWidth(80);
    g->addWidget(new QLabel(QStringLiteral("Fila"), datos), 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Inicial "), datos), 1, 4);
    g->addWidget(m_inicial, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Fila"), datos), 2, 4);
    g->addWidget(new QLabel(QStringLiteral("Final"), datos), 3, 4);
    g->addWidget(m_final, 3, 5);
    // Only column 6 stretches, so the checkbox and box columns keep their natural width.
    g->setColumnStretch(6, 1);

    auto *botones = new QHBoxLayout;
    auto boton = [&](const QString &texto, void (TFrmTercerosExcel::*slot)()) {
        auto *b = new QPushButton(texto, pagina);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        botones->addWidget(b);
        return b;
    };
    boton(QStringLiteral("Abrir Excel"), &TFrmTercerosExcel::abrirExcel);
    m_importar = boton(QStringLiteral("Importar"), &TFrmTercerosExcel::importar);
    m_importar->setEnabled(false);
    boton(QStringLiteral("Exportar"), &TFrmTercerosExcel::exportar);
    botones->addStretch();
    botones->addWidget(new QLabel(QStringLiteral("Retirados Hasta :"), pagina));
    m_retirados = new DateBox(QDate::currentDate(), pagina);
    botones->addWidget(m_retirados);
    boton(QStringLiteral("Superintendencia de la Economia Solidaria"), &TFrmTercerosExcel::superintendencia);

    auto *v = new QVBoxLayout(pagina);
    v->addWidget(m_grid, 1);
    v->addWidget(datos);
    v->addLayout(botones);

    m_estado = new QStatusBar(this);
    m_estado->addWidget(new QLabel(QStringLiteral("Proceso"), m_estado));
    m_proceso = new QLabel(m_estado);
    m_estado->addWidget(m_proceso, 1);

    auto *l = new QVBoxLayout(this);
    l->addWidget(paginas, 1);
    l->addWidget(m_estado);
    resize(1100, 680);
    refrescar();
}

// Looks up a field's checkbox by column name through the parallel lists; returns null when no
// field has that name.
QCheckBox *TFrmTercerosExcel::marca(const QString &columna) const
{
    for (int k = 0; k < m_campos.size(); ++k)
        if (m_campos.at(k).columna == columna)
            return m_marcas.at(k);
    return nullptr;
}

QString TFrmTercerosExcel::proceso() const { return m_proceso->text(); }

void TFrmTercerosExcel::refrescar()
{
    // NIT is cast to BIGINT so the grid shows it as a number, and the text fields are trimmed for
    // display.
    QSqlQuery q(Db::database(Db::kMain));
    q.exec(QStringLiteral("SELECT CAST(NIT AS BIGINT) AS NIT, DV, TIPODOC, TRIM(RAZONSOCIAL) AS RAZONSOCIAL, "
                          "TRIM(DIRECCION) AS DIRECCION, TRIM(TELEFONO) AS TELEFONO, "
                          "CODIGOCIUDAD FROM TERCEROS ORDER BY NIT"));
    m_modelo->setQuery(std::move(q));
    // Every row is fetched up front, so the grid holds the whole table rather than a first batch
    // before its columns are fitted.
    while (m_modelo->canFetchMore())
        m_modelo->fetchMore();
    ajustarColumnas(m_grid);
}

// Shows m_hoja and, on failure, reports the session's message. The result tells abrirExcel whether
// to enable Importar.
bool TFrmTercerosExcel::mostrarHoja()
{
    if (m_hoja.show())
        return true;
    mostrar(this, m_hoja.message());
    return false;
}

void TFrmTercerosExcel::abrirExcel()
{
    HojaTerceros::plantilla(m_hoja.newWorkbook(QStringLiteral("Terceros")));
    if (mostrarHoja())
        m_importar->setEnabled(true);
}

void TFrmTercerosExcel::importar()
{
    // Every box first: a box without a whole number stops before any row is read.
    HojaTerceros::Opciones o;
    // Each box must hold a whole number from 1 to the sheet's row limit, and the column boxes
    // share that range. The message names the field, and focus moves to the bad box.
    auto entero = [this](QLineEdit *e, const QString &nombre, int *valor) {
        const Fmt::Parsed p = Fmt::parseInteger(e->text().trimmed(), 1, Xlsx::Sheet::MaxRows);
        if (!p.ok) {
            mostrar(this, QStringLiteral("'%1' no es un número entero válido (%2)").arg(e->text(), nombre));
            e->setFocus();
            return false;
        }
        *valor = int(p.value);
        return true;
    };
    if (!entero(m_inicial, QStringLiteral("Fila Inicial"), &o.filaInicial)
        || !entero(m_final, QStringLiteral("Fila Final"), &o.filaFinal))
        return;
    // The options start from a copy of the default fields, then take each box's checked state and
    // column. m_campos itself is only set in the constructor, so an import never changes the
    // defaults.
    o.campos = m_campos;
    for (int k = 0; k < m_campos.size(); ++k) {
        o.campos[k].marcado = m_marcas.at(k)->isChecked();
        if (!entero(m_columnas.at(k), m_campos.at(k).etiqueta, &o.campos[k].columnaHoja))
            return;
    }
    if (!m_hoja.reload()) {   // what the user typed into the workbook
        mostrar(this, m_hoja.message());
        return;
    }
    ResumenImportacion r;
    try {
        r = HojaTerceros::importar(Db::database(Db::kMain), m_hoja.outputSheet(), o,
                                   [this](int, int hechas, int total, const QString &nit) {
                                       m_proceso->setText(QStringLiteral("%1   %2 de %3").arg(nit).arg(hechas).arg(total));
                                       QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                   });
    } catch (const std::invalid_argument &e) {
        mostrar(this, QString::fromStdString(e.what()));
        return;
    } catch (const Db::DbError &e) {
        mostrar(this, e.message());
        return;
    }
    // The sheet is shown again and the grid reloaded so newly saved third parties appear. A failed
    // show is reported but does not stop the summary.
    mostrarHoja();
    refrescar();
    m_proceso->setText(QStringLiteral("%1 grabados, %2 regrabados, %3 no grabados")
                           .arg(r.grabados).arg(r.modificados).arg(r.rechazados));
    mostrar(this, QStringLiteral("Termino la Preparacion"));
}

void TFrmTercerosExcel::exportar()
{
    SpreadsheetSession libro;
    HojaTerceros::exportar(Db::database(Db::kMain), libro.newWorkbook(QStringLiteral("Terceros")));
    if (!libro.show())
        mostrar(this, libro.message());
}

// The date box must parse before the report runs. Its date is passed on as the cut-off for third
// parties retired up to then.
void TFrmTercerosExcel::superintendencia()
{
    if (!m_retirados->problem().isEmpty()) {
        mostrar(this, m_retirados->problem());
        return;
    }
    SpreadsheetSession libro;
    HojaTerceros::reporteSuperintendencia(Db::database(Db::kMain),
                                          libro.newWorkbook(QStringLiteral("Superintendencia")), m_retirados->date());
    if (!libro.show())
        mostrar(this, libro.message());
}
