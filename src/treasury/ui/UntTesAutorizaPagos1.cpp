/*
 * Second step of an authorisation: it shows the payable's summary and the company's bank accounts,
 * with the first one preselected. siguiente runs from the button or a double click. It needs a
 * current account, accepts this dialog, and then opens the payment window modally with this
 * dialog's parent as its parent. The payment window runs nested inside siguiente, so the caller's
 * exec on this dialog returns only after the payment window has closed.
 */
#include "UntTesAutorizaPagos1.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesAutorizaPagos2.h"
#include "UntTesAutorizaPagosComun.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmTesAutorizaPagos1::TFrmTesAutorizaPagos1(const QString &compania, int cxp, QWidget *parent)
    : QDialog(parent), m_db(TesAutoriza::db()), m_compania(compania.trimmed()), m_cxp(cxp)
{
    setWindowTitle(QStringLiteral("Seleccion Fondo Para el Pago"));
    auto *layout = new QVBoxLayout(this);
    m_resumen = new QLabel(this);
    m_resumen->setWordWrap(true);
    layout->addWidget(m_resumen);
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Sucursal"),
                                       QStringLiteral("NombreBanco"), QStringLiteral("Nombre")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    ajustarColumnas(m_grid);
    layout->addWidget(m_grid, 1);

    auto *botones = new QHBoxLayout;
    auto *cancelar = new QPushButton(QStringLiteral("<< &Cancelar"), this);
    auto *siguiente = new QPushButton(QStringLiteral(">> &Siguente"), this);
    for (QPushButton *b : {cancelar, siguiente})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(cancelar);
    botones->addWidget(siguiente);
    layout->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(siguiente, &QPushButton::clicked, this, [this] { this->siguiente(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { this->siguiente(); });

    protegerBd([this] { leer(); });
    resize(720, 380);
}

void TFrmTesAutorizaPagos1::leer()
{
    // If the payable cannot be read, the summary label is left unchanged.
    if (const auto c = CuentasPorPagar(m_db, UsuarioActual).leer(m_compania, m_cxp))
        m_resumen->setText(TesAutoriza::resumen(m_db, *c));
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT B.CUENTABANCARIA, B.SUCURSAL, T.RAZONSOCIAL, C.NOMBRE "
                                                "FROM CUENTABANCARIA B LEFT JOIN TERCEROS T ON T.NIT = B.NITBANCO "
                                                "LEFT JOIN COMPANIA C ON C.CODIGOCOMPANIA = B.CODIGOCOMPANIA "
                                                "WHERE B.CODIGOCOMPANIA = ? ORDER BY B.CUENTABANCARIA"),
                           {m_compania});
    // Clearing first keeps repeated reads from appending rows.
    m_grid->setRowCount(0);
    while (Db::next(q)) {
        const int fila = m_grid->rowCount();
        m_grid->insertRow(fila);
        // The four cells follow the query's column order. The LEFT JOINs can leave the bank name
        // or company name empty.
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(fila, c, new QTableWidgetItem(Db::text(q, c)));
    }
    // Preselecting the first row makes cuentaActual non-empty whenever the company has an account.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
}

QString TFrmTesAutorizaPagos1::cuentaActual() const
{
    const int fila = m_grid->currentRow();
    return fila >= 0 && m_grid->item(fila, 0) ? m_grid->item(fila, 0)->text() : QString();
}

bool TFrmTesAutorizaPagos1::seleccionarCuenta(const QString &cuenta)
{
    for (int fila = 0; fila < m_grid->rowCount(); ++fila)
        if (m_grid->item(fila, 0)->text() == cuenta.trimmed()) {
            m_grid->setCurrentCell(fila, 0);
            return true;
        }
    return false;
}

void TFrmTesAutorizaPagos1::siguiente()
{
    const QString cuenta = cuentaActual();
    // An empty account means no row is current, which in practice is an empty list, so the message
    // speaks of no bank accounts.
    if (cuenta.isEmpty()) {
        TesAutoriza::mostrar(this, QStringLiteral("La compañía %1 no tiene cuentas bancarias").arg(m_compania));
        return;
    }
    // Accepting before opening hides this dialog while the payment window is up.
    accept();
    // parentWidget() makes the payment window a child of the list window rather than of the hidden
    // fund dialog.
    TFrmTesAutorizaPagos2 pago(m_compania, m_cxp, cuenta, parentWidget());
    pago.exec();
}
