#include "Database.h"
#include "NombreUsuario.h"
#include "TestDb.h"
#include "ValidaPeriodo.h"

#include <QtTest>

// The routines that read the database: user names for report footers and
// the period lock on a company row.
class TstRoutinesDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void nombreUsuario_data();
    void nombreUsuario();
    void textoImpresoPor_data();
    void textoImpresoPor();
    void validaPeriodoOnCompanyRow_data();
    void validaPeriodoOnCompanyRow();

private:
    std::unique_ptr<TestDb::Connection> m_conn;
};

void TstRoutinesDb::initTestCase()
{
    m_conn = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("rutinas.fdb")));
    const QSqlDatabase db = m_conn->db();
    for (const auto &[code, name] : {std::pair{71, "ANA"}, std::pair{72, "LUIS PEREZ"}})
        Db::exec(db, QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE, CLAVE, ACTIVO) VALUES (?, ?, 'x', 'S')"),
                 {code, QString::fromLatin1(name)});
    // Company 07: year 2025 open, March and November closed.
    Db::exec(db, QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                "CEDULACONTADOR, ANO, CIERREENERO, CIERREFEBRERO, CIERREMARZO, CIERREABRIL, CIERREMAYO, "
                                "CIERREJUNIO, CIERREJULIO, CIERREAGOSTO, CIERRESEPTIEMBRE, CIERREOCTUBRE, CIERRENOVIEMBRE, "
                                "CIERREDICIEMBRE) VALUES ('07', 'PRUEBA', '11001', 0, 0, 0, '2025', "
                                "'N', 'N', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N')"));
}

void TstRoutinesDb::nombreUsuario_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("existe") << "71" << "ANA";
    QTest::newRow("con blancos") << " 72 " << "LUIS PEREZ";
    QTest::newRow("no existe") << "99" << "[No Registrado] ";
    QTest::newRow("no es número") << "abc" << "[No Registrado] ";
    QTest::newRow("vacío") << "" << "[No Registrado] ";
}

void TstRoutinesDb::nombreUsuario()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(NombreUsuario(m_conn->db(), code), name);
}

void TstRoutinesDb::textoImpresoPor_data()
{
    QTest::addColumn<QString>("creator");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("text");
    QTest::newRow("creador registrado") << "71" << 72 << "[71] ANA Impreso Por [72] LUIS PEREZ";
    QTest::newRow("el mismo usuario") << "72" << 72 << "[72] LUIS PEREZ Impreso Por [72] LUIS PEREZ";
    QTest::newRow("creador desconocido") << "9" << 71 << "[No Registrado] 9 Impreso Por [71] ANA";
}

void TstRoutinesDb::textoImpresoPor()
{
    QFETCH(QString, creator);
    QFETCH(int, current);
    QFETCH(QString, text);
    QCOMPARE(TextoImpresoPor(m_conn->db(), creator, current), text);
}

void TstRoutinesDb::validaPeriodoOnCompanyRow_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("result");
    QTest::newRow("mes abierto") << "07" << QDate(2025, 4, 30) << "OK";
    QTest::newRow("marzo cerrado") << "07" << QDate(2025, 3, 31) << "Marzo Ya Cerrado ..........";
    QTest::newRow("noviembre cerrado") << "07" << QDate(2025, 11, 1) << "Noviembre Ya Cerrado ..........";
    QTest::newRow("otro año") << "07" << QDate(2026, 1, 2) << "Año Ya Cerrado ..........";
    QTest::newRow("compañía inexistente") << "99" << QDate(2025, 4, 30) << "Año Ya Cerrado ..........";
}

void TstRoutinesDb::validaPeriodoOnCompanyRow()
{
    QFETCH(QString, company);
    QFETCH(QDate, date);
    QFETCH(QString, result);
    QCOMPARE(ValidaPeriodo(m_conn->db(), company, date), result);
}

QTEST_GUILESS_MAIN(TstRoutinesDb)
#include "tst_routines_db.moc"
