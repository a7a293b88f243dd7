/*
 * Main payment authorisation window. It has a company navigator, the unpaid payables of the
 * selected company with what is left to authorise, a box to locate one payable by consecutive
 * number, and a summary of the current row. Shared state is the list of company codes loaded once,
 * m_compania as an index into that list, and m_filtro, an optional consecutive that narrows the
 * list. Each action that may change data (locating, refreshing, or the instalment, review and
 * fund-choice windows) ends with leer. leer rebuilds the grid, restores the previous selection by
 * consecutive and redraws the summary.
 */
#include "UntTesAutorizaPagos.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "DmContabilidad.h"
#include "Format.h"
#include "Payables.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesAutorizaAbonos.h"
#include "UntTesAutorizaPagos1.h"
#include "UntTesAutorizaPagosCartera.h"
#include "UntTesAutorizaPagosComun.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These captions are also the keys of m_resumen, so mostrarResumen must use exactly the same
// strings. Their order decides placement: entry i goes to grid row i%6 and column pair (i/6)*2.
// For example, "Saldo Neto:" is index 7, so it lands in row 1, columns 2 and 3.
const QStringList kEtiquetas = {
    QStringLiteral("Consecutivo :"), QStringLiteral("Documento :"),   QStringLiteral("Numero Cuotas :"),
    QStringLiteral("V a l o r  :"),  QStringLiteral("I. v. a. :"),    QStringLiteral("Descuento :"),
    QStringLiteral("Nombre :"),      QStringLiteral("Saldo Neto:"),   QStringLiteral("Fecha Vencimiento :"),
    QStringLiteral("Retenciones :"), QStringLiteral("Nit :")};

} // namespace

TFrmTesAutorizaPagos::TFrmTesAutorizaPagos(QWidget *parent) : QDialog(parent), m_db(TesAutoriza::db())
{
    setWindowTitle(QStringLiteral("Autorización de Pagos"));
    auto *layout = new QVBoxLayout(this);

    auto *navegador = new QHBoxLayout;
    // The second value of each pair is the step code moverCompania expects.
    const QList<QPair<QString, int>> pasos = {{QStringLiteral("|<"), -2}, {QStringLiteral("<"), -1},
                                              {QStringLiteral(">"), 1},   {QStringLiteral(">|"), 2}};
    navegador->addWidget(new QLabel(QStringLiteral("Compañía:"), this));
    for (const auto &p : pasos) {
        auto *b = new QPushButton(p.first, this);
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        // Each button captures its own step by value.
        connect(b, &QPushButton::clicked, this, [this, paso = p.second] { moverCompania(paso); });
        navegador->addWidget(b);
    }
    m_nombreCompania = new QLabel(this);
    navegador->addWidget(m_nombreCompania, 1);
    layout->addLayout(navegador);

    auto *lista = new QGroupBox(QStringLiteral("Cuentas Por Pagar Pendientes"), this);
    auto *listaLayout = new QVBoxLayout(lista);
    m_grid = new QTableWidget(0, 8, lista);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Csc"), QStringLiteral("Documento"), QStringLiteral("Valor"),
                                       QStringLiteral("Saldo"), QStringLiteral("Vencimiento"),
                                       QStringLiteral("RazonSocial"), QStringLiteral("NC"), QStringLiteral("DETALLE")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setToolTip(QStringLiteral("Doble Click Para Contra Pagos"));
    m_grid->setWordWrap(false);
    ajustarColumnas(m_grid);
    listaLayout->addWidget(m_grid);
    layout->addWidget(lista, 1);

    auto *caja = new QHBoxLayout;
    caja->addWidget(new QLabel(QStringLiteral("Consecutivo Cxp:"), this));
    m_consecutivo = new QLineEdit(this);
    m_consecutivo->setMaximumWidth(120);
    // The box is filtered so its keys and double click drive the list and the review window.
    m_consecutivo->installEventFilter(this);
    caja->addWidget(m_consecutivo);
    m_cartera = new QPushButton(QStringLiteral("..."), this);
    m_cartera->setAutoDefault(false);
    m_cartera->setFixedWidth(32);
    caja->addWidget(m_cartera);
    caja->addStretch();
    layout->addLayout(caja);

    auto *resumen = new QGroupBox(this);
    auto *rejilla = new QGridLayout(resumen);
    for (int i = 0; i < kEtiquetas.size(); ++i) {
        auto *valor = new QLabel(resumen);
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        valor->setMinimumWidth(130);
        m_resumen.insert(kEtiquetas.at(i), valor);
        const int fila = i % 6, columna = (i / 6) * 2;
        // The "Nombre :" caption is left blank. Its value label still takes row 0, columns 2–3,
        // beside "Consecutivo :".
        rejilla->addWidget(new QLabel(kEtiquetas.at(i) == QLatin1String("Nombre :") ? QString() : kEtiquetas.at(i),
                                      resumen),
                           fila, columna);
        rejilla->addWidget(valor, fila, columna + 1);
    }
    // Column 3, the second value column, takes the spare width.
    rejilla->setColumnStretch(3, 1);
    layout->addWidget(resumen);

    auto *botones = new QHBoxLayout;
    auto *terminar = new QPushButton(QStringLiteral("<< &Terminar"), this);
    m_siguiente = new QPushButton(QStringLiteral(">> &Siguente"), this);
    for (QPushButton *b : {terminar, m_siguiente})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(terminar);
    botones->addWidget(m_siguiente);
    layout->addLayout(botones);

    connect(terminar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_siguiente, &QPushButton::clicked, this, [this] { siguiente(); });
    connect(m_cartera, &QPushButton::clicked, this, [this] { abrirCartera(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { abrirAbonos(); });
    // Any change of current row redraws the summary, including the change leer makes with
    // setCurrentCell.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { mostrarResumen(); });

    protegerBd([this] {
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCOMPANIA FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
        while (Db::next(q))
            m_companias << Db::text(q, 0);
        // Falls back to the first company when the initial code is not in the list.
        seleccionarCompania(TesAutoriza::companiaInicial(m_db));
    });
    // DmContabilidad may be null. Only when it exists does this window follow company changes made
    // elsewhere.
    if (DmContabilidad)
        connect(DmContabilidad, &TDmContabilidad::companiaCambiada, this,
                [this](const QString &codigo) { seleccionarCompania(codigo); });
    resize(1300, 640);
}

QString TFrmTesAutorizaPagos::compania() const
{
    // An index of -1 means no companies were loaded, so the code is empty.
    return m_compania >= 0 ? m_companias.at(m_compania) : QString();
}

void TFrmTesAutorizaPagos::seleccionarCompania(const QString &codigo)
{
    // indexOf gives -1 for an unknown code, and qMax turns that into 0. For example, with codes
    // {"01","02"}, the code "03" selects "01". An empty list gives -1.
    m_compania = m_companias.isEmpty() ? -1 : qMax(0, int(m_companias.indexOf(codigo.trimmed())));
    // The filter is dropped because a consecutive number belongs to the previous company.
    m_filtro.reset();
    protegerBd([this] {
        m_nombreCompania->setText(compania() + QStringLiteral("  ")
                                  + Db::valueText(Db::scalar(m_db,
                                                             QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE "
                                                                            "CODIGOCOMPANIA = ?"),
                                                             {compania()})));
        leer();
    });
}

void TFrmTesAutorizaPagos::moverCompania(int paso)
{
    if (m_companias.isEmpty())
        return;
    const int ultima = int(m_companias.size()) - 1;
    // For example, with 5 companies at index 4, a step of 1 gives qBound(0,5,4)=4 and stays on the
    // last one. A step of -2 jumps to index 0.
    const int fila = paso == -2 ? 0 : paso == 2 ? ultima : qBound(0, m_compania + paso, ultima);
    seleccionarCompania(m_companias.at(fila));
}

int TFrmTesAutorizaPagos::cxpActual() const
{
    const int fila = m_grid->currentRow();
    // Returns 0 when no row is current, and also when column 0 is missing or not a number.
    return fila >= 0 && m_grid->item(fila, 0) ? m_grid->item(fila, 0)->text().toInt() : 0;
}

QString TFrmTesAutorizaPagos::textoResumen(const QString &etiqueta) const
{
    QLabel *l = m_resumen.value(etiqueta);
    return l ? l->text() : QString();
}

void TFrmTesAutorizaPagos::leer()
{
    // The selected consecutive is remembered before the grid is cleared so it can be reselected.
    const int antes = cxpActual();
    // "Saldo": what is left to authorise. An authorisation does not lower
    // SALDO until its egress, so the open ones (STATUS "N" or "D") are taken
    // off here, as the payment window does with its pending balance.
    QString sql = QStringLiteral("SELECT P.CONSECUTIVO, P.NUMERODOCUMENTO, P.VALOR, P.SALDO - COALESCE((SELECT "
                                 "SUM(S.VALOR) FROM SOLICITUDCHEQUE S WHERE S.CODIGOCOMPANIA = P.CODIGOCOMPANIA AND "
                                 "S.CXP = P.CONSECUTIVO AND S.STATUS IN ('N', 'D')), 0), P.FECHAVENCIMIENTO, "
                                 "T.RAZONSOCIAL, P.NC, P.DETALLE FROM CXPPENDIENTES P LEFT JOIN TERCEROS T ON "
                                 "T.NIT = P.NIT WHERE P.CODIGOCOMPANIA = ? AND P.PAGADO = 'N'");
    // Values are bound in the order of the placeholders: the company first, then the optional
    // filter appended after it.
    QVariantList valores{compania()};
    if (m_filtro) {
        sql += QStringLiteral(" AND P.CONSECUTIVO = ?");
        valores << *m_filtro;
    }
    sql += QStringLiteral(" ORDER BY P.CONSECUTIVO");
    QSqlQuery q = Db::exec(m_db, sql, valores);
    m_grid->setRowCount(0);
    // Defaults to the first row if the previous payable is gone. For example, with antes=12 and
    // rows 10, 12, 15, seleccion becomes 1.
    int seleccion = 0;
    while (Db::next(q)) {
        const int fila = m_grid->rowCount();
        m_grid->insertRow(fila);
        // The razón social is cut to 45 characters, and the due date shows only its date part.
        const QStringList textos = {QString::number(q.value(0).toInt()),
                                    Db::text(q, 1),
                                    TesAutoriza::monto(Db::number(q, 2)),
                                    TesAutoriza::monto(Db::number(q, 3)),
                                    q.value(4).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                                    Db::text(q, 5).left(45),
                                    Db::text(q, 6),
                                    Db::text(q, 7)};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            // Columns 0, 2 and 3 (Csc, Valor, Saldo) are numeric and right-aligned.
            if (c == 0 || c == 2 || c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(fila, c, item);
        }
        if (q.value(0).toInt() == antes)
            seleccion = fila;
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(seleccion, 0);
    // Called explicitly so the summary is cleared when the list is empty, and redrawn when
    // setCurrentCell leaves the current cell where it was.
    mostrarResumen();
}

void TFrmTesAutorizaPagos::mostrarResumen()
{
    protegerBd([this] {
        std::optional<CuentaPorPagar> c;
        // With no current payable (0) nothing is read, so the panel only gets cleared.
        if (const int n = cxpActual())
            c = CuentasPorPagar(m_db, UsuarioActual).leer(compania(), n);
        // Clearing before the early return means a payable that cannot be read leaves a blank
        // panel, not old values.
        for (QLabel *l : std::as_const(m_resumen))
            l->clear();
        if (!c)
            return;
        // value() returns null for an unknown key, so the captions below must match kEtiquetas
        // exactly.
        auto poner = [this](const QString &etiqueta, const QString &texto) { m_resumen.value(etiqueta)->setText(texto); };
        poner(QStringLiteral("Consecutivo :"), QString::number(c->consecutivo));
        poner(QStringLiteral("Documento :"), c->numeroDocumento);
        poner(QStringLiteral("Numero Cuotas :"), QString::number(c->numeroCuotas));
        poner(QStringLiteral("V a l o r  :"), TesAutoriza::monto(c->valor));
        poner(QStringLiteral("I. v. a. :"), TesAutoriza::monto(c->iva));
        poner(QStringLiteral("Descuento :"), TesAutoriza::monto(c->descuento));
        poner(QStringLiteral("Nombre :"), TesAutoriza::nombreTercero(m_db, c->nit));
        poner(QStringLiteral("Saldo Neto:"), TesAutoriza::monto(c->saldo));
        poner(QStringLiteral("Fecha Vencimiento :"), c->fechaVencimiento.date().toString(QStringLiteral("dd/MM/yyyy")));
        poner(QStringLiteral("Retenciones :"), TesAutoriza::monto(c->retenciones));
        poner(QStringLiteral("Nit :"), nitConDigito(c->nit));
    });
}

void TFrmTesAutorizaPagos::mover(int fila)
{
    if (m_grid->rowCount() == 0)
        return;
    // Clamping keeps keys inside the list. For example, Up on row 0 asks for -1 and stays on 0,
    // and Down on the last row stays there.
    fila = qBound(0, fila, m_grid->rowCount() - 1);
    m_grid->setCurrentCell(fila, 0);
    // Copies the row's consecutive into the box so Enter then locates that payable.
    m_consecutivo->setText(m_grid->item(fila, 0)->text());
}

void TFrmTesAutorizaPagos::localizar()
{
    const Fmt::Parsed n = Fmt::parseInteger(m_consecutivo->text().trimmed(), 1);
    if (!n.ok) {
        TesAutoriza::mostrar(this, n.error);
        m_consecutivo->setFocus();
        return;
    }
    // The filter is cleared first and set again only after the read and refresh. If a database
    // failure happens in between, m_filtro is left cleared.
    protegerBd([&] {
        m_filtro.reset();
        CuentasPorPagar cxp(m_db, UsuarioActual);
        // Only an existing payable is refreshed from the ledger.
        if (cxp.leer(compania(), int(n.value)))
            cxp.refrescarSiHaySaldo(compania(), int(n.value));
        // The filter is set even for a number that was not found, which leaves the list empty
        // until Escape.
        m_filtro = int(n.value);
        leer();
    });
    m_consecutivo->setFocus();
}

void TFrmTesAutorizaPagos::quitarFiltro()
{
    m_filtro.reset();
    protegerBd([this] { leer(); });
    m_consecutivo->setFocus();
}

void TFrmTesAutorizaPagos::siguiente()
{
    const int n = cxpActual();
    if (n == 0) {
        TesAutoriza::mostrar(this, QStringLiteral("No hay una cuenta por pagar seleccionada"));
        return;
    }
    double saldo = 0;
    if (!protegerBd([&] {
            // The refresh returns the ledger balance. leer runs after it so the grid shows the
            // refreshed figures.
            saldo = CuentasPorPagar(m_db, UsuarioActual).refrescar(compania(), n);
            leer();
        }))
        return;
    // A payable with no ledger balance is not sent on to the fund choice.
    if (saldo <= 0) {
        TesAutoriza::mostrar(this, QStringLiteral("La cuenta por pagar %1 no tiene saldo en la contabilidad: está pagada")
                                       .arg(n));
        return;
    }
    {
        // The block scope destroys the fund window, and the payment window it opens, before the
        // list is reread.
        TFrmTesAutorizaPagos1 fondo(compania(), n, this);
        fondo.exec();
    }
    // Rereads the list, keeping any filter, so a new authorisation shows up in "Saldo".
    protegerBd([this] { leer(); });
}

void TFrmTesAutorizaPagos::abrirCartera()
{
    const Fmt::Parsed n = Fmt::parseInteger(m_consecutivo->text().trimmed(), 1);
    if (!n.ok) {
        TesAutoriza::mostrar(this, n.error);
        m_consecutivo->setFocus();
        return;
    }
    // The review uses the number typed in the box, not the selected row.
    TFrmTesAutorizaPagosCartera::revisar(this, compania(), int(n.value));
    protegerBd([this] { leer(); });
}

void TFrmTesAutorizaPagos::abrirAbonos()
{
    const int n = cxpActual();
    if (n == 0)
        return;
    {
        TFrmTesAutorizaAbonos abonos(compania(), n, this);
        abonos.exec();
    }
    // Instalments may have been deleted, so the balances are reread.
    protegerBd([this] { leer(); });
}

bool TFrmTesAutorizaPagos::eventFilter(QObject *watched, QEvent *event)
{
    // Only events on the consecutive box are handled here. Anything else goes to QDialog.
    if (watched == m_consecutivo) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            abrirCartera();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Home:
                mover(0);
                return true;
            case Qt::Key_End:
                // With an empty grid, rowCount()-1 is -1, and mover returns at once.
                mover(m_grid->rowCount() - 1);
                return true;
            case Qt::Key_Up:
                mover(m_grid->currentRow() - 1);
                return true;
            case Qt::Key_Down:
                mover(m_grid->currentRow() + 1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                localizar();
                return true;
            case Qt::Key_Escape:
                quitarFiltro();
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
