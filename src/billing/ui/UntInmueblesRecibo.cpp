/*
 * Dialog that prices the payment slip of one rental contract. Typing a tenant NIT in Cliente runs
 * leerContratos, which refills the grid and m_contratos together, so grid row n is contract
 * m_contratos[n]. Changing the balance or the selected row runs calcular, which shows the slip
 * total live. The button runs generar, which builds the slip report and hands it to previsualizar.
 * Both callbacks get defaults in the constructor and can be replaced afterwards.
 */
#include "UntInmueblesRecibo.h"

#include "AjusteGrid.h"
#include "AmountBox.h"
#include "Database.h"
#include "DateBox.h"
#include "Format.h"
#include "Inmuebles.h"
#include "InmueblesReport.h"
#include "PreviewWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmInmueblesRecibo::TFrmInmueblesRecibo(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Recibo Inmuebles"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    EdCliente = new QLineEdit;
    EdSaldo = new QLineEdit(QStringLiteral("0"));
    AmountBox::install(EdSaldo, QStringLiteral("Saldo"));
    // The four payment dates default to today, today+5, today+10 and today+15.
    for (int i = 0; i < 4; ++i)
        Fechas[i] = new DateBox(QDate::currentDate().addDays(5 * i));
    EdMensaje = new QPlainTextEdit;
    EdMensaje->setMaximumHeight(60);
    LblTotal = new QLabel;
    BtnGenerar = new QPushButton(QStringLiteral("&Generar Recibo"));
    Grid = new QTableWidget(0, 4);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Cannon"), QStringLiteral("Admin"),
                                     QStringLiteral("Propietario")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    // Every keystroke in Cliente re-runs the query, so partial NITs are looked up too.
    connect(EdCliente, &QLineEdit::textChanged, this, &TFrmInmueblesRecibo::leerContratos);
    connect(EdSaldo, &QLineEdit::textChanged, this, &TFrmInmueblesRecibo::calcular);
    connect(Grid, &QTableWidget::currentCellChanged, this, &TFrmInmueblesRecibo::calcular);
    connect(BtnGenerar, &QPushButton::clicked, this, &TFrmInmueblesRecibo::generar);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Cliente"), EdCliente);
    f->addRow(QStringLiteral("Saldo"), EdSaldo);
    auto *h = new QHBoxLayout;
    for (DateBox *d : Fechas)
        h->addWidget(d);
    f->addRow(QStringLiteral("Fechas de Pago"), h);
    f->addRow(QStringLiteral("Mensaje para el Cliente"), EdMensaje);
    v->addLayout(f);
    v->addWidget(Grid);
    v->addWidget(LblTotal);
    v->addWidget(BtnGenerar);
    resize(900, 560);
}

// m_contratos and the grid are emptied first, so an invalid or unknown NIT leaves no stale rows
// behind.
void TFrmInmueblesRecibo::leerContratos()
{
    m_contratos.clear();
    Grid->setRowCount(0);
    // The NIT must be an integer from 1 to 999999999999. On failure calcular still runs, and with
    // no rows it clears the total.
    const Fmt::Parsed nit = Fmt::parseInteger(EdCliente->text().trimmed(), 1, 999999999999LL);
    if (!nit.ok)
        return calcular();
    // LEFT JOIN keeps contracts whose owner is missing from TERCEROS; their owner cell becomes
    // "Sin Registrar".
    QSqlQuery q = Db::exec(m_db, QStringLiteral(
        "SELECT I.CONSECUTIVO, I.CANNON, I.ADMINISTRACION, T.RAZONSOCIAL, T.DIRECCION, T.TELEFONO FROM INMUEBLES I "
        "LEFT JOIN TERCEROS T ON T.NIT = I.PROPIETARIO WHERE I.ARRENDATARIO = ? ORDER BY I.CONSECUTIVO"), {nit.value});
    while (Db::next(q)) {
        const int f = Grid->rowCount();
        Grid->insertRow(f);
        // Appended in the same step as the grid row, which keeps the row index and the contract
        // list aligned.
        m_contratos << q.value(0).toInt();
        // The test is on RAZONSOCIAL alone. A found owner with a null name also shows "Sin
        // Registrar".
        const QString dueno = q.value(3).isNull() ? QStringLiteral("Sin Registrar")
                                                  : Db::text(q, 3) + QLatin1Char(' ') + Db::text(q, 4) + QLatin1Char(' ') + Db::text(q, 5);
        const QStringList c{QString::number(q.value(0).toInt()), Fmt::formatFloat(QStringLiteral("###,###."), Db::number(q, 1)),
                            Fmt::formatFloat(QStringLiteral("###,###."), Db::number(q, 2)), dueno};
        for (int i = 0; i < 4; ++i)
            Grid->setItem(f, i, new QTableWidgetItem(c[i]));
    }
    ajustarColumnas(Grid);
    // Selecting the first row fires currentCellChanged, which prices that contract at once.
    if (Grid->rowCount() > 0)
        Grid->setCurrentCell(0, 0);
    // Also runs when no row was loaded, and then clears the total label.
    calcular();
}

// Reads the balance field into *v and returns whether it parsed. An empty field counts as 0, and
// *v is written even when parsing fails.
bool TFrmInmueblesRecibo::saldo(double *v)
{
    const QString t = EdSaldo->text().trimmed();
    const Fmt::Parsed p = Fmt::parseAmount(t.isEmpty() ? QStringLiteral("0") : t, true);
    *v = p.value;
    return p.ok;
}

void TFrmInmueblesRecibo::calcular()
{
    const int f = Grid->currentRow();
    double s = 0;
    // The total is blanked when no contract is selected or the balance does not parse.
    if (f < 0 || f >= m_contratos.size() || !saldo(&s)) {
        LblTotal->clear();
        return;
    }
    try {
        // Contract and parameters are read from the database on each recalculation, so edits made
        // elsewhere show up on the next change.
        const Inmuebles::Recibo r = Inmuebles::liquidarRecibo(Inmuebles::contrato(m_db, m_contratos[f]),
                                                              Inmuebles::leerParametros(m_db), s);
        LblTotal->setText(QStringLiteral("TOTAL .: ") + Fmt::formatFloat(QStringLiteral("###,###.00"), r.total));
    } catch (const Inmuebles::Error &e) {
        LblTotal->setText(e.mensaje);
    }
}

void TFrmInmueblesRecibo::generar()
{
    const int f = Grid->currentRow();
    if (f < 0 || f >= m_contratos.size())
        return mostrar(QStringLiteral("Seleccione un contrato del cliente"));
    double s = 0;
    if (!saldo(&s))
        return mostrar(QStringLiteral("Saldo no válido: ") + Fmt::parseAmount(EdSaldo->text(), true).error);
    std::array<QDate, 4> fechas;
    for (int i = 0; i < 4; ++i)
        fechas[i] = Fechas[i]->date();
    try {
        // The report uses the balance, the four dates and the message as they stand when the
        // button is pressed.
        BalanceReports::Informe inf = InmueblesReport::recibo(m_db, m_contratos[f], s, fechas, EdMensaje->toPlainText());
        previsualizar(inf);
    } catch (const Inmuebles::Error &e) {
        mostrar(e.mensaje);
    }
}
