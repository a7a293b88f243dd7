/*
 * Holds the company navigator, a combo of the company's payment types of class "D" and an optional
 * cost centre, and opens the next windows from them. Changing company reloads the combo, and each
 * change of the combo looks up the type's debit and credit accounts for the label under it. The
 * two buttons that work on one type check first that one is chosen. They pass the company, the
 * type's item number and the trimmed cost centre to the supplier-documents window or the
 * equivalent-document window. The batch-sheet window gets only the company.
 */
#include "UntPagos.h"

#include "Database.h"
#include "Pagos.h"
#include "ProtegerBd.h"
#include "UntPagosComun.h"
#include "UntPagosEquivalente.h"
#include "UntPagosPaso1Facturas.h"
#include "UntPagosPlanilla.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPagos::TFrmPagos(QWidget *parent) : QDialog(parent), m_db(PagosUi::db())
{
    setWindowTitle(QStringLiteral("Documentos de Pago En Linea"));
    auto *layout = new QVBoxLayout(this);
    m_navegador = new NavegadorCompania(this);
    layout->addWidget(m_navegador);

    auto *grupo = new QGroupBox(this);
    auto *form = new QFormLayout(grupo);
    m_tipos = new QComboBox(grupo);
    m_tipos->setMinimumWidth(420);
    form->addRow(QStringLiteral("Tipo De Pago?"), m_tipos);
    m_cuentas = new QLabel(grupo);
    form->addRow(QString(), m_cuentas);
    auto *centro = new QHBoxLayout;
    auto *centroBoton = new QPushButton(QStringLiteral("Centro Costos?"), grupo);
    centroBoton->setAutoDefault(false);
    m_centroTexto = new QLabel(grupo);
    m_centroTexto->setMinimumWidth(260);
    auto *quitar = new QPushButton(QStringLiteral("Sin Centro"), grupo);
    quitar->setAutoDefault(false);
    centro->addWidget(centroBoton);
    centro->addWidget(m_centroTexto, 1);
    centro->addWidget(quitar);
    form->addRow(QString(), centro);
    layout->addWidget(grupo);

    auto *botones = new QHBoxLayout;
    auto *equiv = new QPushButton(QStringLiteral("Documento Equivalente a Factura"), this);
    auto *plan = new QPushButton(QStringLiteral(">> Causar Por Planilla"), this);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    auto *sig = new QPushButton(QStringLiteral(">> Siguiente"), this);
    // With auto-default off, pressing Enter in the combo does not fire whichever button is
    // focused.
    for (QPushButton *b : {equiv, plan, salir, sig})
        b->setAutoDefault(false);
    botones->addWidget(equiv);
    botones->addWidget(plan);
    botones->addStretch();
    botones->addWidget(salir);
    botones->addWidget(sig);
    layout->addLayout(botones);
    layout->addStretch();

    connect(centroBoton, &QPushButton::clicked, this, [this] {
        QString c;
        if (PagosUi::buscarCentroCosto(this, &c))
            setCentroCosto(c);
    });
    connect(quitar, &QPushButton::clicked, this, [this] { setCentroCosto({}); });
    connect(sig, &QPushButton::clicked, this, [this] { siguiente(); });
    connect(equiv, &QPushButton::clicked, this, [this] { equivalente(); });
    connect(plan, &QPushButton::clicked, this, [this] { planilla(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    // The navigator emits only when the company really changes, so the list is rebuilt just then.
    connect(m_navegador, &NavegadorCompania::cambio, this, [this] { leerTipos(); });
    // This runs again each time leerTipos clears and refills the combo. With no item chosen,
    // tipoPago() is 0 and the label depends on what Pagos::tipoPago returns for it.
    connect(m_tipos, &QComboBox::currentIndexChanged, this, [this] {
        protegerBd([this] {
            const auto t = Pagos::tipoPago(m_db, compania(), tipoPago());
            m_cuentas->setText(t ? QStringLiteral("Cuenta Debito %1   Cuenta Credito %2").arg(t->cuentaDb, t->cuentaCr)
                                 : QString());
        });
    });
    // The navigator emits nothing while it is being built, so the first company's types are read
    // here.
    leerTipos();
    setCentroCosto({});
    resize(760, 260);
}

QString TFrmPagos::compania() const
{
    return m_navegador->compania();
}

void TFrmPagos::leerTipos()
{
    m_tipos->clear();
    protegerBd([this] {
        // Each entry shows "item  description" and keeps the item number as its data, which
        // tipoPago() and elegirTipoPago() use.
        for (const Pagos::TipoPago &t : Pagos::tiposPago(m_db, compania(), QStringLiteral("D")))
            m_tipos->addItem(QStringLiteral("%1  %2").arg(t.item).arg(t.descripcion), t.item);
    });
}

int TFrmPagos::tipoPago() const
{
    // An empty combo has no current data, and toInt() of that gives 0.
    return m_tipos->currentData().toInt();
}

bool TFrmPagos::elegirTipoPago(int item)
{
    const int i = m_tipos->findData(item);
    // When the item is not in the list, findData gives -1, which clears the selection, and false
    // is returned.
    m_tipos->setCurrentIndex(i);
    return i >= 0;
}

void TFrmPagos::setCentroCosto(const QString &c)
{
    m_centro = c.trimmed();
    m_centroTexto->setText(m_centro.isEmpty() ? QStringLiteral("Sin Centro de Costos") : m_centro);
}

bool TFrmPagos::listo()
{
    // Item numbers are taken as positive, so 0 (nothing chosen) stops the step with the standard
    // message.
    if (tipoPago() <= 0) {
        PagosUi::mostrar(this, Pagos::kTipoPagoNoExiste);
        return false;
    }
    return true;
}

void TFrmPagos::siguiente()
{
    if (!listo())
        return;
    // Each window is modal and lives only while exec() runs, so it gets the values chosen at the
    // moment of the click.
    TFrmPagosPaso1Facturas w(compania(), tipoPago(), m_centro, this);
    w.exec();
}

void TFrmPagos::equivalente()
{
    if (!listo())
        return;
    TFrmPagosEquivalente w(compania(), tipoPago(), m_centro, this);
    w.exec();
}

void TFrmPagos::planilla()
{
    TFrmPagosPlanilla w(compania(), this);
    w.exec();
}
