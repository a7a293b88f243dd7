/*
 * Shows the exogenous-format window. Choosing a company fills its name, working year and period
 * dates, and the typed format code fills three lists from the chart of accounts. Ten tabs hold the
 * account prefixes of the additional columns 16 to 25, and seleccion gathers them with the dates,
 * the format and "Adiciona?" into a FormatosDian::Seleccion. The export buttons write either the
 * format worksheet or the period's movement list into a new SpreadsheetSession workbook and pass
 * it to entregar. entregar shows the workbook through mostrarHoja when that is set, and records
 * its file in m_archivo.
 */
#include "UntFormatosDian.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "ProtegerBd.h"
#include "SpreadsheetSession.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

QDateEdit *fecha()
{
    auto *d = new QDateEdit;
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Builds a read-only grid with one column per title, whole-row selection and no row numbers;
// llenar fills exactly as many query columns as there are titles.
QTableWidget *rejilla(const QStringList &titulos)
{
    auto *t = new QTableWidget(0, int(titulos.size()));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

} // namespace

TFrmFormatosDian::TFrmFormatosDian(QWidget *parent) : TFrmFormatosDian(Db::database(), parent) {}

TFrmFormatosDian::TFrmFormatosDian(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Dian Formato"));
    // Every message of the window goes through avisar, so it can be replaced.
    avisar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };

    CbCompania = new QComboBox;
    LbNombre = new QLabel;
    LbAno = new QLabel;
    DtFechaInicial = fecha();
    DtFechaFinal = fecha();
    auto *gbEmpresa = new QGroupBox(QStringLiteral("Empresa"));
    auto *fe = new QGridLayout(gbEmpresa);
    fe->addWidget(CbCompania, 0, 0, 1, 4);
    fe->addWidget(LbNombre, 1, 0, 1, 4);
    fe->addWidget(new QLabel(QStringLiteral("Año Proceso")), 2, 0);
    fe->addWidget(LbAno, 2, 1);
    fe->addWidget(new QLabel(QStringLiteral("Fecha Inicial")), 3, 0);
    fe->addWidget(DtFechaInicial, 3, 1);
    fe->addWidget(new QLabel(QStringLiteral("Fecha Final")), 3, 2);
    fe->addWidget(DtFechaFinal, 3, 3);

    EdFormato = new QLineEdit;
    EdFormato->setMaxLength(5);
    ChkAdiciona = new QCheckBox(QStringLiteral("Adiciona?"));
    auto *gbFormato = new QGroupBox;
    auto *ff = new QFormLayout(gbFormato);
    ff->addRow(QStringLiteral("Formato"), EdFormato);
    ff->addRow(ChkAdiciona);

    PcAdicionales = new QTabWidget;
    const QStringList prefijos = FormatosDian::prefijosIniciales();
    // Builds ten tabs, one per additional column. Each field starts with its prefix from
    // prefijosIniciales, which must hold at least ten entries, and EdPrefijos keeps the fields in
    // column order for seleccion.
    for (int i = 0; i < 10; ++i) {
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->addWidget(new QLabel(FormatosDian::titulosAdicionales().at(i)));
        auto *ed = new QLineEdit(prefijos.at(i));
        ed->setMaxLength(15);
        v->addWidget(ed);
        v->addStretch();
        EdPrefijos.append(ed);
        PcAdicionales->addTab(w, FormatosDian::pestanasAdicionales().at(i));
    }
    PcAdicionales->setUsesScrollButtons(true);

    PcListas = new QTabWidget;
    // The titles follow the column order of the SELECT in cambiaFormato, because llenar reads the
    // columns by position.
    GrCuentasFormato = rejilla({QStringLiteral("CUENTA"), QStringLiteral("DIANFORMATO1"),
                                QStringLiteral("DIANCONCEPTO1"), QStringLiteral("DIANCONCEPTO2"),
                                QStringLiteral("DESCRIPCION"), QStringLiteral("DIANCOMENTARIO")});
    PcListas->addTab(GrCuentasFormato, QStringLiteral("Cuentas Del Formato"));
    LbConceptos = new QListWidget;
    PcListas->addTab(LbConceptos, QStringLiteral("Conceptos"));
    auto *cuentas = new QWidget;
    auto *hc = new QHBoxLayout(cuentas);
    // Double-clicking a concept here lists its accounts in GrCuentas beside it.
    LbConceptos2 = new QListWidget;
    LbConceptos2->setMaximumWidth(160);
    GrCuentas = rejilla({QStringLiteral("CUENTA"), QStringLiteral("DESCRIPCION")});
    hc->addWidget(LbConceptos2);
    hc->addWidget(GrCuentas, 1);
    PcListas->addTab(cuentas, QStringLiteral("Cuentas"));

    // BtnSaldo and BtnSaldo2 both export the balance worksheet.
    BtnSaldo = new QPushButton(QStringLiteral("Copiar (Excel Formato)   Saldo"));
    BtnSaldo2 = new QPushButton(QStringLiteral("Copiar (Excel Formato)   Saldo"));
    BtnMovimiento = new QPushButton(QStringLiteral("Copiar (Excel Formato)   Movimiento"));
    BtnListaMovimiento = new QPushButton(QStringLiteral("Movimiento"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));

    Estado = new QStatusBar;
    LbProceso = new QLabel(QStringLiteral("Proceso"));
    LbProgreso = new QLabel;
    Estado->addWidget(LbProceso);
    Estado->addWidget(LbProgreso, 1);
    Estado->setSizeGripEnabled(false);

    auto *v = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(gbEmpresa, 3);
    arriba->addWidget(gbFormato, 1);
    auto *derecha = new QVBoxLayout;
    derecha->addWidget(PcAdicionales);
    arriba->addLayout(derecha, 3);
    v->addLayout(arriba);
    v->addWidget(PcListas, 1);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BtnSaldo, BtnSaldo2, BtnMovimiento, BtnListaMovimiento})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(BtnSalir);
    v->addLayout(botones);
    v->addWidget(Estado);

    protegerBd([this] {
        const QString elegida = DmContabilidad ? DmContabilidad->companiaActual() : QString();
        // Companies are ordered by code and shown as "code - name", with the code as item data.
        // DmContabilidad's current company is selected when present, otherwise the first company,
        // otherwise none.
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
        while (Db::next(q))
            CbCompania->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
        const int i = CbCompania->findData(elegida);
        CbCompania->setCurrentIndex(i >= 0 ? i : (CbCompania->count() > 0 ? 0 : -1));
    });
    // These calls run by hand before the signals are connected below. Setting the text to 1001
    // before textChanged is connected also keeps cambiaFormato from running twice.
    cambiaCompania();
    EdFormato->setText(QStringLiteral("1001"));
    cambiaFormato();

    connect(CbCompania, &QComboBox::currentIndexChanged, this, &TFrmFormatosDian::cambiaCompania);
    connect(EdFormato, &QLineEdit::textChanged, this, &TFrmFormatosDian::cambiaFormato);
    connect(BtnSaldo, &QPushButton::clicked, this, [this] { exportar(FormatosDian::Hoja::Saldo); });
    connect(BtnSaldo2, &QPushButton::clicked, this, [this] { exportar(FormatosDian::Hoja::Saldo); });
    connect(BtnMovimiento, &QPushButton::clicked, this, [this] { exportar(FormatosDian::Hoja::Movimiento); });
    connect(BtnListaMovimiento, &QPushButton::clicked, this, &TFrmFormatosDian::listaMovimiento);
    connect(LbConceptos2, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { cuentasDelConcepto(it->text()); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
    resize(1180, 640);
}

QString TFrmFormatosDian::compania() const { return CbCompania->currentData().toString(); }

// Reads the window as it stands: the format and each prefix are trimmed, and an empty prefix takes
// every account.
FormatosDian::Seleccion TFrmFormatosDian::seleccion() const
{
    FormatosDian::Seleccion s;
    s.compania = compania();
    s.formato = EdFormato->text().trimmed();
    s.desde = DtFechaInicial->date();
    s.hasta = DtFechaFinal->date();
    s.adiciona = ChkAdiciona->isChecked();
    for (QLineEdit *e : EdPrefijos)
        s.prefijos << e->text().trimmed();
    return s;
}

void TFrmFormatosDian::cambiaCompania()
{
    protegerBd([this] {
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT NOMBRE, ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                               {compania()});
        // The name and year change only when the company row exists; otherwise the labels keep
        // their previous text.
        if (Db::next(q)) {
            LbNombre->setText(Db::text(q, 0));
            LbAno->setText(Db::text(q, 1));
        }
        // Closes the result set before periodoDelAno runs its own query on the same connection.
        q.finish();
        // The working year's first and last day; typed dates stay in the window.
        QPair<QDate, QDate> p = FormatosDian::periodoDelAno(m_db, compania());
        // A company without a working year falls back to the current calendar year, e.g.
        // 01/01/2024 to 31/12/2024 when run in 2024.
        if (!p.first.isValid())
            p = {QDate(QDate::currentDate().year(), 1, 1), QDate(QDate::currentDate().year(), 12, 31)};
        DtFechaInicial->setDate(p.first);
        DtFechaFinal->setDate(p.second);
    });
}

// Replaces the grid's rows with the query's rows, one text cell per grid column taken by position.
// The SELECT must therefore list at least as many columns as the grid, in header order. Column
// widths are then fitted to the contents.
void TFrmFormatosDian::llenar(QTableWidget *t, const QString &sql, const QVariantList &valores)
{
    t->setRowCount(0);
    QSqlQuery q = Db::exec(m_db, sql, valores);
    int fila = 0;
    while (Db::next(q)) {
        t->insertRow(fila);
        for (int c = 0; c < t->columnCount(); ++c)
            t->setItem(fila, c, new QTableWidgetItem(Db::text(q, c)));
        ++fila;
    }
    t->resizeColumnsToContents();
}

void TFrmFormatosDian::cambiaFormato()
{
    protegerBd([this] {
        // This runs on every change of the format text, so each keystroke re-queries. The code is
        // trimmed and compared with trimmed values from the chart.
        const QString f = EdFormato->text().trimmed();
        llenar(GrCuentasFormato, QStringLiteral(
            "SELECT CUENTA, DIANFORMATO1, DIANCONCEPTO1, DIANCONCEPTO2, DESCRIPCION, DIANCOMENTARIO\n"
            "FROM PLANUNICOCUENTAS WHERE MOVIMIENTO = 'S' AND (TRIM(DIANFORMATO1) = ? OR TRIM(DIANFORMATO2) = ?)\n"
            "ORDER BY CUENTA"), {f, f});
        LbConceptos->clear();
        LbConceptos2->clear();
        // Concepts come only from DIANCONCEPTO1 of accounts whose first format matches, and the
        // same list feeds both concept widgets.
        QSqlQuery q = Db::exec(m_db, QStringLiteral(
            "SELECT DISTINCT TRIM(DIANCONCEPTO1) FROM PLANUNICOCUENTAS WHERE TRIM(DIANFORMATO1) = ? ORDER BY 1"), {f});
        while (Db::next(q)) {
            LbConceptos->addItem(Db::text(q, 0));
            LbConceptos2->addItem(Db::text(q, 0));
        }
        // The concept list has changed, so the accounts of the previous concept are cleared until
        // another concept is double-clicked.
        GrCuentas->setRowCount(0);
    });
}

void TFrmFormatosDian::cuentasDelConcepto(const QString &concepto)
{
    protegerBd([this, concepto] {
        // Matches only the first format/concept pair, with the format read from the field at the
        // time of the double click.
        llenar(GrCuentas, QStringLiteral(
            "SELECT DISTINCT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS\n"
            "WHERE TRIM(DIANCONCEPTO1) = ? AND TRIM(DIANFORMATO1) = ? ORDER BY CUENTA"),
            {concepto.trimmed(), EdFormato->text().trimmed()});
    });
}

bool TFrmFormatosDian::entregar(SpreadsheetSession &s)
{
    // mostrarHoja, when set, replaces the spreadsheet display. The file path is kept even when
    // showing fails, and a failure shows the session's message.
    const bool ok = mostrarHoja ? mostrarHoja(s) : s.show();
    m_archivo = s.filePath();
    if (!ok)
        avisar(s.message());
    return ok;
}

void TFrmFormatosDian::exportar(FormatosDian::Hoja tipo)
{
    protegerBd([this, tipo] {
        const FormatosDian::Seleccion s = seleccion();
        SpreadsheetSession hoja;
        hoja.newWorkbook(QStringLiteral("Formato %1").arg(s.formato));
        // Each progress text reaches the status bar while the worksheet is being written.
        // processEvents lets the label repaint but leaves user input waiting, so a click cannot
        // start another export in the middle of this one.
        FormatosDian::escribirHoja(m_db, s, tipo, hoja.outputSheet(), [this](const QString &t) {
            LbProgreso->setText(t);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // The result of entregar is not used, because a failure has already been reported through
        // avisar.
        entregar(hoja);
    });
}

void TFrmFormatosDian::listaMovimiento()
{
    protegerBd([this] {
        SpreadsheetSession hoja;
        hoja.newWorkbook(QStringLiteral("Movimiento"));
        // Uses the same selection as the format export; escribirMovimientos lists every fiscal
        // line of the period.
        FormatosDian::escribirMovimientos(m_db, seleccion(), hoja.outputSheet());
        entregar(hoja);
    });
}
