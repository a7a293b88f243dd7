/*
 * Lists the instalments paid on one payable of one company and lets the user delete the selected
 * one. The constructor builds a read-only grid that selects one whole row at a time, then fills it
 * through leer inside protegerBd. borrarAbono takes the instalment number from column 0 of the
 * current row and asks for confirmation. It then deletes through CuentasPorPagar and calls leer
 * again, whether or not the instalment was still there.
 */
#include "UntTesAutorizaAbonos.h"

#include "AjusteGrid.h"
#include "Format.h"
#include "Payables.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesAutorizaPagosComun.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmTesAutorizaAbonos::TFrmTesAutorizaAbonos(const QString &compania, int cxp, QWidget *parent)
    : QDialog(parent), m_db(TesAutoriza::db()), m_compania(compania.trimmed()), m_cxp(cxp)
{
    setWindowTitle(QStringLiteral("ABONOS"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Abono"), QStringLiteral("Valor "), QStringLiteral("Fecha"),
                                       QStringLiteral("Numero Solicitud")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    ajustarColumnas(m_grid);
    layout->addWidget(m_grid, 1);
    auto *botones = new QHBoxLayout;
    auto *borrar = new QPushButton(QStringLiteral("Borra Abono"), this);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    for (QPushButton *b : {borrar, salir})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(borrar);
    botones->addWidget(salir);
    layout->addLayout(botones);
    connect(borrar, &QPushButton::clicked, this, [this] { borrarAbono(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    // The grid is filled last, after the buttons exist.
    protegerBd([this] { leer(); });
    resize(480, 320);
}

void TFrmTesAutorizaAbonos::leer()
{
    const QVector<AbonoCxp> abonos = CuentasPorPagar(m_db, UsuarioActual).abonos(m_compania, m_cxp);
    // Clearing first lets leer be called again after a delete without duplicating rows.
    m_grid->setRowCount(0);
    for (const AbonoCxp &a : abonos) {
        const int fila = m_grid->rowCount();
        m_grid->insertRow(fila);
        const QStringList textos = {QString::number(a.numero), TesAutoriza::monto(a.valor),
                                    Fmt::formatDate(QStringLiteral("dd mmm yyyy"), a.fecha.date()),
                                    QString::number(a.solicitudCheque)};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            // Every column except the date (index 2) holds a number, so those columns are
            // right-aligned.
            if (c != 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(fila, c, item);
        }
    }
    // Preselecting the first row means "Borra Abono" works without a click. With no rows the
    // current row stays -1, and borrarAbono then does nothing.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
}

void TFrmTesAutorizaAbonos::borrarAbono()
{
    const int fila = m_grid->currentRow();
    if (fila < 0)
        return;
    // The number is read back from the displayed text of column 0. For example, a cell showing "7"
    // deletes instalment 7.
    const int numero = m_grid->item(fila, 0)->text().toInt();
    if (!TesAutoriza::confirmar(this, QStringLiteral("¿Borrar el abono %1?").arg(numero)))
        return;
    protegerBd([&] {
        if (!CuentasPorPagar(m_db, UsuarioActual).borrarAbono(m_compania, m_cxp, numero))
            TesAutoriza::mostrar(this, QStringLiteral("El abono %1 ya no existe").arg(numero));
        // The list is reread even when the instalment was already gone, so a stale row disappears
        // after the message.
        leer();
    });
}
