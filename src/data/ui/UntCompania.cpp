#include "UntCompania.h"
#include "DateBox.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Session.h"
#include "Terceros.h"
#include "UntCompaniaCsc.h"
#include "UserMessage.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

void registrarCambioCompania(const QString &codigo)
{
    EscribeLog(NombreUsuarioActual, QStringLiteral("Varian y salvan parametros de Compañia ") + codigo,
               QDateTime::currentDateTime());
}

TFrmCompania::TFrmCompania(QWidget *parent)
    : TFrmCatalogo(QStringLiteral("COMPANIA"), QStringLiteral("CODIGOCOMPANIA"), parent)
{
    setWindowTitle(QStringLiteral("Compañias"));
    setObjectName(QStringLiteral("FrmCompania"));
    setColumnas({{QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("Codigo"), 70},
                 {QStringLiteral("NOMBRE"), QStringLiteral("Descripciòn"), 320},
                 {QStringLiteral("NIT"), QStringLiteral("Nit"), 110},
                 {QStringLiteral("ANO"), QStringLiteral("Vigencia"), 70}});
    auto *paginas = new QTabWidget(this);
    auto *datos = new QWidget(paginas);
    auto *f = new QFormLayout(datos);
    auto linea = [this](QWidget *page, const QString &campo, const QString &nombre, int max, bool numero = false) {
        auto *e = new QLineEdit(page);
        e->setObjectName(nombre);
        e->setMaxLength(max);
        numero ? enlazarNumero(campo, e) : enlazar(campo, e);
        return e;
    };
    f->addRow(QStringLiteral("Codigo"), linea(datos, QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("EdCodigo"), 5));
    f->addRow(QStringLiteral("Descripciòn"), linea(datos, QStringLiteral("NOMBRE"), QStringLiteral("EdNombre"), 120));
    f->addRow(QStringLiteral("Nit"), linea(datos, QStringLiteral("NIT"), QStringLiteral("EdNit"), 15, true));
    auto *tels = new QHBoxLayout;
    tels->addWidget(linea(datos, QStringLiteral("TELEFONO1"), QStringLiteral("EdTelefono1"), 20));
    tels->addWidget(linea(datos, QStringLiteral("TELEFONO2"), QStringLiteral("EdTelefono2"), 20));
    f->addRow(QStringLiteral("Telefonos"), tels);
    f->addRow(QStringLiteral("Direcciòn"), linea(datos, QStringLiteral("DIRECCION"), QStringLiteral("EdDireccion"), 120));
    auto *ciudad = new QComboBox(datos);
    ciudad->setObjectName(QStringLiteral("CbCiudad"));
    QStringList codigos;
    try {
        QSqlQuery q = Db::exec(Db::database(Db::kMain), QStringLiteral("SELECT CIUDAD, NOMBRE FROM CIUDADES ORDER BY NOMBRE"));
        while (Db::next(q)) {
            codigos << QString::number(q.value(0).toInt());
            ciudad->addItem(Db::text(q, 1));
        }
    } catch (const Db::DbError &e) {
        mostrar(this, Db::userMessage(e));
    }
    enlazar(QStringLiteral("CODIGOCIUDAD"), ciudad, codigos);
    f->addRow(QStringLiteral("Ciudad"), ciudad);
    paginas->addTab(datos, QStringLiteral("Datos"));

    auto *param = new QWidget(paginas);
    auto *p = new QFormLayout(param);
    p->addRow(QStringLiteral("Vigencia"), linea(param, QStringLiteral("ANO"), QStringLiteral("EdVigencia"), 4));
    auto *cierre = new DateBox(param);
    cierre->setObjectName(QStringLiteral("EdCierre"));
    cierre->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cierre->setMinimumDate(QDate(1900, 1, 1));
    cierre->setSpecialValueText(QStringLiteral(" "));
    cierre->setCalendarPopup(true);
    enlazar(QStringLiteral("FECHACIERRE"), cierre);
    p->addRow(QStringLiteral("Cierre"), cierre);
    // Each officer's number with the third party's name beside it.
    const struct { const char *titulo, *campo, *editor, *nombre; } oficiales[] = {
        {"Cèdula Gerente", "CEDULAGERENTE", "EdGerente", "LbGerente"},
        {"Cèdula Revisor", "CEDULAREVISOR", "EdRevisor", "LbRevisor"},
        {"Cèdula Contador", "CEDULACONTADOR", "EdContador", "LbContador"},
    };
    for (const auto &o : oficiales) {
        auto *fila = new QHBoxLayout;
        QLineEdit *e = linea(param, QString::fromLatin1(o.campo), QString::fromLatin1(o.editor), 15, true);
        auto *nombre = new QLabel(param);
        nombre->setObjectName(QString::fromLatin1(o.nombre));
        nombre->setMinimumWidth(260);
        fila->addWidget(e);
        fila->addWidget(nombre, 1);
        p->addRow(QString::fromUtf8(o.titulo), fila);
        m_oficiales.append({QString::fromLatin1(o.campo), nombre});
        connect(e, &QLineEdit::textEdited, this, [this] { alCambiarFila(); });
    }
    auto *tipo = new QComboBox(param);
    tipo->setObjectName(QStringLiteral("CbTipoCierre"));
    tipo->addItems({QStringLiteral("Automatico Dia 10"), QStringLiteral("Manual")});
    enlazar(QStringLiteral("TIPOCIERREDATOS"), tipo, {QStringLiteral("A"), QStringLiteral("N")});
    p->addRow(QStringLiteral("Tipo De Cierre Datos"), tipo);
    auto *csc = new QPushButton(QStringLiteral("Consecutivos"), param);
    csc->setObjectName(QStringLiteral("BtnConsecutivos"));
    csc->setAutoDefault(false);
    connect(csc, &QPushButton::clicked, this, &TFrmCompania::abrirConsecutivos);
    p->addRow(QString(), csc);
    paginas->addTab(param, QStringLiteral("Parametos"));
    cuerpo()->addWidget(paginas);
    resize(760, 640);
    abrir();
}

QString TFrmCompania::nombreOficial(const QVariant &cedula)
{
    const std::optional<Tercero> t =
        cedula.isNull() ? std::nullopt : Terceros(Db::database(Db::kMain)).leer(cedula.toDouble());
    return t ? t->razonSocial : QStringLiteral("No Registrado en terceros");
}

void TFrmCompania::alCambiarFila()
{
    const bool hayFila = filaActual() >= 0;
    for (const Oficial &o : m_oficiales)
        o.nombre->setText(hayFila ? nombreOficial(valor(o.campo)) : QString());
}

void TFrmCompania::abrirConsecutivos()
{
    if (filaActual() < 0 || !guardar())
        return;
    const QString codigo = texto(QStringLiteral("CODIGOCOMPANIA"));
    TFrmCompaniaCsc csc(codigo, this);
    csc.exec();
    refrescar();
    buscar(codigo);
}

void TFrmCompania::alInsertar(QSqlRecord &r)
{
    auto set = [&r](const QString &campo, const QVariant &v) {
        r.setValue(campo, v);
        r.setGenerated(campo, true);
    };
    for (const char *c : {"CEDULAGERENTE", "CEDULAREVISOR", "CEDULACONTADOR"})
        set(QLatin1String(c), 1.0);
    for (const char *m : {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO", "SEPTIEMBRE",
                          "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"})
        set(QStringLiteral("CIERRE") + QLatin1String(m), QStringLiteral("N"));
    set(QStringLiteral("ANO"), QString::number(QDate::currentDate().year()));
    set(QStringLiteral("TIPOCIERREDATOS"), QStringLiteral("N"));
    set(QStringLiteral("CSCUENTASXPAGAR"), 1);
}

bool TFrmCompania::validar(int fila)
{
    const QString codigo = Db::valueText(valorEn(fila, QStringLiteral("CODIGOCOMPANIA")));
    if (codigo.isEmpty()) {
        mostrar(this, QStringLiteral("Teclee el código de la compañía"));
        return false;
    }
    if (Db::valueText(valorEn(fila, QStringLiteral("CODIGOCIUDAD"))).isEmpty()) {
        mostrar(this, QStringLiteral("Seleccione la ciudad de la compañía"));
        return false;
    }
    const QVariant nit = valorEn(fila, QStringLiteral("NIT"));
    if (!nit.isNull() && nit.toDouble() > 0)
        setValorEn(fila, QStringLiteral("DV"), QString::number(DigitoVerificacion(nit.toDouble())));
    registrarCambioCompania(codigo);
    return true;
}
