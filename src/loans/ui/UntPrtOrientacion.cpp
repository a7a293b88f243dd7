/*
 * Builds a quotation dialog that turns an amount, an instalment count, an interest rate, an
 * insurance rate, a start date and an optional client into a fixed-instalment schedule, shows it
 * in a grid and previews it as a report. datos() reads and checks the boxes into an
 * Amortizacion::Datos. proyectar() calls datos(), keeps the result in m_datos and the computed
 * instalments in m_cuotas, and fills the grid. imprimir() sends those stored members and m_nit to
 * PrestamosReport::orientacion. The client lookup and the printing both run their database work
 * inside protegerBd. mostrar and previsualizar are public function members that default to a
 * message box and the preview window, so a caller can replace them.
 */
#include "UntPrtOrientacion.h"

#include "AjusteGrid.h"
#include "AmountBox.h"
#include "Database.h"
#include "Format.h"
#include "LoansUi.h"
#include "PrestamosReport.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmPrtOrientacion::TFrmPrtOrientacion(QWidget *parent) : TFrmPrtOrientacion(Db::database(), parent) {}

TFrmPrtOrientacion::TFrmPrtOrientacion(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Orientación de Creditos"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // inf.fuente is passed as an rvalue, so the caller's Informe should not be reused after this
    // call.
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };

    EdtValor = new QLineEdit(QStringLiteral("1000000"));
    AmountBox::install(EdtValor, QStringLiteral("Valor"));
    EdtCuotas = new QLineEdit(QStringLiteral("12"));
    EdtInteres = new QLineEdit(QStringLiteral("2.5"));
    // Fmt::parseAmount in datos() gets the same (false, 4) arguments for Interes and Seguro, so
    // the box and the parser must be changed together.
    AmountBox::install(EdtInteres, QStringLiteral("Interes"), false, 4);
    EdtSeguro = new QLineEdit(QStringLiteral("0"));
    AmountBox::install(EdtSeguro, QStringLiteral("Seguro"), false, 4);
    EdtFecha = new DateBox(QDate::currentDate());
    EdtFecha->setName(QStringLiteral("Fecha"));
    EdtNit = new QLineEdit;
    EdtNit->setReadOnly(true);
    BtnCliente = new QPushButton(QStringLiteral("..."));
    BtnCliente->setFixedWidth(30);
    LblCliente = new QLabel;
    BtnProyectar = new QPushButton(QStringLiteral("Proyectar"));
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    Grid = LoansUi::nuevaGrilla({QStringLiteral("Cuota"), QStringLiteral("Vencimiento"), QStringLiteral("Capital"),
                                 QStringLiteral("Intereses"), QStringLiteral("Seguro"), QStringLiteral("Valor Cuota"),
                                 QStringLiteral("Saldo")});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Valor"), EdtValor);
    form->addRow(QStringLiteral("Cuotas"), EdtCuotas);
    form->addRow(QStringLiteral("Interes"), EdtInteres);
    form->addRow(QStringLiteral("Seguro"), EdtSeguro);
    form->addRow(QStringLiteral("Fecha"), EdtFecha);
    auto *cl = new QHBoxLayout;
    cl->addWidget(EdtNit);
    cl->addWidget(BtnCliente);
    cl->addWidget(LblCliente, 1);
    form->addRow(QStringLiteral("Cliente"), cl);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnProyectar);
    botones->addWidget(BtnImprimir);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    auto *izq = new QVBoxLayout;
    izq->addLayout(form);
    izq->addStretch(1);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(izq);
    arriba->addWidget(Grid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba, 1);
    layout->addLayout(botones);
    resize(1000, 560);

    connect(BtnCliente, &QPushButton::clicked, this, [this] {
        // The lookup returns 0 or less when cancelled, and the current client then stays as it
        // was.
        const double nit = LoansUi::buscarTercero(this);
        if (nit > 0)
            protegerBd([&] { cliente(nit); });
    });
    connect(BtnProyectar, &QPushButton::clicked, this, [this] {
        // One click both projects and, when the data is accepted, opens the preview straight away.
        if (proyectar())
            imprimir();
    });
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmPrtOrientacion::imprimir);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmPrtOrientacion::cliente(double nit)
{
    // m_nit keeps the raw number for the report, while the box shows it formatted with thousands
    // separators.
    m_nit = nit;
    EdtNit->setText(Fmt::formatFloat(QStringLiteral("###,###"), nit));
    LblCliente->setText(Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {nit})));
}

bool TFrmPrtOrientacion::datos(Amortizacion::Datos *d)
{
    // Only an empty Seguro box is read as "0". The other boxes must hold a valid number.
    const Fmt::Parsed v = Fmt::parseAmount(EdtValor->text()), i = Fmt::parseAmount(EdtInteres->text(), false, 4),
                      s = Fmt::parseAmount(EdtSeguro->text().isEmpty() ? QStringLiteral("0") : EdtSeguro->text(), false, 4);
    // The instalment count must lie between 1 and 600.
    const Fmt::Parsed n = Fmt::parseInteger(EdtCuotas->text().trimmed(), 1, 600);
    if (!v.ok || !i.ok || !s.ok || !n.ok) {
        // Only one message is shown, in the order Valor, Cuotas, Interes, Seguro. For example,
        // with both Valor and Cuotas wrong, only the Valor error appears.
        mostrar(!v.ok ? QStringLiteral("Valor: ") + v.error
                      : !n.ok ? QStringLiteral("Cuotas: ") + n.error
                              : !i.ok ? QStringLiteral("Interes: ") + i.error : QStringLiteral("Seguro: ") + s.error);
        return false;
    }
    if (!EdtFecha->problem().isEmpty()) {
        mostrar(EdtFecha->problem());
        return false;
    }
    *d = Amortizacion::Datos{v.value, int(n.value), i.value, s.value, EdtFecha->date()};
    // Amortizacion::motivoRechazo gets the last word after every box has parsed. A non-empty
    // reason is shown and the data is rejected.
    if (const QString m = Amortizacion::motivoRechazo(*d); !m.isEmpty()) {
        mostrar(m);
        return false;
    }
    return true;
}

bool TFrmPrtOrientacion::proyectar()
{
    Amortizacion::Datos d;
    if (!datos(&d))
        return false;
    // m_datos and m_cuotas change only after validation passes, so a failed projection leaves the
    // previous schedule in place.
    m_datos = d;
    m_cuotas = Amortizacion::calcular(d);
    Grid->setRowCount(int(m_cuotas.size()));
    for (int r = 0; r < m_cuotas.size(); ++r) {
        const Amortizacion::Cuota &c = m_cuotas.at(r);
        LoansUi::fila(Grid, r,
                      {QString::number(c.cuota), LoansUi::fecha(c.vencimiento), LoansUi::monto(c.capital),
                       LoansUi::monto(c.interes), LoansUi::monto(c.seguro), LoansUi::monto(c.valorPago()),
                       LoansUi::monto(c.saldo)},
                      {0, 2, 3, 4, 5, 6});
    }
    ajustarColumnas(Grid);
    return true;
}

void TFrmPrtOrientacion::imprimir()
{
    // A projection runs here only when nothing has been projected yet. Once m_cuotas holds rows,
    // edits made to the boxes since then are not picked up until Proyectar is pressed again.
    if (m_cuotas.isEmpty() && !proyectar())
        return;
    protegerBd([&] {
        // The report uses the stored m_datos and m_cuotas, not the current text of the boxes.
        BalanceReports::Informe inf = PrestamosReport::orientacion(m_db, m_datos, m_cuotas, m_nit);
        previsualizar(inf);
    });
}
