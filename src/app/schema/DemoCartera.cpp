#include "DemoCartera.h"

#include "Database.h"
#include "Facturas.h"
#include "Recibos.h"

#include <QDate>
#include <QHash>
#include <QSet>

// The demo's customers as the invoicing program and the cash receipts leave
// them: two invoice types of the demo company (electronic sale invoices in
// pesos, and export invoices in dollars booked at the day's rate), a dozen
// invoices over the year, each booked with its voucher and receivable, and
// the receipts that paid some of them in full and some in part. What is
// left open at 31 December is spread so that every age bracket of the
// receivables lists holds something.
//
// The invoices are numbered from 1 in their own voucher types, and their
// receivables carry the document "FV-" + number: the customers below have no
// older document of those numbers in the ledger, so no two documents merge.

namespace {

const QString kTipoPesos = QStringLiteral("FE");
const QString kTipoDolares = QStringLiteral("FI");
const QString kTipoRecibos = QStringLiteral("RF");   // two letters: RC.TIPODOC
const QString kMonedaDolar = QStringLiteral("USD");

// Customers of the demo's third parties.
constexpr double kSabana = 860512734;      // INDUSTRIAS ALIMENTICIAS LA SABANA S.A.
constexpr double kUniversidad = 860078451; // UNIVERSIDAD TECNOLOGICA DE LOS ANDES
constexpr double kClinica = 900612583;     // CLINICA SANTA LUCIA DEL NORTE S.A.S.
constexpr double kFlores = 830045672;      // FLORES DE LA SABANA C.I. S.A.
constexpr double kCafe = 900556781;        // CAFE DE ORIGEN EXPORTADORES S.A.S.

struct LineaDemo
{
    const char *detalle;
    double cantidad;
    double valorUnidad;
    bool iva;
    const char *centroCosto;
};

struct FacturaDemo
{
    const char *clave;         // names the invoice for the receipts below
    bool dolares;
    double nit;
    int mes, dia;
    int diasCredito;
    double tasa;               // dollars only
    double retefuente;         // pesos only
    LineaDemo lineas[2];
};

// In date order: within each type the numbers follow the dates.
const FacturaDemo kFacturas[] = {
    {"E1", false, kSabana, 1, 20, 30, 0, 0,
     {{"Transporte especial de personal planta Tocancipá enero", 22, 385000, false, "03"},
      {"Envío de muestras a distribuidores", 4, 95000, true, "07"}}},
    {"E2", false, kUniversidad, 3, 5, 30, 0, 420000,
     {{"Transporte de estudiantes salida académica Villa de Leyva", 3, 4000000, false, "04"}, {}}},
    {"E3", false, kClinica, 4, 22, 0, 0, 0,
     {{"Traslado de personal médico turno nocturno abril", 30, 145000, false, "05"}, {}}},
    {"I1", true, kCafe, 5, 14, 60, 3910.25, 0,
     {{"Flete terrestre Chinchiná - Puerto de Buenaventura, 2 contenedores", 2, 1850, false, "04"}, {}}},
    {"E4", false, kFlores, 6, 18, 30, 0, 0,
     {{"Transporte refrigerado de flores Funza - aeropuerto El Dorado", 12, 640000, false, "04"},
      {"Arrendamiento de bodega de tránsito en terminal", 1, 1800000, true, "08"}}},
    {"E5", false, kSabana, 8, 12, 30, 0, 0,
     {{"Transporte especial de personal planta Tocancipá agosto", 24, 395000, false, "03"}, {}}},
    {"I2", true, kCafe, 9, 3, 60, 4015.8, 0,
     {{"Flete terrestre Chinchiná - Puerto de Cartagena, 3 contenedores", 3, 2100, false, "04"}, {}}},
    {"E6", false, kUniversidad, 9, 28, 30, 0, 260000,
     {{"Transporte de delegación deportiva a Medellín", 2, 3700000, false, "04"},
      {"Encomiendas de material deportivo", 3, 120000, true, "07"}}},
    {"E7", false, kClinica, 10, 16, 30, 0, 0,
     {{"Traslado de personal médico turnos octubre", 31, 150000, false, "05"}, {}}},
    {"E8", false, kFlores, 11, 13, 30, 0, 0,
     {{"Transporte refrigerado de flores temporada de fin de año", 18, 655000, false, "04"}, {}}},
    {"I3", true, kCafe, 12, 4, 60, 3875.4, 0,
     {{"Flete terrestre Chinchiná - Puerto de Buenaventura, 4 contenedores", 4, 1900, false, "04"}, {}}},
    {"E9", false, kSabana, 12, 22, 0, 0, 0,
     {{"Transporte especial de personal fiesta de fin de año", 6, 520000, false, "03"}, {}}},
};

struct PagoDemo
{
    const char *factura;
    double parte;              // share of the open balance paid (1: all of it)
    double retencion;          // withheld by the customer at payment
};

struct ReciboDemo
{
    int mes, dia;
    const char *caja;
    PagoDemo pago;
    double intereses;          // late-payment interest collected (concept)
};

const ReciboDemo kRecibos[] = {
    {2, 25, "BANCO", {"E1", 1.0, 0}, 0},
    {4, 10, "BANCO", {"E2", 0.5, 0}, 0},
    {4, 22, "PRINC", {"E3", 1.0, 0}, 0},
    {7, 20, "BANCO", {"E4", 1.0, 331800}, 0},
    {9, 15, "BANCO", {"E5", 0.4, 0}, 38000},
    {11, 20, "TERMI", {"E7", 0.6, 0}, 0},
    {12, 28, "PRINC", {"E9", 0.25, 0}, 0},
};

[[noreturn]] void falla(const QString &que, const QString &mensaje)
{
    throw Db::DbError(QStringLiteral("Demostración de cartera, %1: %2").arg(que, mensaje));
}

void tipos(const QSqlDatabase &db, const QString &compania)
{
    Db::Transaction t(db);
    Db::exec(db, QStringLiteral("UPDATE OR INSERT INTO MONEDA (CODIGOMONEDA, DESCRIPCION) VALUES (?, ?) "
                                "MATCHING (CODIGOMONEDA)"),
             {kMonedaDolar, QStringLiteral("Dolar Estadounidense")});
    const struct
    {
        QString codigo;
        const char *descripcion;
        const char *tipo;
    } comprobantes[] = {
        {kTipoPesos, "FACTURAS ELECTRÓNICAS DE VENTA", "4"},
        {kTipoDolares, "FACTURAS DE EXPORTACIÓN", "4"},
        {kTipoRecibos, "RECIBOS DE CAJA DE CLIENTES", "1"},
    };
    for (const auto &c : comprobantes)
        Db::exec(db, QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                    "CONSECUTIVO, TIPO) VALUES (?, ?, ?, 0, ?)"),
                 {compania, c.codigo, QString::fromUtf8(c.descripcion), QString::fromLatin1(c.tipo)});
    // The billing resolution names the prefixes the invoices are numbered
    // with: the company's (the observations of a new invoice) both, each
    // invoice type's its own.
    const QString autorizacion = QStringLiteral("Autorización de numeración de facturación electrónica No. "
                                                "18764000000001 del 1 de enero, ");
    Db::exec(db, QStringLiteral("UPDATE COMPANIA SET RESOLUCIONFACTURACION = ? WHERE CODIGOCOMPANIA = ?"),
             {autorizacion + QStringLiteral("prefijo %1 del 1 al 5000 y prefijo %2 del 1 al 1000, vigencia 24 meses.")
                                 .arg(kTipoPesos, kTipoDolares),
              compania});
    auto resolucion = [&](const QString &prefijo, int hasta) {
        return autorizacion + QStringLiteral("prefijo %1 del 1 al %2, vigencia 24 meses.").arg(prefijo).arg(hasta);
    };
    const struct
    {
        int item;
        const char *descripcion;
        QString tipo;
        const char *cuentaCr;
        double iva;
        const char *serie;
        int hasta;   // the last number the resolution authorises
    } facturas[] = {
        // Every line of a sale invoice is passenger transport income; the
        // exports are freight, in the lines' own account.
        {1, "FACTURA ELECTRÓNICA DE VENTA", kTipoPesos, "41450501", 19, "FE", 5000},
        {2, "FACTURA DE EXPORTACIÓN EN DÓLARES", kTipoDolares, "", 0, "FI", 1000},
    };
    for (const auto &f : facturas)
        Db::exec(db,
                 QStringLiteral("INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, "
                                "TIPOCOMPROBANTE, CUENTADB, CUENTACR, CUENTADBP, CUENTAIVA, PORCENTAJEIVA, CUENTARTF, "
                                "PORCENTAJERTE, PORCENTAJEICA, PORCENTAJECREE, SERIEFAC, RESOLUCIONFACTURACION) "
                                "VALUES (?, ?, 'C', ?, ?, '130505', ?, '41450502', '24080201', ?, '13551501', 0, 0, 0, "
                                "?, ?)"),
                 {compania, f.item, QString::fromUtf8(f.descripcion), f.tipo,
                  *f.cuentaCr ? QVariant(QString::fromLatin1(f.cuentaCr)) : QVariant(QMetaType(QMetaType::QString)),
                  f.iva, QString::fromLatin1(f.serie), resolucion(f.tipo, f.hasta)});
    t.commit();
}

} // namespace

void cargarDemoCartera(QSqlDatabase db)
{
    const QString compania = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    if (compania.isEmpty())
        return;
    const int ano = Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).toInt();
    const QVariant codigoUsuario = Db::scalar(db, QStringLiteral("SELECT MIN(CODIGO) FROM USUARIOS"));
    const int usuario = codigoUsuario.isNull() ? 1 : codigoUsuario.toInt();

    tipos(db, compania);

    // Cash boxes and receipt concepts.
    const Recibos::Caja cajas[] = {
        {QStringLiteral("PRINC"), QStringLiteral("CAJA GENERAL OFICINA PRINCIPAL"), QStringLiteral("11050501"), false},
        {QStringLiteral("TERMI"), QStringLiteral("RECAUDO DESPACHOS TERMINAL"), QStringLiteral("11050510"), false},
        {QStringLiteral("BANCO"), QStringLiteral("CONSIGNACIONES BANCO DE PRUEBA"), QStringLiteral("11100501"), false},
    };
    for (const Recibos::Caja &c : cajas) {
        const QString e = Recibos::guardarCaja(db, c, QStringLiteral("TESORERA"));
        if (!e.isEmpty())
            falla(QStringLiteral("caja ") + c.codigo, e);
    }
    Recibos::Concepto conceptos[] = {
        {QStringLiteral("IM"), QStringLiteral("INTERESES DE MORA"), QStringLiteral("42100502"), 0, {}},
        {QStringLiteral("AR"), QStringLiteral("ARRENDAMIENTO ESPACIOS EN TERMINAL"), QStringLiteral("41459501"), 0, {}},
        {QStringLiteral("EN"), QStringLiteral("SERVICIO DE ENCOMIENDAS"), QStringLiteral("41455001"), 0, {}},
    };
    for (Recibos::Concepto &k : conceptos) {
        const QString e = Recibos::guardarConcepto(db, k);
        if (!e.isEmpty())
            falla(QStringLiteral("concepto ") + k.codigo, e);
    }

    // The invoices, created and booked as the invoice window does.
    Facturas::Facturador facturador(db, usuario);
    QHash<QString, std::pair<double, QString>> documentos;   // clave -> customer, document
    for (const FacturaDemo &d : kFacturas) {
        Facturas::Factura f;
        f.compania = compania;
        f.tipo = d.dolares ? kTipoDolares : kTipoPesos;
        f.nit = d.nit;
        f.fecha = QDate(ano, d.mes, d.dia);
        f.fechaGrabacion = QDateTime(f.fecha, QTime(9, 30));
        f.diaFactura = d.diasCredito;
        if (d.dolares) {
            f.moneda = kMonedaDolar;
            f.tasa = d.tasa;
        }
        f.valorRetFte = d.retefuente;
        for (const LineaDemo &l : d.lineas) {
            if (!l.detalle)
                continue;
            Facturas::Linea x;
            x.detalle = QString::fromUtf8(l.detalle);
            x.cantidad = l.cantidad;
            x.valorUnidad = l.valorUnidad;
            x.iva = l.iva;
            x.porcentajeIva = l.iva ? 19 : 0;
            x.centroCosto = QString::fromLatin1(l.centroCosto);
            if (d.dolares)
                x.cuenta = QStringLiteral("41450502");
            f.lineas.append(x);
        }
        const Facturas::Resultado creada = facturador.crear(f);
        if (!creada)
            falla(QStringLiteral("factura ") + QString::fromLatin1(d.clave), creada.mensaje);
        const Facturas::Resultado booked = facturador.contabilizar(compania, f.tipo, creada.numero);
        if (!booked)
            falla(QStringLiteral("factura ") + QString::fromLatin1(d.clave), booked.mensaje);
        documentos.insert(QString::fromLatin1(d.clave),
                          {d.nit, QStringLiteral("FV-%1").arg(creada.numero)});
    }

    QSet<qint64> pagadores;
    // The receipts: each settles one invoice, in full or in part, from the
    // customer's open items of that day.
    for (const ReciboDemo &d : kRecibos) {
        const auto [nit, documento] = documentos.value(QString::fromLatin1(d.pago.factura));
        Recibos::Recibo r;
        r.compania = compania;
        r.caja = QString::fromLatin1(d.caja);
        r.tipo = kTipoRecibos;
        r.nit = nit;
        r.fecha = QDate(ano, d.mes, d.dia);
        for (Recibos::Item i : Recibos::pendientes(db, compania, nit, r.fecha)) {
            if (i.documento != documento || i.cuenta != QLatin1String("130505"))
                continue;
            i.paga = d.pago.parte >= 1 ? i.saldo : Recibos::r2(qRound64(i.saldo * d.pago.parte / 1000) * 1000.0);
            i.retencion = d.pago.retencion;
            r.items.append(i);
        }
        if (r.items.size() != 1)
            falla(QStringLiteral("recibo de ") + documento, QStringLiteral("el documento no está pendiente"));
        if (d.intereses > 0) {
            Recibos::Concepto k = conceptos[0];
            k.valor = d.intereses;
            r.conceptos.append(k);
        }
        const Recibos::Resultado hecho = Recibos::registrar(db, usuario, r);
        if (!hecho)
            falla(QStringLiteral("recibo de ") + documento, hecho.mensaje);
        pagadores.insert(qint64(nit));
    }

    // The receivables table follows the ledger: what each receipt left owed.
    Db::Transaction t(db);
    for (qint64 nit : std::as_const(pagadores))
        Recibos::recalcularCxc(db, double(nit));
    t.commit();
}
