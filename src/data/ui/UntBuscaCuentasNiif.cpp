#include "UntBuscaCuentasNiif.h"

#include "Database.h"
#include "DmContabilidad.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QString CuentaNiifSeleccionada;
QString CuentaNiifSeleccionada2;
QChar ModoCuentasNiif = QLatin1Char('S');

TFrmBuscaCuentasNiif::TFrmBuscaCuentasNiif(QWidget *parent)
    : TFrmBuscaCuentas(parent)
{
    setObjectName(QStringLiteral("FrmBuscaCuentasNiif"));
    CuentaNiifSeleccionada.clear();
    CuentaNiifSeleccionada2.clear();
    try {
        m_niveles = NivelesCuenta::leer(Db::database(Db::kMain));
    } catch (const Db::DbError &) {
    }
    auto *g = new QGridLayout;
    for (int k = 1; k <= 4; ++k) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("LblNivel%1").arg(k));
        g->addWidget(new QLabel(QStringLiteral("Nivel %1").arg(k), this), k - 1, 0);
        g->addWidget(l, k - 1, 1);
        m_lineas << l;
    }
    g->setColumnStretch(1, 1);
    extra()->addLayout(g);
    filtrar(busqueda()->text());   // again, now with this window's rows
}

PlanCuentas::Filtro TFrmBuscaCuentasNiif::filtroBase() const
{
    PlanCuentas::Filtro f;
    if (ModoCuentasNiif == QLatin1Char('N')) {
        f.clase = PlanCuentas::Filtro::Clase::Resumen;
    } else {
        f.clase = PlanCuentas::Filtro::Clase::Movimiento;
        f.porCompania = true;
        f.compania = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    }
    return f;
}

void TFrmBuscaCuentasNiif::alElegir(const QString &cuenta)
{
    CuentaSeleccionada = cuenta;
    CuentaNiifSeleccionada = cuenta;
    CuentaNiifSeleccionada2 = cuenta;
}

QString TFrmBuscaCuentasNiif::nivelTexto(int nivel) const
{
    return nivel >= 1 && nivel <= m_lineas.size() ? m_lineas.at(nivel - 1)->text() : QString();
}

void TFrmBuscaCuentasNiif::alMoverse()
{
    if (m_lineas.isEmpty())
        return;
    const QString codigo = cuentaActual();
    for (int k = 1; k <= 4; ++k) {
        const int largo = m_niveles.largo(k);
        QString texto;
        if (largo > 0 && codigo.size() >= largo) {
            const QString p = codigo.left(largo);
            QVariant nombre;
            try {
                nombre = Db::scalar(Db::database(Db::kMain),
                                    QStringLiteral("SELECT DESCRIPCIONOI FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {p});
            } catch (const Db::DbError &) {
            }
            texto = p + QStringLiteral("   ") + (nombre.isValid() ? Db::valueText(nombre) : QStringLiteral("No fue Creado"));
        }
        m_lineas.at(k - 1)->setText(texto);
    }
}
