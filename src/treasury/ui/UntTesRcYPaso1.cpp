/*
 * Builds a cash receipt for one customer and cash box. Typing a nit loads the customer's name,
 * interest and pending documents. Double-clicking a pending row moves it into the receipt, with
 * the amounts typed in its editable cells, and double-clicking an assigned row moves it back.
 * m_pendientes and m_recibo.documentos mirror the two grids row for row, and each move redraws
 * both grids with llenar and recomputes the abono, difference and rate labels. Siguiente reads the
 * header, posts the receipt with RecibosY::registrar, shows the resulting voucher in the step-two
 * window and closes.
 */
#include "UntTesRcYPaso1.h"
#include "DateBox.h"
#include "AmountBox.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "RecibosReport.h"
#include "Session.h"
#include "UntTesRcY.h"
#include "UntTesRcYPaso2.h"
#include "VoucherWriter.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The detail last: it takes what the amounts leave.
enum Columna { CDoc, CFecha, CMoneda, CSaldo, CAPagar, CRetencion, CIca, CReteIva, CDescuento, CConsignado, CDetalle };
// Columns 4 (A Pagar) through 8 (Descuento) are the only editable ones. Their five values map in
// order to apagar, retencion, ica, reteIva and valorNd in leerFila and guardarEdiciones.
constexpr int kPrimeraEditable = CAPagar;
constexpr int kUltimaEditable = CDescuento;

QTableWidget *nuevaGrilla(QWidget *padre, const QString &ayuda)
{
    // Eleven columns, one per Columna value, in the same order as the header labels.
    auto *g = new QTableWidget(0, 11, padre);
    g->setHorizontalHeaderLabels({QStringLiteral("Documento"), QStringLiteral("Fecha"), QStringLiteral("Moneda"),
                                  QStringLiteral("Saldo"), QStringLiteral("A Pagar"), QStringLiteral("Retencion"),
                                  QStringLiteral("Ica"), QStringLiteral("Rete Iva"), QStringLiteral("Descuento"),
                                  QStringLiteral("Valor Consignado"), QStringLiteral("Detalle")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setWordWrap(false);
    g->setToolTip(ayuda);
    ajustarColumnas(g);
    columnaCompleta(g, CDetalle);
    return g;
}

// Empty is 0; anything else must be an amount.
bool leerMonto(const QString &texto, double *v, QString *error)
{
    if (texto.trimmed().isEmpty()) {
        *v = 0;
        return true;
    }
    // On a parse failure *v is left unwritten and only error is set.
    const Fmt::Parsed p = Fmt::parseAmount(texto.trimmed());
    if (!p.ok) {
        *error = p.error;
        return false;
    }
    *v = p.value;
    return true;
}

} // namespace

TFrmTesRcPaso1Y::TFrmTesRcPaso1Y(const QString &compania, const QString &caja, QWidget *parent)
    : QDialog(parent), m_db(TesRcY::db()), m_compania(compania), m_caja(caja)
{
    setWindowTitle(QStringLiteral("Elaboracion Recibo de Caja"));
    // The receipt under construction carries the company and cash box from the start; the nit,
    // date and documents are added as the user works.
    m_recibo.compania = compania;
    m_recibo.caja = caja;
    auto *layout = new QVBoxLayout(this);

    auto *enc = new QGridLayout;
    m_numeroTexto = new QLabel(this);
    enc->addWidget(new QLabel(QStringLiteral("Recibo de Caja No."), this), 0, 0);
    enc->addWidget(m_numeroTexto, 0, 1);
    enc->addWidget(new QLabel(QStringLiteral("Fecha"), this), 0, 2);
    m_fecha = new DateBox(QDate::currentDate(), this);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    enc->addWidget(m_fecha, 0, 3);
    enc->addWidget(new QLabel(QStringLiteral("Nit"), this), 1, 0);
    m_nit = new QLineEdit(this);
    m_nit->setMaxLength(15);
    enc->addWidget(m_nit, 1, 1);
    m_nombre = new QLabel(this);
    m_nombre->setMinimumWidth(300);
    enc->addWidget(m_nombre, 1, 2, 1, 4);
    enc->addWidget(new QLabel(QStringLiteral("Valor"), this), 2, 0);
    m_valor = new QLineEdit(this);
    AmountBox::install(m_valor, QStringLiteral("Valor"));
    enc->addWidget(m_valor, 2, 1);
    enc->addWidget(new QLabel(QStringLiteral("Valor Otra Moneda"), this), 2, 2);
    m_valorOtra = new QLineEdit(this);
    AmountBox::install(m_valorOtra, QStringLiteral("Valor Otra Moneda"));
    enc->addWidget(m_valorOtra, 2, 3);
    enc->addWidget(new QLabel(QStringLiteral("Tasa"), this), 2, 4);
    // The rate is the value over the foreign value, not typed.
    m_tasa = new QLineEdit(this);
    m_tasa->setReadOnly(true);
    m_tasa->setToolTip(QStringLiteral("Valor / Valor Otra Moneda"));
    enc->addWidget(m_tasa, 2, 5);
    enc->addWidget(new QLabel(QStringLiteral("Intereses Moratorios"), this), 3, 0);
    // Interest starts at zero and can be changed only by double-click, through cambiarIntereses.
    // cargar replaces it with the customer's interest.
    m_intereses = new QLineEdit(TesRcY::monto(0), this);
    m_intereses->setReadOnly(true);
    m_intereses->setToolTip(QStringLiteral("Doble Click Para Cambiar el Valor"));
    TesRcY::alDobleClic(m_intereses, [this] { cambiarIntereses(); });
    enc->addWidget(m_intereses, 3, 1);
    enc->addWidget(new QLabel(QStringLiteral("Cuenta Credito"), this), 3, 2);
    m_cuentaCredito = new QLineEdit(RecibosY::kCuentaCreditoInicial, this);
    m_cuentaCredito->setMaxLength(16);
    m_cuentaCredito->setToolTip(QStringLiteral("Doble Click Para Buscar la Cuenta"));
    TesRcY::alDobleClic(m_cuentaCredito, [this] {
        QString cuenta;
        if (TesRcY::buscarCuenta(this, &cuenta))
            m_cuentaCredito->setText(cuenta.trimmed());
    });
    enc->addWidget(m_cuentaCredito, 3, 3);
    enc->addWidget(new QLabel(QStringLiteral("Consignado En"), this), 3, 4);
    m_consignado = new QLabel(this);
    enc->addWidget(m_consignado, 3, 5, 1, 2);
    enc->setColumnStretch(6, 1);
    layout->addLayout(enc);

    auto *pend = new QGroupBox(QStringLiteral("Cartera Pendiente"), this);
    auto *pl = new QVBoxLayout(pend);
    m_gridPendientes = nuevaGrilla(pend, QStringLiteral("Doble Click Para Cargar el Documento al Recibo"));
    // Pending rows are edited by typing or by clicking a selected cell. Double-click is not an
    // edit trigger, so it stays free for moving the row into the receipt.
    m_gridPendientes->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                      | QAbstractItemView::SelectedClicked);
    pl->addWidget(m_gridPendientes);
    layout->addWidget(pend, 1);
    auto *asig = new QGroupBox(QStringLiteral("Documentos Cancelados"), this);
    auto *al = new QVBoxLayout(asig);
    m_gridAsignados = nuevaGrilla(asig, QStringLiteral("Doble Click Para Retirar el Documento del Recibo"));
    // Assigned rows are read-only; their amounts were fixed when they were moved.
    m_gridAsignados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    al->addWidget(m_gridAsignados);
    layout->addWidget(asig, 1);

    auto *pie = new QHBoxLayout;
    pie->addWidget(new QLabel(QStringLiteral("Abono"), this));
    m_abono = new QLabel(TesRcY::monto(0), this);
    m_abono->setObjectName(QStringLiteral("LbAbono"));
    m_abono->setMinimumWidth(110);
    pie->addWidget(m_abono);
    pie->addWidget(new QLabel(QStringLiteral("Diferencia"), this));
    m_diferencia = new QLabel(TesRcY::monto(0), this);
    m_diferencia->setObjectName(QStringLiteral("LbDiferencia"));
    m_diferencia->setMinimumWidth(110);
    pie->addWidget(m_diferencia);
    pie->addStretch();
    auto *cancelar = new QPushButton(QStringLiteral("<< &Cancelar"), this);
    m_siguiente = new QPushButton(QStringLiteral(">> &Siguiente"), this);
    cancelar->setAutoDefault(false);
    m_siguiente->setAutoDefault(false);
    // Siguiente stays disabled until cargar has loaded a customer.
    m_siguiente->setEnabled(false);
    pie->addWidget(cancelar);
    pie->addWidget(m_siguiente);
    layout->addLayout(pie);

    // editingFinished fires on Enter and when the nit field loses focus; cargar ignores a nit that
    // is already loaded.
    connect(m_nit, &QLineEdit::editingFinished, this, [this] { cargar(); });
    connect(m_valor, &QLineEdit::textChanged, this, [this] { actualizarEtiquetas(); });
    connect(m_valorOtra, &QLineEdit::textChanged, this, [this] { actualizarEtiquetas(); });
    // A double-click moves the row only outside the editable amount columns. For example, on Saldo
    // (column 3) it assigns the row, and on Retencion (column 5) it does nothing.
    connect(m_gridPendientes, &QTableWidget::cellDoubleClicked, this, [this](int f, int c) {
        if (c < kPrimeraEditable || c > kUltimaEditable)
            asignar(f);
    });
    connect(m_gridAsignados, &QTableWidget::cellDoubleClicked, this, [this](int f, int) { quitar(f); });
    connect(m_siguiente, &QPushButton::clicked, this, [this] { siguiente(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    protegerBd([&] {
        m_tipo = RecibosY::tipoRecibo(m_db, m_compania);
        // The next voucher number of the receipt type is what the window shows as the receipt
        // number.
        m_numero = VoucherWriter(m_db, UsuarioActual).siguienteNumero(m_compania, m_tipo);
        // A receipt row left with this number (its voucher gone) is written over when posting.
        if (!m_tipo.isEmpty() && !RecibosReport::buscar(m_db, m_compania, m_caja, m_numero, m_tipo).isEmpty())
            setWindowTitle(QStringLiteral("Modificacion Recibo de Caja"));
        // The deposit account shown comes from the cash box's account. When there is no bank
        // account, the label says so instead of staying blank.
        const Recibos::Consignacion c = Recibos::consignacion(m_db, m_compania, Recibos::leerCaja(m_db, m_caja).cuenta);
        m_consignado->setText(c.cuentaBancaria.isEmpty() ? QStringLiteral("Sin cuenta bancaria") : c.cuentaBancaria);
    });
    m_numeroTexto->setText(QString::number(m_numero));
    resize(1200, 640);
}

QString TFrmTesRcPaso1Y::consignado() const
{
    return m_consignado->text();
}

void TFrmTesRcPaso1Y::llenar(QTableWidget *grid, const QVector<RecibosY::Documento> &docs, bool editable)
{
    // Rows are rebuilt from scratch, so anything typed in the grid but not yet stored in the
    // vector is lost. For that reason guardarEdiciones runs before each redraw of the pending
    // grid.
    grid->setRowCount(0);
    for (const RecibosY::Documento &d : docs) {
        const int f = grid->rowCount();
        grid->insertRow(f);
        const QStringList t = {d.documento.trimmed(),
                               d.fecha.toString(QStringLiteral("dd/MM/yyyy")),
                               d.extranjera() ? QStringLiteral("Otra") : QStringLiteral("Local"),
                               TesRcY::monto(d.saldoDocumento()),
                               TesRcY::monto(d.apagar),
                               TesRcY::monto(d.retencion),
                               TesRcY::monto(d.ica),
                               TesRcY::monto(d.reteIva),
                               TesRcY::monto(d.valorNd),
                               TesRcY::monto(d.valorConsignado()),
                               d.detalle.trimmed()};
        for (int c = 0; c < t.size(); ++c) {
            auto *i = new QTableWidgetItem(t.at(c));
            // Columns Saldo through Valor Consignado hold amounts and are right-aligned.
            if (c >= CSaldo && c <= CConsignado)
                i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A cell is editable only on the pending grid, and only in columns 4 to 8.
            if (!editable || c < kPrimeraEditable || c > kUltimaEditable)
                i->setFlags(i->flags() & ~Qt::ItemIsEditable);
            grid->setItem(f, c, i);
        }
    }
}

bool TFrmTesRcPaso1Y::leerFila(QTableWidget *grid, int fila, RecibosY::Documento &d)
{
    // The array is indexed by column minus kPrimeraEditable, so column 4 writes apagar and column
    // 8 writes valorNd.
    double *campos[] = {&d.apagar, &d.retencion, &d.ica, &d.reteIva, &d.valorNd};
    for (int c = kPrimeraEditable; c <= kUltimaEditable; ++c) {
        QString error;
        // Reading stops at the first bad cell, with a message naming the column and the document.
        // Fields read before it are already written into d, which asignar holds as a copy and
        // drops.
        if (!leerMonto(grid->item(fila, c)->text(), campos[c - kPrimeraEditable], &error)) {
            TesRcY::mostrar(this, QStringLiteral("%1 del documento %2: %3")
                                      .arg(grid->horizontalHeaderItem(c)->text(), d.documento.trimmed(), error));
            return false;
        }
    }
    return true;
}

void TFrmTesRcPaso1Y::guardarEdiciones()
{
    // What was typed on the other pending rows stays when the list is drawn again.
    double *campos[5];
    // The loop is bounded by both the vector and the grid, so differing sizes cannot index past
    // either.
    for (int f = 0; f < m_pendientes.size() && f < m_gridPendientes->rowCount(); ++f) {
        RecibosY::Documento &d = m_pendientes[f];
        double v[5];
        bool ok = true;
        // The five values go into v first and reach the document only when all of them parse, so a
        // row with one bad cell keeps all its previous amounts. Errors are not reported here.
        for (int c = kPrimeraEditable; c <= kUltimaEditable && ok; ++c) {
            QString error;
            ok = leerMonto(m_gridPendientes->item(f, c)->text(), &v[c - kPrimeraEditable], &error);
        }
        if (!ok)
            continue;
        campos[0] = &d.apagar, campos[1] = &d.retencion, campos[2] = &d.ica, campos[3] = &d.reteIva, campos[4] = &d.valorNd;
        for (int k = 0; k < 5; ++k)
            *campos[k] = v[k];
    }
}

bool TFrmTesRcPaso1Y::leerEncabezado()
{
    QString error;
    // Valor and Valor Otra Moneda are read into the receipt in that order. The first one that does
    // not parse is reported and focused, and nothing after it is read.
    const struct { QLineEdit *e; double *v; QString rotulo; } campos[] = {
        {m_valor, &m_recibo.valor, QStringLiteral("Valor")},
        {m_valorOtra, &m_recibo.valorOtraMoneda, QStringLiteral("Valor Otra Moneda")},
    };
    for (const auto &c : campos) {
        if (!leerMonto(c.e->text(), c.v, &error)) {
            TesRcY::mostrar(this, c.rotulo + QStringLiteral(": ") + error);
            c.e->setFocus();
            return false;
        }
    }
    // The date and credit account are taken only when both amounts are valid.
    m_recibo.fecha = m_fecha->date();
    m_recibo.cuentaCredito = m_cuentaCredito->text().trimmed();
    return true;
}

// Recomputes the footer and the rate from the typed values without changing m_recibo. The abono
// comes from the receipt's documents, and the difference is the typed Valor minus the abono. For
// example, Valor 1,000.00 with an abono of 800.00 shows Diferencia 200.00. An unparsable Valor
// counts as 0.
void TFrmTesRcPaso1Y::actualizarEtiquetas()
{
    double valor = 0;
    QString error;
    leerMonto(m_valor->text(), &valor, &error);
    const double abono = RecibosY::abono(m_recibo);
    m_abono->setText(TesRcY::monto(abono));
    m_diferencia->setText(TesRcY::monto(valor - abono));
    // The rate is computed on a copy, so m_recibo's own valor and valorOtraMoneda are set only by
    // leerEncabezado. If Valor Otra Moneda does not parse, the copy keeps the receipt's stored
    // value.
    RecibosY::Recibo r = m_recibo;
    r.valor = valor;
    leerMonto(m_valorOtra->text(), &r.valorOtraMoneda, &error);
    const double tasa = RecibosY::tasa(r);
    // A rate that is not positive shows as empty.
    m_tasa->setText(tasa > 0 ? TesRcY::monto(tasa) : QString());
}

void TFrmTesRcPaso1Y::cargar()
{
    const QString texto = m_nit->text().trimmed();
    if (texto.isEmpty())
        return;
    double nit = 0;
    QString error;
    if (!validarNit(texto, &error, &nit)) {
        TesRcY::mostrar(this, error);
        return;
    }
    // Finishing the edit again on the same nit does nothing, so the assigned documents are kept.
    if (nit == m_nitCargado)
        return;
    protegerBd([&] {
        m_nombre->setText(Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"),
                                                   {nit}))
                              .trimmed());
        // refrescar runs before the pending documents are read and is given the receipt date.
        RecibosY::refrescar(m_db, m_compania, nit, m_fecha->date());
        m_pendientes = RecibosY::pendientes(m_db, m_compania, nit);
        m_recibo.nit = nit;
        // A new customer starts with no assigned documents and with that customer's interest.
        m_recibo.documentos.clear();
        m_recibo.interes = RecibosY::interes(m_db, m_compania, nit);
        m_intereses->setText(TesRcY::monto(m_recibo.interes));
        m_nitCargado = nit;
        llenar(m_gridPendientes, m_pendientes, true);
        llenar(m_gridAsignados, m_recibo.documentos, false);
        actualizarEtiquetas();
        m_siguiente->setEnabled(true);
    });
}

void TFrmTesRcPaso1Y::asignar(int fila)
{
    // An out-of-range row, including any row when nothing is pending, gets the no-portfolio
    // message.
    if (m_pendientes.isEmpty() || fila < 0 || fila >= m_pendientes.size()) {
        TesRcY::mostrar(this, Recibos::kSinCartera);
        return;
    }
    // The header is read first because puedeAsignar checks the document against the receipt's
    // values. Its two value errors send focus back to the field they name.
    if (!leerEncabezado())
        return;
    RecibosY::Documento d = m_pendientes.at(fila);
    if (!leerFila(m_gridPendientes, fila, d))
        return;
    const QString error = RecibosY::puedeAsignar(m_recibo, d);
    if (!error.isEmpty()) {
        TesRcY::mostrar(this, error);
        if (error == RecibosY::kSinValor)
            m_valor->setFocus();
        else if (error == RecibosY::kSinValorOtraMoneda)
            m_valorOtra->setFocus();
        return;
    }
    m_recibo.documentos.append(d);
    // The typed amounts of the other pending rows are saved before the assigned row is removed,
    // while the grid rows still line up with the vector.
    guardarEdiciones();
    m_pendientes.removeAt(fila);
    llenar(m_gridPendientes, m_pendientes, true);
    llenar(m_gridAsignados, m_recibo.documentos, false);
    actualizarEtiquetas();
}

void TFrmTesRcPaso1Y::quitar(int fila)
{
    if (m_recibo.documentos.isEmpty() || fila < 0 || fila >= m_recibo.documentos.size()) {
        TesRcY::mostrar(this, Recibos::kSinPagos);
        return;
    }
    guardarEdiciones();
    // The document returns to the end of the pending list with the amounts it was assigned with.
    m_pendientes.append(m_recibo.documentos.takeAt(fila));
    llenar(m_gridPendientes, m_pendientes, true);
    llenar(m_gridAsignados, m_recibo.documentos, false);
    actualizarEtiquetas();
}

void TFrmTesRcPaso1Y::cambiarIntereses()
{
    QString texto = QString::number(m_recibo.interes, 'f', 2);
    if (!TesRcY::pedirTexto(this, QStringLiteral("Valor Intereses"), QStringLiteral("Digite Valor Nuevo"), &texto))
        return;
    const Fmt::Parsed p = Fmt::parseAmount(texto.trimmed());
    // Negative or unparsable interest is refused, and an accepted value is rounded with
    // Recibos::r2.
    if (!p.ok || p.value < 0) {
        TesRcY::mostrar(this, RecibosY::kNumeroInvalido);
        return;
    }
    m_recibo.interes = Recibos::r2(p.value);
    m_intereses->setText(TesRcY::monto(m_recibo.interes));
}

bool TFrmTesRcPaso1Y::siguiente()
{
    if (m_nitCargado <= 0) {
        TesRcY::mostrar(this, QStringLiteral("Digite el Nit del Cliente"));
        return false;
    }
    if (!leerEncabezado())
        return false;
    // The button is disabled while posting and enabled again whatever the result.
    m_siguiente->setEnabled(false);
    Recibos::Resultado res;
    // The number shown is a forecast: the receipt takes its number when it is posted.
    m_recibo.numero = 0;
    m_recibo.reemplazar = false;
    const bool ok = protegerBd([&] { res = RecibosY::registrar(m_db, UsuarioActual, m_recibo); });
    m_siguiente->setEnabled(true);
    // A database failure and a refusal, where res is false and its mensaje is shown, both leave
    // the window open for another try.
    if (!ok)
        return false;
    if (!res) {
        TesRcY::mostrar(this, res.mensaje);
        return false;
    }
    // The label takes the number actually assigned, which can differ from the forecast shown at
    // start.
    m_numero = res.numero;
    m_numeroTexto->setText(QString::number(m_numero));
    for (const QString &a : res.avisos)
        TesRcY::mostrar(this, a);
    {
        TFrmTesRcPaso2Y paso2(m_compania, m_tipo, res.numero, m_recibo.fecha, res.lineas, this);
        paso2.exec();
    }
    accept();
    return true;
}
