/*
 * Collects a supplier's equivalent document and hands it to the distribution window. The NIT is
 * checked against the third-party data when its box is left or when a supplier is picked by double
 * click, and an accepted NIT is kept in m_nitValido. leer turns the boxes into a
 * Pagos::Equivalente whose single item carries the whole value, and siguiente first resolves the
 * posting account from the payment type's expense account, loaded once in the constructor. The
 * form is accepted only when the distribution window is accepted; otherwise it stays open with
 * what was typed.
 */
#include "UntPagosEquivalente.h"
#include "DateBox.h"

#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"
#include "UntPagosDetalle.h"
#include "UntPagosPaso1Cuenta.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPagosEquivalente::TFrmPagosEquivalente(const QString &compania, int tipoPago, const QString &centroCosto,
                                           QWidget *parent)
    : QDialog(parent), m_db(PagosUi::db()), m_compania(compania), m_tipoPago(tipoPago), m_centro(centroCosto)
{
    setWindowTitle(QStringLiteral("Documento Equivalente a Factura"));
    auto *layout = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(this);
    auto *form = new QFormLayout(grupo);
    m_nit = new QLineEdit(grupo);
    m_nit->setMaximumWidth(160);
    m_nit->setToolTip(QStringLiteral("Doble Click Busca el Tercero"));
    // Lets eventFilter catch a double click on the NIT box and open the supplier search.
    m_nit->installEventFilter(this);
    form->addRow(QStringLiteral("Nit Proveedor"), m_nit);
    m_tercero = new QLabel(grupo);
    m_tercero->setMinimumWidth(380);
    form->addRow(QStringLiteral("Proveedor"), m_tercero);
    m_datos = new QLabel(grupo);
    m_datos->setWordWrap(true);
    form->addRow(QString(), m_datos);
    m_fecha = new DateBox(grupo);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_fecha->setMaximumWidth(160);
    form->addRow(QStringLiteral("Fecha"), m_fecha);
    auto caja = [&](const QString &t) {
        auto *e = new QLineEdit(grupo);
        e->setMaximumWidth(160);
        e->setAlignment(Qt::AlignRight);
        form->addRow(t, e);
        return e;
    };
    m_valor = caja(QStringLiteral("Valor"));
    m_iva = caja(QStringLiteral("Iva 16"));
    m_base = caja(QStringLiteral("Monto Retención"));
    m_plazo = caja(QStringLiteral("Dias Plazo"));
    m_plazo->setText(QStringLiteral("0"));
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
    // editingFinished also fires on Enter or focus loss with the text unchanged, so the check runs
    // only after real typing. The flag is cleared before salirNit so a later editingFinished does
    // not check the same text again.
    connect(m_nit, &QLineEdit::editingFinished, this, [this] {
        if (m_nit->isModified()) {
            m_nit->setModified(false);
            salirNit();
        }
    });
    // textEdited fires only on user typing, and setText clears the base's modified flag, so the
    // base keeps following the value until the user edits the base itself.
    connect(m_valor, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_base->isModified())
            m_base->setText(t);
    });
    // When the payment type is not found, m_tipo stays default-constructed and its empty cuentaDb
    // is what siguiente passes to resolver.
    protegerBd([this] {
        if (const auto t = Pagos::tipoPago(m_db, m_compania, m_tipoPago))
            m_tipo = *t;
    });
    m_fecha->setDate(PagosUi::fechaDocumento(this, QDate::currentDate()));
    // At least 600 pixels wide, at the layout's preferred height.
    resize(qMax(sizeHint().width(), 600), sizeHint().height());
}

bool TFrmPagosEquivalente::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_nit && e->type() == QEvent::MouseButtonDblClick) {
        buscarNit();
        // Consuming the double click keeps the line edit from also handling it.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

QString TFrmPagosEquivalente::textoTercero() const
{
    return m_tercero->text();
}

void TFrmPagosEquivalente::buscarNit()
{
    double nit = 0;
    if (PagosUi::buscarTercero(this, &nit)) {
        // Going through qint64 prints every digit: QString::number(900123456.0) would give
        // "9.00123e+08", while the qint64 gives "900123456".
        m_nit->setText(QString::number(qint64(nit)));
        salirNit();
    }
}

bool TFrmPagosEquivalente::salirNit()
{
    // The cache and labels are cleared first, so any refusal below leaves m_nitValido at 0 and
    // leer runs the check again.
    m_nitValido = 0;
    m_tercero->clear();
    m_datos->clear();
    double nit = 0;
    QString error;
    if (!validarNit(m_nit->text(), &error, &nit)) {
        PagosUi::mostrar(this, error);
        return false;
    }
    Pagos::DatosTercero t;
    // A database error returns false with no NIT cached.
    if (!protegerBd([&] { t = Pagos::datosTercero(m_db, nit); }))
        return false;
    if (!t.existe) {
        PagosUi::mostrar(this, Pagos::kNoExisteTercero);
        m_nit->setFocus();
        return false;
    }
    m_nitValido = nit;
    m_tercero->setText(t.nombre + QStringLiteral("  Nit: ") + PagosUi::nit(nit) + QStringLiteral("-") + t.digito);
    m_datos->setText(QStringLiteral("%1   Tel: %2   %3   %4").arg(t.direccion, t.telefonos, t.email, t.ciudad));
    return true;
}

bool TFrmPagosEquivalente::leer(Pagos::Equivalente *e)
{
    // A NIT already accepted is used as it stands; only when none is cached is the box checked
    // again.
    if (m_nitValido == 0 && !salirNit())
        return false;
    auto monto = [this](QLineEdit *c, double *v) {
        const QString t = c->text().trimmed();
        // An empty box counts as 0.
        const Fmt::Parsed p = Fmt::parseAmount(t.isEmpty() ? QStringLiteral("0") : t);
        if (!p.ok) {
            PagosUi::mostrar(this, p.error);
            c->setFocus();
            return false;
        }
        *v = p.value;
        return true;
    };
    double valor = 0, iva = 0, base = 0;
    // Short-circuits: the first box that is not an amount gets the focus and the rest are not
    // read.
    if (!monto(m_valor, &valor) || !monto(m_iva, &iva) || !monto(m_base, &base))
        return false;
    // The term must be a whole number of days from 0 to 3650; an empty box counts as 0.
    const Fmt::Parsed dias = Fmt::parseInteger(m_plazo->text().trimmed().isEmpty() ? QStringLiteral("0") : m_plazo->text().trimmed(),
                                               0, 3650);
    if (!dias.ok) {
        PagosUi::mostrar(this, dias.error);
        m_plazo->setFocus();
        return false;
    }
    *e = Pagos::Equivalente();
    e->diasPlazo = int(dias.value);
    Pagos::Documento &d = e->documento;
    d.compania = m_compania;
    d.tipoPago = m_tipoPago;
    d.centroCosto = m_centro;
    d.nit = m_nitValido;
    d.fecha = m_fecha->date();
    // A document dated 15/03 with a 30-day term falls due on 14/04.
    d.fechaVencimiento = d.fecha.addDays(e->diasPlazo);
    d.fechaRecibo = d.fecha;
    d.valor = valor;
    d.iva = iva;
    // An empty base box gives no base at all, while a typed 0 gives a base of 0.
    d.baseRetencion = m_base->text().trimmed().isEmpty() ? std::optional<double>() : std::optional<double>(base);
    d.detalle = m_detalle->text().trimmed();
    // One item with quantity 1 and the value as both unit and total price; the VAT stays on the
    // document only.
    Pagos::ItemEquivalente item;
    item.item = 1;
    item.centroCosto = m_centro;
    item.detalle = d.detalle;
    item.cantidad = 1;
    item.valorUnidad = valor;
    item.valorTotal = valor;
    e->items = {item};
    return true;
}

void TFrmPagosEquivalente::siguiente()
{
    Pagos::Equivalente e;
    if (!leer(&e))
        return;
    e.documento.cuentaGasto = TFrmPagosPaso1Cuenta::resolver(this, m_tipo.cuentaDb);
    // Empty means the account choice was cancelled or the database failed; the form stays open.
    if (e.documento.cuentaGasto.isEmpty())
        return;
    TFrmPagosDetalle detalle(e, this);
    if (detalle.exec() == QDialog::Accepted)
        accept();
}
