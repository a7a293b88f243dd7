#include "VehiclesDemo.h"

#include "Database.h"
#include "Demo.h"
#include "DemoInsert.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdint>
#include <random>

// The dispatch side of the demo: the affiliated vehicles of the demo company,
// their holders and owners (the same NITs as in the accounting demo), the
// trips behind the accounting demo's dispatch vouchers and a year of trip
// sheets of contracted services. Deterministic, one transaction.

using namespace DemoData;

namespace {


struct Trip { const char *origen; const char *destino; const char *party; double dailyRate; };
const Trip kTrips[] = {
    {"BOGOTA", "CHIA", "FUNCIONARIOS SEDE NORTE", 520000},
    {"BOGOTA", "ZIPAQUIRA", "PERSONAL DE PLANTA", 610000},
    {"BOGOTA", "SOACHA", "OPERARIOS TURNO MAÑANA", 480000},
    {"BOGOTA", "FUNZA", "PERSONAL ADMINISTRATIVO", 500000},
    {"BOGOTA", "GIRARDOT", "DELEGACION DE CONVENCION", 950000},
    {"BOGOTA", "VILLAVICENCIO", "EQUIPO DE CAMPO", 1150000},
    {"MEDELLIN", "RIONEGRO", "PERSONAL AEROPUERTO", 560000},
    {"CALI", "PALMIRA", "FUNCIONARIOS DE LABORATORIO", 540000},
    {"BOGOTA", "TUNJA", "ESTUDIANTES SALIDA ACADEMICA", 1050000},
    {"BARRANQUILLA", "CARTAGENA", "GRUPO DE TURISMO", 1300000},
};

} // namespace

void loadVehiclesDemo(QSqlDatabase db)
{
    Db::Transaction tr(db);

    {
        Insert ins(db, QStringLiteral("MARCAS"), QStringLiteral("MARCA, DESCRIPCION"));
        const char *const makes[][2] = {{"CH", "CHEVROLET"}, {"HI", "HINO"}, {"MB", "MERCEDES BENZ"},
                                        {"IN", "INTERNATIONAL"}, {"VW", "VOLKSWAGEN"}, {"KI", "KIA"}};
        for (const auto &m : makes)
            ins.row({QString::fromLatin1(m[0]), QString::fromLatin1(m[1])});
    }
    {
        Insert ins(db, QStringLiteral("VEHICULOSMODALIDAD"), QStringLiteral("MODALIDAD, DESCRIPCION"));
        const char *const modalities[][2] = {{"01", "INTERMUNICIPAL PASAJEROS"}, {"02", "ESPECIAL"},
                                             {"03", "URBANO"}, {"04", "CARGA"}};
        for (const auto &m : modalities)
            ins.row({QString::fromLatin1(m[0]), QString::fromLatin1(m[1])});
    }

    // Holders and owners of the vehicles, and the customers of trip sheets.
    QSet<qint64> parties;
    for (const Vehicle &v : vehicles()) {
        parties.insert(qint64(v.tenedor));
        parties.insert(qint64(v.propietario));
    }
    QVector<double> customers;
    {
        Insert ins(db, QStringLiteral("TERCEROS"),
                   QStringLiteral("NIT, RAZONSOCIAL, DIRECCION, TELEFONO, TELEFONOS, EMAIL"));
        int k = 0;
        for (const ThirdParty &t : thirdParties()) {
            const bool customer = t.role == ThirdParty::Customer;
            if (!customer && !parties.contains(qint64(t.nit)))
                continue;
            if (customer)
                customers.append(t.nit);
            ++k;
            ins.row({t.nit, t.razonSocial, t.direccion, t.telefono,
                     t.person ? QVariant(QStringLiteral("601 %1").arg(3100000 + k * 7411)) : QVariant(),
                     t.email});
        }
    }
    {
        Insert ins(db, QStringLiteral("VEHICULOS"),
                   QStringLiteral("PLACA, NUMEROVEHICULO, MODELO, MARCA, MODALIDAD, TENEDORDOCUMENTO, "
                                  "PROPIETARIODOCUMENTO, PORCENTEJEDESCUENTO, CTAFONDOREP"));
        for (const Vehicle &v : vehicles())
            ins.row({v.placa, v.numero, v.modelo, v.marca, v.modalidad, v.tenedor, v.propietario,
                     v.porcentajeDescuento, fundAccount()});
    }
    {
        Insert ins(db, QStringLiteral("TARVODESCUENTOSPRODUCIDO"),
                   QStringLiteral("ITEM, DESCRIPCION, CUENTA, PORCENTAJE, TIPO"));
        for (const Deduction &d : deductions())
            ins.row({d.item, d.descripcion, d.cuenta, d.porcentaje, QStringLiteral("P")});
    }
    {
        Insert ins(db, QStringLiteral("TQVIAJEOTRASOFICINAS"),
                   QStringLiteral("DESPACHO, CODIGOTIPOCOMPROBANTE, PLACA, FECHA, PASAJEROS, VALORENCOMIENDAS, "
                                  "VALORPASAJES"));
        for (const Dispatch &d : dispatches())
            ins.row({d.numero, QString::fromLatin1(kDispatchType), vehicles()[d.vehicle].placa,
                     QDateTime(d.fecha, QTime(0, 0)), d.pasajeros, d.encomiendas, d.pasajes});
    }
    {
        Insert ins(db, QStringLiteral("TARVOCUENTAS"), QStringLiteral("CTASFLETES, CUENTAADMINISTRACIONDB"));
        ins.row({QStringLiteral("41450501"), QStringLiteral("41459505")});
    }

    // A year of contracted trip sheets. Those finished before the last
    // quarter are billed (one invoice per customer and month); the rest wait
    // to be invoiced.
    {
        std::mt19937 gen(0x504c414eu);
        auto between = [&gen](int lo, int hi) { return lo + int(gen() % std::uint32_t(hi - lo + 1)); };
        QVector<int> fleet;   // chartered and intercity vehicles take contracts
        for (int i = 0; i < vehicles().size(); ++i)
            if (vehicles()[i].modalidad != QLatin1String("04"))
                fleet.append(i);
        Insert ins(db, QStringLiteral("PLANILLAS"),
                   QStringLiteral("NUMERO, PLACA, NIT, FECHA, HORA, ORIGEN, DESTINO, NOMBREFUNCIONARIOS, DIAS, "
                                  "VALOR, VALORFACTURA, FECHACUMPLIDO, FACTURA, FACTURAITEM"));
        const int year = demoYear();
        QHash<QString, int> invoiceOf;   // customer and month -> invoice number
        int nextInvoice = 1;
        int number = 50001;
        for (int month = 1; month <= 12; ++month) {
            const int days = QDate(year, month, 1).daysInMonth();
            for (int n = 0; n < 34; ++n, ++number) {
                const Trip &t = kTrips[between(0, int(std::size(kTrips)) - 1)];
                const double customer = customers[between(0, int(customers.size()) - 1)];
                const Vehicle &v = vehicles()[fleet[between(0, int(fleet.size()) - 1)]];
                const QDate date(year, month, between(1, days));
                const int span = between(1, 4);
                const double value = span * t.dailyRate;
                const QDate done = date.addDays(span - 1);
                QVariant invoice, item;
                if (month <= 9) {
                    const QString key = QStringLiteral("%1-%2").arg(qint64(customer)).arg(month);
                    if (!invoiceOf.contains(key))
                        invoiceOf.insert(key, nextInvoice++);
                    invoice = invoiceOf.value(key);
                    item = span > 2 ? 2 : 1;
                }
                ins.row({number, v.placa, customer, QDateTime(date, QTime(0, 0)),
                         QStringLiteral("%1:%2").arg(5 + between(0, 12), 2, 10, QLatin1Char('0'))
                             .arg(between(0, 3) * 15, 2, 10, QLatin1Char('0')),
                         QString::fromUtf8(t.origen), QString::fromUtf8(t.destino),
                         QStringLiteral("%1 %2").arg(between(8, 40)).arg(QString::fromUtf8(t.party)), span, value,
                         value, QDateTime(done, QTime(0, 0)), invoice, item});
            }
        }
    }
    tr.commit();
}
