/*
 * Holds the two dialogs that post an egress. TFrmTesEgresosPaso1 lists the pending authorisations
 * of one beneficiary and bank account, and a double click marks or unmarks a row. The marked
 * consecutivos, the dates, the discount and its account go to Egresos::Generador::girar only when
 * the payment is posted. On success it opens TFrmTesEgresosPaso2 modally with the voucher number
 * returned. That dialog reads the voucher header and its movements back and shows them as debits
 * and credits, and it enables "Proceso Terminado" only after the cheque print dialog has run.
 */
#include "UntTesEgresosPaso1.h"
#include "DateBox.h"
#include "AmountBox.h"

#include "AjusteGrid.h"
#include "Database.h"
#include "Egresos.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesChequesEnt1.h"
#include "UntTesEgresos.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Grid column indexes; they must match the header labels and the text list built in leer, where
// column 2 (Nit) is still used by its number.
constexpr int kColEnEgreso = 0;
constexpr int kColConsecutivo = 1;
constexpr int kColValor = 4;
constexpr int kColNc = 5;
// Text in column 0 that puts a row on the egress; an empty cell, or any other text, means the row
// is off.
const QString kMarca = QStringLiteral("S");

} // namespace

TFrmTesEgresosPaso1::TFrmTesEgresosPaso1(const QString &compania, const QString &tipo, int numero, double beneficiario,
                                         const QString &cuentaBancaria, QWidget *parent)
    : QDialog(parent), m_db(TesEgresos::db()), m_compania(compania), m_tipo(tipo),
      m_cuentaBancaria(cuentaBancaria), m_numero(numero), m_beneficiario(beneficiario)
{
    setWindowTitle(QStringLiteral("Autorizaciones  Del Mismo Nit"));
    auto *layout = new QVBoxLayout(this);
    m_banco = new QLabel(this);
    layout->addWidget(m_banco);
    auto *girado = new QLabel(this);
    layout->addWidget(girado);

    // The eight columns match the eight header labels and the eight texts that leer builds per
    // row.
    m_grid = new QTableWidget(0, 8, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Egreso"), QStringLiteral("Consecutivo"), QStringLiteral("Nit"),
                                       QStringLiteral("Concepto"), QStringLiteral("Valor"), QStringLiteral("NC"),
                                       QStringLiteral("Documento"), QStringLiteral("Cuenta")});
    // Cells are never edited in place; the only change a row takes is the mark toggled by double
    // click.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setToolTip(QStringLiteral("Doble Click Para Asignar o Quitar del Egreso"));
    ajustarColumnas(m_grid);
    layout->addWidget(m_grid, 1);

    auto *datos = new QGroupBox(this);
    auto *form = new QFormLayout(datos);
    m_valor = new QLabel(datos);
    m_valor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_valor->setMinimumWidth(140);
    form->addRow(QStringLiteral("Valor Egreso"), m_valor);
    m_descuento = new QLineEdit(datos);
    AmountBox::install(m_descuento, QStringLiteral("Descuento Al Pago"));
    m_descuento->setMaximumWidth(140);
    form->addRow(QStringLiteral("Descuento Al Pago"), m_descuento);
    // The discount account and detail start with these values, and girar sends whatever is typed,
    // trimmed.
    m_cuentaDescuento = new QLineEdit(QStringLiteral("41750201"), datos);
    m_cuentaDescuento->setMaximumWidth(140);
    form->addRow(QStringLiteral("Cuenta?"), m_cuentaDescuento);
    m_detalleDescuento = new QLineEdit(QStringLiteral("Descuento Pronto Pago"), datos);
    form->addRow(QStringLiteral("Detalle"), m_detalleDescuento);
    m_fechaCheque = new DateBox(QDate::currentDate(), datos);
    m_fechaEgreso = new DateBox(QDate::currentDate(), datos);
    // The casts hold because both widgets were created as DateBox just above.
    static_cast<DateBox *>(m_fechaCheque)->setName(QStringLiteral("Fecha Cheque"));
    static_cast<DateBox *>(m_fechaEgreso)->setName(QStringLiteral("Fecha Egreso"));
    for (QDateEdit *d : {m_fechaCheque, m_fechaEgreso}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setMaximumWidth(140);
    }
    m_detalleDescuento->setMaximumWidth(320);
    form->addRow(QStringLiteral("Fecha Cheque"), m_fechaCheque);
    form->addRow(QStringLiteral("Fecha Egreso"), m_fechaEgreso);
    // The cheque the egress will take (CHEQUEFINAL + 1 of the bank account),
    // taken again when the egress is posted.
    auto *fila = new QHBoxLayout;
    m_cheque = new QLabel(datos);
    m_cheque->setMinimumWidth(140);
    auto *cambiar = new QPushButton(QStringLiteral("Cambio Numero Cheque"), datos);
    cambiar->setAutoDefault(false);
    fila->addWidget(m_cheque);
    fila->addWidget(cambiar);
    fila->addStretch();
    form->addRow(QStringLiteral("Numero Cheque"), fila);
    layout->addWidget(datos);

    auto *botones = new QHBoxLayout;
    auto *noGira = new QPushButton(QStringLiteral("<< &No Gira"), this);
    auto *gira = new QPushButton(QStringLiteral(">> &Gira Pago"), this);
    for (QPushButton *b : {noGira, gira})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(noGira);
    botones->addWidget(gira);
    layout->addLayout(botones);

    connect(noGira, &QPushButton::clicked, this, &QDialog::reject);
    connect(gira, &QPushButton::clicked, this, [this] { girar(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int fila) { alternar(fila); });
    connect(cambiar, &QPushButton::clicked, this, [this] { cambiarCheque(); });

    // The bank line, the beneficiary line and the grid are filled under protegerBd. recalcular
    // runs afterwards either way, so a failed read leaves an empty grid and a total of zero.
    protegerBd([&] {
        leerBanco();
        girado->setText(QStringLiteral("Girado a: ") + TesEgresos::nombreTercero(m_db, m_beneficiario)
                        + QStringLiteral(" Nit : ") + TesEgresos::nit(m_beneficiario));
        leer();
    });
    recalcular();
    resize(900, 560);
}

QString TFrmTesEgresosPaso1::textoValor() const
{
    return m_valor->text();
}

QString TFrmTesEgresosPaso1::textoBanco() const
{
    return m_banco->text();
}

QString TFrmTesEgresosPaso1::textoCheque() const
{
    return m_cheque->text();
}

void TFrmTesEgresosPaso1::leerBanco()
{
    // COALESCE makes an account with no CHEQUEFINAL show a previous cheque of 0 and a next cheque
    // of 1. The LEFT JOIN still finds the account when its bank NIT has no TERCEROS row.
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT T.RAZONSOCIAL, B.SUCURSAL, COALESCE(B.CHEQUEFINAL, 0) FROM CUENTABANCARIA "
                                          "B LEFT JOIN TERCEROS T ON T.NIT = B.NITBANCO WHERE B.CUENTABANCARIA = ? "
                                          "AND B.CODIGOCOMPANIA = ?"),
                           {m_cuentaBancaria, m_compania});
    // When the account is not found for this company, both labels keep their previous text, which
    // is empty on the first call.
    if (!Db::next(q))
        return;
    const qint64 anterior = q.value(2).toLongLong();
    m_banco->setText(Db::text(q, 0).trimmed() + QStringLiteral(" Suc: ") + Db::text(q, 1).trimmed()
                     + QStringLiteral(" Ch.Egr ") + QString::number(m_numero) + QStringLiteral(" Ch.Ant ")
                     + QString::number(anterior));
    // Example: CHEQUEFINAL 1250 shows "Ch.Ant 1250" in the bank line and 1251 as the next cheque.
    m_cheque->setText(QString::number(anterior + 1));
}

// The next cheque of the bank account becomes the number typed
// (CHEQUEFINAL = typed - 1): the egress takes it when it is posted.
void TFrmTesEgresosPaso1::cambiarCheque()
{
    QString texto = m_cheque->text();
    // The prompt starts with the number shown; when pedirTexto returns false, nothing changes.
    if (!TesEgresos::pedirTexto(this, QStringLiteral("Cambio Numero Cheque"), QStringLiteral("Numero Cheque"), &texto))
        return;
    const Fmt::Parsed numero = Fmt::parseInteger(texto.trimmed(), 1);
    if (!numero.ok) {
        TesEgresos::mostrar(this, QStringLiteral("Numero Cheque: ") + numero.error);
        return;
    }
    Egresos::Resultado r;
    // If protegerBd reports failure, the method stops without rereading. A refused Resultado has
    // its message shown, yet the bank is still reread, so the labels show what the database now
    // holds.
    if (!protegerBd([&] {
            r = Egresos::Generador(m_db, UsuarioActual).siguienteCheque(m_compania, m_cuentaBancaria, int(numero.value));
        }))
        return;
    if (!r)
        TesEgresos::mostrar(this, r.mensaje);
    protegerBd([this] { leerBanco(); });
}

bool TFrmTesEgresosPaso1::enEgreso(int fila) const
{
    // The item check keeps a row without a column-0 item from being read; leer sets every cell of
    // every row.
    return m_grid->item(fila, kColEnEgreso) && m_grid->item(fila, kColEnEgreso)->text() == kMarca;
}

void TFrmTesEgresosPaso1::leer()
{
    // The grid is rebuilt from scratch, and column 0 starts empty, so no authorisation is on the
    // egress until it is double-clicked.
    const QVector<Egresos::Solicitud> lista =
        Egresos::Generador(m_db, UsuarioActual).pendientes(m_compania, m_beneficiario, m_cuentaBancaria);
    m_grid->setRowCount(0);
    for (const Egresos::Solicitud &s : lista) {
        const int fila = m_grid->rowCount();
        m_grid->insertRow(fila);
        const QStringList textos = {QString(),
                                    QString::number(s.consecutivo),
                                    TesEgresos::nit(s.nit),
                                    s.concepto.trimmed(),
                                    TesEgresos::monto(s.valor),
                                    s.notaCredito ? QStringLiteral("S") : QStringLiteral("N"),
                                    s.documento.trimmed(),
                                    s.cuenta};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            // Column 2 is the Nit, right-aligned like the numeric columns.
            if (c == kColConsecutivo || c == 2 || c == kColValor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The raw value is kept in UserRole so recalcular sums the number instead of parsing
            // the formatted text.
            if (c == kColValor)
                item->setData(Qt::UserRole, s.valor);
            m_grid->setItem(fila, c, item);
        }
    }
    // The first row becomes current when there is one; an empty list leaves no current cell.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, kColConsecutivo);
}

void TFrmTesEgresosPaso1::alternar(int fila)
{
    // Out-of-range rows are ignored; this matters because alternar is public and can be called
    // with any index, not only from cellDoubleClicked.
    if (fila < 0 || fila >= m_grid->rowCount())
        return;
    // Toggles the mark: a marked row becomes empty and an empty row becomes marked, then the total
    // is recomputed.
    m_grid->item(fila, kColEnEgreso)->setText(enEgreso(fila) ? QString() : kMarca);
    recalcular();
}

// What the egress will pay before the discount: the rows on it, credit notes
// subtracting (posting computes it again from the database).
void TFrmTesEgresosPaso1::recalcular()
{
    double v = 0;
    for (int f = 0; f < m_grid->rowCount(); ++f)
        if (enEgreso(f)) {
            const double valor = m_grid->item(f, kColValor)->data(Qt::UserRole).toDouble();
            // A row whose NC column reads "S" subtracts. Example: a 100.00 row plus a 30.00 credit
            // note gives 70.00. Marking only credit notes gives a negative total.
            v += m_grid->item(f, kColNc)->text() == QLatin1String("S") ? -valor : valor;
        }
    m_valor->setText(TesEgresos::monto(Fmt::Round2(v)));
}

void TFrmTesEgresosPaso1::girar()
{
    // Refreshes the label to match the rows about to be sent; the posting itself does not read the
    // label.
    recalcular();
    Egresos::Pedido p;
    p.compania = m_compania;
    p.tipo = m_tipo;
    p.beneficiario = m_beneficiario;
    p.cuentaBancaria = m_cuentaBancaria;
    p.numero = m_numero;
    p.fechaEgreso = m_fechaEgreso->date();
    p.fechaCheque = m_fechaCheque->date();
    p.cuentaDescuento = m_cuentaDescuento->text().trimmed();
    p.detalleDescuento = m_detalleDescuento->text().trimmed();
    for (int f = 0; f < m_grid->rowCount(); ++f)
        if (enEgreso(f))
            p.solicitudes.append(m_grid->item(f, kColConsecutivo)->text().toInt());
    // With nothing marked, the message is shown, focus goes to the grid and nothing is posted.
    if (p.solicitudes.isEmpty()) {
        TesEgresos::mostrar(this, Egresos::kNadaAsignado);
        m_grid->setFocus();
        return;
    }
    // An empty discount leaves p.descuento as Egresos::Pedido initialises it. Text that does not
    // parse stops the posting and puts focus on the field.
    const QString descuento = m_descuento->text().trimmed();
    if (!descuento.isEmpty()) {
        const Fmt::Parsed d = Fmt::parseAmount(descuento);
        if (!d.ok) {
            TesEgresos::mostrar(this, d.error);
            m_descuento->setFocus();
            return;
        }
        p.descuento = d.value;
    }
    Egresos::Resultado r;
    // When protegerBd returns false, the dialog stays open and this method adds no message of its
    // own.
    if (!protegerBd([&] { r = Egresos::Generador(m_db, UsuarioActual).girar(p); }))
        return;
    if (!r) {
        TesEgresos::mostrar(this, r.mensaje);
        return;
    }
    {
        // Paso2 gets r.numero, the voucher number the posting returned. The inner block destroys
        // it before this dialog is accepted.
        TFrmTesEgresosPaso2 paso2(m_compania, m_tipo, r.numero, this);
        paso2.exec();
    }
    // Accepts only after Paso2 has closed, however it was closed.
    accept();
}

TFrmTesEgresosPaso2::TFrmTesEgresosPaso2(const QString &compania, const QString &tipo, int numero, QWidget *parent)
    : QDialog(parent), m_db(TesEgresos::db()), m_compania(compania), m_tipo(tipo), m_numero(numero)
{
    setWindowTitle(QStringLiteral("Contabilización Automatica"));
    auto *layout = new QVBoxLayout(this);
    auto *cabecera = new QLabel(this);
    layout->addWidget(cabecera);
    m_grid = new QTableWidget(0, 7, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Cuenta"), QStringLiteral("Detalle"),
                                       QStringLiteral("Documento"), QStringLiteral("Nit"), QStringLiteral("Debito"),
                                       QStringLiteral("Credito")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    ajustarColumnas(m_grid);
    layout->addWidget(m_grid, 1);
    auto *botones = new QHBoxLayout;
    auto *imprimirBoton = new QPushButton(QStringLiteral("Imprimir Egreso"), this);
    m_terminado = new QPushButton(QStringLiteral("Proceso Terminado"), this);
    m_terminado->setEnabled(false);
    for (QPushButton *b : {imprimirBoton, m_terminado})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(imprimirBoton);
    botones->addWidget(m_terminado);
    layout->addLayout(botones);
    connect(imprimirBoton, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(m_terminado, &QPushButton::clicked, this, &QDialog::accept);

    // The header label is filled only when the voucher exists; the movements are listed in ITEM
    // order.
    protegerBd([&] {
        QSqlQuery c = Db::exec(m_db,
                               QStringLiteral("SELECT FECHA, DESCRIPCION FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA "
                                              "= ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                               {m_compania, m_tipo, m_numero});
        if (Db::next(c))
            cabecera->setText(QStringLiteral("Comprobante %1 - %2   Fecha %3   %4")
                                  .arg(m_tipo)
                                  .arg(m_numero)
                                  .arg(c.value(0).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                                       Db::text(c, 1).trimmed()));
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT ITEM, CUENTA, DETALLE, DOCUMENTO, NIT, TIPO, VALOR FROM "
                                              "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = "
                                              "? AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                               {m_compania, m_tipo, m_numero});
        while (Db::next(q)) {
            const int fila = m_grid->rowCount();
            m_grid->insertRow(fila);
            // A TIPO of "D" fills the Debito column; any other value fills Credito.
            const bool debito = Db::text(q, 5).trimmed() == QLatin1String("D");
            const QString valor = TesEgresos::monto(q.value(6).toDouble());
            const QStringList textos = {QString::number(q.value(0).toInt()), Db::text(q, 1).trimmed(),
                                        Db::text(q, 2).trimmed(),           Db::text(q, 3).trimmed(),
                                        TesEgresos::nit(q.value(4).toDouble()), debito ? valor : QString(),
                                        debito ? QString() : valor};
            for (int col = 0; col < textos.size(); ++col) {
                auto *item = new QTableWidgetItem(textos.at(col));
                // Item, Nit, Debito and Credito are right-aligned; the text columns stay
                // left-aligned.
                if (col == 0 || col >= 4)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_grid->setItem(fila, col, item);
            }
        }
    });
    resize(900, 420);
}

void TFrmTesEgresosPaso2::imprimir()
{
    {
        // The cheque print dialog runs modally and is destroyed at the end of the block.
        TFrmTesChequesEnt1 w(m_compania, m_tipo, m_numero, this);
        w.exec();
    }
    // "Proceso Terminado" is enabled once the print dialog has closed, whether or not it printed.
    m_terminado->setEnabled(true);
}
