#include "UntTiposdeComprobantes.h"

#include "Database.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmTiposdeComprobantes::TFrmTiposdeComprobantes(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("TIPOCOMPROBANTE"), QStringLiteral("CODIGOTIPOCOMPROBANTE"), parent)
{
    setWindowTitle(QStringLiteral("Tipos de Comprobantes"));
    setObjectName(QStringLiteral("FrmTiposdeComprobantes"));
    setAlcance(Alcance::DeLaCompania);
    setColumnas({{QStringLiteral("CODIGOTIPOCOMPROBANTE"), QStringLiteral("Codigo"), 80},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripciòn"), 300},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo Comprobante"), 130},
                 {QStringLiteral("CONSECUTIVO"), QStringLiteral("Consecutivo"), 90, {}, true}});

    // The companies: a read-only catalogue embedded in this window.
    auto *grupo = new QGroupBox(QStringLiteral("Empresas"), this);
    m_empresas = new TFrmCatalogo(QStringLiteral("COMPANIA"), QStringLiteral("CODIGOCOMPANIA"), grupo);
    m_empresas->setWindowFlags(Qt::Widget);
    m_empresas->setAlcance(Alcance::SonCompanias);
    m_empresas->setColumnas({{QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("Codigo"), 70},
                             {QStringLiteral("NOMBRE"), QStringLiteral("Descripciòn"), 320}});
    m_empresas->setSoloLectura(true);
    m_empresas->findChild<QPushButton *>(QStringLiteral("BtnSalir"))->hide();
    m_empresas->grid()->setMaximumHeight(fontMetrics().height() * 7);
    m_empresas->abrir();
    auto *l = new QVBoxLayout(grupo);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(m_empresas);
    cabeza()->addWidget(grupo);
    resize(720, 640);
    abrir();
}

bool TFrmTiposdeComprobantes::validar(int fila)
{
    const QString codigo = Db::valueText(valorEn(fila, QStringLiteral("CODIGOTIPOCOMPROBANTE")));
    if (codigo.isEmpty()) {
        mostrar(this, QStringLiteral("Teclee el código del tipo de comprobante"));
        return false;
    }
    if (companiaActual().isEmpty()) {
        mostrar(this, QStringLiteral("Seleccione primero la empresa"));
        return false;
    }
    return true;
}
