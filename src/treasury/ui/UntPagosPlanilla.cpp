/*
 * Edits the company's sheet of documents to be booked in batch, and books it. leer fills the grid
 * from Pagos::planilla, and user edits mark their row as pending in m_cambiadas. A pending row is
 * written by guardarFila when the cursor moves to another row, or when contabilizar runs.
 * m_cargando is raised during every fill done by code, so those writes are not taken for user
 * edits. A Consecutivo of 0 marks a row never saved, and rows that already carry a payable are
 * locked in full.
 */
#include "UntPagosPlanilla.h"
#include "DateBox.h"

#include "AjusteGrid.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntPagosComun.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Keeps at most two decimals and shows the decimal point as a comma, so a value formatted as
// 1500.5 reads 1500,5.
QString numeroTexto(double v)
{
    return Fmt::formatFloat(QStringLiteral("0.##"), v).replace(QLatin1Char('.'), QLatin1Char(','));
}

// An absent cell reads as an empty string, so callers need no null checks.
QString celda(QTableWidget *g, int f, int c)
{
    return g->item(f, c) ? g->item(f, c)->text().trimmed() : QString();
}

} // namespace

TFrmPagosPlanilla::TFrmPagosPlanilla(const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(PagosUi::db()), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Causar Por Planilla"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, kColumnas, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Consecutivo"), QStringLiteral("Tipo Pago"), QStringLiteral("Nit"),
                                       QStringLiteral("Nombre Tercero"), QStringLiteral("Documento"),
                                       QStringLiteral("Centro Costo"), QStringLiteral("Valor"), QStringLiteral("Iva"),
                                       QStringLiteral("Detalle"), QStringLiteral("Cuenta x Pagar")});
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setToolTip(QStringLiteral("Doble Click en Nit Busca el Tercero, en Centro Costo el Centro"));
    ajustarColumnas(m_grid);
    layout->addWidget(m_grid, 1);

    auto *botones = new QHBoxLayout;
    auto *mas = new QPushButton(QStringLiteral("+"), this);
    auto *menos = new QPushButton(QStringLiteral("-"), this);
    mas->setToolTip(QStringLiteral("Insertar"));
    menos->setToolTip(QStringLiteral("Borrar"));
    for (QPushButton *b : {mas, menos}) {
        b->setFixedWidth(32);
        botones->addWidget(b);
    }
    botones->addSpacing(20);
    botones->addWidget(new QLabel(QStringLiteral("Fecha Causación"), this));
    m_fecha = new DateBox(QDate::currentDate(), this);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    botones->addWidget(m_fecha);
    botones->addStretch();
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    auto *contab = new QPushButton(QStringLiteral("Contabilizar"), this);
    botones->addWidget(salir);
    botones->addWidget(contab);
    // No button is auto-default, so pressing Enter while editing the grid does not click Salir or
    // Contabilizar.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    layout->addLayout(botones);

    connect(mas, &QPushButton::clicked, this, [this] { nuevaFila(); });
    connect(menos, &QPushButton::clicked, this, [this] { borrarFila(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    connect(contab, &QPushButton::clicked, this, [this] { contabilizar(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int f, int c) { dobleClick(f, c); });
    // Only edits made while no fill by code is running mark their row as pending.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!m_cargando)
            m_cambiadas.insert(i->row());
    });
    // Leaving a pending row for another row saves it; moving within the same row does not, and
    // filaAntes is -1 when there was no previous cell.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int fila, int, int filaAntes, int) {
        if (!m_cargando && filaAntes >= 0 && filaAntes != fila && m_cambiadas.contains(filaAntes))
            guardarFila(filaAntes);
    });
    leer();
    resize(1180, 520);
}

void TFrmPagosPlanilla::leer()
{
    m_cargando = true;
    // Row indexes are rebuilt from scratch, so the pending set is cleared with them.
    m_grid->setRowCount(0);
    m_cambiadas.clear();
    protegerBd([this] {
        for (const Pagos::FilaPlanilla &p : Pagos::planilla(m_db, m_compania)) {
            const int f = m_grid->rowCount();
            m_grid->insertRow(f);
            const QStringList t = {QString::number(p.consecutivo),
                                   QString::number(p.itemFormulario),
                                   QString::number(qint64(p.nit)),
                                   p.nombreTercero,
                                   p.numeroDocumento,
                                   p.centroCosto,
                                   numeroTexto(p.valor),
                                   numeroTexto(p.iva),
                                   p.detalle,
                                   p.cxp == 0 ? QString() : QString::number(p.cxp)};
            for (int c = 0; c < t.size(); ++c) {
                auto *item = new QTableWidgetItem(t.at(c));
                // Consecutivo, Nombre Tercero and Cuenta x Pagar are never editable; once a row
                // has a payable (cxp not 0), every one of its cells is locked.
                if (c == kConsecutivo || c == kNombre || c == kCxp || p.cxp != 0)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);   // booked rows stay as booked
                if (c == kValor || c == kIva || c == kNit || c == kConsecutivo || c == kCxp)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_grid->setItem(f, c, item);
            }
        }
    });
    m_cargando = false;
}

void TFrmPagosPlanilla::nuevaFila()
{
    m_cargando = true;
    const int f = m_grid->rowCount();
    m_grid->insertRow(f);
    for (int c = 0; c < kColumnas; ++c) {
        // The 0 is sent as the consecutivo to guardarFilaPlanilla, and borrarFila treats 0 as
        // nothing stored to delete.
        auto *item = new QTableWidgetItem(c == kConsecutivo ? QStringLiteral("0") : QString());
        if (c == kConsecutivo || c == kNombre || c == kCxp)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(f, c, item);
    }
    m_cargando = false;
    // The new row is pending at once, so leaving it tries to save it even when blank, and any
    // refusal is shown.
    m_cambiadas.insert(f);
    m_grid->setCurrentCell(f, kItem);
}

bool TFrmPagosPlanilla::guardarFila(int fila)
{
    Pagos::FilaPlanilla p;
    p.consecutivo = celda(m_grid, fila, kConsecutivo).toInt();
    // A Tipo Pago that does not parse as an integer is refused with Pagos::kTipoPagoNoExiste.
    const Fmt::Parsed item = Fmt::parseInteger(celda(m_grid, fila, kItem), 1);
    if (!item.ok) {
        PagosUi::mostrar(this, Pagos::kTipoPagoNoExiste);
        return false;
    }
    p.itemFormulario = int(item.value);
    QString error;
    if (!validarNit(celda(m_grid, fila, kNit), &error, &p.nit)) {
        PagosUi::mostrar(this, error);
        return false;
    }
    p.numeroDocumento = celda(m_grid, fila, kDocumento);
    p.centroCosto = celda(m_grid, fila, kCentro);
    for (int c : {int(kValor), int(kIva)}) {
        const QString t = celda(m_grid, fila, c);
        // An empty Valor or Iva counts as 0; any other text must parse as an amount, or the
        // parser's error is shown and the row is not saved.
        const Fmt::Parsed v = Fmt::parseAmount(t.isEmpty() ? QStringLiteral("0") : t);
        if (!v.ok) {
            PagosUi::mostrar(this, v.error);
            return false;
        }
        (c == kValor ? p.valor : p.iva) = v.value;
    }
    p.detalle = celda(m_grid, fila, kDetalle);
    Pagos::Resultado r;
    // A database failure caught by protegerBd and a refusal in r both leave the row pending for a
    // later try.
    if (!protegerBd([&] { r = Pagos::guardarFilaPlanilla(m_db, m_compania, p); }))
        return false;
    if (!r) {
        PagosUi::mostrar(this, r.mensaje);
        return false;
    }
    // Once stored, the row leaves the pending set. The assigned consecutivo and the third party's
    // name are then written with m_cargando raised, so these writes do not mark the row pending
    // again.
    m_cambiadas.remove(fila);
    m_cargando = true;
    m_grid->item(fila, kConsecutivo)->setText(QString::number(r.numero));
    protegerBd([&] { m_grid->item(fila, kNombre)->setText(Pagos::datosTercero(m_db, p.nit).nombre); });
    m_cargando = false;
    return true;
}

void TFrmPagosPlanilla::borrarFila()
{
    const int f = m_grid->currentRow();
    if (f < 0)
        return;
    const int consecutivo = celda(m_grid, f, kConsecutivo).toInt();
    // A saved row asks for confirmation and is deleted in the database; an unsaved one is only
    // dropped by the reread below.
    if (consecutivo != 0) {
        if (!PagosUi::confirmar(this, QStringLiteral("Seguro de Borrar ?")))
            return;
        Pagos::Resultado r;
        if (!protegerBd([&] { r = Pagos::borrarFilaPlanilla(m_db, m_compania, consecutivo); }))
            return;
        if (!r) {
            PagosUi::mostrar(this, r.mensaje);
            return;
        }
    }
    // Rereading rebuilds the whole grid from the database.
    leer();
}

void TFrmPagosPlanilla::dobleClick(int fila, int columna)
{
    // Locked cells, such as those of a booked row, ignore the double click.
    if (m_grid->item(fila, columna) && !(m_grid->item(fila, columna)->flags() & Qt::ItemIsEditable))
        return;
    if (columna == kNit) {
        double nit = 0;
        if (PagosUi::buscarTercero(this, &nit))
            m_grid->item(fila, kNit)->setText(QString::number(qint64(nit)));
    } else if (columna == kCentro) {
        QString c;
        if (PagosUi::buscarCentroCosto(this, &c))
            m_grid->item(fila, kCentro)->setText(c);
    }
}

Pagos::ResumenPlanilla TFrmPagosPlanilla::contabilizar()
{
    Pagos::ResumenPlanilla r;
    // values() yields a copy, so guardarFila may remove rows from m_cambiadas during the loop; the
    // first refused row stops everything and returns an empty summary.
    for (int f : m_cambiadas.values())
        if (!guardarFila(f))
            return r;
    // Booking uses the Fecha Causación date and the current user.
    if (!protegerBd([&] { r = Pagos::Causador(m_db, UsuarioActual).causarPlanilla(m_compania, m_fecha->date()); }))
        return r;
    // The message lists warnings, then refusals, then the closing message, one per line.
    QStringList texto = r.avisos + r.rechazos;
    texto << r.mensaje;
    PagosUi::mostrar(this, texto.join(QLatin1Char('\n')));
    // Rereading shows the payable numbers given to the booked rows and locks those rows.
    leer();
    return r;
}
