/*
 * Runs the egress-generation dialog for one company. One grid lists the voucher lines that still
 * have no egress, and the other lists the company's bank accounts with their next cheque.
 * Double-clicking a voucher line stores its row in m_elegida and enables the generate button.
 * Generating passes that line and the bank account on the grid's current row to
 * Egresos::Generador, then opens the cheque window. Every action that writes data ends by calling
 * leer, which refills both grids and clears the choice. The company starts from DmContabilidad
 * when it exists and then follows its companiaCambiada signal.
 */
#include "UntTesEgresosXg.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Egresos.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesChequesEnt1.h"
#include "UntTesEgresos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds an empty, read-only grid with one column per title that selects one whole row at a time.
// Callers insert the rows afterwards.
QTableWidget *nuevaGrilla(QWidget *parent, const QStringList &titulos)
{
    auto *g = new QTableWidget(0, int(titulos.size()), parent);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setWordWrap(false);
    ajustarColumnas(g);
    return g;
}

// Writes one item per text into a row that must already exist, so callers call insertRow first.
// Columns listed in derecha are right-aligned; for example, {4} right-aligns only the fifth
// column.
void poner(QTableWidget *g, int fila, const QStringList &textos, const QList<int> &derecha)
{
    for (int c = 0; c < textos.size(); ++c) {
        auto *item = new QTableWidgetItem(textos.at(c));
        if (derecha.contains(c))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(fila, c, item);
    }
}

} // namespace

TFrmTesEgresosXg::TFrmTesEgresosXg(QWidget *parent) : QDialog(parent), m_db(TesEgresos::db())
{
    setWindowTitle(QStringLiteral("Generacion de Egresos"));
    auto *layout = new QVBoxLayout(this);
    m_empresa = new QLabel(this);
    layout->addWidget(m_empresa);
    auto *comprobantes = new QGroupBox(QStringLiteral("Comprobantes de Egreso sin Cheque"), this);
    auto *cl = new QVBoxLayout(comprobantes);
    // Other methods read these columns back by index: Tipo is 0, Numero is 1, Item is 3 and Valor
    // is 4. Reordering the titles would break elegirLinea and genera.
    m_lineas = nuevaGrilla(comprobantes, {QStringLiteral("Tipo"), QStringLiteral("Numero"), QStringLiteral("Fecha"),
                                          QStringLiteral("Item"), QStringLiteral("Valor"), QStringLiteral("Cuenta"),
                                          QStringLiteral("Nit")});
    m_lineas->setToolTip(QStringLiteral("Doble Click Para Elegir el Comprobante"));
    cl->addWidget(m_lineas);
    layout->addWidget(comprobantes, 2);
    auto *cuentas = new QGroupBox(QStringLiteral("Cuentas Bancarias"), this);
    auto *bl = new QVBoxLayout(cuentas);
    // Column 0, the bank account, is read by genera and cambiarCheque. Column 4, the next cheque,
    // is the value cambiarCheque offers for editing.
    m_bancos = nuevaGrilla(cuentas, {QStringLiteral("Cuenta Bancaria"), QStringLiteral("Banco"),
                                     QStringLiteral("Sucursal"), QStringLiteral("Cta. Puc"),
                                     QStringLiteral("Cheque que Sigue")});
    bl->addWidget(m_bancos);
    layout->addWidget(cuentas, 1);
    m_eleccion = new QLabel(this);
    layout->addWidget(m_eleccion);
    auto *botones = new QHBoxLayout;
    m_genera = new QPushButton(QStringLiteral(" &Genera Egreso"), this);
    // Stays disabled until elegirLinea picks a voucher line, and leer disables it again.
    m_genera->setEnabled(false);
    auto *terminar = new QPushButton(QStringLiteral("<< &Terminar"), this);
    auto *modifica = new QPushButton(QStringLiteral(" &Modifica Egreso"), this);
    // With autoDefault off, pressing Enter in the dialog does not click any of these buttons.
    for (QPushButton *b : {m_genera, terminar, modifica})
        b->setAutoDefault(false);
    botones->addWidget(modifica);
    botones->addStretch();
    botones->addWidget(terminar);
    botones->addWidget(m_genera);
    layout->addLayout(botones);
    connect(m_genera, &QPushButton::clicked, this, [this] { genera(); });
    connect(terminar, &QPushButton::clicked, this, &QDialog::accept);
    // cellDoubleClicked also sends the column, which is ignored here; only the row is used.
    connect(m_lineas, &QTableWidget::cellDoubleClicked, this, [this](int fila) { elegirLinea(fila); });
    connect(m_bancos, &QTableWidget::cellDoubleClicked, this, [this](int fila) { cambiarCheque(fila); });
    connect(modifica, &QPushButton::clicked, this, [this] { this->modifica(); });
    m_bancos->setToolTip(QStringLiteral("Doble Click Para Cambiar el Cheque que Sigue"));

    // Uses the company of DmContabilidad when there is one. Otherwise it falls back to the lowest
    // CODIGOCOMPANIA in COMPANIA.
    QString inicial = DmContabilidad ? DmContabilidad->companiaActual() : QString();
    // If this query fails inside protegerBd, inicial keeps its previous value.
    protegerBd([&] {
        if (inicial.isEmpty())
            inicial = Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    });
    seleccionarCompania(inicial);
    // The dialog follows company changes only when DmContabilidad exists.
    if (DmContabilidad)
        connect(DmContabilidad, &TDmContabilidad::companiaCambiada, this,
                [this](const QString &codigo) { seleccionarCompania(codigo); });
    resize(900, 620);
}

void TFrmTesEgresosXg::seleccionarCompania(const QString &codigo)
{
    // The code is trimmed so that every query in leer and the Generador calls use the same trimmed
    // value.
    m_compania = codigo.trimmed();
    protegerBd([this] { leer(); });
}

void TFrmTesEgresosXg::leer()
{
    // Row numbers are about to change, so the previous choice and the generate button are reset.
    m_elegida = -1;
    m_genera->setEnabled(false);
    m_eleccion->clear();
    // The company label is only rewritten when the company is found; otherwise it keeps its old
    // text.
    QSqlQuery c = Db::exec(m_db, QStringLiteral("SELECT NOMBRE, NIT FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {m_compania});
    if (Db::next(c))
        m_empresa->setText(m_compania + QStringLiteral("  ") + Db::text(c, 0).trimmed() + QStringLiteral("   Nit ")
                           + TesEgresos::nit(c.value(1).toDouble()));
    const QVector<Egresos::LineaSinEgreso> lineas = Egresos::Generador(m_db, UsuarioActual).comprobantesSinEgreso(m_compania);
    m_lineas->setRowCount(0);
    for (const Egresos::LineaSinEgreso &l : lineas) {
        const int fila = m_lineas->rowCount();
        m_lineas->insertRow(fila);
        // Right-aligns Numero, Item, Valor and Nit, which are columns 1, 3, 4 and 6.
        poner(m_lineas, fila,
              {l.tipo.trimmed(), QString::number(l.numero), l.fecha.toString(QStringLiteral("dd/MM/yyyy")),
               QString::number(l.item), TesEgresos::monto(l.valor), l.cuenta.trimmed(), TesEgresos::nit(l.nit)},
              {1, 3, 4, 6});
    }
    // The next cheque is CHEQUEFINAL plus one, with NULL counted as 0. An account with CHEQUEFINAL
    // 1200 shows 1201, and one without cheques shows 1. The LEFT JOIN keeps accounts whose bank
    // NIT has no row in TERCEROS.
    QSqlQuery b = Db::exec(m_db,
                           QStringLiteral("SELECT B.CUENTABANCARIA, T.RAZONSOCIAL, B.SUCURSAL, B.CUENTACONTABLE, "
                                          "COALESCE(B.CHEQUEFINAL, 0) + 1 FROM CUENTABANCARIA B LEFT JOIN TERCEROS T ON "
                                          "T.NIT = B.NITBANCO WHERE B.CODIGOCOMPANIA = ? ORDER BY 1"),
                           {m_compania});
    m_bancos->setRowCount(0);
    while (Db::next(b)) {
        const int fila = m_bancos->rowCount();
        m_bancos->insertRow(fila);
        poner(m_bancos, fila,
              {Db::text(b, 0).trimmed(), Db::text(b, 1).trimmed(), Db::text(b, 2).trimmed(), Db::text(b, 3).trimmed(),
               QString::number(b.value(4).toLongLong())},
              {4});
    }
    // Selects the first account so that genera has a current bank row without a further click.
    if (m_bancos->rowCount() > 0)
        m_bancos->setCurrentCell(0, 0);
}

void TFrmTesEgresosXg::elegirLinea(int fila)
{
    if (fila < 0 || fila >= m_lineas->rowCount())
        return;
    m_elegida = fila;
    m_lineas->setCurrentCell(fila, 0);
    m_eleccion->setText(QStringLiteral("Comprobante %1 - %2   Item %3   Valor %4")
                            .arg(m_lineas->item(fila, 0)->text(), m_lineas->item(fila, 1)->text(),
                                 m_lineas->item(fila, 3)->text(), m_lineas->item(fila, 4)->text()));
    m_genera->setEnabled(true);
}

void TFrmTesEgresosXg::genera()
{
    // Both a chosen voucher line and a current bank row are needed.
    if (m_elegida < 0 || m_bancos->currentRow() < 0)
        return;
    // The inputs are read back from the displayed grid text. Numero and Item are parsed again with
    // toInt.
    const QString tipo = m_lineas->item(m_elegida, 0)->text();
    const int numero = m_lineas->item(m_elegida, 1)->text().toInt();
    const int item = m_lineas->item(m_elegida, 3)->text().toInt();
    const QString cuenta = m_bancos->item(m_bancos->currentRow(), 0)->text();
    Egresos::Resultado r;
    // When protegerBd reports a failure, nothing is shown here, and the cheque window and the
    // reload are skipped.
    if (!protegerBd([&] { r = Egresos::Generador(m_db, UsuarioActual).desdeComprobante(m_compania, tipo, numero, item, cuenta); }))
        return;
    // A false Resultado means the generator refused. Its message is shown and the grids are left
    // as they were.
    if (!r) {
        TesEgresos::mostrar(this, r.mensaje);
        return;
    }
    {
        // The block scope destroys the modal cheque window before the reload below.
        TFrmTesChequesEnt1 w(m_compania, tipo, numero, this);
        w.exec();
    }
    // The reload drops the line that now has an egress, shows the account's new next cheque and
    // resets the choice.
    protegerBd([this] { leer(); });
}

void TFrmTesEgresosXg::cambiarCheque(int fila)
{
    if (fila < 0 || fila >= m_bancos->rowCount())
        return;
    // The prompt starts with the currently shown next cheque.
    QString texto = m_bancos->item(fila, 4)->text();
    if (!TesEgresos::pedirTexto(this, QStringLiteral("Cambio Numero Cheque"), QStringLiteral("Numero Cheque"), &texto))
        return;
    // Text that is not a valid integer shows the parse error and changes nothing.
    const Fmt::Parsed numero = Fmt::parseInteger(texto, 1);
    if (!numero.ok) {
        TesEgresos::mostrar(this, numero.error);
        return;
    }
    const QString cuenta = m_bancos->item(fila, 0)->text();
    Egresos::Resultado r;
    if (!protegerBd([&] { r = Egresos::Generador(m_db, UsuarioActual).siguienteCheque(m_compania, cuenta, int(numero.value)); }))
        return;
    // A refusal shows its message, but the grids are reloaded either way.
    if (!r)
        TesEgresos::mostrar(this, r.mensaje);
    protegerBd([this] { leer(); });
}

void TFrmTesEgresosXg::modifica()
{
    QString texto;
    if (!TesEgresos::pedirTexto(this, QStringLiteral("Egreso"), QStringLiteral("Digite Numero De Egreso"), &texto))
        return;
    const Fmt::Parsed numero = Fmt::parseInteger(texto, 1);
    if (!numero.ok) {
        TesEgresos::mostrar(this, numero.error);
        return;
    }
    // The confirmation is only asked once the egress number has parsed.
    if (!TesEgresos::confirmar(this, QStringLiteral("Esta seguro(a) Para Modificar?")))
        return;
    Egresos::Resultado r;
    if (!protegerBd([&] { r = Egresos::Generador(m_db, UsuarioActual).modificarEgreso(m_compania, int(numero.value)); }))
        return;
    if (!r)
        TesEgresos::mostrar(this, r.mensaje);
    // The reload runs whether or not the change was refused.
    protegerBd([this] { leer(); });
}
