#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// A demonstration company "01" with an open year: Colombian chart of accounts
// with IFRS codes, voucher types, cost centres, third parties and a year of
// balanced vouchers. Deterministic (same data on every run). One transaction.
void loadDemoData(QSqlDatabase db);

// The pieces of the demo that the accounting and the vehicles databases share,
// so that both demos agree on NITs, plates and dispatch numbers.
namespace DemoData {

inline constexpr const char *kCompany = "01";
inline constexpr const char *kDispatchType = "DP";   // trip-sheet collection vouchers

// The open year of the demo company: the current year when the process
// first asks, the same for the rest of the process.
int demoYear();

struct ThirdParty
{
    enum Role { Company, Officer, Customer, Supplier, Entity, Bank, Employee, VehicleOwner };
    double nit = 0;
    Role role = Customer;
    bool person = false;            // person (citizen card) or company (NIT)
    QString razonSocial;
    QString apellido1, apellido2, nombre1, nombre2;
    QString direccion;
    QString telefono;
    QString email;
    int ciudad = 11001;             // municipality code (CIUDADES.CIUDAD)
};
const QVector<ThirdParty> &thirdParties();
double companyNit();

struct Vehicle
{
    QString placa;
    int numero = 0;                 // internal number
    int modelo = 0;                 // model year
    QString marca;                  // MARCAS.MARCA
    QString modalidad;              // VEHICULOSMODALIDAD.MODALIDAD
    double tenedor = 0;             // holder's NIT
    double propietario = 0;         // owner's NIT
    double porcentajeDescuento = 0; // replacement-fund rate (percent)
};
const QVector<Vehicle> &vehicles();

// Deductions taken from what a vehicle produces; items 1 to 4.
struct Deduction
{
    int item = 0;
    QString descripcion;
    QString cuenta;
    double porcentaje = 0;          // item 4 uses the vehicle's own rate
};
const QVector<Deduction> &deductions();
QString fundAccount();              // replacement fund (VEHICULOS.CTAFONDOREP)
QString producedAccount();          // net owed to the vehicle's holder
QString collectionAccount();        // cash collected at the dispatch offices

// One dispatched trip: voucher DP number `numero` in the accounting demo and
// row of TQVIAJEOTRASOFICINAS in the vehicles demo.
struct Dispatch
{
    int numero = 0;
    QDate fecha;
    int vehicle = 0;                // index into vehicles()
    int planilla = 0;               // trip-sheet number (DOCUMENTO of the lines)
    QString origen, destino;
    int pasajeros = 0;
    double pasajes = 0;
    double encomiendas = 0;
};
const QVector<Dispatch> &dispatches();

// The deduction amounts of a dispatch, items 1 to 4, and the holder's net.
QVector<double> dispatchDeductions(const Dispatch &d);
double dispatchNet(const Dispatch &d);

} // namespace DemoData
