#include "UntContabilizarMvtoPsmtrs.h"

#include "Database.h"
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

QString numero(double v) { return v == 0 ? QString() : QString::number(v, 'f', 2); }
double leer(const QLineEdit *e)
{
    QString t = e->text().trimmed();
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t.toDouble();
}

} // namespace

TFrmContabilizarMvtoPsmtrs::TFrmContabilizarMvtoPsmtrs(VoucherEditing &edicion, const LineaEdicion &linea,
                                                       const CuentaVoucher &cuenta, QWidget *parent)
    : QDialog(parent), m_edicion(edicion), m_linea(linea)
{
    setWindowTitle(QStringLiteral("Otros Datos"));
    confirmar = [](QWidget *w, const QString &m) {
        return QMessageBox::question(w, QStringLiteral("Otros Datos"), m) == QMessageBox::Yes;
    };
    auto *layout = new QVBoxLayout(this);
    QWidget *primero = nullptr;

    if (cuenta.recibeCentroCosto) {
        m_centro = new QGroupBox(QStringLiteral("Centro de Costos"), this);
        auto *f = new QFormLayout(m_centro);
        m_centros = new QComboBox(this);
        m_centros->addItem(QString(), QString());
        QSqlQuery q = Db::exec(Db::database(Db::kMain),
                               QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO ORDER BY DESCRIPCION"));
        while (Db::next(q))
            m_centros->addItem(Db::text(q, 1) + QStringLiteral("  (") + Db::text(q, 0) + QLatin1Char(')'), Db::text(q, 0));
        m_centros->setCurrentIndex(qMax(0, m_centros->findData(linea.centroCosto.trimmed())));
        f->addRow(QStringLiteral("C.Costos"), m_centros);
        layout->addWidget(m_centro);
        primero = m_centros;
    }
    if (cuenta.administraVehiculos) {
        m_vehiculo = new QGroupBox(QStringLiteral("Vehiculo"), this);
        auto *f = new QFormLayout(m_vehiculo);
        m_placa = new QLineEdit(linea.placa.trimmed(), this);
        m_nit = new QLineEdit(linea.nit == 0 ? QString() : QString::number(linea.nit, 'f', 0), this);
        auto *buscar = new QPushButton(QStringLiteral("Buscar Vehiculo"), this);
        auto *todo = new QPushButton(QStringLiteral("Para Todo El Comprobante"), this);
        buscar->setAutoDefault(false);
        todo->setAutoDefault(false);
        connect(buscar, &QPushButton::clicked, this, &TFrmContabilizarMvtoPsmtrs::elegirVehiculo);
        connect(todo, &QPushButton::clicked, this, &TFrmContabilizarMvtoPsmtrs::aplicarParaTodo);
        connect(m_placa, &QLineEdit::textEdited, this, [this](const QString &t) { m_placa->setText(t.toUpper()); });
        f->addRow(QStringLiteral("Placa"), m_placa);
        f->addRow(QStringLiteral("Nit"), m_nit);
        auto *botones = new QHBoxLayout;
        botones->addWidget(buscar);
        botones->addWidget(todo);
        f->addRow(botones);
        layout->addWidget(m_vehiculo);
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
        layout->addWidget(m_moneda);
        if (!primero)
            primero = m_tasa;
    }
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->installEventFilter(this);
    if (primero)
        QTimer::singleShot(0, primero, [primero] { primero->setFocus(); });
    setMinimumWidth(380);
}

LineaEdicion TFrmContabilizarMvtoPsmtrs::linea() const
{
    LineaEdicion l = m_linea;
    if (m_centros)
        l.centroCosto = m_centros->currentData().toString();
    if (m_placa) {
        l.placa = m_placa->text().trimmed().toUpper();
        l.nit = m_nit->text().trimmed().toDouble();
    }
    if (m_base) {
        l.baseIva = leer(m_base);
        l.valorIva = leer(m_valorIva);
    }
    if (m_tasa) {
        l.tasa = leer(m_tasa);
        l.valorOtraMoneda = leer(m_valorOm);
    }
    return l;
}

void TFrmContabilizarMvtoPsmtrs::elegirVehiculo()
{
    QString placa;
    if (!VoucherPickers::vehiculo(this, &placa))
        return;
    const auto v = m_edicion.vehiculo(placa);
    if (!v)
        return;
    m_placaElegida = v->placa;
    m_placa->setText(v->placa);
    m_linea.numeroVh = v->numero;
    const double nit = m_nit->text().trimmed().toDouble();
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
    const QString placa = m_placaElegida.isEmpty() ? m_placa->text().trimmed().toUpper() : m_placaElegida;
    if (protegerBd([&] { m_edicion.paraTodoElComprobante(m_nit->text().trimmed().toDouble(), placa); }))
        m_paraTodo = true;
}

bool TFrmContabilizarMvtoPsmtrs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
