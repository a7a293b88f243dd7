/*
 * Builds the reports dialog: a company picker, one tab per report, and a status bar whose right
 * panel holds the plain-file path. Each button copies its boxes into a ReportesHoja options
 * struct. For sheet reports it passes a filler to enHoja, which builds the report in a fresh local
 * workbook. That workbook moves into m_libro only once it is filled and shown, so a failed report
 * leaves the previous workbook in place. Plain-file outputs truncate the chosen file first, and
 * every finished report goes through terminar.
 */
#include "UntExcel.h"

#include "Database.h"
#include "DateBox.h"
#include "Format.h"
#include "ReportesHoja.h"
#include "TarvoFolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds a button that never becomes the default, so Enter in a box does not press it. accion runs
// with padre as context, so the connection ends when padre is destroyed.
QPushButton *boton(QWidget *padre, const QString &texto, const std::function<void()> &accion)
{
    auto *b = new QPushButton(texto, padre);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, padre, accion);
    return b;
}

// The status bar's file panel: a double click chooses another plain file.
class PanelPlano : public QLabel
{
public:
    using QLabel::QLabel;
    // Empty unless set; a double click then does nothing.
    std::function<void()> alDobleClic;

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (alDobleClic)
            alDobleClic();
    }
};

} // namespace

TFrmExcel::TFrmExcel(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Reportes En Excel"));
    // Public and replaceable; every validation message, report error and completion notice goes
    // through it.
    mostrar = [](QWidget *p, const QString &m) { QMessageBox::information(p, QStringLiteral("Reportes En Excel"), m); };

    auto *empresa = new QGroupBox(QStringLiteral("Empresa"), this);
    auto *he = new QHBoxLayout(empresa);
    companias = new QComboBox(empresa);
    // Each company is listed by name with its code as item data, and compania() returns that code.
    // With no rows the combo is empty and compania() returns an empty string.
    QSqlQuery q = Db::exec(Db::database(Db::kMain),
                           QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
    while (Db::next(q))
        companias->addItem(Db::text(q, 1), Db::text(q, 0));
    he->addWidget(companias, 1);

    auto *parametros = new QGroupBox(QStringLiteral("Parametros Para Excel"), this);
    auto *hp = new QHBoxLayout(parametros);
    hp->addWidget(boton(this, QStringLiteral("Nueva Pagina Excel"), [this] { nuevaPagina(); }));
    hp->addWidget(new QLabel(QStringLiteral(" Hoja "), parametros));
    hojaActual = new QSpinBox(parametros);
    // The sheet spinner starts at 1..1. Its upper bound is reset to m_libro.sheetCount() after
    // each new page or finished report.
    hojaActual->setRange(1, 1);
    // Only numbers up to the current sheet count select a sheet; larger values are ignored.
    connect(hojaActual, &QSpinBox::valueChanged, this, [this](int n) {
        if (n <= m_libro.sheetCount())
            m_libro.selectSheet(n);
    });
    hp->addWidget(hojaActual);
    hp->addStretch();

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(empresa, 1);
    arriba->addWidget(parametros, 1);

    m_paginas = new QTabWidget(this);
    m_paginas->addTab(paginaComprobantes(), QStringLiteral("Datos Por Comprobantes"));
    m_paginas->addTab(paginaCuentas(), QStringLiteral("Datos Por Cuentas"));
    m_paginas->addTab(paginaIca(), QStringLiteral("Reporte Medios Magneticos Ica"));
    m_paginas->addTab(paginaAuxiliares(), QStringLiteral("Reportes Auxiliares"));
    m_paginas->addTab(paginaRetenciones(), QStringLiteral("Retenciones"));

    auto *estado = new QStatusBar(this);
    m_mensaje = new QLabel(estado);
    // The panel starts at Movimiento.Txt in the folder TarvoFolder gives. Its text is the path
    // archivoPlano returns, so changing the label changes the target file.
    auto *plano = new PanelPlano(TarvoFolder::file(QStringLiteral("Movimiento.Txt")), estado);
    plano->setToolTip(QStringLiteral("Doble clic para escoger el archivo plano"));
    plano->alDobleClic = [this] {
        // The save dialog opens at the current path. Cancelling returns an empty name and leaves
        // the path unchanged.
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Archivo plano"), archivoPlano());
        if (!f.isEmpty())
            setArchivoPlano(f);
    };
    m_plano = plano;
    estado->addWidget(m_mensaje, 1);
    estado->addWidget(m_plano, 2);

    auto *l = new QVBoxLayout(this);
    l->addLayout(arriba);
    l->addWidget(m_paginas, 1);
    l->addWidget(estado);
    resize(900, 460);
}

QString TFrmExcel::compania() const { return companias->currentData().toString(); }
QString TFrmExcel::archivoPlano() const { return m_plano->text(); }
void TFrmExcel::setArchivoPlano(const QString &path) { m_plano->setText(path); }

QWidget *TFrmExcel::paginaComprobantes()
{
    auto *p = new QWidget(this);
    auto *tipos = new QGroupBox(QStringLiteral("Tipo de Comprobante"), p);
    auto *ht = new QHBoxLayout(tipos);
    tipoDe = new QLineEdit(QStringLiteral("01"), tipos);
    tipoA = new QLineEdit(QStringLiteral("01"), tipos);
    ht->addWidget(tipoDe);
    ht->addWidget(tipoA);
    auto *opcion = new QGroupBox(QStringLiteral("Opcion"), p);
    auto *ho = new QHBoxLayout(opcion);
    porFecha = new QRadioButton(QStringLiteral("Fecha"), opcion);
    porNumero = new QRadioButton(QStringLiteral("Numero"), opcion);
    // Selecting by number is the default. valorDe and valorA hold either voucher numbers or
    // dd/MM/yyyy dates, depending on this choice.
    porNumero->setChecked(true);
    ho->addWidget(porFecha);
    ho->addWidget(porNumero);
    valorDe = new QLineEdit(QStringLiteral("1"), p);
    valorA = new QLineEdit(QStringLiteral("1"), p);
    auto *f = new QFormLayout;
    f->addRow(tipos);
    f->addRow(opcion);
    f->addRow(QStringLiteral("Desde"), valorDe);
    f->addRow(QStringLiteral("Hasta"), valorA);
    auto *b = new QHBoxLayout;
    // Both buttons share copiarComprobantes; the flag decides whether a worksheet is filled
    // besides the plain file.
    b->addWidget(boton(p, QStringLiteral("Copiar (Excel y Plano)"), [this] { copiarComprobantes(true); }));
    b->addWidget(boton(p, QStringLiteral("Copiar (Plano)"), [this] { copiarComprobantes(false); }));
    b->addStretch();
    auto *v = new QVBoxLayout(p);
    v->addLayout(f);
    v->addLayout(b);
    v->addStretch();
    return p;
}

QWidget *TFrmExcel::paginaCuentas()
{
    auto *p = new QWidget(this);
    cuentasDesde = new DateBox(QDate::currentDate(), p);
    cuentasHasta = new DateBox(QDate::currentDate(), p);
    cuentaDe = new QLineEdit(QStringLiteral("110505"), p);
    cuentaA = new QLineEdit(QStringLiteral("110505"), p);
    conNiif = new QCheckBox(QStringLiteral("Con Movimiento Niif"), p);
    auto *fechas = new QHBoxLayout;
    fechas->addWidget(cuentasDesde);
    fechas->addWidget(cuentasHasta);
    auto *cuentas = new QHBoxLayout;
    cuentas->addWidget(cuentaDe);
    cuentas->addWidget(cuentaA);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Rango de Fecha"), fechas);
    f->addRow(QStringLiteral("Numeros de Cuentas"), cuentas);
    f->addRow(conNiif);
    auto *v = new QVBoxLayout(p);
    v->addLayout(f);
    auto *b = new QHBoxLayout;
    b->addWidget(boton(p, QStringLiteral("Copiar"), [this] { copiarCuentas(); }));
    // Both buttons on this page read Copiar; the object name and tooltip mark this one as the
    // plain-file copy.
    QPushButton *plano = boton(p, QStringLiteral("Copiar"), [this] { copiarCuentasPlano(); });
    plano->setObjectName(QStringLiteral("BtnCopiarCuentasPlano"));
    plano->setToolTip(QStringLiteral("Copia las líneas al archivo plano"));
    b->addWidget(plano);
    b->addStretch();
    v->addLayout(b);
    v->addStretch();
    return p;
}

QWidget *TFrmExcel::paginaIca()
{
    auto *p = new QWidget(this);
    icaCuentaDe = new QLineEdit(QStringLiteral("110505"), p);
    icaCuentaA = new QLineEdit(QStringLiteral("110505"), p);
    icaDesde = new DateBox(QDate(2003, 1, 1), p);
    icaHasta = new DateBox(QDate(2003, 1, 1), p);
    concepto = new QLineEdit(QStringLiteral("Transporte de Mercancia"), p);
    bimestre = new QLineEdit(QStringLiteral("1-2006"), p);
    tarifa = new QLineEdit(QStringLiteral("4,14"), p);
    auto *cuentas = new QHBoxLayout;
    cuentas->addWidget(icaCuentaDe);
    cuentas->addWidget(icaCuentaA);
    auto *fechas = new QHBoxLayout;
    fechas->addWidget(icaDesde);
    fechas->addWidget(icaHasta);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Cuentas"), cuentas);
    f->addRow(QStringLiteral("Fechas"), fechas);
    f->addRow(QStringLiteral("Concepto"), concepto);
    f->addRow(QStringLiteral("Bimestre"), bimestre);
    f->addRow(QStringLiteral("Tarifa"), tarifa);
    auto *v = new QVBoxLayout(p);
    v->addLayout(f);
    v->addWidget(boton(p, QStringLiteral("Copiar Formato Ica"), [this] { copiarIca(); }), 0, Qt::AlignLeft);
    v->addStretch();
    return p;
}

QWidget *TFrmExcel::paginaAuxiliares()
{
    auto *p = new QWidget(this);
    auxDesde = new DateBox(QDate(2003, 1, 1), p);
    auxHasta = new DateBox(QDate(2003, 1, 1), p);
    prefijo = new QLineEdit(QStringLiteral("2408"), p);
    auto *grupo = new QGroupBox(QStringLiteral("Cuenta"), p);
    auto *hg = new QHBoxLayout(grupo);
    auto *botones = new QButtonGroup(grupo);
    // Checking a button writes its text into prefijo, so picking one replaces the box's text,
    // which can still be edited by hand. 2408 starts checked to match the box's initial text.
    for (const char *c : {"24", "2404", "2408", "2412", "2414", "2416", "2367"}) {
        auto *r = new QRadioButton(QString::fromLatin1(c), grupo);
        r->setChecked(QLatin1String(c) == QLatin1String("2408"));
        botones->addButton(r);
        hg->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                prefijo->setText(r->text());
        });
    }
    cuentaContable = new QLineEdit(p);
    cuentasOrden = new QLineEdit(p);
    auto *fechas = new QHBoxLayout;
    fechas->addWidget(auxDesde);
    fechas->addWidget(auxHasta);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Fechas"), fechas);
    f->addRow(grupo);
    f->addRow(QStringLiteral("Prefijo"), prefijo);
    f->addRow(QStringLiteral("Cuenta Contable"), cuentaContable);
    f->addRow(QStringLiteral("EnCuentas De Orden"), cuentasOrden);
    auto *b = new QHBoxLayout;
    // This button runs copiarIva, the VAT relation over prefijo. Reporte de Movimiento instead
    // uses the account box and the memorandum-account box.
    b->addWidget(boton(p, QStringLiteral("Copiar Formato Ica"), [this] { copiarIva(); }));
    b->addWidget(boton(p, QStringLiteral("Reporte de Movimiento"), [this] { reporteMovimiento(); }));
    b->addStretch();
    auto *v = new QVBoxLayout(p);
    v->addLayout(f);
    v->addLayout(b);
    v->addStretch();
    return p;
}

QWidget *TFrmExcel::paginaRetenciones()
{
    auto *p = new QWidget(this);
    retHasta = new DateBox(QDate::currentDate(), p);
    // Withholdings default to the 30 days ending today.
    retDesde = new DateBox(QDate::currentDate().addDays(-30), p);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Fecha Inicial"), retDesde);
    f->addRow(QStringLiteral("Fecha Final"), retHasta);
    auto *v = new QVBoxLayout(p);
    v->addLayout(f);
    v->addWidget(boton(p, QStringLiteral("Informe Retenciones"), [this] { informeRetenciones(); }), 0, Qt::AlignLeft);
    v->addStretch();
    return p;
}

void TFrmExcel::nuevaPagina()
{
    // The first click creates the workbook and later clicks add a sheet to it. Either way the
    // spinner's range widens to the new count.
    if (!m_libro.hasWorkbook())
        m_libro.newWorkbook(QStringLiteral("Reportes"));
    else
        m_libro.addSheet();
    hojaActual->setRange(1, m_libro.sheetCount());
    if (!m_libro.show())
        mostrar(this, m_libro.message());
}

// Checks the boxes in the order given and stops at the first with a problem: it shows that problem
// and focuses the box. True means every date parsed.
bool TFrmExcel::fechasValidas(std::initializer_list<DateBox *> cajas)
{
    for (DateBox *c : cajas)
        if (!c->problem().isEmpty()) {
            mostrar(this, c->problem());
            c->setFocus();
            return false;
        }
    return true;
}

// The status label keeps the completion text after the message box is closed.
void TFrmExcel::terminar()
{
    m_mensaje->setText(ReportesHoja::kTermino);
    mostrar(this, ReportesHoja::kTermino);
}

// A ReporteHojaError or DbError thrown while filling, or a failed show, leaves the earlier
// workbook and the spinner untouched. llenar runs before enHoja returns, so callers' lambdas may
// capture their locals by reference.
void TFrmExcel::enHoja(const QString &titulo, const std::function<void(Xlsx::Sheet &)> &llenar)
{
    SpreadsheetSession libro;
    try {
        llenar(libro.newWorkbook(titulo));
    } catch (const ReporteHojaError &e) {
        mostrar(this, e.mensaje);
        return;
    } catch (const Db::DbError &e) {
        mostrar(this, e.message());
        return;
    }
    if (!libro.show()) {
        mostrar(this, libro.message());
        return;
    }
    // Moving replaces the previous workbook. The spinner is then reset to this workbook's sheet
    // count.
    m_libro = std::move(libro);
    hojaActual->setRange(1, m_libro.sheetCount());
    terminar();
}

void TFrmExcel::copiarComprobantes(bool conHoja)
{
    ReportesHoja::OpcionesComprobantes o;
    o.compania = compania();
    o.tipoDe = tipoDe->text().trimmed();
    o.tipoA = tipoA->text().trimmed();
    // "Copiar (Plano)" always selects by number.
    o.porFecha = conHoja && porFecha->isChecked();
    // Dates are read with the dd/MM/yyyy pattern, e.g. 05/03/2024 is 5 March 2024. If either date
    // does not parse, nothing is opened or written.
    if (o.porFecha) {
        o.desde = QDate::fromString(valorDe->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        o.hasta = QDate::fromString(valorA->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!o.desde.isValid() || !o.hasta.isValid()) {
            mostrar(this, QStringLiteral("Escriba las fechas como dd/mm/aaaa"));
            return;
        }
    } else {
        // Without bounds, parseInteger accepts any whole number. The message shown is the error of
        // the first box that failed.
        const Fmt::Parsed de = Fmt::parseInteger(valorDe->text().trimmed());
        const Fmt::Parsed a = Fmt::parseInteger(valorA->text().trimmed());
        if (!de.ok || !a.ok) {
            mostrar(this, de.ok ? a.error : de.error);
            return;
        }
        o.numeroDe = int(de.value);
        o.numeroA = int(a.value);
    }
    // The plain file is opened with truncation before any query, so its previous contents are gone
    // even if the report then throws.
    QFile plano(archivoPlano());
    if (!plano.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        mostrar(this, QStringLiteral("No se pudo crear el archivo plano %1: %2").arg(plano.fileName(), plano.errorString()));
        return;
    }
    // The plain-only path skips enHoja, so m_libro and the spinner stay as they were.
    if (!conHoja) {
        try {
            ReportesHoja::comprobantes(Db::database(Db::kMain), nullptr, &plano, o);
        } catch (const ReporteHojaError &e) {
            mostrar(this, e.mensaje);
            return;
        }
        terminar();
        return;
    }
    // With the sheet, one call fills both outputs. plano stays open because the filler runs inside
    // enHoja before this function returns.
    enHoja(QStringLiteral("Comprobantes"),
           [&](Xlsx::Sheet &h) { ReportesHoja::comprobantes(Db::database(Db::kMain), &h, &plano, o); });
}

void TFrmExcel::copiarCuentas()
{
    if (!fechasValidas({cuentasDesde, cuentasHasta}))
        return;
    // The options are built identically for the sheet and plain versions, so both see the same
    // range, dates and conNiif choice.
    ReportesHoja::OpcionesCuentas o;
    o.compania = compania();
    o.desde = cuentasDesde->date();
    o.hasta = cuentasHasta->date();
    o.cuentaDe = cuentaDe->text().trimmed();
    o.cuentaA = cuentaA->text().trimmed();
    o.conNiif = conNiif->isChecked();
    enHoja(QStringLiteral("Cuentas"), [&](Xlsx::Sheet &h) { ReportesHoja::datosPorCuentas(Db::database(Db::kMain), h, o); });
}

void TFrmExcel::copiarCuentasPlano()
{
    if (!fechasValidas({cuentasDesde, cuentasHasta}))
        return;
    ReportesHoja::OpcionesCuentas o;
    o.compania = compania();
    o.desde = cuentasDesde->date();
    o.hasta = cuentasHasta->date();
    o.cuentaDe = cuentaDe->text().trimmed();
    o.cuentaA = cuentaA->text().trimmed();
    o.conNiif = conNiif->isChecked();
    // Only the plain file is written here; m_libro and the spinner are left alone.
    QFile plano(archivoPlano());
    if (!plano.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        mostrar(this, QStringLiteral("No se pudo crear el archivo plano %1: %2").arg(plano.fileName(), plano.errorString()));
        return;
    }
    try {
        ReportesHoja::datosPorCuentasPlano(Db::database(Db::kMain), plano, o);
    } catch (const ReporteHojaError &e) {
        mostrar(this, e.mensaje);
        return;
    } catch (const Db::DbError &e) {
        mostrar(this, e.message());
        return;
    }
    terminar();
}

void TFrmExcel::copiarIca()
{
    if (!fechasValidas({icaDesde, icaHasta}))
        return;
    ReportesHoja::OpcionesIca o;
    o.compania = compania();
    o.cuentaDe = icaCuentaDe->text().trimmed();
    o.cuentaA = icaCuentaA->text().trimmed();
    o.desde = icaDesde->date();
    o.hasta = icaHasta->date();
    // Concept and bimester pass through untrimmed. The rate is trimmed but kept as text, e.g. 4,14
    // with a comma; turning it into a number is left to formatoIca.
    o.concepto = concepto->text();
    o.bimestre = bimestre->text();
    o.tarifa = tarifa->text().trimmed();
    enHoja(QStringLiteral("Ica"), [&](Xlsx::Sheet &h) { ReportesHoja::formatoIca(Db::database(Db::kMain), h, o); });
}

void TFrmExcel::copiarIva()
{
    if (!fechasValidas({auxDesde, auxHasta}))
        return;
    // The empty last field leaves segundoPrefijo unset, which selects the VAT relation over the
    // accounts starting with prefijo's text.
    ReportesHoja::OpcionesRelacion o{compania(), auxDesde->date(), auxHasta->date(), prefijo->text().trimmed(), {}};
    enHoja(QStringLiteral("Relacion IVA"), [&](Xlsx::Sheet &h) { ReportesHoja::relacionIva(Db::database(Db::kMain), h, o); });
}

void TFrmExcel::reporteMovimiento()
{
    if (!fechasValidas({auxDesde, auxHasta}))
        return;
    // The account box becomes prefijo and the memorandum-account box becomes segundoPrefijo,
    // filled in the struct's declaration order.
    ReportesHoja::OpcionesRelacion o{compania(), auxDesde->date(), auxHasta->date(), cuentaContable->text().trimmed(),
                                     cuentasOrden->text().trimmed()};
    enHoja(QStringLiteral("Relacion de Cuentas"),
           [&](Xlsx::Sheet &h) { ReportesHoja::relacionMovimiento(Db::database(Db::kMain), h, o); });
}

void TFrmExcel::informeRetenciones()
{
    if (!fechasValidas({retDesde, retHasta}))
        return;
    // Only the company and the two dates feed this report; each base is derived inside
    // ReportesHoja from the account's percentage.
    const ReportesHoja::OpcionesRetenciones o{compania(), retDesde->date(), retHasta->date()};
    enHoja(QStringLiteral("Retenciones"), [&](Xlsx::Sheet &h) { ReportesHoja::retenciones(Db::database(Db::kMain), h, o); });
}
