/*
 * Reviews one payable. revisar reads it and opens this window, or offers the creation window when
 * it is missing. The constructor fills the header fields from the CuentaPorPagar copy kept in
 * m_cxp and loads the ledger grid through contabilidad. saldo refreshes the balance label and
 * m_cxp.pagado from the database. m_cxp is the baseline that guardar compares the four editable
 * fields against, and done runs guardar first, so every way of closing the window tries to save.
 */
#include "UntTesAutorizaPagosCartera.h"

#include "AjusteGrid.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesAutorizaCreaCxp.h"
#include "UntTesAutorizaPagosComun.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

void TFrmTesAutorizaPagosCartera::revisar(QWidget *parent, const QString &compania, int cxp)
{
    // Stays empty when leer finds nothing; when protegerBd returns false the method stops without
    // offering creation.
    std::optional<CuentaPorPagar> c;
    if (!protegerBd([&] { c = CuentasPorPagar(TesAutoriza::db(), UsuarioActual).leer(compania, cxp); }))
        return;
    if (c) {
        TFrmTesAutorizaPagosCartera review(*c, parent);
        review.exec();
        return;
    }
    // Only a missing payable reaches this point; answering No ends here without opening anything.
    if (!TesAutoriza::confirmar(parent, QStringLiteral("Factura No Existe.  Crear Documento?")))
        return;
    TFrmTesAutorizaCreaCxp crear(compania, cxp, parent);
    crear.exec();
}

TFrmTesAutorizaPagosCartera::TFrmTesAutorizaPagosCartera(const CuentaPorPagar &c, QWidget *parent)
    : QDialog(parent), m_db(TesAutoriza::db()), m_cxp(c)
{
    setWindowTitle(QStringLiteral("Cartera Cxp"));
    auto *layout = new QVBoxLayout(this);
    auto *datos = new QGridLayout;
    m_nit = new QLineEdit(TesAutoriza::nit(c.nit), this);
    m_documento = new QLineEdit(c.numeroDocumento, this);
    m_documento->setMaxLength(10);
    m_cuenta = new QLineEdit(c.cuentaCausada, this);
    m_cuenta->setMaxLength(16);
    m_pagado = new QComboBox(this);
    m_pagado->addItem(QStringLiteral("Si"), QStringLiteral("S"));
    m_pagado->addItem(QStringLiteral("No"), QStringLiteral("N"));
    // The combo's item data holds the stored codes "S" and "N"; any stored value other than "S"
    // shows as "No".
    m_pagado->setCurrentIndex(c.pagado == QLatin1String("S") ? 0 : 1);
    datos->addWidget(new QLabel(QStringLiteral("Consecutivo : %1").arg(c.consecutivo), this), 0, 0, 1, 2);
    m_saldo = new QLabel(QStringLiteral("Saldo : ") + TesAutoriza::monto(c.saldo), this);
    datos->addWidget(m_saldo, 0, 2, 1, 2);
    datos->addWidget(new QLabel(QStringLiteral("Nit :"), this), 1, 0);
    datos->addWidget(m_nit, 1, 1);
    datos->addWidget(new QLabel(QStringLiteral("Documento :"), this), 1, 2);
    datos->addWidget(m_documento, 1, 3);
    datos->addWidget(new QLabel(QStringLiteral("Cuenta :"), this), 2, 0);
    datos->addWidget(m_cuenta, 2, 1);
    datos->addWidget(new QLabel(QStringLiteral("Pagado?"), this), 2, 2);
    datos->addWidget(m_pagado, 2, 3);
    datos->setColumnStretch(4, 1);
    layout->addLayout(datos);

    m_grid = new QTableWidget(0, 9, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Tipo"), QStringLiteral("Numero"),
                                       QStringLiteral("Documento"), QStringLiteral("Detalle"), QStringLiteral("Debito"),
                                       QStringLiteral("Credito"), QStringLiteral("Nit"), QStringLiteral("Nombre")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    ajustarColumnas(m_grid);
    layout->addWidget(m_grid, 1);

    auto *botones = new QHBoxLayout;
    auto *bContabilidad = new QPushButton(QStringLiteral("Contabilidad?"), this);
    auto *bSaldo = new QPushButton(QStringLiteral("Saldo"), this);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    for (QPushButton *b : {bContabilidad, bSaldo, salir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    // The stretch goes in at index 2, so "Salir" sits alone at the right, after "Contabilidad?"
    // and "Saldo".
    botones->insertStretch(2);
    layout->addLayout(botones);
    connect(bContabilidad, &QPushButton::clicked, this, [this] { this->contabilidad(); });
    connect(bSaldo, &QPushButton::clicked, this, [this] { this->saldo(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);

    // Loads the ledger lines once on opening; the button reloads them on demand.
    contabilidad();
    resize(1000, 480);
}

void TFrmTesAutorizaPagosCartera::contabilidad()
{
    protegerBd([this] {
        const QVector<LineaCxp> lineas =
            CuentasPorPagar(m_db, UsuarioActual).lineasContables(m_cxp.compania, m_cxp.consecutivo);
        // Clearing before refilling makes a second press replace the rows instead of appending
        // them; an empty result leaves an empty grid.
        m_grid->setRowCount(0);
        for (const LineaCxp &l : lineas) {
            const int fila = m_grid->rowCount();
            m_grid->insertRow(fila);
            const QStringList textos = {l.fecha.date().toString(QStringLiteral("dd/MM/yyyy")),
                                        l.tipoComprobante,
                                        QString::number(l.numeroComprobante),
                                        l.documento,
                                        l.detalle,
                                        TesAutoriza::monto(l.debito),
                                        TesAutoriza::monto(l.credito),
                                        nitConDigito(l.nit),
                                        l.nombre};
            for (int c = 0; c < textos.size(); ++c) {
                auto *item = new QTableWidgetItem(textos.at(c));
                // Columns 2, 5, 6 and 7 are Numero, Debito, Credito and Nit, the numeric ones.
                if (c == 2 || c == 5 || c == 6 || c == 7)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_grid->setItem(fila, c, item);
            }
        }
        });
}

void TFrmTesAutorizaPagosCartera::saldo()
{
    protegerBd([this] {
        CuentasPorPagar cxp(m_db, UsuarioActual);
        // The returned value is the ledger balance, and the label switches from the stored "Saldo"
        // to "Saldo Contable".
        const double saldo = cxp.refrescarSiHaySaldo(m_cxp.compania, m_cxp.consecutivo);
        m_saldo->setText(QStringLiteral("Saldo Contable : ") + TesAutoriza::monto(saldo));
        // A positive balance means something is still owed, so the combo moves to "No"; a zero or
        // negative balance leaves the user's choice alone.
        if (saldo > 0)
            m_pagado->setCurrentIndex(1);
        // Example: the window opened with "S", the database now holds "N" and the combo was moved
        // to "No"; with the baseline now "N", guardar finds no change in that field.
        if (const auto c = cxp.leer(m_cxp.compania, m_cxp.consecutivo))
            m_cxp.pagado = c->pagado;   // what the database has now: not a change of the user's
    });
}

QString TFrmTesAutorizaPagosCartera::textoSaldo() const
{
    return m_saldo->text();
}

bool TFrmTesAutorizaPagosCartera::guardar()
{
    CambiosCxp c;
    QString error;
    // validarNit both checks the typed text and parses it into c.nit; a refusal shows its message
    // and puts the cursor back on the nit.
    if (!validarNit(m_nit->text().trimmed(), &error, &c.nit)) {
        TesAutoriza::mostrar(this, error);
        m_nit->setFocus();
        return false;
    }
    c.documento = m_documento->text().trimmed();
    c.cuenta = m_cuenta->text().trimmed();
    c.pagado = m_pagado->currentData().toString();
    // The nit is compared as a number through sameAmount, the other fields as trimmed text; when
    // all four match the baseline, nothing is written and the close goes ahead.
    if (Fmt::sameAmount(c.nit, m_cxp.nit) && c.documento == m_cxp.numeroDocumento && c.cuenta == m_cxp.cuentaCausada
        && c.pagado == m_cxp.pagado)
        return true;   // nothing changed
    ResultadoCxp r;
    // A false from protegerBd or a refused ResultadoCxp keeps the window open; r.mensaje carries
    // the refusal's reason.
    if (!protegerBd([&] { r = CuentasPorPagar(m_db, UsuarioActual).guardarCambios(m_cxp.compania, m_cxp.consecutivo, c); }))
        return false;
    if (!r) {
        TesAutoriza::mostrar(this, r.mensaje);
        return false;
    }
    // Moving the baseline to the saved values makes a later guardar see no change, so the same
    // values are not written twice.
    m_cxp.nit = c.nit;
    m_cxp.numeroDocumento = c.documento;
    m_cxp.cuentaCausada = c.cuenta;
    m_cxp.pagado = c.pagado;
    return true;
}

void TFrmTesAutorizaPagosCartera::done(int result)
{
    // Salir (accept) and Escape or the close box (reject) both end here; a failed save cancels the
    // close.
    if (!guardar())
        return;
    QDialog::done(result);
}
