#include "UntContabilizarMvtoPsmtrs.h"
#include "AmountBox.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ProtegerBd.h"
#include "VoucherPickers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shown as the field reads it back: decimal comma, no thousands points.
QString numero(double v) { return v == 0 ? QString() : QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

} // namespace

// A group's widgets are created only when its flag is set, so every field pointer of an absent
// group stays null; leer skips the null ones.
TFrmContabilizarMvtoPsmtrs::TFrmContabilizarMvtoPsmtrs(VoucherEditing &edicion, const LineaEdicion &linea,
                                                       const CuentaVoucher &cuenta, QWidget *parent)
    : QDialog(parent), m_edicion(edicion), m_linea(linea)
{
    setWindowTitle(QStringLiteral("Otros Datos"));
    // These defaults are public members so that tests can replace the message boxes.
    confirmar = [](QWidget *w, const QString &m) {
        return QMessageBox::question(w, QStringLiteral("Otros Datos"), m) == QMessageBox::Yes;
    };
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::warning(w, QStringLiteral("Otros Datos"), m); };
    auto *layout = new QVBoxLayout(this);
    QWidget *primero = nullptr;

    if (cuenta.recibeCentroCosto) {
        m_centro = new QGroupBox(QStringLiteral("Centro de Costos"), this);
        auto *f = new QFormLayout(m_centro);
        m_centros = new QComboBox(this);
        // An empty first entry with empty data stands for "no cost centre".
        m_centros->addItem(QString(), QString());
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO ORDER BY DESCRIPCION"));
        while (Db::next(q))
            m_centros->addItem(Db::text(q, 1) + QStringLiteral("  (") + Db::text(q, 0) + QLatin1Char(')'), Db::text(q, 0));
        // A line whose code is blank or not in the list gets index 0, because findData returns -1
        // and qMax turns it into 0.
        m_centros->setCurrentIndex(qMax(0, m_centros->findData(linea.centroCosto.trimmed())));
        f->addRow(QStringLiteral("C.Costos"), m_centros);
        layout->addWidget(m_centro);
        primero = m_centros;
    }
    if (cuenta.administraVehiculos) {
        m_vehiculo = new QGroupBox(QStringLiteral("Vehiculo"), this);
        auto *f = new QFormLayout(m_vehiculo);
        m_placa = new QLineEdit(linea.placa.trimmed(), this);
        // A NIT of zero is shown as an empty field; otherwise it is shown with no decimals.
        m_nit = new QLineEdit(linea.nit == 0 ? QString() : QString::number(linea.nit, 'f', 0), this);
        auto *buscar = new QPushButton(QStringLiteral("Buscar Vehiculo"), this);
        auto *todo = new QPushButton(QStringLiteral("Para Todo El Comprobante"), this);
        buscar->setAutoDefault(false);
        todo->setAutoDefault(false);
        connect(buscar, &QPushButton::clicked, this, &TFrmContabilizarMvtoPsmtrs::elegirVehiculo);
        connect(todo, &QPushButton::clicked, this, &TFrmContabilizarMvtoPsmtrs::aplicarParaTodo);
        // Typed plates are forced to upper case; setText does not emit textEdited again, so this
        // does not loop.
        connect(m_placa, &QLineEdit::textEdited, this, [this](const QString &t) { m_placa->setText(t.toUpper()); });
        f->addRow(QStringLiteral("Placa"), m_placa);
        f->addRow(QStringLiteral("Nit"), m_nit);
        auto *botones = new QHBoxLayout;
        botones->addWidget(buscar);
        botones->addWidget(todo);
        f->addRow(botones);
        layout->addWidget(m_vehiculo);
        // Focus goes to the first group present, except that the VAT group takes it whenever it
        // exists.
        if (!primero)
            primero = m_placa;
    }
    if (cuenta.administraIva) {
        m_iva = new QGroupBox(QStringLiteral("Base Retenciones y IVA"), this);
        auto *f = new QFormLayout(m_iva);
        m_base = new QLineEdit(numero(linea.baseIva), this);
        m_valorIva = new QLineEdit(numero(linea.valorIva), this);
        f->addRow(QStringLiteral("Base"), m_base);
        f->addRow(QStringLiteral("Valor"), m_valorIva);
        AmountBox::install(m_base, QStringLiteral("Base"));
        AmountBox::install(m_valorIva, QStringLiteral("Valor"));
        layout->addWidget(m_iva);
        primero = m_base;   // focus starts on the base
    }
    if (cuenta.recibeTasaCambio) {
        m_moneda = new QGroupBox(QStringLiteral("Tasa y Valor Otra Moneda"), this);
        auto *f = new QFormLayout(m_moneda);
        m_tasa = new QLineEdit(numero(linea.tasa), this);
        m_valorOm = new QLineEdit(numero(linea.valorOtraMoneda), this);
        f->addRow(QStringLiteral("Tasa"), m_tasa);
        f->addRow(QStringLiteral("Valor Otra Moneda"), m_valorOm);
        // The rate takes four decimals, which matches the precision leer parses it with.
        AmountBox::install(m_tasa, QStringLiteral("Tasa"), false, 4);
        AmountBox::install(m_valorOm, QStringLiteral("Valor Otra Moneda"));
        layout->addWidget(m_moneda);
        if (!primero)
            primero = m_tasa;
    }
    // Every line edit is filtered so that Enter moves to the next field instead of reaching the
    // dialog's default handling.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->installEventFilter(this);
    if (primero)
        QTimer::singleShot(0, primero, [primero] { primero->setFocus(); });
    setMinimumWidth(380);
}

// Fields are read in order: cost centre, plate, NIT, then base, VAT, rate and foreign amount. At
// the first unreadable field it returns false with error and campo set, and *l may already be
// partly written, so callers pass a copy.
bool TFrmContabilizarMvtoPsmtrs::leer(LineaEdicion *l, QString *error, QLineEdit **campo) const
{
    if (m_centros)
        l->centroCosto = m_centros->currentData().toString();
    if (m_placa) {
        l->placa = m_placa->text().trimmed().toUpper();
        double nit = 0;
        // An empty NIT is taken as zero without validation.
        if (!m_nit->text().trimmed().isEmpty() && !validarNit(m_nit->text(), error, &nit)) {
            *campo = m_nit;
            return false;
        }
        l->nit = nit;
    }
    // Each amount field, strictly read: an empty field is zero.
    const std::pair<QLineEdit *, double *> montos[] = {
        {m_base, &l->baseIva}, {m_valorIva, &l->valorIva}, {m_tasa, &l->tasa}, {m_valorOm, &l->valorOtraMoneda}};
    for (const auto &[edit, destino] : montos) {
        if (!edit)
            continue;
        if (edit->text().trimmed().isEmpty()) {
            *destino = 0;
            continue;
        }
        const Fmt::Parsed p = Fmt::parseAmount(edit->text(), false, edit == m_tasa ? 4 : 2);
        if (!p.ok) {
            *error = p.error;
            *campo = edit;
            return false;
        }
        *destino = p.value;
    }
    return true;
}

LineaEdicion TFrmContabilizarMvtoPsmtrs::linea() const
{
    // A field that cannot be read leaves the line's value as it was.
    LineaEdicion l = m_linea;
    QString error;
    QLineEdit *campo = nullptr;
    LineaEdicion leida = m_linea;
    // leer may have filled earlier fields of leida before failing; discarding leida keeps every
    // field as m_linea had it, not only the bad one.
    if (leer(&leida, &error, &campo))
        l = leida;
    return l;
}

void TFrmContabilizarMvtoPsmtrs::accept()
{
    LineaEdicion l = m_linea;
    QString error;
    QLineEdit *campo = nullptr;
    if (!leer(&l, &error, &campo)) {
        mostrar(this, error);
        // campo is always set when leer fails, so the bad field can be focused and selected.
        campo->setFocus();
        campo->selectAll();
        return;
    }
    QDialog::accept();
}

void TFrmContabilizarMvtoPsmtrs::elegirVehiculo()
{
    QString placa;
    // A cancelled picker or an unknown plate leaves the dialog untouched.
    if (!VoucherPickers::vehiculo(this, &placa))
        return;
    const auto v = m_edicion.vehiculo(placa);
    if (!v)
        return;
    // The picked plate is remembered so that aplicarParaTodo uses it even if the plate field is
    // edited afterwards.
    m_placaElegida = v->placa;
    m_placa->setText(v->placa);
    m_linea.numeroVh = v->numero;
    double nit = 0;
    QString error;
    if (!m_nit->text().trimmed().isEmpty() && !validarNit(m_nit->text(), &error, &nit))
        nit = 0;   // an unreadable NIT differs from the holder's: the question below replaces it
    // For example, with the NIT field empty, nit is 0; a holder of 800123 differs from it, so the
    // user is asked whether to replace the typed NIT.
    if (nit != v->tenedor) {
        const QString pregunta = QStringLiteral("Cedula Digitada ") + Fmt::formatFloat(QStringLiteral("###,###"), nit)
            + QStringLiteral(" Es Difernte a la del vehiculo ") + Fmt::formatFloat(QStringLiteral("###,###"), v->tenedor)
            + QStringLiteral(" La Cambiamos ?");
        if (confirmar(this, pregunta))
            m_nit->setText(QString::number(v->tenedor, 'f', 0));
    }
}

void TFrmContabilizarMvtoPsmtrs::aplicarParaTodo()
{
    // A plate chosen through the picker takes precedence over the typed one.
    const QString placa = m_placaElegida.isEmpty() ? m_placa->text().trimmed().toUpper() : m_placaElegida;
    double nit = 0;
    QString error;
    if (!m_nit->text().trimmed().isEmpty() && !validarNit(m_nit->text(), &error, &nit)) {
        mostrar(this, error);
        m_nit->setFocus();
        return;
    }
    // paraTodo() reports true only when protegerBd returned true for the call.
    if (protegerBd([&] { m_edicion.paraTodoElComprobante(nit, placa); }))
        m_paraTodo = true;
}

bool TFrmContabilizarMvtoPsmtrs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is consumed here, so Enter never accepts the dialog from a line edit.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
