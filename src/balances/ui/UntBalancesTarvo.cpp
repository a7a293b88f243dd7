/*
 * Runs the financial statements built from report lines, for one company and one date range. The
 * constructor lists the statements from estados(), the cost centres from CENTROCOSTO and the
 * companies. It then shows the stored lines of the chosen statement and company. Changing the
 * company resets the three dates to that company's year. procesa() checks the options, runs
 * EstadosFinancieros::procesar and shows the lines it returns. imprimir() builds a report from the
 * same opciones() and passes it to mostrar. The mostrar, avisar and confirmar hooks decide how
 * results, messages and Yes/No questions reach the user.
 */
#include "UntBalancesTarvo.h"
#include "DateBox.h"

#include "BalanceUi.h"
#include "Database.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "UserMessage.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace EstadosFinancieros;

// Uses the main connection from Db::database() and otherwise behaves exactly like the two-argument
// constructor.
TFrmBalancesTarvo::TFrmBalancesTarvo(QWidget *parent) : TFrmBalancesTarvo(Db::database(), parent) {}

TFrmBalancesTarvo::TFrmBalancesTarvo(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Estados Financieros"));
    mostrar = [this](BalanceReports::Informe &inf) {
        Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this);
    };
    avisar = [this](const QString &t) { BalanceUi::aviso(this, t); };
    // Answers true only when the user presses Yes; closing the box counts as No.
    confirmar = [this](const QString &p) {
        return QMessageBox::question(this, windowTitle(), p, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };

    CbInforme = new QComboBox;
    // Each statement's code is the item data, and codigo() reads it back.
    for (const Estado &e : estados())
        CbInforme->addItem(QString::fromLatin1(e.nombre), QString::fromLatin1(e.codigo));
    ChkComparativo = new QCheckBox(QStringLiteral("¿Es Informe Compativo?"));
    ChkCentroCosto = new QCheckBox(QStringLiteral("¿Por Centro de Costo?"));
    CbCentroCosto = new QComboBox;
    // The combo stays disabled until ChkCentroCosto is checked, and DtAnterior follows
    // ChkComparativo the same way, through the connections below.
    CbCentroCosto->setEnabled(false);
    ChkMensual = new QCheckBox(QStringLiteral("¿Mensual?"));
    CbCompania = new QComboBox;
    // Gives the three date boxes the same calendar popup and day/month/year display.
    auto fecha = [] {
        auto *d = new DateBox;
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    DtInicial = fecha();
    DtAnterior = fecha();
    DtFinal = fecha();
    DtAnterior->setEnabled(false);
    BtnProcesa = new QPushButton(QStringLiteral("&Procesa"));
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    LbEstado = new QLabel;
    // Three text columns come from each Linea, followed by three formatted amounts.
    GrdLineas = new QTableWidget(0, 6);
    GrdLineas->setHorizontalHeaderLabels({QStringLiteral("Linea"), QStringLiteral("Titulo"), QStringLiteral("Tipo"),
                                          QStringLiteral("Valor"), QStringLiteral("Comparativo"),
                                          QStringLiteral("Valor C")});
    GrdLineas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdLineas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stretching of the last column is turned off so that mostrarLineas can stretch the Titulo
    // column instead.
    GrdLineas->horizontalHeader()->setStretchLastSection(false);
    GrdLineas->verticalHeader()->hide();

    auto *v = new QVBoxLayout(this);
    auto *f = new QGridLayout;
    f->addWidget(new QLabel(QStringLiteral("INFORME")), 0, 0);
    f->addWidget(CbInforme, 0, 1, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Compañía")), 1, 0);
    f->addWidget(CbCompania, 1, 1, 1, 3);
    f->addWidget(ChkComparativo, 2, 0, 1, 2);
    f->addWidget(ChkMensual, 2, 2, 1, 2);
    f->addWidget(ChkCentroCosto, 3, 0, 1, 2);
    f->addWidget(CbCentroCosto, 3, 2, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Periodo Inicial")), 4, 0);
    f->addWidget(DtInicial, 4, 1);
    f->addWidget(new QLabel(QStringLiteral("Periodo Anterior")), 4, 2);
    f->addWidget(DtAnterior, 4, 3);
    f->addWidget(new QLabel(QStringLiteral("Periodo Final")), 5, 0);
    f->addWidget(DtFinal, 5, 1);
    v->addLayout(f);
    auto *b = new QHBoxLayout;
    for (auto *x : {BtnProcesa, BtnImprimir, BtnSalir})
        b->addWidget(x);
    b->addStretch(1);
    v->addLayout(b);
    v->addWidget(LbEstado);
    v->addWidget(GrdLineas, 1);
    resize(720, 520);

    // Cost centres are read once, when the dialog is built. The text shows code and description,
    // while the item data keeps only the code, which opciones() passes on.
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO "
                                                "ORDER BY CODIGOCENTROCOSTO"));
    while (Db::next(q))
        CbCentroCosto->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
    BalanceUi::llenarCompanias(CbCompania, m_db);
    // The dates are reset before the grid is reloaded, so the grid always shows the newly chosen
    // company's lines.
    connect(CbCompania, &QComboBox::currentIndexChanged, this, [this] {
        companiaCambiada();
        mostrarLineas(lineas(m_db, codigo(), compania()));   // each company's own figures
    });
    // These toggles only enable or disable the widgets. opciones() looks at the check boxes
    // themselves, not at whether the widgets are enabled.
    connect(ChkComparativo, &QCheckBox::toggled, DtAnterior, &QWidget::setEnabled);
    connect(ChkCentroCosto, &QCheckBox::toggled, CbCentroCosto, &QWidget::setEnabled);
    connect(CbInforme, &QComboBox::currentIndexChanged, this, [this] {
        LbEstado->clear();
        mostrarLineas(lineas(m_db, codigo(), compania()));
    });
    connect(BtnProcesa, &QPushButton::clicked, this, &TFrmBalancesTarvo::procesa);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmBalancesTarvo::imprimir);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
    // Run once so the dates and the grid match the company selected first.
    companiaCambiada();
    mostrarLineas(lineas(m_db, codigo(), compania()));
}

QString TFrmBalancesTarvo::compania() const { return CbCompania->currentData().toString(); }
QString TFrmBalancesTarvo::codigo() const { return CbInforme->currentData().toString(); }

void TFrmBalancesTarvo::companiaCambiada()
{
    // The company's working year: January to December, against the year before.
    const int ano = Db::scalar(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania()})
                        .toInt();
    // A missing or NULL year gives 0, which is not above 1900, so the current year is used. With
    // year y, the range becomes 1 January to 31 December of y, compared against 31 December of
    // y−1.
    const int y = ano > 1900 ? ano : QDate::currentDate().year();
    DtInicial->setDate(QDate(y, 1, 1));
    DtFinal->setDate(QDate(y, 12, 31));
    DtAnterior->setDate(QDate(y - 1, 12, 31));
}

// comparacion and centroCosto are set only when their check boxes are ticked; otherwise they keep
// the defaults of Opciones.
Opciones TFrmBalancesTarvo::opciones() const
{
    Opciones o;
    o.compania = compania();
    o.codigo = codigo();
    o.inicial = DtInicial->date();
    o.final = DtFinal->date();
    if (ChkComparativo->isChecked())
        o.comparacion = DtAnterior->date();
    o.mensual = ChkMensual->isChecked();
    if (ChkCentroCosto->isChecked())
        o.centroCosto = CbCentroCosto->currentData().toString();
    return o;
}

void TFrmBalancesTarvo::procesa()
{
    Opciones o = opciones();
    // For the CSF statement the user must confirm first. Answering No returns without any message,
    // and answering Yes marks the balance as confirmed for procesar.
    if (o.codigo == QLatin1String("CSF")) {
        if (!confirmar(QStringLiteral("¿Ya Ejecuto el Balance General (Activo y Pasivo)?")))
            return;
        o.balanceConfirmado = true;
    }
    // A ticked box with an empty combo, for example when CENTROCOSTO has no rows, yields an empty
    // code and stops here.
    if (ChkCentroCosto->isChecked() && o.centroCosto.isEmpty()) {
        avisar(QStringLiteral("Escoja el centro de costo"));
        return;
    }
    LbEstado->setText(QStringLiteral("Procesando... Saldos 100% Actualizados"));
    // repaint draws the label immediately, before procesar blocks the event loop.
    LbEstado->repaint();
    try {
        // The grid is replaced only when processing succeeds. On a Rechazo or a DbError the status
        // is cleared and the previous rows stay on screen.
        const QVector<Linea> ls = EstadosFinancieros::procesar(m_db, o);
        mostrarLineas(ls);
        LbEstado->setText(QStringLiteral("Concluido."));
        avisar(QStringLiteral("Listo para Imprimir"));
    } catch (const Rechazo &r) {
        LbEstado->clear();
        avisar(r.mensaje());
    } catch (const Db::DbError &e) {
        LbEstado->clear();
        avisar(QStringLiteral("No se pudo procesar el informe: ") + Db::userMessage(e));
    }
}

// imprimir does not depend on procesa having run; it builds the report from the current options.
// Only Db::DbError is caught here.
void TFrmBalancesTarvo::imprimir()
{
    try {
        BalanceReports::Informe inf = informe(m_db, opciones());
        mostrar(inf);
    } catch (const Db::DbError &e) {
        avisar(QStringLiteral("No se pudo imprimir el informe: ") + Db::userMessage(e));
    }
}

void TFrmBalancesTarvo::mostrarLineas(const QVector<Linea> &ls)
{
    // Setting the row count to zero empties the grid before it is refilled, so repeated calls
    // never add duplicate rows.
    GrdLineas->setRowCount(0);
    for (const Linea &l : ls) {
        const int r = GrdLineas->rowCount();
        GrdLineas->insertRow(r);
        GrdLineas->setItem(r, 0, new QTableWidgetItem(QString::number(l.linea)));
        GrdLineas->setItem(r, 1, new QTableWidgetItem(l.titulo));
        GrdLineas->setItem(r, 2, new QTableWidgetItem(QString(l.tipo)));
        // The amounts fill columns 3 to 5 in the order of the headers. With the thousands pattern,
        // 1234.5 is shown as "1,234.50".
        const double cifras[] = {l.valor, l.valorComparativo, l.valorC};
        for (int c = 0; c < 3; ++c) {
            auto *it = new QTableWidgetItem(Fmt::formatFloat(QStringLiteral("#,##0.00"), cifras[c]));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GrdLineas->setItem(r, 3 + c, it);
        }
    }
    GrdLineas->resizeColumnsToContents();
    // Column widths are fitted to the contents first; Titulo then takes up whatever space is left.
    GrdLineas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}
