/*
 * Shows one posted voucher of MOVIMIENTOCONTABLE, picked by company, voucher type and number, as a
 * list with its debit and credit totals. The constructor reads every line in ITEM order. It puts
 * each VALOR in the Debito or the Credito column by its TIPO and adds it to m_debitos or
 * m_creditos, which the totals label and the debitos/creditos getters expose. terminado previews
 * the voucher report for that single number and then closes the dialog with accept.
 */
#include "UntPagosPaso2.h"

#include "Database.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"
#include "VoucherReport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmPagosPaso2::TFrmPagosPaso2(const QString &compania, const QString &tipo, int numero, QWidget *parent)
    : QDialog(parent), m_db(PagosUi::db()), m_compania(compania), m_tipo(tipo), m_numero(numero)
{
    setWindowTitle(QStringLiteral("Contabilizacion Automatica"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Comprobante %1 - %2").arg(tipo).arg(numero), this));
    m_grid = PagosUi::nuevaLista({QStringLiteral("Item"), QStringLiteral("Cuenta"), QStringLiteral("Detalle"),
                                  QStringLiteral("Debito"), QStringLiteral("Credito"), QStringLiteral("Nit"),
                                  QStringLiteral("Centro Costo"), QStringLiteral("Base Iva")},
                                 this);
    layout->addWidget(m_grid, 1);
    m_totales = new QLabel(this);
    layout->addWidget(m_totales);
    auto *botones = new QHBoxLayout;
    auto *fin = new QPushButton(QStringLiteral("Proceso &Terminado"), this);
    fin->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(fin);
    layout->addLayout(botones);
    connect(fin, &QPushButton::clicked, this, [this] { terminado(); });

    QList<QStringList> filas;
    protegerBd([&] {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT ITEM, CUENTA, DETALLE, TIPO, VALOR, NIT, CODIGOCENTROCOSTO, BASEIVA "
                                              "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                              "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                               {m_compania, m_tipo, m_numero});
        while (Db::next(q)) {
            // Only a TIPO of exactly "D" after trimming counts as a debit; any other value, blank
            // included, is shown and summed as a credit.
            const bool debito = Db::text(q, 3).trimmed() == QStringLiteral("D");
            const double valor = q.value(4).toDouble();
            (debito ? m_debitos : m_creditos) += valor;
            filas << QStringList{QString::number(q.value(0).toInt()),
                                 Db::text(q, 1).trimmed(),
                                 Db::text(q, 2).trimmed(),
                                 debito ? PagosUi::monto(valor) : QString(),
                                 debito ? QString() : PagosUi::monto(valor),
                                 PagosUi::nit(q.value(5).toDouble()),
                                 Db::text(q, 6).trimmed(),
                                 PagosUi::monto(q.value(7).toDouble())};
        }
    });
    // Indexes 0, 3, 4, 5 and 7 are the Item, Debito, Credito, Nit and Base Iva columns, the
    // numeric ones.
    PagosUi::llenar(m_grid, filas, {0, 3, 4, 5, 7});
    m_totales->setText(QStringLiteral("Debitos %1    Creditos %2")
                           .arg(PagosUi::monto(m_debitos), PagosUi::monto(m_creditos)));
    resize(1060, 420);
}

QString TFrmPagosPaso2::textoTotales() const
{
    return m_totales->text();
}

void TFrmPagosPaso2::terminado()
{
    VoucherReport::Seleccion s;
    s.compania = m_compania;
    s.tipo = m_tipo;
    // Setting desde and hasta to the same number limits the report to this voucher alone.
    s.desde = m_numero;
    s.hasta = m_numero;
    protegerBd([&] { PagosUi::mostrarInforme(this, VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s)); });
    // The dialog is accepted whether or not protegerBd managed to build and show the report.
    accept();
}
