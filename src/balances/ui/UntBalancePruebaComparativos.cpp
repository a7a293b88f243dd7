#include "UntBalancePruebaComparativos.h"

#include "BalanceUi.h"
#include "Database.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "SpreadsheetSession.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <set>

namespace BalanceUi {

void llenarAnos(QComboBox *combo, const QSqlDatabase &db, const QString &compania)
{
    std::set<int, std::greater<int>> anos;
    protegerBd([&] {
        for (const Comparativos::Corte &c : Comparativos::cortes(db, compania))
            anos.insert(c.ano);
        const int ano = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                                 {compania}))
                            .toInt();
        if (ano >= 1900)
            anos.insert(ano);
    });
    combo->clear();
    for (int a : anos)
        combo->addItem(QString::number(a), a);
}

void llenarPeriodos(QComboBox *combo)
{
    for (int m = 1; m <= 12; ++m)
        combo->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), m);
}

void llenarNiveles(QComboBox *combo, int nivel)
{
    for (int n = 1; n <= 9; ++n)
        combo->addItem(QString::number(n), n);
    combo->setCurrentIndex(nivel - 1);
}

} // namespace BalanceUi

TFrmBalancePruebaComparativos::TFrmBalancePruebaComparativos(QSqlDatabase db, const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania)
{
    setWindowTitle(QStringLiteral("C O M P A R A T I V O S"));
    mostrar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    avisar = [this](const QString &t) { BalanceUi::aviso(this, t); };

    LbCompania = new QLabel;
    LbCompania->setStyleSheet(QStringLiteral("font-weight: bold;"));
    protegerBd([&] {
        const BalanceReports::Encabezado e = BalanceReports::encabezado(db, compania);
        LbCompania->setText(e.nombre + QStringLiteral("   NIT ") + e.nit);
    });
    auto *titulo = new QLabel(QStringLiteral("C O M P A R A T I V O S"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));

    auto corte = [this](const QString &rotulo, QComboBox *&ano, QComboBox *&periodo) {
        auto *g = new QGroupBox(rotulo);
        auto *f = new QFormLayout(g);
        ano = new QComboBox;
        periodo = new QComboBox;
        BalanceUi::llenarAnos(ano, m_db, m_compania);
        BalanceUi::llenarPeriodos(periodo);
        f->addRow(QStringLiteral("Año"), ano);
        f->addRow(QStringLiteral("Periodo"), periodo);
        return g;
    };
    auto *cortes = new QHBoxLayout;
    cortes->addWidget(corte(QStringLiteral("<--- a Comparar -->"), CbAno, CbPeriodo));
    cortes->addWidget(corte(QStringLiteral("<---  Versus  -->"), CbAnoVersus, CbPeriodoVersus));
    // The newest snapshot against the one before it.
    protegerBd([this] {
        const QVector<Comparativos::Corte> guardados = Comparativos::cortes(m_db, m_compania);
        auto elegir = [](QComboBox *ano, QComboBox *periodo, const Comparativos::Corte &c) {
            ano->setCurrentIndex(std::max(0, ano->findData(c.ano)));
            periodo->setCurrentIndex(std::max(0, periodo->findData(c.mes)));
        };
        if (!guardados.isEmpty())
            elegir(CbAno, CbPeriodo, guardados.at(0));
        if (guardados.size() > 1)
            elegir(CbAnoVersus, CbPeriodoVersus, guardados.at(1));
    });

    CbNivel = new QComboBox;
    BalanceUi::llenarNiveles(CbNivel, 9);
    ChkMovimiento = new QCheckBox(QStringLiteral("? Movimiento del periodo"));
    auto *opcionesForm = new QFormLayout;
    opcionesForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    opcionesForm->addRow(QStringLiteral("Nivel"), CbNivel);
    opcionesForm->addRow(ChkMovimiento);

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
    layout->addWidget(titulo);
    layout->addLayout(cortes);
    layout->addLayout(opcionesForm);
    layout->addLayout(botones);
    layout->addWidget(Estado);

    connect(BtnImprimir, &QPushButton::clicked, this, [this] { protegerBd([this] { imprimir(); }); });
    connect(BtnExcel, &QPushButton::clicked, this, [this] { protegerBd([this] { excel(); }); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

Comparativos::Opciones TFrmBalancePruebaComparativos::opciones() const
{
    Comparativos::Opciones o;
    o.compania = m_compania;
    o.corte = {CbAno->currentData().toInt(), CbPeriodo->currentData().toInt()};
    o.versus = {CbAnoVersus->currentData().toInt(), CbPeriodoVersus->currentData().toInt()};
    o.nivel = CbNivel->currentData().toInt();
    o.movimiento = ChkMovimiento->isChecked();
    return o;
}

void TFrmBalancePruebaComparativos::imprimir()
{
    const Comparativos::Opciones o = opciones();
    try {
        BalanceReports::Informe inf = Comparativos::informe(m_db, o);
        Estado->showMessage(Comparativos::versus(o.corte, o.versus));
        mostrar(inf);
    } catch (const BalanceError &e) {
        avisar(e.mensaje);
    }
}

void TFrmBalancePruebaComparativos::excel()
{
    const Comparativos::Opciones o = opciones();
    try {
        SpreadsheetSession s;
        Comparativos::llenarHoja(s.newWorkbook(QStringLiteral("Comparativo ") + Comparativos::versus(o.corte, o.versus),
                                               {QStringLiteral("Comparativos")}),
                                 m_db, o);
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
