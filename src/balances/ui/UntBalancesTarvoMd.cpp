/*
 * Edits the lines of each statement and the accounts on each line, as a master grid and a detail
 * grid. cargar() reads the lines of the chosen statement into GrdLineas. It keeps each line's
 * account list as data under kCuentasRol on the line's first cell. GrdCuentas only shows that list
 * for the current line: lineaCambiada() rebuilds it, and cuentasALaLinea() writes edits back.
 * Nothing reaches the database until grabar(), which checks the whole grid with leerGrilla(),
 * saves every line through guardarLineas and reloads. m_llenando mutes the itemChanged handlers
 * during fills made by the code, and m_cambios marks unsaved edits so that switching statements or
 * refreshing asks first.
 */
#include "UntBalancesTarvoMd.h"

#include "BalanceUi.h"
#include "Database.h"
#include "Format.h"
#include "UserMessage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

using namespace EstadosFinancieros;

namespace {

// The account list lives on the Linea cell as a QStringList, under a user role that does not
// collide with the display text.
constexpr int kCuentasRol = Qt::UserRole + 1;   // the line's accounts, on its first cell

// The enum order must match the header labels and the widths array. NumCols, which is 6, sizes
// both of them.
enum Col { ColLinea, ColTitulo, ColTipo, ColSuma, ColSumaExt, ColOrigen, NumCols };

// The buttons are built in the same order as the Botones fields, since aggregate initialisation
// fills those fields in order. Each grid gets its own set.
TFrmBalancesTarvoMd::Botones botones(QHBoxLayout *fila)
{
    TFrmBalancesTarvoMd::Botones b{new QPushButton(QStringLiteral("Agregar")), new QPushButton(QStringLiteral("Editar")),
                                   new QPushButton(QStringLiteral("Borrar")), new QPushButton(QStringLiteral("Grabar")),
                                   new QPushButton(QStringLiteral("Deshacer")),
                                   new QPushButton(QStringLiteral("Refrescar"))};
    for (auto *x : {b.agregar, b.editar, b.borrar, b.grabar, b.deshacer, b.refrescar})
        fila->addWidget(x);
    fila->addStretch(1);
    return b;
}

} // namespace

// Uses the main connection from Db::database() and otherwise behaves like the two-argument
// constructor.
TFrmBalancesTarvoMd::TFrmBalancesTarvoMd(QWidget *parent) : TFrmBalancesTarvoMd(Db::database(), parent) {}

TFrmBalancesTarvoMd::TFrmBalancesTarvoMd(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Lineas de Informes"));
    avisar = [this](const QString &t) { BalanceUi::aviso(this, t); };
    confirmar = [this](const QString &p) {
        return QMessageBox::question(this, windowTitle(), p, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    CbInforme = new QComboBox;
    for (const Estado &e : estados())
        CbInforme->addItem(QString::fromLatin1(e.nombre), QString::fromLatin1(e.codigo));
    GrdLineas = new QTableWidget(0, NumCols);
    GrdLineas->setHorizontalHeaderLabels({QStringLiteral("Linea"), QStringLiteral("Titulo"), QStringLiteral("Tipo"),
                                          QStringLiteral("Linea Suma"), QStringLiteral("Linea Externa"),
                                          QStringLiteral("Origen")});
    GrdCuentas = new QTableWidget(0, 1);
    GrdCuentas->setHorizontalHeaderLabels({QStringLiteral("Cuenta")});
    // Both grids select one whole row at a time. The lines grid then turns off stretching of its
    // last column so that Titulo can stretch instead.
    for (auto *g : {GrdLineas, GrdCuentas}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
    }
    GrdLineas->horizontalHeader()->setStretchLastSection(false);
    // A width of 0 means the column keeps its default width; Titulo is stretched below.
    const int anchos[NumCols] = {60, 0, 50, 90, 100, 60};
    for (int c = 0; c < NumCols; ++c)
        if (anchos[c] > 0)
            GrdLineas->setColumnWidth(c, anchos[c]);
    GrdLineas->horizontalHeader()->setSectionResizeMode(ColTitulo, QHeaderView::Stretch);
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));

    auto *v = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("INFORME")));
    arriba->addWidget(CbInforme, 1);
    arriba->addWidget(BtnSalir);
    v->addLayout(arriba);
    auto *gl = new QGroupBox(QStringLiteral("Lineas"));
    auto *vl = new QVBoxLayout(gl);
    auto *bl = new QHBoxLayout;
    BtnLineas = botones(bl);
    vl->addLayout(bl);
    vl->addWidget(GrdLineas);
    auto *gc = new QGroupBox(QStringLiteral("Cuentas de la Linea"));
    auto *vc = new QVBoxLayout(gc);
    auto *bc = new QHBoxLayout;
    BtnCuentas = botones(bc);
    vc->addLayout(bc);
    vc->addWidget(GrdCuentas);
    v->addWidget(gl, 3);
    v->addWidget(gc, 2);
    resize(760, 600);

    // If there are unsaved edits and the user declines, the combo is put back to m_codigoCargado
    // with m_llenando raised. That way the signal fired by the restore never reaches cargar().
    connect(CbInforme, &QComboBox::currentIndexChanged, this, [this] {
        if (m_cambios && !confirmar(QStringLiteral("Hay cambios sin grabar en el informe. ¿Descartarlos?"))) {
            m_llenando = true;
            CbInforme->setCurrentIndex(CbInforme->findData(m_codigoCargado));
            m_llenando = false;
            return;
        }
        if (!m_llenando)
            cargar();
    });
    // Any move of the current cell, even to another column of the same row, rebuilds the accounts
    // grid from the stored list.
    connect(GrdLineas, &QTableWidget::currentCellChanged, this, [this] { lineaCambiada(); });
    // Any edit to a line cell marks the statement as changed, but fills made by the code do not,
    // because they set m_llenando.
    connect(GrdLineas, &QTableWidget::itemChanged, this, [this] {
        if (!m_llenando)
            m_cambios = true;
    });
    // Each edit to an account cell is copied straight back onto the current line's data.
    connect(GrdCuentas, &QTableWidget::itemChanged, this, [this] {
        if (!m_llenando)
            cuentasALaLinea();
    });
    // Both button rows share grabar, deshacer and refrescar. Deshacer reloads without asking,
    // while Refrescar asks only when there are unsaved changes.
    for (const Botones &b : {BtnLineas, BtnCuentas}) {
        connect(b.grabar, &QPushButton::clicked, this, &TFrmBalancesTarvoMd::grabar);
        connect(b.deshacer, &QPushButton::clicked, this, &TFrmBalancesTarvoMd::cargar);
        connect(b.refrescar, &QPushButton::clicked, this, [this] {
            if (!m_cambios || confirmar(QStringLiteral("Hay cambios sin grabar en el informe. ¿Descartarlos?")))
                cargar();
        });
    }
    connect(BtnLineas.agregar, &QPushButton::clicked, this, &TFrmBalancesTarvoMd::agregarLinea);
    connect(BtnLineas.borrar, &QPushButton::clicked, this, &TFrmBalancesTarvoMd::borrarLinea);
    connect(BtnLineas.editar, &QPushButton::clicked, this, [this] {
        if (auto *it = GrdLineas->currentItem())
            GrdLineas->editItem(it);
    });
    connect(BtnCuentas.agregar, &QPushButton::clicked, this, &TFrmBalancesTarvoMd::agregarCuenta);
    connect(BtnCuentas.borrar, &QPushButton::clicked, this, &TFrmBalancesTarvoMd::borrarCuenta);
    connect(BtnCuentas.editar, &QPushButton::clicked, this, [this] {
        if (auto *it = GrdCuentas->currentItem())
            GrdCuentas->editItem(it);
    });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
    // Loads the first statement in the list.
    cargar();
}

QString TFrmBalancesTarvoMd::codigo() const { return CbInforme->currentData().toString(); }

void TFrmBalancesTarvoMd::cargar()
{
    // m_llenando stays set until m_cambios has been reset, so none of the itemChanged signals
    // fired by the fill count as edits.
    m_llenando = true;
    GrdLineas->setRowCount(0);
    GrdCuentas->setRowCount(0);
    try {
        // If reading fails, the rows already added stay in the grid, and m_codigoCargado still
        // takes the current code.
        for (const Linea &l : lineas(m_db, codigo())) {
            const int r = GrdLineas->rowCount();
            GrdLineas->insertRow(r);
            auto *n = new QTableWidgetItem(QString::number(l.linea));
            n->setData(kCuentasRol, l.cuentas);
            GrdLineas->setItem(r, ColLinea, n);
            GrdLineas->setItem(r, ColTitulo, new QTableWidgetItem(l.titulo));
            GrdLineas->setItem(r, ColTipo, new QTableWidgetItem(QString(l.tipo)));
            // Zero is shown as an empty cell, and leerGrilla reads an empty cell back as 0, so a
            // line with no sum line is saved unchanged.
            GrdLineas->setItem(r, ColSuma, new QTableWidgetItem(l.lineaSuma ? QString::number(l.lineaSuma) : QString()));
            GrdLineas->setItem(r, ColSumaExt,
                               new QTableWidgetItem(l.lineaSumaExt ? QString::number(l.lineaSumaExt) : QString()));
            // A blank origin character shows as an empty cell; leerGrilla turns an empty cell back
            // into ' '.
            GrdLineas->setItem(r, ColOrigen, new QTableWidgetItem(QString(l.origenExterna).trimmed()));
        }
    } catch (const Db::DbError &e) {
        avisar(QStringLiteral("No se pudieron leer las líneas: ") + Db::userMessage(e));
    }
    m_codigoCargado = codigo();
    m_cambios = false;
    m_llenando = false;
    // Selecting row 0 already fires lineaCambiada through the signal; the explicit call after it
    // covers an empty grid, where no cell can be selected.
    if (GrdLineas->rowCount() > 0)
        GrdLineas->setCurrentCell(0, ColLinea);
    lineaCambiada();
}

void TFrmBalancesTarvoMd::lineaCambiada()
{
    // The caller's flag is restored rather than cleared, so a fill running around this call keeps
    // m_llenando raised afterwards.
    const bool antes = m_llenando;
    m_llenando = true;
    GrdCuentas->setRowCount(0);
    const int r = GrdLineas->currentRow();
    if (r >= 0 && GrdLineas->item(r, ColLinea)) {
        for (const QString &c : GrdLineas->item(r, ColLinea)->data(kCuentasRol).toStringList()) {
            const int i = GrdCuentas->rowCount();
            GrdCuentas->insertRow(i);
            GrdCuentas->setItem(i, 0, new QTableWidgetItem(c));
        }
    }
    // The account buttons are enabled only while a line is selected.
    for (auto *b : {BtnCuentas.agregar, BtnCuentas.editar, BtnCuentas.borrar})
        b->setEnabled(r >= 0);
    m_llenando = antes;
}

// The detail grid's accounts go back onto the selected line.
void TFrmBalancesTarvoMd::cuentasALaLinea()
{
    // Every account row is collected and trimmed, and empty cells stay in the list as empty
    // strings: rows "1105 " and "" give ["1105", ""].
    const int r = GrdLineas->currentRow();
    if (r < 0 || !GrdLineas->item(r, ColLinea))
        return;
    QStringList cuentas;
    for (int i = 0; i < GrdCuentas->rowCount(); ++i)
        if (auto *it = GrdCuentas->item(i, 0))
            cuentas << it->text().trimmed();
    GrdLineas->item(r, ColLinea)->setData(kCuentasRol, cuentas);
    m_cambios = true;
}

void TFrmBalancesTarvoMd::agregarLinea()
{
    int mayor = 0;
    for (int r = 0; r < GrdLineas->rowCount(); ++r)
        if (auto *it = GrdLineas->item(r, ColLinea))
            mayor = qMax(mayor, it->text().toInt());
    // The flag keeps the new empty cells from firing change handling; m_cambios is then set
    // explicitly.
    m_llenando = true;
    const int r = GrdLineas->rowCount();
    GrdLineas->insertRow(r);
    auto *n = new QTableWidgetItem(QString::number(mayor + 10));
    n->setData(kCuentasRol, QStringList());
    GrdLineas->setItem(r, ColLinea, n);
    GrdLineas->setItem(r, ColTitulo, new QTableWidgetItem);
    // New lines start with type D and with empty sum and origin cells.
    GrdLineas->setItem(r, ColTipo, new QTableWidgetItem(QStringLiteral("D")));
    for (int c : {ColSuma, ColSumaExt, ColOrigen})
        GrdLineas->setItem(r, c, new QTableWidgetItem);
    m_llenando = false;
    m_cambios = true;
    GrdLineas->setCurrentCell(r, ColTitulo);
    GrdLineas->editItem(GrdLineas->item(r, ColTitulo));
}

void TFrmBalancesTarvoMd::borrarLinea()
{
    const int r = GrdLineas->currentRow();
    if (r < 0)
        return;
    // The row is removed only from the grid; the database changes at the next grabar.
    if (!confirmar(QStringLiteral("Seguro de Borrar ?")))
        return;
    GrdLineas->removeRow(r);
    m_cambios = true;
    // Rebuilds the accounts grid for whichever row becomes current after the removal.
    lineaCambiada();
}

void TFrmBalancesTarvoMd::agregarCuenta()
{
    // Accounts can only be added while a line is selected.
    if (GrdLineas->currentRow() < 0)
        return;
    m_llenando = true;
    const int i = GrdCuentas->rowCount();
    GrdCuentas->insertRow(i);
    // The empty cell is added under m_llenando, so the line's stored list changes only once the
    // cell is edited and itemChanged calls cuentasALaLinea.
    GrdCuentas->setItem(i, 0, new QTableWidgetItem);
    m_llenando = false;
    GrdCuentas->setCurrentCell(i, 0);
    GrdCuentas->editItem(GrdCuentas->item(i, 0));
}

void TFrmBalancesTarvoMd::borrarCuenta()
{
    const int i = GrdCuentas->currentRow();
    if (i < 0)
        return;
    GrdCuentas->removeRow(i);
    // Rewrites the line's list without the removed account and marks the statement as changed.
    cuentasALaLinea();
}

bool TFrmBalancesTarvoMd::leerGrilla(QVector<Linea> *out)
{
    // A missing cell reads as empty text, just like a cell holding only spaces.
    auto texto = [this](int r, int c) {
        auto *it = GrdLineas->item(r, c);
        return it ? it->text().trimmed() : QString();
    };
    // An empty cell gives 0. Otherwise the text is parsed as an integer, and an error message
    // names the 1-based row and the column.
    auto entero = [&](int r, int c, const QString &nombre, int *valor) {
        const QString t = texto(r, c);
        if (t.isEmpty()) {
            *valor = 0;
            return true;
        }
        const Fmt::Parsed p = Fmt::parseInteger(t);
        if (!p.ok) {
            avisar(QStringLiteral("Fila %1, %2: %3").arg(r + 1).arg(nombre, p.error));
            return false;
        }
        *valor = int(p.value);
        return true;
    };
    // Conversion stops at the first bad row with a message. out then holds only the rows before
    // it, and the function returns false.
    out->clear();
    for (int r = 0; r < GrdLineas->rowCount(); ++r) {
        Linea l;
        l.codigo = codigo();
        // The line number is required, while both sum-line columns may be left empty.
        if (texto(r, ColLinea).isEmpty()) {
            avisar(QStringLiteral("Fila %1: falta el número de línea").arg(r + 1));
            return false;
        }
        if (!entero(r, ColLinea, QStringLiteral("Linea"), &l.linea)
            || !entero(r, ColSuma, QStringLiteral("Linea Suma"), &l.lineaSuma)
            || !entero(r, ColSumaExt, QStringLiteral("Linea Externa"), &l.lineaSumaExt))
            return false;
        l.titulo = texto(r, ColTitulo);
        const QString tipo = texto(r, ColTipo).toUpper();
        // The type must be a single character after upper-casing: "d" becomes 'D', while "DT" or
        // an empty cell becomes '?'.
        l.tipo = tipo.size() == 1 ? tipo.at(0) : QChar(u'?');
        const QString origen = texto(r, ColOrigen).toUpper();
        // The origin follows the same rule as the type, except that an empty cell becomes ' '
        // instead of '?'.
        l.origenExterna = origen.isEmpty() ? QLatin1Char(' ') : (origen.size() == 1 ? origen.at(0) : QChar(u'?'));
        if (auto *it = GrdLineas->item(r, ColLinea))
            l.cuentas = it->data(kCuentasRol).toStringList();
        out->append(l);
    }
    return true;
}

bool TFrmBalancesTarvoMd::grabar()
{
    QVector<Linea> ls;
    if (!leerGrilla(&ls))
        return false;
    try {
        // The whole set of lines for the statement is saved in one call, and a Rechazo's message
        // is shown as it stands.
        guardarLineas(m_db, codigo(), ls);
    } catch (const Rechazo &r) {
        avisar(r.mensaje());
        return false;
    } catch (const Db::DbError &e) {
        avisar(QStringLiteral("No se pudieron grabar las líneas: ") + Db::userMessage(e));
        return false;
    }
    // After saving, the grid is reloaded and the same row position is selected again if it still
    // exists, which may now hold a different line.
    const int fila = GrdLineas->currentRow();
    cargar();
    if (fila >= 0 && fila < GrdLineas->rowCount())
        GrdLineas->setCurrentCell(fila, ColLinea);
    return true;
}
