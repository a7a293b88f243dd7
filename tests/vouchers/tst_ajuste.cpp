/*
 * Exercises AjusteCero, which brings an account to zero or closes vehicle statements by plate, and
 * Capitalizacion. It runs them on a demo accounting database plus a vehicles database, both
 * directly and through the command-line tool. initTestCase posts the March lines the tests read,
 * so the expected figures below derive from them. Tests run in declaration order, and later ones
 * see vouchers earlier ones left, such as ZJ 7. Refusals and failures are checked by comparing
 * conteo and the voucher's lines before and after. qScopeGuard puts back company, vehicle and
 * trigger changes even when a check fails.
 */
#include "AjusteCero.h"
#include "Capitalizacion.h"
#include "CliRunner.h"
#include "Database.h"
#include "Schema.h"
#include "TestDb.h"
#include "VoucherSchema.h"
#include "VoucherWriter.h"

#include <QScopeGuard>
#include <QtTest>

// The zero-balance adjustment, the vehicles' statement closing and the
// month's capitalisation, on a demo database with the test's own accounts
// and lines.
namespace {

const QString kCia = QStringLiteral("01");
const QString kA = QStringLiteral("1105991");       // account brought to zero
const QString kB = QStringLiteral("3705991");       // adjustment account
// The plate closing: kPasivo holds each plate's balance, kCierre takes a credit balance and kRojo
// a debit one (see plateClosing).
const QString kPasivo = QStringLiteral("2320051");
const QString kCierre = QStringLiteral("238095403");
const QString kRojo = QStringLiteral("133095401");
// Capitalisable cost accounts of TIPCUE M, O and Z. kDestino is the distribution's target, and in
// replaceRule and commandLineReplace it is the account that marks a voucher as not written by the
// generator.
const QString kCapM = QStringLiteral("7105991");
const QString kCapO = QStringLiteral("7205991");
const QString kCapZ = QStringLiteral("7305991");
const QString kDestino = QStringLiteral("7405991");

// One line of a voucher as stored: "CUENTA TIPO VALOR NIT PLACA DETALLE".
QStringList lineas(const QSqlDatabase &db, const QString &tipo, int numero)
{
    // Lines come in ITEM order. The NIT prints without decimals, so 0 means none, and the product
    // code is appended in brackets only when set.
    QStringList out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CUENTA, TIPO, VALOR, NIT, PLACA, DETALLE, COALESCE(CODIGOPRODUCTO, '') "
                                          "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, tipo, numero});
    while (Db::next(q))
        out << QStringLiteral("%1 %2 %3 %4 %5 %6%7")
                   .arg(Db::text(q, 0), Db::text(q, 1), QString::number(Db::number(q, 2), 'f', 2),
                        QString::number(Db::number(q, 3), 'f', 0), Db::text(q, 4), Db::text(q, 5),
                        Db::text(q, 6).isEmpty() ? QString() : QStringLiteral(" [") + Db::text(q, 6) + QLatin1Char(']'));
    return out;
}

// Headers and lines of the company: what a refused run must leave as it was.
QString conteo(const QSqlDatabase &db)
{
    // Counts only company 01's headers and lines.
    return QStringLiteral("%1 comprobantes, %2 líneas")
        .arg(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia})
                 .toInt())
        .arg(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia})
                 .toInt());
}

} // namespace

class TstAjuste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void zeroBalance_data();
    void zeroBalance();
    void emptyRangeWritesOneZeroLine();
    void plateClosing();
    void capitalisationFigures();
    void capitalisation();
    void capitalisationWithoutTypeKeepsTheOldVoucher();
    void capitalisationTwoProductsOnOneAccount();
    void capitalisationKeyOfAnOlderTable();
    void capitalisationRefusals_data();
    void capitalisationRefusals();
    void failureHalfWayKeepsEverything();
    void commandLine();
    void replaceRule_data();
    void replaceRule();
    void commandLineReplace();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Dates in March of the company's fiscal year, the month all fixtures use.
    QDate marzo(int dia) const { return QDate(m_ano, 3, dia); }
    void cuenta(const QString &c, const QString &tipcue = QString(), bool capitaliza = false);
    void tipo(const QString &t, const QString &clase = QStringLiteral("0"));
    void voucher(const QString &tipo, int numero, const QDate &fecha, const QVector<VoucherLine> &l);
    AjusteCero::Solicitud solicitud() const;

    QString m_path;
    QString m_vehiculos;
    std::unique_ptr<TestDb::Connection> m_c;
    std::unique_ptr<TestDb::Connection> m_v;
    int m_ano = 0;
};

void TstAjuste::cuenta(const QString &c, const QString &tipcue, bool capitaliza)
{
    // Upserts a level-5 movement account whose IFRS code is its own code, so calling it again only
    // updates TIPCUE and CAPITALIZA.
    Db::exec(db(),
             QStringLiteral("UPDATE OR INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO, "
                            "TIPCUE, CAPITALIZA) VALUES (?, ?, '5', 'CUENTA DE PRUEBA', 'S', ?, ?) MATCHING (CUENTA)"),
             {c, c, tipcue, capitaliza ? QStringLiteral("S") : QStringLiteral("N")});
}

void TstAjuste::tipo(const QString &t, const QString &clase)
{
    // Upserts the voucher type for company 01. TIPO "0" is the default class; ZN gets "X".
    Db::exec(db(),
             QStringLiteral("UPDATE OR INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                            "TIPO) VALUES (?, ?, 'PRUEBA', ?) MATCHING (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE)"),
             {kCia, t, clase});
}

void TstAjuste::voucher(const QString &t, int numero, const QDate &fecha, const QVector<VoucherLine> &l)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = t;
    v.numero = numero;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.lineas = l;
    // reemplazar takes the place of any voucher with the same company, type and number, so
    // fixtures can be rewritten and restored; written as user 1.
    VoucherWriter(db(), 1).reemplazar(v);
}

AjusteCero::Solicitud TstAjuste::solicitud() const
{
    // The default request clears kA against kB over all of March in voucher ZJ 7, dated 31 March.
    // Each test changes only the fields it needs.
    AjusteCero::Solicitud s;
    s.compania = kCia;
    s.cuenta = kA;
    s.cuentaAjuste = kB;
    s.tipo = QStringLiteral("ZJ");
    s.numero = QStringLiteral("7");
    s.desde = marzo(1);
    s.hasta = marzo(31);
    s.fecha = marzo(31);
    return s;
}

void TstAjuste::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("ajuste.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // Opens March and April, sets the company NIT that capitalisation lines carry and makes ZC the
    // capitalisation voucher type.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N', CIERREABRIL = 'N', NIT = 900555111, "
                                  "TIPCAPITALIZACION = 'ZC' WHERE CODIGOCOMPANIA = ?"),
             {kCia});
    // Only the test's own accounts are capitalisable.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET CAPITALIZA = 'N'"));
    for (const QString &c : {kA, kB, kPasivo, kCierre, kRojo, kDestino})
        cuenta(c);
    cuenta(kCapM, QStringLiteral("M"), true);
    cuenta(kCapO, QStringLiteral("O"), true);
    cuenta(kCapZ, QStringLiteral("Z"), true);
    // ZJ is the adjustment's type, ZF other work, DP and ZD the plates' earnings and deductions,
    // EX the plate closing and ZC the capitalisation.
    for (const char *t : {"ZJ", "ZF", "DP", "EX", "ZD", "ZC"})
        tipo(QString::fromLatin1(t));
    tipo(QStringLiteral("ZN"), QStringLiteral("X"));   // IFRS-only

    // Account A in March: a debit of 1,000 (an apostrophe in its detail), a
    // credit of 250.50, a line of the adjustment's own type and an IFRS-only one.
    VoucherLine d = VoucherLine::debito(kA, 1000, QStringLiteral("Pago d'Arco"));
    d.nit = 800123456;
    d.documento = QStringLiteral("FV-1");
    d.placa = QStringLiteral("ABC123");
    voucher(QStringLiteral("ZF"), 1, marzo(5), {d, VoucherLine::credito(kB, 1000)});
    voucher(QStringLiteral("ZF"), 2, marzo(9),
            {VoucherLine::credito(kA, 250.50, QStringLiteral("Abono")), VoucherLine::debito(kB, 250.50)});
    // ZJ 99 is of the adjustment's own type and counts only with conCierre. ZN 1 appears in no
    // adjustment below.
    voucher(QStringLiteral("ZJ"), 99, marzo(10), {VoucherLine::debito(kA, 40), VoucherLine::credito(kB, 40)});
    voucher(QStringLiteral("ZN"), 1, marzo(11), {VoucherLine::debito(kA, 70), VoucherLine::credito(kB, 70)});
    // Gives the 1,000 debit a product code, which the adjustment carries onto its reversal (shown
    // as [P01]).
    Db::exec(db(), QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET CODIGOPRODUCTO = 'P01' WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = 'ZF' AND NUMEROCOMPROBANTE = 1 AND CUENTA = ?"),
             {kCia, kA});

    m_vehiculos = TestDb::newVehicles(QStringLiteral("ajuste-vehiculos.fdb"), false);
    m_v = std::make_unique<TestDb::Connection>(m_vehiculos);
    // The owners' documents are the NITs that the closing lines carry.
    for (const auto &[placa, dueno] : {std::pair{"TST001", 71222333.0}, std::pair{"TST002", 43444555.0}})
        Db::exec(m_v->db(), QStringLiteral("INSERT INTO VEHICULOS (PLACA, PROPIETARIODOCUMENTO) VALUES (?, ?)"),
                 {QString::fromLatin1(placa), dueno});
    auto linea = [](const QString &c, QChar lado, double valor, const char *placa) {
        VoucherLine l = lado == QLatin1Char('D') ? VoucherLine::debito(c, valor) : VoucherLine::credito(c, valor);
        l.placa = QString::fromLatin1(placa);
        return l;
    };
    // TST001 earned 1,000 and had 200 deducted: 800 paid out. TST002 earned
    // 100 and had 300 deducted: closed in red for 200.
    voucher(QStringLiteral("DP"), 1, marzo(3),
            {linea(kPasivo, 'C', 1000, "TST001"), linea(kPasivo, 'C', 100, "TST002"), linea(kB, 'D', 1100, "TST001")});
    voucher(QStringLiteral("ZD"), 1, marzo(20),
            {linea(kPasivo, 'D', 200, "TST001"), linea(kPasivo, 'D', 300, "TST002"), linea(kB, 'C', 500, "TST001")});

    // Capitalisable costs in March: 1,000.50 materials, 2,000 labour, 80 of another class.
    voucher(QStringLiteral("ZF"), 3, marzo(15),
            {VoucherLine::debito(kCapM, 1000.50), VoucherLine::debito(kCapO, 2000), VoucherLine::debito(kCapZ, 80),
             VoucherLine::credito(kB, 3080.50)});
}

void TstAjuste::refusals_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensaje");
    // Each row changes one field of the default request, or closes March, and names the refusal
    // expected.
    QTest::newRow("cuenta") << "cuenta" << "9999999" << "Cuenta para pasar a saldo cero no existe";
    QTest::newRow("cuenta ajuste") << "cuentaAjuste" << "" << "Cuenta Resultado a saldo cero no existe";
    QTest::newRow("sin numero") << "numero" << " " << "Falta Numero de comprobante";
    QTest::newRow("numero ilegible") << "numero" << "7a"
                                     << "Numero de comprobante: '7a' no es un número entero válido";
    QTest::newRow("tipo") << "tipo" << "QQ" << "No existe el tipo de comprobante QQ en esta compañía";
    QTest::newRow("nit") << "nit" << "80019A" << "Nit: El NIT solo puede tener dígitos: 'A' no es un dígito";
    QTest::newRow("mes cerrado") << "cierre" << "" << "Marzo Ya Cerrado ..........";
    QTest::newRow("rango al reves") << "desde" << "" << "La fecha final es anterior a la inicial";
    QTest::newRow("cuenta sin movimiento") << "cuenta" << "1105"
                                           << "La cuenta 1105 no es una cuenta de movimiento";
    QTest::newRow("cuenta ajuste sin movimiento") << "cuentaAjuste" << "3705"
                                                  << "La cuenta 3705 no es una cuenta de movimiento";
}

void TstAjuste::refusals()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensaje);
    // The voucher the adjustment would replace.
    voucher(QStringLiteral("ZJ"), 7, marzo(31), {VoucherLine::debito(kA, 5), VoucherLine::credito(kB, 5)});
    AjusteCero::Solicitud s = solicitud();
    if (campo == QLatin1String("cuenta"))
        s.cuenta = valor;
    else if (campo == QLatin1String("cuentaAjuste"))
        s.cuentaAjuste = valor;
    else if (campo == QLatin1String("numero"))
        s.numero = valor;
    else if (campo == QLatin1String("tipo"))
        s.tipo = valor;
    else if (campo == QLatin1String("nit"))
        s.nit = valor;
    else if (campo == QLatin1String("desde"))
        s.desde = marzo(31), s.hasta = marzo(1);
    else if (campo == QLatin1String("cierre"))
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    // The guard reopens March on every row, which changes nothing where it was not closed.
    auto reabrir = qScopeGuard([this] {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia});
    });
    const QString antes = conteo(db());
    const AjusteCero::Resultado r = AjusteCero::ajustar(db(), 1, s);
    // A refused run returns a false result that carries the message, and the header and line
    // counts are unchanged.
    QVERIFY(!r);
    QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(conteo(db()), antes);
    // Nothing was deleted.
    QCOMPARE(lineas(db(), QStringLiteral("ZJ"), 7),
             QStringList({"1105991 D 5.00 0  ", "3705991 C 5.00 0  "}));
}

void TstAjuste::zeroBalance_data()
{
    QTest::addColumn<bool>("unoAUno");
    QTest::addColumn<bool>("conCierre");
    QTest::addColumn<QStringList>("esperadas");
    // Net: each March line of kA is reversed with its NIT, plate, detail and product, and one line
    // on kB takes the balance, 1,000 − 250.50 = 749.50. Without a detail given, each reads "Ajuste
    // a cero".
    QTest::newRow("neto") << false << false
                          << QStringList{"1105991 C 1000.00 800123456 ABC123 Ajuste a cero Pago d'Arco [P01]",
                                         "1105991 D 250.50 0  Ajuste a cero Abono",
                                         "3705991 D 749.50 800197268  Ajuste a cero De la cuenta 1105991"};
    // One to one: every reversal gets its own kB counterpart with the same data, so the balance
    // line is not needed.
    QTest::newRow("uno a uno") << true << false
                               << QStringList{"1105991 C 1000.00 800123456 ABC123 Ajuste a cero Pago d'Arco [P01]",
                                              "3705991 D 1000.00 800123456 ABC123 Ajuste a cero Pago d'Arco [P01]",
                                              "1105991 D 250.50 0  Ajuste a cero Abono",
                                              "3705991 C 250.50 0  Ajuste a cero Abono"};
    // With the closing, the other voucher of the adjustment's type counts
    // (never the voucher being replaced itself).
    QTest::newRow("con cierre") << false << true
                                << QStringList{"1105991 C 1000.00 800123456 ABC123 Ajuste a cero Pago d'Arco [P01]",
                                               "1105991 D 250.50 0  Ajuste a cero Abono",
                                               "1105991 C 40.00 0  Ajuste a cero",
                                               "3705991 D 789.50 800197268  Ajuste a cero De la cuenta 1105991"};
}

void TstAjuste::zeroBalance()
{
    QFETCH(bool, unoAUno);
    QFETCH(bool, conCierre);
    QFETCH(QStringList, esperadas);
    AjusteCero::Solicitud s = solicitud();
    s.unoAUno = unoAUno;
    s.conCierre = conCierre;
    for (int vez = 0; vez < 2; ++vez) {   // a second run replaces the first
        const AjusteCero::Resultado r = AjusteCero::ajustar(db(), 1, s);
        QVERIFY2(r, qPrintable(r.mensaje));
        QCOMPARE(r.mensaje, QStringLiteral("Termino Correctamente"));
        QCOMPARE(lineas(db(), QStringLiteral("ZJ"), 7), esperadas);
    }
}

void TstAjuste::emptyRangeWritesOneZeroLine()
{
    AjusteCero::Solicitud s = solicitud();
    s.numero = QStringLiteral("8");
    // No line of kA falls on 2 April, so the result is a single zero line on kB.
    s.desde = s.hasta = QDate(m_ano, 4, 2);
    s.fecha = QDate(m_ano, 4, 2);
    QVERIFY(AjusteCero::ajustar(db(), 1, s));
    QCOMPARE(lineas(db(), QStringLiteral("ZJ"), 8),
             QStringList{"3705991 D 0.00 800197268  Ajuste a cero De la cuenta 1105991"});
}

void TstAjuste::plateClosing()
{
    // solicitudPlacas fills the rest of the request, including the EX type the lines are read
    // under; the test sets company, number and March.
    AjusteCero::Solicitud s = AjusteCero::solicitudPlacas();
    s.compania = kCia;
    s.numero = QStringLiteral("3");
    s.desde = marzo(1);
    s.hasta = marzo(31);
    s.fecha = marzo(31);
    // TST001's 800 is moved from kPasivo to kCierre under its owner's NIT; TST002's 200 in red is
    // moved to kRojo with "Rojo" in the detail.
    const QStringList esperadas{"2320051 D 800.00 71222333 TST001 Extractos Mes",
                                "238095403 C 800.00 71222333 TST001 Extractos Mes",
                                "2320051 C 200.00 43444555 TST002 Rojo Extractos Mes",
                                "133095401 D 200.00 43444555 TST002 Rojo Extractos Mes"};
    for (int vez = 0; vez < 2; ++vez) {   // the earlier closing is never counted as a deduction
        const AjusteCero::Resultado r = AjusteCero::cerrarPlacas(db(), m_v->db(), 1, s);
        QVERIFY2(r, qPrintable(r.mensaje));
        QCOMPARE(lineas(db(), QStringLiteral("EX"), 3), esperadas);
    }
    // A plate the vehicles database does not know: refused, the closing kept.
    Db::exec(m_v->db(), QStringLiteral("DELETE FROM VEHICULOS WHERE PLACA = 'TST002'"));
    auto volver = qScopeGuard([this] {
        Db::exec(m_v->db(), QStringLiteral("INSERT INTO VEHICULOS (PLACA, PROPIETARIODOCUMENTO) VALUES ('TST002', 43444555)"));
    });
    // The refusal leaves EX 3 exactly as the earlier runs wrote it.
    const AjusteCero::Resultado r = AjusteCero::cerrarPlacas(db(), m_v->db(), 1, s);
    QVERIFY(!r);
    QCOMPARE(r.mensaje, QStringLiteral("La placa TST002 no existe en la base de datos de vehículos"));
    QCOMPARE(lineas(db(), QStringLiteral("EX"), 3), esperadas);
}

void TstAjuste::capitalisationFigures()
{
    // 33.5 % of 1,000.50 is 335.1675, kept as the whole 335.
    QCOMPARE(Capitalizacion::monto(1000.50, 33.5), 335.0);
    // 0.29 × 100 is not exactly 29 as a double, yet 29 % of 1,000 still comes out as 290.
    QCOMPARE(Capitalizacion::monto(1000, 0.29 * 100), 290.0);
    // The number is 1, the two-digit month and the year: 1, 03, 2026 give 1032026, and November
    // gives 1112026.
    QCOMPARE(Capitalizacion::numero(QDate(2026, 3, 17)), 1032026);
    QCOMPARE(Capitalizacion::numero(QDate(2026, 11, 1)), 1112026);
    // The month's last day: 29 in the leap year 2024, 28 in 2026.
    QCOMPARE(Capitalizacion::ultimoDia(QDate(2024, 2, 3)), QDate(2024, 2, 29));
    QCOMPARE(Capitalizacion::ultimoDia(QDate(2026, 2, 3)), QDate(2026, 2, 28));
    // The detail names the month and shows the base with Spanish separators and the percentage as
    // given.
    QCOMPARE(Capitalizacion::detalle(QDate(2026, 3, 1), 1000.50, 33.5),
             QStringLiteral("Capitaliza mes de Marzo 1.000,50 X % 33.5"));
}

void TstAjuste::capitalisation()
{
    // Target kDestino with no product, 33.5 % of materials, 50 % of labour and 10 % of CIF.
    const Capitalizacion::Distribucion d{kDestino, QString(), 33.5, 50, 10};
    // 1, month 03 and the fiscal year, as capitalisationFigures shows.
    const int numero = QStringLiteral("103%1").arg(m_ano).toInt();
    // Worked: M 1,000.50 × 33.5 % = 335 and O 2,000 × 50 % = 1,000. The class-Z account's 80 gets
    // 0 %, yet its zero pair is still written. Each pair debits kDestino and credits the cost
    // account, under the company NIT.
    const QStringList esperadas{
        "7405991 D 335.00 900555111  Capitaliza mes de Marzo 1.000,50 X % 33.5",
        "7105991 C 335.00 900555111  Capitaliza mes de Marzo 1.000,50 X % 33.5",
        "7405991 D 1000.00 900555111  Capitaliza mes de Marzo 2.000,00 X % 50",
        "7205991 C 1000.00 900555111  Capitaliza mes de Marzo 2.000,00 X % 50",
        "7405991 D 0.00 900555111  Capitaliza mes de Marzo 80,00 X % 0",
        "7305991 C 0.00 900555111  Capitaliza mes de Marzo 80,00 X % 0"};
    for (int vez = 0; vez < 2; ++vez) {   // the month's earlier voucher is not part of the balances
        const Capitalizacion::Resultado r = Capitalizacion::ejecutar(db(), 1, kCia, marzo(17), d);
        QVERIFY2(r, qPrintable(r.mensaje));
        QCOMPARE(r.mensaje, QStringLiteral("¡Capitalización Ejecutada con Exito!"));
        QCOMPARE(r.numero, numero);
        QCOMPARE(lineas(db(), QStringLiteral("ZC"), numero), esperadas);
    }
    // The company row records the voucher number and the month's first and last day.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CSCAPITALIZACION, FECHAINICIO, FECHAFIN FROM COMPANIA WHERE "
                                                "CODIGOCOMPANIA = ?"),
                           {kCia});
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toInt(), numero);
    QCOMPARE(q.value(1).toDateTime().date(), marzo(1));
    QCOMPARE(q.value(2).toDateTime().date(), marzo(31));
}

void TstAjuste::capitalisationWithoutTypeKeepsTheOldVoucher()
{
    const Capitalizacion::Distribucion d{kDestino, QString(), 33.5, 50, 10};
    const int numero = QStringLiteral("103%1").arg(m_ano).toInt();
    QVERIFY(Capitalizacion::ejecutar(db(), 1, kCia, marzo(17), d));
    const QStringList antes = lineas(db(), QStringLiteral("ZC"), numero);
    QCOMPARE(antes.size(), 6);
    // QQ is no voucher type of the company.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET TIPCAPITALIZACION = 'QQ' WHERE CODIGOCOMPANIA = ?"), {kCia});
    auto volver = qScopeGuard([this] {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET TIPCAPITALIZACION = 'ZC' WHERE CODIGOCOMPANIA = ?"), {kCia});
    });
    const Capitalizacion::Resultado r = Capitalizacion::ejecutar(db(), 1, kCia, marzo(17), d);
    QVERIFY(!r);
    QCOMPARE(r.mensaje, QStringLiteral("No EXISTE El Tipo de Comprobante Favor creelo en esta Compañia"));
    // The earlier ZC voucher is kept line for line.
    QCOMPARE(lineas(db(), QStringLiteral("ZC"), numero), antes);
}

namespace {

QStringList filasDistribucion(const QVector<Capitalizacion::Distribucion> &filas)
{
    QStringList out;
    // Formats a row as "account [product] materials labour CIF", trimmed because the columns are
    // fixed-width CHAR.
    for (const Capitalizacion::Distribucion &d : filas)
        out << QStringLiteral("%1 [%2] %3 %4 %5").arg(d.cuenta.trimmed(), d.producto.trimmed()).arg(d.materiales).arg(d.manoObra).arg(d.cif);
    return out;
}

} // namespace

// The distribution holds one account with several products.
void TstAjuste::capitalisationTwoProductsOnOneAccount()
{
    // Three rows on kDestino, told apart only by product, one of which is empty.
    const QVector<Capitalizacion::Distribucion> filas{{kDestino, QStringLiteral("P1"), 60, 50, 40},
                                                      {kDestino, QStringLiteral("P2"), 40, 50, 60},
                                                      {kDestino, QString(), 0, 0, 0}};
    // The call returns the run number the rows are stored under, which distribuciones reads back;
    // the empty product comes back first.
    const int corrida = Capitalizacion::guardarDistribuciones(db(), kCia, filas);
    QCOMPARE(filasDistribucion(Capitalizacion::distribuciones(db(), kCia, corrida)),
             QStringList({"7405991 [] 0 0 0", "7405991 [P1] 60 50 40", "7405991 [P2] 40 50 60"}));
    // The same account and product twice: refused, the stored rows stay.
    bool rechazada = false;
    try {
        // "P1 " trims to "P1", so the two rows clash on account and product; the error is one
        // meant for the user.
        Capitalizacion::guardarDistribuciones(db(), kCia, {{kDestino, QStringLiteral("P1"), 1, 1, 1},
                                                           {kDestino, QStringLiteral("P1 "), 2, 2, 2}});
    } catch (const Db::DbError &e) {
        rechazada = e.isForUser()
                    && e.message() == QStringLiteral("La cuenta 7405991 con el producto \"P1\" está dos veces en la distribución");
    }
    QVERIFY(rechazada);
    QCOMPARE(Capitalizacion::distribuciones(db(), kCia, corrida).size(), 3);
    // Saving an empty list leaves company 01 with no distribution, which commandLine later
    // expects.
    Capitalizacion::guardarDistribuciones(db(), kCia, {});
}

// A table of the earlier layout (keyed by company, run and account, products
// that may be empty) gets the wider key and keeps its rows.
void TstAjuste::capitalisationKeyOfAnOlderTable()
{
    // A separate database, so the rebuilt table cannot affect the main fixture.
    TestDb::Connection c(TestDb::newAccounting(QStringLiteral("capitaliza-vieja.fdb"), false));
    const QSqlDatabase vieja = c.db();
    Db::execDdl(vieja, QStringLiteral("DROP TABLE DISTRIBUICIONCAPITALIZACION"));
    // The table is rebuilt with the older three-column key, which allows a NULL product.
    Db::execDdl(vieja, QStringLiteral("CREATE TABLE DISTRIBUICIONCAPITALIZACION (CONSECUTIVO INTEGER NOT NULL, CUENTA "
                                      "CHAR(15) NOT NULL, CODIGOCOMPANIA CHAR(5) NOT NULL, VALOR DOUBLE PRECISION, "
                                      "CODIGOPRODUCTO CHAR(5), PORCENTAJE DOUBLE PRECISION, PORCENTAJE1 DOUBLE PRECISION, "
                                      "PORCENTAJE2 DOUBLE PRECISION, PRIMARY KEY (CODIGOCOMPANIA, CONSECUTIVO, CUENTA))"));
    Db::exec(vieja, QStringLiteral("INSERT INTO DISTRIBUICIONCAPITALIZACION (CONSECUTIVO, CUENTA, CODIGOCOMPANIA, "
                                   "CODIGOPRODUCTO, PORCENTAJE) VALUES (1, '7405991', ?, NULL, 30)"),
             {kCia});
    // Two rows on different accounts, one with a NULL product. The NULL reads back as an empty
    // product after the repair.
    Db::exec(vieja, QStringLiteral("INSERT INTO DISTRIBUICIONCAPITALIZACION (CONSECUTIVO, CUENTA, CODIGOCOMPANIA, "
                                   "CODIGOPRODUCTO, PORCENTAJE) VALUES (1, '7405992', ?, 'P1', 70)"),
             {kCia});
    Db::SchemaRegistry registro;
    registerVoucherSchema(registro);
    QVector<Db::SchemaObject> tabla;
    // Only this table's schema objects are handed to the repair, so only its key can be reported.
    for (const Db::SchemaObject &o : registro.objects())
        if (o.table == QLatin1String("DISTRIBUICIONCAPITALIZACION"))
            tabla << o;
    Db::SelfRepair reparar(vieja);
    QStringList creados;
    // ensureAll lists in creados each object it creates.
    reparar.ensureAll(tabla, &creados);
    QCOMPARE(creados, QStringList{QStringLiteral("clave primaria de DISTRIBUICIONCAPITALIZACION (CODIGOCOMPANIA, "
                                                 "CONSECUTIVO, CUENTA, CODIGOPRODUCTO)")});
    QCOMPARE(reparar.primaryKey(QStringLiteral("DISTRIBUICIONCAPITALIZACION")),
             QStringList({"CODIGOCOMPANIA", "CONSECUTIVO", "CUENTA", "CODIGOPRODUCTO"}));
    QCOMPARE(filasDistribucion(Capitalizacion::distribuciones(vieja, kCia, 1)),
             QStringList({"7405991 [] 30 0 0", "7405992 [P1] 70 0 0"}));
    // Now a second product on the same account fits; a second start-up finds nothing to do.
    Db::exec(vieja, QStringLiteral("INSERT INTO DISTRIBUICIONCAPITALIZACION (CONSECUTIVO, CUENTA, CODIGOCOMPANIA, "
                                   "CODIGOPRODUCTO, PORCENTAJE) VALUES (1, '7405992', ?, 'P2', 10)"),
             {kCia});
    // With the key in place ensureAll creates nothing and returns 0.
    QCOMPARE(reparar.ensureAll(tabla), 0);
}

void TstAjuste::capitalisationRefusals_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<double>("materiales");
    QTest::addColumn<bool>("mesCerrado");
    QTest::addColumn<QString>("mensaje");
    // Each row breaks one input: a target account that does not exist, a percentage above 100, or
    // a closed March.
    QTest::newRow("cuenta capitaliza") << "9999999" << 10.0 << false << "La Cuenta Capitaliza 9999999 no existe";
    QTest::newRow("porcentaje") << "7405991" << 100.5 << false << "Los porcentajes de la distribución van de 0 a 100";
    QTest::newRow("mes cerrado") << "7405991" << 10.0 << true << "Marzo Ya Cerrado ..........";
}

void TstAjuste::capitalisationRefusals()
{
    QFETCH(QString, cuenta);
    QFETCH(double, materiales);
    QFETCH(bool, mesCerrado);
    QFETCH(QString, mensaje);
    const int numero = QStringLiteral("103%1").arg(m_ano).toInt();
    // A good run comes first, so the check shows that a refusal leaves that voucher untouched.
    QVERIFY(Capitalizacion::ejecutar(db(), 1, kCia, marzo(17), {kDestino, QString(), 33.5, 50, 10}));
    const QStringList antes = lineas(db(), QStringLiteral("ZC"), numero);
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = ? WHERE CODIGOCOMPANIA = ?"),
             {mesCerrado ? QStringLiteral("S") : QStringLiteral("N"), kCia});
    auto reabrir = qScopeGuard([this] {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia});
    });
    const Capitalizacion::Resultado r =
        Capitalizacion::ejecutar(db(), 1, kCia, marzo(17), {cuenta, QString(), materiales, 50, 10});
    QVERIFY(!r);
    QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(lineas(db(), QStringLiteral("ZC"), numero), antes);
}

// A line the database refuses (a trigger of the test) undoes the whole
// voucher: the old one stays, and the company row keeps its number.
void TstAjuste::failureHalfWayKeepsEverything()
{
    Db::execDdl(db(), QStringLiteral("CREATE EXCEPTION AJUSTE_FALLA 'linea rechazada'"));
    // The trigger rejects any line whose detail contains "FALLA"; the guard drops it and the
    // exception even when a check fails.
    Db::execDdl(db(), QStringLiteral("CREATE TRIGGER AJUSTE_FALLA_T FOR MOVIMIENTOCONTABLE BEFORE INSERT AS BEGIN "
                                     "IF (NEW.DETALLE CONTAINING 'FALLA') THEN EXCEPTION AJUSTE_FALLA; END"));
    auto quitar = qScopeGuard([this] {
        Db::execDdl(db(), QStringLiteral("DROP TRIGGER AJUSTE_FALLA_T"));
        Db::execDdl(db(), QStringLiteral("DROP EXCEPTION AJUSTE_FALLA"));
    });
    AjusteCero::Solicitud s = solicitud();
    // ZJ 7 is rewritten to a known two-line voucher before the run that fails.
    voucher(QStringLiteral("ZJ"), 7, marzo(31), {VoucherLine::debito(kA, 5), VoucherLine::credito(kB, 5)});
    s.detalle = QStringLiteral("FALLA");
    // The DbError escapes ajustar, and ZJ 7 still holds the two lines written above.
    QVERIFY_THROWS_EXCEPTION(Db::DbError, AjusteCero::ajustar(db(), 1, s));
    QCOMPARE(lineas(db(), QStringLiteral("ZJ"), 7), QStringList({"1105991 D 5.00 0  ", "3705991 C 5.00 0  "}));

    const int numero = QStringLiteral("103%1").arg(m_ano).toInt();
    QVERIFY(Capitalizacion::ejecutar(db(), 1, kCia, marzo(17), {kDestino, QString(), 33.5, 50, 10}));
    const QStringList antes = lineas(db(), QStringLiteral("ZC"), numero);
    // A known value in the company row: after the failure it must still read 0, not the new
    // voucher number.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSCAPITALIZACION = 0 WHERE CODIGOCOMPANIA = ?"), {kCia});
    // Every capitalisation line's detail starts "Capitaliza": the first insert fails.
    Db::execDdl(db(), QStringLiteral("ALTER TRIGGER AJUSTE_FALLA_T AS BEGIN IF (NEW.DETALLE CONTAINING 'FALLA' OR "
                                     "NEW.DETALLE CONTAINING 'Capitaliza') THEN EXCEPTION AJUSTE_FALLA; END"));
    QVERIFY_THROWS_EXCEPTION(Db::DbError,
                             Capitalizacion::ejecutar(db(), 1, kCia, marzo(17), {kDestino, QString(), 33.5, 50, 10}));
    QCOMPARE(lineas(db(), QStringLiteral("ZC"), numero), antes);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT CSCAPITALIZACION FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia})
                 .toInt(),
             0);
}

void TstAjuste::commandLine()
{
    const QString fecha = marzo(31).toString(Qt::ISODate);
    // ajuste-cero takes the same fields as a Solicitud; the detail with an apostrophe takes the
    // place of "Ajuste a cero".
    CliRun r = runCorvelaCli({QStringLiteral("ajuste-cero"), m_path, QStringLiteral("--compania"), kCia,
                              QStringLiteral("--cuenta"), kA, QStringLiteral("--cuenta-ajuste"), kB,
                              QStringLiteral("--tipo"), QStringLiteral("ZJ"), QStringLiteral("--numero"),
                              QStringLiteral("21"), QStringLiteral("--desde"), marzo(1).toString(Qt::ISODate),
                              QStringLiteral("--hasta"), fecha, QStringLiteral("--fecha"), fecha,
                              QStringLiteral("--detalle"), QStringLiteral("Cierre O'Neill")});
    QCOMPARE(r.err, QString());
    // Three lines: the two reversals of kA and the 749.50 on kB, as in the net case.
    QCOMPARE(r.out, QStringLiteral("Termino Correctamente: comprobante ZJ 21, 3 líneas\n"));
    QCOMPARE(lineas(db(), QStringLiteral("ZJ"), 21).last(),
             QStringLiteral("3705991 D 749.50 800197268  Cierre O'Neill De la cuenta 1105991"));

    // cierre-extractos also takes the vehicles database; its four lines are two per plate.
    r = runCorvelaCli({QStringLiteral("cierre-extractos"), m_path, m_vehiculos, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--numero"), QStringLiteral("22"), QStringLiteral("--desde"),
                       marzo(1).toString(Qt::ISODate), QStringLiteral("--hasta"), fecha, QStringLiteral("--fecha"),
                       fecha});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("Termino Correctamente: comprobante EX 22, 4 líneas\n"));

    // Without a distribution row of its own the command asks for one.
    r = runCorvelaCli({QStringLiteral("capitalizar"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--fecha"), fecha});
    // Exit status 1, with the reason on standard error.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: La compañía 01 no tiene distribución de capitalización; indique "
                                   "--cuenta-capitaliza y los porcentajes\n"));
    // With the target and percentages given, it writes the six capitalisation lines under 103 and
    // the year.
    r = runCorvelaCli({QStringLiteral("capitalizar"), m_path, QStringLiteral("--compania"), kCia,
                       QStringLiteral("--fecha"), fecha, QStringLiteral("--cuenta-capitaliza"), kDestino,
                       QStringLiteral("--materiales"), QStringLiteral("33.5"), QStringLiteral("--mano-obra"),
                       QStringLiteral("50"), QStringLiteral("--cif"), QStringLiteral("10")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("¡Capitalización Ejecutada con Exito! Comprobante ZC 103%1, 6 líneas\n").arg(m_ano));
}

// A voucher holding the number is replaced without asking only when the
// generator wrote it; another one is named and goes only when confirmed.
void TstAjuste::replaceRule_data()
{
    QTest::addColumn<bool>("placas");
    QTest::addColumn<bool>("ajeno");
    QTest::addColumn<int>("respuesta");   // -1: nobody to ask; 0: "No"; 1: "Sí"
    QTest::addColumn<bool>("reemplaza");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QString>("mensaje");
    // The voucher the test writes is dated 30 March for 5, and the message names both.
    const QString ajenoAjuste = QStringLiteral("El comprobante ZJ 17 del 30/03/%1 por 5,00 ya existe y no lo generó "
                                               "este proceso");
    const QString ajenoPlacas = QStringLiteral("El comprobante EX 13 del 30/03/%1 por 5,00 ya existe y no lo generó "
                                               "este proceso");
    const QString no = QStringLiteral("; no se reemplaza");
    const QString si = QStringLiteral(". ¿Desea reemplazarlo?");
    // Own vouchers are replaced without a question. A foreign one is refused when nobody is asked
    // or the answer is No, and replaced when the answer is Yes; the plate rows repeat this for EX
    // 13.
    QTest::newRow("ajuste propio") << false << false << -1 << true << QString() << QString();
    QTest::newRow("ajuste ajeno sin pregunta") << false << true << -1 << false << QString() << ajenoAjuste + no;
    QTest::newRow("ajuste ajeno, no") << false << true << 0 << false << ajenoAjuste + si << ajenoAjuste + no;
    QTest::newRow("ajuste ajeno, sí") << false << true << 1 << true << ajenoAjuste + si << QString();
    QTest::newRow("placas propio") << true << false << -1 << true << QString() << QString();
    QTest::newRow("placas ajeno sin pregunta") << true << true << -1 << false << QString() << ajenoPlacas + no;
    QTest::newRow("placas ajeno, sí") << true << true << 1 << true << ajenoPlacas + si << QString();
}

void TstAjuste::replaceRule()
{
    QFETCH(bool, placas);
    QFETCH(bool, ajeno);
    QFETCH(int, respuesta);
    QFETCH(bool, reemplaza);
    QFETCH(QString, pregunta);
    QFETCH(QString, mensaje);
    pregunta = pregunta.arg(m_ano);
    mensaje = mensaje.arg(m_ano);
    const QString tipo = placas ? QStringLiteral("EX") : QStringLiteral("ZJ");
    const int numero = placas ? 13 : 17;
    // Deletes the test's voucher after each row, replaced or not, so rows do not see each other's
    // vouchers.
    auto borrar = qScopeGuard([&] { VoucherWriter(db(), 1).eliminar(kCia, tipo, numero); });
    // What the generator writes (a plate's pair of lines, the two accounts),
    // or the same with a line on another account: another document.
    VoucherLine uno = VoucherLine::debito(placas ? kPasivo : kA, 5);
    VoucherLine dos = VoucherLine::credito(placas ? kCierre : kB, 5);
    if (placas) {
        // A plate voucher carries the plate both as plate and as document, with the owner's NIT.
        uno.placa = dos.placa = uno.documento = dos.documento = QStringLiteral("TST001");
        uno.nit = dos.nit = 71222333;
    }
    // Moving the credit to kDestino gives the voucher a line on an account the generator would not
    // write.
    if (ajeno)
        dos.cuenta = kDestino;
    voucher(tipo, numero, marzo(30), {uno, dos});
    const QStringList antes = lineas(db(), tipo, numero);

    QStringList preguntas;
    ReemplazoComprobante::Confirmar confirmar;
    // respuesta −1 leaves confirmar empty, so there is nobody to ask.
    if (respuesta >= 0)
        confirmar = [&](const QString &p) {
            preguntas << p;
            return respuesta == 1;
        };
    AjusteCero::Solicitud s = placas ? AjusteCero::solicitudPlacas() : solicitud();
    s.compania = kCia;
    s.numero = QString::number(numero);
    s.desde = marzo(1);
    s.hasta = marzo(31);
    s.fecha = marzo(31);
    const QString cuentas = conteo(db());
    const AjusteCero::Resultado r = placas ? AjusteCero::cerrarPlacas(db(), m_v->db(), 1, s, confirmar)
                                           : AjusteCero::ajustar(db(), 1, s, confirmar);
    QCOMPARE(preguntas, pregunta.isEmpty() ? QStringList() : QStringList{pregunta});
    QCOMPARE(bool(r), reemplaza);
    if (!reemplaza) {
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(lineas(db(), tipo, numero), antes);
        QCOMPARE(conteo(db()), cuentas);
        return;
    }
    QCOMPARE(r.mensaje, QStringLiteral("Termino Correctamente"));
    const QStringList despues = lineas(db(), tipo, numero);
    // Adjustment: the two reversals of kA and one line on kB, with ZJ 99 and ZJ 17 left out as
    // vouchers of its own type. Plates: two lines per plate.
    QCOMPARE(despues.size(), placas ? 4 : 3);
    // The foreign line on kDestino is gone after the replacement.
    QVERIFY2(!despues.join(QLatin1Char('|')).contains(kDestino), qPrintable(despues.join(QLatin1Char('|'))));
}

void TstAjuste::commandLineReplace()
{
    // ZF 2 is a voucher of other work (a credit on the cleared account);
    // the adjustment typed onto its number does not replace it.
    const QString fecha = marzo(31).toString(Qt::ISODate);
    const QStringList args{QStringLiteral("ajuste-cero"), m_path, QStringLiteral("--compania"), kCia,
                           QStringLiteral("--cuenta"), kA, QStringLiteral("--cuenta-ajuste"), kDestino,
                           QStringLiteral("--tipo"), QStringLiteral("ZF"), QStringLiteral("--numero"),
                           QStringLiteral("2"), QStringLiteral("--desde"), marzo(1).toString(Qt::ISODate),
                           QStringLiteral("--hasta"), fecha, QStringLiteral("--fecha"), fecha};
    const QStringList antes = lineas(db(), QStringLiteral("ZF"), 2);
    QCOMPARE(antes, QStringList({"1105991 C 250.50 0  Abono", "3705991 D 250.50 0  "}));
    const QString cuentas = conteo(db());
    CliRun r = runCorvelaCli(args);
    // Without --reemplazar there is nobody to confirm: exit status 1, the reason and a hint at the
    // flag on standard error, nothing on standard output and no change.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: El comprobante ZF 2 del 09/03/%1 por 250,50 ya existe y no lo generó este "
                                   "proceso; no se reemplaza (use --reemplazar para reemplazarlo)\n")
                        .arg(m_ano));
    QCOMPARE(r.out, QString());
    QCOMPARE(lineas(db(), QStringLiteral("ZF"), 2), antes);
    QCOMPARE(conteo(db()), cuentas);

    // With the flag it goes; put back afterwards for the other cases.
    auto volver = qScopeGuard([&] {
        voucher(QStringLiteral("ZF"), 2, marzo(9),
                {VoucherLine::credito(kA, 250.50, QStringLiteral("Abono")), VoucherLine::debito(kB, 250.50)});
    });
    // With the flag the foreign ZF 2 is replaced, and the guard rewrites it afterwards.
    r = runCorvelaCli(args + QStringList{QStringLiteral("--reemplazar")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("Termino Correctamente: comprobante ZF 2")), qPrintable(r.out));
    QVERIFY(lineas(db(), QStringLiteral("ZF"), 2) != antes);
}

QTEST_GUILESS_MAIN(TstAjuste)
#include "tst_ajuste.moc"
