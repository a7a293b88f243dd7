/*
 * Drives the transfer file from a dialog. The user picks a file with Salvar (to write) or Buscar
 * (to read); that choice, kept in m_archivo and m_paraLeer, decides through habilitar which of
 * Exportar, Plan de Cuentas, Terceros and Importar can be pressed. Each action reads the form,
 * calls the matching Plano function inside protegerBd, and only when that succeeds fills
 * GridConteo through fila and LstRechazos with the counts and messages. Messages, questions and
 * file choosers go through the function members set in the constructor, so they can be replaced.
 * Borrar Plan de Cuentas needs no file, and the branch export falls back to a file in the Tarvo
 * folder.
 */
#include "UntExportaImporta.h"

#include "Database.h"
#include "DmContabilidad.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "TarvoFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Column headings of GridConteo: the first names the row, and the other four line up with the
// creados, reemplazados, sinCambio and rechazados counts of an import; fila hides the last three
// when a row carries a single value.
const QStringList kTitulosConteo{QStringLiteral("Qué"), QStringLiteral("Creados"), QStringLiteral("Reemplazados"),
                                 QStringLiteral("Sin cambio"), QStringLiteral("Rechazados")};

} // namespace

// Delegates to the full constructor with the application's database, the current company of
// DmContabilidad when that object exists (an empty code otherwise) and the signed-in user.
TFrmExportaImporta::TFrmExportaImporta(QWidget *parent)
    : TFrmExportaImporta(Db::database(), DmContabilidad ? DmContabilidad->companiaActual() : QString(), UsuarioActual,
                         parent)
{
}

// Builds the widgets, installs the default dialog functions and wires the buttons, then runs
// companiaCambiada and habilitar once, so the company label and the button states match the
// starting values.
TFrmExportaImporta::TFrmExportaImporta(QSqlDatabase db, const QString &compania, int usuario, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_usuario(usuario)
{
    setWindowTitle(QStringLiteral("Exportar e Importar Tablas"));
    // Default seams; the actions call mostrar and preguntar rather than QMessageBox, so replacing
    // these after construction silences or scripts every dialog.
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    preguntar = [this](const QString &p) {
        return QMessageBox::question(this, windowTitle(), p, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    elegirArchivoEscritura = [this] { return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar")); };
    elegirArchivoLectura = [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("Buscar")); };

    // Starts from the trimmed current company and accepts at most five characters.
    EdtCompania = new QLineEdit(compania.trimmed());
    EdtCompania->setMaxLength(5);
    EdtCompania->setMaximumWidth(80);
    LblNombreCompania = new QLabel;
    // The type bounds start at "01" and the number bounds at 1, so a first Exportar without edits
    // selects only voucher 1 of type 01.
    EdtTipoDesde = new QLineEdit(QStringLiteral("01"));
    EdtTipoHasta = new QLineEdit(QStringLiteral("01"));
    EdtNumeroDesde = new QLineEdit(QStringLiteral("1"));
    EdtNumeroHasta = new QLineEdit(QStringLiteral("1"));
    for (QLineEdit *e : {EdtTipoDesde, EdtTipoHasta})
        e->setMaxLength(10);
    for (QLineEdit *e : {EdtNumeroDesde, EdtNumeroHasta})
        e->setValidator(new QIntValidator(0, 2000000000, e));
    LblArchivo = new QLabel;
    LblArchivo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ChkCuentas = new QCheckBox(QStringLiteral("Pasa Cuentas"));
    ChkTerceros = new QCheckBox(QStringLiteral("Pasa Terceros"));
    ChkCentros = new QCheckBox(QStringLiteral("Pasa Centro de Costos"));
    // Read by importar: when checked, replacing a stored voucher that differs is asked through
    // preguntar; when unchecked, the replacement goes ahead without asking.
    ChkVerifica = new QCheckBox(QStringLiteral("Verifica Movimiento"));
    BtnSalvar = new QPushButton(QStringLiteral("Salvar"));
    BtnExportar = new QPushButton(QStringLiteral("Exportar"));
    BtnBuscar = new QPushButton(QStringLiteral("Buscar "));
    BtnImportar = new QPushButton(QStringLiteral("Importar"));
    BtnPlan = new QPushButton(QStringLiteral("Plan de Cuentas"));
    BtnTerceros = new QPushButton(QStringLiteral("Terceros"));
    BtnBorrarPlan = new QPushButton(QStringLiteral("Borrar Plan de Cuentas"));
    // Both dates start at today and are read only by the branch export.
    DtpDesde = new QDateEdit(QDate::currentDate());
    DtpHasta = new QDateEdit(QDate::currentDate());
    for (QDateEdit *d : {DtpDesde, DtpHasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    BtnSucursal = new QPushButton(QStringLiteral("Importar Movimiento de Otra Sucursal"));
    // Starts with no rows; fila adds them as each result is shown.
    GridConteo = new QTableWidget(0, kTitulosConteo.size());
    GridConteo->setHorizontalHeaderLabels(kTitulosConteo);
    GridConteo->verticalHeader()->hide();
    GridConteo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridConteo->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    LstRechazos = new QListWidget;
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *seleccion = new QGroupBox;
    auto *sl = new QGridLayout(seleccion);
    sl->addWidget(new QLabel(QStringLiteral("Compañia")), 0, 0);
    sl->addWidget(EdtCompania, 0, 1);
    sl->addWidget(LblNombreCompania, 0, 2, 1, 2);
    sl->addWidget(new QLabel(QStringLiteral("Tipo de Comprobante")), 1, 0);
    sl->addWidget(EdtTipoDesde, 1, 1);
    sl->addWidget(EdtTipoHasta, 1, 2);
    sl->addWidget(new QLabel(QStringLiteral("Numeros de Comprobantes  O Fechas")), 2, 0);
    sl->addWidget(EdtNumeroDesde, 2, 1);
    sl->addWidget(EdtNumeroHasta, 2, 2);
    sl->setColumnStretch(3, 1);
    auto *marcas = new QHBoxLayout;
    for (QCheckBox *c : {ChkCuentas, ChkTerceros, ChkCentros, ChkVerifica})
        marcas->addWidget(c);
    marcas->addStretch(1);
    sl->addLayout(marcas, 3, 0, 1, 4);
    auto *arch = new QHBoxLayout;
    arch->addWidget(new QLabel(QStringLiteral("Archivo:")));
    arch->addWidget(LblArchivo, 1);
    sl->addLayout(arch, 4, 0, 1, 4);

    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BtnSalvar, BtnExportar, BtnBuscar, BtnImportar, BtnPlan, BtnTerceros, BtnBorrarPlan})
        botones->addWidget(b);
    botones->addStretch(1);

    auto *sucursal = new QGroupBox(QStringLiteral("Intergrar Datos De Sucursal"));
    auto *su = new QHBoxLayout(sucursal);
    su->addWidget(new QLabel(QStringLiteral("Fecha Inicial  :")));
    su->addWidget(DtpDesde);
    su->addWidget(DtpHasta);
    su->addWidget(BtnSucursal);
    su->addStretch(1);

    auto *resultado = new QHBoxLayout;
    resultado->addWidget(GridConteo, 3);
    resultado->addWidget(LstRechazos, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(seleccion);
    layout->addLayout(botones);
    layout->addWidget(sucursal);
    layout->addLayout(resultado, 1);
    layout->addWidget(Estado);
    resize(1000, 600);

    connect(EdtCompania, &QLineEdit::textChanged, this, [this] { companiaCambiada(); });
    // Typing the first type copies it into the last one, so a single edit selects one type;
    // textEdited fires only for user edits, not for setText, so a later change typed into the last
    // type is kept.
    connect(EdtTipoDesde, &QLineEdit::textEdited, EdtTipoHasta, &QLineEdit::setText);
    connect(BtnSalvar, &QPushButton::clicked, this, &TFrmExportaImporta::salvar);
    connect(BtnBuscar, &QPushButton::clicked, this, &TFrmExportaImporta::buscar);
    connect(BtnExportar, &QPushButton::clicked, this, &TFrmExportaImporta::exportar);
    connect(BtnImportar, &QPushButton::clicked, this, &TFrmExportaImporta::importar);
    connect(BtnPlan, &QPushButton::clicked, this, &TFrmExportaImporta::exportarPlan);
    connect(BtnTerceros, &QPushButton::clicked, this, &TFrmExportaImporta::exportarTerceros);
    connect(BtnBorrarPlan, &QPushButton::clicked, this, &TFrmExportaImporta::borrarPlan);
    connect(BtnSucursal, &QPushButton::clicked, this, &TFrmExportaImporta::exportarSucursal);
    // Run once so the label reflects the starting company and, with no file chosen yet, the
    // file-bound buttons start disabled.
    companiaCambiada();
    habilitar();
}

// Shows the company's name next to the code as it is typed: "(no existe)" for an unknown code and
// nothing for an empty one.
void TFrmExportaImporta::companiaCambiada()
{
    protegerBd([&] {
        const QString cia = EdtCompania->text().trimmed();
        QString nombre;
        if (!cia.isEmpty()) {
            // The nearest code at or after the one typed.
            QSqlQuery q = Db::exec(m_db,
                                   QStringLiteral("SELECT FIRST 1 CODIGOCOMPANIA, NOMBRE FROM COMPANIA "
                                                  "WHERE CODIGOCOMPANIA >= ? ORDER BY CODIGOCOMPANIA"),
                                   {cia});
            // The row found counts only when its trimmed code equals the typed one; e.g. typing
            // "00" with companies "001" and "002" finds "001", which differs, so the label shows
            // "(no existe)".
            if (Db::next(q))
                nombre = Db::text(q, 0).trimmed() == cia ? Db::text(q, 1).trimmed() : QString();
        }
        LblNombreCompania->setText(nombre.isEmpty() && !cia.isEmpty() ? QStringLiteral("(no existe)") : nombre);
    });
}

// With no file, every file-bound button is off; a file from Salvar enables the three exports and a
// file from Buscar enables only Importar. Borrar Plan de Cuentas and the branch button are not
// touched here.
void TFrmExportaImporta::habilitar()
{
    const bool hay = !m_archivo.isEmpty();
    BtnExportar->setEnabled(hay && !m_paraLeer);
    BtnPlan->setEnabled(hay && !m_paraLeer);
    BtnTerceros->setEnabled(hay && !m_paraLeer);
    BtnImportar->setEnabled(hay && m_paraLeer);
}

// A cancelled chooser returns an empty name, which keeps the previous file and mode.
void TFrmExportaImporta::salvar()
{
    const QString f = elegirArchivoEscritura ? elegirArchivoEscritura() : QString();
    if (f.isEmpty())
        return;
    m_archivo = f;
    m_paraLeer = false;
    LblArchivo->setText(QDir::toNativeSeparators(f));
    habilitar();
}

void TFrmExportaImporta::buscar()
{
    const QString f = elegirArchivoLectura ? elegirArchivoLectura() : QString();
    if (f.isEmpty())
        return;
    m_archivo = f;
    m_paraLeer = true;
    LblArchivo->setText(QDir::toNativeSeparators(f));
    habilitar();
}

// Fills s from the form and stops at the first failing check, in this order: company, both types,
// integer numbers, ascending range; only that first error is shown. porFechas, desde and hasta are
// not set, so Exportar from this dialog selects by number.
bool TFrmExportaImporta::leerSeleccion(Plano::Seleccion &s)
{
    s.compania = EdtCompania->text().trimmed();
    s.tipoDesde = EdtTipoDesde->text().trimmed();
    s.tipoHasta = EdtTipoHasta->text().trimmed();
    bool ok1 = false, ok2 = false;
    s.numeroDesde = EdtNumeroDesde->text().trimmed().toInt(&ok1);
    s.numeroHasta = EdtNumeroHasta->text().trimmed().toInt(&ok2);
    s.cuentas = ChkCuentas->isChecked();
    s.terceros = ChkTerceros->isChecked();
    s.centros = ChkCentros->isChecked();
    QString error;
    if (s.compania.isEmpty())
        error = QStringLiteral("Escriba el código de la compañía.");
    else if (s.tipoDesde.isEmpty() || s.tipoHasta.isEmpty())
        error = QStringLiteral("Escriba el primer y el último tipo de comprobante.");
    else if (!ok1 || !ok2)
        error = QStringLiteral("Los números de comprobante deben ser números enteros.");
    else if (s.numeroDesde > s.numeroHasta)
        error = QStringLiteral("El número inicial es mayor que el final.");
    if (!error.isEmpty()) {
        mostrar(error);
        return false;
    }
    return true;
}

// Writes row f, growing the table when needed: column 0 gets que and columns 1 to 4 the values in
// order, blank where fewer are given. A call with fewer than two values hides columns 2 to 4 for
// the whole table, so the last call decides; e.g. fila(0, "Cuentas", {7}) shows "Cuentas" and 7
// with only the first count column visible.
void TFrmExportaImporta::fila(int f, const QString &que, const QVector<int> &valores)
{
    for (int c = 2; c < kTitulosConteo.size(); ++c)
        GridConteo->setColumnHidden(c, valores.size() < 2);
    if (GridConteo->rowCount() <= f)
        GridConteo->setRowCount(f + 1);
    GridConteo->setItem(f, 0, new QTableWidgetItem(que));
    for (int c = 1; c < kTitulosConteo.size(); ++c) {
        auto *it = new QTableWidgetItem(c - 1 < valores.size() ? QString::number(valores[c - 1]) : QString());
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridConteo->setItem(f, c, it);
    }
}

// Four one-value rows; the first count heading becomes "Escritos" because these are records
// written, and mostrarImportacion sets it back.
void TFrmExportaImporta::mostrarExportacion(const Plano::ResultadoExportacion &r)
{
    GridConteo->setRowCount(0);
    LstRechazos->clear();
    fila(0, QStringLiteral("Cuentas"), {r.cuentas});
    fila(1, QStringLiteral("Terceros"), {r.terceros});
    fila(2, QStringLiteral("Centros de costo"), {r.centros});
    fila(3, QStringLiteral("Líneas"), {r.lineas});
    GridConteo->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Escritos")));
}

void TFrmExportaImporta::mostrarImportacion(const Plano::ResultadoImportacion &r)
{
    GridConteo->setRowCount(0);
    // Restores the heading an earlier export renamed to "Escritos".
    GridConteo->setHorizontalHeaderItem(1, new QTableWidgetItem(kTitulosConteo[1]));
    auto v = [](const Plano::Conteo &c) { return QVector<int>{c.creados, c.reemplazados, c.sinCambio, c.rechazados}; };
    fila(0, QStringLiteral("Comprobantes"), v(r.comprobantes));
    fila(1, QStringLiteral("Líneas"), v(r.lineas));
    fila(2, QStringLiteral("Cuentas"), v(r.cuentas));
    fila(3, QStringLiteral("Terceros"), v(r.terceros));
    fila(4, QStringLiteral("Centros de costo"), v(r.centros));
    LstRechazos->clear();
    // LstRechazos also lists the cities and companies the import created, ahead of the refused
    // lines; a refusal with linea 0 concerns a whole voucher and is shown without a line number.
    if (r.ciudades > 0)
        LstRechazos->addItem(QStringLiteral("Ciudades creadas: %1").arg(r.ciudades));
    for (const QString &c : r.companias)
        LstRechazos->addItem(QStringLiteral("Compañía %1 creada para sus comprobantes").arg(c));
    for (const Plano::Rechazo &x : r.rechazos)
        LstRechazos->addItem(x.linea > 0 ? QStringLiteral("Línea %1: %2").arg(x.linea).arg(x.motivo) : x.motivo);
}

// Needs a chosen file and a valid selection, and returns false without a message when there is no
// file. When the export fails, the status is cleared and the grid keeps its previous contents.
bool TFrmExportaImporta::exportar()
{
    Plano::Seleccion s;
    if (m_archivo.isEmpty() || !leerSeleccion(s))
        return false;
    Plano::ResultadoExportacion r;
    Estado->showMessage(QStringLiteral("Exportando..."));
    if (!protegerBd([&] { r = Plano::exportar(m_db, s, m_archivo); })) {
        Estado->clearMessage();
        return false;
    }
    mostrarExportacion(r);
    Estado->showMessage(QStringLiteral("%1 líneas escritas").arg(r.lineas));
    mostrar(QStringLiteral("Copia Completa"));
    return true;
}

bool TFrmExportaImporta::importar()
{
    if (m_archivo.isEmpty())
        return false;
    Plano::Importador imp(m_db, m_usuario);
    const bool verifica = ChkVerifica->isChecked();
    // With Verifica off, the lambda answers true at once, so every differing voucher is replaced
    // without a question.
    imp.confirmarReemplazo = [this, verifica](const QString &pregunta) { return !verifica || preguntar(pregunta); };
    int vistas = 0;
    // The status shows each line read, and every 50th line lets the event loop repaint without
    // taking user input, so the window stays drawn during a long file and no button handler is
    // re-entered; vistas is captured by reference and, like imp, lives only for this call.
    imp.progreso = [this, &vistas](const QString &estado) {
        Estado->showMessage(estado);
        if (++vistas % 50 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    Plano::ResultadoImportacion r;
    // Importar is off during the run, and habilitar restores it from the file mode afterwards,
    // whether the run succeeded or not.
    BtnImportar->setEnabled(false);
    const bool ok = protegerBd([&] {
        r = imp.importar(m_archivo);
    });
    habilitar();
    if (!ok)
        return false;
    mostrarImportacion(r);
    Estado->showMessage(QStringLiteral("%1 comprobantes creados, %2 reemplazados, %3 rechazados")
                            .arg(r.comprobantes.creados)
                            .arg(r.comprobantes.reemplazados)
                            .arg(r.comprobantes.rechazados));
    mostrar(QStringLiteral("Termino Correctamente"));
    return true;
}

// Writes the whole chart to the chosen file; the selection fields take no part.
bool TFrmExportaImporta::exportarPlan()
{
    if (m_archivo.isEmpty())
        return false;
    int n = 0;
    const bool ok = protegerBd([&] { n = Plano::exportarPlan(m_db, m_archivo); });
    if (!ok)
        return false;
    GridConteo->setRowCount(0);
    LstRechazos->clear();
    fila(0, QStringLiteral("Cuentas"), {n});
    GridConteo->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Escritos")));
    Estado->showMessage(QStringLiteral("%1 cuentas escritas").arg(n));
    mostrar(QStringLiteral("Copia Completa"));
    return true;
}

// Writes every third party to the chosen file; the selection fields take no part.
bool TFrmExportaImporta::exportarTerceros()
{
    if (m_archivo.isEmpty())
        return false;
    int n = 0;
    const bool ok = protegerBd([&] { n = Plano::exportarTerceros(m_db, m_archivo); });
    if (!ok)
        return false;
    GridConteo->setRowCount(0);
    LstRechazos->clear();
    fila(0, QStringLiteral("Terceros"), {n});
    GridConteo->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Escritos")));
    Estado->showMessage(QStringLiteral("%1 terceros escritos").arg(n));
    mostrar(QStringLiteral("Copia Completa"));
    return true;
}

// Both questions must be answered Yes; a No at either returns false before the database is
// touched. No file is needed, and the result of protegerBd is returned as the outcome.
bool TFrmExportaImporta::borrarPlan()
{
    if (!preguntar(QStringLiteral("En Verdad Quiere Borrar plan de Cuentas ?")) || !preguntar(QStringLiteral("Seguro ?")))
        return false;
    // A chart that movements still use is refused by the database as a whole.
    return protegerBd([&] {
        // The transaction commits only after the DELETE call has returned.
        Db::Transaction t(m_db);
        Db::exec(m_db, QStringLiteral("DELETE FROM PLANUNICOCUENTAS"));
        t.commit();
        Estado->showMessage(QStringLiteral("Plan de cuentas borrado"));
    });
}

// Checks the company and the date order itself rather than through leerSeleccion, since this
// export uses the dates and not the type or number fields. When it succeeds, the destination
// becomes the current file and is shown, and the grid gets the written counts.
bool TFrmExportaImporta::exportarSucursal()
{
    const QString cia = EdtCompania->text().trimmed();
    if (cia.isEmpty()) {
        mostrar(QStringLiteral("Escriba el código de la compañía."));
        return false;
    }
    if (DtpDesde->date() > DtpHasta->date()) {
        mostrar(QStringLiteral("La fecha inicial es posterior a la final."));
        return false;
    }
    // The branch file goes to the file chosen with "Salvar", or to "Pasa" in the Tarvo folder.
    const QString destino = (!m_archivo.isEmpty() && !m_paraLeer) ? m_archivo : TarvoFolder::file(QStringLiteral("Pasa"));
    Plano::ResultadoExportacion r;
    const bool ok = protegerBd([&] {
        r = Plano::exportarSucursal(m_db, cia, DtpDesde->date(), DtpHasta->date(), destino);
    });
    if (!ok)
        return false;
    m_archivo = destino;
    LblArchivo->setText(QDir::toNativeSeparators(destino));
    mostrarExportacion(r);
    Estado->showMessage(QStringLiteral("%1 terceros y %2 líneas").arg(r.terceros).arg(r.lineas));
    mostrar(QStringLiteral(" Registros de Copiados "));
    return true;
}
