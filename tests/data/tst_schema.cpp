#include "AllSchemas.h"
#include "CoreSchema.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Schema.h"
#include "Seed.h"
#include "TestDb.h"

#include <QDateTime>
#include <QSet>
#include <QtTest>

#include <memory>
#include <stdexcept>

// Schema, seed rows and NIT check digit of a new accounting database.
class TstSchema : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyObjectExists();
    void sharedTablesRegistered();
    void taxView();
    void refusals_data();
    void refusals();
    void seedGeography();
    void seedAdministrator();
    void programTree();
    void textRoundTrip();
    void digito_data();
    void digito();
    void digitoRefusals();

private:
    QSqlDatabase db() const { return m_connection->db(); }
    std::unique_ptr<TestDb::Connection> m_connection;
};

void TstSchema::initTestCase()
{
    m_connection = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("esquema.fdb")));
}

void TstSchema::cleanupTestCase() { m_connection.reset(); }

void TstSchema::everyObjectExists()
{
    Db::SelfRepair repair(db());
    const Db::SchemaRegistry schema = accountingSchema();
    for (const Db::SchemaObject &o : schema.objects())
        QVERIFY2(repair.exists(o), qPrintable(o.describe()));
    // A start-up on a current database finds nothing to do.
    QCOMPARE(repair.ensureAll(schema.objects()), 0);
}

// The tables every subsystem shares, and the columns the start-up repair adds
// to older databases, are part of a new database from the start.
void TstSchema::sharedTablesRegistered()
{
    Db::SchemaRegistry core;
    registerCoreSchema(core);
    QSet<QString> tables;
    for (const Db::SchemaObject &o : core.objects())
        if (o.kind == Db::SchemaObject::Table || o.kind == Db::SchemaObject::View)
            tables.insert(o.table);
    const char *const expected[] = {
        "COMPANIA", "PARAMETRO", "PLANUNICOCUENTAS", "TERCEROS", "PAISES", "CIUDADESPAISES", "CIUDADES",
        "DEPARTAMENTO", "TIPOCOMPROBANTE", "CONSECUTIVO", "COMPROBANTECONTABLE", "MOVIMIENTOCONTABLE",
        "CENTROCOSTO", "MONEDA", "CONCEPTO", "CXC", "BALANCES", "BALANCESNIIF", "BALANCEDETALLADO",
        "SALDOCONTABLE", "USUARIOS", "MENU", "PROGRAMAS", "LOG", "REGISTRO", "AUXILIARCARTERA",
        "FORMATODIANMOVIMIENTO2",
    };
    for (const char *t : expected)
        QVERIFY2(tables.contains(QLatin1String(t)), t);

    // A table is created after the tables its foreign keys name.
    QStringList order;
    for (const Db::SchemaObject &o : core.objects())
        order << o.table;
    QVERIFY(order.indexOf(QStringLiteral("PAISES")) < order.indexOf(QStringLiteral("CIUDADESPAISES")));

    Db::SelfRepair repair(db());
    const std::pair<const char *, const char *> repaired[] = {
        {"TERCEROS", "NITE"},
        {"TERCEROS", "PAIS"},
        {"AUXILIARCARTERA", "FECHAVENCIMIENTO"},
        {"MOVIMIENTOCONTABLE", "FECHAVENCIMIENTO"},
        {"MOVIMIENTOCONTABLE", "NUMEROVH"},
    };
    for (const auto &[table, column] : repaired)
        QVERIFY2(repair.columnExists(QLatin1String(table), QLatin1String(column)), column);
}

// The tax view totals a company's lines up to its period end, by the
// account's first format and concept and by third party.
void TstSchema::taxView()
{
    Db::Transaction t(db());
    Db::exec(db(),
             QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                            "CEDULACONTADOR, FECHAFIN) VALUES (?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("V1"), QStringLiteral("11001"), 0.0, 0.0, 0.0, QDateTime(QDate(2025, 3, 31), QTime(0, 0))});
    Db::exec(db(),
             QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, MOVIMIENTO, DIANFORMATO1, DIANCONCEPTO1) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {QStringLiteral("51350501"), QStringLiteral("51350501"), QStringLiteral("S"), QStringLiteral("1001"),
              QStringLiteral("5004")});
    const QString line = QStringLiteral(
        "INSERT INTO MOVIMIENTOCONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, ITEM, "
        "CUENTA, PLACA, CODIGOMONEDA, CODIGOUSUARIO, NIT, TIPO, VALOR, VALORDEBITO, VALORCREDITO, BASEIVA, VALORIVA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const auto add = [&](int number, QDate date, const char *side, double value) {
        const bool debit = QLatin1String(side) == QLatin1String("D");
        Db::exec(db(), line,
                 {QStringLiteral("V1"), QStringLiteral("CE"), number, QDateTime(date, QTime(0, 0)), 1,
                  QStringLiteral("51350501"), QStringLiteral(""), QStringLiteral("1"), 1, 860002964.0,
                  QString::fromLatin1(side), value, debit ? value : 0.0, debit ? 0.0 : value, 10.0, 1.9});
    };
    add(1, QDate(2025, 1, 15), "D", 1000.0);
    add(2, QDate(2025, 3, 31), "C", 250.0);
    add(3, QDate(2025, 4, 1), "D", 7777.0);   // after FECHAFIN: left out
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT FORMATO, CONCEPTO, NIT, VALORDEBITO, VALORCREDITO, SALDO, BASEIVA, "
                                          "VALORIVA FROM FORMATODIANMOVIMIENTO2 WHERE CODIGOCOMPANIA = ?"),
                           {QStringLiteral("V1")});
    QVERIFY(q.next());
    QCOMPARE(Db::text(q, 0), QStringLiteral("1001"));
    QCOMPARE(Db::text(q, 1), QStringLiteral("5004"));
    QCOMPARE(Db::number(q, 2), 860002964.0);
    QCOMPARE(Db::number(q, 3), 1000.0);
    QCOMPARE(Db::number(q, 4), 250.0);
    QCOMPARE(Db::number(q, 5), 750.0);
    QCOMPARE(Db::number(q, 6), 20.0);
    QCOMPARE(Db::number(q, 7), 3.8);
    QVERIFY(!q.next());
}   // rolled back

void TstSchema::refusals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("sqlCode");
    QTest::addColumn<bool>("insertFirst");   // false: the row is already a seed row

    const QDateTime when(QDate(2025, 5, 2), QTime(0, 0));
    QTest::newRow("cuenta repetida")
        << QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF) VALUES (?, ?)")
        << QVariantList{QStringLiteral("110505"), QStringLiteral("110505")} << -803 << true;
    QTest::newRow("tercero repetido") << QStringLiteral("INSERT INTO TERCEROS (NIT) VALUES (?)")
                                      << QVariantList{890903938.0} << -803 << true;
    QTest::newRow("línea repetida")
        << QStringLiteral("INSERT INTO MOVIMIENTOCONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, "
                          "FECHA, ITEM, CUENTA, PLACA, CODIGOMONEDA, CODIGOUSUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        << QVariantList{QStringLiteral("01"), QStringLiteral("CE"), 7, when, 1, QStringLiteral("110505"), QStringLiteral(""),
                        QStringLiteral("1"), 1}
        << -803 << true;
    QTest::newRow("comprobante repetido")
        << QStringLiteral("INSERT INTO COMPROBANTECONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, "
                          "FECHA) VALUES (?, ?, ?, ?)")
        << QVariantList{QStringLiteral("01"), QStringLiteral("CE"), 7, when} << -803 << true;
    QTest::newRow("consecutivo repetido")
        << QStringLiteral("INSERT INTO CONSECUTIVO (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VIGENCIA) VALUES (?, ?, ?)")
        << QVariantList{QStringLiteral("01"), QStringLiteral("CE"), QStringLiteral("202505")} << -803 << true;
    QTest::newRow("usuario sembrado") << QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE) VALUES (?, ?)")
                                      << QVariantList{1, QStringLiteral("Otro")} << -803 << false;
    QTest::newRow("país sembrado") << QStringLiteral("INSERT INTO PAISES (PAIS, NOMBRE) VALUES (?, ?)")
                                   << QVariantList{169, QStringLiteral("Colombia")} << -803 << false;
    QTest::newRow("ciudad extranjera sin país")
        << QStringLiteral("INSERT INTO CIUDADESPAISES (PAIS, CIUDAD, NOMBRE) VALUES (?, ?, ?)")
        << QVariantList{9999, 1, QStringLiteral("Ninguna")} << -530 << false;
    QTest::newRow("línea sin cuenta")
        << QStringLiteral("INSERT INTO MOVIMIENTOCONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, "
                          "FECHA, ITEM, PLACA, CODIGOMONEDA, CODIGOUSUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        << QVariantList{QStringLiteral("01"), QStringLiteral("CE"), 8, when, 1, QStringLiteral(""), QStringLiteral("1"), 1}
        << -625 << false;
}

void TstSchema::refusals()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(int, sqlCode);
    QFETCH(bool, insertFirst);

    Db::Transaction t(db());   // rolled back at the end
    if (insertFirst)
        Db::exec(db(), sql, values);
    try {
        Db::exec(db(), sql, values);
        QFAIL("la fila debió rechazarse");
    } catch (const Db::DbError &e) {
        QCOMPARE(e.sqlCode(), sqlCode);
    }
}

void TstSchema::seedGeography()
{
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT NOMBRE FROM PAISES WHERE PAIS = ?"), {169})),
             QStringLiteral("Colombia"));
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PAISES")).toInt() >= 20);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM DEPARTAMENTO")).toInt(), 33);

    // Every department but Cundinamarca (whose capital is Bogotá, a district
    // of its own) has its capital as municipality 001.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CODIGODEPARTAMENTO FROM DEPARTAMENTO"));
    int capitals = 0;
    while (q.next()) {
        const QString department = Db::text(q, 0);
        if (department == QLatin1String("25"))
            continue;
        const QVariant name = Db::scalar(db(), QStringLiteral("SELECT NOMBRE FROM CIUDADES WHERE CIUDAD = ?"),
                                         {department.toInt() * 1000 + 1});
        QVERIFY2(name.isValid(), qPrintable(department));
        ++capitals;
    }
    QCOMPARE(capitals, 32);

    // Each city's department and municipality are the two parts of its code.
    QSqlQuery c = Db::exec(db(), QStringLiteral("SELECT CIUDAD, DEPARTAMENTO, MUNICIPIO FROM CIUDADES"));
    int cities = 0;
    while (c.next()) {
        const int code = c.value(0).toInt();
        QCOMPARE(Db::text(c, 1).toInt() * 1000 + Db::text(c, 2).toInt(), code);
        QCOMPARE(Db::text(c, 2).size(), 3);
        QVERIFY(Db::scalar(db(), QStringLiteral("SELECT 1 FROM DEPARTAMENTO WHERE CODIGODEPARTAMENTO = ?"),
                           {Db::text(c, 1)})
                    .isValid());
        ++cities;
    }
    QVERIFY(cities >= 33);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DESCRIPCION FROM MONEDA WHERE CODIGOMONEDA = ?"),
                                      {QStringLiteral("1")}))
                 .isEmpty(),
             false);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM REGISTRO")).toInt(), 1);

    QSqlQuery p = Db::exec(db(), QStringLiteral("SELECT NIVEL1, NIVEL2, NIVEL3, NIVEL4, NIVEL5 FROM PARAMETRO"));
    QVERIFY(p.next());
    const int levels[] = {1, 2, 4, 6, 8};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(p.value(i).toInt(), levels[i]);
    QVERIFY(!p.next());
}

void TstSchema::seedAdministrator()
{
    QSqlQuery u = Db::exec(db(), QStringLiteral("SELECT CODIGO, CLAVE, ACTIVO FROM USUARIOS WHERE NOMBRE = ?"),
                           {QString::fromLatin1(kAdminUser)});
    QVERIFY(u.next());
    const int code = u.value(0).toInt();
    QCOMPARE(Db::text(u, 1), QString::fromLatin1(kAdminPassword));   // kept as typed
    QCOMPARE(Db::text(u, 2), QStringLiteral("S"));
    QVERIFY(!u.next());
    const QString options =
        Db::valueText(Db::scalar(db(), QStringLiteral("SELECT OPCIONES FROM MENU WHERE CODIGOUSUARIO = ?"), {code}));
    QCOMPARE(options, QString(200, QLatin1Char('1')));
}

// The module tree covers every program number once, hangs every program
// under a module, and fits the 200 positions of a MENU row.
void TstSchema::programTree()
{
    QSet<int> expected;
    const std::pair<int, int> ranges[] = {{1, 5},     {7, 36},     {40, 43},    {50, 56},    {60, 61},
                                          {70, 74},   {2001, 2001}, {3001, 3008}, {4000, 4000}, {5001, 5002},
                                          {6001, 6001}, {7001, 7001}};
    for (const auto &[from, to] : ranges)
        for (int n = from; n <= to; ++n)
            expected.insert(n);
    QCOMPARE(expected.size(), 67);

    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NIVEL, PROGRAMA, DESCRIPCION FROM PROGRAMAS "
                                                "ORDER BY NUMEROPROGRAMA"));
    QSet<int> seen;
    QSet<QString> names;
    int position = 0;
    int previousLevel = -1;
    int childrenOfModule = 1;
    while (q.next()) {
        const int level = q.value(0).toInt();
        const int program = q.value(1).toInt();
        const QString name = Db::text(q, 2);
        const QString where = QStringLiteral("posición %1 (%2)").arg(position).arg(name);
        QVERIFY2(!name.isEmpty() && name.size() <= 40, qPrintable(where));
        QVERIFY2(!names.contains(name), qPrintable(where));   // a double click finds a row by its text
        names.insert(name);
        if (position == 0) {
            QCOMPARE(level, 0);   // the single root
            QCOMPARE(program, 0);
        } else {
            QVERIFY2(level == 1 || level == 2, qPrintable(where));
            QVERIFY2(level <= previousLevel + 1, qPrintable(where));   // no skipped level
        }
        if (level == 1) {
            QVERIFY2(childrenOfModule > 0, qPrintable(where));   // the previous module was not empty
            QCOMPARE(program, 0);
            childrenOfModule = 0;
        } else if (level == 2) {
            ++childrenOfModule;
            QVERIFY2(expected.contains(program), qPrintable(where));
            QVERIFY2(!seen.contains(program), qPrintable(where));
            seen.insert(program);
        }
        previousLevel = level;
        ++position;
    }
    QVERIFY(childrenOfModule > 0);
    QCOMPARE(seen, expected);
    QVERIFY(position <= 200);
}

void TstSchema::textRoundTrip()
{
    const QString name = QStringLiteral("Ñandú & Cía. — Bogotá, D.C. «añil» €");
    const QString description = QStringLiteral("Pagó la cuota de año, según acuerdo No. 7: señor Muñoz. ")
                                + QString(2000, QLatin1Char('x'));
    Db::Transaction t(db());
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, RAZONSOCIAL) VALUES (?, ?)"), {123.0, name});
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"),
                                      {123.0})),
             name);
    Db::exec(db(),
             QStringLiteral("INSERT INTO COMPROBANTECONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                            "NUMEROCOMPROBANTE, FECHA, DESCRIPCION) VALUES (?, ?, ?, ?, ?)"),
             {QStringLiteral("01"), QStringLiteral("RC"), 1, QDateTime(QDate(2025, 1, 2), QTime(0, 0)), description});
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DESCRIPCION FROM COMPROBANTECONTABLE"))),
             description);
    // Seed rows keep their accents.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT NOMBRE FROM DEPARTAMENTO WHERE "
                                                           "CODIGODEPARTAMENTO = ?"),
                                      {QStringLiteral("11")})),
             QStringLiteral("Bogotá, D.C."));
}

void TstSchema::digito_data()
{
    QTest::addColumn<QString>("nit");
    QTest::addColumn<int>("digito");
    // 800123456: 6*3+5*7+4*13+3*17+2*19+1*23+0*29+0*37+8*41 = 545, 545 mod 11 = 6, 11-6 = 5.
    QTest::newRow("800123456") << "800123456" << 5;
    // 860002964: 4*3+6*7+9*13+2*17+0+0+0+6*37+8*41 = 755, mod 11 = 7, 11-7 = 4.
    QTest::newRow("860002964") << "860002964" << 4;
    // 890903938: 8*3+3*7+9*13+3*17+0+9*23+0+9*37+8*41 = 1081, mod 11 = 3, 11-3 = 8.
    QTest::newRow("890903938") << "890903938" << 8;
    // 800197268: 8*3+6*7+2*13+7*17+9*19+1*23+0+0+8*41 = 733, mod 11 = 7, 11-7 = 4.
    QTest::newRow("800197268") << "800197268" << 4;
    // 900373913: 3*3+1*7+9*13+3*17+7*19+3*23+0+0+9*41 = 755, mod 11 = 7, 11-7 = 4.
    QTest::newRow("900373913") << "900373913" << 4;
    // 899999068: 8*3+6*7+0+9*17+9*19+9*23+9*29+9*37+8*41 = 1519, mod 11 = 1: the digit is 1.
    QTest::newRow("resto uno") << "899999068" << 1;
    // 15: 5*3+1*7 = 22, mod 11 = 0: the digit is 0.
    QTest::newRow("resto cero") << "15" << 0;
    QTest::newRow("cero") << "0" << 0;
    QTest::newRow("separadores de miles") << "860.002.964" << 4;
    QTest::newRow("quince dígitos") << "123456789012345" << 2;
}

void TstSchema::digito()
{
    QFETCH(QString, nit);
    QFETCH(int, digito);
    QCOMPARE(DigitoVerificacion(nit), digito);
    bool ok = false;
    const double stored = QString(nit).remove(QLatin1Char('.')).toDouble(&ok);
    QVERIFY(ok);
    QCOMPARE(DigitoVerificacion(stored), digito);   // the NIT as the database keeps it
}

void TstSchema::digitoRefusals()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DigitoVerificacion(QStringLiteral("86000296A")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DigitoVerificacion(QStringLiteral("860002964-4")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, DigitoVerificacion(QStringLiteral("1234567890123456")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, DigitoVerificacion(1234567890123456.0));
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
