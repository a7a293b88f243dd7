/*
 * Annuls one egress of the company and voucher type given at construction. buscar parses the typed
 * number and checks, in order, that the egress exists, that its value is not zero, that an
 * accounting voucher with the same type and number exists and that some authorisation of the
 * company refers to that egress number. Only when every check passes does it show the egress
 * details and keep the number in m_egreso, which enables Anular. anular hands the number to
 * Egresos::Generador and reports the outcome; m_egreso is the only state joining the two steps and
 * is cleared at each new search and after each annulment.
 */
#include "UntTesEgresosAnula.h"

#include "Database.h"
#include "Egresos.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesEgresos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmTesEgresosAnula::TFrmTesEgresosAnula(const QString &compania, const QString &tipo, QWidget *parent)
    : QDialog(parent), m_db(TesEgresos::db()), m_compania(compania), m_tipo(tipo)
{
    setWindowTitle(QStringLiteral("Anula Egresos"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *fila = new QHBoxLayout;
    m_numero = new QLineEdit(this);
    m_numero->setMaximumWidth(120);
    auto *buscarBoton = new QPushButton(QStringLiteral("Buscar"), this);
    buscarBoton->setAutoDefault(false);
    fila->addWidget(m_numero);
    fila->addWidget(buscarBoton);
    fila->addStretch();
    form->addRow(QStringLiteral("Numero Egreso"), fila);
    layout->addLayout(form);
    m_datos = new QLabel(this);
    m_datos->setMinimumWidth(420);
    layout->addWidget(m_datos);
    auto *botones = new QHBoxLayout;
    m_anular = new QPushButton(QStringLiteral("Anular"), this);
    m_anular->setAutoDefault(false);
    m_anular->setEnabled(false);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    salir->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(m_anular);
    botones->addWidget(salir);
    layout->addLayout(botones);
    connect(buscarBoton, &QPushButton::clicked, this, [this] { buscar(); });
    connect(m_numero, &QLineEdit::returnPressed, this, [this] { buscar(); });
    connect(m_anular, &QPushButton::clicked, this, [this] { anular(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmTesEgresosAnula::textoEgreso() const
{
    return m_datos->text();
}

void TFrmTesEgresosAnula::buscar()
{
    // Cleared first so a failed search leaves nothing to annul.
    m_egreso = 0;
    m_anular->setEnabled(false);
    m_datos->clear();
    const Fmt::Parsed n = Fmt::parseInteger(m_numero->text().trimmed(), 1);
    if (!n.ok) {
        TesEgresos::mostrar(this, n.error);
        return;
    }
    QString mensaje;
    protegerBd([&] {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT E.VALOR, E.FECHAEGRESO, E.NUMEROCHEQUE, E.NIT, T.RAZONSOCIAL FROM "
                                              "EGRESOS E LEFT JOIN TERCEROS T ON T.NIT = E.NIT WHERE E.CODIGOCOMPANIA = ? "
                                              "AND E.CODIGOTIPOCOMPROBANTE = ? AND E.NUMEROEGRESO = ?"),
                               {m_compania, m_tipo, int(n.value)});
        if (!Db::next(q)) {
            mensaje = Egresos::kEgresoNoExiste;
            return;
        }
        // A value that rounds to zero at two decimals is taken as already annulled.
        if (Fmt::Round2(q.value(0).toDouble()) == 0) {
            mensaje = Egresos::kYaAnulado;
            return;
        }
        // The egress number is looked up as the accounting voucher number of the same type.
        if (!Db::scalar(m_db,
                        QStringLiteral("SELECT 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                       "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                        {m_compania, m_tipo, int(n.value)})
                 .isValid()) {
            mensaje = Egresos::kNoSentado;
            return;
        }
        // This check uses only company and egress number, not the voucher type.
        if (!Db::scalar(m_db,
                        QStringLiteral("SELECT FIRST 1 1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND EGRESO = ?"),
                        {m_compania, int(n.value)})
                 .isValid()) {
            mensaje = Egresos::kSolicitudNoExiste;
            return;
        }
        m_datos->setText(QStringLiteral("Egreso %1   Fecha %2   Cheque %3   Valor %4\n%5  Nit : %6")
                             .arg(int(n.value))
                             .arg(q.value(1).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")))
                             .arg(q.value(2).toInt())
                             .arg(TesEgresos::monto(q.value(0).toDouble()), Db::text(q, 4).trimmed(),
                                  TesEgresos::nit(q.value(3).toDouble())));
        // Set only after all four checks passed.
        m_egreso = int(n.value);
    });
    // The message is shown after the protected block, which leaves m_egreso at 0.
    if (!mensaje.isEmpty()) {
        TesEgresos::mostrar(this, mensaje);
        return;
    }
    m_anular->setEnabled(m_egreso > 0);
}

void TFrmTesEgresosAnula::anular()
{
    if (m_egreso == 0)
        return;
    Egresos::Resultado r;
    // When the protected call fails, the button and m_egreso are left as they were, so the user
    // can try again.
    if (!protegerBd([&] { r = Egresos::Generador(m_db, UsuarioActual).anular(m_compania, m_tipo, m_egreso); }))
        return;
    m_anular->setEnabled(false);
    // On refusal the generator's message is shown; m_egreso is cleared either way, so another
    // click does nothing until a new search.
    TesEgresos::mostrar(this, r ? QStringLiteral("Egreso %1 Anulado").arg(m_egreso) : r.mensaje);
    m_egreso = 0;
}
