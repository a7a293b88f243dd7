#include "DemoParts.h"

#include "Database.h"

#include <algorithm>

// The affiliated vehicles, the deductions taken from what they produce, and
// the trips dispatched from the terminal during the year.

namespace DemoData {

using namespace Parts;

namespace {

// Affiliated vehicles: plates, makes, modalities and the persons who hold them.
QVector<Vehicle> buildVehicles()
{
    const char *const prefixes[] = {"TPA", "SXE", "WHN", "TKL", "SKR", "UFN", "WGM", "TJR", "SZP", "VBC"};
    const char *const makes[] = {"CH", "HI", "MB", "IN", "VW", "KI"};
    const char *const modalities[] = {"01", "01", "01", "02", "02", "04"};
    QVector<double> holders;
    for (const ThirdParty &t : thirdParties())
        if (t.role == ThirdParty::VehicleOwner)
            holders.append(t.nit);
    QVector<Vehicle> out;
    const int year = demoYear();
    for (int i = 0; i < 30; ++i) {
        Vehicle v;
        v.placa = QString::fromLatin1(prefixes[i % count(prefixes)]) +
                  QStringLiteral("%1").arg(100 + (i * 137 + 211) % 900, 3, 10, QLatin1Char('0'));
        v.numero = 101 + i;
        v.modelo = std::min(year, 2011 + (i * 7) % 14);
        v.marca = QString::fromLatin1(makes[(i * 5) % count(makes)]);
        v.modalidad = QString::fromLatin1(modalities[i % count(modalities)]);
        v.tenedor = holders[i % holders.size()];
        v.propietario = (i % 3 == 2) ? holders[(i + 5) % holders.size()] : v.tenedor;
        v.porcentajeDescuento = 4 + (i % 3);
        out.append(v);
    }
    return out;
}

struct Route { const char *origen; const char *destino; double fare; };
const Route kRoutes[] = {
    {"BOGOTA", "TUNJA", 35000},      {"BOGOTA", "VILLAVICENCIO", 42000}, {"BOGOTA", "IBAGUE", 45000},
    {"BOGOTA", "GIRARDOT", 32000},   {"BOGOTA", "NEIVA", 75000},         {"BOGOTA", "MEDELLIN", 85000},
    {"BOGOTA", "BUCARAMANGA", 80000}, {"BOGOTA", "MANIZALES", 70000},    {"TUNJA", "BOGOTA", 35000},
    {"VILLAVICENCIO", "BOGOTA", 42000},
};

QVector<Dispatch> buildDispatches()
{
    Dice dice(0x44505331u);
    const int year = demoYear();
    QVector<int> intercity;   // only intercity vehicles are dispatched from the terminal
    for (int i = 0; i < vehicles().size(); ++i)
        if (vehicles()[i].modalidad == QLatin1String("01"))
            intercity.append(i);
    QVector<Dispatch> out;
    for (int month = 1; month <= 12; ++month) {
        const int days = QDate(year, month, 1).daysInMonth();
        for (int n = 0; n < 20; ++n) {
            Dispatch d;
            d.fecha = QDate(year, month, dice.between(1, days));
            d.vehicle = intercity[dice.between(0, int(intercity.size()) - 1)];
            const Route &r = kRoutes[dice.between(0, count(kRoutes) - 1)];
            d.origen = QString::fromLatin1(r.origen);
            d.destino = QString::fromLatin1(r.destino);
            d.pasajeros = dice.between(12, 40);
            d.pasajes = d.pasajeros * r.fare;
            d.encomiendas = 5000.0 * dice.between(0, 60);
            out.append(d);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Dispatch &a, const Dispatch &b) { return a.fecha < b.fecha; });
    for (int i = 0; i < out.size(); ++i) {
        out[i].numero = i + 1;
        out[i].planilla = 30001 + i;
    }
    return out;
}

} // namespace

const QVector<Vehicle> &vehicles()
{
    static const QVector<Vehicle> list = buildVehicles();
    return list;
}

const QVector<Deduction> &deductions()
{
    static const QVector<Deduction> list = {
        {1, QStringLiteral("VALOR ADMINISTRACION"), QStringLiteral("41459505"), 8},
        {2, QStringLiteral("APORTES ORDINARIOS"), QStringLiteral("28150501"), 3},
        {3, QStringLiteral("APORTES FONDO DE AYUDA COMUN"), QStringLiteral("28150502"), 1},
        {4, QStringLiteral("FONDO DE REPOSICION"), QStringLiteral("28150503"), 0},
    };
    return list;
}

QString fundAccount() { return QStringLiteral("28150503"); }
QString producedAccount() { return QStringLiteral("28150505"); }
QString collectionAccount() { return QStringLiteral("11050510"); }

const QVector<Dispatch> &dispatches()
{
    static const QVector<Dispatch> list = buildDispatches();
    return list;
}

QVector<double> dispatchDeductions(const Dispatch &d)
{
    const double total = d.pasajes + d.encomiendas;
    QVector<double> out;
    for (const Deduction &x : deductions()) {
        const double rate = x.item == 4 ? vehicles()[d.vehicle].porcentajeDescuento : x.porcentaje;
        out.append(roundPesos(total * rate / 100.0));
    }
    return out;
}

double dispatchNet(const Dispatch &d)
{
    double net = d.pasajes + d.encomiendas;
    for (double x : dispatchDeductions(d))
        net -= x;
    return net;
}

} // namespace DemoData
