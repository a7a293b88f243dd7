/*
 * Creates a payable under a consecutive number fixed by the caller. The user gives a third-party
 * NIT, a document of up to 10 characters, a due date picked by double click, a payable account and
 * a detail of up to 40 characters. The constructor loads the account combo and the company's
 * voucher type for payables. grabar checks the NIT and that voucher type, builds a
 * NuevaCuentaPorPagar, creates it through CuentasPorPagar and, only if creation succeeds,
 * refreshes that payable. "Grabar" closes the dialog only when grabar returns true.
 */
#include "UntTesAutorizaCreaCxp.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Payables.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesAutorizaPagosComun.h"
#include "VoucherPickers.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTesAutorizaCreaCxp::TFrmTesAutorizaCreaCxp(const QString &compania, int cxp, QWidget *parent)
    : QDialog(parent), m_db(TesAutoriza::db()), m_compania(compania.trimmed()), m_cxp(cxp)
{
    setWindowTitle(QStringLiteral("Crear Cuenta Por Pagar"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_cliente = new QLineEdit(this);
    m_cliente->setToolTip(QStringLiteral("Doble click para buscar el tercero"));
    m_documento = new QLineEdit(this);
    m_documento->setMaxLength(10);
    m_vencimiento = new QLineEdit(this);
    // The due date is read-only and is set only through ponerVencimiento, which keeps m_fecha and
    // the shown text in step.
    m_vencimiento->setReadOnly(true);
    m_vencimiento->setToolTip(QStringLiteral("Doble click para escoger la fecha"));
    m_cuenta = new QComboBox(this);
    m_cuenta->setMinimumWidth(360);
    m_detalle = new QLineEdit(this);
    m_detalle->setMaxLength(40);
    // The filter lets eventFilter turn double clicks on these two boxes into pickers.
    for (QLineEdit *e : {m_cliente, m_vencimiento})
        e->installEventFilter(this);
    form->addRow(QStringLiteral("Consecutivo :"), new QLabel(QString::number(cxp), this));
    form->addRow(QStringLiteral("Cliente"), m_cliente);
    form->addRow(QStringLiteral("Tipo  Documento"), m_documento);
    form->addRow(QStringLiteral("Fecha Vencimiento"), m_vencimiento);
    form->addRow(QStringLiteral("Cuenta"), m_cuenta);
    form->addRow(QStringLiteral("Detalle"), m_detalle);
    layout->addLayout(form);

    auto *botones = new QHBoxLayout;
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto *grabar = new QPushButton(QStringLiteral("&Grabar"), this);
    // With autoDefault off, Enter in a field does not press Cancel or Grabar as the dialog's
    // default button.
    for (QPushButton *b : {cancelar, grabar})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(cancelar);
    botones->addWidget(grabar);
    layout->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(grabar, &QPushButton::clicked, this, [this] {
        if (this->grabar())
            accept();
    });

    protegerBd([this] {
        // The payable accounts offered: the posting accounts kept by third
        // party and document, of the shared chart or of the company.
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS WHERE "
                                                    "TIPOAUXILIAR = 'A' AND MOVIMIENTO = 'S' AND (CODIGOCOMPANIA "
                                                    "IS NULL OR TRIM(CODIGOCOMPANIA) = '' OR CODIGOCOMPANIA = ?) "
                                                    "ORDER BY CUENTA"),
                               {m_compania});
        // Each item shows "CUENTA - DESCRIPCION" but stores the bare account code as its data,
        // which grabar reads with currentData.
        while (Db::next(q))
            m_cuenta->addItem(Db::text(q, 0) + QStringLiteral(" - ") + Db::text(q, 1), Db::text(q, 0));
        // No account is preselected. If the user never picks one, currentData yields an empty
        // string for n.cuenta.
        m_cuenta->setCurrentIndex(-1);
        // The result is empty when the company has no value, and grabar then refuses to save.
        m_tipoComprobante = Db::valueText(
            Db::scalar(m_db, QStringLiteral("SELECT TIPUENTASXPAGAR FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {m_compania}));
    });
    resize(520, 260);
}

void TFrmTesAutorizaCreaCxp::ponerVencimiento(const QDate &fecha)
{
    // Only the date matters, so the time is fixed at midnight.
    m_fecha = QDateTime(fecha, QTime(0, 0));
    m_vencimiento->setText(fecha.toString(QStringLiteral("dd/MM/yyyy")));
}

bool TFrmTesAutorizaCreaCxp::grabar()
{
    NuevaCuentaPorPagar n;
    n.compania = m_compania;
    n.consecutivo = m_cxp;
    QString error;
    // On success validarNit writes the number into n.nit. On failure its message is shown and
    // focus goes back to the client box.
    if (!validarNit(m_cliente->text().trimmed(), &error, &n.nit)) {
        TesAutoriza::mostrar(this, error);
        m_cliente->setFocus();
        return false;
    }
    // The voucher type is checked only after the NIT, so a bad NIT is reported first.
    if (m_tipoComprobante.isEmpty()) {
        TesAutoriza::mostrar(this, QStringLiteral("La compañía %1 no tiene el tipo de comprobante de las cuentas por "
                                                  "pagar")
                                       .arg(m_compania));
        return false;
    }
    n.documento = m_documento->text().trimmed();
    // If no date was picked, m_fecha is still a default-constructed QDateTime and is passed as it
    // is.
    n.vencimiento = m_fecha;
    n.cuenta = m_cuenta->currentData().toString();
    n.tipoDocumento = m_tipoComprobante;
    n.detalle = m_detalle->text().trimmed();
    ResultadoCxp r;
    // When protegerBd reports a failure, grabar returns false and the window stays open.
    if (!protegerBd([&] {
            CuentasPorPagar cxp(m_db, UsuarioActual);
            r = cxp.crear(n);
            // The refresh runs only for a payable that was actually created, using the number the
            // result returned.
            if (r)
                cxp.refrescar(m_compania, r.cxp);
        }))
        return false;
    // A refused creation carries its reason in mensaje, and that reason is what the user sees.
    if (!r) {
        TesAutoriza::mostrar(this, r.mensaje);
        return false;
    }
    return true;
}

bool TFrmTesAutorizaCreaCxp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_cliente) {
            double nit = 0;
            if (VoucherPickers::tercero(this, &nit))
                m_cliente->setText(TesAutoriza::nit(nit));
            // The double click is consumed even when the picker is cancelled, so the box keeps its
            // text.
            return true;
        }
        if (watched == m_vencimiento) {
            QDate fecha;
            // The picker opens on the current due date, which is a null date until one is chosen.
            if (VoucherPickers::fecha(this, m_fecha.date(), &fecha))
                ponerVencimiento(fecha);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
