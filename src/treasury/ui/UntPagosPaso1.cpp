/*
 * Edits a supplier's invoice or cuenta de cobro, either new or reprocessed from an existing
 * payable. The constructor fills the boxes from the given document, shows the supplier and the
 * payable number, and hides the VAT boxes whose accounts the payment type lacks. leer reads the
 * boxes back over a copy of m_doc, and siguiente resolves the posting account, runs
 * Pagos::validarDocumento and opens TFrmPagosDetalle. The payable the distribution writes is kept
 * in m_cxpEscrita for the caller, which reads it through cxp().
 */
#include "UntPagosPaso1.h"
#include "DateBox.h"
#include "AmountBox.h"

#include "Database.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"
#include "UntPagosDetalle.h"
#include "UntPagosPaso1Cuenta.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Zero shows as an empty box, which monto reads back as 0; other values use a comma as the decimal
// mark.
QString textoMonto(double v)
{
    return v == 0 ? QString() : Fmt::formatFloat(QStringLiteral("0.##"), v).replace(QLatin1Char('.'), QLatin1Char(','));
}

// An amount box: empty is 0; anything else must read as an amount.
bool monto(QWidget *w, QLineEdit *e, const QString &nombre, double *v)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty()) {
        *v = 0;
        return true;
    }
    const Fmt::Parsed p = Fmt::parseAmount(t);
    if (!p.ok) {
        // The box's caption prefixes the parse error, so the user knows which box failed.
        PagosUi::mostrar(w, nombre + QStringLiteral(": ") + p.error);
        e->setFocus();
        return false;
    }
    *v = p.value;
    return true;
}

} // namespace

TFrmPagosPaso1::TFrmPagosPaso1(const Pagos::Documento &documento, QWidget *parent)
    : QDialog(parent), m_db(PagosUi::db()), m_doc(documento)
{
    setWindowTitle(QStringLiteral("Factura o Cuenta de Cobro"));
    auto *layout = new QVBoxLayout(this);
    auto *proveedor = new QLabel(this);
    layout->addWidget(proveedor);
    m_cxp = new QLabel(this);
    layout->addWidget(m_cxp);

    auto *grupo = new QGroupBox(this);
    auto *form = new QFormLayout(grupo);
    m_numero = new QLineEdit(grupo);
    m_numero->setMaxLength(10);
    m_numero->setMaximumWidth(160);
    form->addRow(QStringLiteral("Numero Documento"), m_numero);
    auto fecha = [&](const QString &t) {
        auto *d = new DateBox(grupo);
        d->setName(t);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setMaximumWidth(160);
        form->addRow(t, d);
        return d;
    };
    m_fecha = fecha(QStringLiteral("Fecha Documento"));
    m_vence = fecha(QStringLiteral("Fecha Vencimiento"));
    m_recibo = fecha(QStringLiteral("Fecha Recibo"));
    auto caja = [&](const QString &t) {
        auto *e = new QLineEdit(grupo);
        e->setMaximumWidth(160);
        e->setAlignment(Qt::AlignRight);
        AmountBox::install(e, t.trimmed());
        form->addRow(t, e);
        return e;
    };
    m_valor = caja(QStringLiteral("Valor Factura Antes de  Iva"));
    m_iva = caja(QStringLiteral("Iva 16"));
    m_iva10 = caja(QStringLiteral("Iva 10"));
    m_iva5 = caja(QStringLiteral("Iva 5"));
    m_descuento = caja(QStringLiteral("Descuento"));
    m_base = caja(QStringLiteral("Monto Retención"));
    m_nc = new QCheckBox(QStringLiteral("Es Nota credito ?"), grupo);
    form->addRow(QString(), m_nc);
    m_detalle = new QLineEdit(grupo);
    m_detalle->setMaxLength(40);
    m_detalle->setMinimumWidth(360);
    form->addRow(QStringLiteral("Detalle"), m_detalle);
    layout->addWidget(grupo);

    auto *botones = new QHBoxLayout;
    auto *salir = new QPushButton(QStringLiteral("<< &Salir"), this);
    auto *sig = new QPushButton(QStringLiteral(">> &Siguiente"), this);
    for (QPushButton *b : {salir, sig})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(salir);
    botones->addWidget(sig);
    layout->addLayout(botones);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(sig, &QPushButton::clicked, this, [this] { siguiente(); });
    // The base follows the value until the user types a base of his own.
    connect(m_valor, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_base->isModified())
            m_base->setText(t);
    });

    m_numero->setText(m_doc.numero);
    m_numero->setReadOnly(m_doc.cxp != 0);   // reprocessing keeps the document's key
    // Invalid dates fall back: the document date to today, the due and receipt dates to the
    // document date.
    m_fecha->setDate(m_doc.fecha.isValid() ? m_doc.fecha : QDate::currentDate());
    m_vence->setDate(m_doc.fechaVencimiento.isValid() ? m_doc.fechaVencimiento : m_fecha->date());
    m_recibo->setDate(m_doc.fechaRecibo.isValid() ? m_doc.fechaRecibo : m_fecha->date());
    m_valor->setText(textoMonto(m_doc.valor));
    m_iva->setText(textoMonto(m_doc.iva));
    m_iva10->setText(textoMonto(m_doc.iva10));
    m_iva5->setText(textoMonto(m_doc.iva5));
    m_descuento->setText(textoMonto(m_doc.descuento));
    // Without a stored base the box shows the value; when both are 0 it is empty.
    m_base->setText(textoMonto(m_doc.baseRetencion.value_or(m_doc.valor)));
    m_nc->setChecked(m_doc.notaCredito);
    m_detalle->setText(m_doc.detalle);

    protegerBd([&] {
        const Pagos::DatosTercero t = Pagos::datosTercero(m_db, m_doc.nit);
        proveedor->setText(QStringLiteral("Proveedor: ") + t.nombre + QStringLiteral("  Nit: ") + PagosUi::nit(m_doc.nit)
                           + QStringLiteral("-") + t.digito);
        if (const auto tipo = Pagos::tipoPago(m_db, m_doc.compania, m_doc.tipoPago))
            m_tipo = *tipo;
        // The VAT boxes of the accounts the payment type has in the chart.
        const bool iva16 = Pagos::cuentaExiste(m_db, m_tipo.cuentaIva) || Pagos::administraIva(m_db, m_tipo.cuentaDb);
        // The main VAT box shows when the VAT account exists or the expense account manages VAT.
        form->setRowVisible(m_iva, iva16);
        // The main VAT box carries the payment type's rate; without one it is
        // the document's own rate, whatever the VAT is of the value.
        if (auto *etiqueta = qobject_cast<QLabel *>(form->labelForField(m_iva)))
            etiqueta->setText(etiquetaIva());
        // The Iva 10 box shows only when the cuentaRtf account exists, and the Iva 5 box only when
        // cuentaIca exists.
        form->setRowVisible(m_iva10, Pagos::cuentaExiste(m_db, m_tipo.cuentaRtf));
        form->setRowVisible(m_iva5, Pagos::cuentaExiste(m_db, m_tipo.cuentaIca));
        // A reprocessed document shows its own payable; a new one shows the number
        // Pagos::numeroCxpPrevisto expects for the document date. It is computed only here, so a
        // later change of date does not update it.
        const int numero = m_doc.cxp != 0 ? m_doc.cxp : Pagos::numeroCxpPrevisto(m_db, m_doc.compania, m_fecha->date());
        m_cxp->setText(QStringLiteral("Cuenta Por Pagar No. %1").arg(numero));
    });
    resize(qMax(sizeHint().width(), 560), sizeHint().height());
}

QString TFrmPagosPaso1::textoCxp() const
{
    return m_cxp->text();
}

QString TFrmPagosPaso1::etiquetaIva() const
{
    // A rate of 0 or less leaves the caption as plain "Iva"; any message about the main VAT box
    // uses this same caption.
    return m_tipo.porcentajeIva > 0 ? QStringLiteral("Iva ") + Pagos::textoTasa(m_tipo.porcentajeIva) : QStringLiteral("Iva");
}

bool TFrmPagosPaso1::leer(Pagos::Documento *d)
{
    *d = m_doc;
    d->numero = m_numero->text().trimmed();
    d->fecha = m_fecha->date();
    d->fechaVencimiento = m_vence->date();
    d->fechaRecibo = m_recibo->date();
    d->notaCredito = m_nc->isChecked();
    d->detalle = m_detalle->text().trimmed();
    double base = 0;
    // Short-circuits in box order, so only the first box that is not an amount is reported and
    // focused.
    if (!monto(this, m_valor, QStringLiteral("Valor Factura Antes de  Iva"), &d->valor)
        || !monto(this, m_iva, etiquetaIva(), &d->iva) || !monto(this, m_iva10, QStringLiteral("Iva 10"), &d->iva10)
        || !monto(this, m_iva5, QStringLiteral("Iva 5"), &d->iva5)
        || !monto(this, m_descuento, QStringLiteral("Descuento"), &d->descuento)
        || !monto(this, m_base, QStringLiteral("Monto Retención"), &base))
        return false;
    // Hidden boxes carry nothing.
    if (m_iva->isHidden())
        d->iva = 0;
    if (m_iva10->isHidden())
        d->iva10 = 0;
    if (m_iva5->isHidden())
        d->iva5 = 0;
    // As in the equivalent document, an empty base box means no base, not a base of 0.
    d->baseRetencion = m_base->text().trimmed().isEmpty() ? std::optional<double>() : std::optional<double>(base);
    return true;
}

void TFrmPagosPaso1::siguiente()
{
    Pagos::Documento d;
    if (!leer(&d))
        return;
    // An account already set, on a reprocessed document or after an earlier Siguiente, is kept
    // without asking again.
    if (d.cuentaGasto.isEmpty()) {
        d.cuentaGasto = TFrmPagosPaso1Cuenta::resolver(this, m_tipo.cuentaDb);
        if (d.cuentaGasto.isEmpty())
            return;
    }
    Pagos::Resultado r;
    if (!protegerBd([&] { r = Pagos::validarDocumento(m_db, d); }))
        return;
    // A refusal keeps the form open; a duplicate number sends the cursor back to the number box.
    if (!r) {
        PagosUi::mostrar(this, r.mensaje);
        if (r.mensaje == Pagos::kFacturaExiste)
            m_numero->setFocus();
        return;
    }
    // Keeping the checked document makes a second Siguiente, after the distribution was cancelled,
    // start from it and reuse its account.
    m_doc = d;
    TFrmPagosDetalle detalle(d, this);
    if (detalle.exec() == QDialog::Accepted) {
        // Stored before accept so the caller can read the payable through cxp() after exec
        // returns.
        m_cxpEscrita = detalle.cxp();
        accept();
    }
}
