/*
 * Reprints the cheque, or previews the egress voucher, for one egress of the company. buscar turns
 * the typed number into m_encontrado and fills the date and payee labels, correcting m_tipo when
 * needed. reimprimir and comprobante each search first if no egress has been found yet, then pass
 * a selection built from m_encontrado and m_tipo to the report preview. Enter or a double click in
 * the number field runs buscar through the event filter.
 */
#include "UntTesChequesEnt1.h"

#include "ChequeReport.h"
#include "Database.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "Session.h"
#include "UntTesEgresos.h"
#include "VoucherReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
const QString kEgresoNoExiste = QStringLiteral("Egreso No Existe");
}

TFrmTesChequesEnt1::TFrmTesChequesEnt1(const QString &compania, const QString &tipo, int numero, QWidget *parent)
    : QDialog(parent), m_db(TesEgresos::db()), m_compania(compania), m_tipo(tipo)
{
    setWindowTitle(QStringLiteral("Reimprimir Cheques"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_numero = new QLineEdit(this);
    m_numero->setMaximumWidth(120);
    m_numero->setToolTip(QStringLiteral("Teclee ( ENTER ) Para Buscar el egreso"));
    m_numero->setPlaceholderText(QStringLiteral("Teclee ( ENTER ) Para Buscar el egreso"));
    m_numero->setMinimumWidth(260);
    m_numero->setMaximumWidth(300);
    m_numero->installEventFilter(this);
    form->addRow(QStringLiteral("Egreso Numero"), m_numero);
    m_fecha = new QLabel(this);
    form->addRow(QStringLiteral("Fecha Cheque"), m_fecha);
    m_girado = new QLabel(this);
    form->addRow(m_girado);
    layout->addLayout(form);

    auto *nota = new QLabel(QStringLiteral("Antes de Imprimir verifique que el Formato a utilizar es el\n"
                                           "Correcto de lo contrario no Imprima verifique por Pantalla"),
                            this);
    nota->setStyleSheet(QStringLiteral("color: #a00000;"));
    layout->addWidget(nota);

    auto *opciones = new QFormLayout;
    m_formato = new QComboBox(this);
    m_formato->addItems(ChequeReport::nombresFormatos());
    m_formato->setCurrentText(ChequeReport::nombre(ChequeReport::Formato::HojaSinLogo));
    opciones->addRow(QStringLiteral("Tipo de Cheque"), m_formato);
    m_actualizado = new QCheckBox(QStringLiteral("Egreso Actualizado"), this);
    m_actualizado->setChecked(true);
    opciones->addRow(m_actualizado);
    layout->addLayout(opciones);

    auto *botones = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK Reimprimir"), this);
    auto *comp = new QPushButton(QStringLiteral("Comprobante"), this);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    // No button takes Enter, so Enter in the number field only searches.
    for (QPushButton *b : {ok, comp, salir})
        b->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(ok);
    botones->addWidget(comp);
    botones->addWidget(salir);
    layout->addLayout(botones);
    connect(ok, &QPushButton::clicked, this, [this] { reimprimir(); });
    connect(comp, &QPushButton::clicked, this, [this] { comprobante(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);

    // A number given by the caller is looked up at once; with 0 the field stays empty for the
    // user.
    if (numero > 0) {
        m_numero->setText(QString::number(numero));
        buscar();
    }
}

QString TFrmTesChequesEnt1::textoGirado() const
{
    return m_girado->text();
}

QString TFrmTesChequesEnt1::textoFecha() const
{
    return m_fecha->text();
}

bool TFrmTesChequesEnt1::buscar()
{
    // The previous result is cleared first, so a failed search leaves no stale egress for
    // reimprimir or comprobante to use.
    m_encontrado = 0;
    m_fecha->clear();
    m_girado->clear();
    const Fmt::Parsed n = Fmt::parseInteger(m_numero->text().trimmed(), 1);
    if (!n.ok) {
        TesEgresos::mostrar(this, n.error);
        return false;
    }
    bool hallado = false;
    protegerBd([&] {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT E.FECHA, E.NIT, T.RAZONSOCIAL FROM EGRESOS E LEFT JOIN TERCEROS T "
                                              "ON T.NIT = E.NIT WHERE E.CODIGOCOMPANIA = ? AND E.NUMEROEGRESO = ?"),
                               {m_compania, int(n.value)});
        // The LEFT JOIN keeps egresses whose nit has no third party; the payee name then comes out
        // empty.
        if (!Db::next(q))
            return;
        hallado = true;
        m_fecha->setText(q.value(0).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
        m_girado->setText(QStringLiteral("Girado a: ") + Db::text(q, 2).trimmed() + QStringLiteral(" Nit : ")
                          + TesEgresos::nit(q.value(1).toDouble()));
        // m_tipo is kept when an accounting voucher of that type and number exists. Otherwise, or
        // when no type was given, the type is taken from the egress, and the replacement stays in
        // m_tipo for later searches.
        if (m_tipo.isEmpty() || !Db::scalar(m_db,
                                            QStringLiteral("SELECT 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                                           "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                                            {m_compania, m_tipo, int(n.value)})
                                     .isValid())
            m_tipo = ChequeReport::tipoDelEgreso(m_db, m_compania, int(n.value));
    });
    // hallado is only set once a row has been read, so a lookup that never reaches a row also ends
    // with this message.
    if (!hallado) {
        TesEgresos::mostrar(this, kEgresoNoExiste);
        return false;
    }
    m_encontrado = int(n.value);
    return true;
}

void TFrmTesChequesEnt1::reimprimir()
{
    // An earlier successful search is reused as it is: a number typed afterwards without Enter is
    // not looked up, and the previous egress is printed.
    if (m_encontrado == 0 && !buscar())
        return;
    ChequeReport::Seleccion s;
    s.compania = m_compania;
    s.tipo = m_tipo;
    s.egreso = m_encontrado;
    s.egresoActualizado = m_actualizado->isChecked();
    s.usuarioActual = UsuarioActual;
    ChequeReport::formatoPorNombre(m_formato->currentText(), &s.formato);
    protegerBd([&] { TesEgresos::mostrarInforme(this, ChequeReport::definicion(m_db, s), ChequeReport::fuente(m_db, s)); });
}

void TFrmTesChequesEnt1::comprobante()
{
    if (m_encontrado == 0 && !buscar())
        return;
    VoucherReport::Seleccion s;
    s.compania = m_compania;
    s.tipo = m_tipo;
    // The voucher report takes a range; desde equal to hasta prints just this egress.
    s.desde = m_encontrado;
    s.hasta = m_encontrado;
    protegerBd([&] { TesEgresos::mostrarInforme(this, VoucherReport::definicion(m_db, s), VoucherReport::fuente(m_db, s)); });
}

bool TFrmTesChequesEnt1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_numero) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            buscar();
            // Returning true consumes the event, so the line edit does not also act on it.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                buscar();
                return true;
            }
        }
    }
    // Every other event and widget goes to the base filter.
    return QDialog::eventFilter(watched, event);
}
