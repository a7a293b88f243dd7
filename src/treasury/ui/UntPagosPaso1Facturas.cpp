/*
 * Lists the payables of one supplier for a company and starts work on them. The supplier, chosen
 * with the PROVEEDOR button, lives in m_nit, where 0 means none. leer refills the grid and tries
 * to keep the same payable selected. Nueva Factura opens TFrmPagosPaso1 with a blank document, a
 * double click reopens it with the stored document of the selected payable, and the print buttons
 * show reports for the selected payable. Every action that needs a payable does nothing when none
 * is selected.
 */
#include "UntPagosPaso1Facturas.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Pagos.h"
#include "PagosReport.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"
#include "UntPagosPaso1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmPagosPaso1Facturas::TFrmPagosPaso1Facturas(const QString &compania, int tipoPago, const QString &centroCosto,
                                               QWidget *parent)
    : QDialog(parent), m_db(PagosUi::db()), m_compania(compania), m_tipoPago(tipoPago), m_centro(centroCosto)
{
    setWindowTitle(QStringLiteral("Facturas del Cliente En El SISTEMA"));
    auto *layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    auto *prov = new QPushButton(QStringLiteral("PROVEEDOR"), this);
    prov->setAutoDefault(false);
    m_proveedor = new QLabel(QStringLiteral("Proveedor Sin Seleccionar"), this);
    arriba->addWidget(prov);
    arriba->addWidget(m_proveedor, 1);
    layout->addLayout(arriba);

    m_grid = PagosUi::nuevaLista({QStringLiteral("Cuenta x Pagar"), QStringLiteral("Documento"), QStringLiteral("Fecha"),
                                  QStringLiteral("Vence"), QStringLiteral("Valor"), QStringLiteral("Iva"),
                                  QStringLiteral("NC")},
                                 this);
    m_grid->setToolTip(QStringLiteral("Doble Click Reprocesa Factura"));
    layout->addWidget(m_grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("Doble Click Reprocesa Factura"), this));

    auto *botones = new QHBoxLayout;
    auto *cc = new QPushButton(QStringLiteral("Imprime Cuenta Cobro"), this);
    auto *de = new QPushButton(QStringLiteral("Imprime Documento Equivalente"), this);
    auto *salir = new QPushButton(QStringLiteral("<< &Salir"), this);
    auto *nueva = new QPushButton(QStringLiteral("Nueva Factura >>"), this);
    for (QPushButton *b : {cc, de, salir, nueva})
        b->setAutoDefault(false);
    botones->addWidget(cc);
    botones->addWidget(de);
    botones->addStretch();
    botones->addWidget(salir);
    botones->addWidget(nueva);
    layout->addLayout(botones);

    connect(prov, &QPushButton::clicked, this, [this] { elegirProveedor(); });
    connect(nueva, &QPushButton::clicked, this, [this] { nuevaFactura(); });
    connect(cc, &QPushButton::clicked, this, [this] { imprimeCuentaCobro(); });
    connect(de, &QPushButton::clicked, this, [this] { imprimeDocumentoEquivalente(); });
    // Salir accepts the window rather than rejecting it.
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { reprocesar(); });
    resize(820, 460);
}

QString TFrmPagosPaso1Facturas::textoProveedor() const
{
    return m_proveedor->text();
}

void TFrmPagosPaso1Facturas::elegirProveedor()
{
    double nit = 0;
    if (PagosUi::buscarTercero(this, &nit))
        setProveedor(nit);
}

void TFrmPagosPaso1Facturas::setProveedor(double nit)
{
    m_nit = nit;
    protegerBd([this] {
        const Pagos::DatosTercero t = Pagos::datosTercero(m_db, m_nit);
        // A NIT of 0 puts back the "no supplier" caption; any other shows name, NIT and check
        // digit.
        m_proveedor->setText(m_nit == 0 ? QStringLiteral("Proveedor Sin Seleccionar")
                                        : t.nombre + QStringLiteral("  Nit: ") + PagosUi::nit(m_nit)
                                              + QStringLiteral("-") + t.digito);
    });
    leer();
}

void TFrmPagosPaso1Facturas::leer()
{
    // The selected payable number is remembered before the refill and selected again afterwards;
    // when it is no longer listed, seleccionarCxp changes nothing.
    const int antes = cxpActual();
    QList<QStringList> filas;
    protegerBd([&] {
        // With no supplier the list stays empty and the grid is cleared.
        if (m_nit == 0)
            return;
        for (const Pagos::FacturaCompra &f : Pagos::facturasProveedor(m_db, m_compania, m_nit))
            filas << QStringList{QString::number(f.cxp),
                                 f.numero,
                                 f.fecha.toString(QStringLiteral("dd/MM/yyyy")),
                                 f.fechaVencimiento.toString(QStringLiteral("dd/MM/yyyy")),
                                 PagosUi::monto(f.valor),
                                 PagosUi::monto(f.valorIva),
                                 f.notaCredito ? QStringLiteral("S") : QStringLiteral("N")};
    });
    PagosUi::llenar(m_grid, filas, {0, 4, 5});
    seleccionarCxp(antes);
}

int TFrmPagosPaso1Facturas::cxpActual() const
{
    const int f = m_grid->currentRow();
    // A missing row or cell gives 0, which every caller treats as no selection.
    return f >= 0 && m_grid->item(f, 0) ? m_grid->item(f, 0)->text().toInt() : 0;
}

bool TFrmPagosPaso1Facturas::seleccionarCxp(int cxp)
{
    for (int f = 0; f < m_grid->rowCount(); ++f)
        if (m_grid->item(f, 0)->text().toInt() == cxp) {
            m_grid->setCurrentCell(f, 0);
            return true;
        }
    return false;
}

void TFrmPagosPaso1Facturas::nuevaFactura()
{
    // With no supplier yet the search opens first; cancelling it leaves without opening the
    // document.
    if (m_nit == 0) {
        elegirProveedor();
        if (m_nit == 0)
            return;
    }
    Pagos::Documento d;
    d.compania = m_compania;
    d.tipoPago = m_tipoPago;
    d.centroCosto = m_centro;
    d.nit = m_nit;
    d.fecha = PagosUi::fechaDocumento(this, QDate::currentDate());
    d.fechaVencimiento = d.fecha;
    d.fechaRecibo = d.fecha;
    int escrita = 0;
    {
        // The inner block destroys the window before the list is reloaded; escrita is taken from
        // it while it still exists.
        TFrmPagosPaso1 w(d, this);
        w.exec();
        escrita = w.cxp();
    }
    leer();
    // The newly written payable becomes current when it appears in the refreshed list.
    seleccionarCxp(escrita);
}

void TFrmPagosPaso1Facturas::reprocesar()
{
    const int cxp = cxpActual();
    if (cxp == 0)
        return;
    std::optional<Pagos::Documento> d;
    // A database error or a payable with no stored document ends here silently.
    if (!protegerBd([&] { d = Pagos::documentoDeCxp(m_db, m_compania, cxp); }) || !d)
        return;
    // The document is booked again under the payment type chosen on the first form.
    if (m_tipoPago > 0)
        d->tipoPago = m_tipoPago;
    {
        TFrmPagosPaso1 w(*d, this);
        w.exec();
    }
    // Reloads whether or not the document was saved, so changed values show.
    leer();
}

void TFrmPagosPaso1Facturas::imprimeCuentaCobro()
{
    const int cxp = cxpActual();
    if (cxp == 0)
        return;
    protegerBd([&] {
        // The report source is keyed by company and payable number.
        PagosUi::mostrarInforme(this, PagosReport::cuentaCobro(), PagosReport::fuente(m_db, {m_compania, cxp}));
    });
}

void TFrmPagosPaso1Facturas::imprimeDocumentoEquivalente()
{
    const int cxp = cxpActual();
    if (cxp == 0)
        return;
    protegerBd([&] {
        PagosUi::mostrarInforme(this, PagosReport::documentoEquivalente(), PagosReport::fuente(m_db, {m_compania, cxp}));
    });
}
