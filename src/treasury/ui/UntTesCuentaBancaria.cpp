/*
 * Catalog window for bank accounts, built on TFrmCatalogo. The constructor declares the grid
 * columns, binds each editor to a field of the current row and then opens the data. alInsertar
 * fills defaults for a new record. validar and puedeBorrar refuse a row when CuentasBancarias
 * returns a non-empty reason, and show that reason. Double clicks on the two nit fields and on the
 * accounting account open pickers that write the chosen value into the current row.
 */
#include "UntTesCuentaBancaria.h"

#include "CuentasBancarias.h"
#include "Database.h"
#include "ProtegerBd.h"
#include "VoucherPickers.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

TFrmTesCuentaBancaria::TFrmTesCuentaBancaria(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("CUENTABANCARIA"), QStringLiteral("CUENTABANCARIA"), parent)
{
    setWindowTitle(QStringLiteral("Cuentas Bancarias"));
    setObjectName(QStringLiteral("FrmTesCuentaBancaria"));
    setAlcance(Alcance::DeLaCompania);
    setMensajeDuplicado(QStringLiteral("Cuenta Bancaria ya Existe"));
    // Each entry is field, heading and width, plus a display mask for the two numeric columns.
    setColumnas({{QStringLiteral("CUENTABANCARIA"), QStringLiteral("Cuenta Bancaria"), 130},
                 {QStringLiteral("SUCURSAL"), QStringLiteral("Sucursal"), 90},
                 {QStringLiteral("NITBANCO"), QStringLiteral("Nit Banco"), 100, QStringLiteral("###,###.")},
                 {QStringLiteral("CUENTACONTABLE"), QStringLiteral("Cuenta Contable"), 110},
                 {QStringLiteral("CHEQUEFINAL"), QStringLiteral("Cheque Final"), 90, QStringLiteral("###,###.")},
                 {QStringLiteral("ESTADO"), QStringLiteral("ESTADO"), 60}});

    auto *form = new QFormLayout;
    // Builds one line edit bound to a field; numero selects the numeric binding used by the nit
    // and cheque fields.
    auto linea = [this](const QString &campo, const QString &nombre, int max, bool numero = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setMaxLength(max);
        numero ? enlazarNumero(campo, e) : enlazar(campo, e);
        return e;
    };
    form->addRow(QStringLiteral("Cuenta Bancaria"), linea(QStringLiteral("CUENTABANCARIA"), QStringLiteral("EdCuenta"), 15));
    form->addRow(QStringLiteral("Direcciòn"), linea(QStringLiteral("DIRECCION"), QStringLiteral("EdDireccion"), 40));
    form->addRow(QStringLiteral("Sucursal"), linea(QStringLiteral("SUCURSAL"), QStringLiteral("EdSucursal"), 10));
    form->addRow(QStringLiteral("Tèlefono"), linea(QStringLiteral("TELEFONO"), QStringLiteral("EdTelefono"), 7));
    form->addRow(QStringLiteral("Contacto"), linea(QStringLiteral("CONTACTO"), QStringLiteral("EdContacto"), 40));
    form->addRow(QStringLiteral("Cheque Final"), linea(QStringLiteral("CHEQUEFINAL"), QStringLiteral("EdChequeFinal"), 12, true));
    m_nitTitular = linea(QStringLiteral("NITTITULAR"), QStringLiteral("EdNitTitular"), 15, true);
    m_nitTitular->setToolTip(QStringLiteral("Doble click: buscar tercero"));
    m_nitTitular->installEventFilter(this);
    form->addRow(QStringLiteral("Nit Titular"), m_nitTitular);
    auto *banco = new QHBoxLayout;
    m_nitBanco = linea(QStringLiteral("NITBANCO"), QStringLiteral("EdNitBanco"), 15, true);
    m_nitBanco->setToolTip(QStringLiteral("Doble click: buscar tercero"));
    m_nitBanco->installEventFilter(this);
    // textEdited fires only for the user's typing, so the bank name follows keystrokes here;
    // buscarNit sets the text in code and calls alCambiarFila itself.
    connect(m_nitBanco, &QLineEdit::textEdited, this, [this] { alCambiarFila(); });
    m_nombreBanco = new QLabel(this);
    m_nombreBanco->setObjectName(QStringLiteral("LblNombreBanco"));
    m_nombreBanco->setMinimumWidth(260);
    banco->addWidget(m_nitBanco);
    banco->addWidget(m_nombreBanco, 1);
    form->addRow(QStringLiteral("Nit Banco"), banco);
    m_cuentaContable = linea(QStringLiteral("CUENTACONTABLE"), QStringLiteral("EdCuentaContable"), 15);
    m_cuentaContable->setToolTip(QStringLiteral("Doble click: buscar cuenta"));
    m_cuentaContable->installEventFilter(this);
    form->addRow(QStringLiteral("Cuenta Contable"), m_cuentaContable);

    auto *ciudad = new QComboBox(this);
    ciudad->setObjectName(QStringLiteral("CbCiudad"));
    // codigos runs parallel to the combo items: item i stands for city code codigos[i], which is
    // how enlazar maps the selection to CODIGOCIUDAD. If the query fails, both stay empty.
    QStringList codigos;
    protegerBd([&] {
        QSqlQuery q = Db::exec(Db::database(Db::kMain), QStringLiteral("SELECT CIUDAD, NOMBRE FROM CIUDADES ORDER BY NOMBRE"));
        while (Db::next(q)) {
            codigos << QString::number(q.value(0).toInt());
            ciudad->addItem(Db::text(q, 1));
        }
    });
    enlazar(QStringLiteral("CODIGOCIUDAD"), ciudad, codigos);
    form->addRow(QStringLiteral("Ciudad"), ciudad);

    auto *estado = new QComboBox(this);
    estado->setObjectName(QStringLiteral("CbEstado"));
    estado->addItems({QStringLiteral("Activo"), QStringLiteral("Ináctivo")});
    estado->setToolTip(QStringLiteral("Indique Estado de la Cuenta Bancaria"));
    // Same mapping: "Activo" stores "A" and "Ináctivo" stores "N".
    enlazar(QStringLiteral("ESTADO"), estado, {QStringLiteral("A"), QStringLiteral("N")});
    form->addRow(QStringLiteral("ESTADO"), estado);
    cuerpo()->addLayout(form);
    resize(760, 660);
    abrir();
}

void TFrmTesCuentaBancaria::alInsertar(QSqlRecord &r)
{
    // A new account starts active with both cheque numbers at zero, and setGenerated keeps these
    // fields in the generated insert. CHEQUECORRIENTE has no editor in this form, so this is the
    // only place it gets a value here.
    r.setValue(QStringLiteral("ESTADO"), QStringLiteral("A"));
    r.setGenerated(QStringLiteral("ESTADO"), true);
    r.setValue(QStringLiteral("CHEQUEFINAL"), 0.0);
    r.setGenerated(QStringLiteral("CHEQUEFINAL"), true);
    r.setValue(QStringLiteral("CHEQUECORRIENTE"), 0.0);
    r.setGenerated(QStringLiteral("CHEQUECORRIENTE"), true);
}

bool TFrmTesCuentaBancaria::validar(int fila)
{
    CuentasBancarias::Datos d;
    // Values come from the row, not the editors; the nits, city and cheque number stay raw
    // QVariants for CuentasBancarias to check.
    d.cuenta = Db::valueText(valorEn(fila, QStringLiteral("CUENTABANCARIA")));
    d.nitBanco = valorEn(fila, QStringLiteral("NITBANCO"));
    d.nitTitular = valorEn(fila, QStringLiteral("NITTITULAR"));
    d.cuentaContable = Db::valueText(valorEn(fila, QStringLiteral("CUENTACONTABLE")));
    d.ciudad = valorEn(fila, QStringLiteral("CODIGOCIUDAD"));
    d.estado = Db::valueText(valorEn(fila, QStringLiteral("ESTADO")));
    d.chequeFinal = valorEn(fila, QStringLiteral("CHEQUEFINAL"));
    QString motivo;
    // An empty motivo means the row is accepted; a false from protegerBd also refuses it, without
    // a message here.
    if (!protegerBd([&] { motivo = CuentasBancarias::validar(Db::database(Db::kMain), d); }))
        return false;
    if (!motivo.isEmpty()) {
        mostrar(this, motivo);
        return false;
    }
    return true;
}

bool TFrmTesCuentaBancaria::puedeBorrar(int fila)
{
    const QString cuenta = Db::valueText(valorEn(fila, QStringLiteral("CUENTABANCARIA")));
    // The company is taken from the row itself, so the delete check looks at the account under its
    // own company.
    const QString compania = Db::valueText(valorEn(fila, QStringLiteral("CODIGOCOMPANIA")));
    QString motivo;
    if (!protegerBd([&] { motivo = CuentasBancarias::motivoNoBorrar(Db::database(Db::kMain), compania, cuenta); }))
        return false;
    if (!motivo.isEmpty()) {
        mostrar(this, motivo);
        return false;
    }
    return true;
}

void TFrmTesCuentaBancaria::alCambiarFila()
{
    QString nombre;
    // With no current row the name stays empty and the label is cleared.
    if (filaActual() >= 0)
        protegerBd([&] { nombre = CuentasBancarias::nombreBanco(Db::database(Db::kMain), valor(QStringLiteral("NITBANCO"))); });
    m_nombreBanco->setText(nombre);
}

void TFrmTesCuentaBancaria::buscarNit(const QString &campo)
{
    // Without a current row there is nothing to write into; a cancelled picker also leaves the row
    // untouched.
    if (filaActual() < 0)
        return;
    double nit = 0;
    if (!VoucherPickers::tercero(this, &nit))
        return;
    setValor(campo, nit);
    // Any field other than "NITBANCO" updates the titular editor; the event filter only passes
    // these two fields.
    QLineEdit *e = campo == QLatin1String("NITBANCO") ? m_nitBanco : m_nitTitular;
    // Both the row value and the visible editor are set, and textoNumero gives the number its
    // display text.
    e->setText(textoNumero(nit));
    alCambiarFila();
}

void TFrmTesCuentaBancaria::buscarCuentaContable()
{
    if (filaActual() < 0)
        return;
    QString cuenta;
    if (!VoucherPickers::cuenta(this, false, &cuenta))
        return;
    setValor(QStringLiteral("CUENTACONTABLE"), cuenta);
    m_cuentaContable->setText(cuenta);
}

bool TFrmTesCuentaBancaria::eventFilter(QObject *watched, QEvent *event)
{
    // Each picker runs under protegerBd, and the double click is consumed whether or not a value
    // was chosen.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_nitBanco) {
            protegerBd([&] { buscarNit(QStringLiteral("NITBANCO")); });
            return true;
        }
        if (watched == m_nitTitular) {
            protegerBd([&] { buscarNit(QStringLiteral("NITTITULAR")); });
            return true;
        }
        if (watched == m_cuentaContable) {
            protegerBd([&] { buscarCuentaContable(); });
            return true;
        }
    }
    // Other events and widgets go to the catalog's own filter.
    return TFrmCatalogo::eventFilter(watched, event);
}
