/*
 * Runs two loan windows. The first handles payments, or in pay-off mode the whole balance, of one
 * borrower's kind "2" loans. The second posts the instalments due on a chosen date. Choosing a
 * borrower calls seleccionarNit, which runs leer. leer fills the loan grid with a settlement
 * preview at the Calendario date, then calls leerCuotas for the current loan's pending instalments
 * and received payments. In payment mode the typed amount must pass liquida before causar is
 * enabled, and typing again disables it. causar writes through Prestamos, previews the voucher and
 * reloads. Database work runs inside protegerBd.
 */
#include "UntPrtPrestamosPago.h"

#include "AjusteGrid.h"
#include "AmountBox.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "LoansUi.h"
#include "PrestamosReport.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "VoucherReport.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmPrtPrestamosBase::TFrmPrtPrestamosBase(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    // mostrar and verComprobante are public members, so a caller can replace them. By default they
    // show a message box titled like the window and preview a voucher report.
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    verComprobante = [this](const QString &compania, const QString &tipo, int numero) {
        VoucherReport::Seleccion s;
        s.compania = compania;
        s.tipo = tipo;
        // Setting desde and hasta to the same number limits the preview to that one voucher.
        s.desde = s.hasta = numero;
        Rpt::PreviewWindow::preview(VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s), this);
    };
}

// --- Payment and pay-off ------------------------------------------------------

TFrmPrtPrestamosPago1::TFrmPrtPrestamosPago1(QWidget *parent) : TFrmPrtPrestamosPago1(Db::database(), parent) {}
// The pay-off window is the same class built with total = true.
TFrmPrtPrestamosPago2::TFrmPrtPrestamosPago2(QWidget *parent) : TFrmPrtPrestamosPago1(Db::database(), parent, true) {}

TFrmPrtPrestamosPago1::TFrmPrtPrestamosPago1(QSqlDatabase db, QWidget *parent, bool total)
    : TFrmPrtPrestamosBase(db, parent), m_total(total)
{
    // m_total picks the mode. It changes the grid columns, hides the amount controls and decides
    // whether Causar starts enabled.
    setWindowTitle(total ? QStringLiteral("Pago Total Prestamo") : QStringLiteral("Pagos de Prestamos"));
    EdtNit = new QLineEdit;
    EdtNit->setReadOnly(true);
    EdtNit->setPlaceholderText(QStringLiteral("doble clic o ..."));
    BtnBuscar = new QPushButton(QStringLiteral("..."));
    BtnBuscar->setFixedWidth(30);
    Calendario = new DateBox(QDate::currentDate());
    Calendario->setName(QStringLiteral("Fecha"));
    CmbCaja = new QComboBox;
    // Each column set must match the texts leer builds per row. Pay-off has 8 columns: the 4
    // shared ones plus last pending date, days, interest and amount to cancel. Payment mode has 9:
    // the 4 shared ones plus days, insurance, mora, interest and capital.
    Grid = total ? LoansUi::nuevaGrilla({QStringLiteral("Numero"), QStringLiteral("Beneficiario"), QStringLiteral("Valor"),
                                         QStringLiteral("Saldo Capital"), QStringLiteral("Ultima Cuota Pendiente"),
                                         QStringLiteral("Dias"), QStringLiteral("Intereses Causados a Hoy"),
                                         QStringLiteral("Valor a Cancelar")})
                 : LoansUi::nuevaGrilla({QStringLiteral("Numero"), QStringLiteral("Beneficiario"), QStringLiteral("Valor"),
                                         QStringLiteral("Saldo Capital"), QStringLiteral("Dias Pendientes"),
                                         QStringLiteral("Seguro"), QStringLiteral("Intereses Mora"),
                                         QStringLiteral("Intereses"), QStringLiteral("Capital")});
    GridCuotas = LoansUi::nuevaGrilla({QStringLiteral("Cuota"), QStringLiteral("Vencimiento"), QStringLiteral("Capital"),
                                       QStringLiteral("Intereses"), QStringLiteral("Dias Mora"), QStringLiteral("Valor Mora"),
                                       QStringLiteral("Seguro"), QStringLiteral("Valor Cuota")});
    GridPagos = LoansUi::nuevaGrilla({QStringLiteral("Comprobante"), QStringLiteral("Numero"), QStringLiteral("Fecha"),
                                      QStringLiteral("Valor")});
    // The default asks a yes/no question. A caller may replace the hook, for example to skip the
    // dialog.
    confirmarMarca = [this] {
        return QMessageBox::question(this, windowTitle(), QStringLiteral("Marcamos la Cuota como Paga ?"),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    EdtPago = new QLineEdit;
    AmountBox::install(EdtPago, QStringLiteral("Pago"));
    LblMora = new QLabel;
    LblResultado = new QLabel;
    BtnCalcula = new QPushButton(QStringLiteral("Calcula"));
    BtnLiquida = new QPushButton(QStringLiteral("Liquida"));
    BtnCausar = new QPushButton(QStringLiteral("Causar Pago"));
    // In payment mode Causar stays off until liquida accepts an amount. Pay-off needs no such
    // step.
    BtnCausar->setEnabled(total);
    BtnSalir = new QPushButton(QStringLiteral("Salir"));

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Identificacion")));
    arriba->addWidget(EdtNit);
    arriba->addWidget(BtnBuscar);
    arriba->addSpacing(20);
    arriba->addWidget(new QLabel(QStringLiteral("Fecha")));
    arriba->addWidget(Calendario);
    arriba->addSpacing(20);
    arriba->addWidget(new QLabel(QStringLiteral("Cuentas de Ingreso")));
    arriba->addWidget(CmbCaja, 1);
    auto *pago = new QHBoxLayout;
    if (!total) {
        pago->addWidget(new QLabel(QStringLiteral("Pago")));
        pago->addWidget(EdtPago);
        pago->addWidget(BtnCalcula);
        pago->addWidget(BtnLiquida);
    } else {
        EdtPago->hide();
        BtnCalcula->hide();
        BtnLiquida->hide();
    }
    pago->addWidget(LblResultado, 1);
    pago->addWidget(BtnCausar);
    pago->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(Grid, 2);
    layout->addWidget(LblMora);
    auto *abajo = new QHBoxLayout;
    abajo->addWidget(GridCuotas, 3);
    auto *pagos = new QVBoxLayout;
    pagos->addWidget(new QLabel(QStringLiteral("Pagos Realizados")));
    pagos->addWidget(GridPagos, 1);
    abajo->addLayout(pagos, 1);
    layout->addLayout(abajo, 2);
    layout->addLayout(pago);
    resize(1200, 620);

    protegerBd([&] {
        // Each item shows code, description and ledger account. Its data holds only the code,
        // which causar passes as the receiving cash box.
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCAJA, DESCRIPCION, CUENTACONTABLE FROM CAJAS ORDER BY CODIGOCAJA"));
        while (Db::next(q))
            CmbCaja->addItem(Db::text(q, 0) + QStringLiteral("  ") + Db::text(q, 1) + QStringLiteral("  [") + Db::text(q, 2)
                                 + QStringLiteral("]"),
                             Db::text(q, 0));
        // The mora rate is read once, at construction, from the loan parameters.
        LblMora->setText(QStringLiteral("Porcentaje de Mora %")
                         + Fmt::formatFloat(QStringLiteral("###,###.00"), Prestamos(m_db, 0).parametros().interesMora));
        leer();   // no borrower yet: the empty grids, their titles whole
    });
    connect(BtnBuscar, &QPushButton::clicked, this, [this] {
        // A value of 0 or less means no third party was chosen, and nothing changes.
        const double nit = LoansUi::buscarTercero(this);
        if (nit > 0)
            seleccionarNit(nit);
    });
    // Settlement amounts depend on the date, so any date change rebuilds both grids.
    connect(Calendario, &QDateEdit::dateChanged, this, [this] { protegerBd([&] { leer(); }); });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { protegerBd([&] { leerCuotas(); }); });
    connect(GridCuotas, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) { marcarCuota(fila); });
    connect(BtnCalcula, &QPushButton::clicked, this, &TFrmPrtPrestamosPago1::calcula);
    connect(BtnLiquida, &QPushButton::clicked, this, &TFrmPrtPrestamosPago1::liquida);
    connect(BtnCausar, &QPushButton::clicked, this, &TFrmPrtPrestamosPago1::causar);
    // Any typed change invalidates the last liquida. Causar stays off until liquida runs again on
    // the new amount.
    connect(EdtPago, &QLineEdit::textEdited, this, [this] { BtnCausar->setEnabled(false); });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmPrtPrestamosPago1::seleccionarNit(double nit)
{
    m_nit = nit;
    EdtNit->setText(nitConDigito(nit));
    protegerBd([&] { leer(); });
}

int TFrmPrtPrestamosPago1::prestamoActual() const
{
    // m_numeros is filled by leer in row order, so a row index maps to its loan number. With no
    // current row, or a row out of range, the result is 0, which every caller treats as "no loan".
    const int r = Grid->currentRow();
    return r >= 0 && r < m_numeros.size() ? m_numeros.at(r) : 0;
}

void TFrmPrtPrestamosPago1::leer()
{
    // With no borrower chosen (m_nit is 0) the list is empty, so every grid is cleared.
    const QVector<PrestamosReport::Linea> ls =
        m_nit > 0 ? PrestamosReport::abiertos(m_db, QStringLiteral("2"), m_nit) : QVector<PrestamosReport::Linea>();
    Prestamos p(m_db, 0);
    const QDate d = Calendario->date();
    // m_numeros is rebuilt in step with the grid rows so prestamoActual stays aligned with them.
    m_numeros.clear();
    Grid->setRowCount(int(ls.size()));
    for (int r = 0; r < ls.size(); ++r) {
        const PrestamosReport::Linea &l = ls.at(r);
        m_numeros.append(l.numero);
        QStringList textos{QString::number(l.numero), l.beneficiario, LoansUi::monto(l.valor), LoansUi::monto(l.saldo())};
        try {
            if (m_total) {
                // In pay-off mode the row shows the full cancellation at the date. It also shows
                // the due date of the first instalment, in stored order, whose status is not "P".
                const Amortizacion::Cancelacion c = p.liquidarTotal(l.numero, d);
                const QVector<Prestamos::CuotaGuardada> cs = p.cuotas(l.numero);
                QDate u;
                // The !u.isValid() guard keeps the first match and stops later ones from
                // overwriting it. If every instalment is "P", u stays invalid.
                for (const auto &x : cs)
                    if (x.status != QLatin1String("P") && !u.isValid())
                        u = x.vencimiento;
                textos << LoansUi::fecha(u) << QString::number(c.dias) << LoansUi::monto(c.intereses)
                       << LoansUi::monto(c.total);
            } else {
                // Previewing with amount 0 gives the days, insurance, mora and interest due. The
                // capital column stays empty until liquida fills it for the current row.
                const Amortizacion::Pago g = p.liquidar(l.numero, d, 0);
                textos << QString::number(g.dias) << LoansUi::monto(g.seguro) << LoansUi::monto(g.mora)
                       << LoansUi::monto(g.intereses) << QString();
            }
        } catch (const PrestamoError &) {
            // No pending instalment: nothing to settle on this loan.
        }
        LoansUi::fila(Grid, r, textos, {0, 2, 3, 4, 5, 6, 7, 8});
    }
    ajustarColumnas(Grid);
    // Making row 0 current lets leerCuotas show its loan. With no loans the current row stays -1
    // and leerCuotas clears its grids.
    if (!ls.isEmpty())
        Grid->setCurrentCell(0, 0);
    // Called explicitly so the lower grids refresh even when the current row does not change
    // across a reload.
    leerCuotas();
}

void TFrmPrtPrestamosPago1::leerCuotas()
{
    const int numero = prestamoActual();
    Prestamos p(m_db, 0);
    const QVector<Prestamos::CuotaGuardada> cs = numero > 0 ? p.cuotas(numero) : QVector<Prestamos::CuotaGuardada>();
    const Prestamos::Parametros par = p.parametros();
    double seguroPct = 0;
    if (numero > 0)
        seguroPct = Db::scalar(m_db, QStringLiteral("SELECT PORCENTAJESEGURO FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"), {numero})
                        .toDouble();
    GridCuotas->setRowCount(0);
    int r = 0;
    for (const Prestamos::CuotaGuardada &c : cs) {
        // Only instalments with status "S" are listed.
        if (c.status != QLatin1String("S"))
            continue;
        // Days late are counted up to the Calendario date, not today. Mora comes from the
        // instalment capital, the parameter rate and those days.
        const int dm = Amortizacion::diasMoraCuota(c.vencimiento, Calendario->date());
        const double mora = Amortizacion::valorMoraCuota(c.capital, par.interesMora, dm);
        // The pay-off window shows no insurance on each instalment.
        const double seguro = m_total ? 0 : Fmt::RoundPesos(seguroPct / 12 * c.capital / 100);
        // Rows are added one at a time because skipped statuses make the final count unknown
        // beforehand.
        GridCuotas->setRowCount(r + 1);
        LoansUi::fila(GridCuotas, r++,
                      {QString::number(c.cuota), LoansUi::fecha(c.vencimiento), LoansUi::monto(c.capital),
                       LoansUi::monto(c.intereses), QString::number(dm), LoansUi::monto(mora), LoansUi::monto(seguro),
                       LoansUi::monto(c.capital + c.intereses + mora + seguro)},
                      {0, 2, 3, 4, 5, 6, 7});
    }
    ajustarColumnas(GridCuotas);
    const QVector<Prestamos::PagoRecibido> pagos = numero > 0 ? p.pagosRealizados(numero) : QVector<Prestamos::PagoRecibido>();
    GridPagos->setRowCount(int(pagos.size()));
    for (int k = 0; k < pagos.size(); ++k)
        LoansUi::fila(GridPagos, k,
                      {pagos[k].tipo, QString::number(pagos[k].numero), LoansUi::fecha(pagos[k].fecha), LoansUi::monto(pagos[k].valor)},
                      {1, 3});
    ajustarColumnas(GridPagos);
}

void TFrmPrtPrestamosPago1::marcarCuota(int fila)
{
    const int numero = prestamoActual();
    // The checks run in order: a loan, a valid row, a non-null cell, then the confirmation. So the
    // question is asked only when a real instalment was double-clicked.
    if (numero <= 0 || fila < 0 || !GridCuotas->item(fila, 0) || !confirmarMarca())
        return;
    const int cuota = GridCuotas->item(fila, 0)->text().toInt();
    protegerBd([&] {
        try {
            // Writes use UsuarioActual as the Prestamos user, while read-only uses pass 0.
            Prestamos(m_db, UsuarioActual).marcarCuotaPagada(numero, cuota);
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
        // The reload runs whether or not the mark succeeded, so the grid shows what is stored.
        leerCuotas();
    });
}

void TFrmPrtPrestamosPago1::calcula()
{
    const int numero = prestamoActual();
    if (numero <= 0)
        return;
    protegerBd([&] {
        try {
            Prestamos p(m_db, 0);
            // The proposal is the capital balance plus the minimum that liquidar reports for
            // amount 0. For example, a balance of 1,200,000 and a minimum of 35,000 give
            // "1,235,000.00". This only fills the field; liquida must still accept it.
            const Amortizacion::Pago g = p.liquidar(numero, Calendario->date(), 0);
            EdtPago->setText(Fmt::formatFloat(QStringLiteral("###,###.00"), p.saldoCapital(numero) + g.minimo));
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
}

bool TFrmPrtPrestamosPago1::liquida()
{
    // Disabling first means every early return or failure leaves Causar off.
    BtnCausar->setEnabled(false);
    const int numero = prestamoActual();
    if (numero <= 0)
        return false;
    const Fmt::Parsed v = Fmt::parseAmount(EdtPago->text());
    if (!v.ok) {
        mostrar(QStringLiteral("Pago: ") + v.error);
        return false;
    }
    bool ok = false;
    protegerBd([&] {
        try {
            const Amortizacion::Pago g = Prestamos(m_db, 0).liquidar(numero, Calendario->date(), v.value);
            // The current row keeps its first four texts. Its settlement columns, including the
            // capital share, are replaced by the result for the typed amount.
            const int r = Grid->currentRow();
            LoansUi::fila(Grid, r,
                          {Grid->item(r, 0)->text(), Grid->item(r, 1)->text(), Grid->item(r, 2)->text(),
                           Grid->item(r, 3)->text(), QString::number(g.dias), LoansUi::monto(g.seguro), LoansUi::monto(g.mora),
                           LoansUi::monto(g.intereses), LoansUi::monto(g.capital)},
                          {0, 2, 3, 4, 5, 6, 7, 8});
            ajustarColumnas(Grid);
            // A non-empty rechazo means the amount was refused. The row is already updated, but ok
            // stays false, so Causar stays disabled.
            if (!g.rechazo.isEmpty()) {
                LblResultado->setText(g.rechazo);
                mostrar(g.rechazo);
                return;
            }
            LblResultado->setText(QStringLiteral("Capital %1").arg(LoansUi::monto(g.capital)));
            ok = true;
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
    // Causar is enabled only after this exact amount has been liquidated without refusal.
    BtnCausar->setEnabled(ok);
    return ok;
}

bool TFrmPrtPrestamosPago1::causar()
{
    const int numero = prestamoActual();
    // A loan and a cash box are both required. The loan is checked first, so its message wins when
    // both are missing.
    if (numero <= 0 || CmbCaja->currentIndex() < 0) {
        mostrar(numero <= 0 ? QStringLiteral("Escoja el préstamo") : QStringLiteral("Escoja la caja que recibe el pago"));
        return false;
    }
    // A non-empty problem() means the date box holds no usable date.
    if (!Calendario->problem().isEmpty()) {
        mostrar(Calendario->problem());
        return false;
    }
    double valor = 0;
    // Pay-off reads no amount, because cancelar works out the total itself.
    if (!m_total) {
        const Fmt::Parsed v = Fmt::parseAmount(EdtPago->text());
        if (!v.ok) {
            mostrar(QStringLiteral("Pago: ") + v.error);
            return false;
        }
        valor = v.value;
    }
    bool hecho = false;
    Prestamos::Resultado r;
    protegerBd([&] {
        try {
            Prestamos p(m_db, UsuarioActual);
            const QString caja = CmbCaja->currentData().toString();
            // Pay-off calls cancelar and a payment calls pagar with the parsed amount. Both return
            // the voucher type and number written.
            r = m_total ? p.cancelar(numero, Calendario->date(), caja) : p.pagar(numero, Calendario->date(), valor, caja);
            hecho = true;
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
    if (!hecho)
        return false;
    // After a payment Causar is disabled so the same liquidation cannot be posted twice. The
    // pay-off window keeps it enabled.
    BtnCausar->setEnabled(m_total);
    LblResultado->setText(QStringLiteral("Comprobante %1 %2").arg(r.tipo).arg(r.comprobante));
    protegerBd([&] {
        verComprobante(Prestamos(m_db, 0).parametros().compania, r.tipo, r.comprobante);
        // Reloading refreshes balances, and also the list of open loans once one is cancelled.
        leer();
    });
    return true;
}

// --- Month-end charge to vehicle income ---------------------------------------

TFrmPrtPrestamosAProducidos::TFrmPrtPrestamosAProducidos(QWidget *parent)
    : TFrmPrtPrestamosAProducidos(Db::database(), parent)
{
}

TFrmPrtPrestamosAProducidos::TFrmPrtPrestamosAProducidos(QSqlDatabase db, QWidget *parent) : TFrmPrtPrestamosBase(db, parent)
{
    setWindowTitle(QStringLiteral("Cargado a Producidos"));
    const QDate hoy = QDate::currentDate();
    const QDate treinta(hoy.year(), hoy.month(), 30);
    // The 30th of the month; February has none and the person picks the day.
    Calendario = new DateBox(treinta.isValid() ? treinta : QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    Calendario->setName(QStringLiteral("Fecha"));
    // The date box is editable only when the month has no 30th. In a leap-year February, for
    // example, daysInMonth() is 29, so the default is the 29th.
    Calendario->setEnabled(!treinta.isValid());
    Grid = LoansUi::nuevaGrilla({QStringLiteral("Prestamo"), QStringLiteral("Nit"), QStringLiteral("Nombre"),
                                 QStringLiteral("Cuota"), QStringLiteral("Capital"), QStringLiteral("Intereses"),
                                 QStringLiteral("Valor Cuota"), QStringLiteral("Placa")});
    LblTotal = new QLabel;
    BtnContabilizar = new QPushButton(QStringLiteral("CONTABILIZAR"));
    BtnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Fecha de Proceso")));
    arriba->addWidget(Calendario);
    arriba->addStretch(1);
    auto *botones = new QHBoxLayout;
    botones->addWidget(LblTotal, 1);
    botones->addWidget(BtnContabilizar);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(Grid, 1);
    layout->addLayout(botones);
    resize(1100, 560);
    protegerBd([&] { leer(); });
    connect(Calendario, &QDateEdit::dateChanged, this, [this] { protegerBd([&] { leer(); }); });
    connect(BtnContabilizar, &QPushButton::clicked, this, &TFrmPrtPrestamosAProducidos::contabilizar);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmPrtPrestamosAProducidos::leer()
{
    // Instalments are selected by exact due date, with no status filter. The LEFT JOIN keeps
    // instalments whose nit has no TERCEROS row; those show a placeholder name. The date is bound
    // as midnight, so it matches due dates stored at 00:00.
    QSqlQuery q = Db::exec(m_db, QStringLiteral(
        "SELECT C.NUMEROPRESTAMO, C.NIT, T.RAZONSOCIAL, C.CUOTA, C.CAPITAL, C.INTERESES, P.PLACA FROM PRESTAMOSCUOTAS C "
        "JOIN PRESTAMOS P ON (P.NUMEROPRESTAMO = C.NUMEROPRESTAMO) LEFT JOIN TERCEROS T ON (T.NIT = C.NIT) "
        "WHERE C.FECHAVENCIMIENTO = ? ORDER BY C.NUMEROPRESTAMO, C.CUOTA"),
        {QDateTime(Calendario->date(), QTime(0, 0))});
    Grid->setRowCount(0);
    int r = 0;
    double total = 0;
    while (Db::next(q)) {
        const double capital = Db::number(q, 4), intereses = Db::number(q, 5);
        Grid->setRowCount(r + 1);
        LoansUi::fila(Grid, r++,
                      {QString::number(q.value(0).toInt()), nitConDigito(Db::number(q, 1)),
                       q.value(2).isNull() ? QStringLiteral("No Existe Registro de Tercero") : Db::text(q, 2),
                       QString::number(q.value(3).toInt()), LoansUi::monto(capital), LoansUi::monto(intereses),
                       LoansUi::monto(capital + intereses), Db::text(q, 6)},
                      {0, 3, 4, 5, 6});
        // The label total is capital plus interest over every listed instalment.
        total += capital + intereses;
    }
    LblTotal->setText(QStringLiteral("Total: ") + LoansUi::monto(total));
    ajustarColumnas(Grid);
}

bool TFrmPrtPrestamosAProducidos::contabilizar()
{
    bool hecho = false;
    Prestamos::Resultado r;
    protegerBd([&] {
        try {
            // The charge is posted for the date in the box. The voucher is previewed only after
            // the write returns without a PrestamoError.
            r = Prestamos(m_db, UsuarioActual).cargarAProducidos(Calendario->date());
            hecho = true;
        } catch (const PrestamoError &e) {
            mostrar(e.mensaje);
        }
    });
    if (hecho)
        protegerBd([&] { verComprobante(Prestamos(m_db, 0).parametros().compania, r.tipo, r.comprobante); });
    return hecho;
}
