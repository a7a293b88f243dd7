#include "UntTerceros.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Lugares.h"
#include "ProtegerBd.h"
#include "SeleccionTerceros.h"
#include "UntPaises.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The side panel and the form "Datos Generales" of the third party window,
// and the moves between a row and the form.
namespace {

struct Opcion { const char *texto; const char *valor; };
const Opcion kTiposDoc[] = {{"Cedula", "13"}, {"Nit", "31"}, {"Tarjeta", "12"}, {"Extranjeria", "22"}};
const Opcion kClases[] = {{"1 Proveedor", "1"}, {"2 Empleado", "2"}, {"3 Asociado", "3"}, {"4 Conductor", "4"}};
const Opcion kAgente[] = {{"Si", "S"}, {"No", "C"}};

template <size_t N>
QComboBox *opciones(QWidget *parent, const Opcion (&items)[N])
{
    auto *box = new QComboBox(parent);
    for (const Opcion &o : items)
        box->addItem(QString::fromUtf8(o.texto), QString::fromLatin1(o.valor));
    return box;
}

void elegir(QComboBox *box, const QVariant &valor)
{
    box->setCurrentIndex(box->findData(valor));
}

QString valorDe(const QComboBox *box)
{
    return box->currentData().toString();
}

} // namespace
QWidget *TFrmTerceros::crearPanel()
{
    auto *panel = new QWidget(this);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    m_busqueda = new QLineEdit(panel);
    m_busqueda->setObjectName(QStringLiteral("EdBuscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar"));
    m_busqueda->installEventFilter(this);
    connect(m_busqueda, &QLineEdit::textEdited, this, &TFrmTerceros::buscar);
    v->addWidget(m_busqueda);

    auto *orden = new QGroupBox(QStringLiteral("Orden"), panel);
    auto *ov = new QVBoxLayout(orden);
    const std::pair<const char *, Terceros::Orden> ordenes[] = {
        {"Alfabeticamente", Terceros::Orden::Alfabetico}, {"Numericamente", Terceros::Orden::Numerico},
        {"Fecha Creacion", Terceros::Orden::FechaCreacion}, {"Clase", Terceros::Orden::Clase}};
    for (const auto &[texto, valor] : ordenes) {
        auto *r = new QRadioButton(QString::fromUtf8(texto), orden);
        r->setChecked(valor == m_orden);
        connect(r, &QRadioButton::clicked, this, [this, valor = valor] { setOrden(valor); });
        ov->addWidget(r);
        m_ordenes << r;
    }
    v->addWidget(orden);

    m_ultimos = new QCheckBox(QStringLiteral("Creados Ultimos 15 Dias"), panel);
    connect(m_ultimos, &QCheckBox::toggled, this, &TFrmTerceros::setUltimos15Dias);
    v->addWidget(m_ultimos);

    auto *paises = new QPushButton(QStringLiteral("Pises Ciudades"), panel);
    paises->setAutoDefault(false);
    connect(paises, &QPushButton::clicked, this, [this] {
        TFrmPaises w(this);
        w.exec();
        actualizarPais();
    });
    v->addWidget(paises);

    auto *hoja = new QPushButton(QStringLiteral("Hoja de Cálculo"), panel);
    hoja->setAutoDefault(false);
    hoja->setVisible(bool(abrirHojaTerceros));
    connect(hoja, &QPushButton::clicked, this, [this] {
        if (abrirHojaTerceros)
            abrirHojaTerceros(this);
        refrescar();
    });
    v->addWidget(hoja);

    auto *imprimirGrupo = new QGroupBox(QStringLiteral("Imprimir"), panel);
    auto *ig = new QFormLayout(imprimirGrupo);
    m_inicial = new QLineEdit(imprimirGrupo);
    m_inicial->setToolTip(QStringLiteral("Registro Inicial del Informe"));
    m_final = new QLineEdit(imprimirGrupo);
    m_final->setToolTip(QStringLiteral("Registro Final del Informe"));
    m_todos = new QCheckBox(QStringLiteral("Todos"), imprimirGrupo);
    m_todos->setChecked(true);
    auto *imprimirBoton = new QPushButton(QStringLiteral("&Imprimir"), imprimirGrupo);
    imprimirBoton->setAutoDefault(false);
    connect(imprimirBoton, &QPushButton::clicked, this, &TFrmTerceros::imprimir);
    ig->addRow(QStringLiteral("Inicial"), m_inicial);
    ig->addRow(QStringLiteral("Final"), m_final);
    ig->addRow(m_todos, imprimirBoton);
    v->addWidget(imprimirGrupo);
    v->addStretch();
    panel->setFixedWidth(230);
    return panel;
}

QWidget *TFrmTerceros::crearFormulario()
{
    auto *page = new QWidget(this);
    auto *g = new QGridLayout(page);
    auto linea = [this, page](const QString &columna, int ancho = 0) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QStringLiteral("Ed") + columna);
        if (ancho > 0)
            e->setMaxLength(ancho);
        connect(e, &QLineEdit::textEdited, this, &TFrmTerceros::alEditar);
        m_campos.insert(columna, e);
        return e;
    };
    auto minusculas = [](QLineEdit *e) {
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toLower()) {
                const int pos = e->cursorPosition();
                e->setText(t.toLower());
                e->setCursorPosition(pos);
            }
        });
    };
    auto etiqueta = [page](const QString &t) { return new QLabel(t, page); };

    QLineEdit *nit = linea(QStringLiteral("NIT"), kMaxDigitosNit);
    QLineEdit *dv = linea(QStringLiteral("DV"), 1);
    dv->setReadOnly(true);
    dv->setMaximumWidth(40);
    m_tipoDoc = opciones(page, kTiposDoc);
    m_clase = opciones(page, kClases);
    m_agente = opciones(page, kAgente);
    for (QComboBox *c : {m_tipoDoc, m_clase, m_agente})
        connect(c, &QComboBox::activated, this, &TFrmTerceros::alEditar);
    connect(m_tipoDoc, &QComboBox::currentIndexChanged, this, &TFrmTerceros::aplicarTipoDocumento);

    m_ciudad = new QComboBox(page);
    m_ciudad->addItem(QString(), QVariant());
    protegerBd([this] {
        for (const CiudadNacional &c : Lugares(Db::database(Db::kMain)).ciudades())
            m_ciudad->addItem(c.nombre.compare(c.nombreDepartamento, Qt::CaseInsensitive) == 0
                                  ? c.nombre
                                  : QStringLiteral("%1 (%2)").arg(c.nombre, c.nombreDepartamento),
                              c.ciudad);
    });
    connect(m_ciudad, &QComboBox::activated, this, &TFrmTerceros::alEditar);

    m_pais = linea(QStringLiteral("PAIS"), 6);
    m_pais->setMaximumWidth(70);
    m_pais->setToolTip(QStringLiteral("Doble click para buscar la ciudad extranjera"));
    m_pais->installEventFilter(this);
    connect(m_pais, &QLineEdit::textChanged, this, &TFrmTerceros::actualizarPais);
    m_nombrePais = new QLabel(page);

    int r = 0;
    g->addWidget(etiqueta(QStringLiteral("Nit")), r, 0);
    auto *nitFila = new QHBoxLayout;
    nitFila->addWidget(nit);
    nitFila->addWidget(etiqueta(QStringLiteral("Dv")));
    nitFila->addWidget(dv);
    g->addLayout(nitFila, r, 1);
    g->addWidget(etiqueta(QStringLiteral("Tipo de Documento")), r, 2);
    g->addWidget(m_tipoDoc, r, 3);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Razon Social")), r, 0);
    g->addWidget(linea(QStringLiteral("RAZONSOCIAL"), 120), r, 1, 1, 3);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Primer Apellido")), r, 0);
    g->addWidget(linea(QStringLiteral("PRIMERAPELLIDO"), 20), r, 1);
    g->addWidget(etiqueta(QStringLiteral("Segundo Apellido")), r, 2);
    g->addWidget(linea(QStringLiteral("SEGUNDOAPELLIDO"), 20), r, 3);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Primer Nombre")), r, 0);
    g->addWidget(linea(QStringLiteral("PRIMERNOMBRE"), 20), r, 1);
    g->addWidget(etiqueta(QStringLiteral("Segundo Nombre")), r, 2);
    g->addWidget(linea(QStringLiteral("SEGUNDONOMBRE"), 20), r, 3);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Dirección")), r, 0);
    g->addWidget(linea(QStringLiteral("DIRECCION"), 120), r, 1);
    g->addWidget(etiqueta(QStringLiteral("Telefono")), r, 2);
    g->addWidget(linea(QStringLiteral("TELEFONO"), 60), r, 3);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Email")), r, 0);
    QLineEdit *email = linea(QStringLiteral("EMAIL"), 120);
    minusculas(email);
    g->addWidget(email, r, 1);
    g->addWidget(etiqueta(QStringLiteral("Web")), r, 2);
    QLineEdit *web = linea(QStringLiteral("WEB"), 120);
    minusculas(web);
    g->addWidget(web, r, 3);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Ciudad local")), r, 0);
    g->addWidget(m_ciudad, r, 1);
    g->addWidget(etiqueta(QStringLiteral("Codigo Pais")), r, 2);
    auto *paisFila = new QHBoxLayout;
    paisFila->addWidget(m_pais);
    paisFila->addWidget(m_nombrePais, 1);
    g->addLayout(paisFila, r, 3);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Clase")), r, 0);
    g->addWidget(m_clase, r, 1);
    g->addWidget(etiqueta(QStringLiteral("Agente Retenedor")), r, 2);
    g->addWidget(m_agente, r, 3);
    ++r;
    m_etiquetaNite = etiqueta(QStringLiteral("Cedula Extrangeria :"));
    g->addWidget(m_etiquetaNite, r, 0);
    g->addWidget(linea(QStringLiteral("NITE"), 25), r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(r + 1, 1);
    return page;
}

void TFrmTerceros::cargar(const Tercero &t)
{
    m_cargando = true;
    const bool vacio = t.nit == 0 && t.razonSocial.isEmpty();
    campo(QStringLiteral("NIT"))->setText(vacio ? QString() : Terceros::nitTexto(t.nit));
    campo(QStringLiteral("DV"))->setText(t.dv);
    campo(QStringLiteral("RAZONSOCIAL"))->setText(t.razonSocial);
    campo(QStringLiteral("PRIMERAPELLIDO"))->setText(t.primerApellido);
    campo(QStringLiteral("SEGUNDOAPELLIDO"))->setText(t.segundoApellido);
    campo(QStringLiteral("PRIMERNOMBRE"))->setText(t.primerNombre);
    campo(QStringLiteral("SEGUNDONOMBRE"))->setText(t.segundoNombre);
    campo(QStringLiteral("DIRECCION"))->setText(t.direccion);
    campo(QStringLiteral("TELEFONO"))->setText(t.telefono);
    campo(QStringLiteral("EMAIL"))->setText(t.email);
    campo(QStringLiteral("WEB"))->setText(t.web);
    campo(QStringLiteral("NITE"))->setText(t.nite);
    m_pais->setText(t.pais.isValid() ? QString::number(t.pais.toInt()) : QString());
    elegir(m_tipoDoc, t.tipoDoc);
    elegir(m_clase, t.regimen);
    elegir(m_agente, t.autoretenedor);
    m_ciudad->setCurrentIndex(t.codigoCiudad.isValid() ? m_ciudad->findData(t.codigoCiudad.toInt()) : 0);
    aplicarTipoDocumento();
    actualizarPais();
    m_cargando = false;
}

Tercero TFrmTerceros::formulario(double nit, const QVariant &pais) const
{
    Tercero t;
    t.nit = nit;
    t.dv = campo(QStringLiteral("DV"))->text();
    t.tipoDoc = valorDe(m_tipoDoc);
    t.razonSocial = campo(QStringLiteral("RAZONSOCIAL"))->text();
    t.primerApellido = campo(QStringLiteral("PRIMERAPELLIDO"))->text();
    t.segundoApellido = campo(QStringLiteral("SEGUNDOAPELLIDO"))->text();
    t.primerNombre = campo(QStringLiteral("PRIMERNOMBRE"))->text();
    t.segundoNombre = campo(QStringLiteral("SEGUNDONOMBRE"))->text();
    t.direccion = campo(QStringLiteral("DIRECCION"))->text();
    t.telefono = campo(QStringLiteral("TELEFONO"))->text();
    t.email = campo(QStringLiteral("EMAIL"))->text();
    t.web = campo(QStringLiteral("WEB"))->text();
    t.nite = campo(QStringLiteral("NITE"))->text();
    t.regimen = valorDe(m_clase);
    t.autoretenedor = valorDe(m_agente);
    t.codigoCiudad = m_ciudad->currentData();
    t.pais = pais;
    return t;
}

// Which boxes the document type opens: a NIT names a company (RAZONSOCIAL
// typed), every other document a person (name parts); only foreigners show
// their foreign identification.
void TFrmTerceros::aplicarTipoDocumento()
{
    const QString tipo = valorDe(m_tipoDoc);
    const bool esNit = tipo == Terceros::kTipoNit;
    const bool extranjero = tipo == Terceros::kTipoExtranjeria;
    campo(QStringLiteral("RAZONSOCIAL"))->setEnabled(esNit);
    for (const char *c : {"PRIMERAPELLIDO", "SEGUNDOAPELLIDO", "PRIMERNOMBRE", "SEGUNDONOMBRE"})
        campo(QString::fromLatin1(c))->setEnabled(!esNit);
    m_etiquetaNite->setVisible(extranjero);
    campo(QStringLiteral("NITE"))->setVisible(extranjero);
}
