#include "UntBalancePrueba.h"

#include "BalanceUi.h"
#include "Database.h"
#include "Format.h"
#include "PreparacionBalance.h"
#include "UserMessage.h"
#include "ProtegerBd.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

std::function<void(QWidget *)> TFrmBalancePrueba::abrirReportes;
std::function<void(QWidget *)> TFrmBalancePrueba::abrirComparativos;
std::function<void(QWidget *)> TFrmBalancePrueba::abrirSemestrales;
std::function<void(QWidget *)> TFrmBalancePrueba::abrirAnuales;

TFrmBalancePrueba::TFrmBalancePrueba(QWidget *parent) : TFrmBalancePrueba(Db::database(), parent) {}

TFrmBalancePrueba::TFrmBalancePrueba(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Balance de Prueba"));
    avisar = [this](const QString &texto) { BalanceUi::aviso(this, texto); };

    CbCompania = new QComboBox;
    LbNit = new QLabel;
    LbFechaInicio = new QLabel;
    LbFechaFin = new QLabel;
    CbPeriodoInicial = new QComboBox;
    CbPeriodoFinal = new QComboBox;
    for (int m = 1; m <= 12; ++m) {
        const QString t = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        CbPeriodoInicial->addItem(t, m);
        CbPeriodoFinal->addItem(t, m);
    }
    CbPeriodoFinal->setCurrentIndex(QDate::currentDate().month() - 1);
    CbPeriodoInicial->setCurrentIndex(QDate::currentDate().month() - 1);
    ChkCierre = new QCheckBox(QStringLiteral("? Con Cierre"));
    ChkEsfa = new QCheckBox(QStringLiteral("Para Saldo Inicial ESFA"));
    BtnDatosCorrectos = new QPushButton(QStringLiteral("Datos Correctos"));
    BtnPreparar = new QPushButton(QStringLiteral(">> Preparar "));
    BtnPreparar->setEnabled(false);
    BtnAnterior = new QPushButton(QStringLiteral("&Anterior"));
    BtnAnterior->setToolTip(QStringLiteral("Balance ultimo Generado"));
    BtnComparativos = new QPushButton(QStringLiteral("Comprativos"));
    BtnSemestrales = new QPushButton(QStringLiteral("Semestrales"));
    BtnAnuales = new QPushButton(QStringLiteral("Anuales"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    Estado = new QStatusBar;
    Estado->setSizeGripEnabled(false);

    auto *empresa = new QGroupBox(QStringLiteral("Compañia"));
    auto *form = new QFormLayout(empresa);
    form->addRow(QStringLiteral("Compañia"), CbCompania);
    form->addRow(QStringLiteral("Nit"), LbNit);
    form->addRow(QStringLiteral("Fecha Inicio"), LbFechaInicio);
    form->addRow(QStringLiteral("Fecha Fin"), LbFechaFin);

    auto *periodo = new QGroupBox(QStringLiteral("Periodo"));
    auto *pf = new QFormLayout(periodo);
    pf->addRow(QStringLiteral("Periodo Incial"), CbPeriodoInicial);
    pf->addRow(QStringLiteral("Periodo Final"), CbPeriodoFinal);
    pf->addRow(ChkCierre);
    pf->addRow(ChkEsfa);

    auto *acciones = new QHBoxLayout;
    for (QPushButton *b : {BtnDatosCorrectos, BtnPreparar, BtnAnterior})
        acciones->addWidget(b);
    acciones->addStretch(1);
    auto *otros = new QHBoxLayout;
    for (QPushButton *b : {BtnComparativos, BtnSemestrales, BtnAnuales})
        otros->addWidget(b);
    otros->addStretch(1);
    otros->addWidget(BtnSalir);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(empresa);
    layout->addWidget(periodo);
    layout->addLayout(acciones);
    layout->addLayout(otros);
    layout->addWidget(Estado);
    resize(560, 420);

    connect(CbCompania, &QComboBox::currentIndexChanged, this, [this] {
        mostrarCompania();
        periodoCambiado();
    });
    for (QComboBox *c : {CbPeriodoInicial, CbPeriodoFinal})
        connect(c, &QComboBox::currentIndexChanged, this, &TFrmBalancePrueba::periodoCambiado);
    for (QCheckBox *c : {ChkCierre, ChkEsfa})
        connect(c, &QCheckBox::toggled, this, &TFrmBalancePrueba::periodoCambiado);
    connect(BtnDatosCorrectos, &QPushButton::clicked, this, &TFrmBalancePrueba::datosCorrectos);
    connect(BtnPreparar, &QPushButton::clicked, this, &TFrmBalancePrueba::preparar);
    connect(BtnAnterior, &QPushButton::clicked, this, &TFrmBalancePrueba::anterior);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
    const QList<QPair<QPushButton *, std::function<void(QWidget *)> *>> enlaces = {
        {BtnComparativos, &abrirComparativos}, {BtnSemestrales, &abrirSemestrales}, {BtnAnuales, &abrirAnuales}};
    for (const auto &e : enlaces) {
        e.first->setEnabled(bool(*e.second));
        connect(e.first, &QPushButton::clicked, this, [this, hook = e.second] {
            if (*hook)
                protegerBd([this, hook] { (*hook)(this); });
        });
    }

    m_companias = BalanceUi::llenarCompanias(CbCompania, m_db);
    mostrarCompania();
    periodoCambiado();
}

QString TFrmBalancePrueba::compania() const { return CbCompania->currentData().toString(); }

void TFrmBalancePrueba::mostrarCompania()
{
    const int i = CbCompania->currentIndex();
    if (i < 0 || i >= m_companias.size()) {
        LbNit->clear();
        LbFechaInicio->clear();
        LbFechaFin->clear();
        return;
    }
    const CompaniaBalance &c = m_companias.at(i);
    LbNit->setText(Fmt::formatFloat(QStringLiteral("###,###"), c.nit));
    LbFechaInicio->setText(Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), c.fechaInicio));
    LbFechaFin->setText(Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), c.fechaFin));
}

bool TFrmBalancePrueba::periodoElegido(PeriodoBalance *p, QString *error) const
{
    const int i = CbCompania->currentIndex();
    if (i < 0 || i >= m_companias.size()) {
        if (error)
            *error = QStringLiteral("Seleccione una compañía");
        return false;
    }
    try {
        *p = PeriodoBalance::calcular(m_companias.at(i).ano.toInt(), CbPeriodoInicial->currentData().toInt(),
                                      CbPeriodoFinal->currentData().toInt(), ChkCierre->isChecked(),
                                      ChkEsfa->isChecked());
        return true;
    } catch (const BalanceError &e) {
        if (error)
            *error = e.mensaje;
        return false;
    }
}

// Any change of the period asks for "Datos Correctos" again; "&Anterior"
// shows when the period is the one prepared last.
void TFrmBalancePrueba::periodoCambiado()
{
    BtnPreparar->setEnabled(false);
    PeriodoBalance p;
    const int i = CbCompania->currentIndex();
    const bool igual = periodoElegido(&p) && i >= 0 && i < m_companias.size() &&
                       PreparacionBalance::verificarAnterior(m_companias.at(i).ultimoBalance, p).isEmpty();
    BtnAnterior->setVisible(igual);
    if (igual)
        BtnAnterior->setText(QStringLiteral("&Bance ") + m_companias.at(i).ultimoBalance);
}

void TFrmBalancePrueba::datosCorrectos()
{
    PeriodoBalance p;
    QString error;
    if (!periodoElegido(&p, &error)) {
        avisar(error);
        return;
    }
    try {
        p.escribir(m_db, compania());
    } catch (const Db::DbError &e) {
        avisar(Db::userMessage(e));
        return;
    }
    const QString actual = compania();
    m_companias = BalanceUi::llenarCompanias(CbCompania, m_db, actual);
    mostrarCompania();
    BtnPreparar->setEnabled(true);
    Estado->showMessage(p.texto);
}

void TFrmBalancePrueba::preparar()
{
    PeriodoBalance p;
    QString error;
    if (!periodoElegido(&p, &error)) {
        avisar(error);
        return;
    }
    const QString codigo = compania();
    PreparacionBalance prep(m_db);
    prep.progreso = [this](const QString &estado) {
        Estado->showMessage(estado);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    QString fallo;
    try {
        const ResultadoPreparacion r = prep.preparar(codigo, p);
        Estado->showMessage(QStringLiteral("Balance preparado: %1 (%2 cuentas)").arg(r.periodo.texto.trimmed()).arg(r.cuentas));
    } catch (const BalanceError &e) {
        fallo = e.mensaje;
    } catch (const Db::DbError &e) {
        fallo = Db::userMessage(e);
    }
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    m_companias = BalanceUi::llenarCompanias(CbCompania, m_db, codigo);
    mostrarCompania();
    periodoCambiado();
    if (!fallo.isNull()) {
        Estado->clearMessage();
        avisar(fallo);
        return;
    }
    if (abrirReportes)
        protegerBd([this] { abrirReportes(this); });
}

void TFrmBalancePrueba::anterior()
{
    PeriodoBalance p;
    QString error;
    if (!periodoElegido(&p, &error)) {
        avisar(error);
        return;
    }
    const QString mensaje = PreparacionBalance::verificarAnterior(ultimoBalance(m_db, compania()), p);
    if (!mensaje.isEmpty()) {
        avisar(mensaje);
        return;
    }
    if (abrirReportes)
        protegerBd([this] { abrirReportes(this); });
}
