/*
 * Record form over the receipt concepts in RCCONCEPTO keyed by CODIGOCONCEPTO, built on
 * TFrmCatalogo. It has the same layout and double-click account look-up as the cash-box form. New
 * records are prefilled by RecibosCatalogos::nuevoConcepto, and a row is valid only when
 * cuentaValida accepts its CUENTACONTABLE. The code and description limits come from the line-edit
 * lengths alone.
 */
#include "UntCajasConcepto.h"

#include "UntPagosComun.h"
#include "UntTesRcConceptos.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlRecord>

TFrmCajasConcepto::TFrmCajasConcepto(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("RCCONCEPTO"), QStringLiteral("CODIGOCONCEPTO"), parent)
{
    setWindowTitle(QStringLiteral("Cajas"));
    setObjectName(QStringLiteral("FrmCajasConcepto"));
    setMensajeDuplicado(QStringLiteral("Concepto ya Existe"));
    setColumnas({{QStringLiteral("CODIGOCONCEPTO"), QStringLiteral("Codigo"), 70},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"), 320},
                 {QStringLiteral("CUENTACONTABLE"), QStringLiteral("Cuenta"), 140}});
    auto *f = new QFormLayout;
    auto *codigo = new QLineEdit(this);
    codigo->setMaxLength(5);
    codigo->setMaximumWidth(90);
    auto *descripcion = new QLineEdit(this);
    descripcion->setMaxLength(40);
    m_cuenta = new QLineEdit(this);
    m_cuenta->setObjectName(QStringLiteral("EdCuenta"));
    m_cuenta->setMaxLength(16);
    m_cuenta->setMaximumWidth(180);
    m_cuenta->setToolTip(QStringLiteral("Doble click: buscar cuenta"));
    m_cuenta->installEventFilter(this);
    enlazar(QStringLiteral("CODIGOCONCEPTO"), codigo);
    enlazar(QStringLiteral("DESCRIPCION"), descripcion);
    enlazar(QStringLiteral("CUENTACONTABLE"), m_cuenta);
    f->addRow(QStringLiteral("Codigo"), codigo);
    f->addRow(QStringLiteral("Descripcion"), descripcion);
    f->addRow(QStringLiteral("Cuenta"), m_cuenta);
    cuerpo()->addLayout(f);
    abrir();
    resize(680, 560);
}

// All prefilling of a new concept is left to nuevoConcepto, which works on this form's model.
void TFrmCajasConcepto::alInsertar(QSqlRecord &r)
{
    RecibosCatalogos::nuevoConcepto(*this, r);
}

bool TFrmCajasConcepto::validar(int fila)
{
    return RecibosCatalogos::cuentaValida(*this, fila, QStringLiteral("CUENTACONTABLE"));
}

bool TFrmCajasConcepto::eventFilter(QObject *watched, QEvent *event)
{
    // Consumed whether or not an account is chosen, so the line edit's own double-click handling
    // never runs.
    if (watched == m_cuenta && event->type() == QEvent::MouseButtonDblClick) {
        QString cuenta;
        if (filaActual() >= 0 && PagosUi::buscarCuenta(this, true, &cuenta))
            setValor(QStringLiteral("CUENTACONTABLE"), cuenta);
        return true;
    }
    // Other events go to the base filter.
    return TFrmCatalogo::eventFilter(watched, event);
}
