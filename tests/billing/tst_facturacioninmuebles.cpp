/*
 * Tests the monthly property billing run, its reports and slips, the student pension voucher, the
 * vehicle statement and the command-line tool against one demo accounting database created once.
 * Before every slot, init deletes all FAI vouchers, lines and receivables and sets every
 * contract's invoice number back to 0, so each slot starts unbilled. asientos takes a text
 * snapshot of the booked lines and receivables that slots compare across runs. Slots that change
 * demo rows or the company year put them back before their assertions, and the command-line slot
 * closes the shared connection while the tool runs, then reopens it.
 */
#include "CliRunner.h"
#include "FallaInyectada.h"
#include "ExtractoVehiculos.h"
#include "Inmuebles.h"
#include "InmueblesReport.h"
#include "Pensiones.h"
#include "Sinks.h"
#include "TestDb.h"
#include "Format.h"

#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

// The monthly run over the demo's contracts: what it books, what a second
// run replaces, what a failure leaves, the slips a bank reader scans, and
// the students' monthly voucher.
class TstFacturacionInmuebles : public QObject
{
    Q_OBJECT

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_con;
    QSqlDatabase db() const { return m_con->db(); }

    // ANO is read as text and converted; pensionesDeDiciembre stores it as a string.
    int ano() const { return Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"))).toInt(); }

    // Every run in this suite bills 1 March of the company's year and books the invoices.
    Inmuebles::Facturador::Opciones opciones() const
    {
        Inmuebles::Facturador::Opciones o;
        o.fecha = QDate(ano(), 3, 1);
        o.contabilizar = true;
        return o;
    }

    // Every line and receivable of the invoices, without the recording time.
    QStringList asientos() const
    {
        QStringList r;
        QSqlQuery q = Db::exec(db(), QStringLiteral(
            "SELECT NUMEROCOMPROBANTE, ITEM, CUENTA, TIPO, VALOR, NIT, DETALLE, DOCUMENTO FROM MOVIMIENTOCONTABLE "
            "WHERE CODIGOCOMPANIA = '01' AND CODIGOTIPOCOMPROBANTE = 'FAI' ORDER BY NUMEROCOMPROBANTE, ITEM"));
        while (Db::next(q)) {
            QStringList c;
            // Eight columns per line, joined with '|', ordered by voucher and item so two
            // snapshots compare line by line.
            for (int i = 0; i < 8; ++i)
                c << Db::valueText(q.value(i));
            r << c.join(QLatin1Char('|'));
        }
        // Receivables of every document type for company 01, not only FAI, so a run that touched
        // another document's receivable would change the snapshot.
        QSqlQuery x = Db::exec(db(), QStringLiteral(
            "SELECT CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, VALOR, APAGAR, CUENTACAUSADA, DETALLE, STATUS FROM CXC "
            "WHERE CODIGOCOMPANIA = '01' ORDER BY CONSECUTIVO"));
        while (Db::next(x)) {
            QStringList c;
            for (int i = 0; i < 8; ++i)
                c << Db::valueText(x.value(i));
            // The "CXC|" prefix marks receivable rows apart from voucher lines.
            r << QStringLiteral("CXC|") + c.join(QLatin1Char('|'));
        }
        return r;
    }

    // The optional list binds the ? placeholders of sql.
    int contar(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }

    void borrarFacturas()
    {
        // All four statements commit together; setting FACTURA to 0 marks every contract as having
        // no invoice number.
        Db::Transaction t(db());
        Db::exec(db(), QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'FAI'"));
        Db::exec(db(), QStringLiteral("DELETE FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'FAI'"));
        Db::exec(db(), QStringLiteral("DELETE FROM CXC WHERE CODIGOTIPODOCUMENTO = 'FAI'"));
        Db::exec(db(), QStringLiteral("UPDATE INMUEBLES SET FACTURA = 0"));
        t.commit();
    }

private slots:
    void initTestCase()
    {
        m_path = TestDb::newAccounting(QStringLiteral("inmuebles.fdb"), true);
        m_con = std::make_unique<TestDb::Connection>(m_path);
    }
    void init() { borrarFacturas(); }

    void asientoDeUnContratoDeTercero()
    {
        Inmuebles::Facturador f(db(), 1);
        const auto r = f.facturar(opciones(), {});
        QCOMPARE(r.fallidas, 0);
        QCOMPARE(r.facturadas, 11);   // the ended contract is not billed
        // Contract 9 (another owner's): rent 1,000,000 and fee 200,000 at 19 %, 3.5 % withheld on the rent
        QCOMPARE(contar(QStringLiteral("SELECT FACTURA FROM INMUEBLES WHERE CONSECUTIVO = 9")), 9);
        QSqlQuery q = Db::exec(db(), QStringLiteral(
            "SELECT CUENTA, TIPO, VALOR FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'FAI' AND "
            "NUMEROCOMPROBANTE = 9 ORDER BY ITEM"));
        QStringList lineas;
        while (Db::next(q))
            lineas << Db::text(q, 0) + QLatin1Char(' ') + Db::text(q, 1) + QLatin1Char(' ') + QString::number(Db::number(q, 2), 'f', 0);
        // Debits 1,396,000 + 35,000 (3.5 % of the 1,000,000 rent) equal credits 1,000,000 +
        // 200,000 + 190,000 (19 % of the rent) + 38,000 (19 % of the fee) + 3,000 = 1,431,000; the
        // receivable is 1,431,000 − 35,000.
        QCOMPARE(lineas, (QStringList{QStringLiteral("13809501 D 1396000"), QStringLiteral("13551501 D 35000"),
                                      QStringLiteral("28150510 C 1000000"), QStringLiteral("41550502 C 200000"),
                                      QStringLiteral("24080201 C 190000"), QStringLiteral("24080201 C 38000"),
                                      QStringLiteral("41550503 C 3000")}));
        QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral(
                     "SELECT VALOR FROM CXC WHERE CODIGOTIPODOCUMENTO = 'FAI' AND NUMERODOCUMENTO = '9'"))),
                 QStringLiteral("1396000"));
        // Contract 1 is the agency's own: its receivable is the own-rent account
        QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral(
                     "SELECT CUENTACAUSADA FROM CXC WHERE CODIGOTIPODOCUMENTO = 'FAI' AND NUMERODOCUMENTO = '1'"))),
                 QStringLiteral("13809502"));
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM INMUEBLES WHERE CONSECUTIVO = 10 AND FACTURA = 0")), 1);
    }

    void dosVecesConReemplazoEsLoMismo()
    {
        Inmuebles::Facturador f(db(), 1);
        f.facturar(opciones(), {});
        const QStringList primera = asientos();
        // Guards against two empty snapshots comparing equal.
        QVERIFY(primera.size() > 60);
        QString preguntado;
        // The second run hits booked numbers, so it asks; accepting replaces them, and the
        // snapshot must come out identical, receivable numbers included.
        const auto r = f.facturar(opciones(), [&](const QString &p) {
            preguntado = p;
            return true;
        });
        QCOMPARE(r.fallidas, 0);
        QVERIFY2(preguntado.contains(QStringLiteral("1, 2, 3")), qPrintable(preguntado));
        QCOMPARE(asientos(), primera);
    }

    void sinConfirmarNoEscribeNada()
    {
        Inmuebles::Facturador f(db(), 1);
        // The database was just cleared, so nothing collides and no callback is needed.
        f.facturar(opciones(), {});
        const QStringList antes = asientos();
        // With the counter at 100 the next run numbers from 101, so it also needs no confirmation.
        Db::exec(db(), QStringLiteral("UPDATE INMUEBLESCUENTAS SET CONSECUTIVOFACTURA = 100"));
        f.facturar(opciones(), {});   // numbers 101.. are new: nothing to ask
        // Resetting the counter makes the next run reuse numbers 1.., which are booked; declining
        // then makes facturar throw.
        Db::exec(db(), QStringLiteral("UPDATE INMUEBLESCUENTAS SET CONSECUTIVOFACTURA = 0"));
        const QStringList conCien = asientos();
        QVERIFY_THROWS_EXCEPTION(Inmuebles::Error, f.facturar(opciones(), [](const QString &) { return false; }));
        QCOMPARE(asientos(), conCien);
        // Contract 1 keeps the number 101 from the run before the declined one.
        QCOMPARE(contar(QStringLiteral("SELECT FACTURA FROM INMUEBLES WHERE CONSECUTIVO = 1")), 101);
        // After the two runs both 1.. and 101.. are booked, so the snapshot grew.
        QVERIFY(antes.size() < conCien.size());
    }

    void unaFallaDejaLosDemas()
    {
        Inmuebles::Facturador f(db(), 1);
        // Read as double and passed as qint64 so the condition compares whole numbers.
        const double inquilino5 = Db::scalar(db(), QStringLiteral("SELECT ARRENDATARIO FROM INMUEBLES WHERE CONSECUTIVO = 5")).toDouble();
        Inmuebles::Facturador::Resultado r;
        {
            // The braces limit the injected failure to this one run; its condition matches only
            // receivable inserts for contract 5's tenant.
            FallaInyectada falla(db(), QStringLiteral("CXC"), QStringLiteral("INSERT"),
                                 QStringLiteral("NEW.NITCLIENTE = %1").arg(qint64(inquilino5)));
            r = f.facturar(opciones(), {});
        }
        QCOMPARE(r.fallidas, 1);
        QCOMPARE(r.facturadas, 10);
        // Result lines follow contract order, so index 4 is contract 5.
        QCOMPARE(r.lineas[4].contrato, 5);
        QVERIFY(!r.lineas[4].ok);
        QVERIFY(r.lineas[4].mensaje.contains(QStringLiteral("falla de prueba")));
        // That contract untouched: no voucher, no receivable, no invoice number
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'FAI' AND NUMEROCOMPROBANTE = 5")), 0);
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'FAI' AND NUMEROCOMPROBANTE = 5")), 0);
        // Its invoice number stays 0.
        QCOMPARE(contar(QStringLiteral("SELECT FACTURA FROM INMUEBLES WHERE CONSECUTIVO = 5")), 0);
        // The others booked, the ones after it too
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'FAI'")), 10);
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CXC WHERE CODIGOTIPODOCUMENTO = 'FAI'")), 10);
        // The last contract still gets 11, so the failed contract's number is not passed to a
        // later one.
        QCOMPARE(contar(QStringLiteral("SELECT FACTURA FROM INMUEBLES WHERE CONSECUTIVO = 12")), 11);
    }

    void laCarteraDeOtrosDocumentosQuedaIntacta()
    {
        // A receipt's receivable that holds number 3 of the shared counter
        const int libre = contar(QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM CXC WHERE CODIGOCOMPANIA = '01'"));
        Db::exec(db(), QStringLiteral("UPDATE CXC SET CONSECUTIVO = ? WHERE CODIGOCOMPANIA = '01' AND CONSECUTIVO = 3"), {libre});
        // Consecutive 3 now belongs to an RC receivable that billing must leave alone while its
        // own invoice 3 is booked and then replaced.
        Db::exec(db(), QStringLiteral(
            "INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, VALOR, APAGAR, CODIGOTIPODOCUMENTO) "
            "VALUES ('01', 3, '3', 999, 5000, 5000, 'RC')"));
        Inmuebles::Facturador f(db(), 1);
        f.facturar(opciones(), {});
        f.facturar(opciones(), [](const QString &) { return true; });
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CXC WHERE CONSECUTIVO = 3 AND CODIGOTIPODOCUMENTO = 'RC' AND NITCLIENTE = 999")), 1);
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CXC WHERE CODIGOTIPODOCUMENTO = 'FAI' AND NUMERODOCUMENTO = '3'")), 1);
        // Needed because init deletes only FAI rows; the moved row stays at its new consecutive.
        Db::exec(db(), QStringLiteral("DELETE FROM CXC WHERE CODIGOTIPODOCUMENTO = 'RC' AND NITCLIENTE = 999"));
    }

    void unaFacturaConAbonosNoSeReemplaza()
    {
        Inmuebles::Facturador f(db(), 1);
        f.facturar(opciones(), {});
        // A pending amount below the invoice value means payments were applied, so the replacing
        // run must refuse this invoice.
        Db::exec(db(), QStringLiteral("UPDATE CXC SET APAGAR = 1000 WHERE CODIGOTIPODOCUMENTO = 'FAI' AND NUMERODOCUMENTO = '2'"));
        const auto r = f.facturar(opciones(), [](const QString &) { return true; });
        QCOMPARE(r.fallidas, 1);
        // Index 1 is contract 2; the invoice keeps its pending 1000.
        QVERIFY(r.lineas[1].mensaje.contains(QStringLiteral("abonos")));
        QCOMPARE(contar(QStringLiteral("SELECT APAGAR FROM CXC WHERE CODIGOTIPODOCUMENTO = 'FAI' AND NUMERODOCUMENTO = '2'")), 1000);
    }

    void losRecibosDelMesSeLeenEnElBanco()
    {
        // The slot needs zbarimg on PATH to read the rendered codes.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(), "zbarimg (zbar-tools) is needed");
        Inmuebles::Facturador f(db(), 1);
        const auto r = f.facturar(opciones(), {});
        QVector<InmueblesReport::Pagina> paginas;
        // Builds the slips for the invoice range just booked and also returns the codes printed on
        // each page.
        BalanceReports::Informe inf = InmueblesReport::facturas(db(), opciones().fecha, QStringLiteral("Arrendamiento Mes de"),
                                                                r.primero, r.ultimo, &paginas);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // 300 dpi, one PNG per page: 11 pages for 11 invoices.
        Rpt::ImageSink sink(dir.filePath(QStringLiteral("f.png")), 300);
        QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
        QCOMPARE(sink.files().size(), 11);
        QCOMPARE(paginas.size(), 11);
        // ASCII GS (0x1D), which zbarimg outputs in place of FNC1.
        const QString gs = QStringLiteral("\x1d");
        const QString anoTxt = QString::number(ano());
        for (int i = 0; i < paginas.size(); ++i) {
            QProcess z;
            // --raw prints only the decoded data and -q drops the summary; each read may take up
            // to 60 s.
            z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), sink.files().at(i)});
            QVERIFY(z.waitForFinished(60000));
            // One line per code on the page, sorted because print order is not assumed.
            QStringList leidos = QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            leidos.sort();
            // What the bank's reader must get: the element strings, FNC1 sent as GS
            const double nit = Db::scalar(db(), QStringLiteral("SELECT ARRENDATARIO FROM INMUEBLES WHERE CONSECUTIVO = ?"),
                                          {paginas[i].contrato}).toDouble();
            QStringList esperados;
            for (const PaymentSlipCode &c : paginas[i].codigo) {
                // The notation writes FNC1 as "\1"; replacing it with GS gives what the scanner
                // outputs.
                esperados << QString(c.notation).replace(QStringLiteral("\\1"), gs);
                // Each code starts with the fixed (415) element, then (8020) and the tenant's id
                // zero-padded to 12 digits, e.g. 80308353 → 000080308353.
                QVERIFY(c.notation.startsWith(QStringLiteral("4157701234567890") + QStringLiteral("8020")
                                              + QStringLiteral("%1").arg(qint64(nit), 12, 10, QLatin1Char('0'))));
            }
            esperados.sort();
            QCOMPARE(leidos, esperados);
            if (paginas[i].contrato == 9) {
                // Tenant 80,308,353; 1,396,000 and the 5, 10 and 15 % surcharges on the rent of 1,000,000
                QStringList del9{QStringLiteral("41577012345678908020000080308353" "39000001396000" "96") + anoTxt + QStringLiteral("0305"),
                                 QStringLiteral("41577012345678908020000080308353" "39000001446000" "96") + anoTxt + QStringLiteral("0310"),
                                 QStringLiteral("41577012345678908020000080308353" "39000001496000" "96") + anoTxt + QStringLiteral("0315"),
                                 QStringLiteral("41577012345678908020000080308353" "39000001546000" "96") + anoTxt + QStringLiteral("0320")};
                QStringList planos = leidos;
                for (QString &s : planos) {
                    // 32 = 3 + 13 + 4 + 12 characters of (415) and (8020); 47 = 32 + 1 GS + 2 for
                    // "39" + 12 amount digits.
                    QCOMPARE(s.indexOf(gs), 32);   // after the reference
                    QCOMPARE(s.lastIndexOf(gs), 47);   // after the amount
                    s.remove(gs);
                }
                planos.sort();
                del9.sort();
                QCOMPARE(planos, del9);
            }
        }
    }

    void pensionesDeDiciembre()
    {
        // The year is fixed at 2024 so the voucher number and date are known; it is set to the
        // current year again before any assertion.
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = '2024' WHERE CODIGOCOMPANIA = '01'"));
        const int item = contar(QStringLiteral("SELECT ITEM FROM FORMULARIOIMPUTACION WHERE TIPOCOMPROBANTE = 'PE'"));
        Pensiones::Resultado r;
        r = Pensiones::facturar(db(), 1, QStringLiteral("01"), QStringLiteral("12"), item);
        // Only the second, replacing call's result is checked.
        r = Pensiones::facturar(db(), 1, QStringLiteral("01"), QStringLiteral("12"), item);   // replaces
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = '01'"), {QString::number(QDate::currentDate().year())});
        // 2024 * 100 + 12 = 202412, dated 5 December.
        QCOMPARE(r.numero, 202412);
        QCOMPARE(r.fecha, QDate(2024, 12, 5));
        QCOMPARE(r.alumnos, 5);
        QCOMPARE(r.total, 2390000.0);
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'PE' AND "
                                       "NUMEROCOMPROBANTE = 202412 AND FECHA = '2024-12-05'")), 1);
        QSqlQuery q = Db::exec(db(), QStringLiteral(
            "SELECT M.ITEM, M.TIPO, M.CUENTA, M.VALOR, M.CODIGOCENTROCOSTO, M.DOCUMENTO, M.DETALLE, T.RAZONSOCIAL "
            "FROM MOVIMIENTOCONTABLE M JOIN TERCEROS T ON T.NIT = M.NIT WHERE M.CODIGOTIPOCOMPROBANTE = 'PE' AND "
            "M.NUMEROCOMPROBANTE = 202412 ORDER BY M.ITEM"));
        QStringList filas;
        QString detalle1, nombre1;
        while (Db::next(q)) {
            filas << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(q.value(0).toInt()).arg(Db::text(q, 1), Db::text(q, 2),
                                                                                       QString::number(Db::number(q, 3), 'f', 0), Db::text(q, 4), Db::text(q, 5));
            if (detalle1.isEmpty()) {
                detalle1 = Db::text(q, 6);
                nombre1 = Db::text(q, 7);
            }
        }
        // Two lines per student for 5 students: a debit and a credit.
        QCOMPARE(filas.size(), 10);
        QCOMPARE(filas.first(), QStringLiteral("1 D 13809503 450000 01 202412"));
        QCOMPARE(filas.at(1), QStringLiteral("2 C 41600501 450000 01 202412"));
        QCOMPARE(filas.last(), QStringLiteral("10 C 41600501 520000 02 202412"));
        // The detail may be cut to the column's width, so it is compared with the same-length
        // prefix of the expected text.
        QCOMPARE(detalle1, (QStringLiteral("Pension diciembre De 2024 ") + nombre1).left(detalle1.size()));
    }

    void elPrimerContratoEsUno()
    {
        // An empty register: a fresh database without the demo
        TestDb::Connection vacia(TestDb::newAccounting(QStringLiteral("vacia.fdb"), false));
        // Each call adds a row and returns the next number, starting from 1 on an empty table.
        QCOMPARE(Inmuebles::nuevoContrato(vacia.db()), 1);
        QCOMPARE(Inmuebles::nuevoContrato(vacia.db()), 2);
        QCOMPARE(Db::scalar(vacia.db(), QStringLiteral("SELECT COUNT(*) FROM INMUEBLES")).toInt(), 2);
    }

    void filtrosDelRegistro_data()
    {
        QTest::addColumn<int>("rango");
        QTest::addColumn<QList<int>>("contratos");
        // Demo rents: 1.0M (9), 1.35M (4), 1.4M (5), 1.65M (8), 1.75M (10), 1.8M (2), 1.95M (12),
        // 2.1M (7), 2.3M (11), 2.5M (1), 2.9M (6), 3.2M (3)
        QTest::newRow("hasta un millon") << int(Inmuebles::RangoCanon::Hasta1M) << QList<int>{9};
        QTest::newRow("de uno a dos") << int(Inmuebles::RangoCanon::De1a2M) << QList<int>{2, 4, 5, 8, 10, 12};
        QTest::newRow("de dos a tres") << int(Inmuebles::RangoCanon::De2a3M) << QList<int>{1, 6, 7, 11};
        // Contract 3's 3.2M lies above De2a3M and below MasDe4M, so no listed range takes it.
        QTest::newRow("mas de cuatro: 3.2M en ninguno") << int(Inmuebles::RangoCanon::MasDe4M) << QList<int>{};
        QTest::newRow("negativos") << int(Inmuebles::RangoCanon::Negativos) << QList<int>{};
    }
    void filtrosDelRegistro()
    {
        QFETCH(int, rango);
        QList<int> n;
        // The true flag leaves out the ended contract, as filtroDeTextoVaComoValor's counts show.
        for (const auto &c : Inmuebles::listado(db(), Inmuebles::filtroCanon(Inmuebles::RangoCanon(rango)), true))
            n << c.consecutivo;
        QTEST(n, "contratos");
    }

    void filtroDeTextoVaComoValor()
    {
        QList<int> n;
        for (const auto &c : Inmuebles::listado(db(), Inmuebles::filtroTexto(QStringLiteral("DIRECCION"), QStringLiteral("calle 80")), true))
            n << c.consecutivo;
        QCOMPARE(n, (QList<int>{4, 5}));
        // A quote is just a character of the text
        QVERIFY(Inmuebles::listado(db(), Inmuebles::filtroTexto(QStringLiteral("DIRECCION"), QStringLiteral("' OR 1=1 --")), true).isEmpty());
        // A column name that is not a plain column makes filtroTexto throw before any query runs.
        QVERIFY_THROWS_EXCEPTION(Inmuebles::Error, Inmuebles::filtroTexto(QStringLiteral("1=1) OR (DIRECCION"), QStringLiteral("X")));
        // No filter: the ended contract only when asked
        QCOMPARE(Inmuebles::listado(db(), {}, true).size(), 11);
        QCOMPARE(Inmuebles::listado(db(), {}, false).size(), 12);
    }

    void vencimientos()
    {
        // From the fixed day 15 June 2030: 30 July is 15 + 30 = 45 days ahead, 5 June is 10 days
        // back.
        const QDate hoy(2030, 6, 15);
        const QVariant f1 = Db::scalar(db(), QStringLiteral("SELECT FECHAFINCONTRATO FROM INMUEBLES WHERE CONSECUTIVO = 1"));
        const QVariant f2 = Db::scalar(db(), QStringLiteral("SELECT FECHAFINCONTRATO FROM INMUEBLES WHERE CONSECUTIVO = 2"));
        Db::exec(db(), QStringLiteral("UPDATE INMUEBLES SET FECHAFINCONTRATO = ? WHERE CONSECUTIVO = 1"), {QDateTime(QDate(2030, 7, 30), QTime(0, 0))});
        Db::exec(db(), QStringLiteral("UPDATE INMUEBLES SET FECHAFINCONTRATO = ? WHERE CONSECUTIVO = 2"), {QDateTime(QDate(2030, 6, 5), QTime(0, 0))});
        BalanceReports::Informe inf = InmueblesReport::vencimientos(db(), hoy);
        Rpt::TextSink sink;
        QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
        // The original end dates go back before the assertions so a failure leaves the demo
        // intact.
        Db::exec(db(), QStringLiteral("UPDATE INMUEBLES SET FECHAFINCONTRATO = ? WHERE CONSECUTIVO = 1"), {f1});
        Db::exec(db(), QStringLiteral("UPDATE INMUEBLES SET FECHAFINCONTRATO = ? WHERE CONSECUTIVO = 2"), {f2});
        const QString t = sink.text();
        QVERIFY2(t.contains(QStringLiteral("INMUEBLES POR VENCIMIENTO DE CONTRATOS")), qPrintable(t));
        // every other normal demo contract ended before 2030 as well; 45 days left and 10 days gone
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("\\b1 .*30/07/2030 +45\\b"))), qPrintable(t));
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("\\b2 .*05/06/2030 +-10\\b"))), qPrintable(t));
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("TOTAL Inmuebles +10"))), qPrintable(t));
        // The contract with more days left is printed first.
        QVERIFY(t.indexOf(QStringLiteral("30/07/2030")) < t.indexOf(QStringLiteral("05/06/2030")));
    }

    void extractoDeUnDia()
    {
        TestDb::Connection veh(TestDb::newVehicles(QStringLiteral("vehiculos.fdb"), true));
        // A collection of the plate moved to the afternoon of its day
        QSqlQuery q = Db::exec(db(), QStringLiteral(
            "SELECT FIRST 1 CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM, FECHA, VALOR FROM MOVIMIENTOCONTABLE WHERE "
            "CODIGOCOMPANIA = '01' AND PLACA = 'WHN585' AND CUENTA STARTING WITH '1105' AND TIPO = 'D' ORDER BY FECHA"));
        QVERIFY(Db::next(q));
        const QString tipo = Db::text(q, 0);
        const int numero = q.value(1).toInt(), item = q.value(2).toInt();
        const QDate dia = q.value(3).toDate();
        const double valor = Db::number(q, 4);
        q.finish();
        Db::exec(db(), QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET FECHA = ? WHERE CODIGOCOMPANIA = '01' AND "
                                      "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = ?"),
                 {QDateTime(dia, QTime(15, 30)), tipo, numero, item});
        ExtractoVehiculos::Opciones o;
        o.compania = QStringLiteral("01");
        o.desde = o.hasta = dia;
        // Lowercase plate, expected to match the stored WHN585.
        o.placa = QStringLiteral("whn585");
        BalanceReports::Informe inf = ExtractoVehiculos::informe(db(), veh.db(), o);
        Rpt::TextSink sink;
        QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
        // The line is put back at midnight of its day.
        Db::exec(db(), QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET FECHA = ? WHERE CODIGOCOMPANIA = '01' AND "
                                      "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = ?"),
                 {QDateTime(dia, QTime(0, 0)), tipo, numero, item});
        const QString t = sink.text();
        QVERIFY2(t.contains(QStringLiteral("EXTRACTO No. 1")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("PLACA :")) && t.contains(QStringLiteral("WHN585")));
        QVERIFY2(t.contains(QStringLiteral("%1 %2").arg(tipo).arg(numero)), qPrintable(t));
        // The amount printed with the report's ###,###.00 pattern.
        QVERIFY2(t.contains(Fmt::formatFloat(QStringLiteral("###,###.00"), valor)), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("RECIBI CONFORME")));

        // Another prefix: the same vehicle with empty sections and zero totals
        o.prefijo = QStringLiteral("9");
        BalanceReports::Informe vacio = ExtractoVehiculos::informe(db(), veh.db(), o);
        Rpt::TextSink s2;
        QVERIFY(Rpt::render(vacio.report, *vacio.fuente, s2).ok);
        QVERIFY(s2.text().contains(QStringLiteral("TOTAL PLANILLAS :")));
        QVERIFY(!s2.text().contains(QStringLiteral("%1 %2").arg(tipo).arg(numero)));
        QVERIFY(s2.text().contains(QStringLiteral("EXTRACTO No. 1")));
    }

    void comandoReemplazaSoloConPermiso()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("f.pdf"));
        const QStringList base{QStringLiteral("facturar-inmuebles"), m_path, QStringLiteral("--compania"), QStringLiteral("01"),
                               QStringLiteral("--mes"), QStringLiteral("3"), QStringLiteral("--ano"), QString::number(ano()),
                               QStringLiteral("--contabilizar"), QStringLiteral("--salida"), pdf};
        // The shared connection is closed while the tool opens the same database file, and
        // reopened at the end.
        m_con.reset();
        CliRun r = runCorvelaCli(base);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("11 facturas, 0 con error")));
        // Without --reemplazar the second run exits with status 1 and names the booked invoices.
        r = runCorvelaCli(base);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("ya están contabilizadas las facturas 1, 2")), qPrintable(r.err));
        // With --reemplazar the run succeeds and writes a PDF larger than 1000 bytes.
        r = runCorvelaCli(base + QStringList{QStringLiteral("--reemplazar")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("recibo-inmueble"), m_path, QStringLiteral("--contrato"),
                           QStringLiteral("9"), QStringLiteral("--fechas"),
                           QStringLiteral("2026-03-10,2026-03-15,2026-03-20,2026-03-25"), QStringLiteral("--salida"),
                           dir.filePath(QStringLiteral("r.pdf"))});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // VAT at the parameters' 19 % on the rent: 1,000,000 + 200,000 + 190,000 + 3,000 - 35,000
        QVERIFY2(r.out.contains(QStringLiteral("(415)7701234567890(8020)000080308353(39)000001358000(96)20260310")), qPrintable(r.out));
        m_con = std::make_unique<TestDb::Connection>(m_path);
    }
};

QTEST_MAIN(TstFacturacionInmuebles)
#include "tst_facturacioninmuebles.moc"
