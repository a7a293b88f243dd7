/*
 * Runs the monthly rent billing. leer shows the billing parameters and every contract with its
 * canon, IVA, balance and invoice number, and it selects the first row. That selection change
 * fires liquidacion, which prices the selected contract for the month of DtFecha. generar hands
 * the date, concept and options to Inmuebles::Facturador. It lists the lines that failed or carry
 * a message, re-reads the grid and previews the invoices from the first to the last number issued.
 * Double-clicks on the grid and on EdUltima let the user overwrite the invoice number, the overdue
 * balance or the last invoice counter, and each write is followed by leer.
 */
#include "UntInmueblesFactura.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DateBox.h"
#include "Format.h"
#include "InmueblesReport.h"
#include "PreviewWindow.h"
#include "Session.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmInmueblesFactura::TFrmInmueblesFactura(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Facturacion Inmuebles"));
    confirmar = [this](const QString &t) {
        return QMessageBox::question(this, windowTitle(), t, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    // Returns an empty string when the dialog is cancelled, so callers treat cancel and blank
    // input alike.
    pedir = [this](const QString &titulo, const QString &etiqueta) {
        bool ok = false;
        const QString t = QInputDialog::getText(this, titulo, etiqueta, QLineEdit::Normal, QString(), &ok);
        return ok ? t : QString();
    };
    LblParametros = new QLabel;
    EdUltima = new QLineEdit;
    EdUltima->setReadOnly(true);
    EdUltima->installEventFilter(this);
    DtFecha = new DateBox(QDate::currentDate());
    EdConcepto = new QLineEdit(QStringLiteral("Arrendamiento Mes de"));
    ChkTodos = new QCheckBox(QStringLiteral("Facturar Todos"));
    ChkContabilizar = new QCheckBox(QStringLiteral("Contabilizar"));
    BtnGenerar = new QPushButton(QStringLiteral("&Generar Factura"));
    BtnAsigna = new QPushButton(QStringLiteral("Asigna Factura"));
    LblLiquidacion = new QLabel;
    LblLiquidacion->setWordWrap(true);
    LblParametros->setWordWrap(true);
    Grid = new QTableWidget(0, 12);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Csc"), QStringLiteral("Canon"), QStringLiteral("Iva Cannon"),
                                     QStringLiteral("Valor Administracion"), QStringLiteral("Iva Administracion"),
                                     QStringLiteral("Saldo"), QStringLiteral("Factura"), QStringLiteral("Arrendatario"),
                                     QStringLiteral("Nombre"), QStringLiteral("DV"), QStringLiteral("Direccion Inmueble"),
                                     QStringLiteral("Centro de Costos")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { liquidacion(); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int f, int c) {
        if (f < 0 || f >= m_lista.size())
            return;
        const int n = m_lista[f].consecutivo;
        // Column 6 is the invoice number; column 5, the balance, is editable only for contracts
        // whose bloqueo is "2", the same ones drawn in red.
        if (c == 6) {
            const QString t = pedir(QStringLiteral("Cambia Factura!"), QStringLiteral("Factura"));
            const Fmt::Parsed p = Fmt::parseInteger(t, 0);
            if (t.isEmpty())
                return;
            if (!p.ok)
                return mostrar(p.error);
            Db::exec(m_db, QStringLiteral("UPDATE INMUEBLES SET FACTURA = ? WHERE CONSECUTIVO = ?"), {p.value, n});
            leer();
        } else if (c == 5 && m_lista[f].bloqueo == QLatin1String("2")) {
            const QString t = pedir(QStringLiteral("Contro Mora!"), QStringLiteral("Valor Saldo"));
            const Fmt::Parsed p = Fmt::parseAmount(t);
            if (t.isEmpty())
                return;
            if (!p.ok)
                return mostrar(p.error);
            Db::exec(m_db, QStringLiteral("UPDATE INMUEBLES SET SALDO = ? WHERE CONSECUTIVO = ?"), {p.value, n});
            leer();
        }
    });
    connect(BtnGenerar, &QPushButton::clicked, this, &TFrmInmueblesFactura::generar);
    connect(BtnAsigna, &QPushButton::clicked, this, &TFrmInmueblesFactura::asignarFactura);

    auto *v = new QVBoxLayout(this);
    v->addWidget(LblParametros);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Ultima Factura")));
    h->addWidget(EdUltima);
    h->addWidget(new QLabel(QStringLiteral("Fecha de Facturacion")));
    h->addWidget(DtFecha);
    h->addWidget(new QLabel(QStringLiteral("Concepto")));
    h->addWidget(EdConcepto);
    v->addLayout(h);
    auto *h2 = new QHBoxLayout;
    h2->addWidget(ChkTodos);
    h2->addWidget(ChkContabilizar);
    h2->addWidget(BtnGenerar);
    h2->addWidget(BtnAsigna);
    h2->addStretch();
    v->addLayout(h2);
    v->addWidget(LblLiquidacion);
    v->addWidget(Grid);
    resize(1300, 640);
    leer();
}

void TFrmInmueblesFactura::leer()
{
    try {
        const Inmuebles::Parametros p = Inmuebles::leerParametros(m_db);
        // Next voucher number for the company and voucher type: with 57 as the highest it shows
        // 58, and with none it shows 1.
        const int inicial = Db::scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(NUMEROCOMPROBANTE), 0) + 1 FROM "
                                                            "COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                            "CODIGOTIPOCOMPROBANTE = ?"), {p.compania, p.comprobante}).toInt();
        const QString ano = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {p.compania}));
        LblParametros->setText(QStringLiteral("Compañia %1   Comprobante %2   Codigo de Barras %3   Vigencia Facturacion %4   "
                                              "Numero Factura Inicial %5   Dias de pago %6, %7, %8")
                                   .arg(p.compania, p.comprobante, p.codBar, ano).arg(inicial).arg(p.dia[0]).arg(p.dia[1]).arg(p.dia[2]));
        EdUltima->setText(QString::number(p.consecutivoFactura));
    } catch (const Inmuebles::Error &e) {
        // A parameter error replaces the header text, but the grid is still filled.
        LblParametros->setText(e.mensaje);
    }
    m_lista = Inmuebles::contratos(m_db, true);
    Grid->setRowCount(int(m_lista.size()));
    auto monto = [](double v) { return Fmt::formatFloat(QStringLiteral("###,###."), v); };
    for (int f = 0; f < m_lista.size(); ++f) {
        const Inmuebles::Contrato &c = m_lista[f];
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT RAZONSOCIAL, DV FROM TERCEROS WHERE NIT = ?"), {c.arrendatario});
        const bool hay = Db::next(q);
        // The IVA fields hold percentages: canon 1,000,000 with IVA 19 shows 190,000, rounded by
        // RoundPesos.
        const QStringList celdas{QString::number(c.consecutivo), monto(c.cannon),
                                 monto(Fmt::RoundPesos(c.cannonIva * c.cannon / 100)), monto(c.administracion),
                                 monto(Fmt::RoundPesos(c.administracionIva * c.administracion / 100)), monto(c.saldo),
                                 QString::number(c.factura), Fmt::formatFloat(QStringLiteral("###,###."), c.arrendatario),
                                 hay ? Db::text(q, 0) : QStringLiteral("Sin Registrar"), hay ? Db::text(q, 1) : QString(),
                                 c.direccion, c.centroCostos};
        for (int col = 0; col < celdas.size(); ++col) {
            auto *it = new QTableWidgetItem(celdas[col]);
            if (col >= 1 && col <= 5)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.bloqueo == QLatin1String("2"))
                it->setForeground(Qt::red);
            Grid->setItem(f, col, it);
        }
    }
    ajustarColumnas(Grid);
    // Selecting the first row fires currentCellChanged, which fills the liquidation label.
    if (!m_lista.isEmpty())
        Grid->setCurrentCell(0, 0);
}

void TFrmInmueblesFactura::liquidacion()
{
    const int f = Grid->currentRow();
    if (f < 0 || f >= m_lista.size())
        return;
    try {
        const Inmuebles::Parametros p = Inmuebles::leerParametros(m_db);
        // The billing year comes from the company's ANO, while the month comes from DtFecha.
        const int ano = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {p.compania})).toInt();
        const Inmuebles::Contrato &c = m_lista[f];
        const Inmuebles::Liquidacion l = Inmuebles::liquidar(c, p, DtFecha->date().month(), ano);
        auto m = [](double v) { return Fmt::formatFloat(QStringLiteral("###,###."), v); };
        QString t = QStringLiteral("Liquidacion  Consecutivo %1  Cannon %2  Iva Cannon %3  Administraciòn %4  Iva Administracion %5")
                        .arg(c.consecutivo).arg(m(c.cannon), m(l.ivaCannon), m(c.administracion), m(l.ivaAdministracion));
        // Each payment deadline adds the contract's pending balance to that deadline's amount.
        for (int i = 0; i < 4; ++i)
            t += QStringLiteral("  Pago Hasta %1 %2").arg(Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), l.pagoHasta[i]), m(l.pago[i] + c.saldo));
        LblLiquidacion->setText(t);
    } catch (const Inmuebles::Error &e) {
        LblLiquidacion->setText(e.mensaje);
    }
}

void TFrmInmueblesFactura::generar()
{
    if (!DtFecha->date().isValid())
        return mostrar(QStringLiteral("Fecha de facturación no válida"));
    Inmuebles::Facturador::Opciones o;
    o.fecha = DtFecha->date();
    o.concepto = EdConcepto->text();
    o.contabilizar = ChkContabilizar->isChecked();
    o.todos = ChkTodos->isChecked();
    const int f = Grid->currentRow();
    if (!o.todos) {
        if (f < 0 || f >= m_lista.size())
            return mostrar(QStringLiteral("Seleccione un contrato"));
        o.contrato = m_lista[f].consecutivo;
    }
    // Falls back to user 1 when no positive session user is set.
    Inmuebles::Facturador fac(m_db, UsuarioActual > 0 ? UsuarioActual : 1);
    Inmuebles::Facturador::Resultado r;
    try {
        r = fac.facturar(o, confirmar);
    } catch (const Inmuebles::Error &e) {
        return mostrar(e.mensaje);
    }
    QStringList fallas;
    // Lines that succeeded with a message are listed together with the failures, so the user sees
    // every note in one box.
    for (const auto &l : r.lineas)
        if (!l.ok)
            fallas << QStringLiteral("Contrato %1: %2").arg(l.contrato).arg(l.mensaje);
        else if (!l.mensaje.isEmpty())
            fallas << QStringLiteral("Contrato %1: %2").arg(l.contrato).arg(l.mensaje);
    // Re-read before the message so the grid already shows the new invoice numbers.
    leer();
    if (!fallas.isEmpty())
        mostrar(fallas.join(QLatin1Char('\n')));
    // Nothing was billed, so there is no invoice range to print.
    if (r.lineas.isEmpty())
        return;
    try {
        BalanceReports::Informe inf = InmueblesReport::facturas(m_db, o.fecha, o.concepto, r.primero, r.ultimo);
        previsualizar(inf);
    } catch (const Inmuebles::Error &e) {
        mostrar(e.mensaje);
    }
}

void TFrmInmueblesFactura::asignarFactura()
{
    const int f = Grid->currentRow();
    if (f < 0 || f >= m_lista.size())
        return;
    const int n = m_lista[f].consecutivo;
    const QString t = pedir(QStringLiteral("Facturas!"), QStringLiteral("Asignar Factura a Contrato [%1]:").arg(n));
    if (t.isEmpty())
        return;
    const Fmt::Parsed p = Fmt::parseInteger(t, 0);
    if (!p.ok)
        return mostrar(p.error);
    Db::exec(m_db, QStringLiteral("UPDATE INMUEBLES SET FACTURA = ? WHERE CONSECUTIVO = ?"), {p.value, n});
    leer();
}

void TFrmInmueblesFactura::ultimaFactura()
{
    const QString t = pedir(QStringLiteral("Numero factura!"), QStringLiteral("Factura Anterior"));
    if (t.isEmpty())
        return;
    const Fmt::Parsed p = Fmt::parseInteger(t, 0);
    if (!p.ok)
        return mostrar(p.error);
    // The UPDATE has no WHERE, so it sets CONSECUTIVOFACTURA on every row of INMUEBLESCUENTAS.
    Db::exec(m_db, QStringLiteral("UPDATE INMUEBLESCUENTAS SET CONSECUTIVOFACTURA = ?"), {p.value});
    leer();
}

bool TFrmInmueblesFactura::eventFilter(QObject *o, QEvent *e)
{
    // EdUltima is read-only, so a double-click here is the only way to reset the counter; the
    // event is consumed.
    if (o == EdUltima && e->type() == QEvent::MouseButtonDblClick) {
        ultimaFactura();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
