#include "UntBalancePruebaNiif.h"

#include "BalanceReports.h"
#include "BalanceUi.h"
#include "ConversionNiif.h"
#include "Database.h"
#include "Format.h"
#include "HistoricoBalance.h"
#include "UserMessage.h"
#include "ProtegerBd.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

std::function<void(QWidget *)> TFrmBalancePruebaNiif::abrirReportes;

TFrmBalancePruebaNiif::TFrmBalancePruebaNiif(QWidget *parent) : TFrmBalancePruebaNiif(Db::database(), parent) {}

TFrmBalancePruebaNiif::TFrmBalancePruebaNiif(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("FrmBalancePruebaNiif   Taxonomia"));
    avisar = [this](const QString &texto) { BalanceUi::aviso(this, texto); };

    CbCompania = new QComboBox;
    LbNit = new QLabel;
    LbAno = new QLabel;
    BtnPreparar = new QPushButton;
    GrdBalance = new QTableWidget(0, 6);
    GrdBalance->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Descripción"),
                                           QStringLiteral("Saldo Inicial"), QStringLiteral("Débitos"),
                                           QStringLiteral("Créditos"), QStringLiteral("Saldo")});
    GrdBalance->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdBalance->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GrdBalance->verticalHeader()->hide();
    LstHistorico = new QListWidget;
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Compañia"), CbCompania);
    form->addRow(QStringLiteral("Nit"), LbNit);
    form->addRow(QStringLiteral("Año"), LbAno);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(form, 1);
    arriba->addWidget(BtnPreparar);

    auto *grid = new QWidget;
    auto *gl = new QVBoxLayout(grid);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(new QLabel(QStringLiteral("Balance Fiscal Generado")));
    gl->addWidget(GrdBalance, 1);
    auto *hist = new QWidget;
    auto *hl = new QVBoxLayout(hist);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(new QLabel(QStringLiteral("Balances Guardados")));
    hl->addWidget(LstHistorico, 1);
    auto *split = new QSplitter;
    split->addWidget(grid);
    split->addWidget(hist);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);

    auto *abajo = new QHBoxLayout;
    abajo->addWidget(Estado, 1);
    abajo->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(split, 1);
    layout->addLayout(abajo);
    resize(900, 560);

    connect(CbCompania, &QComboBox::currentIndexChanged, this, &TFrmBalancePruebaNiif::mostrarCompania);
    connect(BtnPreparar, &QPushButton::clicked, this, &TFrmBalancePruebaNiif::convertir);
    connect(LstHistorico, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { recargarHistorico(LstHistorico->row(item)); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);

    m_companias = BalanceUi::llenarCompanias(CbCompania, m_db);
    mostrarCompania();
}

QString TFrmBalancePruebaNiif::compania() const { return CbCompania->currentData().toString(); }

void TFrmBalancePruebaNiif::mostrarCompania()
{
    const int i = CbCompania->currentIndex();
    const bool hay = i >= 0 && i < m_companias.size();
    LbNit->setText(hay ? Fmt::formatFloat(QStringLiteral("###,###"), m_companias.at(i).nit) : QString());
    LbAno->setText(hay ? m_companias.at(i).ano : QString());
    BtnPreparar->setText(ConversionNiif::textoBoton(hay ? m_companias.at(i).ultimoBalance : QString()));
    BtnPreparar->setEnabled(hay);
    LstHistorico->clear();
    if (hay)
        for (const HistoricoBalance::Periodo &p : HistoricoBalance::periodos(m_db, compania())) {
            auto *item = new QListWidgetItem(p.texto(), LstHistorico);
            item->setData(Qt::UserRole, p.ano);
            item->setData(Qt::UserRole + 1, p.mes);
        }
    mostrarBalance();
}

void TFrmBalancePruebaNiif::mostrarBalance()
{
    GrdBalance->setRowCount(0);
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT B.CUENTA, (SELECT FIRST 1 P.DESCRIPCIONOI FROM PLANUNICOCUENTAS P "
                                                "WHERE P.CUENTANIIF = B.CUENTA), B.SALDOINICIAL, B.MOVIMIENTODEBITO, "
                                                "B.MOVIMIENTOCREDITO, B.SALDO FROM BALANCESNIIF B "
                                                "WHERE B.CODIGOCOMPANIA = ? ORDER BY B.CUENTA"),
                           {compania()});
    const QString mascara = QStringLiteral("#,##0.00");
    while (Db::next(q)) {
        const int r = GrdBalance->rowCount();
        GrdBalance->insertRow(r);
        GrdBalance->setItem(r, 0, new QTableWidgetItem(Db::text(q, 0)));
        GrdBalance->setItem(r, 1, new QTableWidgetItem(q.value(1).isNull() ? BalanceReports::kSinDescripcion
                                                                           : Db::text(q, 1)));
        for (int c = 2; c < 6; ++c) {
            auto *item = new QTableWidgetItem(Fmt::formatFloat(mascara, Db::number(q, c)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GrdBalance->setItem(r, c, item);
        }
    }
    GrdBalance->resizeColumnToContents(0);
}

void TFrmBalancePruebaNiif::convertir()
{
    ConversionNiif conversion(m_db);
    conversion.progreso = [this](const QString &estado) {
        Estado->showMessage(estado);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fallo;
    try {
        const QVector<FilaBalance> filas = conversion.convertir(compania());
        Estado->showMessage(QStringLiteral("Balance Niif: %1 cuentas").arg(filas.size()));
    } catch (const Db::DbError &e) {
        fallo = Db::userMessage(e);
    }
    QApplication::restoreOverrideCursor();
    mostrarBalance();
    if (!fallo.isNull()) {
        avisar(fallo);
        return;
    }
    if (abrirReportes)
        protegerBd([this] { abrirReportes(this); });
}

void TFrmBalancePruebaNiif::recargarHistorico(int fila)
{
    QListWidgetItem *item = LstHistorico->item(fila);
    if (!item)
        return;
    const QString codigo = compania();
    try {
        HistoricoBalance::recargar(m_db, codigo, item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
    } catch (const BalanceError &e) {
        avisar(e.mensaje);
        return;
    } catch (const Db::DbError &e) {
        avisar(Db::userMessage(e));
        return;
    }
    m_companias = BalanceUi::llenarCompanias(CbCompania, m_db, codigo);
    mostrarCompania();
    Estado->showMessage(QStringLiteral("Balance cargado: %1").arg(ultimoBalance(m_db, codigo)));
}
