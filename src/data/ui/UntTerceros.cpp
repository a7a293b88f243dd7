#include "UntTerceros.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "SeleccionTerceros.h"
#include "TercerosModelo.h"
#include "UntBuscarPais.h"
#include "UntTercerosRpt.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

std::function<void(QWidget *)> TFrmTerceros::abrirHojaTerceros;

TFrmTerceros::TFrmTerceros(QWidget *parent)
    : QDialog(parent), m_terceros(Db::database(Db::kMain))
{
    setWindowTitle(QStringLiteral("Terceros"));
    setObjectName(QStringLiteral("FrmTerceros"));
    mostrar = [](QWidget *p, const QString &m) { QMessageBox::information(p, QStringLiteral("Terceros"), m); };
    confirmar = [](QWidget *p, const QString &m) {
        return QMessageBox::question(p, QStringLiteral("Terceros"), m) == QMessageBox::Yes;
    };
    mostrarInforme = [this](const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), this);
    };

    // Navigator.
    auto *nav = new QHBoxLayout;
    auto boton = [this, nav](const QString &texto, const QString &ayuda, auto slot) {
        auto *b = new QPushButton(texto, this);
        b->setToolTip(ayuda);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        nav->addWidget(b);
        return b;
    };
    m_navegacion << boton(QStringLiteral("|<"), QStringLiteral("Primero"), [this] { m_grid->selectRow(0); })
                 << boton(QStringLiteral("<"), QStringLiteral("Anterior"),
                          [this] { m_grid->selectRow(std::max(0, filaActual() - 1)); })
                 << boton(QStringLiteral(">"), QStringLiteral("Siguiente"),
                          [this] { m_grid->selectRow(std::min(filas() - 1, filaActual() + 1)); })
                 << boton(QStringLiteral(">|"), QStringLiteral("Último"), [this] { m_grid->selectRow(filas() - 1); })
                 << boton(QStringLiteral("Nuevo"), QStringLiteral("Crear un tercero"), &TFrmTerceros::nuevo)
                 << boton(QStringLiteral("Borrar"), QStringLiteral("Borrar el tercero"), [this] { borrar(); });
    boton(QStringLiteral("Editar"), QStringLiteral("Modificar el tercero"), &TFrmTerceros::editar);
    m_grabar = boton(QStringLiteral("Grabar"), QStringLiteral("Grabar los cambios"), [this] { grabar(); });
    m_cancelar = boton(QStringLiteral("Cancelar"), QStringLiteral("Descartar los cambios"), &TFrmTerceros::cancelar);
    m_navegacion << boton(QStringLiteral("Refrescar"), QStringLiteral("Leer de nuevo"), &TFrmTerceros::refrescar);
    nav->addStretch();

    m_modelo = new TercerosModelo({TercerosModelo::Columna::Creado, TercerosModelo::Columna::Nit,
                                   TercerosModelo::Columna::RazonSocial, TercerosModelo::Columna::Direccion,
                                   TercerosModelo::Columna::Telefono},
                                  this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridTerceros"));
    m_grid->setModel(m_modelo);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 80);
    m_grid->setColumnWidth(1, 100);
    m_grid->setColumnWidth(2, 390);   // the longest names of the demo whole
    m_grid->setColumnWidth(3, 220);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostrarFila(); });

    auto *medio = new QHBoxLayout;
    medio->addWidget(m_grid, 1);
    medio->addWidget(crearPanel());

    auto *paginas = new QTabWidget(this);
    paginas->addTab(crearFormulario(), QStringLiteral("Datos Generales"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nav);
    layout->addLayout(medio, 3);
    layout->addWidget(paginas, 2);
    resize(1300, 680);

    leerFilas(0);
    actualizarExtremos();
    setEstado(Estado::Consulta);
}

TFrmTerceros::~TFrmTerceros() = default;

bool TFrmTerceros::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pais && event->type() == QEvent::MouseButtonDblClick) {
        PaisSeleccionado = 0;
        TFrmBuscarPais w(this);
        w.exec();
        if (PaisSeleccionado > 0) {
            alEditar();
            m_pais->setText(QString::number(PaisSeleccionado));
        }
        return true;
    }
    if (watched == m_busqueda && event->type() == QEvent::KeyPress && m_estado == Estado::Consulta) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = filaActual();
        int target = -1;
        if (key == Qt::Key_Home)
            target = 0;
        else if (key == Qt::Key_End)
            target = filas() - 1;
        else if (key == Qt::Key_Up)
            target = std::max(0, row - 1);
        else if (key == Qt::Key_Down)
            target = std::min(filas() - 1, row + 1);
        if (target >= 0) {
            m_grid->selectRow(target);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TFrmTerceros::filas() const
{
    return m_modelo->rowCount();
}

int TFrmTerceros::filaActual() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

double TFrmTerceros::nitActual() const
{
    const int row = filaActual();
    return row >= 0 ? m_modelo->fila(row).nit : 0;
}

QLineEdit *TFrmTerceros::campo(const QString &columna) const
{
    return m_campos.value(columna);
}

void TFrmTerceros::leerFilas(double seleccionar)
{
    QList<Tercero> leidas;
    protegerBd([&] { leidas = m_terceros.lista(m_orden, m_ultimos15); });
    m_modelo->setFilas(std::move(leidas));
    const int row = m_modelo->filaDeNit(seleccionar);
    if (filas() > 0)
        m_grid->selectRow(row >= 0 ? row : 0);
    mostrarFila();
}

bool TFrmTerceros::irANit(double nit)
{
    const int row = m_modelo->filaDeNit(nit);
    if (row < 0)
        return false;
    m_grid->selectRow(row);
    return true;
}

void TFrmTerceros::mostrarFila()
{
    if (m_estado != Estado::Consulta)
        return;
    const int row = filaActual();
    cargar(row >= 0 ? m_modelo->fila(row) : Tercero());
    m_nitOriginal = row >= 0 ? m_modelo->fila(row).nit : 0;
}

bool TFrmTerceros::paisTecleado(QVariant *pais, QString *mensaje) const
{
    *pais = QVariant();
    if (m_pais->text().trimmed().isEmpty())
        return true;
    const Fmt::Parsed p = Fmt::parseInteger(m_pais->text());
    if (!p.ok) {
        *mensaje = QStringLiteral("Código de país: %1").arg(p.error);
        return false;
    }
    *pais = int(p.value);
    return true;
}

void TFrmTerceros::actualizarPais()
{
    QVariant pais;
    QString mensaje;
    paisTecleado(&pais, &mensaje);   // an unreadable code names no country
    protegerBd([&] { m_nombrePais->setText(m_terceros.nombrePais(pais)); });
}

void TFrmTerceros::alEditar()
{
    if (m_cargando || m_estado != Estado::Consulta)
        return;
    if (filaActual() < 0) {
        nuevo();
        return;
    }
    setEstado(Estado::Edicion);
}

void TFrmTerceros::setEstado(Estado e)
{
    m_estado = e;
    const bool consulta = e == Estado::Consulta;
    m_grid->setEnabled(consulta);
    for (QPushButton *b : m_navegacion)
        b->setEnabled(consulta);
    m_grabar->setEnabled(!consulta);
    m_cancelar->setEnabled(!consulta);
    if (!consulta)
        aplicarTipoDocumento();
}

void TFrmTerceros::nuevo()
{
    if (m_estado != Estado::Consulta && !grabar())
        return;
    setEstado(Estado::Insercion);
    Tercero t;
    cargar(t);
    campo(QStringLiteral("NIT"))->setFocus();
}

void TFrmTerceros::editar()
{
    if (m_estado == Estado::Consulta && filaActual() >= 0)
        setEstado(Estado::Edicion);
}

void TFrmTerceros::cancelar()
{
    setEstado(Estado::Consulta);
    mostrarFila();
}

bool TFrmTerceros::grabar()
{
    if (m_estado == Estado::Consulta)
        return true;
    QString mensaje;
    double nit = 0;
    if (!validarNit(campo(QStringLiteral("NIT"))->text(), &mensaje, &nit)) {
        mostrar(this, mensaje);
        campo(QStringLiteral("NIT"))->setFocus();
        return false;
    }
    QVariant pais;
    if (!paisTecleado(&pais, &mensaje)) {
        mostrar(this, mensaje);
        m_pais->setFocus();
        return false;
    }
    Tercero t = formulario(nit, pais);
    Terceros::Resultado r;
    if (!protegerBd([&] {
            r = m_estado == Estado::Insercion ? m_terceros.insertar(t) : m_terceros.actualizar(m_nitOriginal, t);
        }))
        return false;
    if (!r && r.mensaje != Terceros::kYaExiste) {
        // The NIT of a third party with movements: the original NIT comes
        // back and the other changes stay to be saved.
        mostrar(this, r.mensaje);
        campo(QStringLiteral("NIT"))->setText(Terceros::nitTexto(m_nitOriginal));
        campo(QStringLiteral("NIT"))->setFocus();
        return false;
    }
    if (!r) {
        // A NIT that exists: the edit is cancelled and the NIT goes to the
        // search box.
        mostrar(this, r.mensaje);
        cancelar();
        m_busqueda->setText(Terceros::nitTexto(nit));
        return false;
    }
    setEstado(Estado::Consulta);
    leerFilas(t.nit);
    refrescarDataModule();
    return true;
}

bool TFrmTerceros::borrar()
{
    const int row = filaActual();
    if (m_estado != Estado::Consulta || row < 0)
        return false;
    const Tercero t = m_modelo->fila(row);
    if (!confirmar(this, QStringLiteral("Seguro de Borrar el tercero %1 %2 ?").arg(Terceros::nitTexto(t.nit), t.razonSocial)))
        return false;
    Terceros::Resultado r;
    if (!protegerBd([&] { r = m_terceros.borrar(t.nit); }))
        return false;
    if (!r) {
        mostrar(this, r.mensaje);
        return false;
    }
    // The grid stays near: on the next row, or on the previous one at the end.
    const int vecina = row + 1 < filas() ? row + 1 : row - 1;
    leerFilas(vecina >= 0 ? m_modelo->fila(vecina).nit : 0);
    refrescarDataModule();
    return true;
}

void TFrmTerceros::refrescar()
{
    if (m_estado != Estado::Consulta)
        return;
    leerFilas(nitActual());
    actualizarExtremos();
}

void TFrmTerceros::setOrden(Terceros::Orden orden)
{
    m_orden = orden;
    for (int i = 0; i < m_ordenes.size(); ++i)
        m_ordenes.at(i)->setChecked(i == int(orden));
    m_busqueda->clear();
    leerFilas(nitActual());
    actualizarExtremos();
}

void TFrmTerceros::setUltimos15Dias(bool on)
{
    m_ultimos15 = on;
    if (m_ultimos->isChecked() != on)
        m_ultimos->setChecked(on);
    leerFilas(nitActual());
}

void TFrmTerceros::buscar(const QString &texto)
{
    if (m_estado != Estado::Consulta || texto.trimmed().isEmpty())
        return;
    std::optional<double> nit;
    if (!protegerBd([&] { nit = m_terceros.buscar(m_orden, texto); }))
        return;
    if (nit && !irANit(*nit) && filas() > 0)
        m_grid->selectRow(filas() - 1);
}

// The print boxes hold the first and last value of the order: NITs, or
// names in the alphabetical order.
void TFrmTerceros::actualizarExtremos()
{
    protegerBd([this] {
        const auto [primero, ultimo] = m_terceros.extremos(m_orden);
        m_inicial->setText(primero);
        m_final->setText(ultimo);
    });
}

void TFrmTerceros::imprimir()
{
    if (!m_todos->isChecked() && m_orden != Terceros::Orden::Alfabetico) {
        QString mensaje;
        if (!validarNit(m_inicial->text(), &mensaje) || !validarNit(m_final->text(), &mensaje)) {
            mostrar(this, mensaje);
            return;
        }
    }
    protegerBd([this] {
        QSqlQuery q = m_terceros.listado(m_orden, m_todos->isChecked(), m_inicial->text(), m_final->text());
        mostrarInforme(TFrmTercerosRpt(), std::make_unique<Rpt::SqlSource>(std::move(q)));
    });
}

// Every window reading the data module's copy sees the saved row.
void TFrmTerceros::refrescarDataModule()
{
    if (DmContabilidad)
        if (QSqlTableModel *tab = DmContabilidad->table(QStringLiteral("TERCEROS")))
            tab->select();
}

void TFrmTerceros::done(int result)
{
    if (m_estado != Estado::Consulta && !grabar())
        return;
    QDialog::done(result);
}
