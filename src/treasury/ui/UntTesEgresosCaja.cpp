/*
 * Builds and runs the cash disbursement dialog. The user picks a bank account row, a third party,
 * an amount and a payment type; imprimir turns those fields into a Pagos::EgresoCaja through leer,
 * posts it with Pagos::Causador, and then shows either the voucher report or the cheque dialog.
 * m_chequeElegido holds cheque numbers typed by double clicking a bank row. leerBancos shows those
 * numbers in place of the database's next number, and leer passes them on until a posting clears
 * them. tipoCambio decides whether the withholding bases are shown, and leer reads the bases only
 * while they are visible.
 */
#include "UntTesEgresosCaja.h"
#include "DateBox.h"
#include "AmountBox.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntPagosComun.h"
#include "UntPagosPaso1Cuenta.h"
#include "UntTesChequesEnt1.h"
#include "UntTesEgresos.h"
#include "VoucherReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmTesEgresosCaja::TFrmTesEgresosCaja(const QString &compania, const QString &tipo, QWidget *parent)
    : QDialog(parent), m_db(PagosUi::db()), m_compania(compania), m_tipo(tipo)
{
    setWindowTitle(QStringLiteral("Recibos de Caja"));
    auto *layout = new QVBoxLayout(this);
    auto *cabeza = new QHBoxLayout;
    m_numero = new QLabel(this);
    QFont f = m_numero->font();
    f.setBold(true);
    m_numero->setFont(f);
    cabeza->addWidget(m_numero);
    cabeza->addStretch();
    auto *cia = new QLabel(this);
    cabeza->addWidget(cia);
    layout->addLayout(cabeza);

    // Column 3 ("Cheque Sigue") holds the cheque number the next posting on that account would
    // use; cambiarCheque edits it and leerBancos rebuilds it.
    m_bancos = PagosUi::nuevaLista({QStringLiteral("Cuenta Bancaria"), QStringLiteral("Banco"),
                                    QStringLiteral("Cuenta Contable"), QStringLiteral("Cheque Sigue")},
                                   this);
    m_bancos->setToolTip(QStringLiteral("Doble Click Cambia el Numero de Cheque"));
    m_bancos->setMaximumHeight(130);
    layout->addWidget(m_bancos);

    auto *datos = new QGroupBox(this);
    auto *grid = new QGridLayout(datos);
    int fila = 0;
    // The lambda captures fila by reference, so each label lands on whatever row is current when
    // it is called; fila is incremented after each row of fields.
    auto etiqueta = [&](const QString &t, int col) {
        auto *l = new QLabel(t, datos);
        grid->addWidget(l, fila, col);
        return l;
    };
    etiqueta(QStringLiteral("Nit Proveedor"), 0);
    // m_nit starts with "1"; a double click searches third parties through eventFilter, and
    // leaving the field shows either the name or the validation error.
    m_nit = new QLineEdit(QStringLiteral("1"), datos);
    m_nit->setToolTip(QStringLiteral("Doble Click Busca el Tercero"));
    m_nit->installEventFilter(this);
    grid->addWidget(m_nit, fila, 1);
    m_nombre = new QLabel(datos);
    grid->addWidget(m_nombre, fila, 2, 1, 2);
    ++fila;
    etiqueta(QStringLiteral("Valor"), 0);
    m_valor = new QLineEdit(datos);
    m_valor->setAlignment(Qt::AlignRight);
    AmountBox::install(m_valor, QStringLiteral("Valor"));
    grid->addWidget(m_valor, fila, 1);
    etiqueta(QStringLiteral("Documento"), 2);
    m_documento = new QLineEdit(datos);
    m_documento->setMaxLength(10);
    grid->addWidget(m_documento, fila, 3);
    ++fila;
    etiqueta(QStringLiteral("Detalle"), 0);
    m_detalle = new QLineEdit(datos);
    m_detalle->setMaxLength(40);
    grid->addWidget(m_detalle, fila, 1, 1, 3);
    ++fila;
    etiqueta(QStringLiteral("Tipo De Pago?"), 0);
    m_tipos = new QComboBox(datos);
    m_tipos->setMinimumWidth(300);
    grid->addWidget(m_tipos, fila, 1, 1, 3);
    ++fila;
    etiqueta(QStringLiteral("Centro Costo"), 0);
    m_centro = new QLineEdit(datos);
    m_centro->setMaxLength(6);
    m_centro->setToolTip(QStringLiteral("Doble Click Busca el Centro de Costos"));
    m_centro->installEventFilter(this);
    grid->addWidget(m_centro, fila, 1);
    etiqueta(QStringLiteral("Referencia Placa"), 2);
    m_placa = new QLineEdit(datos);
    m_placa->setMaxLength(6);
    m_placa->setToolTip(QStringLiteral("Doble Click Busca el Vehiculo"));
    m_placa->installEventFilter(this);
    grid->addWidget(m_placa, fila, 3);
    ++fila;
    etiqueta(QStringLiteral("Fecha Cheque"), 0);
    m_fechaCheque = new DateBox(QDate::currentDate(), datos);
    // m_fechaCheque is created as a DateBox but stored as a QDateEdit pointer, so the static_cast
    // is needed to reach setName.
    static_cast<DateBox *>(m_fechaCheque)->setName(QStringLiteral("Fecha Cheque"));
    m_fechaCheque->setCalendarPopup(true);
    m_fechaCheque->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    grid->addWidget(m_fechaCheque, fila, 1);
    m_posfechado = new QCheckBox(QStringLiteral("Cheque Posfechado"), datos);
    grid->addWidget(m_posfechado, fila, 2, 1, 2);
    ++fila;
    m_aplica = new QCheckBox(QStringLiteral("Aplica Retenciones"), datos);
    grid->addWidget(m_aplica, fila, 0, 1, 2);
    ++fila;
    // The labels of the two retention bases are kept in members because tipoCambio hides and shows
    // the labels and the boxes together.
    m_etBase = etiqueta(QStringLiteral("Monto Retención  :"), 0);
    m_base = new QLineEdit(datos);
    m_base->setAlignment(Qt::AlignRight);
    grid->addWidget(m_base, fila, 1);
    m_etBaseIva = etiqueta(QStringLiteral("Monto Retención Iva :"), 2);
    m_baseIva = new QLineEdit(datos);
    m_baseIva->setAlignment(Qt::AlignRight);
    grid->addWidget(m_baseIva, fila, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(datos);
    AmountBox::install(m_base, QStringLiteral("Monto Retención"));
    AmountBox::install(m_baseIva, QStringLiteral("Monto Retención Iva"));

    auto *pie = new QHBoxLayout;
    m_comprobante = new QRadioButton(QStringLiteral("Comprobante"), this);
    m_cheque = new QRadioButton(QStringLiteral("Egreso Cheque"), this);
    // Comprobante is checked by default, so imprimir shows the voucher report unless Egreso Cheque
    // is chosen.
    m_comprobante->setChecked(true);
    pie->addWidget(m_comprobante);
    pie->addWidget(m_cheque);
    pie->addStretch();
    auto *salir = new QPushButton(QStringLiteral("<< &Salir"), this);
    auto *imp = new QPushButton(QStringLiteral(">> &Imprimir"), this);
    for (QPushButton *b : {salir, imp}) {
        b->setAutoDefault(false);
        pie->addWidget(b);
    }
    layout->addLayout(pie);

    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(imp, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(m_bancos, &QTableWidget::cellDoubleClicked, this, [this](int f) { cambiarCheque(f); });
    connect(m_tipos, &QComboBox::currentIndexChanged, this, [this] { tipoCambio(); });
    // Both bases follow the value while it is typed (its digits).
    connect(m_valor, &QLineEdit::textEdited, this, [this](const QString &t) {
        // textEdited fires only for user typing, not for setText, so the bases can still be edited
        // on their own afterwards; only the part before the first comma is kept, e.g.
        // "1.234.567,89" puts "1234567" in both bases.
        QString digitos;
        for (QChar c : t.section(QLatin1Char(','), 0, 0))
            if (c.isDigit())
                digitos += c;
        m_base->setText(digitos);
        m_baseIva->setText(digitos);
    });
    connect(m_nit, &QLineEdit::editingFinished, this, [this] {
        double n = 0;
        QString error;
        protegerBd([&] {
            m_nombre->setText(validarNit(m_nit->text(), &error, &n) ? Pagos::datosTercero(m_db, n).nombre : error);
        });
    });

    protegerBd([&] {
        cia->setText(m_compania + QStringLiteral("  ")
                     + Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                                {m_compania})));
        // Only payment types of kind "D" are offered; each item's data is its item number, which
        // elegirTipoPago looks up and leer reads.
        for (const Pagos::TipoPago &t : Pagos::tiposPago(m_db, m_compania, QStringLiteral("D")))
            m_tipos->addItem(QStringLiteral("%1  %2").arg(t.item).arg(t.descripcion), t.item);
        leerBancos();
    });
    // tipoCambio runs after the combo is filled, so the bases start hidden or shown according to
    // the first payment type, and hidden when there is none.
    refrescarNumero();
    tipoCambio();
    resize(qMax(sizeHint().width(), 820), sizeHint().height());
}

// Double clicks on the NIT, cost centre and plate fields open their search dialogs; true is
// returned for those three even when a search is cancelled, so the double click never reaches the
// line edit, while all other events go on to QDialog.
bool TFrmTesEgresosCaja::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == m_nit) {
            double n = 0;
            if (PagosUi::buscarTercero(this, &n)) {
                // setText does not emit editingFinished, so the name is looked up here directly;
                // the NIT is written as a whole number through qint64.
                m_nit->setText(QString::number(qint64(n)));
                protegerBd([&] { m_nombre->setText(Pagos::datosTercero(m_db, n).nombre); });
            }
            return true;
        }
        if (o == m_centro) {
            QString c;
            if (PagosUi::buscarCentroCosto(this, &c))
                m_centro->setText(c);
            return true;
        }
        if (o == m_placa) {
            QString placa;
            int interno = 0;
            double nit = 0;
            // Only the plate is copied into the form from the vehicle search.
            protegerBd([&] {
                if (PagosUi::buscarVehiculo(this, &placa, &interno, &nit))
                    m_placa->setText(placa);
            });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

QString TFrmTesEgresosCaja::textoNumero() const
{
    return m_numero->text();
}

void TFrmTesEgresosCaja::refrescarNumero()
{
    // Shows Pagos::egresoCajaPrevisto for the company and type; this runs at construction and
    // again after each posting.
    protegerBd([this] {
        m_numero->setText(QStringLiteral("Numero de Egreso No. %1").arg(Pagos::egresoCajaPrevisto(m_db, m_compania, m_tipo)));
    });
}

void TFrmTesEgresosCaja::leerBancos()
{
    // The selected account is remembered before the table is refilled and reselected afterwards,
    // so a reload keeps the user's row whenever that account is still listed.
    const QString antes = cuentaBancaria();
    QList<QStringList> filas;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT B.CUENTABANCARIA, T.RAZONSOCIAL, B.CUENTACONTABLE FROM CUENTABANCARIA B "
                                          "LEFT JOIN TERCEROS T ON T.NIT = B.NITBANCO WHERE B.CODIGOCOMPANIA = ? "
                                          "ORDER BY B.CUENTABANCARIA"),
                           {m_compania});
    while (Db::next(q)) {
        const QString cuenta = Db::text(q, 0).trimmed();
        // A typed number (non-zero in m_chequeElegido) wins over Pagos::chequeSiguiente; after
        // typing 1500 for an account, the column shows 1500 until imprimir clears the hash.
        const int cheque = m_chequeElegido.value(cuenta, 0);
        filas << QStringList{cuenta, Db::text(q, 1).trimmed(), Db::text(q, 2).trimmed(),
                             QString::number(cheque != 0 ? cheque : Pagos::chequeSiguiente(m_db, m_compania, cuenta))};
    }
    PagosUi::llenar(m_bancos, filas, {3});
    if (!antes.isEmpty())
        elegirCuenta(antes);
}

bool TFrmTesEgresosCaja::elegirCuenta(const QString &cuenta)
{
    // Linear search on column 0; when the account is not listed, the method returns false and
    // leaves the selection as it was.
    for (int f = 0; f < m_bancos->rowCount(); ++f)
        if (m_bancos->item(f, 0)->text() == cuenta) {
            m_bancos->setCurrentCell(f, 0);
            return true;
        }
    return false;
}

QString TFrmTesEgresosCaja::cuentaBancaria() const
{
    // Empty when the table does not exist yet or no row is current; leer reports that case as
    // "Seleccione la Cuenta Bancaria".
    const int f = m_bancos ? m_bancos->currentRow() : -1;
    return f >= 0 && m_bancos->item(f, 0) ? m_bancos->item(f, 0)->text() : QString();
}

void TFrmTesEgresosCaja::cambiarCheque(int fila)
{
    // Out-of-range rows are ignored; a cancelled prompt or a parse error leaves both the table and
    // m_chequeElegido unchanged.
    if (fila < 0 || fila >= m_bancos->rowCount())
        return;
    QString texto = m_bancos->item(fila, 3)->text();
    if (!TesEgresos::pedirTexto(this, QStringLiteral("Cheque Sigue"), QStringLiteral("Numero de Cheque"), &texto))
        return;
    const Fmt::Parsed p = Fmt::parseInteger(texto.trimmed(), 1);
    if (!p.ok) {
        PagosUi::mostrar(this, p.error);
        return;
    }
    // The number is stored by account, not by row, so it survives leerBancos reloading and
    // reordering the rows.
    m_chequeElegido.insert(m_bancos->item(fila, 0)->text(), int(p.value));
    m_bancos->item(fila, 3)->setText(QString::number(p.value));
}

bool TFrmTesEgresosCaja::elegirTipoPago(int item)
{
    // findData returns -1 for an unknown item, which clears the combo's selection and makes the
    // method return false.
    const int i = m_tipos->findData(item);
    m_tipos->setCurrentIndex(i);
    return i >= 0;
}

void TFrmTesEgresosCaja::tipoCambio()
{
    // Withholdings apply when the selected type has concepts of kind "D"; with no selection the
    // bases are hidden and the check box is cleared. The check box is only preset: the user can
    // still change it, and leer passes its state on as aplicarRetenciones.
    bool conConceptos = false;
    protegerBd([&] {
        conConceptos = m_tipos->currentIndex() >= 0
            && !Pagos::conceptosDelTipo(m_db, m_compania, m_tipos->currentData().toInt(), QStringLiteral("D")).isEmpty();
    });
    m_aplica->setChecked(conConceptos);
    for (QWidget *w : std::initializer_list<QWidget *>{m_etBase, m_base, m_etBaseIva, m_baseIva})
        w->setVisible(conConceptos);
}

bool TFrmTesEgresosCaja::leer(Pagos::EgresoCaja *e)
{
    *e = Pagos::EgresoCaja();
    // *e was reset first, so a failed read leaves no values from an earlier call; checks stop at
    // the first error, in the order bank account, NIT, value, bases, and focus the field at fault.
    e->compania = m_compania;
    e->tipo = m_tipo;
    e->cuentaBancaria = cuentaBancaria();
    if (e->cuentaBancaria.isEmpty()) {
        PagosUi::mostrar(this, QStringLiteral("Seleccione la Cuenta Bancaria"));
        return false;
    }
    // 0 when no cheque number was typed for this account.
    e->cheque = m_chequeElegido.value(e->cuentaBancaria, 0);
    QString error;
    if (!validarNit(m_nit->text(), &error, &e->nit)) {
        PagosUi::mostrar(this, error);
        m_nit->setFocus();
        return false;
    }
    const Fmt::Parsed v = Fmt::parseAmount(m_valor->text().trimmed());
    if (!v.ok) {
        PagosUi::mostrar(this, v.error);
        m_valor->setFocus();
        return false;
    }
    e->valor = v.value;
    e->detalle = m_detalle->text().trimmed();
    e->documento = m_documento->text().trimmed();
    e->tipoPago = m_tipos->currentData().toInt();
    e->centroCosto = m_centro->text().trimmed();
    e->placa = m_placa->text().trimmed();
    // The posting date is always today; the cheque date is read separately from m_fechaCheque.
    e->fecha = QDate::currentDate();
    e->fechaCheque = m_fechaCheque->date();
    e->posfechado = m_posfechado->isChecked();
    e->aplicarRetenciones = m_aplica->isChecked();
    // Hidden or empty base boxes are skipped and keep the default from Pagos::EgresoCaja(), so
    // bases are only read when the payment type has withholding concepts.
    for (auto [caja, destino] : {std::pair{m_base, &e->baseRetencion}, std::pair{m_baseIva, &e->baseRetencionIva}}) {
        if (caja->isHidden())
            continue;
        const QString t = caja->text().trimmed();
        if (t.isEmpty())
            continue;
        const Fmt::Parsed b = Fmt::parseAmount(t);
        if (!b.ok) {
            PagosUi::mostrar(this, b.error);
            caja->setFocus();
            return false;
        }
        *destino = b.value;
    }
    return true;
}

Pagos::Resultado TFrmTesEgresosCaja::imprimir()
{
    // Every early exit returns r as it was first constructed; it is only assigned by the posting
    // call further down.
    Pagos::Resultado r;
    Pagos::EgresoCaja e;
    if (!leer(&e))
        return r;
    // The lambda yields an empty optional both when the type does not exist and when protegerBd
    // fails, and kTipoPagoNoExiste is shown in both cases.
    if (const auto tipo = [&] {
            std::optional<Pagos::TipoPago> t;
            protegerBd([&] { t = Pagos::tipoPago(m_db, m_compania, e.tipoPago); });
            return t;
        }()) {
        // The expense account is resolved from the type's cuentaDb; an empty answer cancels the
        // posting.
        e.cuentaGasto = TFrmPagosPaso1Cuenta::resolver(this, tipo->cuentaDb);
        if (e.cuentaGasto.isEmpty())
            return r;
    } else {
        PagosUi::mostrar(this, Pagos::kTipoPagoNoExiste);
        return r;
    }
    // The posting happens only here; if protegerBd reports a failure, r is returned as it then
    // stands, with no further message from this method.
    if (!protegerBd([&] { r = Pagos::Causador(m_db, UsuarioActual).egresoCaja(e); }))
        return r;
    if (!r) {
        PagosUi::mostrar(this, r.mensaje);
        return r;
    }
    for (const QString &aviso : r.avisos)
        PagosUi::mostrar(this, aviso);
    if (m_comprobante->isChecked()) {
        // The selection covers only the voucher just posted: r.numero to r.numero of type
        // r.tipoComprobante.
        VoucherReport::Seleccion s;
        s.compania = m_compania;
        s.tipo = r.tipoComprobante;
        s.desde = r.numero;
        s.hasta = r.numero;
        protegerBd([&] { PagosUi::mostrarInforme(this, VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s)); });
    } else {
        TFrmTesChequesEnt1 cheque(m_compania, r.tipoComprobante, r.numero, this);
        cheque.exec();
    }
    // After a posting the typed cheque numbers are dropped and the bank table and header are
    // reloaded, so they show the numbers for the next egress.
    m_chequeElegido.clear();
    protegerBd([this] { leerBancos(); });
    refrescarNumero();
    return r;
}
