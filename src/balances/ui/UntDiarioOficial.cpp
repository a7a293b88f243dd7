#include "UntDiarioOficial.h"

#include "BalanceUi.h"
#include "Database.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "UserMessage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmDiarioOficial::TFrmDiarioOficial(QWidget *parent) : TFrmDiarioOficial(Db::database(), parent) {}

TFrmDiarioOficial::TFrmDiarioOficial(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Libro Diario Oficial"));
    mostrar = [this](BalanceReports::Informe &inf) {
        Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this);
    };
    avisar = [this](const QString &t) { BalanceUi::aviso(this, t); };
    CbCompania = new QComboBox;
    LbNit = new QLabel;
    LbAno = new QLabel;
    BtnPrimero = new QPushButton(QStringLiteral("|<"));
    BtnAnterior = new QPushButton(QStringLiteral("<"));
    BtnSiguiente = new QPushButton(QStringLiteral(">"));
    BtnUltimo = new QPushButton(QStringLiteral(">|"));
    BtnRefrescar = new QPushButton(QStringLiteral("Refrescar"));
    CbPeriodoInicial = new QComboBox;
    CbPeriodoFinal = new QComboBox;
    for (int m = 1; m <= 12; ++m) {
        CbPeriodoInicial->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
        CbPeriodoFinal->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    }
    CbNivel = new QComboBox;
    CbNivel->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    CbNivel->setCurrentIndex(3);
    LbFechas = new QLabel;
    BtnOk = new QPushButton(QStringLiteral("OK"));
    BtnPreparar = new QPushButton(QStringLiteral("Preparar"));
    BtnPreparar->setEnabled(false);
    BtnDiario = new QPushButton(QStringLiteral("Diario Oficial"));
    BtnDiarioSinEncabezado = new QPushButton(QStringLiteral("Diario Oficial (sin encabezado)"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    GrdCuentas = new QTableWidget(0, 2);
    GrdCuentas->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Descripción")});
    GrdTipos = new QTableWidget(0, 4);
    GrdTipos->setHorizontalHeaderLabels({QStringLiteral("Comprobante"), QStringLiteral("Descripción"),
                                         QStringLiteral("DEBE"), QStringLiteral("HABER")});
    for (auto *g : {GrdCuentas, GrdTipos}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->horizontalHeader()->setStretchLastSection(true);
    }

    auto *v = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    nav->addWidget(CbCompania, 1);
    for (auto *b : {BtnPrimero, BtnAnterior, BtnSiguiente, BtnUltimo, BtnRefrescar})
        nav->addWidget(b);
    v->addLayout(nav);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Nit")), 0, 0);
    g->addWidget(LbNit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Año")), 0, 2);
    g->addWidget(LbAno, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Periodo Incial")), 1, 0);
    g->addWidget(CbPeriodoInicial, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Periodo Final")), 1, 2);
    g->addWidget(CbPeriodoFinal, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Nivel")), 2, 0);
    g->addWidget(CbNivel, 2, 1);
    g->addWidget(LbFechas, 2, 2, 1, 2);
    v->addLayout(g);
    auto *b = new QHBoxLayout;
    for (auto *x : {BtnOk, BtnPreparar, BtnDiario, BtnDiarioSinEncabezado, BtnSalir})
        b->addWidget(x);
    v->addLayout(b);
    auto *grids = new QHBoxLayout;
    grids->addWidget(GrdCuentas, 2);
    grids->addWidget(GrdTipos, 3);
    v->addLayout(grids);
    resize(760, 420);

    BalanceUi::llenarCompanias(CbCompania, m_db);
    connect(CbCompania, &QComboBox::currentIndexChanged, this, [this] { companiaCambiada(); });
    connect(BtnPrimero, &QPushButton::clicked, this, [this] { CbCompania->setCurrentIndex(0); });
    connect(BtnAnterior, &QPushButton::clicked, this,
            [this] { CbCompania->setCurrentIndex(qMax(0, CbCompania->currentIndex() - 1)); });
    connect(BtnSiguiente, &QPushButton::clicked, this,
            [this] { CbCompania->setCurrentIndex(qMin(CbCompania->count() - 1, CbCompania->currentIndex() + 1)); });
    connect(BtnUltimo, &QPushButton::clicked, this, [this] { CbCompania->setCurrentIndex(CbCompania->count() - 1); });
    connect(BtnRefrescar, &QPushButton::clicked, this, [this] {
        BalanceUi::llenarCompanias(CbCompania, m_db, compania());
        companiaCambiada();
    });
    // Leaving the initial month copies it into the final one.
    connect(CbPeriodoInicial, &QComboBox::activated, this, [this](int i) {
        CbPeriodoFinal->setCurrentIndex(i);
        fechas();
    });
    connect(CbPeriodoFinal, &QComboBox::activated, this, [this] { fechas(); });
    connect(BtnOk, &QPushButton::clicked, this, &TFrmDiarioOficial::ok);
    connect(BtnPreparar, &QPushButton::clicked, this, &TFrmDiarioOficial::preparar);
    connect(BtnDiario, &QPushButton::clicked, this, [this] { imprimir(true); });
    connect(BtnDiarioSinEncabezado, &QPushButton::clicked, this, [this] { imprimir(false); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
    connect(GrdCuentas, &QTableWidget::currentCellChanged, this, [this] { cuentaCambiada(); });
    companiaCambiada();
}

QString TFrmDiarioOficial::compania() const { return CbCompania->currentData().toString(); }

DiarioOficial::Periodo TFrmDiarioOficial::periodo() const
{
    return DiarioOficial::periodo(LbAno->text().toInt(), CbPeriodoInicial->currentIndex() + 1,
                                  CbPeriodoFinal->currentIndex() + 1);
}

void TFrmDiarioOficial::companiaCambiada()
{
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT NIT, ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania()});
    if (Db::next(q)) {
        LbNit->setText(Db::valueText(q.value(0)));
        LbAno->setText(Db::text(q, 1));
    }
    BtnPreparar->setEnabled(false);
    fechas();
}

void TFrmDiarioOficial::fechas()
{
    try {
        const DiarioOficial::Periodo p = periodo();
        LbFechas->setText(p.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                          + p.fin.toString(QStringLiteral("dd/MM/yyyy")));
    } catch (const BalanceError &e) {
        LbFechas->setText(e.mensaje);
    }
}

void TFrmDiarioOficial::ok()
{
    GrdCuentas->setRowCount(0);
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS WHERE NIVEL = ? "
                                                "ORDER BY CUENTA"),
                           {CbNivel->currentText()});
    while (Db::next(q)) {
        const int r = GrdCuentas->rowCount();
        GrdCuentas->insertRow(r);
        GrdCuentas->setItem(r, 0, new QTableWidgetItem(Db::text(q, 0)));
        GrdCuentas->setItem(r, 1, new QTableWidgetItem(Db::text(q, 1)));
    }
    fechas();
    BtnPreparar->setEnabled(true);
}

void TFrmDiarioOficial::preparar()
{
    try {
        const DiarioOficial::Periodo p = periodo();
        const int n = DiarioOficial::preparar(m_db, compania(), p, CbNivel->currentText().toInt());
        cuentaCambiada();
        avisar(QStringLiteral("Diario oficial preparado: %1 registros").arg(n));
    } catch (const BalanceError &e) {
        avisar(e.mensaje);
    } catch (const Db::DbError &e) {
        avisar(QStringLiteral("No se pudo preparar el diario oficial: ") + Db::userMessage(e));
    }
}

void TFrmDiarioOficial::cuentaCambiada()
{
    GrdTipos->setRowCount(0);
    const int fila = GrdCuentas->currentRow();
    if (fila < 0)
        return;
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT D.CODIGOTIPOCOMPROBANTE, T.DESCRIPCION, D.MOVIMIENTODEBITO, "
                                                "D.MOVIMIENTOCREDITO FROM DIARIOOFICIAL D LEFT JOIN TIPOCOMPROBANTE T "
                                                "ON (T.CODIGOCOMPANIA = D.CODIGOCOMPANIA AND "
                                                "T.CODIGOTIPOCOMPROBANTE = D.CODIGOTIPOCOMPROBANTE) "
                                                "WHERE D.CODIGOCOMPANIA = ? AND D.CUENTA = ? "
                                                "ORDER BY D.CODIGOTIPOCOMPROBANTE"),
                           {compania(), GrdCuentas->item(fila, 0)->text()});
    while (Db::next(q)) {
        const int r = GrdTipos->rowCount();
        GrdTipos->insertRow(r);
        GrdTipos->setItem(r, 0, new QTableWidgetItem(Db::text(q, 0)));
        GrdTipos->setItem(r, 1, new QTableWidgetItem(Db::text(q, 1)));
        for (int c = 2; c < 4; ++c) {
            auto *it = new QTableWidgetItem(Fmt::formatFloat(QStringLiteral("#,##0.00"), Db::number(q, c)));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GrdTipos->setItem(r, c, it);
        }
    }
    // Amounts are read whole: the columns take the width of their figures.
    GrdTipos->resizeColumnsToContents();
}

void TFrmDiarioOficial::imprimir(bool conEncabezado)
{
    try {
        const DiarioOficial::Periodo p = periodo();
        BalanceReports::Informe inf = DiarioOficial::informe(m_db, compania(), p, conEncabezado);
        mostrar(inf);
    } catch (const BalanceError &e) {
        avisar(e.mensaje);
    } catch (const Db::DbError &e) {
        avisar(QStringLiteral("No se pudo imprimir el diario oficial: ") + Db::userMessage(e));
    }
}
