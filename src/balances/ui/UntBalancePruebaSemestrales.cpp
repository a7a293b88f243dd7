/*
 * Builds the balance window that lays the months of a year out in columns, and its half-yearly
 * variant. The base constructor sets up the preview and message hooks, the company header, and the
 * year and level choices. It leaves m_cuerpo empty so a subclass can add its own controls above
 * the Año/Nivel form. opciones() collects those choices together with the subclass's tramo().
 * imprimir() turns them into a report for mostrar, and excel() fills a workbook and remembers its
 * path for ultimaHoja(). A BalanceError from either action goes to avisar. The semester subclass
 * adds two radio buttons and keeps the title label in step with the chosen half.
 */
#include "UntBalancePruebaSemestrales.h"

#include "BalanceUi.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "SpreadsheetSession.h"
#include "UntBalancePruebaComparativos.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFrmBalancePorMeses::TFrmBalancePorMeses(QSqlDatabase db, const QString &compania, const QString &titulo,
                                         QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania)
{
    setWindowTitle(titulo);
    // The default preview moves inf.fuente out of the Informe, so the caller's Informe no longer
    // holds its source afterwards; tests replace this hook.
    mostrar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    avisar = [this](const QString &t) { BalanceUi::aviso(this, t); };

    LbCompania = new QLabel;
    LbCompania->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The header lookup runs inside protegerBd, the same wrapper the buttons use, so the label is
    // filled only if the lookup completes.
    protegerBd([&] {
        const BalanceReports::Encabezado e = BalanceReports::encabezado(db, compania);
        LbCompania->setText(e.nombre + QStringLiteral("   NIT ") + e.nit);
    });
    LbTitulo = new QLabel(titulo);
    LbTitulo->setAlignment(Qt::AlignCenter);
    LbTitulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));

    CbAno = new QComboBox;
    // Only the years offered for this company are listed; opciones() reads the item data, not the
    // visible text.
    BalanceUi::llenarAnos(CbAno, m_db, m_compania);
    CbNivel = new QComboBox;
    BalanceUi::llenarNiveles(CbNivel, 9);
    ChkMovimiento = new QCheckBox(QStringLiteral("? Movimiento del periodo"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Año"), CbAno);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Nivel"), CbNivel);
    form->addRow(ChkMovimiento);

    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"));
    BtnExcel = new QPushButton(QStringLiteral("Excel"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnExcel);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbCompania);
    layout->addWidget(LbTitulo);
    // m_cuerpo sits between the title and the form, so anything a subclass adds appears above Año
    // and Nivel.
    m_cuerpo = new QVBoxLayout;
    layout->addLayout(m_cuerpo);
    layout->addLayout(form);
    layout->addLayout(botones);
    layout->addWidget(Estado);
    setMinimumWidth(420);

    // Both actions run inside protegerBd. This constructor never calls tramo(), which is pure
    // virtual while the base part is being built; it is only read later through opciones().
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { protegerBd([this] { imprimir(); }); });
    connect(BtnExcel, &QPushButton::clicked, this, [this] { protegerBd([this] { excel(); }); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

Comparativos::OpcionesMeses TFrmBalancePorMeses::opciones() const
{
    Comparativos::OpcionesMeses o;
    o.compania = m_compania;
    // With an empty year combo, currentData() is invalid and toInt() gives 0.
    o.ano = CbAno->currentData().toInt();
    o.tramo = tramo();
    o.nivel = CbNivel->currentData().toInt();
    o.movimiento = ChkMovimiento->isChecked();
    return o;
}

void TFrmBalancePorMeses::imprimir()
{
    try {
        // The report is rebuilt from the current choices on every press; a BalanceError skips
        // mostrar entirely.
        BalanceReports::Informe inf = Comparativos::informeMeses(m_db, opciones());
        mostrar(inf);
    } catch (const BalanceError &e) {
        avisar(e.mensaje);
    }
}

void TFrmBalancePorMeses::excel()
{
    const Comparativos::OpcionesMeses o = opciones();
    try {
        // simplified() collapses runs of whitespace in the title before it names both the workbook
        // and its single sheet.
        const QString titulo = Comparativos::titulo(o.tramo).simplified();
        SpreadsheetSession s;
        Comparativos::llenarHojaMeses(s.newWorkbook(titulo + QLatin1Char(' ') + QString::number(o.ano), {titulo}), m_db, o);
        // The path is stored whether or not the sheet could be shown, so ultimaHoja() always
        // reports the last attempt.
        const bool visible = s.show();
        m_hoja = s.filePath();
        if (!visible)
            avisar(s.message());
        else
            Estado->showMessage(QStringLiteral("Hoja guardada en ") + s.filePath());
    } catch (const BalanceError &e) {
        avisar(e.mensaje);
    }
}

// "Semestrales" is only the initial title; mostrarTitulo replaces the label text with the half's
// own title straight away.
TFrmBalancePruebaSemestrales::TFrmBalancePruebaSemestrales(QSqlDatabase db, const QString &compania, QWidget *parent)
    : TFrmBalancePorMeses(db, compania, QStringLiteral("Semestrales"), parent)
{
    auto *g = new QGroupBox(QStringLiteral("Semestre"));
    auto *h = new QHBoxLayout(g);
    RbPrimero = new QRadioButton(QStringLiteral("Primer Semestre"));
    RbSegundo = new QRadioButton(QStringLiteral("Segundo Semestre"));
    // The first half is preselected, so tramo() starts as PrimerSemestre.
    RbPrimero->setChecked(true);
    h->addWidget(RbPrimero);
    h->addWidget(RbSegundo);
    m_cuerpo->addWidget(g);
    auto mostrarTitulo = [this] { LbTitulo->setText(Comparativos::titulo(tramo())); };
    // The two buttons share the group box as their parent, which makes them auto-exclusive.
    // RbPrimero therefore toggles on every switch, and one connection covers both directions.
    connect(RbPrimero, &QRadioButton::toggled, this, mostrarTitulo);
    // Called once here so the title matches the initial choice before any toggle happens.
    mostrarTitulo();
}

Comparativos::Tramo TFrmBalancePruebaSemestrales::tramo() const
{
    // Any state other than RbSegundo being checked counts as the first half.
    return RbSegundo->isChecked() ? Comparativos::Tramo::SegundoSemestre : Comparativos::Tramo::PrimerSemestre;
}
