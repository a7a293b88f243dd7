/*
 * A dialog that collects the "Recaudo" account prefix, a date range, and either a vehicle number
 * range or a plate. It builds ExtractoVehiculos::informe from the accounting and vehicle
 * databases. Both buttons share extracto, which fills only the options of the chosen mode, checks
 * the vehicle connection, and then previews the report or shows the error.
 */
#include "UntExtractoVehiculos.h"

#include "Database.h"
#include "DateBox.h"
#include "ExtractoVehiculos.h"
#include "Format.h"
#include "Inmuebles.h"
#include "PreviewWindow.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmExtractoVehiculos::TFrmExtractoVehiculos(QSqlDatabase db, QSqlDatabase vehiculos, const QString &compania, QWidget *parent)
    : QDialog(parent), m_db(db), m_vehiculos(vehiculos), m_compania(compania)
{
    setWindowTitle(QStringLiteral("Extracto vehiculos"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    previsualizar = [this](BalanceReports::Informe &inf) { Rpt::PreviewWindow::preview(inf.report, std::move(inf.fuente), this); };
    // Defaults are prefix "11", the first of the current month through today, vehicles 1 to 9999,
    // and a sample plate.
    EdRecaudo = new QLineEdit(QStringLiteral("11"));
    const QDate hoy = QDate::currentDate();
    DtDe = new DateBox(QDate(hoy.year(), hoy.month(), 1));
    DtA = new DateBox(hoy);
    EdInicial = new QLineEdit(QStringLiteral("1"));
    EdFinal = new QLineEdit(QStringLiteral("9999"));
    EdPlaca = new QLineEdit(QStringLiteral("AAA000"));
    BtnExtracto = new QPushButton(QStringLiteral("Extracto"));
    BtnExtractoPlaca = new QPushButton(QStringLiteral("Extracto Placa"));
    connect(BtnExtracto, &QPushButton::clicked, this, [this] { extracto(false); });
    connect(BtnExtractoPlaca, &QPushButton::clicked, this, [this] { extracto(true); });
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Compañia ") + m_compania));
    auto *gc = new QGroupBox(QStringLiteral(" Cuentas Afectadas"));
    auto *fc = new QFormLayout(gc);
    fc->addRow(QStringLiteral("Recaudo"), EdRecaudo);
    auto *gf = new QGroupBox(QStringLiteral(" Fecha "));
    auto *ff = new QFormLayout(gf);
    ff->addRow(QStringLiteral("De"), DtDe);
    ff->addRow(QStringLiteral("A"), DtA);
    auto *gv = new QFormLayout;
    gv->addRow(QStringLiteral("Vehùculo Inicial"), EdInicial);
    gv->addRow(QStringLiteral("Vehùculo Final"), EdFinal);
    gv->addRow(BtnExtracto);
    gv->addRow(QStringLiteral("PLACA"), EdPlaca);
    gv->addRow(BtnExtractoPlaca);
    v->addWidget(gc);
    v->addWidget(gf);
    v->addLayout(gv);
}

void TFrmExtractoVehiculos::extracto(bool porPlaca)
{
    ExtractoVehiculos::Opciones o;
    o.compania = m_compania;
    o.prefijo = EdRecaudo->text().trimmed();
    o.desde = DtDe->date();
    o.hasta = DtA->date();
    // A plate statement ignores the number range, and a range statement leaves the plate unset.
    if (porPlaca) {
        o.placa = EdPlaca->text().trimmed();
    } else {
        // Both numbers must parse with a minimum of 0. When both fail, the first box's error is
        // the one shown.
        const Fmt::Parsed a = Fmt::parseInteger(EdInicial->text().trimmed(), 0), b = Fmt::parseInteger(EdFinal->text().trimmed(), 0);
        if (!a.ok || !b.ok)
            return mostrar(QStringLiteral("Número interno no válido: ") + (a.ok ? b.error : a.error));
        o.vehiculoInicial = int(a.value);
        o.vehiculoFinal = int(b.value);
    }
    // This is checked after the inputs, so an input error is reported even without a vehicle
    // connection. An invalid handle is what BillingPrograms passes when the connection is not
    // registered.
    if (!m_vehiculos.isValid() || !m_vehiculos.isOpen())
        return mostrar(QStringLiteral("No hay conexión con la base de datos de vehículos"));
    // Only Inmuebles::Error and Db::DbError become messages, and anything else propagates.
    try {
        BalanceReports::Informe inf = ExtractoVehiculos::informe(m_db, m_vehiculos, o);
        previsualizar(inf);
    } catch (const Inmuebles::Error &e) {
        mostrar(e.mensaje);
    } catch (const Db::DbError &e) {
        mostrar(e.message());
    }
}
