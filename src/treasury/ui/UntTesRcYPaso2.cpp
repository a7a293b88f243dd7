/*
 * Shows the voucher lines a posted cash receipt produced, read-only, with its debit and credit
 * totals. It can also open the printed receipt's preview. The lines arrive already built, so the
 * dialog only lays them out: one grid row per line, in the order given. "Proceso Terminado" closes
 * the dialog with accept.
 */
#include "UntTesRcYPaso2.h"

#include "AjusteGrid.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"
#include "UntTesRcY.h"
#include "UntTesReciboCajaY.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmTesRcPaso2Y::TFrmTesRcPaso2Y(const QString &compania, const QString &tipo, int numero, const QDate &fecha,
                                 const QVector<VoucherLine> &lineas, QWidget *parent)
    : QDialog(parent), m_compania(compania), m_numero(numero)
{
    setWindowTitle(QStringLiteral("Contabilizacion Automatica"));
    auto *layout = new QVBoxLayout(this);
    // QString::arg replaces every occurrence of the lowest-numbered marker, so the receipt number
    // fills both %2 places: the voucher number and the receipt number shown are the same value.
    layout->addWidget(new QLabel(QStringLiteral("Comprobante: %1 %2     Fecha: %3     Recibo de Caja No. %2")
                                     .arg(tipo)
                                     .arg(numero)
                                     .arg(fecha.toString(QStringLiteral("dd/MM/yyyy"))),
                                 this));
    m_grid = new QTableWidget(0, 6, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Documento"), QStringLiteral("Nit"),
                                       QStringLiteral("Debito"), QStringLiteral("Credito"), QStringLiteral("Detalle")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    // Running totals for the footer, summed from the same values the grid shows.
    double db = 0, cr = 0;
    for (const VoucherLine &l : lineas) {
        const int f = m_grid->rowCount();
        m_grid->insertRow(f);
        const bool debito = l.tipo == QLatin1Char('D');
        (debito ? db : cr) += l.valor;
        // A nit of zero or less leaves the Nit cell blank, and each amount goes in only one of the
        // Debito or Credito columns.
        const QStringList t = {l.cuenta.trimmed(), l.documento, l.nit > 0 ? PagosUi::nit(l.nit) : QString(),
                               debito ? TesRcY::monto(l.valor) : QString(), debito ? QString() : TesRcY::monto(l.valor),
                               l.detalle};
        for (int c = 0; c < t.size(); ++c) {
            auto *i = new QTableWidgetItem(t.at(c));
            // Columns 2 to 4 (Nit, Debito, Credito) hold numbers, so they are right-aligned.
            if (c >= 2 && c <= 4)
                i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(f, c, i);
        }
    }
    ajustarColumnas(m_grid);
    columnaCompleta(m_grid, 5);   // the cash line's detail names every document
    layout->addWidget(m_grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("Total Debitos: %1     Total Creditos: %2")
                                     .arg(TesRcY::monto(db), TesRcY::monto(cr)),
                                 this));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir Recibo de Caja"), this);
    auto *terminar = new QPushButton(QStringLiteral("Proceso Terminado"), this);
    // Without this, the print button could become the dialog's default and Enter would start a
    // preview instead of finishing.
    imprimir->setAutoDefault(false);
    botones->addWidget(imprimir);
    botones->addWidget(terminar);
    layout->addLayout(botones);
    // A lambda with an explicit this-> is needed because the local button pointer named imprimir
    // hides the member function of the same name.
    connect(imprimir, &QPushButton::clicked, this, [this] { this->imprimir(); });
    connect(terminar, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 420);
}

void TFrmTesRcPaso2Y::imprimir()
{
    // The preview reads the receipt back by company and number, so it only finds what was already
    // written before this dialog opened.
    protegerBd([this] { TFrmTesReciboCajaY::previsualizar(this, m_compania, m_numero); });
}
