/*
 * Lets the user pick a posting account below a given account. resolver is the entry point: it
 * returns the account itself when it is a posting account, and otherwise calls
 * PagosUi::elegirCuentaPago, which by default runs this window modally and returns its choice.
 */
#include "UntPagosPaso1Cuenta.h"

#include "Database.h"
#include "Pagos.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Which window chooses the posting account (tests replace it).
namespace PagosUi {
// Returns an empty string when the window is closed without choosing, because m_cuenta is set only
// in aceptar.
std::function<QString(QWidget *, const QString &)> elegirCuentaPago = [](QWidget *parent, const QString &prefijo) {
    TFrmPagosPaso1Cuenta w(prefijo, parent);
    w.exec();
    return w.cuenta();
};
} // namespace PagosUi

TFrmPagosPaso1Cuenta::TFrmPagosPaso1Cuenta(const QString &prefijo, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Seleccione Cuenta De Pago"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Cuentas de Movimiento de %1").arg(prefijo), this));
    m_grid = PagosUi::nuevaLista({QStringLiteral("Cuenta"), QStringLiteral("Descripciòn")}, this);
    layout->addWidget(m_grid, 1);
    auto *botones = new QHBoxLayout;
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto *ok = new QPushButton(QStringLiteral("&Aceptar"), this);
    for (QPushButton *b : {cancelar, ok})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(cancelar);
    botones->addWidget(ok);
    layout->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] { aceptar(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { aceptar(); });
    QList<QStringList> filas;
    protegerBd([&] {
        for (const Pagos::CuentaPlan &c : Pagos::cuentasMovimientoBajo(PagosUi::db(), prefijo))
            filas << QStringList{c.cuenta, c.descripcion};
    });
    PagosUi::llenar(m_grid, filas);
    resize(560, 420);
}

// Looks for an exact text match in the first column; when there is none it returns false and
// changes nothing.
bool TFrmPagosPaso1Cuenta::elegir(const QString &cuenta)
{
    for (int f = 0; f < m_grid->rowCount(); ++f)
        if (m_grid->item(f, 0)->text() == cuenta) {
            m_grid->setCurrentCell(f, 0);
            aceptar();
            return true;
        }
    return false;
}

void TFrmPagosPaso1Cuenta::aceptar()
{
    const int f = m_grid->currentRow();
    // With no current row nothing is chosen and the window stays open.
    if (f < 0)
        return;
    m_cuenta = m_grid->item(f, 0)->text();
    accept();
}

QString TFrmPagosPaso1Cuenta::resolver(QWidget *parent, const QString &cuentaDb)
{
    bool movimiento = true;
    // A database error returns an empty account, which callers treat as a cancel.
    if (!protegerBd([&] { movimiento = Pagos::esCuentaMovimiento(PagosUi::db(), cuentaDb); }))
        return {};
    return movimiento ? cuentaDb : PagosUi::elegirCuentaPago(parent, cuentaDb);
}
