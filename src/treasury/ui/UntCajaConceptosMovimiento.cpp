/*
 * Dialog that records one petty-cash movement for a concept, on the cash account and date it is
 * given. The constructor reads the concept, builds the form, disables withholdings whose accounts
 * are not in the chart, and shows the next voucher number. Each amount edit recomputes the amount
 * to pay through CajaMenor::valorAPagar. The event filter routes double-clicks to the third-party
 * and vehicle pickers, checks the third party on focus-out and turns Enter into a move to the next
 * field. imprimirMovimiento validates the form, registers the movement, shows the voucher report
 * and closes the dialog.
 */
#include "UntCajaConceptosMovimiento.h"
#include "AmountBox.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntBuscarVehiculo.h"
#include "UntCajaMenor.h"
#include "VoucherPickers.h"
#include "VoucherReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Thousands-separated amount with two decimals, used only for the amount-to-pay label.
QString monto(double v) { return Fmt::formatFloat(QStringLiteral("###,###.00"), v); }

} // namespace

TFrmCajaConceptosMovimiento::TFrmCajaConceptosMovimiento(const QString &compania, int concepto,
                                                         const QString &cuentaCaja, const QDate &fecha, QWidget *parent)
    : QDialog(parent), m_db(CajaMenorUi::db()), m_compania(compania), m_cuentaCaja(cuentaCaja), m_fecha(fecha)
{
    setWindowTitle(QStringLiteral("Comprobantes de Movimiento "));
    setObjectName(QStringLiteral("FrmCajaConceptosMovimiento"));
    // m_listo records whether the concept was read; the rest of the form is built either way, from
    // a default concept when the read fails.
    m_listo = protegerBd([&] {
        const std::optional<CajaMenor::Concepto> c = CajaMenor::concepto(m_db, concepto);
        if (!c)
            throw Db::DbError(QStringLiteral("No existe el concepto de caja menor %1").arg(concepto));
        m_concepto = *c;
    });

    auto *layout = new QVBoxLayout(this);
    QFont grande = font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    // The title follows the concept's direction: ingreso() picks income, otherwise expense.
    m_titulo = new QLabel(m_concepto.ingreso() ? QStringLiteral("I N G R E S O") : QStringLiteral("E G R E S O"), this);
    m_titulo->setObjectName(QStringLiteral("LblTitulo"));
    m_titulo->setFont(grande);
    m_titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_titulo);
    auto *cabeza = new QHBoxLayout;
    auto *conceptoLbl = new QLabel(m_concepto.descripcion, this);
    cabeza->addWidget(conceptoLbl, 1);
    m_comprobante = new QLabel(this);
    m_comprobante->setObjectName(QStringLiteral("LblComprobante"));
    QFont negrita = font();
    negrita.setBold(true);
    m_comprobante->setFont(negrita);
    cabeza->addWidget(m_comprobante);
    layout->addLayout(cabeza);

    auto *g = new QGridLayout;
    int fila = 0;
    // Each line edit installs this dialog as its event filter, so eventFilter sees its
    // double-clicks, focus-outs and Enter keys.
    auto linea = [this](const char *nombre, int max = 0) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nombre));
        if (max > 0)
            e->setMaxLength(max);
        e->installEventFilter(this);
        return e;
    };
    // Amount boxes are limited to 20 characters and recompute the amount to pay on every keystroke
    // the user types; programmatic setText does not emit textEdited.
    auto numero = [&](const char *nombre) {
        QLineEdit *e = linea(nombre, 20);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(150);
        connect(e, &QLineEdit::textEdited, this, [this] { recalcular(); });
        return e;
    };

    g->addWidget(new QLabel(QStringLiteral("Nit o Cèdula Propietario"), this), fila, 0);
    m_nit = linea("EdNit", 15);
    m_nit->setToolTip(QStringLiteral("Entre Doble Click Para Ayuda"));
    m_nit->setPlaceholderText(QStringLiteral("Entre Doble Click Para Ayuda"));
    m_nit->setMaximumWidth(150);
    g->addWidget(m_nit, fila, 1);
    m_nombre = new QLabel(this);
    m_nombre->setObjectName(QStringLiteral("LblNombre"));
    g->addWidget(m_nombre, fila, 2, 1, 3);
    ++fila;
    m_saldoTercero = new QLabel(this);
    m_saldoTercero->setObjectName(QStringLiteral("LblSaldoTercero"));
    g->addWidget(m_saldoTercero, fila, 1, 1, 4);
    ++fila;

    g->addWidget(new QLabel(QStringLiteral("Vehiculo"), this), fila, 0);
    m_vehiculo = linea("EdVehiculo", 9);
    m_vehiculo->setMaximumWidth(150);
    m_vehiculo->setToolTip(QStringLiteral("Entre Doble Click Para Ayuda"));
    g->addWidget(m_vehiculo, fila, 1);
    g->addWidget(new QLabel(QStringLiteral("Placa"), this), fila, 2);
    m_placa = linea("EdPlaca", 6);
    m_placa->setMaximumWidth(110);
    m_placa->setToolTip(QStringLiteral("Entre Doble Click Para Ayuda"));
    g->addWidget(m_placa, fila, 3);
    ++fila;

    g->addWidget(new QLabel(QStringLiteral("Centro de Costo"), this), fila, 0);
    m_centro = new QComboBox(this);
    m_centro->setObjectName(QStringLiteral("CbCentro"));
    // The empty first entry carries empty data, so leaving it selected stores an empty cost centre
    // in the movement.
    m_centro->addItem(QString(), QString());
    protegerBd([&] {
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO "
                                                    "ORDER BY CODIGOCENTROCOSTO"));
        while (Db::next(q))
            m_centro->addItem(Db::text(q, 0) + QStringLiteral(" ") + Db::text(q, 1), Db::text(q, 0));
    });
    m_centro->installEventFilter(this);
    g->addWidget(m_centro, fila, 1, 1, 4);
    ++fila;

    g->addWidget(new QLabel(QStringLiteral("Valor Antes de Iva"), this), fila, 0);
    m_valor = numero("EdValor");
    AmountBox::install(m_valor, QStringLiteral("Valor Antes de Iva"));
    g->addWidget(m_valor, fila, 1);
    ++fila;
    g->addWidget(new QLabel(QStringLiteral("Valor Iva"), this), fila, 0);
    m_iva = numero("EdIva");
    AmountBox::install(m_iva, QStringLiteral("Valor Iva"));
    g->addWidget(m_iva, fila, 1);
    ++fila;
    // Captures fila by reference and advances it, so each withholding takes the next grid row.
    auto retencion = [&](const QString &texto, const char *nombre, const char *casilla, QLineEdit **e, QCheckBox **c) {
        g->addWidget(new QLabel(texto, this), fila, 0);
        *e = numero(nombre);
        AmountBox::install(*e, texto);
        g->addWidget(*e, fila, 1);
        *c = new QCheckBox(QStringLiteral("? Asumida"), this);
        (*c)->setObjectName(QLatin1String(casilla));
        (*c)->installEventFilter(this);
        // Ticking a box changes how the withholding counts in valorAPagar, so the total is
        // recomputed at once.
        connect(*c, &QCheckBox::toggled, this, [this] { recalcular(); });
        g->addWidget(*c, fila, 2);
        ++fila;
    };
    retencion(QStringLiteral("Retenciòn"), "EdRetencion", "ChkRetencion", &m_retencion, &m_retAsumida);
    retencion(QStringLiteral("Retenciòn Ica"), "EdIca", "ChkIca", &m_ica, &m_icaAsumida);
    retencion(QStringLiteral("Retenciòn Cree"), "EdCree", "ChkCree", &m_cree, &m_creeAsumida);

    g->addWidget(new QLabel(QStringLiteral("Detalle"), this), fila, 0);
    m_detalle = linea("EdDetalle", 60);
    // The detail starts as the concept's description and can be edited.
    m_detalle->setText(m_concepto.descripcion);
    g->addWidget(m_detalle, fila, 1, 1, 4);
    ++fila;
    g->addWidget(new QLabel(QStringLiteral("Valor A Pagar"), this), fila, 0);
    m_aPagar = new QLabel(this);
    m_aPagar->setObjectName(QStringLiteral("LblValorAPagar"));
    m_aPagar->setFont(negrita);
    m_aPagar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_aPagar->setMinimumWidth(150);
    g->addWidget(m_aPagar, fila, 1);
    ++fila;
    g->addWidget(new QLabel(QStringLiteral("Documento  :"), this), fila, 0);
    m_documento = linea("EdDocumento", 10);
    m_documento->setMaximumWidth(150);
    g->addWidget(m_documento, fila, 1);
    ++fila;
    g->setColumnStretch(4, 1);
    layout->addLayout(g);

    auto *pie = new QHBoxLayout;
    auto *imprimirGrupo = new QGroupBox(QStringLiteral("Imprimir"), this);
    auto *ig = new QHBoxLayout(imprimirGrupo);
    m_mediaCarta = new QRadioButton(QStringLiteral("Media Carta"), imprimirGrupo);
    m_tirilla = new QRadioButton(QStringLiteral("Tirilla"), imprimirGrupo);
    // Half-letter is the default print format.
    m_mediaCarta->setChecked(true);
    ig->addWidget(m_mediaCarta);
    ig->addWidget(m_tirilla);
    pie->addWidget(imprimirGrupo);
    pie->addStretch();
    m_imprimir = new QPushButton(QStringLiteral(">> &Imprimir"), this);
    // Neither button is auto-default, so Enter does not press Imprimir; the event filter uses
    // Enter to move to the next field instead.
    m_imprimir->setAutoDefault(false);
    pie->addWidget(m_imprimir);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setAutoDefault(false);
    pie->addWidget(salir);
    layout->addLayout(pie);
    connect(m_imprimir, &QPushButton::clicked, this, [this] { imprimirMovimiento(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);

    // A withholding whose account is not in the chart cannot be typed.
    protegerBd([&] {
        // An empty account is treated as absent without querying; otherwise the account counts
        // only when PLANUNICOCUENTAS returns a row.
        auto enPlan = [this](const QString &cuenta) {
            return !cuenta.isEmpty()
                && Db::scalar(m_db, QStringLiteral("SELECT 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta}).isValid();
        };
        // Only the retention and ICA accounts are checked; the CREE box and its checkbox stay
        // enabled whatever the concept holds.
        const bool ret = enPlan(m_concepto.ctaRetencion), ica = enPlan(m_concepto.ctaRetencionIca);
        m_retencion->setEnabled(ret);
        m_retAsumida->setEnabled(ret);
        m_ica->setEnabled(ica);
        m_icaAsumida->setEnabled(ica);
        // The number is read before anything is registered; the report later uses the number that
        // registrar returns.
        if (!m_concepto.tipoComprobante.isEmpty())
            m_comprobante->setText(
                QStringLiteral("Comprobante : %1")
                    .arg(CajaMenor::siguienteComprobante(m_db, m_compania, m_concepto.tipoComprobante)));
    });
    // Fills the amount-to-pay label before the user types anything.
    recalcular();
    resize(760, sizeHint().height());
}

// Returns true with 0 for an empty box, true with the parsed value, or false after showing the
// error and focusing the box. *v is set to 0 first, so a failed parse also leaves 0.
bool TFrmCajaConceptosMovimiento::leerMonto(QLineEdit *e, const QString &que, double *v)
{
    *v = 0;
    if (e->text().trimmed().isEmpty())
        return true;
    const Fmt::Parsed p = Fmt::parseAmount(e->text());
    if (!p.ok) {
        CajaMenorUi::mostrar(this, QStringLiteral("%1: %2").arg(que, p.error));
        e->setFocus();
        return false;
    }
    *v = p.value;
    return true;
}

// Unparsable text counts as 0 here, so the live total keeps updating; printing stops on that same
// text through leerMonto. Example: "abc" in Iva adds nothing to the label, but Imprimir reports
// the parse error.
void TFrmCajaConceptosMovimiento::recalcular()
{
    CajaMenor::Movimiento m;
    auto valorDe = [](QLineEdit *e) {
        const Fmt::Parsed p = Fmt::parseAmount(e->text());
        return p.ok ? p.value : 0.0;
    };
    m.valor = valorDe(m_valor);
    m.valorIva = valorDe(m_iva);
    m.retencion = valorDe(m_retencion);
    m.retencionIca = valorDe(m_ica);
    m.retencionCree = valorDe(m_cree);
    m.retencionAsumida = m_retAsumida->isChecked();
    m.icaAsumida = m_icaAsumida->isChecked();
    m.creeAsumida = m_creeAsumida->isChecked();
    m_aPagar->setText(monto(CajaMenor::valorAPagar(m)));
}

// Returns true only when the lookup ran and the third party exists. The balance line is cleared
// first and refilled only for an existing third party, so an unknown NIT leaves no stale balance.
bool TFrmCajaConceptosMovimiento::salirNit()
{
    bool existe = false;
    double nit = 0;
    bool ok = protegerBd([&] {
        m_nombre->setText(CajaMenor::nombreTercero(m_db, m_nit->text(), &nit, &existe));
        m_saldoTercero->clear();
        if (existe)
            m_saldoTercero->setText(
                CajaMenor::textoSaldo(m_fecha, CajaMenor::saldoTercero(m_db, m_compania, m_cuentaCaja, nit, m_fecha)));
    });
    // The not-created message appears only when the NIT box is not empty and the lookup returned
    // exactly that text.
    if (ok && !existe && !m_nit->text().trimmed().isEmpty() && m_nombre->text() == CajaMenor::kTerceroNoCreado) {
        CajaMenorUi::mostrar(this, CajaMenor::kTerceroNoCreado);
        m_nit->setFocus();
        return false;
    }
    return ok && existe;
}

void TFrmCajaConceptosMovimiento::buscarTercero()
{
    double nit = 0;
    if (!VoucherPickers::tercero(this, &nit))
        return;
    // The picker's double NIT becomes an integer string through qint64, which drops any fractional
    // part.
    m_nit->setText(QString::number(qint64(nit)));
    salirNit();
}

void TFrmCajaConceptosMovimiento::buscarVehiculo()
{
    // Both selections are reset so that a value left from an earlier pick is not copied if this
    // pick sets none.
    VehiculoSeleccionado = 0;
    PropietarioSeleccionado = 0;
    QString placa;
    if (!VoucherPickers::vehiculo(this, &placa))
        return;
    // Truncated to 6 characters, the same limit as the Placa box.
    m_placa->setText(placa.left(6));
    if (VehiculoSeleccionado > 0)
        m_vehiculo->setText(QString::number(VehiculoSeleccionado));
    if (PropietarioSeleccionado > 0) {
        m_nit->setText(QString::number(qint64(PropietarioSeleccionado)));
        salirNit();
    }
}

void TFrmCajaConceptosMovimiento::salirIva()
{
    // Each time focus leaves the Iva box, CREE is reset to 0, replacing whatever was typed there.
    m_cree->setText(QStringLiteral("0"));
    recalcular();
}

// The checks run in order and stop at the first failure: document, NIT, then each amount from
// value to CREE. The movement is registered before the report opens, so a failure of the report
// does not undo it. Returns true only after a registration that succeeded.
bool TFrmCajaConceptosMovimiento::imprimirMovimiento()
{
    if (m_documento->text().trimmed().isEmpty()) {
        CajaMenorUi::mostrar(this, CajaMenor::kEntreDocumento);
        m_documento->setFocus();
        return false;
    }
    CajaMenor::Movimiento m;
    m.compania = m_compania;
    m.concepto = m_concepto.item;
    m.cuentaCaja = m_cuentaCaja;
    m.fecha = m_fecha;
    QString error;
    // A NIT that fails validarNit, or one that is zero or negative, is rejected with the same
    // message.
    if (!validarNit(m_nit->text(), &error, &m.nit) || m.nit <= 0) {
        CajaMenorUi::mostrar(this, CajaMenor::kDigiteNit);
        m_nit->setFocus();
        return false;
    }
    if (!leerMonto(m_valor, QStringLiteral("Valor Antes de Iva"), &m.valor)
        || !leerMonto(m_iva, QStringLiteral("Valor Iva"), &m.valorIva)
        || !leerMonto(m_retencion, QStringLiteral("Retenciòn"), &m.retencion)
        || !leerMonto(m_ica, QStringLiteral("Retenciòn Ica"), &m.retencionIca)
        || !leerMonto(m_cree, QStringLiteral("Retenciòn Cree"), &m.retencionCree))
        return false;
    m.retencionAsumida = m_retAsumida->isChecked();
    m.icaAsumida = m_icaAsumida->isChecked();
    m.creeAsumida = m_creeAsumida->isChecked();
    m.centroCosto = m_centro->currentData().toString();
    m.detalle = m_detalle->text();
    m.documento = m_documento->text();
    m.placa = m_placa->text();
    const Fmt::Parsed vh = Fmt::parseInteger(m_vehiculo->text());
    // A vehicle box that is empty or not numeric records vehicle 0.
    m.numeroVehiculo = vh.ok ? int(vh.value) : 0;

    if (!CajaMenorUi::confirmar(this, QStringLiteral("Esta seguro(a) que Quiere Imprimir ? ") + m.detalle))
        return false;
    CajaMenor::Resultado r;
    // A database failure inside registrar makes protegerBd return false; a rejection comes back in
    // r with its message.
    if (!protegerBd([&] { r = CajaMenor::Registro(m_db, UsuarioActual).registrar(m); }))
        return false;
    if (!r) {
        CajaMenorUi::mostrar(this, r.mensaje);
        return false;
    }
    // Kept so the result of the registration stays available after the dialog closes.
    m_resultado = r;
    // Warnings do not stop the print; each one is shown in turn.
    for (const QString &aviso : r.avisos)
        CajaMenorUi::mostrar(this, aviso);
    VoucherReport::Seleccion s;
    s.compania = m_compania;
    s.tipo = r.tipo;
    // The report covers just the voucher that was created.
    s.desde = s.hasta = r.numero;
    const bool tirilla = m_tirilla->isChecked();
    protegerBd([&] {
        CajaMenorUi::mostrarInforme(this,
                                    tirilla ? VoucherReport::definicionTirilla(m_db, s) : VoucherReport::definicion(m_db, s),
                                    VoucherReport::fuente(m_db, s));
    });
    // Accept runs whether or not the report was shown.
    accept();
    return true;
}

bool TFrmCajaConceptosMovimiento::eventFilter(QObject *watched, QEvent *event)
{
    // Double-clicks on the NIT, vehicle or plate boxes are consumed, so the boxes do not also
    // select their text.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_nit) {
            buscarTercero();
            return true;
        }
        if (watched == m_vehiculo || watched == m_placa) {
            buscarVehiculo();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The NIT check is queued so that its message box and setFocus run after the focus change
        // finishes, not inside it. An empty NIT is not checked.
        if (watched == m_nit && !m_nit->text().trimmed().isEmpty())
            QMetaObject::invokeMethod(this, [this] { salirNit(); }, Qt::QueuedConnection);
        else if (watched == m_iva)
            salirIva();
    } else if (event->type() == QEvent::KeyPress) {
        // Enter in any filtered widget, including the combo box and checkboxes, moves to the next
        // field and is consumed.
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    // Focus-out events and every event not handled above reach the base filter.
    return QDialog::eventFilter(watched, event);
}
