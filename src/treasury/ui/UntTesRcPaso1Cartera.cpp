/*
 * Looks up a receivable invoice by number and shows its header. On request it lists the accounting
 * movements of that invoice. buscar stores the account and document of the invoice it found and
 * sets m_hay, and contabilidad uses those stored keys. If no lookup has succeeded yet,
 * contabilidad runs buscar first.
 */
#include "UntTesRcPaso1Cartera.h"
#include "AjusteGrid.h"

#include "Format.h"
#include "ProtegerBd.h"
#include "RecibosReport.h"
#include "UntPagosComun.h"
#include "UntTesRcComun.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmTesRcPaso1Cartera::TFrmTesRcPaso1Cartera(const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(RecibosUi::db()), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Cartera Cxc"));
    setObjectName(QStringLiteral("FrmTesRcPaso1Cartera"));
    auto *layout = new QVBoxLayout(this);
    auto *fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Factura No."), this));
    m_numero = new QLineEdit(this);
    m_numero->setMaximumWidth(140);
    fila->addWidget(m_numero);
    auto *buscarBoton = new QPushButton(QStringLiteral("Buscar"), this);
    auto *conta = new QPushButton(QStringLiteral("Contabilidad?"), this);
    buscarBoton->setAutoDefault(false);
    conta->setAutoDefault(false);
    fila->addWidget(buscarBoton);
    fila->addWidget(conta);
    fila->addStretch();
    layout->addLayout(fila);
    m_documento = new QLabel(this);
    m_documento->setWordWrap(true);
    m_documento->setMinimumHeight(48);
    layout->addWidget(m_documento);
    m_grid = PagosUi::nuevaLista({QStringLiteral("Tipo"), QStringLiteral("Numero"), QStringLiteral("Fecha"),
                                  QStringLiteral("Detalle"), QStringLiteral("Debito"), QStringLiteral("Credito")},
                                 this);
    columnaCompleta(m_grid, 3);   // the detail of each movement, whole
    layout->addWidget(m_grid, 1);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setAutoDefault(false);
    pie->addWidget(salir);
    layout->addLayout(pie);
    connect(m_numero, &QLineEdit::returnPressed, this, [this] { buscar(); });
    connect(buscarBoton, &QPushButton::clicked, this, [this] { buscar(); });
    connect(conta, &QPushButton::clicked, this, [this] { contabilidad(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 460);
}

bool TFrmTesRcPaso1Cartera::buscar()
{
    // The previous result is cleared first, so any failure below leaves no stale invoice on
    // screen.
    m_hay = false;
    m_documento->clear();
    m_grid->setRowCount(0);
    const Fmt::Parsed p = Fmt::parseInteger(m_numero->text().trimmed(), 1);
    if (!p.ok) {
        RecibosUi::mostrar(this, RecibosUi::kNumeroInvalido);
        return false;
    }
    RecibosReport::FacturaCxc f;
    // Returns false when protegerBd reports a failed database call. False is also returned for an
    // unreadable number or a missing invoice.
    if (!protegerBd([&] { f = RecibosReport::facturaCxc(m_db, m_compania, int(p.value)); }))
        return false;
    if (!f.existe) {
        RecibosUi::mostrar(this, RecibosReport::facturaNoExiste(int(p.value)));
        return false;
    }
    m_hay = true;
    m_cuenta = f.cuenta;
    m_doc = f.documento;
    m_documento->setText(
        QStringLiteral("Documento %1   Cliente %2 %3\nCuenta %4   Fecha %5   Vence %6   Valor %7   Por Pagar %8   Estado %9")
            .arg(f.documento, PagosUi::nit(f.nit), f.cliente, f.cuenta,
                 Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), f.fecha),
                 Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), f.vencimiento), RecibosUi::monto(f.valor),
                 RecibosUi::monto(f.aPagar), f.status));
    return true;
}

// Uses the last invoice found until buscar succeeds again, even if the number box has since been
// edited.
void TFrmTesRcPaso1Cartera::contabilidad()
{
    if (!m_hay && !buscar())
        return;
    RecibosReport::FacturaCxc f;
    // Only account and document are filled in, as the keys for movimientosFactura.
    f.cuenta = m_cuenta;
    f.documento = m_doc;
    QList<QStringList> filas;
    // A zero debit or credit is shown as an empty cell, so each movement shows only its own side.
    protegerBd([&] {
        for (const RecibosReport::Movimiento &m : RecibosReport::movimientosFactura(m_db, m_compania, f))
            filas << QStringList{m.tipo, QString::number(m.numero), Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), m.fecha),
                                 m.detalle, m.debito != 0 ? RecibosUi::monto(m.debito) : QString(),
                                 m.credito != 0 ? RecibosUi::monto(m.credito) : QString()};
    });
    PagosUi::llenar(m_grid, filas, {1, 4, 5});
}
