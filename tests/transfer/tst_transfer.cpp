/*
 * Tests the Plano transfer file and the Herencia copy from an older database. initTestCase builds
 * two databases. m_demo holds the demo data. m_pequena holds company T1 with two accounts, one
 * cost centre, one third party and three CE vouchers written through VoucherWriter. Most tests
 * export a selection with Plano::exportar into a file under tarvoDir and may damage lines with
 * leerLineas and escribirLineas. They then import into a new database with Plano::Importador and
 * compare counts, refused lines and SQL results built by the helpers sumas, filas and contar.
 * lineaDeComandos runs the same export and import through the command line. herencia copies the
 * demo with Herencia and checks that a second run inserts nothing.
 */
#include "CliRunner.h"
#include "Database.h"
#include "Herencia.h"
#include "PlanoTransferencia.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QFile>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// The transfer file (layout, round trip of the demo year, refused lines,
// replacing) and the take-over of a previous database.
namespace {

const QString kCia = QStringLiteral("T1");
// Credit account of the three vouchers.
const QString kBanco = QStringLiteral("11100501");
// Debit account of the three vouchers.
const QString kGasto = QStringLiteral("51350501");

using Sumas = QMap<QString, QPair<qint64, qint64>>;   // prefix -> debits, credits in cents

// The balance of the company's lines per account prefix of `largo` characters.
Sumas sumas(const QSqlDatabase &db, const QString &cia, int largo)
{
    Sumas r;
    // Groups by the first `largo` characters of the account; for example, largo 4 turns 51350501
    // into 5135.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT SUBSTRING(CUENTA FROM 1 FOR %1), SUM(VALORDEBITO), SUM(VALORCREDITO) "
                                          "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? GROUP BY 1")
                               .arg(largo),
                           {cia});
    while (Db::next(q))
        r.insert(Db::text(q, 0), {qRound64(q.value(1).toDouble() * 100), qRound64(q.value(2).toDouble() * 100)});
    return r;
}

// Each row becomes its values as Db::valueText joined by '|', for example "2|2" for voucher 2 with
// two lines.
QStringList filas(const QSqlDatabase &db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = Db::exec(db, sql);
    while (Db::next(q)) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i)
            c << Db::valueText(q.value(i));
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

qint64 contar(const QSqlDatabase &db, const QString &tabla)
{
    // The table name is pasted in as is, so callers can pass a table with a WHERE clause, as
    // herencia does for CXP.
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla)).toLongLong();
}

// Returns an empty list if the file cannot be opened. Empty lines are dropped and a trailing '\r'
// is cut, so list indices count only the non-empty records.
QStringList leerLineas(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.isEmpty())
            r << QString::fromLatin1(l.endsWith('\r') ? l.chopped(1) : l);
    return r;
}

// Truncates the file and writes each line as Latin-1 ending in CRLF; a failed QVERIFY here returns
// from this helper only.
void escribirLineas(const QString &archivo, const QStringList &lineas)
{
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString &l : lineas)
        f.write(l.toLatin1() + "\r\n");
}

} // namespace

class TstTransfer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void registroM();
    void idaYVuelta();
    void lineasRechazadas_data();
    void lineasRechazadas();
    void reemplazo();
    void lineaDeComandos();
    void herencia();

private:
    // Path of a work file inside TestDb::tarvoDir().
    QString archivo(const QString &nombre) const { return TestDb::tarvoDir() + QLatin1Char('/') + nombre; }
    // Path of the demo database, shared by idaYVuelta and herencia.
    QString m_demo;
    QString m_pequena;   // company T1 with three vouchers
};

void TstTransfer::initTestCase()
{
    m_demo = TestDb::newAccounting(QStringLiteral("demo.fdb"), true);
    m_pequena = TestDb::newAccounting(QStringLiteral("pequena.fdb"));
    TestDb::Connection c(m_pequena);
    const QSqlDatabase db = c.db();
    // Company T1 with year 2024, which all three voucher dates fall in.
    Db::exec(db, QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                "CEDULAREVISOR, CEDULACONTADOR, ANO) VALUES (?, 'PLANOS', '11001', 0, 0, 0, '2024')"),
             {kCia});
    TestDb::cuentasDeMovimiento(db, {kBanco, kGasto});
    TestDb::centrosDeCosto(db, {QStringLiteral("0101")});
    Db::exec(db, QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL, PRIMERNOMBRE, CODIGOCIUDAD) "
                                "VALUES (800197268, '4', 'PROVEEDOR DE PLANOS', 'ANA', 5001)"));
    // The 7 given here reappears in the M record at offset 150 in registroM.
    VoucherWriter w(db, 7);
    // Writes vouchers CE 1 to 3 dated 2024-03-n, each debiting kGasto and crediting kBanco by
    // 1234.5 × n; for n = 2 that is 2469, the value checked in registroM and reemplazo.
    for (int n = 1; n <= 3; ++n) {
        Voucher v;
        v.compania = kCia;
        v.tipo = QStringLiteral("CE");
        v.numero = n;
        v.fecha = QDateTime(QDate(2024, 3, n), QTime(0, 0));
        VoucherLine d = VoucherLine::debito(kGasto, 1234.5 * n, QStringLiteral("Gasto %1").arg(n));
        // Only the debit line gets a third party, cost centre and document, so the credit line
        // exports with those fields blank.
        d.nit = 800197268;
        d.centroCosto = QStringLiteral("0101");
        d.documento = QStringLiteral("F-%1").arg(n);
        d.fechaGrabacion = QDateTime(QDate(2024, 3, 20), QTime(10, 0));
        VoucherLine cr = VoucherLine::credito(kBanco, 1234.5 * n, QStringLiteral("Pago %1").arg(n));
        // Both lines share the same recording date, 20/03/2024.
        cr.fechaGrabacion = d.fechaGrabacion;
        v.lineas = {d, cr};
        w.crear(v);
    }
}

// The M record holds every field at its position: zero-padded numbers,
// blanks for NULL, DOCUMENTO1 at 222 after a NULL closing mark.
void TstTransfer::registroM()
{
    // Exports CE 2 only: its two lines, the one third party and the one cost centre they use, and
    // the accounts.
    TestDb::Connection c(m_pequena);
    Plano::Seleccion s;
    s.compania = kCia;
    s.tipoDesde = s.tipoHasta = QStringLiteral("CE");
    s.numeroDesde = 2;
    s.numeroHasta = 2;
    s.cuentas = s.terceros = s.centros = true;
    const QString f = archivo(QStringLiteral("registro.txt"));
    const Plano::ResultadoExportacion r = Plano::exportar(c.db(), s, f);
    QCOMPARE(r.lineas, 2);
    QCOMPARE(r.terceros, 1);
    QCOMPARE(r.centros, 1);
    QFile raw(f);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Raw bytes are checked for CRLF because leerLineas strips the '\r'.
    QVERIFY(raw.readAll().contains("\r\n"));
    const QStringList l = leerLineas(f);
    // The file holds the C records first, then one T, one K and two M lines, so there are cuentas
    // + 4 lines.
    QCOMPARE(l.size(), r.cuentas + 4);
    const QString t = l.at(r.cuentas);
    QCOMPARE(t.size(), 158);
    // "T" followed by NIT 800197268 zero-padded to 12 digits and DV '4'.
    QCOMPARE(t.mid(0, 14), QStringLiteral("T0008001972684"));
    QCOMPARE(t.mid(14, 40).trimmed(), QStringLiteral("PROVEEDOR DE PLANOS"));
    QCOMPARE(t.mid(84, 20).trimmed(), QStringLiteral("ANA"));
    // City 5001 is zero-padded to five digits.
    QCOMPARE(t.mid(153, 5), QStringLiteral("05001"));
    QCOMPARE(l.at(r.cuentas + 1), QStringLiteral("K0101 CENTRO 0101") + QString(29, QLatin1Char(' ')));
    const QString m = l.at(r.cuentas + 2);
    QCOMPARE(m.size(), 231);
    // M, company T1 and type CE each padded to 5, voucher 2 padded to 10 digits, date 02/03/2024
    // as dd/MM/yyyy, then one more ten-digit zero-padded field.
    QCOMPARE(m.mid(0, 41), QStringLiteral("MT1   CE   000000000202/03/20240000000001"));
    QCOMPARE(m.mid(41, 10), QStringLiteral("F-2       "));
    QCOMPARE(m.mid(51, 40).trimmed(), QStringLiteral("Gasto 2"));
    QCOMPARE(m.mid(91, 1), QStringLiteral("D"));
    // 2469 is written with two decimals and zero-padded to 17 characters.
    QCOMPARE(m.mid(92, 17), QStringLiteral("00000000002469.00"));
    QCOMPARE(m.mid(109, 10), QStringLiteral("20/03/2024"));
    // Account padded with spaces to 16 characters.
    QCOMPARE(m.mid(119, 16), QStringLiteral("51350501        "));
    QCOMPARE(m.mid(145, 5), QStringLiteral("1    "));
    QCOMPARE(m.mid(150, 6), QStringLiteral("7     "));
    QCOMPARE(m.mid(156, 6), QStringLiteral("0101  "));
    QCOMPARE(m.mid(182, 11), QStringLiteral("00800197268"));
    QCOMPARE(m.mid(220, 1), QStringLiteral(" "));
    QCOMPARE(m.mid(221, 10), QString(10, QLatin1Char(' ')));
    // Both accounts of the voucher are exported, so there are two C records, each 161 characters
    // long.
    QCOMPARE(r.cuentas, 2);
    QCOMPARE(l.at(0).size(), 161);
    QCOMPARE(l.at(0).left(17), QStringLiteral("C11100501        "));
    QCOMPARE(l.at(0).mid(152, 2), QStringLiteral("5S"));
}

// The demo year into a new database: the same balance at every level, the
// same third parties and cost centres; the same file again changes nothing.
void TstTransfer::idaYVuelta()
{
    const QString nueva = TestDb::newAccounting(QStringLiteral("ida.fdb"));
    TestDb::Connection origen(m_demo), destino(nueva);
    // Uses the lowest company code with lines; the check below requires the demo lines to lie in a
    // single year.
    const QString cia = Db::valueText(Db::scalar(origen.db(), QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM MOVIMIENTOCONTABLE")));
    const QDate primera = Db::scalar(origen.db(), QStringLiteral("SELECT MIN(FECHA) FROM MOVIMIENTOCONTABLE")).toDate();
    const QDate ultima = Db::scalar(origen.db(), QStringLiteral("SELECT MAX(FECHA) FROM MOVIMIENTOCONTABLE")).toDate();
    QCOMPARE(primera.year(), ultima.year());
    Plano::Seleccion s;
    s.compania = cia;
    // Type range A to ZZZZZ plus the full calendar year should select every line, so the count
    // must equal the whole MOVIMIENTOCONTABLE table.
    s.tipoDesde = QStringLiteral("A");
    s.tipoHasta = QStringLiteral("ZZZZZ");
    s.porFechas = true;
    s.desde = QDate(primera.year(), 1, 1);
    s.hasta = QDate(primera.year(), 12, 31);
    s.cuentas = s.terceros = s.centros = true;
    const QString f = archivo(QStringLiteral("demo.txt"));
    const Plano::ResultadoExportacion e = Plano::exportar(origen.db(), s, f);
    QCOMPARE(qint64(e.lineas), contar(origen.db(), QStringLiteral("MOVIMIENTOCONTABLE")));

    Plano::Importador imp(destino.db(), 1);
    // Any replacement question is answered no in this test.
    imp.confirmarReemplazo = [](const QString &) { return false; };
    const Plano::ResultadoImportacion r = imp.importar(f);
    // On failure the message is Plano::resumen joined by newlines.
    QVERIFY2(r.rechazos.isEmpty(), qPrintable(Plano::resumen(r).join(QLatin1Char('\n'))));
    QCOMPARE(r.lineas.creados, e.lineas);
    QCOMPARE(r.companias, QStringList{cia});
    // Balances must match at every prefix length, from class (1) up to full accounts (10).
    for (int largo : {1, 2, 4, 6, 8, 10})
        QCOMPARE(sumas(destino.db(), cia, largo), sumas(origen.db(), cia, largo));
    // Every summary account of a used account is in the new chart.
    const QString resumenSql = QStringLiteral(
        "SELECT P.CUENTA, P.NIVEL, P.MOVIMIENTO FROM PLANUNICOCUENTAS P WHERE EXISTS (SELECT 1 FROM MOVIMIENTOCONTABLE "
        "M WHERE M.CUENTA STARTING WITH TRIM(P.CUENTA)) ORDER BY 1");
    // Summary accounts are chart rows whose trimmed code prefixes some used account; code, level
    // and the movement flag must match.
    QCOMPARE(filas(destino.db(), resumenSql), filas(origen.db(), resumenSql));
    // In the new chart the NIIF account and level must equal the local ones.
    QCOMPARE(filas(destino.db(), QStringLiteral("SELECT CUENTA FROM PLANUNICOCUENTAS WHERE CUENTANIIF <> CUENTA OR "
                                                "NIVELNIIF <> NIVEL")),
             QStringList());
    const QString tercerosSql = QStringLiteral(
        "SELECT T.NIT, T.DV, SUBSTRING(T.RAZONSOCIAL FROM 1 FOR 40), T.CODIGOCIUDAD FROM TERCEROS T WHERE EXISTS "
        "(SELECT 1 FROM MOVIMIENTOCONTABLE M WHERE M.NIT = T.NIT) ORDER BY 1");
    QVERIFY(!filas(origen.db(), tercerosSql).isEmpty());
    QCOMPARE(filas(destino.db(), tercerosSql), filas(origen.db(), tercerosSql));
    const QString centrosSql = QStringLiteral(
        "SELECT C.CODIGOCENTROCOSTO, SUBSTRING(C.DESCRIPCION FROM 1 FOR 40) FROM CENTROCOSTO C WHERE EXISTS "
        "(SELECT 1 FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCENTROCOSTO = C.CODIGOCENTROCOSTO) ORDER BY 1");
    QVERIFY(!filas(origen.db(), centrosSql).isEmpty());
    QCOMPARE(filas(destino.db(), centrosSql), filas(origen.db(), centrosSql));

    const QString todoSql = QStringLiteral(
        "SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM, FECHA, CUENTA, VALOR, TIPO, FECHAGRABACION, NIT FROM "
        "MOVIMIENTOCONTABLE ORDER BY 1, 2, 3");
    // Snapshot of every line before the same file is imported a second time.
    const QStringList antes = filas(destino.db(), todoSql);
    const Plano::ResultadoImportacion otra = imp.importar(f);
    QCOMPARE(otra.comprobantes.creados, 0);
    QCOMPARE(otra.comprobantes.reemplazados, 0);
    QCOMPARE(otra.comprobantes.rechazados, 0);
    // Each voucher created by the first import must now count as unchanged, with no new accounts,
    // third parties or centres.
    QCOMPARE(otra.comprobantes.sinCambio, r.comprobantes.creados);
    QCOMPARE(otra.cuentas.creados + otra.terceros.creados + otra.centros.creados, 0);
    QCOMPARE(filas(destino.db(), todoSql), antes);
}

void TstTransfer::lineasRechazadas_data()
{
    // Index 2 is the first line of CE 2, since each voucher has two lines; the unknown row ignores
    // it.
    QTest::addColumn<int>("indice");   // index of the M line changed (0: first line of CE 1)
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("cortada") << 2 << QStringLiteral("cortar") << QStringLiteral("el registro M mide 120 caracteres");
    QTest::newRow("letra en el valor") << 2 << QStringLiteral("letra") << QStringLiteral("VALOR no es un valor");
    QTest::newRow("registro desconocido") << -1 << QStringLiteral("desconocido")
                                          << QStringLiteral("tipo de registro desconocido 'X'");
}

// A damaged line is refused with its number; its voucher is not written
// (never half a voucher); everything else is imported.
void TstTransfer::lineasRechazadas()
{
    QFETCH(int, indice);
    QFETCH(QString, cambio);
    QFETCH(QString, motivo);
    TestDb::Connection c(m_pequena);
    Plano::Seleccion s;
    s.compania = kCia;
    s.tipoDesde = s.tipoHasta = QStringLiteral("CE");
    s.numeroDesde = 1;
    s.numeroHasta = 3;
    s.cuentas = s.terceros = s.centros = true;
    const QString f = archivo(QStringLiteral("danado.txt"));
    const Plano::ResultadoExportacion e = Plano::exportar(c.db(), s, f);
    QStringList l = leerLineas(f);
    // Number of C, T and K lines, which come before the first M line.
    const int primeraM = e.cuentas + e.terceros + e.centros;
    int lineaMala = 0;
    if (cambio == QLatin1String("desconocido")) {
        // A 231-character line starting with 'X', the M record length, is inserted before the
        // first M. The bad line's 1-based number is primeraM + 1; with 4 header lines that is 5.
        l.insert(primeraM, QStringLiteral("X") + QString(230, QLatin1Char(' ')));
        lineaMala = primeraM + 1;
    } else {
        QString &m = l[primeraM + indice];   // first line of CE 2
        if (cambio == QLatin1String("cortar"))
            m = m.left(120);
        else
            m[100] = QLatin1Char('A');
        // 1-based line number; with 4 header lines and index 2 it is 7.
        lineaMala = primeraM + indice + 1;
    }
    escribirLineas(f, l);

    // The data tag names the database, with spaces replaced by '-', for example
    // danado-letra-en-el-valor.fdb.
    const QString nueva = TestDb::newAccounting(QStringLiteral("danado-%1.fdb").arg(QTest::currentDataTag()).replace(' ', '-'));
    TestDb::Connection d(nueva);
    Plano::Importador imp(d.db(), 1);
    const Plano::ResultadoImportacion r = imp.importar(f);
    QVERIFY(!r.rechazos.isEmpty());
    QCOMPARE(r.rechazos.first().linea, lineaMala);
    QVERIFY2(r.rechazos.first().motivo.contains(motivo), qPrintable(r.rechazos.first().motivo));
    const QStringList numeros = filas(d.db(), QStringLiteral("SELECT NUMEROCOMPROBANTE, COUNT(*) FROM "
                                                             "MOVIMIENTOCONTABLE GROUP BY 1 ORDER BY 1"));
    if (cambio == QLatin1String("desconocido")) {
        // An unknown record is refused alone and no voucher is lost: all three keep their two
        // lines.
        QCOMPARE(r.rechazos.size(), 1);
        QCOMPARE(r.comprobantes.rechazados, 0);
        QCOMPARE(numeros, (QStringList{QStringLiteral("1|2"), QStringLiteral("2|2"), QStringLiteral("3|2")}));
    } else {
        // A bad M line gives two refusals, the line itself and CE 2 as a whole. Both of its lines
        // count as rejected, and only vouchers 1 and 3 are stored.
        QCOMPARE(r.rechazos.size(), 2);
        QCOMPARE(r.comprobantes.rechazados, 1);
        QCOMPARE(r.lineas.rechazados, 2);
        QVERIFY(r.rechazos.at(1).motivo.contains(QStringLiteral("comprobante CE 2 de la compañía T1 no importado")));
        QCOMPARE(numeros, (QStringList{QStringLiteral("1|2"), QStringLiteral("3|2")}));
    }
}

// A stored voucher that differs is replaced only when the question is
// answered yes, and then whole, in place of the old lines (never added to them).
void TstTransfer::reemplazo()
{
    const QString nueva = TestDb::newAccounting(QStringLiteral("reemplazo.fdb"));
    TestDb::Connection c(m_pequena), d(nueva);
    Plano::Seleccion s;
    s.compania = kCia;
    s.tipoDesde = s.tipoHasta = QStringLiteral("CE");
    s.numeroDesde = 1;
    s.numeroHasta = 3;
    s.cuentas = s.terceros = s.centros = true;
    const QString f = archivo(QStringLiteral("reemplazo.txt"));
    Plano::exportar(c.db(), s, f);
    Plano::Importador imp(d.db(), 1);
    QCOMPARE(imp.importar(f).comprobantes.creados, 3);
    // Changes the debit line of voucher 2 so that it differs from the file.
    Db::exec(d.db(), QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET VALOR = 1, VALORDEBITO = 1 WHERE NUMEROCOMPROBANTE = 2 "
                                    "AND TIPO = 'D'"));
    QStringList preguntas;
    // Records each question and answers no. Only CE 2 differs, so exactly one question is asked,
    // with the exact wording checked below.
    imp.confirmarReemplazo = [&](const QString &p) {
        preguntas << p;
        return false;
    };
    Plano::ResultadoImportacion r = imp.importar(f);
    QCOMPARE(preguntas, QStringList{QStringLiteral("Seguro de Borrar ?[CE] a [2]T1")});
    QCOMPARE(r.comprobantes.rechazados, 1);
    QCOMPARE(r.comprobantes.sinCambio, 2);
    // The declined voucher keeps its altered line, value 1, beside the untouched 2469.
    QCOMPARE(filas(d.db(), QStringLiteral("SELECT VALOR FROM MOVIMIENTOCONTABLE WHERE NUMEROCOMPROBANTE = 2 ORDER BY ITEM")),
             (QStringList{QStringLiteral("1"), QStringLiteral("2469")}));
    imp.confirmarReemplazo = [](const QString &) { return true; };
    r = imp.importar(f);
    QCOMPARE(r.comprobantes.reemplazados, 1);
    // After answering yes there are exactly two lines of 2469, so the old lines were replaced, not
    // added to.
    QCOMPARE(filas(d.db(), QStringLiteral("SELECT VALOR FROM MOVIMIENTOCONTABLE WHERE NUMEROCOMPROBANTE = 2 ORDER BY ITEM")),
             (QStringList{QStringLiteral("2469"), QStringLiteral("2469")}));
}

void TstTransfer::lineaDeComandos()
{
    const QString nueva = TestDb::newAccounting(QStringLiteral("cli.fdb"));
    const QString f = archivo(QStringLiteral("cli.txt"));
    CliRun e = runCorvelaCli({QStringLiteral("exportar-plano"), m_pequena, QStringLiteral("--compania"), kCia,
                              QStringLiteral("--tipos"), QStringLiteral("CE-CE"), QStringLiteral("--numeros"),
                              QStringLiteral("1-3"), QStringLiteral("--cuentas"), QStringLiteral("--terceros"),
                              QStringLiteral("--centros"), QStringLiteral("--salida"), f});
    QCOMPARE(e.status, 0);
    // Three vouchers of two lines each make six lines.
    QVERIFY2(e.out.contains(QStringLiteral("6 líneas")), qPrintable(e.out));
    CliRun i = runCorvelaCli({QStringLiteral("importar-plano"), nueva, f});
    QCOMPARE(i.status, 0);
    QVERIFY2(i.out.contains(QStringLiteral("Comprobantes: 3 creados, 0 reemplazados, 0 sin cambio, 0 rechazados")),
             qPrintable(i.out));
    QStringList l = leerLineas(f);
    // The last line is the credit line of CE 3; offset 95 lies inside its value field.
    l.last()[95] = QLatin1Char('x');
    escribirLineas(f, l);
    {
        TestDb::Connection d(nueva);
        Db::exec(d.db(), QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE NUMEROCOMPROBANTE = 3"));
        Db::exec(d.db(), QStringLiteral("DELETE FROM COMPROBANTECONTABLE WHERE NUMEROCOMPROBANTE = 3"));
    }
    i = runCorvelaCli({QStringLiteral("importar-plano"), nueva, f});
    QCOMPARE(i.status, 1);
    // The bad line is the last one, so its 1-based number equals l.size(). CE 1 and CE 2 stay
    // unchanged and CE 3 is rejected.
    QVERIFY2(i.out.contains(QStringLiteral("Línea %1: VALOR no es un valor").arg(l.size())), qPrintable(i.out));
    QVERIFY(i.out.contains(QStringLiteral("Comprobantes: 0 creados, 0 reemplazados, 2 sin cambio, 1 rechazados")));
    // An export with no --numeros must fail and name the missing option on stderr.
    const CliRun mal = runCorvelaCli({QStringLiteral("exportar-plano"), m_pequena, QStringLiteral("--compania"), kCia,
                                      QStringLiteral("--tipos"), QStringLiteral("CE-CE"), QStringLiteral("--salida"), f});
    QVERIFY(mal.status != 0);
    QVERIFY2(mal.err.contains(QStringLiteral("--numeros")), qPrintable(mal.err));
}

// The demo into a new database through every copy; the second run inserts nothing.
void TstTransfer::herencia()
{
    const QString nueva = TestDb::newAccounting(QStringLiteral("heredada.fdb"));
    TestDb::Connection anterior(m_demo), actual(nueva);
    const QString cia = Db::valueText(Db::scalar(anterior.db(), QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    Herencia h(anterior.db(), actual.db(), 1);
    QStringList avisos;
    h.progreso = [&](const QString &a) { avisos << a; };
    // Returns true when it creates NUEVA and false when NUEVA already exists.
    QVERIFY(h.asegurarCompania(cia, QStringLiteral("NUEVA")));
    QVERIFY(!h.asegurarCompania(cia, QStringLiteral("NUEVA")));
    // Runs all eight copies in this order. comprobantesPorNumero (index 4) copies CE 1 to 5 before
    // comprobantesPorFecha (index 5) runs over the whole company.
    auto todas = [&] {
        return QVector<Herencia::Resultado>{h.cuentas(), h.terceros(), h.pagos(cia, QStringLiteral("NUEVA")),
                                            h.conceptos(), h.comprobantesPorNumero(cia, QStringLiteral("NUEVA"), QStringLiteral("CE"), 1, 5),
                                            h.comprobantesPorFecha(cia, QStringLiteral("NUEVA")),
                                            h.facturas(cia, QStringLiteral("NUEVA")), h.cxp(cia, QStringLiteral("NUEVA"))};
    };
    const QVector<Herencia::Resultado> primera = todas();
    for (int i = 0; i < primera.size(); ++i) {
        QVERIFY2(primera.at(i).rechazados == 0, qPrintable(primera.at(i).mensajes.join(QLatin1Char('\n'))));
        if (i != 5)   // the whole-company copy finds the five CE vouchers already copied
            QVERIFY2(primera.at(i).copiados > 0, qPrintable(QString::number(i)));
    }
    QCOMPARE(primera.at(4).copiados, 5);
    QCOMPARE(primera.at(5).existentes, 5);
    QVERIFY(!avisos.isEmpty());
    const QStringList tablas = {QStringLiteral("PLANUNICOCUENTAS"), QStringLiteral("TERCEROS"),
                                QStringLiteral("FORMULARIOIMPUTACIONC"), QStringLiteral("RCCONCEPTO"),
                                QStringLiteral("COMPROBANTECONTABLE"), QStringLiteral("MOVIMIENTOCONTABLE"),
                                QStringLiteral("FACTURACIONFIJAIMP"), QStringLiteral("FACTURACIONFIJADIMP"),
                                QStringLiteral("CXP")};
    // Every table except CXP must have the same row count as the source.
    for (const QString &t : tablas)
        if (t != QLatin1String("CXP"))
            QCOMPARE(contar(actual.db(), t), contar(anterior.db(), t));
    // Payables: the unpaid ones due after 1 January 2016.
    QCOMPARE(contar(actual.db(), QStringLiteral("CXP")),
             contar(anterior.db(), QStringLiteral("CXP WHERE PAGADO = 'N' AND FECHAPAGO > '2016-01-01'")));
    // Strictly fewer payables, so the filter actually left some out.
    QVERIFY(contar(actual.db(), QStringLiteral("CXP")) < contar(anterior.db(), QStringLiteral("CXP")));
    // Balances by four-character prefix match between NUEVA and the source company.
    QCOMPARE(sumas(actual.db(), QStringLiteral("NUEVA"), 4), sumas(anterior.db(), cia, 4));
    QCOMPARE(filas(actual.db(), QStringLiteral("SELECT DISTINCT CODIGOCIUDAD FROM TERCEROS")),
             QStringList{QStringLiteral("11001")});

    // Row counts before the second run; each copy must then report nothing inserted and leave
    // every count as it was.
    QVector<qint64> antes;
    for (const QString &t : tablas)
        antes << contar(actual.db(), t);
    for (const Herencia::Resultado &r : todas()) {
        QCOMPARE(r.copiados, 0);
        QCOMPARE(r.rechazados, 0);
        QVERIFY(r.texto(QStringLiteral("x")).contains(QStringLiteral("(no se insertó nada)")));
    }
    for (int i = 0; i < tablas.size(); ++i)
        QCOMPARE(contar(actual.db(), tablas.at(i)), antes.at(i));
}

QTEST_GUILESS_MAIN(TstTransfer)
#include "tst_transfer.moc"
