#pragma once
#include <QDate>
#include <QDateTime>
#include <QVariantList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <stdexcept>

// Rental contracts (INMUEBLES), the billing parameters (INMUEBLESCUENTAS)
// and the monthly property invoices: their amounts, their booking with a
// receivable, and the four payment deadlines of each slip.
namespace Inmuebles {

struct Error : std::runtime_error
{
    explicit Error(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

struct Parametros
{
    QString compania;
    QString comprobante;          // COMPROBANTEFACTURA
    QString codBar;               // the collection agreement's location number
    QString cuentaArriendoP, cuentaArriendoT;
    QString cuentaRete, cuentaReteIca, cuentaReteIva, cuentaGastos;
    double porcentajeIva = 0, porcentajeRete = 0, porcentajeReteIca = 0, porcentajeReteIva = 0;
    std::array<int, 4> dia{1, 1, 1, 1};
    std::array<double, 4> diaPor{0, 0, 0, 0};   // [0] unused
    int consecutivoFactura = 0;
    QString observaciones, importante, resolucion;
};

struct Contrato
{
    int consecutivo = 0;
    QString tipo = QStringLiteral("1");
    double propietario = 0, arrendatario = 0;
    QString direccion, barrio, centroCostos;
    int ciudad = 0;
    double cannon = 0, cannonIva = 0, administracion = 0, administracionIva = 0, gastosBancarios = 0;
    bool retencion = false, reteIca = false, reteIva = false, admMinBase = false;
    QString cuentaCannon, cuentaAdmin, cuentaCannonIva, cuentaAdminIva;
    QString bloqueo = QStringLiteral("1");
    double saldo = 0;
    int factura = 0;
    QDate inicio, fin;
};

// The amounts of one invoice (whole pesos, halves to even).
struct Liquidacion
{
    double ivaCannon = 0, ivaAdministracion = 0;
    double retencion = 0, reteIca = 0, reteIva = 0;
    std::array<double, 4> pago{0, 0, 0, 0};   // WkPago1..4, without the arrears balance
    std::array<QDate, 4> pagoHasta;           // PAGOHASTA1..4
};

// The billing grid's and invoice's figures for the month `mes` of year `ano`.
// A deadline day the month does not have falls on its last day.
Liquidacion liquidar(const Contrato &c, const Parametros &p, int mes, int ano);

// The stand-alone slip: VAT at the parameters' rate (on rent, or rent plus
// fee with ADMMINBASE), the previous balance in TOTAL.
struct Recibo
{
    double iva = 0, retencion = 0, reteIca = 0, reteIva = 0, total = 0;
    std::array<double, 4> valor{0, 0, 0, 0};
};
Recibo liquidarRecibo(const Contrato &c, const Parametros &p, double saldo);

// Reading and writing the register.
Parametros leerParametros(const QSqlDatabase &db);   // the first row; Error when there is none
QVector<Contrato> contratos(const QSqlDatabase &db, bool soloFacturables);   // by number
Contrato contrato(const QSqlDatabase &db, int consecutivo);                  // Error when missing
void guardarContrato(const QSqlDatabase &db, const Contrato &c);             // inserts or rewrites
// A new contract row with the next number, taken inside the table's lock
// (two users never get the same one). Returns the number.
int nuevoContrato(const QSqlDatabase &db);
double nitPropietario(const QSqlDatabase &db);   // REGISTRO.NIT
QString kindText(const QString &tipo);           // "Casa" ... or "Sin Determinar"

// Row colour of the register: "purple", "lime", "red", "green", "blue" or empty.
QString colorContrato(const Contrato &c, const QDate &hoy);

// Column filters of the register's list. The field is one of the register's
// columns (anything else is refused); the typed text and the dates and
// amounts are bound values, never part of the statement.
struct Filtro
{
    QString condicion;       // "" : no filter
    QVariantList valores;
};
enum class RangoCanon { Negativos, Hasta1M, De1a2M, De2a3M, MasDe4M };
// Texts of the value window, in the order of RangoCanon.
QStringList textosRangos();
Filtro filtroTexto(const QString &campo, const QString &texto);   // "UPPER(campo) LIKE 'TEXTO%'"
Filtro filtroFechas(const QString &campo, const QDate &desde, const QDate &hasta);
Filtro filtroCanon(RangoCanon r, const QString &campo = QStringLiteral("CANNON"));
// The contracts a filter lists (every state), or with no filter those not
// ended (`ocultarFinalizados`) or all; by number.
QVector<Contrato> listado(const QSqlDatabase &db, const Filtro &f, bool ocultarFinalizados);

// The expiry report's rows: normal contracts ending within 60 days of `hoy`
// (or already ended), latest end first.
struct Vencimiento
{
    int consecutivo = 0;
    double arrendatario = 0;
    QString nombre, contacto;   // name; address, phone and e-mail
    QDate fin;
    int dias = 0;               // fin - hoy (negative once ended)
};
QVector<Vencimiento> vencimientos(const QSqlDatabase &db, const QDate &hoy);

// The monthly run of the billing window.
class Facturador
{
public:
    Facturador(QSqlDatabase db, int usuario);

    struct Opciones
    {
        QDate fecha;                   // billing date
        QString concepto = QStringLiteral("Arrendamiento Mes de");
        bool contabilizar = false;
        bool todos = true;             // "Facturar Todos"; otherwise only `contrato`
        int contrato = 0;
    };
    struct Linea
    {
        int contrato = 0;
        int factura = 0;
        bool ok = false;
        QString mensaje;               // why it failed, or the account changes made
    };
    struct Resultado
    {
        QVector<Linea> lineas;
        int facturadas = 0, fallidas = 0;
        int primero = 0, ultimo = 0;   // range of contracts to print
    };
    // Asked before anything is written when the run would replace invoices
    // already booked; false stops the run with nothing written.
    using Confirmar = std::function<bool(const QString &pregunta)>;

    // The invoices already booked among those the run would write ("" when none).
    QString yaFacturadas(const Opciones &o) const;

    // Numbers the invoices (from CONSECUTIVOFACTURA + 1) and, when asked,
    // books each in its own transaction: a contract that fails is reported
    // and left as it was, the others go on. Throws Error on bad input or a
    // refused replacement.
    Resultado facturar(const Opciones &o, const Confirmar &confirmar);

    // Books one invoice (voucher, receivable, the contract's FACTURA) in one transaction.
    void contabilizar(const Contrato &c, const Parametros &p, int numero, const QDate &fecha, QStringList *avisos);

    // Runs just before a contract's booking transaction (tests inject failures here).
    std::function<void(int contrato)> antesDeContabilizar;

private:
    QString cuentaExistente(const QString &cuenta, QStringList *avisos) const;
    QSqlDatabase m_db;
    int m_usuario;
};

} // namespace Inmuebles
