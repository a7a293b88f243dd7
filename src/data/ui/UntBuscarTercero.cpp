#include "UntBuscarTercero.h"

#include "BuscaGrid.h"

#include "Database.h"
#include "ProtegerBd.h"
#include "SeleccionTerceros.h"
#include "TercerosModelo.h"
#include "UntTerceros.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmBuscarTercero::TFrmBuscarTercero(QWidget *parent)
    : QDialog(parent), m_terceros(Db::database(Db::kMain))
{
    setWindowTitle(QStringLiteral("Buscar Terceros"));
    setObjectName(QStringLiteral("FrmBuscarTercero"));

    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("EdBuscar"));
    m_busqueda->installEventFilter(this);
    connect(m_busqueda, &QLineEdit::textEdited, this, &TFrmBuscarTercero::buscar);

    m_seleccion = new QComboBox(this);
    m_seleccion->addItems({QStringLiteral("Nit"), QStringLiteral("Razon Social"), QStringLiteral("Telefono"),
                           QStringLiteral("Ciudad")});
    m_seleccion->setCurrentIndex(1);
    connect(m_seleccion, &QComboBox::currentIndexChanged, this, &TFrmBuscarTercero::setSeleccion);

    auto *crear = new QPushButton(QStringLiteral("Crear Terceros"), this);
    crear->setAutoDefault(false);
    connect(crear, &QPushButton::clicked, this, &TFrmBuscarTercero::crearTerceros);

    m_modelo = new TercerosModelo({TercerosModelo::Columna::Nit, TercerosModelo::Columna::Dv,
                                   TercerosModelo::Columna::RazonSocial, TercerosModelo::Columna::Direccion,
                                   TercerosModelo::Columna::Telefono},
                                  this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_modelo);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setColumnWidth(0, 100);
    m_grid->setColumnWidth(1, 30);
    m_grid->setColumnWidth(2, 280);
    m_grid->setColumnWidth(3, 200);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Buscar nit: "), this));
    top->addWidget(m_busqueda, 1);
    top->addWidget(new QLabel(QStringLiteral("Selección"), this));
    top->addWidget(m_seleccion);
    top->addWidget(crear);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(820, 520);

    leer(0);
}

Terceros::Orden TFrmBuscarTercero::orden() const
{
    static const Terceros::Orden ordenes[] = {Terceros::Orden::Numerico, Terceros::Orden::Alfabetico,
                                              Terceros::Orden::Telefono, Terceros::Orden::Ciudad};
    return ordenes[std::clamp(m_seleccion->currentIndex(), 0, 3)];
}

void TFrmBuscarTercero::leer(double seleccionar)
{
    QList<Tercero> leidas;
    protegerBd([&] { leidas = m_terceros.lista(orden()); });
    m_modelo->setFilas(std::move(leidas));
    const int row = m_modelo->filaDeNit(seleccionar);
    if (m_modelo->rowCount() > 0)
        m_grid->selectRow(row >= 0 ? row : 0);
}

int TFrmBuscarTercero::filaActual() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void TFrmBuscarTercero::setSeleccion(int index)
{
    if (m_seleccion->currentIndex() != index) {
        m_seleccion->setCurrentIndex(index);   // comes back here through the signal
        return;
    }
    const int row = filaActual();
    leer(row >= 0 ? m_modelo->fila(row).nit : 0);
}

void TFrmBuscarTercero::buscar(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return;
    std::optional<double> nit;
    if (!protegerBd([&] { nit = m_terceros.buscar(orden(), texto); }))
        return;
    const int row = nit ? m_modelo->filaDeNit(*nit) : m_modelo->rowCount() - 1;
    if (row >= 0)
        m_grid->selectRow(row);
}

void TFrmBuscarTercero::crearTerceros()
{
    TFrmTerceros w(this);
    w.exec();
    m_busqueda->clear();
    leer(w.nitActual());
}

bool TFrmBuscarTercero::eventFilter(QObject *watched, QEvent *event)
{
    return teclaBusqueda(this, watched, event, m_busqueda, m_grid) || QDialog::eventFilter(watched, event);
}

// Closing in any way returns the current row.
void TFrmBuscarTercero::done(int result)
{
    const int row = filaActual();
    if (row >= 0) {
        NitSeleccionado = m_modelo->fila(row).nit;
        NombreSeleccionado = m_modelo->fila(row).razonSocial;
    }
    QDialog::done(result);
}
