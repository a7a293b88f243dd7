/*
 * Holds four independent tool dialogs for invoicing. TFrmResolucionFacturacion edits a company and
 * an invoice-type resolution text, each with its own edit, save and cancel state. TFrmFormato1647
 * writes an xlsx file for a date range. Facturacion::TFrmInforme previews an invoice-list report,
 * optionally for one NIT. TFrmFacturasCrearExcel imports a range of spreadsheet rows as lines of
 * one invoice. Database work runs inside protegerBd, and messages, file choice, report preview and
 * third-party search go through assignable std::function members whose defaults open the real
 * dialogs.
 */
#include "UntFacturasHerramientas.h"
#include "DateBox.h"

#include "DigitoVerificacion.h"
#include "ArranqueFacturas.h"
#include "Database.h"
#include "Facturas.h"
#include "ImportacionLineas.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "SeleccionTerceros.h"
#include "Session.h"
#include "SpreadsheetMessages.h"
#include "UntBuscarTercero.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Default message box behind the mostrar hooks of the Formato 1647, Informe and Excel dialogs.
void aviso(QWidget *w, const QString &titulo, const QString &m)
{
    QMessageBox::information(w, titulo, m);
}

} // namespace

// --- Resolucion Facturacion ---------------------------------------------------

TFrmResolucionFacturacion::TFrmResolucionFacturacion(QWidget *parent, const QSqlDatabase &db, const QString &compania,
                                                     const QString &tipo)
    : QDialog(parent), m_db(db), m_codigoCompania(compania.trimmed()), m_codigoTipo(tipo.trimmed())
{
    setWindowTitle(QStringLiteral("Resolucion Facturacion"));
    auto *layout = new QVBoxLayout(this);
    // Index 0 is the company text and index 1 the invoice-type text throughout the class;
    // m_botones[i] holds Editar, Grabar and Cancelar in that order.
    const QString titulos[2] = {QStringLiteral("Resolución de la compañía"), QStringLiteral("Resolución del tipo de factura")};
    const QString nombres[3] = {QStringLiteral("Editar"), QStringLiteral("Grabar"), QStringLiteral("Cancelar")};
    for (int i = 0; i < 2; ++i) {
        auto *grupo = new QGroupBox(titulos[i], this);
        auto *gl = new QVBoxLayout(grupo);
        auto *texto = new QPlainTextEdit(grupo);
        texto->setMinimumSize(520, 110);
        gl->addWidget(texto);
        auto *botones = new QHBoxLayout;
        for (int b = 0; b < 3; ++b) {
            m_botones[i][b] = new QPushButton(nombres[b], grupo);
            botones->addWidget(m_botones[i][b]);
        }
        botones->addStretch();
        gl->addLayout(botones);
        layout->addWidget(grupo);
        (i == 0 ? m_compania : m_tipo) = texto;
        // i is captured by value, so each group's buttons act only on their own text.
        connect(m_botones[i][0], &QPushButton::clicked, this, [this, i] { editar(i); });
        connect(m_botones[i][1], &QPushButton::clicked, this, [this, i] { grabar(i); });
        connect(m_botones[i][2], &QPushButton::clicked, this, [this, i] { cancelar(i); });
    }
    // leer must run before estado, because estado uses m_hayTipo to decide whether the type's
    // Editar button is enabled.
    protegerBd([this] { leer(); });
    estado();
}

void TFrmResolucionFacturacion::leer()
{
    const FacturaLayouts::Resoluciones r = FacturaLayouts::leerResoluciones(m_db, m_codigoCompania, m_codigoTipo);
    m_compania->setPlainText(r.compania);
    m_tipo->setPlainText(r.tipo);
    // When the type has no stored resolution, its text cannot be edited.
    m_hayTipo = r.hayTipo;
}

// Derives all button and read-only states from m_editando and m_hayTipo. When a text is not being
// edited, it is read-only, Grabar and Cancelar are off, and Editar is on except for a type with
// hayTipo false.
void TFrmResolucionFacturacion::estado()
{
    for (int i = 0; i < 2; ++i) {
        const bool puede = i == 0 || m_hayTipo;
        (i == 0 ? m_compania : m_tipo)->setReadOnly(!m_editando[i]);
        m_botones[i][0]->setEnabled(puede && !m_editando[i]);
        m_botones[i][1]->setEnabled(m_editando[i]);
        m_botones[i][2]->setEnabled(m_editando[i]);
    }
}

void TFrmResolucionFacturacion::editar(int cual)
{
    // Repeats estado's rule so a direct call cannot start editing a type text whose Editar button
    // would be disabled.
    if (cual == 1 && !m_hayTipo)
        return;
    m_editando[cual] = true;
    estado();
    (cual == 0 ? m_compania : m_tipo)->setFocus();
}

bool TFrmResolucionFacturacion::editando(int cual) const
{
    return m_editando[cual];
}

// Returns true when the text is not being edited, so done can call it for both texts. On failure
// the edit state is kept, leaving the text editable for another try.
bool TFrmResolucionFacturacion::grabar(int cual)
{
    if (!m_editando[cual])
        return true;
    const bool ok = protegerBd([&] {
        if (cual == 0)
            FacturaLayouts::guardarResolucionCompania(m_db, m_codigoCompania, m_compania->toPlainText());
        else
            FacturaLayouts::guardarResolucionTipo(m_db, m_codigoCompania, m_codigoTipo, m_tipo->toPlainText());
    });
    if (ok) {
        m_editando[cual] = false;
        estado();
    }
    return ok;
}

void TFrmResolucionFacturacion::cancelar(int cual)
{
    if (!m_editando[cual])
        return;
    // leer reloads both texts and m_hayTipo, so the other text's unsaved edits are captured here
    // and restored below.
    const QString compania = m_compania->toPlainText(), tipo = m_tipo->toPlainText();
    protegerBd([this] { leer(); });
    // Only the cancelled text goes back to what is stored.
    if (cual == 0 && m_editando[1])
        m_tipo->setPlainText(tipo);
    if (cual == 1 && m_editando[0])
        m_compania->setPlainText(compania);
    m_editando[cual] = false;
    estado();
}

// grabar(1) runs only when grabar(0) succeeds, so a failed company save also leaves the type text
// unsaved and still in edit mode.
void TFrmResolucionFacturacion::done(int r)
{
    // A text still being edited is posted; the window stays open when it cannot be.
    if (!grabar(0) || !grabar(1))
        return;
    QDialog::done(r);
}

// --- FORMATO 1647 DIAN ----------------------------------------------------------

TFrmFormato1647::TFrmFormato1647(QWidget *parent, const QSqlDatabase &db) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("FORMATO 1647 DIAN"));
    // Extra connections passed with m_db to Formato1647::filas.
    vehiculos = Db::database(Db::kVehicles);
    externos = Db::database(TDMGeneralF::kConexionExternos);
    // elegirArchivo is assignable; the default save dialog proposes Formato1647.xlsx.
    elegirArchivo = [](QWidget *w) {
        return QFileDialog::getSaveFileName(w, QStringLiteral("FORMATO 1647 DIAN"), QStringLiteral("Formato1647.xlsx"),
                                            QStringLiteral("Libro de Excel (*.xlsx)"));
    };
    mostrar = [](QWidget *w, const QString &m) { aviso(w, QStringLiteral("FORMATO 1647 DIAN"), m); };
    auto *layout = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("De Facturacion"), this);
    auto *form = new QFormLayout(grupo);
    // Both ends of the range start at today's date.
    m_de = new DateBox(QDate::currentDate(), grupo);
    m_a = new DateBox(QDate::currentDate(), grupo);
    for (QDateEdit *d : {m_de, m_a}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    form->addRow(QStringLiteral("De"), m_de);
    form->addRow(QStringLiteral("A"), m_a);
    layout->addWidget(grupo);
    m_boton = new QPushButton(QStringLiteral("FORMATO 1647"), this);
    layout->addWidget(m_boton);
    connect(m_boton, &QPushButton::clicked, this, [this] { protegerBd([this] { generar(); }); });
}

// Runs inside protegerBd from the button. Equal dates are accepted; a final date earlier than the
// initial one stops before any file is chosen.
void TFrmFormato1647::generar()
{
    if (m_a->date() < m_de->date()) {
        mostrar(this, QStringLiteral("La fecha final no puede ser anterior a la inicial."));
        return;
    }
    QString archivo = elegirArchivo(this);
    // An empty name means the save dialog was cancelled, so it returns without a message.
    if (archivo.isEmpty())
        return;
    // The suffix test ignores case: "informe" becomes "informe.xlsx", "informe.XLSX" is kept, and
    // "informe.xls" becomes "informe.xls.xlsx".
    if (QFileInfo(archivo).suffix().toLower() != QLatin1String("xlsx"))
        archivo += QStringLiteral(".xlsx");
    const Formato1647::Resultado r = Formato1647::filas(m_db, m_de->date(), m_a->date(), vehiculos, externos);
    QString error;
    // A write failure shows SpreadsheetMessages::CannotOpen followed by the detail that escribir
    // put in error.
    if (!Formato1647::escribir(r, archivo, &error)) {
        mostrar(this, SpreadsheetMessages::CannotOpen + QLatin1Char('\n') + error);
        return;
    }
    // The warnings collected while building the rows come first, then the summary with the row
    // count and path.
    QStringList texto = r.avisos;
    texto << QStringLiteral("Formato 1647: %1 filas escritas en %2").arg(r.filas.size()).arg(archivo);
    mostrar(this, texto.join(QLatin1Char('\n')));
}

// --- Informe Facturacion --------------------------------------------------------

namespace Facturacion {

TFrmInforme::TFrmInforme(QWidget *parent, const QSqlDatabase &db, const QString &compania, const QString &tipo)
    : QDialog(parent), m_db(db), m_compania(compania.trimmed()), m_tipo(tipo.trimmed())
{
    setWindowTitle(QStringLiteral("Informe Facturacion"));
    // mostrarInforme receives ownership of the record source and hands it to the preview window.
    mostrarInforme = [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };
    mostrar = [](QWidget *w, const QString &m) { aviso(w, QStringLiteral("Informe Facturacion"), m); };
    // NitSeleccionado is reset to 0 before the search dialog runs and is read after it, so closing
    // the search without choosing returns false and leaves nit at 0.
    buscarTercero = [](QWidget *w, double *nit) {
        NitSeleccionado = 0;
        TFrmBuscarTercero dlg(w);
        dlg.exec();
        *nit = NitSeleccionado;
        return NitSeleccionado != 0;
    };
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_inicial = new DateBox(QDate::currentDate(), this);
    m_final = new DateBox(QDate::currentDate(), this);
    for (QDateEdit *d : {m_inicial, m_final}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    form->addRow(QStringLiteral("Fecha Inicial"), m_inicial);
    form->addRow(QStringLiteral("Fecha Final"), m_final);
    m_porNit = new QCheckBox(QStringLiteral("Por Un Nit"), this);
    m_nit = new QLineEdit(this);
    // The NIT box stays hidden until Por Un Nit is checked; the toggled connection below shows and
    // hides it.
    m_nit->setVisible(false);
    m_nit->setToolTip(QStringLiteral("Doble clic: buscar el tercero"));
    m_nit->installEventFilter(this);
    form->addRow(m_porNit, m_nit);
    layout->addLayout(form);
    m_relacion = new QPushButton(QStringLiteral("Relacion Facturas"), this);
    layout->addWidget(m_relacion);
    connect(m_porNit, &QCheckBox::toggled, m_nit, &QWidget::setVisible);
    connect(m_relacion, &QPushButton::clicked, this, [this] { protegerBd([this] { relacionFacturas(); }); });
}

bool TFrmInforme::eventFilter(QObject *o, QEvent *e)
{
    // A double-click on the NIT box is consumed whether or not a third party is chosen; on a
    // cancelled search the text stays as it was.
    if (o == m_nit && e->type() == QEvent::MouseButtonDblClick) {
        double nit = 0;
        if (buscarTercero(this, &nit))
            m_nit->setText(nitConDigito(nit));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFrmInforme::relacionFacturas()
{
    InformeFacturacion::Filtro f;
    f.compania = m_compania;
    f.tipo = m_tipo;
    f.desde = m_inicial->date();
    f.hasta = m_final->date();
    // The NIT is only used when the box is checked, and a text made only of spaces is rejected.
    // f.nit keeps the untrimmed text.
    if (m_porNit->isChecked()) {
        f.nit = m_nit->text();
        if (f.nit.trimmed().isEmpty()) {
            mostrar(this, QStringLiteral("Falta el NIT"));
            return;
        }
    }
    QString error;
    std::unique_ptr<Rpt::RecordSource> src = InformeFacturacion::fuente(m_db, f, &error);
    // A null source means InformeFacturacion::fuente failed and filled error.
    if (!src) {
        mostrar(this, error);
        return;
    }
    mostrarInforme(this, InformeFacturacion::reporte(), std::move(src));
}

} // namespace Facturacion

// --- Excel Movimiento -----------------------------------------------------------

TFrmFacturasCrearExcel::TFrmFacturasCrearExcel(QWidget *parent, const QSqlDatabase &db, const QString &compania,
                                               const QString &tipo, int numero, const QString &archivo)
    : QDialog(parent), m_db(db), m_compania(compania.trimmed()), m_tipo(tipo.trimmed()), m_archivo(archivo),
      m_numero(numero)
{
    setWindowTitle(QStringLiteral("Excel Movimiento"));
    mostrar = [](QWidget *w, const QString &m) { aviso(w, QStringLiteral("Excel Movimiento"), m); };
    auto *layout = new QVBoxLayout(this);
    auto *libro = new QLabel(QFileInfo(archivo).fileName(), this);
    libro->setToolTip(archivo);
    layout->addWidget(libro);
    auto *filas = new QHBoxLayout;
    m_inicial = new QSpinBox(this);
    m_final = new QSpinBox(this);
    // Both row numbers start from 1; the defaults cover rows 3 to 10.
    for (QSpinBox *s : {m_inicial, m_final})
        s->setRange(1, 1048576);
    m_inicial->setValue(3);
    m_final->setValue(10);
    filas->addWidget(new QLabel(QStringLiteral("Inicial "), this));
    filas->addWidget(m_inicial);
    filas->addWidget(new QLabel(QStringLiteral("Final"), this));
    filas->addWidget(m_final);
    m_importar = new QPushButton(QStringLiteral("Importar"), this);
    filas->addWidget(m_importar);
    layout->addLayout(filas);
    auto *barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    m_proceso = new QLabel(QStringLiteral("Proceso"), barra);
    m_estado = new QLabel(QStringLiteral("Estado"), barra);
    m_proceso->setMinimumWidth(90);
    barra->addWidget(m_proceso);
    barra->addWidget(m_estado, 1);
    layout->addWidget(barra);
    connect(m_importar, &QPushButton::clicked, this, [this] { protegerBd([this] { importarFilas(); }); });
}

// Runs inside protegerBd from the Importar button. A new Facturador is built for each click, under
// the session user, and importar reads rows m_inicial to m_final of m_archivo.
void TFrmFacturasCrearExcel::importarFilas()
{
    Facturas::Facturador facturador(m_db, UsuarioActual);
    const ImportacionLineas::Resultado r = ImportacionLineas::importar(
        facturador, NombreUsuarioActual, m_compania, m_tipo, m_numero, m_archivo, m_inicial->value(), m_final->value(),
        [this](int fila, const QString &c) {
            // The callback runs during the import without returning to the event loop, so repaint
            // is used to draw the row number and status text immediately.
            m_proceso->setText(QString::number(fila));
            m_estado->setText(c);
            m_proceso->repaint();
            m_estado->repaint();
        });
    // m_agregadas keeps adding across repeated imports while the dialog is open.
    m_agregadas += r.agregadas;
    QString texto = QStringLiteral("Líneas agregadas: %1").arg(r.agregadas);
    // The message lists the added count, then the rejected count if any, each reason, and finally
    // any general message from the import.
    if (r.rechazadas > 0)
        texto += QStringLiteral("\nFilas rechazadas (marcadas \"Rechazada\" en la columna G): %1").arg(r.rechazadas);
    for (const QString &m : r.motivos)
        texto += QLatin1Char('\n') + m;
    if (!r.mensaje.isEmpty())
        texto += QLatin1Char('\n') + r.mensaje;
    mostrar(this, texto);
}
