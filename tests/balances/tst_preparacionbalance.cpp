#include "ActualizacionSaldos.h"
#include "BalanceFixture.h"
#include "ConversionNiif.h"
#include "Database.h"
#include "HistoricoBalance.h"
#include "IntegracionBalance.h"
#include "PreparacionBalance.h"
#include "TestDb.h"

#include <QtTest>

using BalanceFixture::kCompania;

namespace {

// A balance row as text: "opening debit credit saldo", two decimals.
using Filas = QMap<QString, QString>;

QString fila(double i, double d, double c, double s)
{
    return QStringLiteral("%1 %2 %3 %4").arg(i, 0, 'f', 2).arg(d, 0, 'f', 2).arg(c, 0, 'f', 2).arg(s, 0, 'f', 2);
}

Filas leer(const QSqlDatabase &db, const QString &sql, const QVariantList &valores = {kCompania})
{
    Filas out;
    QSqlQuery q = Db::exec(db, sql, valores);
    while (q.next())
        out.insert(Db::text(q, 0), fila(Db::number(q, 1), Db::number(q, 2), Db::number(q, 3), Db::number(q, 4)));
    return out;
}

Filas balances(const QSqlDatabase &db, const QString &tabla = QStringLiteral("BALANCES"))
{
    return leer(db, QStringLiteral("SELECT CUENTA, SALDOINICIAL, MOVIMIENTODEBITO, MOVIMIENTOCREDITO, SALDO FROM %1 "
                                   "WHERE CODIGOCOMPANIA = ?").arg(tabla));
}

QString compania(const QSqlDatabase &db, const char *columna)
{
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT %1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?")
                                            .arg(QString::fromLatin1(columna)),
                                    {kCompania}));
}

QString fecha(const QSqlDatabase &db, const char *columna)
{
    return Db::scalar(db, QStringLiteral("SELECT %1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?").arg(QString::fromLatin1(columna)),
                      {kCompania})
        .toDate()
        .toString(Qt::ISODate);
}

// The company's detailed balances as "account/third party[/plate]" or
// "account/cost centre" -> figures.
Filas detalladoTerceros(const QSqlDatabase &db)
{
    return leer(db, QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT), SALDOINICIAL, MOVIMIENTODEBITO, "
                                   "MOVIMIENTOCREDITO, SALDOFINAL FROM BALANCESDETALLADOT WHERE CODIGOCOMPANIA = ?"));
}

Filas detalladoPlacas(const QSqlDatabase &db)
{
    return leer(db, QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT) || '/' || TRIM(PLACA), SALDOINICIAL, "
                                   "MOVIMIENTODEBITO, MOVIMIENTOCREDITO, SALDOFINAL FROM BALANCESDETALLADOTP "
                                   "WHERE CODIGOCOMPANIA = ?"));
}

Filas detalladoCentros(const QSqlDatabase &db)
{
    return leer(db, QStringLiteral("SELECT TRIM(CUENTA) || '/' || CODIGOCENTROCOSTO, SALDOINICIAL, MOVIMIENTODEBITO, "
                                   "MOVIMIENTOCREDITO, SALDOFINAL FROM BALANCESDETALLADOC WHERE CODIGOCOMPANIA = ?"));
}

int contar(const QSqlDatabase &db, const QString &sql, const QVariantList &valores = {kCompania})
{
    return Db::scalar(db, sql, valores).toInt();
}

} // namespace

class TstPreparacionBalance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eneroAMarzo();
    void detalladosYFallasCorregidas();
    void unMesGuardaHistorico();
    void cierreDelAno_data();
    void cierreDelAno();
    void esfa();
    void vistasDanLasMismasCifras();
    void fallaAMitadDejaElBalanceAnterior_data();
    void fallaAMitadDejaElBalanceAnterior();
    void conversionNiif();
    void recargaDeHistorico();
    void integracionDeOtraBase();
    void actualizacionDeSaldos();
    void actualizacionFallidaNoVaciaLaTabla();

private:
    ResultadoPreparacion preparar(int i, int f, bool cierre = false, bool esfa = false);
    QSqlDatabase db() const { return m_c->db(); }
    std::unique_ptr<TestDb::Connection> m_c;
    int m_n = 0;
};

void TstPreparacionBalance::init()
{
    const QString path = TestDb::newAccounting(QStringLiteral("balance%1.fdb").arg(++m_n));
    m_c = std::make_unique<TestDb::Connection>(path);
    BalanceFixture::llenar(m_c->db());
}

void TstPreparacionBalance::cleanup() { m_c.reset(); }

ResultadoPreparacion TstPreparacionBalance::preparar(int i, int f, bool cierre, bool esfa)
{
    PreparacionBalance p(db());
    return p.preparar(kCompania, PeriodoBalance::deCompania(db(), kCompania, i, f, cierre, esfa));
}

void TstPreparacionBalance::eneroAMarzo()
{
    const ResultadoPreparacion r = preparar(1, 3);
    const Filas esperadas = {
        // Posting accounts: opening = lines before 1 Jan 2015; movement = Jan..Mar.
        {"110505", fila(1000, 850, 300, 1550)},     // SI 1000; D 700 + 150; C 300
        {"111005", fila(4000, 0, 1200, 2800)},      // SI 4000; C 1200
        {"130505", fila(0, 2500, 700, 1800)},       // the IFRS-only credit of 100 stays out
        {"281505", fila(-5000, 1200, 0, -3800)},    // SI C 5000; D 1200
        {"413505", fila(0, 0, 2500, -2500)},
        {"4140", fila(0, 0, 150, -150)},            // a summary account with a line of its own
        {"510505", fila(0, 300, 0, 300)},           // the IFRS-only debit of 100 stays out
        // Roll-up by code prefix.
        {"1105", fila(1000, 850, 300, 1550)},
        {"1110", fila(4000, 0, 1200, 2800)},
        {"11", fila(5000, 850, 1500, 4350)},        // 1105 + 1110
        {"1305", fila(0, 2500, 700, 1800)},
        {"13", fila(0, 2500, 700, 1800)},
        {"1", fila(5000, 3350, 2200, 6150)},        // 11 + 13
        {"2815", fila(-5000, 1200, 0, -3800)},
        {"28", fila(-5000, 1200, 0, -3800)},
        {"2", fila(-5000, 1200, 0, -3800)},
        {"4135", fila(0, 0, 2500, -2500)},
        {"41", fila(0, 0, 2650, -2650)},            // 4135 2500 + 4140's own 150
        {"4", fila(0, 0, 2650, -2650)},
        {"5105", fila(0, 300, 0, 300)},
        {"51", fila(0, 300, 0, 300)},
        {"5", fila(0, 300, 0, 300)},
        // Gone: 613505 (its line is in April) with 6135, 61, 6; 9 and 91
        // (no lines below them); 3... (the closing is in December).
    };
    QCOMPARE(balances(db()), esperadas);
    // 6150 - 3800 - 2650 + 300 = 0: the classes balance.
    QCOMPARE(r.debitos, 4850.0);    // 2500 + 700 + 300 + 1200 + 150
    QCOMPARE(r.creditos, 4850.0);
    QCOMPARE(r.cuentas, esperadas.size());

    QCOMPARE(compania(db(), "ULTIMOBALANCE"), QStringLiteral("Enero A Marzo De 2015"));
    QCOMPARE(fecha(db(), "FECHAINICIO"), QStringLiteral("2015-01-01"));
    QCOMPARE(fecha(db(), "FECHAFIN"), QStringLiteral("2015-03-31"));
    QCOMPARE(fecha(db(), "FECHACORTE"), QStringLiteral("2015-01-01"));
    QCOMPARE(compania(db(), "CIERRE"), QStringLiteral("0000"));
    // A multi-month range leaves the snapshots alone.
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM BALANCEHISTORICO WHERE CODIGOCOMPANIA = ?")), 0);
    // Levels and flags come from the chart.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT MOVIMIENTO || NIVEL || CUENTANIIF FROM BALANCES "
                                                           "WHERE CODIGOCOMPANIA = ? AND CUENTA = '111005'"),
                                      {kCompania})),
             QStringLiteral("S4110501"));
}

void TstPreparacionBalance::detalladosYFallasCorregidas()
{
    const ResultadoPreparacion r = preparar(1, 3);
    // By third party: only lines with a NIT.
    QCOMPARE(detalladoTerceros(db()),
             (Filas{{"130505/800", fila(0, 2500, 700, 1800)}, {"281505/900", fila(-5000, 0, 0, -5000)}}));
    // By third party and plate: the vehicle line without third party (CG-4)
    // is kept under NIT 0 instead of stopping the preparation.
    QCOMPARE(detalladoPlacas(db()),
             (Filas{{"281505/900/ABC123", fila(-5000, 0, 0, -5000)}, {"281505/0/ABC123", fila(0, 1200, 0, 1200)}}));
    QCOMPARE(detalladoCentros(db()),
             (Filas{{"413505/01", fila(0, 0, 2500, -2500)}}));
    QCOMPARE(r.terceros, 2);
    QCOMPARE(r.tercerosPlaca, 2);
    QCOMPARE(r.centrosCosto, 1);
    // The summary account 4140 with a line of its own did not clash with its
    // own summary row (one row, figures of its own line).
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM BALANCES WHERE CODIGOCOMPANIA = ? AND CUENTA = '4140'")), 1);
    // Preparing again replaces everything (no duplicate keys, same rows).
    const Filas antes = balances(db());
    preparar(1, 3);
    QCOMPARE(balances(db()), antes);
}

void TstPreparacionBalance::unMesGuardaHistorico()
{
    preparar(3, 3);
    // March alone: opening = up to 28 Feb.
    QCOMPARE(balances(db()).value(QStringLiteral("110505")), fila(1700, 150, 300, 1550));   // 1000 + 700
    QCOMPARE(balances(db()).value(QStringLiteral("130505")), fila(1800, 0, 0, 1800));       // 2500 - 700
    QCOMPARE(compania(db(), "ULTIMOBALANCE"), QStringLiteral("Marzo De 2015"));
    const int filas = contar(db(), QStringLiteral("SELECT COUNT(*) FROM BALANCES WHERE CODIGOCOMPANIA = ?"));
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM BALANCEHISTORICO WHERE CODIGOCOMPANIA = ? AND ANO = '2015' "
                                         "AND PERIODO = '03'")),
             filas);
    // SALDOI, MD, MC, MM = 150 - 300, SALDO.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT SALDOI || ' ' || MD || ' ' || MC || ' ' || MM || ' ' || "
                                                           "SALDO FROM BALANCEHISTORICO WHERE CODIGOCOMPANIA = ? AND "
                                                           "CUENTA = '110505'"),
                                      {kCompania})),
             QStringLiteral("1700.000000000000 150.0000000000000 300.0000000000000 -150.0000000000000 1550.000000000000"));
    QCOMPARE(leer(db(), QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT), SALDOINICIAL, MOVIMIENTODEBITO, MOVIMIENTOCREDITO, "
                                       "SALDOFINAL FROM BALANCEHISTORICOT WHERE CODIGOCOMPANIA = ? AND PERIODO = '03'")),
             (Filas{{"130505/800", fila(1800, 0, 0, 1800)}, {"281505/900", fila(-5000, 0, 0, -5000)}}));
    // Preparing the month again replaces its snapshot; another range keeps it.
    preparar(3, 3);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM BALANCEHISTORICO WHERE CODIGOCOMPANIA = ?")), filas);
    preparar(1, 2);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM BALANCEHISTORICO WHERE CODIGOCOMPANIA = ?")), filas);
}

void TstPreparacionBalance::cierreDelAno_data()
{
    QTest::addColumn<bool>("conCierre");
    QTest::addColumn<QString>("cierre");
    QTest::addColumn<QString>("ingresos");    // class 4
    QTest::addColumn<QString>("patrimonio");  // 360505
    // Without the closing: income as the year left it (CG-1 2500 + CG-5 150).
    QTest::newRow("sin cierre") << false << "0000" << fila(0, 0, 2650, -2650) << QString();
    // With it: the closing voucher (type "2015") debits 2500 + 150 and
    // credits the equity 2350 (2650 income - 300 expense).
    QTest::newRow("con cierre") << true << "2015" << fila(0, 2650, 2650, 0) << fila(0, 0, 2350, -2350);
}

void TstPreparacionBalance::cierreDelAno()
{
    QFETCH(bool, conCierre);
    preparar(1, 12, conCierre);
    QTEST(compania(db(), "CIERRE"), "cierre");
    QCOMPARE(fecha(db(), "FECHACORTE"), QStringLiteral("2016-01-01"));
    const Filas b = balances(db());
    QTEST(b.value(QStringLiteral("4")), "ingresos");
    QTEST(b.value(QStringLiteral("360505")), "patrimonio");
    // April's line is in the year: 613505 D 50.
    QCOMPARE(b.value(QStringLiteral("613505")), fila(0, 50, 0, 50));
}

void TstPreparacionBalance::esfa()
{
    preparar(1, 3, false, true);
    QCOMPARE(fecha(db(), "FECHAFIN"), QStringLiteral("2015-01-01"));
    const Filas b = balances(db());
    // Only the opening: nothing dated 1 Jan 2015.
    QCOMPARE(b.value(QStringLiteral("1")), fila(5000, 0, 0, 5000));
    QCOMPARE(b.value(QStringLiteral("2")), fila(-5000, 0, 0, -5000));
    QVERIFY(!b.contains(QStringLiteral("130505")));
    QCOMPARE(b.size(), 10);   // 110505 111005 1105 1110 11 1 and 281505 2815 28 2
}

void TstPreparacionBalance::vistasDanLasMismasCifras()
{
    for (bool cierre : {false, true}) {
        preparar(1, 12, cierre);
        // BALANCEFINALNEW summed per account = the posting rows of BALANCES.
        const Filas vista = leer(db(), QStringLiteral(
            "SELECT CUENTA, SUM(SALDODEBITO) - SUM(SALDOCREDITO), SUM(MOVIMIENTODEBITO), SUM(MOVIMIENTOCREDITO), "
            "SUM(SALDODEBITO) - SUM(SALDOCREDITO) + SUM(MOVIMIENTODEBITO) - SUM(MOVIMIENTOCREDITO) "
            "FROM BALANCEFINALNEW WHERE CODIGOCOMPANIA = ? GROUP BY CUENTA"));
        const Filas tabla = leer(db(), QStringLiteral("SELECT CUENTA, SALDOINICIAL, MOVIMIENTODEBITO, MOVIMIENTOCREDITO, "
                                                      "SALDO FROM BALANCES WHERE CODIGOCOMPANIA = ? AND "
                                                      "(MOVIMIENTO = 'S' OR CUENTA = '4140')"));
        QCOMPARE(vista, tabla);
        const Filas t = leer(db(), QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT), SALDOINICIAL, MOVIMIENTODEBITO, "
                                                  "MOVIMIENTOCREDITO, SALDOINICIAL + MOVIMIENTODEBITO - MOVIMIENTOCREDITO "
                                                  "FROM BALANCEFINALT WHERE CODIGOCOMPANIA = ? AND NIT IS NOT NULL"));
        QCOMPARE(t, leer(db(), QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT), SALDOINICIAL, MOVIMIENTODEBITO, "
                                              "MOVIMIENTOCREDITO, SALDOFINAL FROM BALANCESDETALLADOT "
                                              "WHERE CODIGOCOMPANIA = ?")));
        QCOMPARE(leer(db(), QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT) || '/' || TRIM(PLACA), SUM(SALDOINICIAL), "
                                           "SUM(MOVIMIENTODEBITO), SUM(MOVIMIENTOCREDITO), SUM(SALDOINICIAL + "
                                           "MOVIMIENTODEBITO - MOVIMIENTOCREDITO) FROM BALANCEFINALTP WHERE "
                                           "CODIGOCOMPANIA = ? GROUP BY 1")),
                 leer(db(), QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT) || '/' || TRIM(PLACA), SALDOINICIAL, "
                                           "MOVIMIENTODEBITO, MOVIMIENTOCREDITO, SALDOFINAL FROM BALANCESDETALLADOTP "
                                           "WHERE CODIGOCOMPANIA = ?")));
    }
    // The IFRS-only movement of the year: NI-1.
    QCOMPARE(leer(db(), QStringLiteral("SELECT CUENTA, SALDOINICIAL, MOVIMIENTODB, MOVIMIENTOCR, SALDO FROM "
                                       "BALANCEFINALNIIF WHERE CODIGOCOMPANIA = ?")),
             (Filas{{"130505", fila(0, 0, 100, -100)}, {"510505", fila(0, 100, 0, 100)}}));
}

void TstPreparacionBalance::fallaAMitadDejaElBalanceAnterior_data()
{
    QTest::addColumn<QString>("paso");
    QTest::newRow("detallado") << "Preparando Detallado Terceros quitando Ceros";
    QTest::newRow("subiendo saldos") << "Sube Saldos Iniciales Cuentas";
    QTest::newRow("historico") << "Guardando Balance Historico";
    QTest::newRow("etiqueta") << "Actualizando Untimo Balance";
}

void TstPreparacionBalance::fallaAMitadDejaElBalanceAnterior()
{
    QFETCH(QString, paso);
    preparar(1, 3);
    const Filas antes = balances(db());
    const Filas tercerosAntes = leer(db(), QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT), SALDOINICIAL, MOVIMIENTODEBITO, "
                                                          "MOVIMIENTOCREDITO, SALDOFINAL FROM BALANCESDETALLADOT "
                                                          "WHERE CODIGOCOMPANIA = ?"));

    PreparacionBalance p(db());
    QStringList vistos;
    p.progreso = [&](const QString &estado) {
        vistos << estado;
        if (estado == paso)
            throw Db::DbError(QStringLiteral("falla inyectada"));
    };
    QVERIFY_THROWS_EXCEPTION(Db::DbError, p.preparar(kCompania, PeriodoBalance::calcular(2015, 3, 3)));
    QCOMPARE(vistos.last(), paso);
    QCOMPARE(balances(db()), antes);
    QCOMPARE(leer(db(), QStringLiteral("SELECT TRIM(CUENTA) || '/' || CAST(NIT AS BIGINT), SALDOINICIAL, MOVIMIENTODEBITO, MOVIMIENTOCREDITO, "
                                       "SALDOFINAL FROM BALANCESDETALLADOT WHERE CODIGOCOMPANIA = ?")),
             tercerosAntes);
    QCOMPARE(compania(db(), "ULTIMOBALANCE"), QStringLiteral("Enero A Marzo De 2015"));
    QCOMPARE(fecha(db(), "FECHAINICIO"), QStringLiteral("2015-01-01"));
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM BALANCEHISTORICO WHERE CODIGOCOMPANIA = ?")), 0);
}

void TstPreparacionBalance::conversionNiif()
{
    preparar(1, 3);
    ConversionNiif c(db());
    QStringList estados;
    c.progreso = [&estados](const QString &e) { estados << e; };
    c.convertir(kCompania);
    QCOMPARE(estados, QStringList{QStringLiteral("Conversion Cuentas a Cuentas Niif")});
    const Filas esperadas = {
        {"110501", fila(5000, 850, 1500, 4350)},   // 110505 (1000, 850, 300) + 111005 (4000, 0, 1200)
        {"130505", fila(0, 2500, 800, 1700)},      // fiscal (0, 2500, 700) + NI-1 credit 100
        {"281505", fila(-5000, 1200, 0, -3800)},
        {"413505", fila(0, 0, 2500, -2500)},
        {"4140", fila(0, 0, 150, -150)},           // the summary account's own line comes along
        {"510505", fila(0, 400, 0, 400)},          // fiscal 300 + NI-1 debit 100
        {"1105", fila(5000, 850, 1500, 4350)},     // 110501 begins with 1105; 1110 has nothing below it now
        {"11", fila(5000, 850, 1500, 4350)},
        {"1305", fila(0, 2500, 800, 1700)},
        {"13", fila(0, 2500, 800, 1700)},
        {"1", fila(5000, 3350, 2300, 6050)},
        {"2815", fila(-5000, 1200, 0, -3800)},
        {"28", fila(-5000, 1200, 0, -3800)},
        {"2", fila(-5000, 1200, 0, -3800)},
        {"4135", fila(0, 0, 2500, -2500)},
        {"41", fila(0, 0, 2650, -2650)},
        {"4", fila(0, 0, 2650, -2650)},
        {"5105", fila(0, 400, 0, 400)},
        {"51", fila(0, 400, 0, 400)},
        {"5", fila(0, 400, 0, 400)},
    };
    QCOMPARE(balances(db(), QStringLiteral("BALANCESNIIF")), esperadas);   // 6050 - 3800 - 2650 + 400 = 0
    QCOMPARE(ConversionNiif::textoBoton(QStringLiteral("Enero A Marzo De 2015")),
             QStringLiteral("&Bance Enero A Marzo De 2015(Preparar Niif)"));
}

void TstPreparacionBalance::recargaDeHistorico()
{
    preparar(3, 3);
    preparar(1, 2);
    QCOMPARE(HistoricoBalance::periodos(db(), kCompania).size(), 1);
    HistoricoBalance::recargar(db(), kCompania, 2015, 3);
    QCOMPARE(compania(db(), "ULTIMOBALANCE"), QStringLiteral("Marzo De 2015"));
    QCOMPARE(fecha(db(), "FECHAINICIO"), QStringLiteral("2015-03-01"));
    QCOMPARE(compania(db(), "CIERRE"), QStringLiteral("0000"));
    QCOMPARE(balances(db()).value(QStringLiteral("110505")), fila(1700, 150, 300, 1550));
    // Only BALANCES is replaced: the detailed balances stay as the last
    // preparation (January-February) left them.
    QCOMPARE(detalladoTerceros(db()),
             (Filas{{"130505/800", fila(0, 2500, 700, 1800)}, {"281505/900", fila(-5000, 0, 0, -5000)}}));
    QCOMPARE(detalladoPlacas(db()),
             (Filas{{"281505/900/ABC123", fila(-5000, 0, 0, -5000)}}));
    QCOMPARE(detalladoCentros(db()),
             (Filas{{"413505/01", fila(0, 0, 2500, -2500)}}));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CUENTANIIF FROM BALANCES WHERE CODIGOCOMPANIA = ? "
                                                           "AND CUENTA = '110505'"),
                                      {kCompania})),
             QStringLiteral("110505"));
    try {
        HistoricoBalance::recargar(db(), kCompania, 2015, 7);
        QFAIL("se cargó un mes sin balance guardado");
    } catch (const BalanceError &e) {
        QCOMPARE(e.mensaje, QStringLiteral("No hay balance guardado de Julio De 2015"));
    }
    QCOMPARE(compania(db(), "ULTIMOBALANCE"), QStringLiteral("Marzo De 2015"));
}

void TstPreparacionBalance::integracionDeOtraBase()
{
    preparar(1, 3);
    TestDb::Connection otra(TestDb::newAccounting(QStringLiteral("otra%1.fdb").arg(m_n)));
    Db::exec(otra.db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                       "CEDULAREVISOR, CEDULACONTADOR, ANO) VALUES ('07', 'SUCURSAL', '11001', 0, 0, 0, "
                                       "'2015')"));
    const char *insert = "INSERT INTO BALANCES (CODIGOCOMPANIA, CUENTA, SALDOINICIAL, MOVIMIENTODEBITO, "
                         "MOVIMIENTOCREDITO, MOVIMIENTO, NIVEL, SALDO) VALUES ('07', ?, ?, ?, ?, ?, ?, ?)";
    Db::exec(otra.db(), QString::fromLatin1(insert), {QStringLiteral("110505"), 100.0, 10.0, 5.0, "S", "4", 105.0});
    Db::exec(otra.db(), QString::fromLatin1(insert), {QStringLiteral("120505"), 0.0, 70.0, 0.0, "S", "4", 70.0});

    QCOMPARE(IntegracionBalance::companias(otra.db()).size(), 1);
    const IntegracionBalance::Resultado r = IntegracionBalance::integrar(db(), kCompania, otra.db(), QStringLiteral("07"));
    QCOMPARE(r.sumadas, 1);
    QCOMPARE(r.agregadas, 1);
    QCOMPARE(balances(db()).value(QStringLiteral("110505")), fila(1100, 860, 305, 1655));   // + (100, 10, 5, 105)
    QCOMPARE(balances(db()).value(QStringLiteral("120505")), fila(0, 70, 0, 70));           // the account we lacked
    // Twice adds twice.
    IntegracionBalance::integrar(db(), kCompania, otra.db(), QStringLiteral("07"));
    QCOMPARE(balances(db()).value(QStringLiteral("120505")), fila(0, 140, 0, 140));
    QCOMPARE(IntegracionBalance::mensajeTermino(),
             QStringLiteral("TERMINO CORECTAMENTE!!!!! Esta Operacion no se debe \" REPETIR \""));
}

void TstPreparacionBalance::actualizacionDeSaldos()
{
    ActualizacionSaldos a(db());
    QStringList estados;
    a.progreso = [&estados](const QString &e) { estados << e; };
    ActualizacionSaldos::Seleccion s;
    s.centroCosto = s.producto = s.placa = true;
    const ActualizacionSaldos::Resultado r = a.actualizar(s);
    QCOMPARE(r.actualizadas.size(), 5);
    QCOMPARE(estados.mid(0, 4), (QStringList{"Borra sumatoria por Cuenta", "Sumatoria por Cuenta",
                                             "Borra sumatoria por Cuenta Nit", "Sumatoria por Cuenta Nit"}));
    // Per account, date and side; NI-1 (IFRS only) stays out: 130505 has
    // 15 Jan D 2500 and 10 Feb C 700 only.
    QCOMPARE(leer(db(), QStringLiteral("SELECT CAST(FECHA AS DATE) || TIPO, VALOR, 0, 0, 0 FROM SUMATORIAPORCUENTA "
                                       "WHERE CODIGOCOMPANIA = ? AND CUENTA = '130505'")),
             (Filas{{"2015-01-15D", fila(2500, 0, 0, 0)}, {"2015-02-10C", fila(700, 0, 0, 0)}}));
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM SUMATORIAPORNIT WHERE NIT = 800"), {}), 2);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM SUMATORIAPORPLACA WHERE PLACA = 'ABC123'"), {}), 2);
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM SUMATORIAPORCOSTOS WHERE CODIGOCENTROCOSTO = '01'"), {}), 2);
}

void TstPreparacionBalance::actualizacionFallidaNoVaciaLaTabla()
{
    ActualizacionSaldos a(db());
    a.actualizar({});
    const int filas = contar(db(), QStringLiteral("SELECT COUNT(*) FROM SUMATORIAPORCUENTA"), {});
    QVERIFY(filas > 0);
    a.progreso = [](const QString &e) {
        if (e == QLatin1String("Sumatoria por Cuenta"))   // after the delete, before the copy
            throw Db::DbError(QStringLiteral("falla inyectada"));
    };
    QVERIFY_THROWS_EXCEPTION(Db::DbError, a.actualizar({}));
    QCOMPARE(contar(db(), QStringLiteral("SELECT COUNT(*) FROM SUMATORIAPORCUENTA"), {}), filas);
    // A failing product or plate refresh is noted and skipped.
    a.progreso = [](const QString &e) {
        if (e == QLatin1String("Sumatoria por Placa"))
            throw Db::DbError(QStringLiteral("falla inyectada"));
    };
    ActualizacionSaldos::Seleccion s;
    s.placa = true;
    const ActualizacionSaldos::Resultado r = a.actualizar(s);
    QCOMPARE(r.ignoradas, QStringList{QStringLiteral("SUMATORIAPORPLACA")});
    QCOMPARE(r.actualizadas.size(), 2);
}

QTEST_GUILESS_MAIN(TstPreparacionBalance)
#include "tst_preparacionbalance.moc"
