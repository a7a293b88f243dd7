/*
 * Shows a dialog that asks for a date range and an order for the daily egress report. On "Aceptar"
 * it checks the range and builds an EgresosReport::Seleccion. Egresos::Generador then produces the
 * relation from the database. The report definition and its record source go to
 * TesEgresos::mostrarInforme for preview. The generation and preview run inside protegerBd.
 */
#include "UntTesEgresosEnt.h"
#include "DateBox.h"

#include "Egresos.h"
#include "EgresosReport.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesEgresos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTesEgresosEnt::TFrmTesEgresosEnt(const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(TesEgresos::db()), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Informe Diario de Egresos"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_desde = new DateBox(QDate::currentDate(), this);
    m_hasta = new DateBox(QDate::currentDate(), this);
    for (QDateEdit *d : {m_desde, m_hasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    form->addRow(QStringLiteral("Fecha Inicial"), m_desde);
    form->addRow(QStringLiteral("Fecha Final"), m_hasta);
    m_orden = new QComboBox(this);
    m_orden->addItems({QStringLiteral("Egresos"), QStringLiteral("Cuenta")});
    form->addRow(QStringLiteral("Orden"), m_orden);
    layout->addLayout(form);
    auto *botones = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Aceptar"), this);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    for (QPushButton *b : {ok, salir})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(ok);
    botones->addWidget(salir);
    layout->addLayout(botones);
    connect(ok, &QPushButton::clicked, this, [this] { informe(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTesEgresosEnt::informe()
{
    // Both dates start at today, so an equal range passes. Only a final date strictly before the
    // initial one is refused, and then nothing is queried.
    if (m_hasta->date() < m_desde->date()) {
        TesEgresos::mostrar(this, QStringLiteral("La Fecha Final es anterior a la Inicial"));
        return;
    }
    EgresosReport::Seleccion s;
    s.compania = m_compania;
    s.desde = m_desde->date();
    s.hasta = m_hasta->date();
    // Index 1 is "Cuenta" in the order the items were added in the constructor. Any other index,
    // including -1 for no selection, gives Egresos order, so reordering the items means changing
    // this test.
    s.orden = m_orden->currentIndex() == 1 ? Egresos::Orden::Cuenta : Egresos::Orden::Egresos;
    protegerBd([&] {
        const Egresos::Relacion r = Egresos::Generador(m_db, UsuarioActual).relacion(s.compania, s.desde, s.hasta, s.orden);
        TesEgresos::mostrarInforme(this, EgresosReport::definicion(m_db, s, r), EgresosReport::fuente(r));
    });
}
