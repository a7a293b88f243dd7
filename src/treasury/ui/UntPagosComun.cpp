/*
 * Gives the payment-document windows their shared helpers. Message boxes, questions, report
 * previews, the calendar and the look-up dialogs are wrapped in assignable std::function objects,
 * so callers go through a variable that can be swapped. The look-ups clear a program-wide
 * "selected" variable, run the modal search, then read that variable back, and an empty result
 * means nothing was chosen. guardar submits a QSqlTableModel inside one transaction and undoes all
 * of its edits on failure. NavegadorCompania keeps the ordered list of company codes and an index
 * into it.
 */
#include "UntPagosComun.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "PreviewWindow.h"
#include "ProtegerBd.h"
#include "UntCalendario.h"
#include "UserMessage.h"
#include "SeleccionTerceros.h"
#include "UntBuscaCuentas.h"
#include "UntBuscarCentroCosto.h"
#include "UntBuscarTercero.h"
#include "UntBuscarVehiculo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableWidget>

namespace PagosUi {

std::function<void(QWidget *, const QString &)> mostrar = [](QWidget *parent, const QString &texto) {
    QMessageBox::information(parent, QStringLiteral("Documentos de Pago En Linea"), texto);
};

std::function<bool(QWidget *, const QString &)> confirmar = [](QWidget *parent, const QString &texto) {
    return QMessageBox::question(parent, QStringLiteral("Documentos de Pago En Linea"), texto,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
};

std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme =
    [](QWidget *w, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::PreviewWindow::preview(r, std::move(s), w);
    };

std::function<bool(QWidget *, QDate *)> pedirFecha = [](QWidget *parent, QDate *fecha) {
    TFrmCalendario calendario(parent);
    // The calendar returns its choice through the global FechaCalendario rather than through the
    // argument, so it is read only after a confirmed choice.
    if (!calendario.pedirFecha(*fecha))
        return false;
    *fecha = FechaCalendario;
    return true;
};

namespace {
// The account search that also returns summary accounts.
class BuscaCuentasTodas : public TFrmBuscaCuentas
{
public:
    using TFrmBuscaCuentas::TFrmBuscaCuentas;

protected:
    bool puedeElegirResumen() const override { return true; }
};
} // namespace

std::function<bool(QWidget *, bool, QString *)> buscarCuenta = [](QWidget *parent, bool soloMovimiento, QString *cuenta) {
    // Cleared first so that closing the search without a choice reads back empty and returns
    // false.
    CuentaSeleccionada.clear();
    // TFrmBuscaCuentas offers posting accounts only; the subclass above overrides
    // puedeElegirResumen so summary accounts can also be picked.
    if (soloMovimiento) {
        TFrmBuscaCuentas dlg(parent);
        dlg.exec();
    } else {
        BuscaCuentasTodas dlg(parent);
        dlg.exec();
    }
    *cuenta = CuentaSeleccionada;
    return !cuenta->isEmpty();
};

std::function<bool(QWidget *, double *)> buscarTercero = [](QWidget *parent, double *nit) {
    // 0 is the "no third party" value, so a cancelled search returns false.
    NitSeleccionado = 0;
    TFrmBuscarTercero dlg(parent);
    dlg.exec();
    *nit = NitSeleccionado;
    return NitSeleccionado != 0;
};

std::function<bool(QWidget *, QString *)> buscarCentroCosto = [](QWidget *parent, QString *centro) {
    CentroCostoSeleccionado.clear();
    TFrmBuscarCentroCosto dlg(parent);
    dlg.exec();
    *centro = CentroCostoSeleccionado;
    return !centro->isEmpty();
};

std::function<bool(QWidget *, QString *, int *, double *)> buscarVehiculo = [](QWidget *parent, QString *placa,
                                                                              int *interno, double *nit) {
    // Only the plate is reset and tested: success depends on a non-empty plate, and the internal
    // number and owner's NIT are copied along with it.
    PlacaSeleccionada.clear();
    TFrmBuscarVehiculo dlg(parent);
    dlg.exec();
    *placa = PlacaSeleccionada;
    *interno = VehiculoSeleccionado;
    *nit = PropietarioSeleccionado;
    return !placa->isEmpty();
};

QSqlDatabase db()
{
    return Db::database(Db::kMain);
}

QString monto(double valor)
{
    // Two fixed decimals with thousands groups, for example 1234.5 gives "1,234.50".
    return Fmt::formatFloat(QStringLiteral("###,##0.00"), valor);
}

QString nit(double valor)
{
    return Fmt::formatFloat(QStringLiteral("###,###."), valor);
}

QDate fechaDocumento(QWidget *parent, const QDate &hoy)
{
    QDate fecha = hoy;
    // The question's default button is No, so the date is changed only on an explicit Yes followed
    // by a valid calendar choice; otherwise `hoy` is returned.
    if (confirmar(parent, QStringLiteral("Ese Documento es de Fecha ") + Fmt::formatDate(QStringLiteral("dd mmm yyyy"), hoy)
                              + QStringLiteral(" Quiere Cambiar La Fecha ?"))) {
        QDate elegida = hoy;
        if (pedirFecha(parent, &elegida) && elegida.isValid())
            fecha = elegida;
    }
    return fecha;
}

bool esNueva(const QSqlTableModel *modelo, int fila)
{
    // The model marks the rows it will insert with "*" in its vertical header.
    return modelo->headerData(fila, Qt::Vertical).toString() == QLatin1String("*");
}

bool guardar(QWidget *parent, QSqlTableModel *modelo, const QString &duplicado,
             const std::function<void()> &antesDeEscribir)
{
    // With no pending edits nothing is opened or written, and the save counts as done.
    if (!modelo->isDirty())
        return true;
    bool ok = false;
    QSqlError error;
    try {
        Db::Transaction tr(modelo->database());
        // The hook runs inside the transaction before submitAll, so any numbers it writes into new
        // rows are saved in the same commit. A Db::DbError it throws is caught below like any
        // database failure.
        if (antesDeEscribir)
            antesDeEscribir();
        ok = modelo->submitAll();
        error = modelo->lastError();
        // Commit is called only when every pending row was written.
        if (ok)
            tr.commit();
    } catch (const Db::DbError &e) {
        ok = false;
        error = QSqlError(Db::userMessage(e), {}, QSqlError::TransactionError, QString::number(e.sqlCode()));
    }
    if (ok)
        return true;
    // On failure every pending edit of the model is discarded and the rows are read again. This
    // also drops edits on other rows that were not part of the failure.
    modelo->revertAll();
    modelo->select();
    // When the native error code is -803 and the caller gave a message for it, that message
    // replaces the generic "No se pudo guardar" text.
    if (error.nativeErrorCode().toInt() == -803 && !duplicado.isEmpty())
        mostrar(parent, duplicado);
    else
        mostrar(parent, QStringLiteral("No se pudo guardar: %1").arg(Db::userMessage(error)));
    return false;
}

QTableWidget *nuevaLista(const QStringList &titulos, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(titulos.size()), parent);
    grid->setHorizontalHeaderLabels(titulos);
    // The list is display-only, with one whole row selected at a time.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setWordWrap(false);
    ajustarColumnas(grid);
    return grid;
}

void llenar(QTableWidget *grid, const QList<QStringList> &filas, const QList<int> &aDerecha)
{
    // The grid is rebuilt from scratch on each call. Texts beyond the grid's column count are
    // dropped, and `aDerecha` holds the column indexes to right-align.
    grid->setRowCount(0);
    for (const QStringList &textos : filas) {
        const int fila = grid->rowCount();
        grid->insertRow(fila);
        for (int c = 0; c < textos.size() && c < grid->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            if (aDerecha.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(fila, c, item);
        }
    }
    // The first row becomes current so the keyboard and the "current row" readers have a row to
    // work on.
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

} // namespace PagosUi

NavegadorCompania::NavegadorCompania(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Compañía:"), this));
    // Each button carries a step for mover: -2 and 2 jump to the ends, -1 and 1 move by one.
    const QList<QPair<QString, int>> pasos = {{QStringLiteral("|<"), -2}, {QStringLiteral("<"), -1},
                                              {QStringLiteral(">"), 1},   {QStringLiteral(">|"), 2}};
    for (const auto &p : pasos) {
        auto *b = new QPushButton(p.first, this);
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        connect(b, &QPushButton::clicked, this, [this, paso = p.second] { mover(paso); });
        layout->addWidget(b);
    }
    m_nombre = new QLabel(this);
    layout->addWidget(m_nombre, 1);
    protegerBd([this] {
        QSqlQuery q = Db::exec(PagosUi::db(), QStringLiteral("SELECT CODIGOCOMPANIA FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
        while (Db::next(q))
            m_companias << Db::text(q, 0).trimmed();
    });
    // The main window's current company is used when there is one. Otherwise the first code is
    // used, and a code not in the list falls back to index 0 through qMax.
    QString inicial = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    if (inicial.isEmpty() && !m_companias.isEmpty())
        inicial = m_companias.first();
    m_actual = m_companias.isEmpty() ? -1 : qMax(0, int(m_companias.indexOf(inicial.trimmed())));
    protegerBd([this] {
        m_nombre->setText(compania() + QStringLiteral("  ")
                          + Db::valueText(Db::scalar(PagosUi::db(),
                                                     QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                                     {compania()})));
    });
    if (DmContabilidad)
        connect(DmContabilidad, &TDmContabilidad::companiaCambiada, this, [this](const QString &c) { seleccionar(c); });
}

QString NavegadorCompania::compania() const
{
    return m_actual >= 0 ? m_companias.at(m_actual) : QString();
}

void NavegadorCompania::seleccionar(const QString &codigo)
{
    const int i = int(m_companias.indexOf(codigo.trimmed()));
    // A code that is unknown or already current does nothing, so `cambio` is emitted only on a
    // real change.
    if (i < 0 || i == m_actual)
        return;
    m_actual = i;
    protegerBd([this] {
        m_nombre->setText(compania() + QStringLiteral("  ")
                          + Db::valueText(Db::scalar(PagosUi::db(),
                                                     QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                                     {compania()})));
    });
    emit cambio(compania());
}

void NavegadorCompania::mover(int paso)
{
    if (m_companias.isEmpty())
        return;
    const int ultima = int(m_companias.size()) - 1;
    // Steps of one are clamped: at the first company, "<" gives index 0 again, so seleccionar
    // returns without emitting.
    seleccionar(m_companias.at(paso == -2 ? 0 : paso == 2 ? ultima : qBound(0, m_actual + paso, ultima)));
}
