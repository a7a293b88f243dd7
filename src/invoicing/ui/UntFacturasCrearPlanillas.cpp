/*
 * Lists one customer's trip sheets from the vehicles database in a read-only, single-row table and
 * turns the selected sheet into lines of the invoice given by compania, tipo and numero.
 * mostrarVista reloads m_filas through Planillas::listar for one of three views and rebuilds every
 * cell. Grid rows map by index to m_filas, which planillaActual and irA rely on. The two billing
 * buttons run inside protegerBd and pass both the accounting and the vehicles connections to
 * Planillas. m_agregadas accumulates the lines added and is readable through lineasAgregadas.
 */
#include "UntFacturasCrearPlanillas.h"

#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmFacturasCrearPlanillas::TFrmFacturasCrearPlanillas(QWidget *parent, QSqlDatabase contabilidad,
                                                       QSqlDatabase vehiculos, const QString &compania,
                                                       const QString &tipo, int numero, double cliente)
    : QDialog(parent), m_contabilidad(std::move(contabilidad)), m_vehiculos(std::move(vehiculos)),
      m_compania(compania), m_tipo(tipo), m_numero(numero), m_cliente(cliente)
{
    setWindowTitle(QStringLiteral("Planillas"));
    setObjectName(QStringLiteral("FrmPlanillas"));
    // mostrar is a public, assignable hook for every message this dialog shows.
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Planillas"), m); };

    m_titulo = new QLabel(this);
    EdNumero = new QLineEdit(this);
    EdNumero->setMaximumWidth(120);
    EdNumero->setPlaceholderText(QStringLiteral("Planilla"));
    auto *todos = new QPushButton(QStringLiteral("Mirar Todos Los Cumplidos"), this);
    auto *deFactura = new QPushButton(QStringLiteral("FACTURA"), this);
    auto *uno = new QPushButton(QStringLiteral("Facurar Cumplido"), this);
    auto *porItem = new QPushButton(QStringLiteral("Facurar Por Item"), this);
    // With autoDefault off on every button, Enter pressed in the dialog, for instance after typing
    // in EdNumero, clicks none of them.
    for (QPushButton *b : {todos, deFactura, uno, porItem})
        b->setAutoDefault(false);

    // The 11 headers must stay in the same order as the 11 strings mostrarVista builds for each
    // row.
    m_grid = new QTableWidget(0, 11, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Placa"), QStringLiteral("Fecha"),
                                       QStringLiteral("Hora"), QStringLiteral("Origen"), QStringLiteral("Destino"),
                                       QStringLiteral("Funcionarios"), QStringLiteral("Días"),
                                       QStringLiteral("Valor Factura"), QStringLiteral("Factura"),
                                       QStringLiteral("Item")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(m_titulo);
    arriba->addStretch();
    arriba->addWidget(EdNumero);
    arriba->addWidget(todos);
    arriba->addWidget(deFactura);
    auto *abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(uno);
    abajo->addWidget(porItem);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(m_grid, 1);
    layout->addLayout(abajo);
    resize(1150, 520);

    // Each button only changes which of the Planillas views is reloaded; the invoice number for
    // DeLaFactura comes from the current row inside mostrarVista.
    connect(todos, &QPushButton::clicked, this, [this] { mostrarVista(Planillas::Vista::Todos); });
    connect(deFactura, &QPushButton::clicked, this, [this] { mostrarVista(Planillas::Vista::DeLaFactura); });
    // Billing runs inside protegerBd; the bool results of facturarCumplido and facturarPorItem are
    // not used by the buttons.
    connect(uno, &QPushButton::clicked, this, [this] { protegerBd([this] { facturarCumplido(); }); });
    connect(porItem, &QPushButton::clicked, this, [this] { protegerBd([this] { facturarPorItem(); }); });
    // textEdited fires only on user typing, not on setText. A text that does not parse, such as an
    // empty box or letters, leaves the current row where it was. The irA result is ignored here.
    connect(EdNumero, &QLineEdit::textEdited, this, [this](const QString &t) {
        const Fmt::Parsed p = Fmt::parseInteger(t);
        if (p.ok)
            irA(int(p.value));
    });
    // Starts in the PorFacturar view, matching the default of m_vista.
    mostrarVista(Planillas::Vista::PorFacturar);
}

void TFrmFacturasCrearPlanillas::mostrarVista(Planillas::Vista vista)
{
    // The invoice for the DeLaFactura view is read from the row under the cursor before the reload
    // replaces m_filas. It falls back to m_numero when there is no valid row. Example: with the
    // cursor on a sheet billed on invoice 512, FACTURA lists and titles the sheets of invoice 512.
    const int factura = [&] {
        const int fila = m_grid->currentRow();
        return fila >= 0 && fila < m_filas.size() ? m_filas.at(fila).factura : m_numero;
    }();
    // m_vista is stored before the load, so facturarCumplido's later refresh uses the view chosen
    // here.
    m_vista = vista;
    protegerBd([&] {
        m_filas = Planillas::listar(m_vehiculos, m_cliente, vista, factura);
        // The two customer views show the NIT through nitConDigito; only the invoice view shows
        // the factura number computed above.
        m_titulo->setText(vista == Planillas::Vista::PorFacturar ? QStringLiteral("Cumplidos por facturar del cliente %1")
                                                                       .arg(nitConDigito(m_cliente))
                          : vista == Planillas::Vista::Todos ? QStringLiteral("Todos los cumplidos del cliente %1")
                                                                   .arg(nitConDigito(m_cliente))
                                                             : QStringLiteral("Planillas de la factura %1").arg(factura));
    });
    // setRowCount trims or grows the grid to m_filas, and setItem replaces any item already in a
    // cell, so no rows from the previous view survive.
    m_grid->setRowCount(int(m_filas.size()));
    for (int r = 0; r < m_filas.size(); ++r) {
        const Planillas::Planilla &p = m_filas.at(r);
        const QStringList t{QString::number(p.numero),
                            p.placa,
                            Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), p.fecha),
                            p.hora,
                            p.origen,
                            p.destino,
                            p.funcionarios,
                            QString::number(p.dias),
                            Fmt::formatFloat(QStringLiteral("#,##0.00"), p.valorFactura),
                            p.factura > 0 ? QString::number(p.factura) : QString(),
                            QString::number(p.facturaItem)};
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t.at(c));
            // Numeric columns Número, Días, Valor Factura and Factura are right-aligned.
            if (c == 0 || c == 7 || c == 8 || c == 9)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, it);
        }
    }
    m_grid->resizeColumnsToContents();
    // Selecting the first row lets planillaActual answer right after a reload; an empty list
    // leaves no current row, so planillaActual returns 0.
    if (!m_filas.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

// Scans m_filas in list order and selects the first sheet whose number is at or above numero,
// returning true only on an exact match. With rows 100, 105 and 110, typing 103 selects 105 and
// returns false, and typing 110 selects 110 and returns true. Typing 200 changes nothing and
// returns false.
bool TFrmFacturasCrearPlanillas::irA(int numero)
{
    for (int r = 0; r < m_filas.size(); ++r)
        if (m_filas.at(r).numero >= numero) {
            m_grid->setCurrentCell(r, 0);
            return m_filas.at(r).numero == numero;
        }
    return false;
}

// 0 stands for no current row; both billing methods treat it as nothing to do.
int TFrmFacturasCrearPlanillas::planillaActual() const
{
    const int fila = m_grid->currentRow();
    return fila >= 0 && fila < m_filas.size() ? m_filas.at(fila).numero : 0;
}

// On success it counts one added line and reloads the current view, so the grid shows the sheet's
// state after billing.
bool TFrmFacturasCrearPlanillas::facturarCumplido()
{
    const int planilla = planillaActual();
    if (planilla == 0)
        return false;
    // Bills under the session's user code and name; a Resultado that converts to false carries the
    // text to show in mensaje.
    const Facturas::Resultado r = Planillas::facturarCumplido(m_contabilidad, m_vehiculos, UsuarioActual,
                                                              NombreUsuarioActual, m_compania, m_tipo, m_numero,
                                                              planilla);
    if (!r) {
        mostrar(this, r.mensaje);
        return false;
    }
    ++m_agregadas;
    mostrarVista(m_vista);
    return true;
}

// Unlike facturarCumplido, this adds the r.lineas reported by Planillas and does not reload the
// grid.
bool TFrmFacturasCrearPlanillas::facturarPorItem()
{
    const int planilla = planillaActual();
    if (planilla == 0)
        return false;
    const Facturas::Resultado r = Planillas::facturarPorItem(m_contabilidad, m_vehiculos, UsuarioActual,
                                                             NombreUsuarioActual, m_compania, m_tipo, m_numero,
                                                             planilla);
    if (!r) {
        mostrar(this, r.mensaje);
        return false;
    }
    m_agregadas += r.lineas;
    return true;
}
