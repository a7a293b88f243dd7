#include "UntBalancePruebaReportes.h"

#include "ReportChart.h"

#include "BalanceUi.h"
#include "Database.h"
#include "PreviewWindow.h"
#include "SpreadsheetSession.h"
#include "UserMessage.h"
#include "ProtegerBd.h"
#include "UntIntegraBalance.h"

#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace BalanceReports;


namespace {

void llenarNiveles(QComboBox *c)
{
    for (int i = 1; i <= 9; ++i)
        c->addItem(QString::number(i));
    c->setCurrentIndex(8);
}

void llenarClases(QComboBox *c)
{
    c->addItems({QStringLiteral("Todos"), QStringLiteral("Activo"), QStringLiteral("Pasivo"),
                 QStringLiteral("Patrimonio"), QStringLiteral("Ingresos"), QStringLiteral("Gastos")});
}

void previsualizar(Informe &inf, QWidget *parent)
{
    Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), parent);
}

} // namespace

TFrmBalancePruebaReportes::TFrmBalancePruebaReportes(QSqlDatabase db, const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Reportes de Balances"));
    const Encabezado e = encabezado(db, compania);
    m_periodo = e.periodo;
    mostrar = [this](Informe &inf) { previsualizar(inf, this); };
    avisar = [this](const QString &t) { BalanceUi::aviso(this, t); };

    LbCompania = new QLabel(e.nombre + QStringLiteral("   NIT ") + e.nit);
    LbPeriodo = new QLabel(QStringLiteral("Balance preparado: ") + e.periodo);
    CbNivel = new QComboBox;
    llenarNiveles(CbNivel);
    EdCuentaInicial = new QLineEdit(Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CUENTA) FROM PLANUNICOCUENTAS"))));
    EdCuentaFinal = new QLineEdit(Db::valueText(Db::scalar(db, QStringLiteral("SELECT MAX(CUENTA) FROM PLANUNICOCUENTAS"))));
    CbClase = new QComboBox;
    llenarClases(CbClase);
    ChkPlano = new QCheckBox(QStringLiteral("Generar Plano ?"));
    EdArchivo = new QLineEdit;
    ChkMovimiento = new QCheckBox(QStringLiteral("? Movimiento del periodo"));
    ChkFirmado = new QCheckBox(QStringLiteral("Firmado"));
    ChkDetallado = new QCheckBox(QStringLiteral("Detallado"));

    auto *param = new QFormLayout;
    param->addRow(QStringLiteral("Nivel"), CbNivel);
    param->addRow(QStringLiteral("Cuenta Inicial"), EdCuentaInicial);
    param->addRow(QStringLiteral("Cuenta Final"), EdCuentaFinal);
    param->addRow(QStringLiteral("Balance de Prueba"), CbClase);
    param->addRow(ChkPlano);
    param->addRow(QStringLiteral("Archivo a Generar : "), EdArchivo);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(ChkMovimiento);
    marcas->addWidget(ChkFirmado);
    marcas->addWidget(ChkDetallado);
    param->addRow(marcas);

    Paginas = new QTabWidget;
    auto *enReporte = new QWidget;
    auto *g1 = new QVBoxLayout(enReporte);
    BtnBalancePrueba = new QPushButton(QStringLiteral("Balance Prueba"));
    BtnBalanceGeneral = new QPushButton(QStringLiteral("Balance General"));
    BtnEstadoResultados = new QPushButton(QStringLiteral("Estado de Resultados"));
    BtnMayor = new QPushButton(QStringLiteral("Mayor y Balances"));
    BtnInventario = new QPushButton(QStringLiteral("Inventario Balances"));
    for (auto *b : {BtnBalancePrueba, BtnBalanceGeneral, BtnEstadoResultados, BtnMayor, BtnInventario})
        g1->addWidget(b);
    Paginas->addTab(enReporte, QStringLiteral("En Reporte"));

    auto *enExcel = new QWidget;
    auto *g2 = new QVBoxLayout(enExcel);
    CbClaseExcel = new QComboBox;
    llenarClases(CbClaseExcel);
    ChkDetalladoExcel = new QCheckBox(QStringLiteral("Detallado"));
    ChkMovimientoExcel = new QCheckBox(QStringLiteral("? Movimiento del periodo"));
    BtnExcelPrueba = new QPushButton(QStringLiteral("Balance Prueba"));
    BtnExcelResultados = new QPushButton(QStringLiteral("Estado de Resultados"));
    BtnExcelGeneral = new QPushButton(QStringLiteral("BALANCE GENERAL"));
    g2->addWidget(CbClaseExcel);
    g2->addWidget(ChkDetalladoExcel);
    g2->addWidget(ChkMovimientoExcel);
    for (auto *b : {BtnExcelPrueba, BtnExcelResultados, BtnExcelGeneral})
        g2->addWidget(b);
    Paginas->addTab(enExcel, QStringLiteral("En Excel"));

    auto *detalle = new QWidget;
    auto *g3 = new QVBoxLayout(detalle);
    BtnDetallado = new QPushButton(QStringLiteral("Balance Prueba Deatallado"));
    BtnInventarioDetallado = new QPushButton(QStringLiteral("Inventario Detallado"));
    g3->addWidget(BtnDetallado);
    g3->addWidget(BtnInventarioDetallado);
    g3->addStretch();
    Paginas->addTab(detalle, QStringLiteral("Balance Detallado"));

    BtnIntegrar = new QPushButton(QStringLiteral("Integrar Balances Otra Cia."));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);
    Estado->installEventFilter(this);

    auto *v = new QVBoxLayout(this);
    v->addWidget(LbCompania);
    v->addWidget(LbPeriodo);
    v->addLayout(param);
    v->addWidget(Paginas);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnIntegrar);
    botones->addStretch();
    botones->addWidget(BtnSalir);
    v->addLayout(botones);
    v->addWidget(Estado);

    connect(CbClase, &QComboBox::currentIndexChanged, this, [this] { claseCambiada(); });
    claseCambiada();
    const QList<QPushButton *> impresos{BtnBalancePrueba, BtnBalanceGeneral, BtnEstadoResultados, BtnMayor,
                                        BtnInventario, BtnDetallado, BtnInventarioDetallado};
    for (int i = 0; i < impresos.size(); ++i)
        connect(impresos[i], &QPushButton::clicked, this, [this, i] { imprimir(i); });
    connect(BtnExcelPrueba, &QPushButton::clicked, this, [this] { protegerBd([this] { exportar(Hoja::BalancePrueba); }); });
    connect(BtnExcelResultados, &QPushButton::clicked, this, [this] { protegerBd([this] { exportar(Hoja::EstadoResultados); }); });
    connect(BtnExcelGeneral, &QPushButton::clicked, this, [this] { protegerBd([this] { exportar(Hoja::BalanceGeneral); }); });
    connect(BtnIntegrar, &QPushButton::clicked, this, [this] {
        protegerBd([this] {
            TFrmIntegraBalance w(m_db, m_compania, this);
            w.exec();
        });
    });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmBalancePruebaReportes::claseCambiada()
{
    EdArchivo->setText(archivoPlano(Clase(CbClase->currentIndex()), m_periodo));
    Estado->showMessage(EdArchivo->text());
    m_planoEscrito = false;
}

bool TFrmBalancePruebaReportes::eventFilter(QObject *o, QEvent *e)
{
    if (o == Estado && e->type() == QEvent::MouseButtonDblClick) {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Archivo a Generar"), EdArchivo->text(),
                                                       QStringLiteral("Texto (*.txt *.Txt)"));
        if (!f.isEmpty()) {
            EdArchivo->setText(f);
            Estado->showMessage(f);
            m_planoEscrito = false;
        }
        return true;
    }
    return QDialog::eventFilter(o, e);
}

Opciones TFrmBalancePruebaReportes::opciones() const
{
    Opciones o;
    o.compania = m_compania;
    o.nivel = CbNivel->currentText().toInt();
    o.cuentaInicial = EdCuentaInicial->text().trimmed();
    o.cuentaFinal = EdCuentaFinal->text().trimmed();
    o.clase = Clase(CbClase->currentIndex());
    o.soloMovimiento = ChkMovimiento->isChecked();
    o.firmado = ChkFirmado->isChecked();
    o.detallado = ChkDetallado->isChecked();
    o.grafico = Rpt::chartPainter;
    return o;
}

void TFrmBalancePruebaReportes::imprimir(int cual)
{
    const Opciones o = opciones();
    try {
        Informe inf;
        switch (cual) {
        case 0: inf = balancePrueba(m_db, o); break;
        case 1: inf = balanceGeneral(m_db, o); break;
        case 2: inf = estadoResultados(m_db, o); break;
        case 3: inf = mayorBalances(m_db, o); break;
        case 4: inf = inventarioBalances(m_db, o); break;
        case 5: inf = balanceDetallado(m_db, o); break;
        default: inf = inventarioDetallado(m_db, o); break;
        }
        // The text file is written once per run of the trial balance.
        if (cual == 0 && ChkPlano->isChecked() && !m_planoEscrito) {
            QString ruta = EdArchivo->text();
            if (ruta.startsWith(QStringLiteral("C:\\"), Qt::CaseInsensitive))
                ruta = ruta.mid(3);
            QString error;
            if (!escribirPlano(m_db, o, ruta, &error))
                avisar(error);
            else
                Estado->showMessage(QStringLiteral("Plano generado: ") + ruta);
            m_planoEscrito = true;
        }
        mostrar(inf);
    } catch (const Db::DbError &e) {
        avisar(QStringLiteral("No se pudo leer el balance: ") + Db::userMessage(e));
    }
}

void TFrmBalancePruebaReportes::exportar(Hoja tipo)
{
    Opciones o = opciones();
    o.clase = Clase(CbClaseExcel->currentIndex());
    o.cuentaInicial.clear();
    o.cuentaFinal.clear();
    o.detallado = ChkDetalladoExcel->isChecked();
    o.soloMovimiento = ChkMovimientoExcel->isChecked();
    SpreadsheetSession s;
    llenarHoja(s.newWorkbook(tituloHoja(tipo, false)), m_db, o, tipo);
    if (!s.show())
        avisar(s.message());
    else
        Estado->showMessage(QStringLiteral("Hoja guardada en ") + s.filePath());
}

// ------------------------------------------------------------ IFRS

TFrmBalancePruebaReportesNiif::TFrmBalancePruebaReportesNiif(QSqlDatabase db, const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(db), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Reportes de Balances NIIF"));
    mostrar = [this](Informe &inf) { previsualizar(inf, this); };
    avisar = [this](const QString &t) { BalanceUi::aviso(this, t); };
    const Encabezado e = encabezado(db, compania);
    LbPeriodo = new QLabel(QStringLiteral("Periodo Preparado: ") + e.periodo);
    CbNivel = new QComboBox;
    llenarNiveles(CbNivel);
    ChkMovimiento = new QCheckBox(QStringLiteral("Informar Solo Movimiento?"));
    ChkFirmado = new QCheckBox(QStringLiteral("Firmado"));
    BtnBalancePrueba = new QPushButton(QStringLiteral("Balance Prueba Niif"));
    BtnExcelPrueba = new QPushButton(QStringLiteral("Balance Prueba Niif (Excel)"));
    BtnSituacion = new QPushButton(QStringLiteral("Estado De La Situacion Financiera"));
    BtnResultados = new QPushButton(QStringLiteral("Estado De Resultados Integral y Ganacias Acumuladas"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(e.nombre + QStringLiteral("   NIT ") + e.nit));
    v->addWidget(LbPeriodo);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Nivel"), CbNivel);
    f->addRow(ChkMovimiento);
    f->addRow(ChkFirmado);
    v->addLayout(f);
    for (auto *b : {BtnBalancePrueba, BtnExcelPrueba, BtnSituacion, BtnResultados, BtnSalir})
        v->addWidget(b);
    auto correr = [this](const std::function<Informe(const QSqlDatabase &, const Opciones &)> &fn) {
        try {
            Informe inf = fn(m_db, opciones());
            mostrar(inf);
        } catch (const Db::DbError &e) {
            avisar(QStringLiteral("No se pudo leer el balance NIIF: ") + Db::userMessage(e));
        }
    };
    connect(BtnBalancePrueba, &QPushButton::clicked, this, [correr] { correr(balancePrueba); });
    connect(BtnSituacion, &QPushButton::clicked, this, [correr] { correr(balanceGeneral); });
    connect(BtnResultados, &QPushButton::clicked, this, [correr] { correr(estadoResultados); });
    connect(BtnExcelPrueba, &QPushButton::clicked, this, [this] {
        protegerBd([this] {
            SpreadsheetSession s;
            llenarHoja(s.newWorkbook(tituloHoja(Hoja::BalancePrueba, true)), m_db, opciones(), Hoja::BalancePrueba);
            if (!s.show())
                avisar(s.message());
        });
    });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

Opciones TFrmBalancePruebaReportesNiif::opciones() const
{
    Opciones o;
    o.compania = m_compania;
    o.nivel = CbNivel->currentText().toInt();
    o.soloMovimiento = ChkMovimiento->isChecked();
    o.firmado = ChkFirmado->isChecked();
    o.niif = true;
    return o;
}
