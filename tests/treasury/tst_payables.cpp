#include "CliRunner.h"
#include "Database.h"
#include "Payables.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QSemaphore>
#include <QtTest>

#include <thread>

// Payables and their payment authorisations: the ledger balance, the refresh,
// "Abonar" with its refusals, two users at once, instalments, creating a
// payable and "corvela-cli autorizar".
namespace {

const QString kCia = QStringLiteral("01");
const QString kOtraCia = QStringLiteral("98");
const QString kCuentaCxp = QStringLiteral("23352501");
const QString kGasto = QStringLiteral("51350501");
const QString kBancoContable = QStringLiteral("11100501");
const QString kBanco = QStringLiteral("0011223344");
const QString kBancoOtraCia = QStringLiteral("0099887766");
constexpr double kProveedor = 900398765;    // LLANTAS Y RINES DEL CENTRO S.A.S.
constexpr double kOtroTercero = 900287654;  // ESTACION DE SERVICIO LA AUTOPISTA S.A.S.
constexpr double kNoTercero = 123456789;

SolicitudPago pago(int cxp, double valor)
{
    SolicitudPago s;
    s.compania = kCia;
    s.cxp = cxp;
    s.valor = valor;
    return s;
}

int entero(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    return Db::scalar(db, sql, values).toInt();
}

} // namespace

// A line on the payable's account for a third party and document.
struct Mov
{
    char tipo = 'C';   // 'C' credit (what is owed), 'D' debit (what was paid)
    double valor = 0;
    double nit = 0;
    QString cuenta = kCuentaCxp;
};
Q_DECLARE_METATYPE(Mov)

class TstPayables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ledgerBalance_data();
    void ledgerBalance();
    void stateMachine_data();
    void stateMachine();
    void authorisationRow();
    void creditNoteConcept();
    void refusals_data();
    void refusals();
    void consecutiveAcrossPayables();
    void twoUsersAtOnce_data();
    void twoUsersAtOnce();
    void createPayable();
    void instalments();
    void cliCreatesAndAuthorises();
    void cliRefusals_data();
    void cliRefusals();

private:
    QSqlDatabase db() const { return m_c->db(); }
    QString documento() { return QStringLiteral("TP-%1").arg(++m_doc); }
    // Posts the lines (each balanced against an expense or the bank) under the document.
    void postear(const QString &doc, const QVector<Mov> &movs);
    // A payable of the supplier for the document, created and refreshed.
    int nuevaCxp(const QString &doc, const QString &detalle = QStringLiteral("Honorarios marzo"));
    int conLedger(double credito, const QString &detalle = QStringLiteral("Honorarios marzo"));
    QString pagado(int cxp) const;
    double saldo(int cxp) const;
    int solicitudes(int cxp) const;
    int maxSolicitud() const;

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
    int m_doc = 0;
};

void TstPayables::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("cxp.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = entero(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia});
    QVERIFY(m_ano > 2000);
    QVERIFY(!Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kNoTercero}).isValid());
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kProveedor}).isValid());
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kOtroTercero}).isValid());
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                  "CEDULACONTADOR, ANO) VALUES (?, '11001', 0, 0, 0, ?)"),
             {kOtraCia, QString::number(m_ano)});
    const QString banco = QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, "
                                         "NITTITULAR, CUENTACONTABLE, SUCURSAL, CODIGOCIUDAD, CHEQUEFINAL, ESTADO) "
                                         "VALUES (?, ?, 860034313, 900417238, ?, 'CENTRO', 11001, 100, 'A')");
    Db::exec(db(), banco, {kBanco, kCia, kBancoContable});
    Db::exec(db(), banco, {kBancoOtraCia, kOtraCia, kBancoContable});
}

void TstPayables::postear(const QString &doc, const QVector<Mov> &movs)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("CG");
    v.fecha = QDateTime(QDate(m_ano, 3, 10), QTime(0, 0));
    v.descripcion = QStringLiteral("Causacion ") + doc;
    for (const Mov &m : movs) {
        VoucherLine l = m.tipo == 'C' ? VoucherLine::credito(m.cuenta, m.valor, QStringLiteral("Honorarios"))
                                      : VoucherLine::debito(m.cuenta, m.valor, QStringLiteral("Pago"));
        l.nit = m.nit;
        l.documento = doc;
        v.lineas.append(l);
        v.lineas.append(m.tipo == 'C' ? VoucherLine::debito(kGasto, m.valor, QStringLiteral("Gasto"))
                                      : VoucherLine::credito(kBancoContable, m.valor, QStringLiteral("Banco")));
    }
    VoucherWriter(db(), 1).crear(v);
}

int TstPayables::nuevaCxp(const QString &doc, const QString &detalle)
{
    NuevaCuentaPorPagar n;
    n.compania = kCia;
    n.nit = kProveedor;
    n.documento = doc;
    n.vencimiento = QDateTime(QDate(m_ano, 4, 10), QTime(0, 0));
    n.cuenta = kCuentaCxp;
    n.tipoDocumento = QStringLiteral("CG");
    n.detalle = detalle;
    const ResultadoCxp r = CuentasPorPagar(db(), 1).crear(n);
    if (!r)
        qFatal("no se creó la cuenta por pagar: %s", qPrintable(r.mensaje));
    CuentasPorPagar(db(), 1).refrescar(kCia, r.cxp);
    return r.cxp;
}

int TstPayables::conLedger(double credito, const QString &detalle)
{
    const QString doc = documento();
    postear(doc, {{'C', credito, kProveedor}});
    return nuevaCxp(doc, detalle);
}

QString TstPayables::pagado(int cxp) const
{
    return Db::valueText(Db::scalar(db(), QStringLiteral("SELECT PAGADO FROM CXP WHERE CODIGOCOMPANIA = ? AND "
                                                         "CONSECUTIVO = ?"),
                                    {kCia, cxp}));
}

double TstPayables::saldo(int cxp) const
{
    return Db::scalar(db(), QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                      {kCia, cxp})
        .toDouble();
}

int TstPayables::solicitudes(int cxp) const
{
    return entero(db(), QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CXP = ?"),
                  {kCia, cxp});
}

int TstPayables::maxSolicitud() const
{
    return entero(db(), QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) FROM SOLICITUDCHEQUE WHERE "
                                       "CODIGOCOMPANIA = ?"),
                  {kCia});
}

void TstPayables::ledgerBalance_data()
{
    QTest::addColumn<QVector<Mov>>("movs");
    QTest::addColumn<double>("balance");
    QTest::addColumn<int>("lineas");   // the lines the review lists
    QTest::addColumn<double>("valorCuota");
    QTest::addColumn<double>("saldoCxp");
    QTest::addColumn<QString>("pagadoCxp");
    QTest::newRow("a credit: pending") << QVector<Mov>{{'C', 1000, kProveedor}} << 1000.0 << 1 << 1000.0 << 1000.0
                                       << "N";
    QTest::newRow("partly paid") << QVector<Mov>{{'C', 1000, kProveedor}, {'D', 300, kProveedor}} << 700.0 << 2 << 700.0
                                 << 700.0 << "N";
    QTest::newRow("a NIT that is no third party does not count")
        << QVector<Mov>{{'C', 1000, kProveedor}, {'C', 500, kNoTercero}, {'D', 800, kNoTercero}} << 1000.0 << 1 << 1000.0
        << 1000.0 << "N";
    QTest::newRow("another third party and another account do not count")
        << QVector<Mov>{{'C', 1000, kProveedor}, {'C', 50, kOtroTercero}, {'C', 70, kProveedor, QStringLiteral("23354001")}}
        << 1000.0 << 1 << 1000.0 << 1000.0 << "N";
    QTest::newRow("netting to zero: paid") << QVector<Mov>{{'C', 1000, kProveedor}, {'D', 1000, kProveedor}} << 0.0
                                           << 2 << 0.0 << 0.0 << "S";
    QTest::newRow("a debit: paid, the instalment negative")
        << QVector<Mov>{{'C', 1000, kProveedor}, {'D', 1200, kProveedor}} << -200.0 << 2 << -200.0 << 0.0 << "S";
}

void TstPayables::ledgerBalance()
{
    QFETCH(QVector<Mov>, movs);
    QFETCH(double, balance);
    QFETCH(int, lineas);
    QFETCH(double, valorCuota);
    QFETCH(double, saldoCxp);
    QFETCH(QString, pagadoCxp);
    const QString doc = documento();
    postear(doc, movs);
    const int cxp = nuevaCxp(doc);   // refreshed
    CuentasPorPagar p(db(), 1);
    QCOMPARE(p.saldoContable(kCia, cxp), balance);
    QCOMPARE(p.saldoContable(DocumentoPorPagar{kCia, kProveedor, kCuentaCxp, doc}), balance);
    const QVector<LineaCxp> l = p.lineasContables(kCia, cxp);
    QCOMPARE(l.size(), lineas);
    QCOMPARE(l.at(0).credito, 1000.0);
    QCOMPARE(l.at(0).nit, kProveedor);
    QCOMPARE(l.at(0).nombre, QStringLiteral("LLANTAS Y RINES DEL CENTRO S.A.S."));
    QCOMPARE(l.at(0).documento, doc);
    QCOMPARE(l.at(0).tipoComprobante, QStringLiteral("CG"));
    const std::optional<CuentaPorPagar> c = p.leer(kCia, cxp);
    QVERIFY(c);
    QCOMPARE(c->valorCuota, valorCuota);
    QCOMPARE(c->saldo, saldoCxp);
    QCOMPARE(c->pagado, pagadoCxp);

    // A paid payable (nothing owed in the ledger) is not authorised, even
    // when someone set it pending by hand.
    Db::exec(db(), QStringLiteral("UPDATE CXP SET PAGADO = 'N', SALDO = 1000 WHERE CODIGOCOMPANIA = ? AND "
                                  "CONSECUTIVO = ?"),
             {kCia, cxp});
    SolicitudPago s = pago(cxp, 100);
    const ResultadoCxp r = p.autorizar(s);
    if (balance > 0) {
        QVERIFY2(r.ok, qPrintable(r.mensaje));
    } else {
        QVERIFY(!r.ok);
        QCOMPARE(r.mensaje, QStringLiteral("La cuenta por pagar %1 no tiene saldo en la contabilidad: está pagada")
                                .arg(cxp));
        QCOMPARE(solicitudes(cxp), 0);
    }
}

void TstPayables::stateMachine_data()
{
    // Steps: an amount to authorise, or "refrescar" (the window's refresh from
    // the ledger). Each step's expected refusal, "" when it is written; "%1"
    // stands for the payable's number.
    QTest::addColumn<double>("credito");
    QTest::addColumn<double>("saldoGuardado");   // 0: as refreshed from the ledger
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QString>("pagadoFinal");
    QTest::addColumn<double>("pendienteFinal");
    QTest::addColumn<int>("autorizaciones");
    const QString mayor = QStringLiteral("El Valor Digitado es mayor al Saldo Pendiente");
    const QString negativo = QStringLiteral("El Valor Autorizado es negativo");
    const QString pagada = QStringLiteral("La cuenta por pagar %1 ya está pagada");
    QTest::newRow("999.99 of 1,000 leaves it pending") << 1000.0 << 0.0 << QStringList{"999.99"} << QStringList{""}
                                                       << "N" << 0.01 << 1;
    QTest::newRow("1,000 pays it") << 1000.0 << 0.0 << QStringList{"1000"} << QStringList{""} << "S" << 0.0 << 1;
    QTest::newRow("0.50 is refused as negative") << 1000.0 << 0.0 << QStringList{"0.50"} << QStringList{negativo}
                                                 << "N" << 1000.0 << 0;
    QTest::newRow("a negative amount") << 1000.0 << 0.0 << QStringList{"-5"} << QStringList{negativo} << "N" << 1000.0
                                       << 0;
    QTest::newRow("more than pending") << 1000.0 << 0.0 << QStringList{"1000.01"} << QStringList{mayor} << "N"
                                       << 1000.0 << 0;
    QTest::newRow("600 then 600: the second refused") << 1000.0 << 0.0 << QStringList{"600", "600"}
                                                      << QStringList{"", mayor} << "N" << 400.0 << 1;
    QTest::newRow("600 then 400: paid") << 1000.0 << 0.0 << QStringList{"600", "400"} << QStringList{"", ""} << "S"
                                        << 0.0 << 2;
    QTest::newRow("paid: nothing more") << 1000.0 << 0.0 << QStringList{"1000", "1"} << QStringList{"", pagada} << "S"
                                        << 0.0 << 1;
    QTest::newRow("a refresh makes it pending but never pays it twice")
        << 1000.0 << 0.0 << QStringList{"1000", "refrescar", "1"} << QStringList{"", "", mayor} << "N" << 0.0 << 1;
    QTest::newRow("the balance shown at two decimals pays it") << 1000.0 << 999.995 << QStringList{"1000"}
                                                               << QStringList{""} << "S" << 0.0 << 1;
    QTest::newRow("a cent above the balance shown") << 1000.0 << 999.994 << QStringList{"1000"} << QStringList{mayor}
                                                    << "N" << 999.99 << 0;
}

void TstPayables::stateMachine()
{
    QFETCH(double, credito);
    QFETCH(double, saldoGuardado);
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, esperado);
    QFETCH(QString, pagadoFinal);
    QFETCH(double, pendienteFinal);
    QFETCH(int, autorizaciones);
    const int cxp = conLedger(credito);
    if (saldoGuardado != 0)
        Db::exec(db(), QStringLiteral("UPDATE CXP SET SALDO = ?, VALORCUOTA = ? WHERE CODIGOCOMPANIA = ? AND "
                                      "CONSECUTIVO = ?"),
                 {saldoGuardado, saldoGuardado, kCia, cxp});
    CuentasPorPagar p(db(), 1);
    for (int i = 0; i < pasos.size(); ++i) {
        if (pasos.at(i) == QLatin1String("refrescar")) {
            p.refrescar(kCia, cxp);
            continue;
        }
        const int antes = maxSolicitud();
        const ResultadoCxp r = p.autorizar(pago(cxp, pasos.at(i).toDouble()));
        const QString e = esperado.at(i).contains(QLatin1String("%1")) ? esperado.at(i).arg(cxp) : esperado.at(i);
        QCOMPARE(r.mensaje, e);
        QCOMPARE(r.ok, e.isEmpty());
        QCOMPARE(maxSolicitud(), r.ok ? antes + 1 : antes);
        if (r.ok)
            QCOMPARE(r.numero, antes + 1);
    }
    QCOMPARE(pagado(cxp), pagadoFinal);
    QCOMPARE(p.pendiente(kCia, cxp), pendienteFinal);
    QCOMPARE(solicitudes(cxp), autorizaciones);
    // Authorising never lowers SALDO.
    QCOMPARE(saldo(cxp), saldoGuardado != 0 ? saldoGuardado : credito);
}

void TstPayables::authorisationRow()
{
    const int cxp = conLedger(1000, QStringLiteral("Honorarios abril"));
    Db::exec(db(), QStringLiteral("UPDATE CXP SET PLACA = 'ABC123', CODIGOCENTROCOSTO = 'ADM' WHERE CODIGOCOMPANIA = ? "
                                  "AND CONSECUTIVO = ?"),
             {kCia, cxp});
    const QString doc = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT NUMERODOCUMENTO FROM CXP WHERE "
                                                                      "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                                                 {kCia, cxp}));
    const int antes = maxSolicitud();
    SolicitudPago s = pago(cxp, 400);
    s.textoValor = QStringLiteral("400,00");
    s.beneficiario = kOtroTercero;
    s.concepto = QStringLiteral("Abono honorarios");
    s.cuentaBancaria = kBanco;
    s.dispersion = true;
    const QDateTime desde = QDateTime::currentDateTime().addSecs(-1);
    const ResultadoCxp r = CuentasPorPagar(db(), 1).autorizar(s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.numero, antes + 1);
    QCOMPARE(r.valor, 400.0);
    QCOMPARE(r.pendiente, 600.0);
    QVERIFY(!r.pagada);
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NIT, NIT1, FECHA, VALOR, CONCEPTO, STATUS, CUENTA, EGRESO, "
                                                "DOCUMENTO, CODIGOCENTROCOSTO, CXP, NC, CUENTABANCARIA, PLACA FROM "
                                                "SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, r.numero});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), kProveedor);
    QCOMPARE(q.value(1).toDouble(), kOtroTercero);
    QVERIFY(q.value(2).toDateTime() >= desde);
    QCOMPARE(q.value(3).toDouble(), 400.0);
    QCOMPARE(Db::text(q, 4), QStringLiteral("Abono honorarios"));
    QCOMPARE(Db::text(q, 5), QStringLiteral("D"));
    QCOMPARE(Db::text(q, 6), kCuentaCxp);
    QCOMPARE(q.value(7).toInt(), 0);
    QCOMPARE(Db::text(q, 8), doc);
    QCOMPARE(Db::text(q, 9), QStringLiteral("ADM"));
    QCOMPARE(q.value(10).toInt(), cxp);
    QCOMPARE(Db::text(q, 11), QStringLiteral("N"));
    QCOMPARE(Db::text(q, 12), kBanco);
    QCOMPARE(Db::text(q, 13), QStringLiteral("ABC123"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION = ?"),
                        {QStringLiteral("Autiriza Pago 01-400,00-900287654-Abono honorarios-")})
                 .toInt(),
             1);

    // Without a concept typed the payable's detail is the concept; pending "N".
    const ResultadoCxp r2 = CuentasPorPagar(db(), 1).autorizar(pago(cxp, 600));
    QVERIFY2(r2.ok, qPrintable(r2.mensaje));
    QVERIFY(r2.pagada);
    QSqlQuery q2 = Db::exec(db(), QStringLiteral("SELECT CONCEPTO, STATUS, NIT1 FROM SOLICITUDCHEQUE WHERE "
                                                 "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                            {kCia, r2.numero});
    QVERIFY(q2.next());
    QCOMPARE(Db::text(q2, 0), QStringLiteral("Honorarios abril"));
    QCOMPARE(Db::text(q2, 1), QStringLiteral("N"));
    QCOMPARE(q2.value(2).toDouble(), kProveedor);
    QCOMPARE(pagado(cxp), QStringLiteral("S"));
}

void TstPayables::creditNoteConcept()
{
    const int cxp = conLedger(250, QStringLiteral("Nota credito devolucion"));
    Db::exec(db(), QStringLiteral("UPDATE CXP SET NC = 'S' WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, cxp});
    SolicitudPago s = pago(cxp, 250);
    s.concepto = QStringLiteral("Otro concepto escrito");
    const ResultadoCxp r = CuentasPorPagar(db(), 1).autorizar(s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CONCEPTO, NC FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                                "CONSECUTIVO = ?"),
                           {kCia, r.numero});
    QVERIFY(q.next());
    QCOMPARE(Db::text(q, 0), QStringLiteral("Nota credito devolucion"));
    QCOMPARE(Db::text(q, 1), QStringLiteral("S"));
}

void TstPayables::refusals_data()
{
    QTest::addColumn<double>("beneficiario");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<int>("otroCxp");   // added to the payable's number
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("a beneficiary that is no third party")
        << kNoTercero << QString() << 0 << QStringLiteral("El beneficiario 123456789 no está registrado en Terceros");
    QTest::newRow("a bank account of another company")
        << 0.0 << kBancoOtraCia << 0 << QStringLiteral("La cuenta bancaria 0099887766 no es de la compañía 01");
    QTest::newRow("an unknown bank account") << 0.0 << QStringLiteral("555") << 0
                                             << QStringLiteral("La cuenta bancaria 555 no es de la compañía 01");
    QTest::newRow("a payable that does not exist") << 0.0 << QString() << 100000
                                                   << QStringLiteral("No existe la cuenta por pagar %1");
}

void TstPayables::refusals()
{
    QFETCH(double, beneficiario);
    QFETCH(QString, banco);
    QFETCH(int, otroCxp);
    QFETCH(QString, mensaje);
    const int cxp = conLedger(1000);
    const int antes = maxSolicitud();
    SolicitudPago s = pago(cxp + otroCxp, 1000);
    s.beneficiario = beneficiario;
    s.cuentaBancaria = banco;
    const ResultadoCxp r = CuentasPorPagar(db(), 1).autorizar(s);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, mensaje.contains(QLatin1String("%1")) ? mensaje.arg(cxp + otroCxp) : mensaje);
    QCOMPARE(maxSolicitud(), antes);
    QCOMPARE(pagado(cxp), QStringLiteral("N"));
}

void TstPayables::consecutiveAcrossPayables()
{
    const int a = conLedger(500);
    const int b = conLedger(700);
    QCOMPARE(b, a + 1);
    const int antes = maxSolicitud();
    CuentasPorPagar p(db(), 1);
    QCOMPARE(p.autorizar(pago(a, 100)).numero, antes + 1);
    QCOMPARE(p.autorizar(pago(b, 100)).numero, antes + 2);
    QCOMPARE(p.autorizar(pago(a, 100)).numero, antes + 3);
    // Another company's authorisations have numbers of their own.
    QCOMPARE(entero(db(), QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ?"), {kOtraCia}), 0);
}

void TstPayables::twoUsersAtOnce_data()
{
    QTest::addColumn<bool>("mismaCxp");
    QTest::addColumn<double>("valorA");
    QTest::addColumn<double>("valorB");
    QTest::addColumn<QString>("mensajeB");   // "": B's authorisation is written too
    QTest::newRow("both the whole balance") << true << 1000.0 << 1000.0
                                            << QStringLiteral("La cuenta por pagar %1 ya está pagada");
    QTest::newRow("600 each of 1,000") << true << 600.0 << 600.0
                                       << QStringLiteral("El Valor Digitado es mayor al Saldo Pendiente");
    QTest::newRow("two payables: numbers one after the other") << false << 1000.0 << 1000.0 << QString();
}

void TstPayables::twoUsersAtOnce()
{
    QFETCH(bool, mismaCxp);
    QFETCH(double, valorA);
    QFETCH(double, valorB);
    QFETCH(QString, mensajeB);
    // User A holds the rows, checked and locked, while user B starts an
    // authorisation of the same company; B started before A wrote, so B
    // meets A's locks and starts again with what A wrote.
    const int cxpA = conLedger(1000);
    const int cxpB = mismaCxp ? cxpA : conLedger(1000);
    const int antes = maxSolicitud();
    QSemaphore aTieneLaFila, bEmpezo;
    ResultadoCxp ra, rb;
    std::atomic<bool> aEsperoDeMas{false}, bEsperoDeMas{false};
    std::atomic<int> intentosB{0};
    auto usuario = [&](int id) {
        const QString nombre = QStringLiteral("usuario-%1").arg(id);
        {
            QSqlDatabase c = Db::open(nombre, m_path);
            CuentasPorPagar p(c, id);
            bool primera = true;
            if (id == 1) {
                p.antesDeEscribir = [&] {
                    aTieneLaFila.release();
                    if (!bEmpezo.tryAcquire(1, 60000))
                        aEsperoDeMas = true;
                };
                ra = p.autorizar(pago(cxpA, valorA));
            } else {
                p.alEmpezar = [&] {
                    ++intentosB;
                    if (!std::exchange(primera, false))
                        return;
                    if (!aTieneLaFila.tryAcquire(1, 60000))
                        bEsperoDeMas = true;
                    bEmpezo.release();
                };
                rb = p.autorizar(pago(cxpB, valorB));
            }
        }
        Db::close(nombre);
    };
    std::thread a(usuario, 1), b(usuario, 2);
    a.join();
    b.join();
    QVERIFY(!aEsperoDeMas);
    QVERIFY(!bEsperoDeMas);
    QVERIFY2(ra.ok, qPrintable(ra.mensaje + QLatin1Char(' ') + ra.causa));
    QCOMPARE(ra.numero, antes + 1);
    QVERIFY(intentosB.load() >= 2);   // B met A's lock and started again with A's rows
    QCOMPARE(rb.mensaje, mensajeB.contains(QLatin1String("%1")) ? mensajeB.arg(cxpB) : mensajeB);
    QCOMPARE(rb.ok, mensajeB.isEmpty());
    if (rb.ok)
        QCOMPARE(rb.numero, antes + 2);
    QCOMPARE(maxSolicitud(), rb.ok ? antes + 2 : antes + 1);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALOR) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                             "CXP = ?"),
                        {kCia, cxpA})
                 .toDouble(),
             mismaCxp ? valorA : 1000.0);
}

void TstPayables::createPayable()
{
    const int siguiente = entero(db(), QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM CXP WHERE "
                                                      "CODIGOCOMPANIA = ?"),
                                 {kCia});
    NuevaCuentaPorPagar n;
    n.compania = kCia;
    n.consecutivo = siguiente + 50;
    n.nit = kProveedor;
    n.documento = QStringLiteral("FV-900");
    n.vencimiento = QDateTime(QDate(m_ano, 5, 31), QTime(0, 0));
    n.cuenta = kCuentaCxp;
    n.tipoDocumento = QStringLiteral("CG");
    n.detalle = QStringLiteral("Factura de llantas");
    CuentasPorPagar p(db(), 1);
    const ResultadoCxp r = p.crear(n);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.cxp, siguiente + 50);
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NUMERODOCUMENTO, NIT, CUENTACAUSADA, CODIGOTIPODOCUMENTO, "
                                                "DETALLE, NITAUTORIZACION, CAUSADO, PAGADO, NC, NUMEROCOTAS, FECHA, "
                                                "FECHAPAGO, FECHAVENCIMIENTO FROM CXP WHERE CODIGOCOMPANIA = ? AND "
                                                "CONSECUTIVO = ?"),
                           {kCia, r.cxp});
    QVERIFY(q.next());
    QCOMPARE(Db::text(q, 0), QStringLiteral("FV-900"));
    QCOMPARE(q.value(1).toDouble(), kProveedor);
    QCOMPARE(Db::text(q, 2), kCuentaCxp);
    QCOMPARE(Db::text(q, 3), QStringLiteral("CG"));
    QCOMPARE(Db::text(q, 4), QStringLiteral("Factura de llantas"));
    QCOMPARE(q.value(5).toDouble(), 1.0);
    QCOMPARE(Db::text(q, 6), QStringLiteral("S"));
    QCOMPARE(Db::text(q, 7), QStringLiteral("N"));
    QCOMPARE(Db::text(q, 8), QStringLiteral("N"));
    QCOMPARE(q.value(9).toInt(), 1);
    for (int i : {10, 11, 12})
        QCOMPARE(q.value(i).toDate(), QDate(m_ano, 5, 31));

    // The same number again, a NIT that is no third party, an unknown voucher type.
    QCOMPARE(p.crear(n).mensaje, QStringLiteral("Ya existe la cuenta por pagar %1").arg(siguiente + 50));
    n.consecutivo = 0;
    n.nit = kNoTercero;
    QCOMPARE(p.crear(n).mensaje, QStringLiteral("El NIT 123456789 no está registrado en Terceros"));
    n.nit = kProveedor;
    n.tipoDocumento = QStringLiteral("QQ");
    QCOMPARE(p.crear(n).mensaje, QStringLiteral("No existe el tipo de comprobante QQ"));
    // Without a number it takes the next one.
    n.tipoDocumento = QStringLiteral("CG");
    QCOMPARE(p.crear(n).cxp, siguiente + 51);
}

void TstPayables::instalments()
{
    const int cxp = conLedger(900);
    const int otro = conLedger(100);
    // The egress writes them: one per authorisation it pays.
    const QString abono = QStringLiteral("INSERT INTO CXPABONOS (CODIGOCOMPANIA, CONSECUTIVO, NUMEROABONO, VALOR, FECHA, "
                                         "SOLICITUDCHEQUE, CODIGOEMPRESAINTER) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Db::exec(db(), abono, {kCia, cxp, 2, 500.0, QDateTime(QDate(m_ano, 3, 20), QTime(0, 0)), 41, kCia});
    Db::exec(db(), abono, {kCia, cxp, 1, 300.0, QDateTime(QDate(m_ano, 3, 15), QTime(0, 0)), 40, kCia});
    Db::exec(db(), abono, {kCia, otro, 1, 100.0, QDateTime(QDate(m_ano, 3, 15), QTime(0, 0)), 42, kCia});
    CuentasPorPagar p(db(), 1);
    QVector<AbonoCxp> lista = p.abonos(kCia, cxp);
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista.at(0).numero, 1);
    QCOMPARE(lista.at(0).valor, 300.0);
    QCOMPARE(lista.at(0).fecha.date(), QDate(m_ano, 3, 15));
    QCOMPARE(lista.at(0).solicitudCheque, 40);
    QCOMPARE(lista.at(0).empresa, kCia);
    QCOMPARE(lista.at(1).numero, 2);
    QCOMPARE(lista.at(1).valor, 500.0);

    QVERIFY(p.borrarAbono(kCia, cxp, 1));
    QVERIFY(!p.borrarAbono(kCia, cxp, 1));
    lista = p.abonos(kCia, cxp);
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista.at(0).numero, 2);
    QCOMPARE(p.abonos(kCia, otro).size(), 1);   // another payable's instalment stays
}

void TstPayables::cliCreatesAndAuthorises()
{
    const QString doc = documento();
    postear(doc, {{'C', 1000, kProveedor}});
    const int antes = maxSolicitud();
    const QStringList base{QStringLiteral("autorizar"), m_path,       QStringLiteral("--compania"), kCia,
                           QStringLiteral("--nit"),     "900398765",  QStringLiteral("--cuenta"),   kCuentaCxp,
                           QStringLiteral("--documento"), doc};
    CliRun r = runCorvelaCli(base + QStringList{"--valor", "400", "--banco", kBanco});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The payable made for the document takes the purchase documents'
    // numbering; whatever number that is, it belongs to this document alone.
    const int cxp = entero(db(), QStringLiteral("SELECT CONSECUTIVO FROM CXP WHERE CODIGOCOMPANIA = ? AND "
                                                "NUMERODOCUMENTO = ?"),
                           {kCia, doc});
    QVERIFY(cxp > 0);
    QCOMPARE(entero(db(), QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                    {kCia, cxp}),
             1);
    QCOMPARE(r.out, QStringLiteral("Autorización %1: 400,00 de la cuenta por pagar %2; queda pendiente 600,00\n")
                        .arg(antes + 1)
                        .arg(cxp));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NUMERODOCUMENTO, NIT, CUENTACAUSADA, CODIGOTIPODOCUMENTO, "
                                                "SALDO, VALORCUOTA, PAGADO, CAUSADO, NITAUTORIZACION, FECHA FROM CXP "
                                                "WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, cxp});
    QVERIFY(q.next());
    QCOMPARE(Db::text(q, 0), doc);
    QCOMPARE(q.value(1).toDouble(), kProveedor);
    QCOMPARE(Db::text(q, 2), kCuentaCxp);
    QCOMPARE(Db::text(q, 3), QStringLiteral("CG"));
    QCOMPARE(q.value(4).toDouble(), 1000.0);
    QCOMPARE(q.value(5).toDouble(), 1000.0);
    QCOMPARE(Db::text(q, 6), QStringLiteral("N"));
    QCOMPARE(Db::text(q, 7), QStringLiteral("S"));
    QCOMPARE(q.value(8).toDouble(), 1.0);
    QCOMPARE(q.value(9).toDate(), QDate(m_ano, 3, 10));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CUENTABANCARIA FROM SOLICITUDCHEQUE WHERE "
                                                           "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                                      {kCia, antes + 1})),
             kBanco);

    // The second run finds the payable; the rest pays it; then nothing is left.
    r = runCorvelaCli(base + QStringList{"--valor", "600,00", "--dispersion"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("Autorización %1: 600,00 de la cuenta por pagar %2; queda pendiente 0,00\n")
                        .arg(antes + 2)
                        .arg(cxp));
    QCOMPARE(pagado(cxp), QStringLiteral("S"));
    QCOMPARE(entero(db(), QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ? AND NUMERODOCUMENTO = ?"),
                    {kCia, doc}),
             1);
    r = runCorvelaCli(base + QStringList{"--valor", "1"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: El Valor Digitado es mayor al Saldo Pendiente\n"));
    QCOMPARE(r.out, QString());
    QCOMPARE(maxSolicitud(), antes + 2);
}

void TstPayables::cliRefusals_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("error");
    QTest::newRow("unreadable amount") << QStringList{"--valor", "10x0"}
                                       << "Error: '10x0' no es un valor válido: use solo dígitos, puntos de miles y "
                                          "coma decimal (1.500,50)\n";
    QTest::newRow("below one") << QStringList{"--valor", "0,50"} << "Error: El Valor Autorizado es negativo\n";
    QTest::newRow("bank account of another company")
        << QStringList{"--valor", "10", "--banco", kBancoOtraCia}
        << "Error: La cuenta bancaria 0099887766 no es de la compañía 01\n";
    QTest::newRow("beneficiary no third party") << QStringList{"--valor", "10", "--beneficiario", "123456789"}
                                                << "Error: El beneficiario 123456789 no está registrado en Terceros\n";
    QTest::newRow("nothing owed in the ledger") << QStringList{"--valor", "10", "--documento", "NO-HAY"}
                                                << "Error: La contabilidad no muestra saldo por pagar en la cuenta "
                                                   "23352501, documento NO-HAY, NIT 900398765\n";
}

void TstPayables::cliRefusals()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, error);
    const QString doc = documento();
    postear(doc, {{'C', 1000, kProveedor}});
    const int cxps = entero(db(), QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ?"), {kCia});
    const int antes = maxSolicitud();
    QStringList args{QStringLiteral("autorizar"), m_path, QStringLiteral("--compania"), kCia, QStringLiteral("--nit"),
                     "900398765", QStringLiteral("--cuenta"), kCuentaCxp};
    if (!extra.contains(QStringLiteral("--documento")))
        args << QStringLiteral("--documento") << doc;
    const CliRun r = runCorvelaCli(args + extra);
    QCOMPARE(r.err, error);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    // Nothing written: no authorisation, and no payable either.
    QCOMPARE(maxSolicitud(), antes);
    QCOMPARE(entero(db(), QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ?"), {kCia}), cxps);
}

QTEST_GUILESS_MAIN(TstPayables)
#include "tst_payables.moc"
