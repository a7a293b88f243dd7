#include "Demo.h"
#include "DemoChart.h"
#include "DemoParts.h"

#include "Database.h"
#include "DigitoVerificacion.h"

// The demo company is a passenger and freight transport company in Bogotá
// with affiliated vehicles. Everything is generated from fixed tables and
// fixed-seed generators, so every database built with --demo holds the same
// rows (only the year follows the calendar). This file puts the company
// together; its parts are built in DemoThirdParties.cpp, DemoFleet.cpp,
// DemoChart.cpp and DemoVouchers.cpp.

namespace DemoData {

int demoYear()
{
    // Read once: a demo built across midnight of 31 December keeps one year,
    // and the accounting and vehicles demos of one process agree on it.
    static const int year = QDate::currentDate().year();
    return year;
}

} // namespace DemoData

using namespace DemoData;
using namespace DemoData::Parts;

void loadDemoData(QSqlDatabase db)
{
    Db::Transaction tr(db);
    const int year = demoYear();
    const QVariant userCode = Db::scalar(db, QStringLiteral("SELECT MIN(CODIGO) FROM USUARIOS"));
    const int user = userCode.isNull() ? 1 : userCode.toInt();

    writeDemoCostCentres(db);
    writeThirdParties(db);
    const QHash<QString, AccountFlags> chart = writeChart(db);

    {
        Insert ins(db, QStringLiteral("CONCEPTO"), cols("CODIGOCONCEPTO,DESCRIPCION,MONTO,PORCENTAJE,CUENTA,CUENTACR"));
        const struct { const char *code; const char *name; double base; double rate; const char *account; } concepts[] = {
            {"R01", "RETENCION POR COMPRAS", 1344000, 2.5, "23654001"},
            {"R02", "RETENCION POR SERVICIOS", 199000, 4, "23652501"},
            {"R03", "RETENCION POR ARRENDAMIENTOS", 1344000, 3.5, "23653001"},
            {"R04", "RETENCION TRANSPORTE DE CARGA", 199000, 1, "23652503"},
            {"H01", "RETENCION POR HONORARIOS", 0, 11, "23651501"},
            {"I01", "RETENCION DE IVA", 0, 15, "23670101"},
            {"C01", "RETENCION DE ICA BOGOTA", 0, 0.966, "23680101"},
        };
        // No CUENTACR: a concept with that account is a withholding the
        // company assumes, which none of these is.
        for (const auto &c : concepts)
            ins.row({QString::fromLatin1(c.code), QString::fromLatin1(c.name), c.base, c.rate,
                     QString::fromLatin1(c.account), QVariant(QMetaType(QMetaType::QString))});
    }

    // The year's vouchers are generated first: voucher-type counters and the
    // payables' monthly counters come from them.
    DemoYear generator(year);

    {
        const double nit = companyNit();
        double officers[3] = {0, 0, 0};
        int k = 0;
        for (const ThirdParty &t : thirdParties())
            if (t.role == ThirdParty::Officer && k < 3)
                officers[k++] = t.nit;
        QVariantList row = {company(), nit, QStringLiteral("TRANSPORTES ANDINOS DE PRUEBA S.A.S."),
                            QStringLiteral("AVENIDA CALLE 26 # 69-76 OF 402"), QStringLiteral("11001"),
                            QStringLiteral("601 7458200"), QStringLiteral("310 2458877"), QStringLiteral("145872-T"),
                            QStringLiteral("98741-T"), QString::number(year), QStringLiteral("49"),
                            1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            officers[0], officers[1], officers[2], QString::number(DigitoVerificacion(nit))};
        for (int m = 0; m < 12; ++m)
            row << QStringLiteral("N");
        row << QStringLiteral("CP") << QStringLiteral("CC") << QStringLiteral("RC") << QStringLiteral("SC")
            << QStringLiteral("FV") << QStringLiteral("ND") << QStringLiteral("NC") << QStringLiteral("CA")
            << QStringLiteral("AM") << QStringLiteral("CI") << QStringLiteral("AI") << 0 << QStringLiteral("DE") << 0
            << QStringLiteral("SI") << QStringLiteral("13551501") << QStringLiteral("13551801")
            << QStringLiteral("13551701") << QStringLiteral("13551801") << QStringLiteral("42104001")
            << QStringLiteral("53052501") << QStringLiteral("42102001") << QStringLiteral("CE")
            << QStringLiteral("FV")
            << QStringLiteral("Autorizacion de numeracion de facturacion electronica No. 18764000000001 "
                              "del 1 de enero, prefijo FV del 1 al 5000, vigencia 24 meses.");
        Insert ins(db, QStringLiteral("COMPANIA"),
                   cols("CODIGOCOMPANIA,NIT,NOMBRE,DIRECCION,CODIGOCIUDAD,TELEFONO1,TELEFONO2,MATRICULACONTADOR,"
                        "MATRICULAREVISOR,ANO,ACTIVIDADECONOMICO,CSCUENTASXPAGAR,CSCUENTASXCOBRAR,CSRECIBOSCAJA,"
                        "CSSOLICITUDCHEQUE,CSFACTURAVENTA,CSNOTADEBITO,CSNOTACREDITO,CSEGRESOS,CSCAPITALIZACION,"
                        "CSAMORTIZACION,CEDULAGERENTE,CEDULAREVISOR,CEDULACONTADOR,DV,CIERREENERO,CIERREFEBRERO,"
                        "CIERREMARZO,CIERREABRIL,CIERREMAYO,CIERREJUNIO,CIERREJULIO,CIERREAGOSTO,CIERRESEPTIEMBRE,"
                        "CIERREOCTUBRE,CIERRENOVIEMBRE,CIERREDICIEMBRE,TIPUENTASXPAGAR,TIPCUENTASXCOBRAR,"
                        "TIPRECIBOSCAJA,TIPSOLICITUDCHEQUE,TIPFACTURAVENTA,TIPNOTADEBITO,TIPNOTACREDITO,"
                        "TIPCAPITALIZACION,TIPAMORTIZACION,TIPCIERRE,TIPAJUSTEI,CSCAJUSTEI,TIPDEPRESIACION,"
                        "CSCDEPRESIACION,TIPSALDOSINICIALES,CTARETENCION,CTAICA,CTARETEIVA,CTARETEICA,"
                        "CTAPROVEEDORES,CTAPDIFERNCIA,CTAPDIFERNCIACR,TIPEGRESOS,SERIEFAC,RESOLUCIONFACTURACION"));
        ins.row(row);
    }
    generator.writeVoucherTypes(db);

    // The demo company is also the installation's owner.
    {
        QString manager;
        for (const ThirdParty &t : thirdParties())
            if (t.role == ThirdParty::Officer) {
                manager = t.razonSocial;
                break;
            }
        Db::exec(db, QStringLiteral("UPDATE REGISTRO SET NOMBRE = ?, RESPONSABLE = ?, NIT = ?"),
                 {QStringLiteral("TRANSPORTES ANDINOS DE PRUEBA S.A.S."), manager.left(40), companyNit()});
    }

    generator.writeVouchers(db, chart, user);
    tr.commit();
}

