/*
 * Qt Test suite for the chart of accounts. It covers level arithmetic in NivelesCuenta, code
 * checks and listing in PlanCuentas, the TFrmCuentas editing window, the two search dialogs and
 * the accounts report, all against a test accounting database opened once in initTestCase. init
 * empties movements and accounts and resets the nine level lengths before every test, so each test
 * seeds its own rows through cuenta(). Windows are driven through Ventana, which records every
 * message and answers every question with yes. pantallaConDatosDemo is declared last, so it runs
 * after the others; it reopens the main connection on a demo database.
 */
#include "CatalogoListados.h"
#include "Cuentas.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "FallaInyectada.h"
#include "GuiHelper.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntBuscaCuentas.h"
#include "UntBuscaCuentasNiif.h"
#include "UntCuentas.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// Every helper and test goes through the main connection, so reopening Db::kMain redirects all of
// them.
QSqlDatabase db() { return Db::database(Db::kMain); }

// Inserts one account whose IFRS code equals its code, whose description is "CUENTA <code>" unless
// a name is given, and whose IFRS description is "NIIF <code>". NIVEL is always "1" whatever the
// length, so any level checked later must come from the code under test. Tests pass "S" for
// posting accounts and "N" for summary ones.
void cuenta(const QString &codigo, const QString &movimiento = QStringLiteral("S"), const QString &nombre = {})
{
    Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, DESCRIPCIONOI, "
                                  "MOVIMIENTO, NIVEL) VALUES (?, ?, ?, ?, ?, ?)"),
             {codigo, codigo, nombre.isEmpty() ? QStringLiteral("CUENTA ") + codigo : nombre,
              QStringLiteral("NIIF ") + codigo, movimiento, QStringLiteral("1")});
}

// Code -> "NIVEL/MOVIMIENTO/DESCRIPCION" of every account, in code order.
QMap<QString, QString> plan()
{
    // Each value actually has four fields, the last being NIVELNIIF, e.g. "4/S/CAJA GENERAL/4".
    // QMap keeps the keys in string order.
    QMap<QString, QString> out;
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CUENTA, NIVEL, MOVIMIENTO, DESCRIPCION, NIVELNIIF FROM PLANUNICOCUENTAS"));
    while (q.next())
        out.insert(Db::text(q, 0), QStringLiteral("%1/%2/%3/%4").arg(Db::text(q, 1), Db::text(q, 2), Db::text(q, 3),
                                                                      Db::text(q, 4)));
    return out;
}

// Owns a shown TFrmCuentas whose message and confirmation callbacks append their text to shown;
// confirmations always return true, so any question lets the action go on.
struct Ventana
{
    TFrmCuentas w;
    QStringList shown;
    Ventana()
    {
        w.mostrar = [this](QWidget *, const QString &m) { shown << m; };
        w.confirmar = [this](QWidget *, const QString &m) {
            shown << m;
            return true;
        };
        w.show();
    }
    // selectAll makes the typed text replace what the box held. A failed QVERIFY here fails the
    // test but returns only from this helper.
    void teclear(const char *objeto, const QString &texto)
    {
        auto *e = w.findChild<QLineEdit *>(QLatin1String(objeto));
        QVERIFY(e);
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
};

} // namespace

// Qt Test runs the slots in declaration order, and each foo_data slot supplies the rows for the
// slot named foo.
class TstCuentas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void nivelDe_data();
    void nivelDe();
    void padres_data();
    void padres();
    void codigoRechazado_data();
    void codigoRechazado();
    void cuentaSinPadreAvisaYGuarda_data();
    void cuentaSinPadreAvisaYGuarda();
    void cuentaDuplicada();
    void nivelRechazadoNoCambiaNada();
    void revisarNiveles_data();
    void revisarNiveles();
    void prefijoConComilla();
    void busquedaDevuelveCuentaDeMovimiento();
    void busquedaNiif();
    void listado();
    void pantallaConDatosDemo();

private:
    // Data module opened in initTestCase; pantallaConDatosDemo releases it before the connection
    // is reopened.
    std::unique_ptr<TDmContabilidad> m_dm;
};

void TstCuentas::initTestCase()
{
    // The company row '01' is the one later expected as the creator of saved accounts and as the
    // filter of the IFRS search.
    Db::open(Db::kMain, TestDb::newAccounting(QStringLiteral("cuentas.fdb")));
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR) VALUES ('01', 'PRUEBA', '11001', 1, 1, 1)"));
    m_dm = std::make_unique<TDmContabilidad>();
    // Opened only after the company row exists, on the same main connection.
    QVERIFY(m_dm->open());
}

void TstCuentas::init()
{
    Db::exec(db(), QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE"));
    Db::exec(db(), QStringLiteral("DELETE FROM PLANUNICOCUENTAS"));
    // Restores the standard lengths (1, 2, 4, 6, 8, 10, 12, 14, 15 digits for levels 1 to 9),
    // because codigoRechazado changes NIVEL6 and the tests depend on these values.
    Db::exec(db(), QStringLiteral("UPDATE PARAMETRO SET NIVEL1=1, NIVEL2=2, NIVEL3=4, NIVEL4=6, NIVEL5=8, NIVEL6=10, "
                                  "NIVEL7=12, NIVEL8=14, NIVEL9=15"));
}

void TstCuentas::nivelDe_data()
{
    QTest::addColumn<QVector<int>>("largos");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("nivel");
    // A code gets the first level whose length is at least its own: "110" has 3 digits, more than
    // level 2 (2) but within level 3 (4), so it is level 3, like "1105"; 14 digits give level 8
    // and 15 give level 9.
    const QVector<int> std{1, 2, 4, 6, 8, 10, 12, 14, 15};
    QTest::newRow("clase") << std << "1" << 1;
    QTest::newRow("grupo") << std << "11" << 2;
    QTest::newRow("tres dígitos") << std << "110" << 3;
    QTest::newRow("cuenta") << std << "1105" << 3;
    QTest::newRow("subcuenta") << std << "110505" << 4;
    QTest::newRow("auxiliar") << std << "11050501" << 5;
    QTest::newRow("catorce") << std << "11050501010101" << 8;
    QTest::newRow("quince: el noveno nivel") << std << "110505010101011" << 9;
    QTest::newRow("vacía") << std << "" << 0;
    // Zero lengths end the table, so the last level is 5 with 8 digits, and the 10-digit code
    // falls outside every level.
    const QVector<int> cinco{1, 2, 4, 6, 8, 0, 0, 0, 0};
    QTest::newRow("más larga que el último nivel") << cinco << "1105050101" << 0;
    QTest::newRow("último nivel") << cinco << "11050501" << 5;
    // Expecting 0 for a 3-digit code shows that the table stops at the repeated 2 instead of
    // jumping on to 6.
    QTest::newRow("niveles que no crecen se ignoran") << QVector<int>{1, 2, 2, 6} << "110" << 0;
}

void TstCuentas::nivelDe()
{
    QFETCH(QVector<int>, largos);
    QFETCH(QString, codigo);
    QFETCH(int, nivel);
    // Built straight from the vector, with no database involved.
    QCOMPARE(NivelesCuenta(largos).nivelDe(codigo), nivel);
}

void TstCuentas::padres_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("padres");
    // Parents are the code's prefixes at each shorter level length read from PARAMETRO. The
    // 10-digit code cuts at 1, 2, 4, 6 and 8 digits; a level-1 code has none.
    QTest::newRow("clase") << "1" << QStringList{};
    QTest::newRow("cuenta") << "1105" << QStringList{"1", "11"};
    QTest::newRow("tres dígitos") << "110" << QStringList{"1", "11"};
    QTest::newRow("subcuenta") << "110505" << QStringList{"1", "11", "1105"};
    QTest::newRow("nivel seis") << "1105050101" << QStringList{"1", "11", "1105", "110505", "11050501"};
}

void TstCuentas::padres()
{
    QFETCH(QString, codigo);
    QFETCH(QStringList, padres);
    QCOMPARE(NivelesCuenta::leer(db()).padres(codigo), padres);
}

void TstCuentas::codigoRechazado_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("letras") << "11A5" << "La cuenta 11A5 debe tener solo dígitos";
    QTest::newRow("vacía") << "" << "Teclee el código de la cuenta";
    QTest::newRow("buena") << "110505" << "";
}

void TstCuentas::codigoRechazado()
{
    QFETCH(QString, codigo);
    QFETCH(QString, mensaje);
    // An empty message means the code is accepted.
    QCOMPARE(PlanCuentas::validarCodigo(NivelesCuenta::leer(db()), codigo), mensaje);
    // With NIVEL6 at 0 the last level is the 8-digit one, so a 10-digit code is refused with both
    // counts in the text; init restores the value for the next row.
    Db::exec(db(), QStringLiteral("UPDATE PARAMETRO SET NIVEL6=0"));
    QCOMPARE(PlanCuentas::validarCodigo(NivelesCuenta::leer(db()), QStringLiteral("1105050101")),
             QStringLiteral("La cuenta 1105050101 tiene 10 dígitos y el último nivel admite 8"));
}

void TstCuentas::cuentaSinPadreAvisaYGuarda_data()
{
    QTest::addColumn<QStringList>("existentes");
    QTest::addColumn<QString>("niif");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("guardadaNiif");
    // The warning is a single message with one line per missing parent, in level order. The IFRS
    // code comes back padded with spaces to 15 characters, followed by the creating company.
    QTest::newRow("faltan todos") << QStringList{} << QString() << "No Existe Cuenta 1\nNo Existe Cuenta 11\nNo Existe Cuenta 1105"
                                  << "110505         |01";
    QTest::newRow("falta la cuenta") << QStringList{"1", "11"} << QString() << "No Existe Cuenta 1105"
                                     << "110505         |01";
    QTest::newRow("completa") << QStringList{"1", "11", "1105"} << QString() << "" << "110505         |01";
    // The IFRS level is the fiscal one, whatever the IFRS code's length.
    QTest::newRow("niif mas larga") << QStringList{"1", "11", "1105"} << "1105050101" << ""
                                    << "1105050101     |01";
}

void TstCuentas::cuentaSinPadreAvisaYGuarda()
{
    QFETCH(QStringList, existentes);
    QFETCH(QString, niif);
    QFETCH(QString, aviso);
    QFETCH(QString, guardadaNiif);
    // Parents are seeded as summary accounts.
    for (const QString &c : existentes)
        cuenta(c, QStringLiteral("N"));
    Ventana v;
    // insertar puts the window in a new-record state before the boxes are typed.
    QVERIFY(v.w.insertar());
    v.teclear("EdCuenta", QStringLiteral("110505"));
    if (!niif.isEmpty())
        v.teclear("EdCuentaNiif", niif);
    v.teclear("EdDescripcion", QStringLiteral("CAJA GENERAL"));
    // Saving succeeds even when parents are missing; the warning only informs.
    QVERIFY(v.w.guardar());
    // No message at all when every parent exists.
    QCOMPARE(v.shown, aviso.isEmpty() ? QStringList{} : QStringList{aviso});
    // Stored with its level (NIVELNIIF a copy of NIVEL), the IFRS code
    // defaulting to the fiscal one, and the selected company as creator.
    QCOMPARE(plan().value(QStringLiteral("110505")), QStringLiteral("4/S/CAJA GENERAL/4"));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CUENTANIIF || '|' || CODIGOCOMPANIA FROM "
                                                           "PLANUNICOCUENTAS WHERE CUENTA = '110505'"))),
             guardadaNiif);
    // After saving, the window stays on the new account.
    QCOMPARE(v.w.texto(QStringLiteral("CUENTA")), QStringLiteral("110505"));
}

void TstCuentas::cuentaDuplicada()
{
    cuenta(QStringLiteral("1105"), QStringLiteral("N"), QStringLiteral("CAJA"));
    Ventana v;
    QVERIFY(v.w.insertar());
    v.teclear("EdCuenta", QStringLiteral("1105"));
    v.teclear("EdDescripcion", QStringLiteral("OTRA"));
    // The duplicate is refused and guardar reports failure.
    QVERIFY(!v.w.guardar());
    QCOMPARE(v.shown.last(), QStringLiteral("Cuenta ya Existe"));
    // The refused code is copied to the search box.
    QCOMPARE(v.w.busqueda()->text(), QStringLiteral("1105"));
    // The pending edit is dropped, so nothing is left to save.
    QVERIFY(!v.w.hayCambios());
    QCOMPARE(plan().size(), 1);
    QCOMPARE(plan().value(QStringLiteral("1105")).section(QLatin1Char('/'), 2, 2), QStringLiteral("CAJA"));
}

void TstCuentas::revisarNiveles_data()
{
    QTest::addColumn<QStringList>("movimiento");   // posting accounts before the run
    QTest::addColumn<QStringList>("resumen");      // summary accounts before the run
    QTest::addColumn<QStringList>("creadas");      // "CODE/level" expected, in order
    // A posting 110505 with no parents gets 1, 11 and 1105 created, shortest first.
    QTest::newRow("una subcuenta") << QStringList{"110505"} << QStringList{}
                                   << QStringList{"1/1", "11/2", "1105/3"};
    // With 1 and 11 present, 1105050101 needs the parents at 4, 6 and 8 digits.
    QTest::newRow("nivel seis crea el nivel cinco")
        << QStringList{"1105050101"} << QStringList{"1", "11"} << QStringList{"1105/3", "110505/4", "11050501/5"};
    // 110505 and 110510 share 1, 11 and 1105, and the parents of 1110 are 1 and 11, so three
    // accounts are created, each once.
    QTest::newRow("padres compartidos una vez") << QStringList{"110505", "110510", "1110"} << QStringList{}
                                                << QStringList{"1/1", "11/2", "1105/3"};
    QTest::newRow("completo") << QStringList{"1105"} << QStringList{"1", "11"} << QStringList{};
}

void TstCuentas::revisarNiveles()
{
    QFETCH(QStringList, movimiento);
    QFETCH(QStringList, resumen);
    QFETCH(QStringList, creadas);
    for (const QString &c : movimiento)
        cuenta(c);
    for (const QString &c : resumen)
        cuenta(c, QStringLiteral("N"));
    Ventana v;
    auto *boton = v.w.findChild<QPushButton *>(QStringLiteral("BtnRevisarNiveles"));
    QVERIFY(boton);
    // The button runs the level repair over the whole chart.
    boton->click();
    // A single completion message, with no confirmation asked.
    QCOMPARE(v.shown, QStringList{QStringLiteral("Termino Correctamente")});
    const QMap<QString, QString> p = plan();
    QStringList memo;
    for (const QString &c : creadas) {
        const QString code = c.section(QLatin1Char('/'), 0, 0);
        const QString nivel = c.section(QLatin1Char('/'), 1, 1);
        // Named by its own code, summary account, same level for both codes.
        QCOMPARE(p.value(code), QStringLiteral("%1/N/%2/%1").arg(nivel, code));
        memo << QStringLiteral("Creada ") + code;
    }
    // The memo lists one "Creada <code>" line per created account, in creation order.
    QCOMPARE(v.w.memo()->toPlainText(), memo.join(QLatin1Char('\n')));
    // No account other than the expected ones is added or removed.
    QCOMPARE(p.size(), movimiento.size() + resumen.size() + creadas.size());
    QCOMPARE(v.w.cantidad(), int(p.size()));   // the grid shows them
}

void TstCuentas::prefijoConComilla()
{
    // Codes of 6 or more digits are posting accounts, shorter ones summary.
    for (const char *c : {"1", "11", "1105", "110505", "110510", "1110", "111005"})
        cuenta(QLatin1String(c), QString::fromLatin1(c).size() >= 6 ? QStringLiteral("S") : QStringLiteral("N"));
    PlanCuentas::Filtro f;
    f.prefijo = QStringLiteral("1105");
    QStringList codigos;
    for (const PlanCuentas::Cuenta &c : PlanCuentas::listar(db(), f))
        codigos << c.cuenta;
    // The prefix matches the account itself and every longer code that begins with it, in code
    // order.
    QCOMPARE(codigos, (QStringList{"1105", "110505", "110510"}));
    // A quote is part of the value, not of the statement.
    for (const QString &raro : {QStringLiteral("11'"), QStringLiteral("1' OR '1'='1"), QStringLiteral("'); DELETE FROM PLANUNICOCUENTAS; --")}) {
        f.prefijo = raro;
        // Each of these prefixes matches nothing.
        QVERIFY(PlanCuentas::listar(db(), f).isEmpty());
    }
    // All seven rows remain, so none of the prefixes ran as SQL.
    QCOMPARE(plan().size(), 7);

    TFrmBuscaCuentas w;
    w.show();
    // The dialog filters as the user types.
    QTest::keyClicks(w.busqueda(), QStringLiteral("1105"));
    QCOMPARE(w.cantidad(), 3);
    QTest::keyClicks(w.busqueda(), QStringLiteral("'"));
    // Nothing begins with "1105'": the whole chart, at the nearest code.
    QCOMPARE(w.cantidad(), 7);
    QCOMPARE(w.cuentaActual(), QStringLiteral("110505"));
}

void TstCuentas::busquedaDevuelveCuentaDeMovimiento()
{
    for (const char *c : {"1", "11", "1105", "110505", "110510"})
        cuenta(QLatin1String(c), QString::fromLatin1(c).size() >= 6 ? QStringLiteral("S") : QStringLiteral("N"));
    // CuentaSeleccionada is global state, so the dialog's own constructor is what must clear it.
    CuentaSeleccionada = QStringLiteral("anterior");
    TFrmBuscaCuentas w;
    QVERIFY(CuentaSeleccionada.isEmpty());   // opening forgets the previous choice
    w.show();
    QTest::keyClicks(w.busqueda(), QStringLiteral("11"));
    QCOMPARE(w.cuentaActual(), QStringLiteral("11"));
    QVERIFY(!w.elegir());                     // a summary account is refused
    QVERIFY(w.isVisible());
    QVERIFY(CuentaSeleccionada.isEmpty());
    QTest::keyClick(w.busqueda(), Qt::Key_Return);   // by Enter too
    QVERIFY(w.isVisible());
    QVERIFY(CuentaSeleccionada.isEmpty());
    // From 11 the first Down moves to 1105 and the second to 110505.
    QTest::keyClick(w.busqueda(), Qt::Key_Down);
    QTest::keyClick(w.busqueda(), Qt::Key_Down);
    QCOMPARE(w.busqueda()->text(), QStringLiteral("110505"));   // the arrows copy the code
    // Enter in the search box takes the highlighted account.
    QTest::keyClick(w.busqueda(), Qt::Key_Return);
    // Taking a posting account closes the dialog as accepted and sets the global.
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(CuentaSeleccionada, QStringLiteral("110505"));
}

void TstCuentas::busquedaNiif()
{
    cuenta(QStringLiteral("1"), QStringLiteral("N"));
    cuenta(QStringLiteral("11"), QStringLiteral("N"));
    cuenta(QStringLiteral("110505"));
    cuenta(QStringLiteral("110510"));
    // Moving 110510 to company 02 removes it from the company-01 search.
    Db::exec(db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET CODIGOCOMPANIA = '02' WHERE CUENTA = '110510'"));
    // ModoCuentasNiif is global; 'S' asks for posting accounts.
    ModoCuentasNiif = QLatin1Char('S');
    TFrmBuscaCuentasNiif w;
    w.show();
    QCOMPARE(w.cantidad(), 1);   // posting accounts, shared or of company 01
    // nivelTexto gives the current account's parent at that level with its IFRS description, or
    // "No fue Creado" when that parent is absent, as 1105 is here.
    QCOMPARE(w.nivelTexto(1), QStringLiteral("1   NIIF 1"));
    QCOMPARE(w.nivelTexto(3), QStringLiteral("1105   No fue Creado"));
    QCOMPARE(w.nivelTexto(4), QStringLiteral("110505   NIIF 110505"));
    QVERIFY(w.elegir());
    QCOMPARE(CuentaNiifSeleccionada, QStringLiteral("110505"));
    // Both globals receive the chosen IFRS code.
    QCOMPARE(CuentaNiifSeleccionada2, QStringLiteral("110505"));

    ModoCuentasNiif = QLatin1Char('N');
    TFrmBuscaCuentasNiif resumen;
    // In 'N' mode only the summary accounts 1 and 11 are listed.
    QCOMPARE(resumen.cantidad(), 2);
    QVERIFY(resumen.elegir());           // in this mode a summary account is the choice
    QCOMPARE(CuentaNiifSeleccionada, QStringLiteral("1"));
    // Set back to 'S' so later code finds the global as the first part of this test set it.
    ModoCuentasNiif = QLatin1Char('S');
}

void TstCuentas::listado()
{
    // REGISTRO supplies the owner name printed in the report header, so it is reduced to one known
    // row.
    Db::exec(db(), QStringLiteral("DELETE FROM REGISTRO"));
    Db::exec(db(), QStringLiteral("INSERT INTO REGISTRO (NOMBRE, NIT) VALUES ('DUEÑO DE PRUEBA', 1)"));
    for (const char *c : {"1", "11", "1105", "110505", "1110", "111005"})
        cuenta(QLatin1String(c), QString::fromLatin1(c).size() >= 6 ? QStringLiteral("S") : QStringLiteral("N"));
    // Renders a listing into plain text so the tests can search the printed output.
    auto lineas = [](Listados::Listado l) {
        Rpt::TextSink sink;
        Rpt::render(l.reporte, *l.datos, sink);
        return sink.text();
    };
    // Empty bounds list the whole chart.
    const QString todo = lineas(Listados::cuentas(db(), {}, {}, true));
    QVERIFY(todo.contains(QStringLiteral("DUEÑO DE PRUEBA")));
    QVERIFY(todo.contains(QStringLiteral("LISTADO DE CUENTAS")));
    QVERIFY(todo.contains(QStringLiteral("Impreso:")));
    QVERIFY(todo.contains(QStringLiteral("Pagina 1")));
    // The header text is checked exactly as the report prints it.
    QVERIFY(todo.contains(QStringLiteral("Descfripcion Niif")));
    QVERIFY(todo.contains(QRegularExpression(QStringLiteral("110505\\s+CUENTA 110505\\s+NIIF 110505\\s+1\\s+S"))));
    // Every seeded description starts with "CUENTA 1", so the count equals the number of accounts
    // printed.
    QCOMPARE(todo.count(QStringLiteral("CUENTA 1")), 6);
    const QString rango = lineas(Listados::cuentas(db(), QStringLiteral("1105"), QStringLiteral("1110"), false));
    QCOMPARE(rango.count(QStringLiteral("CUENTA 1")), 3);   // 1105, 110505 and 1110, both ends included
    QVERIFY(!rango.contains(QStringLiteral("CUENTA 111005")));
    // A picture of the report is written only when this environment variable names a folder.
    const QString dir = qEnvironmentVariable("CORVELA_SCREENSHOTS");
    if (!dir.isEmpty()) {
        Listados::Listado l = Listados::cuentas(db(), {}, {}, true);
        QVERIFY(Rpt::renderToFile(l.reporte, *l.datos, dir + QStringLiteral("/listado-cuentas.png")));
    }
}

void TstCuentas::pantallaConDatosDemo()
{
    // The data module is released before Db::open replaces the main connection it was opened on.
    m_dm.reset();
    Db::open(Db::kMain, TestDb::newAccounting(QStringLiteral("cuentas-demo.fdb"), true));
    // A fresh data module on the demo database; the window reads through it.
    TDmContabilidad dm;
    QVERIFY(dm.open());
    Ventana v;
    v.w.resize(1200, 800);
    QVERIFY(v.w.cantidad() > 100);
    // buscar moves the window to the account and reports whether it was found.
    QVERIFY(v.w.buscar(QStringLiteral("110505")));
    QCOMPARE(v.w.texto(QStringLiteral("CUENTA")), QStringLiteral("110505"));
    // The demo chart is complete: the repair creates nothing.
    v.w.revisarNiveles();
    QCOMPARE(v.w.memo()->toPlainText(), QString());
    // Back to the first tab so the screenshot shows the account's data.
    v.w.paginas()->setCurrentIndex(0);
    QVERIFY(v.w.buscar(QStringLiteral("110505")));
    // The short wait lets pending paint events run before the capture.
    QTest::qWait(50);
    GuiHelper::keepScreenshot(&v.w, QStringLiteral("cuentas"));
}

// A level length is written in one transaction: a refused write leaves the
// parameter row and the window's boxes as they were.
void TstCuentas::nivelRechazadoNoCambiaNada()
{
    Ventana v;
    auto *caja = v.w.findChild<QSpinBox *>(QStringLiteral("EdNivel3"));
    QVERIFY(caja);
    const QString nivel3 = QStringLiteral("SELECT NIVEL3 FROM PARAMETRO");
    // setValue alone writes nothing; the write happens when editingFinished is emitted.
    caja->setValue(5);
    emit caja->editingFinished();
    QCOMPARE(v.shown, QStringList{});
    // An accepted length is stored at once in the single PARAMETRO row.
    QCOMPARE(Db::scalar(db(), nivel3).toInt(), 5);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PARAMETRO")).toInt(), 1);
    {
        // While falla is alive, UPDATE statements on PARAMETRO fail; it is scoped so the failure
        // ends at the closing brace.
        FallaInyectada falla(db(), QStringLiteral("PARAMETRO"), QStringLiteral("UPDATE"));
        caja->setValue(7);
        emit caja->editingFinished();
    }
    // Exactly one message, carrying the injected error text.
    QCOMPARE(v.shown.size(), 1);
    QVERIFY2(v.shown.at(0).contains(QLatin1String("falla de prueba")), qPrintable(v.shown.at(0)));
    // The stored length and the box both stay at the last accepted value, 5.
    QCOMPARE(Db::scalar(db(), nivel3).toInt(), 5);
    QCOMPARE(caja->value(), 5);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PARAMETRO")).toInt(), 1);
}

// Builds main, creates the application object the windows need, and runs every slot; the moc
// include below is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TstCuentas)
#include "tst_cuentas.moc"
