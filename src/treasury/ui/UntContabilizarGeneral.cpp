/*
 * A dialog that shows a company's payment types on the "Descripcion" tab as a read-only table, and
 * the current type's expense rows on "Rendir Cuentas" as an editable grid backed by TGastosModelo.
 * leer reads the types, and irATipo then makes one current, reloads the model and refreshes the
 * third-party label through mostrarTercero. m_actual holds the current type's index, or -1 when
 * there is none, and all navigation goes through irATipo, which clamps it. Each button runs its
 * action inside protegerBd and talks to the user only through the replaceable std::function
 * members set in the constructor. The company follows DmContabilidad's companiaCambiada signal
 * when that object exists.
 */
#include "UntContabilizarGeneral.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "RendicionReport.h"
#include "Session.h"
#include "TarvoFolder.h"
#include "UntContabilizarGeneralModelo.h"
#include "VoucherPickers.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used as the window title and as the caption of every message and question box.
const QString kTitulo = QStringLiteral("Plan Rendicion de Cuentas");

// Auto-default is off, so a focused button does not become the dialog's default and Enter in the
// edits does not press it.
QPushButton *boton(QWidget *parent, const QString &texto, const QString &nombre)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

// The four navigation arrows; the tooltip carries the only text they show.
QToolButton *flecha(QWidget *parent, Qt::ArrowType a, const QString &nombre, const QString &ayuda)
{
    auto *b = new QToolButton(parent);
    b->setArrowType(a);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setAutoRaise(false);
    return b;
}

// Percentages of the types table go through Fmt's mask with three decimals.
QString porcentaje(double v) { return Fmt::formatFloat(QStringLiteral("##0.000"), v); }

} // namespace

TFrmContabilizarGeneral::TFrmContabilizarGeneral(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kTitulo);
    setObjectName(QStringLiteral("FrmContabilizarGeneral"));
    // Default hooks for the real dialogs; tests assign their own before use.
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, kTitulo, m); };
    confirmar = [](QWidget *w, const QString &m) {
        // No is the default answer, so Enter alone never confirms an action.
        return QMessageBox::question(w, kTitulo, m, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    mostrarInforme = [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };
    // QFileDialog returns an empty string on cancel, which hacerAsiento takes as "write nothing".
    archivoGuardar = [](QWidget *w, const QString &sugerido) {
        return QFileDialog::getSaveFileName(w, QStringLiteral("Archivo para la oficina principal"), sugerido,
                                            QStringLiteral("Texto (*.txt);;Todos (*)"));
    };
    archivoAbrir = [](QWidget *w) {
        // The branch file is looked for starting in TarvoFolder's folder.
        return QFileDialog::getOpenFileName(w, QStringLiteral("Archivo de la sucursal"), TarvoFolder::path(),
                                            QStringLiteral("Texto (*.txt);;Todos (*)"));
    };
    // Both pickers return false when cancelled; callers then leave the field or row unchanged.
    pedirFecha = [](QWidget *w, const QDate &inicial, QDate *elegida) { return VoucherPickers::fecha(w, inicial, elegida); };
    buscarTercero = [](QWidget *w, double *nit) { return VoucherPickers::tercero(w, nit); };

    auto *layout = new QVBoxLayout(this);
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("PgPaginas"));

    // "Descripcion": the payment types of the company, read only.
    m_tipos = new QTableWidget(0, 11, m_paginas);
    m_tipos->setObjectName(QStringLiteral("GrdTipos"));
    // Eleven headers, in the same order as the cells that leer builds per type.
    m_tipos->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Tipo"), QStringLiteral("Descripciòn"),
                                        QStringLiteral("Cuenta Operaciòn"), QStringLiteral("Cuenta Iva"),
                                        QStringLiteral("% Iva"), QStringLiteral("Cuenta Rte"), QStringLiteral("% Rte"),
                                        QStringLiteral("Cuenta Ica"), QStringLiteral("% Ica"),
                                        QStringLiteral("Contra Partida")});
    // Read only, one whole row at a time: picking a row makes that type current through
    // currentCellChanged.
    m_tipos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tipos->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tipos->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tipos->verticalHeader()->hide();
    m_paginas->addTab(m_tipos, QStringLiteral("Descripcion"));

    // "Rendir Cuentas": the current type's rows.
    auto *rendir = new QWidget(m_paginas);
    rendir->setObjectName(QStringLiteral("PgRendir"));
    auto *r = new QVBoxLayout(rendir);
    auto *cabeza = new QHBoxLayout;
    auto *bPrimero = flecha(rendir, Qt::UpArrow, QStringLiteral("BtnPrimero"), QStringLiteral("Primero"));
    auto *bAnterior = flecha(rendir, Qt::LeftArrow, QStringLiteral("BtnAnterior"), QStringLiteral("Anterior"));
    auto *bSiguiente = flecha(rendir, Qt::RightArrow, QStringLiteral("BtnSiguiente"), QStringLiteral("Siguiente"));
    auto *bUltimo = flecha(rendir, Qt::DownArrow, QStringLiteral("BtnUltimo"), QStringLiteral("Último"));
    for (QToolButton *b : {bPrimero, bAnterior, bSiguiente, bUltimo})
        cabeza->addWidget(b);
    m_descripcion = new QLabel(rendir);
    m_descripcion->setObjectName(QStringLiteral("LblTipo"));
    QFont negrita = m_descripcion->font();
    negrita.setBold(true);
    negrita.setPointSizeF(negrita.pointSizeF() + 1);
    m_descripcion->setFont(negrita);
    cabeza->addSpacing(12);
    cabeza->addWidget(m_descripcion, 1);
    m_tercero = new QLabel(rendir);
    m_tercero->setObjectName(QStringLiteral("LblTercero"));
    m_tercero->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cabeza->addWidget(m_tercero, 1);
    r->addLayout(cabeza);
    // The model belongs to the dialog; its refusals of typed values appear as normal messages.
    m_modelo = new TGastosModelo(this);
    m_modelo->rechazo = [this](const QString &m) { mostrar(this, m); };
    m_grid = new QTableView(rendir);
    m_grid->setObjectName(QStringLiteral("GrdGastos"));
    m_grid->setModel(m_modelo);
    // Double-click is left out of the triggers because the doubleClicked handler decides: the Nit
    // column opens the look-up and every other column opens its editor.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_grid->verticalHeader()->hide();
    m_grid->setToolTip(QStringLiteral("Doble clic en el Nit: buscar el tercero. Ctrl+Supr: borrar el gasto."));
    // The filter catches Ctrl+Delete before the view handles the key.
    m_grid->installEventFilter(this);
    ajustarColumnas(m_grid);
    r->addWidget(m_grid, 1);
    m_paginas->addTab(rendir, QStringLiteral("Rendir Cuentas"));
    layout->addWidget(m_paginas, 1);

    // The voucher to report and the buttons.
    auto *datos = new QGridLayout;
    datos->addWidget(new QLabel(QStringLiteral("Nùmero de Comprobante a Reportar"), this), 0, 0);
    m_numero = new QLineEdit(this);
    m_numero->setObjectName(QStringLiteral("EdNumero"));
    m_numero->setPlaceholderText(QStringLiteral("Comprobante"));
    // Six characters match the 1 to 999999 range that leerNumero accepts.
    m_numero->setMaxLength(6);
    datos->addWidget(m_numero, 0, 1);
    datos->addWidget(new QLabel(QStringLiteral("Fecha del Comprobante"), this), 1, 0);
    m_fecha = new QLineEdit(this);
    m_fecha->setObjectName(QStringLiteral("EdFecha"));
    m_fecha->setPlaceholderText(QStringLiteral("Fecha"));
    m_fecha->setToolTip(QStringLiteral("dd/mm/aaaa; doble clic: calendario"));
    // Ten characters fit dd/mm/aaaa exactly.
    m_fecha->setMaxLength(10);
    // The filter turns a double-click on the date into the calendar.
    m_fecha->installEventFilter(this);
    datos->addWidget(m_fecha, 1, 1);
    datos->setColumnStretch(2, 1);
    auto *bPlan = boton(this, QStringLiteral("Plan"), QStringLiteral("BtnPlan"));
    auto *bInforme = boton(this, QStringLiteral("Informe Rendiciòn"), QStringLiteral("BtnInforme"));
    auto *bAsiento = boton(this, QStringLiteral("Hacer Asiento"), QStringLiteral("BtnHacerAsiento"));
    auto *bCargar = boton(this, QStringLiteral("Cargar de Sucursal"), QStringLiteral("BtnCargar"));
    auto *bBorrar = boton(this, QStringLiteral("Borrar"), QStringLiteral("BtnBorrar"));
    bBorrar->setToolTip(QStringLiteral("Borra la informaciòn del rendimiento anterior"));
    auto *bSalir = boton(this, QStringLiteral("Salir"), QStringLiteral("BtnSalir"));
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {bPlan, bInforme, bAsiento, bCargar, bBorrar})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(bSalir);
    datos->addLayout(botones, 2, 0, 1, 3);
    layout->addLayout(datos);

    // A tab that was hidden may have sized its columns with no width, so the detail column is
    // checked again when the page changes.
    connect(m_paginas, &QTabWidget::currentChanged, this, [this] { anchoDetalle(); });
    connect(bPrimero, &QToolButton::clicked, this, [this] { primero(); });
    connect(bAnterior, &QToolButton::clicked, this, [this] { anterior(); });
    connect(bSiguiente, &QToolButton::clicked, this, [this] { siguiente(); });
    connect(bUltimo, &QToolButton::clicked, this, [this] { ultimo(); });
    // The first argument is the new current row; -1 and the type already current are ignored, so
    // reselecting inside irATipo cannot reload the rows twice.
    connect(m_tipos, &QTableWidget::currentCellChanged, this, [this](int fila) {
        if (fila >= 0 && fila != m_actual)
            irATipo(fila);
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() == TGastosModelo::Nit)
            buscarTerceroDeFila(i.row());
        else
            m_grid->edit(i);
    });
    // The third-party label follows both the current cell and any edit, for example a Nit set by
    // the look-up, which emits dataChanged.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { mostrarTercero(); });
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, [this] { mostrarTercero(); });
    // Every button action runs through protegerBd.
    connect(bPlan, &QPushButton::clicked, this, [this] { protegerBd([this] { plan(); }); });
    connect(bInforme, &QPushButton::clicked, this, [this] { protegerBd([this] { informe(); }); });
    connect(bAsiento, &QPushButton::clicked, this, [this] { protegerBd([this] { hacerAsiento(); }); });
    connect(bCargar, &QPushButton::clicked, this, [this] { protegerBd([this] { cargarDeSucursal(); }); });
    connect(bBorrar, &QPushButton::clicked, this, [this] { protegerBd([this] { borrar(); }); });
    connect(bSalir, &QPushButton::clicked, this, &QDialog::accept);

    // Without DmContabilidad, m_compania stays empty and the window never follows a company
    // change.
    if (DmContabilidad) {
        m_compania = DmContabilidad->companiaActual();
        connect(DmContabilidad, &TDmContabilidad::companiaCambiada, this,
                [this](const QString &c) { companiaCambiada(c); });
    }
    // Both tabs are filled before the window first shows.
    leer();
    resize(1040, 600);
}

void TFrmContabilizarGeneral::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // On first show the grid has its real size, so the detail column can be widened now.
    anchoDetalle();
}

void TFrmContabilizarGeneral::anchoDetalle()
{
    // The columns may have been measured while the grid had no size yet
    // (a hidden page): the detail gets its room once it shows.
    QTimer::singleShot(0, m_grid, [g = m_grid] {
        if (g->isVisible() && g->columnWidth(TGastosModelo::Descripcion) < 300)
            g->setColumnWidth(TGastosModelo::Descripcion, 300);
    });
}

void TFrmContabilizarGeneral::companiaCambiada(const QString &codigo)
{
    // The new company's types are read, keeping the same position where it still exists.
    m_compania = codigo;
    leer();
}

void TFrmContabilizarGeneral::leer()
{
    // Keeps the position across the reload. For example, at index 5 with a new list of 3 types,
    // qBound(0, 5, 2) gives 2. With an empty list, qBound(0, 5, -1) gives 0, and irATipo then
    // handles the empty case.
    const int antes = m_actual;
    // Cleared first, so the list stays empty if the read inside protegerBd does not complete.
    m_lista.clear();
    protegerBd([this] { m_lista = Rendicion::tiposPago(Db::database(Db::kMain), m_compania); });
    {
        // Blocked while the rows are rebuilt, so currentCellChanged cannot call irATipo against a
        // half-filled table.
        const QSignalBlocker b(m_tipos);
        m_tipos->setRowCount(int(m_lista.size()));
        for (int i = 0; i < m_lista.size(); ++i) {
            const Rendicion::TipoPago &t = m_lista.at(i);
            const QStringList celdas = {QString::number(t.item), t.tipo, t.descripcion, t.cuentaDb, t.cuentaIva,
                                        porcentaje(t.porcentajeIva), t.cuentaRtf, porcentaje(t.porcentajeRte),
                                        t.cuentaIca, porcentaje(t.porcentajeIca), t.cuentaCr};
            for (int c = 0; c < celdas.size(); ++c) {
                auto *item = new QTableWidgetItem(celdas.at(c));
                // Item and the three percentage columns are numbers, so they are right aligned.
                if (c == 0 || c == 5 || c == 7 || c == 9)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_tipos->setItem(i, c, item);
            }
        }
        m_tipos->resizeColumnsToContents();
    }
    // No type is current until irATipo picks one below.
    m_actual = -1;
    irATipo(qBound(0, antes, int(m_lista.size()) - 1));
}

void TFrmContabilizarGeneral::irATipo(int indice)
{
    // With no types, the grid gets no rows and no empty entry row (hayTipo false). The label then
    // asks for a company or says the company has none.
    if (m_lista.isEmpty()) {
        m_actual = -1;
        m_descripcion->setText(m_compania.isEmpty() ? QStringLiteral("Seleccione la Compañia")
                                                    : QStringLiteral("La compañía %1 no tiene tipos de pago").arg(m_compania));
        m_modelo->cargar(Db::database(Db::kMain), {}, false);
        mostrarTercero();
        return;
    }
    // Clamping makes the arrows stop at the ends: anterior at 0 asks for -1 and stays on 0, and
    // siguiente on the last type stays there.
    indice = qBound(0, indice, int(m_lista.size()) - 1);
    m_actual = indice;
    const Rendicion::TipoPago &t = m_lista.at(indice);
    // The label reads item, type, two spaces and the description.
    m_descripcion->setText(QStringLiteral("%1 %2  %3").arg(t.item).arg(t.tipo, t.descripcion));
    {
        // Blocked so that selectRow does not re-enter through currentCellChanged.
        const QSignalBlocker b(m_tipos);
        m_tipos->selectRow(indice);
    }
    // The rows are read again, with the empty entry row after them.
    m_modelo->cargar(Db::database(Db::kMain), t, true);
    // Starts on the first row's detail; with no stored expenses, that row is the empty entry row.
    m_grid->setCurrentIndex(m_modelo->index(0, TGastosModelo::Descripcion));
    mostrarTercero();
}

void TFrmContabilizarGeneral::mostrarTercero()
{
    const QModelIndex i = m_grid->currentIndex();
    // With no current cell, nit 0 goes to nombreTercero.
    const double nit = i.isValid() ? m_modelo->gasto(i.row()).nit : 0;
    QString nombre;
    protegerBd([&] { nombre = Rendicion::nombreTercero(Db::database(Db::kMain), nit); });
    m_tercero->setText(nombre);
}

void TFrmContabilizarGeneral::buscarTerceroDeFila(int fila)
{
    // Without a current type there are no rows to give a Nit to.
    if (m_actual < 0)
        return;
    double nit = 0;
    // A cancelled look-up or a zero Nit changes nothing.
    if (!buscarTercero(this, &nit) || nit == 0)
        return;
    // The Nit is saved at once; on the empty row this creates a new stored expense.
    m_modelo->asignarNit(fila, nit);
}

void TFrmContabilizarGeneral::elegirFecha()
{
    // The typed date, if it parses, is where the calendar opens; otherwise the picker gets an
    // invalid date.
    QDate inicial = QDate::fromString(m_fecha->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    QDate elegida;
    // Only a valid chosen date replaces the text.
    if (pedirFecha(this, inicial, &elegida) && elegida.isValid())
        m_fecha->setText(elegida.toString(QStringLiteral("dd/MM/yyyy")));
}

bool TFrmContabilizarGeneral::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fecha && event->type() == QEvent::MouseButtonDblClick) {
        elegirFecha();
        // The double-click is consumed so the line edit does not also select a word.
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Ctrl+Delete is always consumed, even when nothing is deleted. The empty entry row is
        // never offered for deletion.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            const QModelIndex i = m_grid->currentIndex();
            if (i.isValid() && !m_modelo->esNueva(i.row()) && confirmar(this, QStringLiteral("Borrar el Gasto ?")))
                m_modelo->eliminar(i.row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmContabilizarGeneral::leerNumero(int *n)
{
    // Accepts only 1 to 999999; Fmt's error text follows the field's name.
    const Fmt::Parsed p = Fmt::parseInteger(m_numero->text().trimmed(), 1, 999999);
    if (!p.ok) {
        mostrar(this, QStringLiteral("Nùmero de Comprobante a Reportar: ") + p.error);
        m_numero->setFocus();
        return false;
    }
    *n = int(p.value);
    return true;
}

bool TFrmContabilizarGeneral::leerFecha(QDate *d)
{
    const QString texto = m_fecha->text().trimmed();
    *d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d->isValid()) {
        mostrar(this, QStringLiteral("Fecha del Comprobante: \"%1\" no es una fecha dd/mm/aaaa").arg(texto));
        m_fecha->setFocus();
        return false;
    }
    return true;
}

void TFrmContabilizarGeneral::plan()
{
    std::unique_ptr<Rpt::RecordSource> src = RendicionReport::fuentePlan(Db::database(Db::kMain), m_compania);
    // next() only checks that at least one record exists; rewind puts the source back at its start
    // for the preview.
    if (!src->next()) {
        mostrar(this, QStringLiteral("La compañía %1 no tiene tipos de pago en el formulario de imputación").arg(m_compania));
        return;
    }
    src->rewind();
    mostrarInforme(this, RendicionReport::definicionPlan(), std::move(src));
}

void TFrmContabilizarGeneral::informe()
{
    std::unique_ptr<Rpt::RecordSource> src = RendicionReport::fuenteInforme(Db::database(Db::kMain), m_compania);
    if (!src->next()) {
        mostrar(this, QStringLiteral("La compañía %1 no tiene tipos de pago en el formulario de imputación").arg(m_compania));
        return;
    }
    src->rewind();
    // The month of the date typed, when there is one.
    const QDate d = QDate::fromString(m_fecha->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    mostrarInforme(this, RendicionReport::definicionInforme(RendicionReport::periodoDe(d)), std::move(src));
}

void TFrmContabilizarGeneral::hacerAsiento()
{
    int n = 0;
    QDate f;
    // The number is checked before the date, and the first failure stops with focus on that field.
    if (!leerNumero(&n) || !leerFecha(&f))
        return;
    if (!confirmar(this, QStringLiteral("En verdad quiere Cargar Comprobante ?")))
        return;
    const QSqlDatabase db = Db::database(Db::kMain);
    // What would be refused is told before the file is asked for.
    Rendicion::Asiento a;
    QString error;
    // prepararAsiento's refusal text is shown as it is, and no file is asked for.
    if (!Rendicion::prepararAsiento(db, m_compania, n, f, &a, &error)) {
        mostrar(this, error);
        return;
    }
    // The suggested name joins company and number: company 01 with voucher 15 gives
    // Rendicion01-15.txt in TarvoFolder.
    const QString archivo =
        archivoGuardar(this, TarvoFolder::file(QStringLiteral("Rendicion%1-%2.txt").arg(m_compania).arg(n)));
    if (archivo.isEmpty())
        return;   // no file chosen: nothing is written
    // Rendicion can ask its own yes/no questions through the passed confirmar; the result tests
    // true on success and otherwise carries the message shown.
    const Rendicion::Resultado r = Rendicion::hacerAsiento(
        db, UsuarioActual, m_compania, n, f, archivo, [this](const QString &p) { return confirmar(this, p); });
    mostrar(this, r ? QStringLiteral("Termino Correctamente") : r.mensaje);
}

void TFrmContabilizarGeneral::cargarDeSucursal()
{
    // Loading needs a company; the file dialog does not open without one.
    if (m_compania.isEmpty()) {
        mostrar(this, QStringLiteral("Seleccione la Compañia"));
        return;
    }
    if (!confirmar(this, QStringLiteral("En verdad quiere Cargar Comprobante ?")))
        return;
    const QString archivo = archivoAbrir(this);
    // A cancelled file choice loads nothing.
    if (archivo.isEmpty())
        return;
    const Rendicion::Resultado r = Rendicion::cargarSucursal(Db::database(Db::kMain), UsuarioActual, m_compania,
                                                             archivo, [this](const QString &p) { return confirmar(this, p); });
    mostrar(this, r ? QStringLiteral("Termino Correctamente") : r.mensaje);
}

void TFrmContabilizarGeneral::borrar()
{
    // Without a company there is nothing to erase, and nothing is said.
    if (m_compania.isEmpty())
        return;
    if (!confirmar(this, QStringLiteral("Quiere Borrar La informaciòn Grabada ?")))
        return;
    Rendicion::borrarPlan(Db::database(Db::kMain), m_compania);
    // Reloads the same type's rows; if m_actual is -1, irATipo clamps it to the first type.
    irATipo(m_actual);
}
