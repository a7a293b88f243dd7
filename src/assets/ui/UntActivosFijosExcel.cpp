/*
 * Lists the asset register of a company for a cost-centre range in a grid, writes that list to a
 * new workbook, and imports register rows from a worksheet. preparar() fills the grid from
 * ActivosReport::filas, and informe() sends the same range to a fresh workbook. Importing needs a
 * workbook opened first with abrir(), which loads it into the session held in m_hoja. importar()
 * then passes a row range plus cell-reading, marking and progress callbacks to
 * ActivosFijos::importar, and saves the workbook afterwards. The grid is rebuilt only by
 * preparar(), never by changing the company.
 */
#include "UntActivosFijosExcel.h"

#include "AjusteGrid.h"
#include "Format.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"
#include "SpreadsheetSession.h"
#include "UntBuscarCentroCosto.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

// The session lives as long as the dialog, so a workbook opened by abrir() is still there for
// importar().
TFrmActivosFijosExcel::TFrmActivosFijosExcel(QSqlDatabase db, const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(db), m_hoja(std::make_unique<SpreadsheetSession>())
{
    setWindowTitle(QStringLiteral("Excel Movimiento"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    elegirArchivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Abrir Ecxel"), QString(),
                                            QStringLiteral("Libros de Excel (*.xlsx)"));
    };
    buscarCentro = [this] {
        TFrmBuscarCentroCosto b(this);
        b.exec();
        return CentroCostoSeleccionado;
    };
    CmbCompania = new QComboBox;
    CmbCompania->setMinimumContentsLength(36);
    EdtCentroInicial = new QLineEdit;
    EdtCentroFinal = new QLineEdit;
    for (QLineEdit *e : {EdtCentroInicial, EdtCentroFinal}) {
        e->setMaxLength(6);
        e->setMaximumWidth(100);
        e->installEventFilter(this);
    }
    BtnPreparar = new QPushButton(QStringLiteral("Preparar "));
    Grid = new QTableWidget(0, 8);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Centro de Costos"), QStringLiteral("Placa"), QStringLiteral("Descripcion"),
                                     QStringLiteral("Cuenta"), QStringLiteral("Valor Compra"), QStringLiteral("Fecha Compra"),
                                     QStringLiteral("Valor Depreciado"), QStringLiteral("Valor Libro")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setDefaultSectionSize(22);
    // The import row range starts as 2 to 10.
    EdtFilaInicial = new QLineEdit(QStringLiteral("2"));
    EdtFilaFinal = new QLineEdit(QStringLiteral("10"));
    EdtFilaInicial->setMaximumWidth(80);
    EdtFilaFinal->setMaximumWidth(80);
    BtnAbrir = new QPushButton(QStringLiteral("Abrir Ecxel"));
    BtnImportar = new QPushButton(QStringLiteral("Importar de Excel"));
    BtnInforme = new QPushButton(QStringLiteral("Informe Activos Fijos"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(CmbCompania, 1);
    arriba->addWidget(new QLabel(QStringLiteral("Centro Inicial")));
    arriba->addWidget(EdtCentroInicial);
    arriba->addWidget(new QLabel(QStringLiteral("Centro Final")));
    arriba->addWidget(EdtCentroFinal);
    arriba->addWidget(BtnPreparar);
    auto *abajo = new QHBoxLayout;
    abajo->addWidget(new QLabel(QStringLiteral("Fila Inicial")));
    abajo->addWidget(EdtFilaInicial);
    abajo->addWidget(new QLabel(QStringLiteral("Fila Final")));
    abajo->addWidget(EdtFilaFinal);
    abajo->addWidget(BtnAbrir);
    abajo->addWidget(BtnImportar);
    abajo->addStretch(1);
    abajo->addWidget(BtnInforme);
    abajo->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(Grid, 1);
    layout->addLayout(abajo);
    layout->addWidget(Estado);
    resize(1200, 600);

    // Preselects the company passed in, compared after trimming; if it is not listed, the combo
    // keeps the entry llenarCompanias left current. No change signal of the combo is connected, so
    // another company shows only after Preparar.
    protegerBd([&] {
        LedgerUi::llenarCompanias(CmbCompania, m_db);
        const int i = CmbCompania->findData(compania.trimmed());
        if (i >= 0)
            CmbCompania->setCurrentIndex(i);
        preparar();
    });
    // textEdited fires only on typing, so typing an initial centre copies it to the final one
    // while a look-up choice does not; the final box never copies back.
    connect(EdtCentroInicial, &QLineEdit::textEdited, this, [this](const QString &t) { EdtCentroFinal->setText(t); });
    connect(BtnPreparar, &QPushButton::clicked, this, [this] { protegerBd([&] { preparar(); }); });
    connect(BtnAbrir, &QPushButton::clicked, this, &TFrmActivosFijosExcel::abrir);
    connect(BtnImportar, &QPushButton::clicked, this, &TFrmActivosFijosExcel::importar);
    connect(BtnInforme, &QPushButton::clicked, this, &TFrmActivosFijosExcel::informe);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where SpreadsheetSession is complete, so the unique_ptr can delete it.
TFrmActivosFijosExcel::~TFrmActivosFijosExcel() = default;

SpreadsheetSession &TFrmActivosFijosExcel::hoja()
{
    return *m_hoja;
}

QString TFrmActivosFijosExcel::compania() const
{
    return CmbCompania->currentData().toString();
}

bool TFrmActivosFijosExcel::eventFilter(QObject *watched, QEvent *event)
{
    // Consumed even when the look-up returns nothing.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == EdtCentroInicial || watched == EdtCentroFinal)) {
        const QString c = buscarCentro();
        if (!c.isEmpty())
            static_cast<QLineEdit *>(watched)->setText(c);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmActivosFijosExcel::preparar()
{
    const QVector<ActivosReport::Fila> filas =
        ActivosReport::filas(m_db, compania(), EdtCentroInicial->text(), EdtCentroFinal->text());
    Grid->setRowCount(int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const ActivosReport::Fila &f = filas[i];
        // Amounts are shown without decimals; the book value comes from Fila::valorLibro().
        const QStringList t = {f.activo.centroCosto + QStringLiteral(" ") + f.nombreCentro,
                               f.activo.codigo,
                               f.activo.descripcion,
                               f.activo.cuenta,
                               Fmt::formatFloat(QStringLiteral("###,###."), f.activo.valorCompra),
                               f.activo.fechaAdquisicion.toString(QStringLiteral("dd/MM/yyyy")),
                               Fmt::formatFloat(QStringLiteral("###,###."), f.depreciado),
                               Fmt::formatFloat(QStringLiteral("###,###."), f.valorLibro())};
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t[c]);
            // Purchase value, depreciated value and book value (columns 4, 6 and 7) are
            // right-aligned.
            if (c == 4 || c >= 6)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(i, c, it);
        }
    }
    ajustarColumnas(Grid);
    Estado->showMessage(QStringLiteral("%1 activos").arg(filas.size()));
}

bool TFrmActivosFijosExcel::abrir()
{
    const QString archivo = elegirArchivo();
    // A cancelled file choice returns false with no message; a failed open shows the session's own
    // message.
    if (archivo.isEmpty())
        return false;
    if (!m_hoja->open(archivo)) {
        mostrar(m_hoja->message());
        return false;
    }
    Estado->showMessage(QStringLiteral("Libro abierto: ") + archivo);
    return true;
}

// The open worksheet's rows from the initial to the final row, each marked
// "OK" or "Err" in column 12; the marks are saved into the workbook.
bool TFrmActivosFijosExcel::importar()
{
    // Import is refused until abrir() has loaded a workbook.
    if (!m_hoja->hasWorkbook()) {
        mostrar(QStringLiteral("Abra primero el libro de Excel con \"Abrir Ecxel\""));
        return false;
    }
    // Both rows must be integers from 1 to 1048576, the row count of an xlsx worksheet, and the
    // final one must not be below the initial one: 2 and 10 import nine rows, while 10 and 2 are
    // rejected.
    const Fmt::Parsed desde = Fmt::parseInteger(EdtFilaInicial->text().trimmed(), 1, 1048576);
    const Fmt::Parsed hasta = Fmt::parseInteger(EdtFilaFinal->text().trimmed(), 1, 1048576);
    if (!desde.ok || !hasta.ok || hasta.value < desde.value) {
        mostrar(QStringLiteral("Las filas inicial y final deben ser números, la final no menor que la inicial"));
        return false;
    }
    ActivosFijos::Importacion r;
    const bool ok = protegerBd([&] {
        r = ActivosFijos(m_db).importar(
            compania(), int(desde.value), int(hasta.value), [this](int f, int c) { return m_hoja->cellText(f, c); },
            [this](int f, int c, const QString &t) { m_hoja->mark(f, c, t); },
            [this](int f) {
                // Shows the row being processed and lets the window repaint, while user input
                // waits until the import ends.
                Estado->showMessage(QString::number(f));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
    });
    // Saved whatever protegerBd returned, so the marks written before a failure are kept in the
    // workbook.
    if (!m_hoja->save())
        mostrar(m_hoja->message());
    // The totals come from the result and are shown only when the import completed.
    if (ok)
        mostrar(QStringLiteral("Termino la Preparacion\n%1 grabadas, %2 con error").arg(r.grabadas).arg(r.errores));
    return ok;
}

// The prepared list written to a new workbook.
bool TFrmActivosFijosExcel::informe()
{
    // A separate local session, so the workbook opened for importing is left alone.
    SpreadsheetSession s;
    bool ok = protegerBd([&] {
        ActivosReport::llenarHoja(s.newWorkbook(QStringLiteral("Activos Fijos")), m_db, compania(),
                                  EdtCentroInicial->text(), EdtCentroFinal->text());
    });
    // The sheet is shown only if it was filled; a failed show turns the result false and shows the
    // session's message.
    if (ok && !s.show()) {
        mostrar(s.message());
        ok = false;
    }
    if (ok)
        Estado->showMessage(QStringLiteral("Hoja guardada en ") + s.filePath());
    return ok;
}
