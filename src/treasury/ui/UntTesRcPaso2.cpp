/*
 * Shows the voucher that a receipt posted. The constructor reads the voucher's date from
 * COMPROBANTECONTABLE and its lines from MOVIMIENTOCONTABLE, using the company, type and number it
 * is given. It then fills the grid and the totals label. imprimir previews the voucher report for
 * that one number. Every database read runs inside protegerBd, and the window keeps only that key
 * and its widgets, so textoTotales and imprimir can be called any time after construction.
 */
#include "UntTesRcPaso2.h"
#include "AjusteGrid.h"

#include "Database.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"
#include "UntTesRcComun.h"
#include "VoucherReport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmTesRcPaso2::TFrmTesRcPaso2(const QString &compania, const QString &tipo, int numero, QWidget *parent)
    : QDialog(parent), m_db(RecibosUi::db()), m_compania(compania), m_tipo(tipo), m_numero(numero)
{
    setWindowTitle(QStringLiteral("Contabilizacion Automatica"));
    setObjectName(QStringLiteral("FrmTesRcPaso2"));
    auto *layout = new QVBoxLayout(this);
    QDate fecha;
    // The date is read first because the header label is built from it; only the date part of the
    // stored timestamp is kept.
    protegerBd([&] {
        fecha = Db::scalar(m_db, QStringLiteral("SELECT FECHA FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {m_compania, m_tipo, m_numero})
                    .toDateTime()
                    .date();
    });
    auto *cabeza = new QLabel(QStringLiteral("Comprobante No. %1     Fecha %2     Tipo %3     Recibo de Caja No. %4")
                                  .arg(numero)
                                  .arg(Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), fecha), tipo)
                                  .arg(numero),
                              this);
    cabeza->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(cabeza);
    m_grid = PagosUi::nuevaLista({QStringLiteral("Item"), QStringLiteral("Cuenta"), QStringLiteral("Detalle"),
                                  QStringLiteral("Debito"), QStringLiteral("Credito"), QStringLiteral("Nit"),
                                  QStringLiteral("Documento"), QStringLiteral("Moneda"), QStringLiteral("Valor Otra Moneda")},
                                 this);
    columnaCompleta(m_grid, 2);   // the detail of each line, whole
    layout->addWidget(m_grid, 1);
    m_totales = new QLabel(this);
    layout->addWidget(m_totales);
    auto *botones = new QHBoxLayout;
    auto *imprimirBoton = new QPushButton(QStringLiteral("Imprimir Recibo de Caja"), this);
    auto *fin = new QPushButton(QStringLiteral("Proceso Terminado"), this);
    imprimirBoton->setAutoDefault(false);
    fin->setAutoDefault(false);
    botones->addWidget(imprimirBoton);
    botones->addStretch();
    botones->addWidget(fin);
    layout->addLayout(botones);
    connect(imprimirBoton, &QPushButton::clicked, this, [this] { imprimir(); });
    // Proceso Terminado only accepts the dialog; nothing is written.
    connect(fin, &QPushButton::clicked, this, &QDialog::accept);

    // Rows are gathered as text and handed to the grid in one call after the query, while the
    // debit and credit sums build up beside them.
    QList<QStringList> filas;
    double debitos = 0, creditos = 0;
    protegerBd([&] {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT ITEM, CUENTA, DETALLE, TIPO, VALOR, NIT, DOCUMENTO, CODIGOMONEDA, "
                                              "VALOROTRAMONEDA FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                              "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                               {m_compania, m_tipo, m_numero});
        while (Db::next(q)) {
            // TIPO "D" marks a debit and every other value counts as a credit. Each amount fills
            // exactly one of the two columns and one of the two totals. For example, a D line of
            // 150.00 fills Debito, leaves Credito empty and adds 150.00 to debitos.
            const bool debito = Db::text(q, 3) == QStringLiteral("D");
            const double valor = q.value(4).toDouble();
            (debito ? debitos : creditos) += valor;
            // A foreign-currency value of zero shows as an empty cell rather than as 0.00.
            const double ajena = q.value(8).toDouble();
            filas << QStringList{QString::number(q.value(0).toInt()),
                                 Db::text(q, 1),
                                 Db::text(q, 2),
                                 debito ? RecibosUi::monto(valor) : QString(),
                                 debito ? QString() : RecibosUi::monto(valor),
                                 PagosUi::nit(q.value(5).toDouble()),
                                 Db::text(q, 6),
                                 Db::text(q, 7),
                                 ajena != 0 ? RecibosUi::monto(ajena) : QString()};
        }
    });
    PagosUi::llenar(m_grid, filas, {0, 3, 4, 5, 8});
    // The totals cover every line read, so a balanced voucher shows equal Debitos and Creditos.
    m_totales->setText(QStringLiteral("Debitos %1    Creditos %2")
                           .arg(RecibosUi::monto(debitos), RecibosUi::monto(creditos)));
    resize(1200, 460);
}

QString TFrmTesRcPaso2::textoTotales() const
{
    return m_totales->text();
}

// The selection's first and last number are both this voucher, so the report covers only it. The
// report definition and its record source are built from the same selection and passed together to
// the preview.
void TFrmTesRcPaso2::imprimir()
{
    VoucherReport::Seleccion s;
    s.compania = m_compania;
    s.tipo = m_tipo;
    s.desde = m_numero;
    s.hasta = m_numero;
    protegerBd([&] { RecibosUi::mostrarInforme(this, VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s)); });
}
