#include "Database.h"
#include "ErrorDisplay.h"
#include "ProtegerBd.h"
#include "TarvoApplication.h"
#include "TestDb.h"
#include "UserMessage.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

const QString kConflicto = QStringLiteral(
    "Otro usuario está modificando estos mismos datos en este momento. "
    "No se guardó ningún cambio de esta operación; vuelva a intentarlo en unos momentos.");

// Makes the engine refuse an update the way it does when another user
// committed a change to the same row after this transaction began.
void conflictoDeActualizacion(const QSqlDatabase &mia, const QSqlDatabase &otra)
{
    Db::Transaction tr(mia);
    Db::scalar(mia, QStringLiteral("SELECT VALOR FROM SALDO WHERE ID = 1"));
    Db::exec(otra, QStringLiteral("UPDATE SALDO SET VALOR = VALOR + 1 WHERE ID = 1"));
    Db::exec(mia, QStringLiteral("UPDATE SALDO SET VALOR = VALOR + 10 WHERE ID = 1"));
    tr.commit();
}

} // namespace

// What the user sees when a window lets an exception through: the error dialog
// with a Spanish sentence, and the program goes on.
class TstLastDefence : public QObject
{
    Q_OBJECT

    QString m_path;
    QStringList m_mostrados;

private slots:
    void initTestCase()
    {
        m_path = TestDb::newEmpty(QStringLiteral("defensa.fdb"));
        TestDb::Connection c(m_path);
        Db::execDdl(c.db(), QStringLiteral("CREATE TABLE SALDO (ID INTEGER NOT NULL PRIMARY KEY, VALOR INTEGER)"));
        Db::exec(c.db(), QStringLiteral("INSERT INTO SALDO VALUES (1, 0)"));
        ErrorDisplay::setHandler([this](const QString &m) { m_mostrados << m; });
    }
    void init()
    {
        m_mostrados.clear();
        TestDb::Connection c(m_path);
        Db::exec(c.db(), QStringLiteral("UPDATE SALDO SET VALOR = 0 WHERE ID = 1"));
    }
    void cleanupTestCase() { ErrorDisplay::setHandler(nullptr); }

    // A real update conflict between two connections, thrown from a slot that
    // the event loop runs: shown as the Spanish sentence, nothing written by
    // the refused transaction, and the loop keeps running the next events.
    void conflictFromSlotIsShownAndLoopGoesOn()
    {
        TestDb::Connection mia(m_path), otra(m_path);
        QEventLoop loop;
        bool siguienteCorrio = false;
        QTimer::singleShot(0, &loop, [&] { conflictoDeActualizacion(mia.db(), otra.db()); });
        QTimer::singleShot(0, &loop, [&] {
            siguienteCorrio = true;
            loop.quit();
        });
        QTimer guardia;
        guardia.setSingleShot(true);
        connect(&guardia, &QTimer::timeout, &loop, [&] { loop.exit(1); });
        guardia.start(30000);
        QCOMPARE(loop.exec(), 0);
        QVERIFY(siguienteCorrio);
        QCOMPARE(m_mostrados, QStringList{kConflicto});
        // The other user's change stays; the refused one left nothing.
        QCOMPARE(Db::scalar(mia.db(), QStringLiteral("SELECT VALOR FROM SALDO WHERE ID = 1")).toInt(), 1);
    }

    // A click on a button whose handler throws: the window stays usable and
    // the next click is handled.
    void exceptionFromClickKeepsWindow()
    {
        QPushButton boton(QStringLiteral("Guardar"));
        int clics = 0;
        connect(&boton, &QPushButton::clicked, &boton, [&] {
            if (++clics == 1)
                throw std::runtime_error("No se pudo guardar el archivo");
        });
        boton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boton));
        QTest::mouseClick(&boton, Qt::LeftButton);
        QCOMPARE(m_mostrados, QStringList{QStringLiteral("No se pudo guardar el archivo")});
        QTest::mouseClick(&boton, Qt::LeftButton);
        QCOMPARE(clics, 2);
        QCOMPARE(m_mostrados.size(), 1);
        QVERIFY(boton.isVisible());
    }

    // The guard of a window's handler: the same sentence, the handler abandoned.
    void guardShowsUserMessage()
    {
        TestDb::Connection mia(m_path), otra(m_path);
        bool termino = false;
        QVERIFY(!protegerBd([&] {
            conflictoDeActualizacion(mia.db(), otra.db());
            termino = true;
        }));
        QVERIFY(!termino);
        QCOMPARE(m_mostrados, QStringList{kConflicto});
    }

    void userMessages_data()
    {
        QTest::addColumn<int>("sqlCode");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("conflicto") << -913 << "deadlock\nupdate conflicts with concurrent update" << kConflicto;
        QTest::newRow("bloqueo sin espera") << -901 << "lock conflict on no wait transaction" << kConflicto;
        QTest::newRow("clave repetida") << -803 << "violation of PRIMARY or UNIQUE KEY constraint \"PK_X\""
                                        << "Ya existe un registro con la misma clave. No se guardó ningún cambio de esta operación.";
        QTest::newRow("en uso") << -530 << "violation of FOREIGN KEY constraint \"FK_X\""
                                << "Estos datos están relacionados con otros registros de la base de datos. "
                                   "No se guardó ningún cambio de esta operación.";
        QTest::newRow("propio") << 0 << "No existe la base de datos: /x.fdb" << "No existe la base de datos: /x.fdb";
    }
    void userMessages()
    {
        QFETCH(int, sqlCode);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Db::userMessage(Db::DbError(texto, sqlCode)), esperado);
    }
};

int main(int argc, char *argv[])
{
    TarvoApplication app(argc, argv);
    TstLastDefence test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lastdefence.moc"
