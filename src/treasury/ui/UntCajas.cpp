/*
 * Catalogue of cash boxes over CAJAS keyed by CODIGOCAJA, built on TFrmCatalogo. Each line edit is
 * bound to its column with enlazar. An event filter on the account box turns a double-click into
 * an account look-up that writes the chosen account into CUENTACONTABLE of the current row.
 * validar requires a code that is not blank, then leaves the account check to
 * RecibosCatalogos::cuentaValida.
 */
#include "UntCajas.h"

#include "Database.h"
#include "UntPagosComun.h"
#include "UntTesRcConceptos.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>

TFrmCajas::TFrmCajas(QWidget *parent) : TFrmCatalogo(QStringLiteral("CAJAS"), QStringLiteral("CODIGOCAJA"), parent)
{
    setWindowTitle(QStringLiteral("Cajas"));
    setObjectName(QStringLiteral("FrmCajas"));
    setMensajeDuplicado(QStringLiteral("Caja ya Existe"));
    setColumnas({{QStringLiteral("CODIGOCAJA"), QStringLiteral("Codigo"), 70},
                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"), 280},
                 {QStringLiteral("CUENTACONTABLE"), QStringLiteral("Cuenta"), 130},
                 {QStringLiteral("RESPONSABLE"), QStringLiteral("Responsable"), 240}});
    auto *f = new QFormLayout;
    auto *codigo = new QLineEdit(this);
    // Five characters at most, so validar only has to reject a blank code to keep the 1-to-5 rule.
    codigo->setMaxLength(5);
    codigo->setMaximumWidth(90);
    auto *descripcion = new QLineEdit(this);
    descripcion->setMaxLength(40);
    m_cuenta = new QLineEdit(this);
    m_cuenta->setObjectName(QStringLiteral("EdCuenta"));
    m_cuenta->setMaxLength(16);
    m_cuenta->setMaximumWidth(180);
    m_cuenta->setToolTip(QStringLiteral("Doble click: buscar cuenta"));
    // Double-clicks reach eventFilter below before the line edit sees them.
    m_cuenta->installEventFilter(this);
    auto *responsable = new QLineEdit(this);
    responsable->setMaxLength(40);
    enlazar(QStringLiteral("CODIGOCAJA"), codigo);
    enlazar(QStringLiteral("DESCRIPCION"), descripcion);
    enlazar(QStringLiteral("CUENTACONTABLE"), m_cuenta);
    enlazar(QStringLiteral("RESPONSABLE"), responsable);
    f->addRow(QStringLiteral("Codigo"), codigo);
    f->addRow(QStringLiteral("Descripcion"), descripcion);
    f->addRow(QStringLiteral("Cuenta"), m_cuenta);
    f->addRow(QStringLiteral("Responsable"), responsable);
    cuerpo()->addLayout(f);
    abrir();
    resize(780, 580);
}

bool TFrmCajas::validar(int fila)
{
    // Trimming first means a code made only of spaces is rejected.
    if (Db::valueText(valorEn(fila, QStringLiteral("CODIGOCAJA"))).trimmed().isEmpty()) {
        mostrar(this, QStringLiteral("El código de la caja debe tener de 1 a 5 caracteres"));
        return false;
    }
    // The row is accepted only if cuentaValida accepts the account.
    return RecibosCatalogos::cuentaValida(*this, fila, QStringLiteral("CUENTACONTABLE"));
}

bool TFrmCajas::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed even with no current row or a cancelled look-up, so the line
    // edit never handles it itself.
    if (watched == m_cuenta && event->type() == QEvent::MouseButtonDblClick) {
        QString cuenta;
        if (filaActual() >= 0 && PagosUi::buscarCuenta(this, true, &cuenta))
            setValor(QStringLiteral("CUENTACONTABLE"), cuenta);
        return true;
    }
    // All other events go to the base filter.
    return TFrmCatalogo::eventFilter(watched, event);
}
