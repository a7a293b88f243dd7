/*
 * Registers the fixed-asset register table and a demo loader that fills it. The loader acts only
 * on a database that matches the demo: it picks the lowest company code and needs a year, an empty
 * register, every demo account marked as depreciating and the CG voucher type. It then saves each
 * demo asset and writes ledger vouchers that put the assets' cost and accumulated depreciation on
 * their plates, which is what the report and the depreciation run read.
 */
#include "AssetsSchema.h"

#include "ActivosFijos.h"
#include "Database.h"
#include "VoucherWriter.h"

#include <QSqlQuery>

namespace {

// One demo asset; its strings are Latin-1 literals converted when the loader runs.
struct DemoActivo
{
    const char *codigo;
    const char *cuenta;
    const char *acumulada;     // the account's accumulated-depreciation account
    const char *descripcion;
    const char *marca;
    const char *modelo;
    const char *serie;
    const char *centro;
    double cantidad;
    int anosAtras;             // bought this many years before the demo year (0: in it)
    int mes, dia;
    double valor;
    double depreciado;         // accumulated when the demo year opens
};

// Four assets on the demo chart's depreciating accounts, bought on different
// dates; the office furniture is fully depreciated.
const DemoActivo kActivos[] = {
    {"MUE-0001", "15240501", "15921501", "ESCRITORIOS Y SILLAS GERENCIA", "OFIMUEBLES", "EJECUTIVO 2", "ES-2208",
     "01", 6, 11, 3, 15, 12400000, 12400000},
    {"COM-0001", "15280501", "15922001", "SERVIDOR DE CONTABILIDAD", "DELTEC", "PW-740", "SRV88213", "01", 1, 2, 8, 1,
     24000000, 9600000},
    {"VEH-0001", "15400501", "15923501", "CAMIONETA ADMINISTRATIVA", "TOYOKA", "HILUX 4X4", "9FH3327", "01", 1, 4, 5, 20,
     96000000, 28800000},
    {"COM-0002", "15280501", "15922001", "PORTATILES AREA COMERCIAL", "LENOVA", "THINK 14", "LP-55301", "02", 4, 0, 3, 10,
     7200000, 0},
};

// The register rows, and the assets' balances moved onto their plates: the
// demo's opening balances already hold their cost and depreciation without a
// plate, so each asset is reclassified within its own accounts (the
// accounts' balances stay as they were). The laptops, bought in March of the
// demo year, get theirs on their purchase date.
void cargarDemoActivos(QSqlDatabase db)
{
    // MIN picks one company deterministically; with no company the text is empty and nothing is
    // loaded.
    const QString cia = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    if (cia.isEmpty())
        return;
    // A missing or non-numeric year converts to 0 and fails the 1900 check.
    const int ano = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {cia})).toInt();
    // An existing asset for the company stops the load, so running it again adds nothing twice.
    if (ano < 1900
        || Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM ACTIVOSFIJOS WHERE CODIGOCOMPANIA = ?"), {cia}).isValid())
        return;
    // A single demo account that is missing or not depreciating stops the load before any write.
    for (const DemoActivo &d : kActivos)
        if (!Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ? AND DEPRECIA = 'S'"),
                        {QString::fromLatin1(d.cuenta)})
                 .isValid())
            return;   // not the demo chart
    const QString tipo = QStringLiteral("CG");
    if (!Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM TIPOCOMPROBANTE WHERE CODIGOTIPOCOMPROBANTE = ?"), {tipo})
             .isValid())
        return;
    const QVariant usuario = Db::scalar(db, QStringLiteral("SELECT MIN(CODIGO) FROM USUARIOS"));
    // With no users MIN yields null and the writer falls back to user 1.
    VoucherWriter w(db, usuario.isNull() ? 1 : usuario.toInt());
    ActivosFijos registro(db);

    // Shared voucher for every asset bought before the demo year, dated the 2nd of January of that
    // year.
    Voucher apertura;
    apertura.compania = cia;
    apertura.tipo = tipo;
    apertura.fecha = QDateTime(QDate(ano, 1, 2), QTime(0, 0));
    apertura.descripcion = QStringLiteral("Asignacion de placas a los activos fijos");
    for (const DemoActivo &d : kActivos) {
        const QString placa = QString::fromLatin1(d.codigo);
        const QString cuenta = QString::fromLatin1(d.cuenta), acumulada = QString::fromLatin1(d.acumulada);
        Activo a;
        a.compania = cia;
        a.codigo = placa;
        a.cuenta = cuenta;
        a.descripcion = QString::fromLatin1(d.descripcion);
        a.marca = QString::fromLatin1(d.marca);
        a.modelo = QString::fromLatin1(d.modelo);
        a.numeroDeSerie = QString::fromLatin1(d.serie);
        a.centroCosto = QString::fromLatin1(d.centro);
        a.cantidad = d.cantidad;
        // Example: the server, one year back with month 8 and day 1, is dated the 1st of August of
        // the previous year; the laptops, 0 years back, get the 10th of March of the demo year.
        a.fechaAdquisicion = QDate(ano - d.anosAtras, d.mes, d.dia);
        a.valorCompra = d.valor;
        a.tipoComprobante = tipo;

        Voucher propio;
        // Assets of earlier years add their lines to the shared opening voucher; an asset bought
        // in the demo year gets a voucher of its own, dated on its purchase.
        Voucher &v = d.anosAtras > 0 ? apertura : propio;
        if (d.anosAtras == 0) {
            v.compania = cia;
            v.tipo = tipo;
            v.fecha = QDateTime(a.fechaAdquisicion, QTime(0, 0));
            v.descripcion = QStringLiteral("Placa %1 %2").arg(placa, a.descripcion);
        }
        const QString texto = QStringLiteral("Placa %1 ").arg(placa) + a.descripcion;
        // A debit and a credit of the same amount on the same account leave its balance unchanged;
        // only the debit carries the plate, so the plate's balance becomes the asset's full cost.
        VoucherLine costo = VoucherLine::debito(cuenta, d.valor, texto);
        costo.placa = placa;
        v.lineas << costo << VoucherLine::credito(cuenta, d.valor, texto);
        // The same move on the accumulated account: only the credit carries the plate, so the
        // plate's credits equal the depreciation already accrued. The fully depreciated furniture
        // gets 12,400,000 on both sides.
        if (d.depreciado > 0) {
            VoucherLine dep = VoucherLine::credito(acumulada, d.depreciado, QStringLiteral("Depreciacion acumulada ") + texto);
            dep.placa = placa;
            v.lineas << VoucherLine::debito(acumulada, d.depreciado, QStringLiteral("Depreciacion acumulada ") + texto)
                     << dep;
        }
        // Only an own voucher is written inside the loop, so its number can be stored on the asset
        // before the asset is saved.
        if (d.anosAtras == 0) {
            const int n = w.crear(v);
            a.numeroComprobante = n;
        }
        registro.guardar(a, true);
    }
    // The opening voucher is written once, after all its lines are gathered; its number then goes
    // onto the register rows whose number is still null, the assets it carries.
    const int n = w.crear(apertura);
    Db::exec(db,
             QStringLiteral("UPDATE ACTIVOSFIJOS SET NUMEROCOMPROBANTE = ? WHERE CODIGOCOMPANIA = ? AND "
                            "NUMEROCOMPROBANTE IS NULL"),
             {n, cia});
}

} // namespace

void registerAssetsSchema(Db::SchemaRegistry &r)
{
    // The primary key is the company plus the plate code; the report matches plates on the code's
    // first ten characters.
    r.addTable(QStringLiteral("ACTIVOSFIJOS"), QStringLiteral(
        "CREATE TABLE ACTIVOSFIJOS (\n"
        "  CODIGOCOMPANIA VARCHAR(5) NOT NULL,\n"
        "  CODIGO VARCHAR(16) NOT NULL,\n"
        "  CUENTA VARCHAR(16),\n"
        "  DESCRIPCION VARCHAR(120),\n"
        "  MARCA VARCHAR(60),\n"
        "  MODELO VARCHAR(40),\n"
        "  NUMERODESERIE VARCHAR(20),\n"
        "  CODIGOCENTROCOSTO VARCHAR(6),\n"
        "  SALDOINICIAL DOUBLE PRECISION,\n"
        "  FECHAADQUISICION TIMESTAMP,\n"
        "  VALORCOMPRA DOUBLE PRECISION,\n"
        "  CODIGOTIPOCOMPROBANTE VARCHAR(10),\n"
        "  NUMEROCOMPROBANTE INTEGER,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGO))"));
    // The loader is handed to the registry, which decides when it runs.
    r.addDemo(cargarDemoActivos);
}
