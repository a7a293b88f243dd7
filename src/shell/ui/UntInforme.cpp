/*
 * A dialog that sends the report held in ReporteActual, titled by NombreReporte, to the screen, a
 * file or Excel. The constructor takes the job from the global, builds a medium choice and a file
 * box that is visible only for file output, and defaults to the screen. imprimir dispatches:
 * preview; render to a text or HTML file; or render HTML to the path and open it. Any failure goes
 * to ErrorDisplay and closes the dialog. File choice, document opening and preview are
 * std::function members that tests can replace.
 */
#include "UntInforme.h"

#include "Engine.h"
#include "ErrorDisplay.h"
#include "PreviewWindow.h"
#include "Shell.h"
#include "Sinks.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Globals the caller sets before opening the dialog; the constructor reads them once.
ReportJob ReporteActual;
QString NombreReporte;

// explorar converts between a filter's index and TipoArchivo by casting, so this order must follow
// TipoArchivo: index 0 is xls, 1 is html, 2 is txt.
const QStringList TFrmInforme::kFiltros = {QStringLiteral("Hoja Excel (*.xls)"),
                                           QStringLiteral("Archivo de Internet (*.html)"),
                                           QStringLiteral("Archivo de texto (*.txt)")};

namespace {

// Returns an empty string on cancel. *filter is both input and output: it names the filter to
// preselect and receives the index of the filter the user chose.
QString dialogoGuardar(QWidget *parent, const QString &title, const QString &startFile, const QStringList &filters,
                       int *filter)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);   // the folder must exist; overwriting is asked
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(*filter));
    if (!startFile.isEmpty())
        dialog.selectFile(startFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    *filter = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

} // namespace

TFrmInforme::TFrmInforme(QWidget *parent)
    : QDialog(parent), m_job(ReporteActual)
{
    setObjectName(QStringLiteral("FrmInforme"));
    // The window title is the report name in upper case.
    setWindowTitle(NombreReporte.toUpper());

    RgMedio = new QGroupBox(QStringLiteral("Medio de Salida"), this);
    RgMedio->setObjectName(QStringLiteral("RgMedio"));
    RbArchivo = new QRadioButton(QStringLiteral("Archivo"), RgMedio);
    RbExcel = new QRadioButton(QStringLiteral("Excel"), RgMedio);
    RbPantalla = new QRadioButton(QStringLiteral("Pantalla"), RgMedio);
    auto *group = new QButtonGroup(this);
    auto *medios = new QVBoxLayout(RgMedio);
    for (QRadioButton *b : {RbArchivo, RbExcel, RbPantalla}) {
        group->addButton(b);
        medios->addWidget(b);
    }
    // Checked before the buttonToggled connection exists, so the explicit medioCambiado call below
    // hides the file widgets.
    RbPantalla->setChecked(true);

    LblSalvar = new QLabel(QStringLiteral("&Salvar como: "), this);
    EdArchivo = new QLineEdit(this);
    EdArchivo->setObjectName(QStringLiteral("EdArchivo"));
    EdArchivo->setMinimumWidth(320);
    LblSalvar->setBuddy(EdArchivo);
    BtnExplorar = new QPushButton(QStringLiteral("Explorar"), this);
    BtnExplorar->setObjectName(QStringLiteral("BtnExplorar"));
    BtnImprimir = new QPushButton(QStringLiteral("&IMPRIMIR"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));

    auto *archivo = new QHBoxLayout;
    archivo->addWidget(EdArchivo, 1);
    archivo->addWidget(BtnExplorar);
    auto *derecha = new QVBoxLayout;
    derecha->addWidget(LblSalvar);
    derecha->addLayout(archivo);
    derecha->addStretch();
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(RgMedio);
    arriba->addLayout(derecha, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addLayout(botones);

    // Default path: current directory, report name and ".xls"; e.g. "Ventas" run from /home/u
    // gives /home/u/Ventas.xls in native separators.
    EdArchivo->setText(QDir::toNativeSeparators(QDir::currentPath() + QLatin1Char('/') + NombreReporte
                                                + QStringLiteral(".xls")));

    // buttonToggled fires for the button turned off and for the one turned on; reacting only to on
    // avoids running twice.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool on) {
        if (on)
            medioCambiado();
    });
    connect(BtnExplorar, &QPushButton::clicked, this, &TFrmInforme::explorar);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmInforme::imprimir);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    elegirArchivo = dialogoGuardar;
    abrirDocumento = [](const QString &path) {
        if (OsShell::hasDesktop())
            OsShell::openDocument(path);
    };
    vistaPrevia = [](const ReportJob &job, QWidget *parent) {
        Rpt::PreviewWindow::preview(*job.report, job.source(), parent);
    };
    medioCambiado();
    resize(sizeHint().expandedTo(QSize(560, 0)));
}

// A non-modal window that deletes itself when closed; the returned pointer is only valid until
// then.
TFrmInforme *TFrmInforme::abrir(QWidget *parent)
{
    auto *w = new TFrmInforme(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

TFrmInforme::Medio TFrmInforme::medio() const
{
    if (RbArchivo->isChecked())
        return Medio::Archivo;
    if (RbExcel->isChecked())
        return Medio::Excel;
    return Medio::Pantalla;
}

void TFrmInforme::setMedio(Medio medio)
{
    (medio == Medio::Archivo ? RbArchivo : medio == Medio::Excel ? RbExcel : RbPantalla)->setChecked(true);
}

void TFrmInforme::medioCambiado()
{
    // The file name widgets show for both Archivo and Excel.
    const bool archivo = medio() != Medio::Pantalla;
    LblSalvar->setVisible(archivo);
    EdArchivo->setVisible(archivo);
    BtnExplorar->setVisible(archivo);
}

QString TFrmInforme::extension(TipoArchivo tipo)
{
    switch (tipo) {
    case TipoArchivo::HojaExcel: return QStringLiteral("xls");
    case TipoArchivo::Internet: return QStringLiteral("html");
    case TipoArchivo::Texto: return QStringLiteral("txt");
    }
    return {};
}

QString TFrmInforme::conExtension(const QString &name, TipoArchivo tipo)
{
    // Only the file's own name counts: a folder may well have a dot.
    if (name.isEmpty() || QFileInfo(name).fileName().contains(QLatin1Char('.')))
        return name;
    return name + QLatin1Char('.') + extension(tipo);
}

void TFrmInforme::explorar()
{
    const QString actual = EdArchivo->text().trimmed();
    // Only an existing file is preselected in the chooser.
    const QString inicio = !actual.isEmpty() && QFileInfo(actual).isFile() ? actual : QString();
    int filtro = int(m_tipo);
    const QString elegido =
        elegirArchivo(this, QStringLiteral("Grabar ") + NombreReporte + QStringLiteral(" como: "), inicio, kFiltros, &filtro);
    if (elegido.isEmpty())
        return;
    // Clamped so that the cast always yields one of the three file types.
    m_tipo = TipoArchivo(qBound(0, filtro, 2));
    EdArchivo->setText(conExtension(elegido, m_tipo));
}

// Texto renders through TextSink; every other type, HojaExcel included, renders through HtmlSink.
// A failed render with no message yields a generic one naming the path, and exceptions become the
// error text.
bool TFrmInforme::escribir(const ReportJob &job, const QString &path, TipoArchivo tipo, QString *error)
{
    if (!job.isValid()) {
        *error = QStringLiteral("No hay informe para enviar");
        return false;
    }
    try {
        std::unique_ptr<Rpt::RecordSource> source = job.source();
        std::unique_ptr<Rpt::PageSink> sink;
        if (tipo == TipoArchivo::Texto)
            sink = std::make_unique<Rpt::TextSink>(path);
        else
            sink = std::make_unique<Rpt::HtmlSink>(path);
        const Rpt::RenderResult r = Rpt::render(*job.report, *source, *sink);
        if (!r.ok) {
            *error = r.error.isEmpty() ? QStringLiteral("No se pudo escribir %1").arg(path) : r.error;
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

void TFrmInforme::fallo(const QString &error)
{
    // The engine's or the database's message is the only one shown.
    ErrorDisplay::show(error);
    // Closing also deletes the dialog when it was opened through abrir.
    close();
}

void TFrmInforme::faltaArchivo()
{
    QMessageBox::information(this, windowTitle(), QStringLiteral("Digite el nombre del archivo de salida"));
    // imprimir disabled the button; this is the only path that re-enables it, since every other
    // outcome accepts or closes the dialog.
    BtnImprimir->setEnabled(true);
    EdArchivo->setFocus();
}

void TFrmInforme::imprimir()
{
    // Disabled at once so a second press cannot start another run while this one is working.
    BtnImprimir->setEnabled(false);
    // The native separators typed or chosen by the user are converted back before writing.
    const QString path = QDir::fromNativeSeparators(EdArchivo->text().trimmed());
    QString error;
    switch (medio()) {
    case Medio::Pantalla:
        if (!m_job.isValid())
            return fallo(QStringLiteral("No hay informe para enviar"));
        try {
            vistaPrevia(m_job, this);
        } catch (const std::exception &e) {
            return fallo(QString::fromUtf8(e.what()));
        }
        // The preview has shown it: the report is done with.
        if (ReporteActual.report == m_job.report)
            ReporteActual.clear();
        m_job.clear();
        break;
    case Medio::Archivo:
        if (path.isEmpty())
            return faltaArchivo();
        if (!escribir(m_job, path, m_tipo, &error))
            return fallo(error);
        break;
    case Medio::Excel:
        if (path.isEmpty())
            return faltaArchivo();
        // Excel ignores the chosen file type and always renders HTML to the given path, then asks
        // the desktop to open it.
        if (!escribir(m_job, path, TipoArchivo::HojaExcel, &error))
            return fallo(error);
        abrirDocumento(path);
        break;
    }
    // Reached only after the chosen medium succeeded.
    accept();
}
