/*
 * Drives the third-party (TERCEROS) maintenance window, its look-up dialogs, its listing report
 * and the countries window against one accounting database built for this run, checking both what
 * the screen shows and what the rows hold. initTestCase creates and opens that database once and
 * picks a NIT with accounting movements, which the delete and NIT-change tests rely on. The Window
 * helper keeps the form's messages and confirmations in a list and answers confirmations with a
 * chosen value, so a test can assert exactly what the user would have been told. insertTercero
 * deletes and re-inserts a row by NIT, so a test does not depend on what an earlier one left in
 * that row.
 */
#include "Database.h"
#include "DataPrograms.h"
#include "Dispatcher.h"
#include "GuiHelper.h"
#include "Report.h"
#include "SeleccionTerceros.h"
#include "Sinks.h"
#include "Terceros.h"
#include "TestDb.h"
#include "UntBuscarCiudades.h"
#include "UntBuscarPais.h"
#include "UntBuscarTercero.h"
#include "UntPaises.h"
#include "UntTerceros.h"
#include "UntTercerosRpt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QTableView>
#include <QtTest>

namespace {

// The connection that initTestCase opens under Db::kMain; every helper and every check in this
// file queries through it.
QSqlDatabase db()
{
    return Db::database(Db::kMain);
}

QString text(const QString &sql, const QVariantList &values = {})
{
    // Runs a one-value query on the main connection and returns the result as text, for
    // single-column checks of stored rows.
    return Db::valueText(Db::scalar(db(), sql, values));
}

// A window whose messages and confirmations are kept instead of shown.
struct Window
{
    // The form under test; the lambdas below replace its message and confirmation hooks before it
    // is shown.
    TFrmTerceros w;
    // Every message and confirmation text, in the order the form raised them; tests compare the
    // whole list to prove that nothing else was said.
    QStringList shown;
    // The value each confirmation returns; deleteWithoutMovements sets it to false to test a
    // declined delete.
    bool answer = true;
    Window()
    {
        // A message raised during a save lands here instead of opening a box that would block the
        // test.
        w.mostrar = [this](QWidget *, const QString &m) { shown << m; };
        // Confirmations are recorded too, so a delete leaves one entry for the question plus any
        // refusal that follows it.
        w.confirmar = [this](QWidget *, const QString &m) {
            shown << m;
            return answer;
        };
        // The form is shown so that the isVisible checks on the NITE box and its label can be true
        // at all.
        w.show();
    }
    void type(const QString &column, const QString &value)
    {
        // Selecting the box's text first makes the keystrokes replace what the current row showed
        // instead of appending to it; typing through key clicks lets the form react as it would to
        // a user edit, which is how it reaches Edicion.
        QLineEdit *box = w.campo(column);
        box->selectAll();
        QTest::keyClicks(box, value);
    }
    void chooseType(const QString &code)
    {
        QComboBox *c = w.tipoDocumento();
        // setCurrentIndex alone does not emit activated, which Qt only emits on user interaction,
        // so the signal is emitted by hand for the form's type-change handling to run.
        c->setCurrentIndex(c->findData(code));
        emit c->activated(c->currentIndex());
    }
};

void insertTercero(double nit, const QString &dv, const QString &tipo, const QString &razonSocial,
                   const QString &direccion = QStringLiteral("CALLE 1"))
{
    // Deleting first lets several tests insert the same NIT without a key clash.
    Db::exec(db(), QStringLiteral("DELETE FROM TERCEROS WHERE NIT = ?"), {nit});
    // FECHAGRABACION is a fixed moment in the past, so these rows never count as created in the
    // last 15 days.
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, TIPODOC, RAZONSOCIAL, DIRECCION, FECHAGRABACION) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
             {nit, dv, tipo, razonSocial, direccion, QDateTime(QDate(2020, 1, 1), QTime(0, 0))});
}

} // namespace

// QtTest runs the private slots in declaration order against one shared database, so later tests
// see what earlier ones stored, such as the address saved for the NIT with movements.
class TstTerceros : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void razonSocial_data();
    void razonSocial();
    void saveRules_data();
    void saveRules();
    void checkDigitRecomputedWhenOnlyTheAddressChanged();
    void personNameComposedOnSave();
    void documentTypeOpensItsBoxes_data();
    void documentTypeOpensItsBoxes();
    void duplicateRefused_data();
    void duplicateRefused();
    void deleteWithMovementsRefused();
    void nitChangeWithMovementsRefused();
    void nitChangeWithoutMovements();
    void invalidCountryRefused_data();
    void invalidCountryRefused();
    void deleteWithoutMovements();
    void invalidNitRefused();
    void createdInTheLast15Days();
    void searchJumpsToNearest_data();
    void searchJumpsToNearest();
    void lookUpReturnsTheRow();
    void placeLookUps();
    void listing();
    void countriesAndCities();
    void programRegistered();
    void screenshot();

private:
    // Path of the database file created for this run.
    QString m_path;
    // A NIT that has a TERCEROS row and at least one MOVIMIENTOCONTABLE line; the refusal tests
    // need such a third party.
    double m_withMovements = 0;
};

void TstTerceros::initTestCase()
{
    // Builds a new accounting database; later tests assume its seeded third parties, cities and
    // movements, for example more than 40 third parties and a city matching MEDELL.
    m_path = TestDb::newAccounting(QStringLiteral("terceros.fdb"), true);
    Db::open(Db::kMain, m_path);
    // The join guarantees that the chosen NIT has a third-party row the form can open; NIT > 0
    // excludes zero and negative NITs.
    m_withMovements = Db::scalar(db(), QStringLiteral("SELECT FIRST 1 M.NIT FROM MOVIMIENTOCONTABLE M "
                                                      "JOIN TERCEROS T ON T.NIT = M.NIT WHERE M.NIT > 0"))
                          .toDouble();
    // Without such a NIT the movement tests would prove nothing, so the run stops here.
    QVERIFY(m_withMovements > 0);
}

void TstTerceros::razonSocial_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cuatro partes") << QStringList{"GOMEZ", "PEREZ", "ANA", "MARIA"} << "GOMEZ PEREZ ANA MARIA";
    // The empty parts leave their blanks: two between, one at the end.
    QTest::newRow("primer apellido y nombre") << QStringList{"GOMEZ", "", "ANA", ""} << "GOMEZ  ANA ";
    // Trailing blanks of each part are dropped before joining, so padded fields give the same
    // single-spaced name.
    QTest::newRow("blancos al final de cada parte") << QStringList{"GOMEZ   ", "PEREZ ", "ANA  ", "MARIA "}
                                                    << "GOMEZ PEREZ ANA MARIA";
    // Traced: '' + ' ' + 'PEREZ' + ' ' + 'ANA' + ' ' + '' gives ' PEREZ ANA ', so a missing first
    // surname leaves a leading blank.
    QTest::newRow("sin primer apellido") << QStringList{"", "PEREZ", "ANA", ""} << " PEREZ ANA ";
}

void TstTerceros::razonSocial()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, expected);
    Tercero t;
    t.primerApellido = parts.at(0);
    t.segundoApellido = parts.at(1);
    t.primerNombre = parts.at(2);
    t.segundoNombre = parts.at(3);
    // Only the four name parts are set, and the composed name is compared exactly, blanks
    // included.
    QCOMPARE(Terceros::componerRazonSocial(t), expected);
}

void TstTerceros::saveRules_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("razonSocial");
    // Only the Nit type keeps the typed business name; the person types below replace it with the
    // name composed from its parts.
    QTest::newRow("nit conserva la razón social") << "31" << "EMPRESA TIPEADA";
    // GOMEZ, an empty second surname, ANA and an empty second name compose to 'GOMEZ  ANA ', as in
    // the razonSocial rows.
    QTest::newRow("cédula compone") << "13" << "GOMEZ  ANA ";
    QTest::newRow("tarjeta compone") << "12" << "GOMEZ  ANA ";
    QTest::newRow("extranjería compone") << "22" << "GOMEZ  ANA ";
}

void TstTerceros::saveRules()
{
    QFETCH(QString, tipo);
    QFETCH(QString, razonSocial);
    Tercero t;
    t.nit = 800123456;
    t.dv = QStringLiteral("9");
    t.tipoDoc = tipo;
    t.razonSocial = QStringLiteral("EMPRESA TIPEADA");
    t.primerApellido = QStringLiteral("GOMEZ");
    t.primerNombre = QStringLiteral("ANA");
    t.email = QStringLiteral("Ana@Correo.COM");
    // prepararGuardado sets the business name according to the type, recomputes the check digit
    // from the NIT and lowercases the e-mail, all on the struct passed in.
    Terceros::prepararGuardado(t);
    QCOMPARE(t.razonSocial, razonSocial);
    // The typed 9 is replaced by the digit computed for 800123456, whatever the document type.
    QCOMPARE(t.dv, QStringLiteral("5"));
    QCOMPARE(t.email, QStringLiteral("ana@correo.com"));
}

void TstTerceros::checkDigitRecomputedWhenOnlyTheAddressChanged()
{
    // A stored row with a wrong check digit (800123456 has 5).
    insertTercero(800123456, QStringLiteral("9"), QStringLiteral("31"), QStringLiteral("DISTRIBUIDORA ANDINA SAS"));
    Window win;
    // irANit returns whether the NIT was found and makes it the form's current row.
    QVERIFY(win.w.irANit(800123456));
    // The form shows the stored wrong digit as it is; it is only recomputed when the row is saved.
    QCOMPARE(win.w.campo(QStringLiteral("DV"))->text(), QStringLiteral("9"));
    // Only the address is edited, yet the save must still rewrite DV.
    win.type(QStringLiteral("DIRECCION"), QStringLiteral("CARRERA 7 # 12-30"));
    QCOMPARE(win.w.estado(), TFrmTerceros::Estado::Edicion);
    QVERIFY(win.w.grabar());
    // An empty list means the save raised neither a message nor a confirmation.
    QCOMPARE(win.shown, QStringList());
    QCOMPARE(text(QStringLiteral("SELECT DV FROM TERCEROS WHERE NIT = ?"), {800123456.0}), QStringLiteral("5"));
    QCOMPARE(text(QStringLiteral("SELECT DIRECCION FROM TERCEROS WHERE NIT = ?"), {800123456.0}),
             QStringLiteral("CARRERA 7 # 12-30"));
    // The row's type is 31, the Nit row in the document-type tests, so its stored business name is
    // kept.
    QCOMPARE(text(QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {800123456.0}),
             QStringLiteral("DISTRIBUIDORA ANDINA SAS"));
    // After the save the form shows the recomputed digit and stays on the same third party.
    QCOMPARE(win.w.campo(QStringLiteral("DV"))->text(), QStringLiteral("5"));
    QCOMPARE(win.w.nitActual(), 800123456.0);
}

void TstTerceros::personNameComposedOnSave()
{
    // Clears any row for NIT 900 so the new row can be inserted.
    Db::exec(db(), QStringLiteral("DELETE FROM TERCEROS WHERE NIT = 900"));
    Window win;
    win.w.nuevo();
    QCOMPARE(win.w.estado(), TFrmTerceros::Estado::Insercion);
    // The type is chosen before typing, because it decides which name boxes are enabled (see
    // documentTypeOpensItsBoxes).
    win.chooseType(QStringLiteral("13"));
    win.type(QStringLiteral("NIT"), QStringLiteral("900"));
    win.type(QStringLiteral("PRIMERAPELLIDO"), QStringLiteral("GOMEZ"));
    win.type(QStringLiteral("PRIMERNOMBRE"), QStringLiteral("ANA"));
    win.type(QStringLiteral("EMAIL"), QStringLiteral("Ana@Correo.com"));
    // The EMAIL box is already lowercase as typed, before any save.
    QCOMPARE(win.w.campo(QStringLiteral("EMAIL"))->text(), QStringLiteral("ana@correo.com"));
    QVERIFY(win.w.grabar());
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT RAZONSOCIAL, DV, TIPODOC, EMAIL, FECHAGRABACION FROM TERCEROS "
                                                "WHERE NIT = 900"));
    QVERIFY(q.next());
    // CHAR columns come back without their trailing blank.
    QCOMPARE(Db::text(q, 0), QStringLiteral("GOMEZ  ANA"));
    // The business name was composed from the parts, and the check digit was computed, not typed.
    QCOMPARE(Db::text(q, 1), QStringLiteral("4"));   // 9*13 = 117; 117 mod 11 = 7; 11 - 7
    QCOMPARE(Db::text(q, 2), QStringLiteral("13"));
    QCOMPARE(Db::text(q, 3), QStringLiteral("ana@correo.com"));
    // The save stamps today's date into FECHAGRABACION.
    QCOMPARE(q.value(4).toDate(), QDate::currentDate());
}

void TstTerceros::documentTypeOpensItsBoxes_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("razonSocial");
    QTest::addColumn<bool>("nite");
    // Only Nit enables RAZONSOCIAL, and only Extranjeria shows the NITE box and its label.
    QTest::newRow("Nit") << "31" << true << false;
    QTest::newRow("Cedula") << "13" << false << false;
    QTest::newRow("Tarjeta") << "12" << false << false;
    QTest::newRow("Extranjeria") << "22" << false << true;
}

void TstTerceros::documentTypeOpensItsBoxes()
{
    QFETCH(QString, tipo);
    QFETCH(bool, razonSocial);
    QFETCH(bool, nite);
    Window win;
    win.w.nuevo();
    win.chooseType(tipo);
    QCOMPARE(win.w.campo(QStringLiteral("RAZONSOCIAL"))->isEnabled(), razonSocial);
    // The four name parts are enabled exactly when the business name box is not.
    for (const char *part : {"PRIMERAPELLIDO", "SEGUNDOAPELLIDO", "PRIMERNOMBRE", "SEGUNDONOMBRE"})
        QCOMPARE(win.w.campo(QString::fromLatin1(part))->isEnabled(), !razonSocial);
    QCOMPARE(win.w.campo(QStringLiteral("NITE"))->isVisible(), nite);
    QCOMPARE(win.w.etiquetaNite()->isVisible(), nite);
    // Abandons the new row before the window goes out of scope.
    win.w.cancelar();
}

void TstTerceros::duplicateRefused_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("nuevo con un nit existente") << false;
    QTest::newRow("cambiar el nit a uno existente") << true;
}

void TstTerceros::duplicateRefused()
{
    QFETCH(bool, editing);
    // 444 is the row to collide with; 445 is the row edited in the editing case.
    insertTercero(444, QStringLiteral("0"), QStringLiteral("31"), QStringLiteral("EXISTENTE"));
    insertTercero(445, QStringLiteral("0"), QStringLiteral("31"), QStringLiteral("OTRO"));
    Window win;
    if (editing) {
        QVERIFY(win.w.irANit(445));
        // Typing 444 over 445's NIT turns the edit into a change of NIT onto an existing row.
        win.type(QStringLiteral("NIT"), QStringLiteral("444"));
    } else {
        // In the other case a new row is given the existing NIT.
        win.w.nuevo();
        win.type(QStringLiteral("NIT"), QStringLiteral("444"));
        win.type(QStringLiteral("RAZONSOCIAL"), QStringLiteral("DUPLICADO"));
    }
    // Both paths are refused with the same single message.
    QVERIFY(!win.w.grabar());
    QCOMPARE(win.shown, QStringList{QStringLiteral("Tercero ya Existe")});
    // After the refusal the form is back in Consulta, with the typed NIT left in the search box.
    QCOMPARE(win.w.estado(), TFrmTerceros::Estado::Consulta);
    QCOMPARE(win.w.busqueda()->text(), QStringLiteral("444"));
    // Neither row was touched: 444 keeps its name, and 445 was neither renamed nor renumbered.
    QCOMPARE(text(QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = 444")), QStringLiteral("EXISTENTE"));
    QCOMPARE(text(QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = 445")), QStringLiteral("OTRO"));
}

void TstTerceros::deleteWithMovementsRefused()
{
    Window win;
    QVERIFY(win.w.irANit(m_withMovements));
    // borrar asks first, and answer is true, then finds the movements and refuses.
    QVERIFY(!win.w.borrar());
    QCOMPARE(win.shown.size(), 2);   // the confirmation, then the refusal
    // The NIT is printed with 'f', 0, so a double like 800123456.0 shows with no decimals and no
    // exponent.
    QCOMPARE(win.shown.at(1), QStringLiteral("Existe Movimiento con este NIT :  ") +
                                  QString::number(m_withMovements, 'f', 0));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT = ?"), {m_withMovements}).toInt(), 1);
    // The form stays on the same third party after the refusal.
    QCOMPARE(win.w.nitActual(), m_withMovements);
}

void TstTerceros::nitChangeWithMovementsRefused()
{
    // Counts this NIT's movement lines, so the test can show afterwards that none were moved.
    const int lines =
        Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE NIT = ?"), {m_withMovements}).toInt();
    QVERIFY(lines > 0);
    Window win;
    QVERIFY(win.w.irANit(m_withMovements));
    const QString nit = QString::number(m_withMovements, 'f', 0);
    // Two edits at once: the change of NIT must be refused, and the address change must survive
    // that refusal.
    win.type(QStringLiteral("NIT"), QStringLiteral("447"));
    win.type(QStringLiteral("DIRECCION"), QStringLiteral("CALLE NUEVA"));
    QVERIFY(!win.w.grabar());
    QCOMPARE(win.shown, QStringList{QStringLiteral("El NIT ") + nit +
                                    QStringLiteral(" tiene movimiento contable y no se puede cambiar aquí; el cambio "
                                                   "se hace con \"Cambiar NIT de Tercero\" de Utilidades")});
    // The NIT comes back; the other change waits to be saved.
    QCOMPARE(win.w.estado(), TFrmTerceros::Estado::Edicion);
    QCOMPARE(win.w.campo(QStringLiteral("NIT"))->text(), nit);
    // No row was created under the typed NIT 447.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT = 447")).toInt(), 0);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE NIT = ?"), {m_withMovements})
                 .toInt(),
             lines);
    // A second save, now without the change of NIT, stores the address under the original NIT.
    QVERIFY(win.w.grabar());
    QCOMPARE(text(QStringLiteral("SELECT DIRECCION FROM TERCEROS WHERE NIT = ?"), {m_withMovements}),
             QStringLiteral("CALLE NUEVA"));
}

void TstTerceros::nitChangeWithoutMovements()
{
    // 448 has no movements; 449 is cleared so the renumbering has a free target.
    insertTercero(448, QStringLiteral("0"), QStringLiteral("31"), QStringLiteral("SE MUDA DE NIT"));
    Db::exec(db(), QStringLiteral("DELETE FROM TERCEROS WHERE NIT = 449"));
    Window win;
    QVERIFY(win.w.irANit(448));
    win.type(QStringLiteral("NIT"), QStringLiteral("449"));
    QVERIFY(win.w.grabar());
    QCOMPARE(win.shown, QStringList());
    // Saving renumbered the row: 448 is gone and 449 carries its business name.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT = 448")).toInt(), 0);
    QCOMPARE(text(QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = 449")), QStringLiteral("SE MUDA DE NIT"));
}

void TstTerceros::invalidCountryRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Each row is text that a looser number conversion might accept: a trailing letter, an
    // exponent, a decimal comma.
    QTest::newRow("letras") << "16a" << "Código de país: '16a' no es un número entero válido";
    QTest::newRow("exponente") << "1e3" << "Código de país: '1e3' no es un número entero válido";
    QTest::newRow("decimales") << "16,5" << "Código de país: '16,5' no es un número entero válido";
}

void TstTerceros::invalidCountryRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    insertTercero(450, QStringLiteral("0"), QStringLiteral("31"), QStringLiteral("PAIS MAL ESCRITO"));
    Window win;
    QVERIFY(win.w.irANit(450));
    win.type(QStringLiteral("PAIS"), typed);
    // The save is refused before anything is written, so PAIS stays null and the form stays in
    // Edicion for the user to correct.
    QVERIFY(!win.w.grabar());
    QCOMPARE(win.shown, QStringList{message});
    QCOMPARE(win.w.estado(), TFrmTerceros::Estado::Edicion);
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT PAIS FROM TERCEROS WHERE NIT = 450")).isNull());
    // Discards the pending edit.
    win.w.cancelar();
}

void TstTerceros::deleteWithoutMovements()
{
    insertTercero(446, QStringLiteral("0"), QStringLiteral("31"), QStringLiteral("SIN MOVIMIENTOS"));
    Window win;
    QVERIFY(win.w.irANit(446));
    // Declining the confirmation makes borrar return false without deleting anything.
    win.answer = false;
    QVERIFY(!win.w.borrar());
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT = 446")).toInt(), 1);
    win.answer = true;
    QVERIFY(win.w.borrar());
    // One confirmation per borrar call and no refusal, since 446 has no movements.
    QCOMPARE(win.shown.size(), 2);   // two confirmations, no message
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NIT = 446")).toInt(), 0);
    // After the delete the form moves to another row.
    QVERIFY(win.w.nitActual() != 446);
}

void TstTerceros::invalidNitRefused()
{
    Window win;
    win.w.nuevo();
    // The NIT box takes the letter as typed; the check happens on save, and the message names the
    // offending character.
    win.type(QStringLiteral("NIT"), QStringLiteral("80012a"));
    win.type(QStringLiteral("RAZONSOCIAL"), QStringLiteral("MAL"));
    QVERIFY(!win.w.grabar());
    QCOMPARE(win.shown, QStringList{QStringLiteral("El NIT solo puede tener dígitos: 'a' no es un dígito")});
    QCOMPARE(win.w.estado(), TFrmTerceros::Estado::Insercion);   // the user corrects it
    win.w.cancelar();
}

void TstTerceros::createdInTheLast15Days()
{
    // Terceros is used directly on the main connection, without a window.
    Terceros terceros(db());
    // The demo's third parties were created on the first of January of its year.
    QCOMPARE(terceros.lista(Terceros::Orden::Numerico, true, QDate(2100, 1, 1)).size(), 0);
    Db::exec(db(), QStringLiteral("DELETE FROM TERCEROS WHERE NIT = 447"));
    Tercero t;
    t.nit = 447;
    t.razonSocial = QStringLiteral("NUEVO DE HOY");
    // insertar is given only the NIT and the business name; the count below shows it was stamped
    // as recent.
    QVERIFY(terceros.insertar(t));
    // The same 15-day cut the window's filter is expected to apply, counted straight from the
    // table.
    const int recent = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE FECHAGRABACION >= ?"),
                                  {QDateTime(QDate::currentDate().addDays(-15), QTime(0, 0))})
                           .toInt();
    QVERIFY(recent >= 1);
    Window win;
    // The row count before filtering, so the test can show that the filter shrinks the list and
    // that clearing it restores the list.
    const int all = win.w.filas();
    win.w.setUltimos15Dias(true);
    QCOMPARE(win.w.filas(), recent);
    QVERIFY(win.w.filas() < all);
    // The new row can be reached while the filter is on.
    QVERIFY(win.w.irANit(447));
    win.w.setUltimos15Dias(false);
    QCOMPARE(win.w.filas(), all);
}

void TstTerceros::searchJumpsToNearest_data()
{
    QTest::addColumn<int>("orden");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sql");   // the expected row, by the same order
    // Typed in lowercase and matched in uppercase: the expected row is the first name at or after
    // 'DIST'.
    QTest::newRow("alfabético") << int(Terceros::Orden::Alfabetico) << "dist"
                                << "SELECT FIRST 1 NIT FROM TERCEROS WHERE RAZONSOCIAL >= 'DIST' ORDER BY RAZONSOCIAL, NIT";
    QTest::newRow("numérico") << int(Terceros::Orden::Numerico) << "800000000"
                              << "SELECT FIRST 1 NIT FROM TERCEROS WHERE NIT >= 800000000 ORDER BY NIT";
    // A typed quote must not break the search; the expected query doubles it, as SQL requires.
    QTest::newRow("comilla tecleada") << int(Terceros::Orden::Alfabetico) << "O'R"
                                      << "SELECT FIRST 1 NIT FROM TERCEROS WHERE RAZONSOCIAL >= 'O''R' "
                                         "ORDER BY RAZONSOCIAL, NIT";
}

void TstTerceros::searchJumpsToNearest()
{
    QFETCH(int, orden);
    QFETCH(QString, typed);
    QFETCH(QString, sql);
    // The expected NIT comes from the database, so the check holds whatever rows were seeded.
    const double expected = Db::scalar(db(), sql).toDouble();
    Window win;
    win.w.setOrden(Terceros::Orden(orden));
    // After the typing, the current row is the first one at or after the typed text in the chosen
    // order.
    QTest::keyClicks(win.w.busqueda(), typed);
    QCOMPARE(win.w.nitActual(), expected);
    // Choosing an order empties the box.
    win.w.setOrden(Terceros::Orden::Numerico);
    QCOMPARE(win.w.busqueda()->text(), QString());
}

void TstTerceros::lookUpReturnsTheRow()
{
    insertTercero(800123456, QStringLiteral("5"), QStringLiteral("31"), QStringLiteral("DISTRIBUIDORA ANDINA SAS"));
    // NitSeleccionado and NombreSeleccionado are written by the look-up; clearing them first
    // proves that this dialog set them.
    NitSeleccionado = 0;
    NombreSeleccionado.clear();
    TFrmBuscarTercero look;
    look.show();
    // Selection 0 searches by NIT.
    look.setSeleccion(0);   // by NIT
    QTest::keyClicks(look.busqueda(), QStringLiteral("800123456"));
    // Enter accepts the dialog with the matched row.
    QTest::keyClick(look.busqueda(), Qt::Key_Return);
    QCOMPARE(look.result(), int(QDialog::Accepted));
    QCOMPARE(NitSeleccionado, 800123456.0);
    QCOMPARE(NombreSeleccionado, QStringLiteral("DISTRIBUIDORA ANDINA SAS"));

    // Closing without Enter returns the current row too; Down moves it.
    TFrmBuscarTercero again;
    again.show();
    again.setSeleccion(0);
    QTest::keyClicks(again.busqueda(), QStringLiteral("800123456"));
    // Down moves one row on from the match, in NIT order.
    QTest::keyClick(again.busqueda(), Qt::Key_Down);
    const double next = Db::scalar(db(), QStringLiteral("SELECT FIRST 1 NIT FROM TERCEROS WHERE NIT > 800123456 "
                                                        "ORDER BY NIT")).toDouble();
    // reject still writes the current row into NitSeleccionado, here the next NIT.
    again.reject();
    QCOMPARE(NitSeleccionado, next);
}

void TstTerceros::placeLookUps()
{
    // Replaces every city row, so the country look-up lists exactly these two.
    Db::exec(db(), QStringLiteral("DELETE FROM CIUDADESPAISES"));
    Db::exec(db(), QStringLiteral("INSERT INTO CIUDADESPAISES (PAIS, CIUDAD, NOMBRE) VALUES (?, ?, ?)"),
             {850, 1, QStringLiteral("CARACAS")});
    Db::exec(db(), QStringLiteral("INSERT INTO CIUDADESPAISES (PAIS, CIUDAD, NOMBRE) VALUES (?, ?, ?)"),
             {850, 2, QStringLiteral("MARACAIBO")});
    {
        TFrmBuscarPais look;
        look.show();
        QCOMPARE(look.filas(), 2);
        // The filter matches the city name without regard to case, leaving MARACAIBO.
        QTest::keyClicks(look.busqueda(), QStringLiteral("mara"));
        QCOMPARE(look.filas(), 1);
        QTest::keyClick(look.busqueda(), Qt::Key_Return);
        // Enter sets both the country and the city of the chosen row.
        QCOMPARE(PaisSeleccionado, 850);
        QCOMPARE(CiudadSeleccionada, 2);
    }
    {
        TFrmBuscarCiudades look;
        look.show();
        // The national cities are found even though CIUDADESPAISES was just emptied, so this
        // dialog reads another source.
        QTest::keyClicks(look.busqueda(), QStringLiteral("MEDELL"));
        QCOMPARE(look.filas(), 1);
        look.reject();
        // Closing with reject still hands back the only row left.
        QCOMPARE(CiudadNacionalSeleccionada, 5001);
    }
    {
        TFrmBuscarPais look;
        look.show();
        QTest::keyClicks(look.busqueda(), QStringLiteral("zz"));
        QCOMPARE(look.filas(), 0);
        look.reject();
        // With no rows left, reject reports country 0.
        QCOMPARE(PaisSeleccionado, 0);
    }
}

void TstTerceros::listing()
{
    insertTercero(800123456, QStringLiteral("5"), QStringLiteral("31"), QStringLiteral("DISTRIBUIDORA ANDINA SAS"));
    insertTercero(800123457, QStringLiteral("3"), QStringLiteral("31"), QStringLiteral("SEGUNDA EMPRESA"));
    Terceros terceros(db());
    // The two NITs as the range, in numerical order, with the recent-only flag off.
    Rpt::SqlSource source(terceros.listado(Terceros::Orden::Numerico, false, QStringLiteral("800123456"),
                                           QStringLiteral("800123457")));
    Rpt::TextSink sink;
    // A fixed print moment, so the header date can be checked.
    const Rpt::RenderResult r = Rpt::render(TFrmTercerosRpt(QDateTime(QDate(2025, 3, 4), QTime(9, 30))), source, sink);
    QVERIFY2(r.ok, qPrintable(r.error));
    const QString page = sink.text();
    QVERIFY2(page.contains(QStringLiteral("LISTADO DE TERCEROS")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("Impreso:")));
    // The fixed print moment appears in day/month/year order.
    QVERIFY(page.contains(QStringLiteral("04/03/2025")));
    QVERIFY(page.contains(QStringLiteral("Pagina 1 de 1")));
    for (const char *head : {"Nit", "Razon Social", "Dirección", "Telefono", "Mail"})
        QVERIFY(page.contains(QString::fromUtf8(head)));
    // NITs are printed with point thousands separators.
    QVERIFY(page.contains(QStringLiteral("800.123.456")));
    QVERIFY(page.contains(QStringLiteral("800.123.457")));
    // Numerical order puts 800123456 before 800123457.
    QVERIFY(page.indexOf(QStringLiteral("DISTRIBUIDORA ANDINA SAS")) < page.indexOf(QStringLiteral("SEGUNDA EMPRESA")));
    QCOMPARE(page.count(QStringLiteral("800.")), 2);   // only the two rows of the range
    // When the screenshot variable names a directory, the full alphabetical listing is also
    // rendered to a PNG there; when it is unset this step is skipped.
    const QString shots = qEnvironmentVariable("CORVELA_SCREENSHOTS");
    if (!shots.isEmpty()) {
        Rpt::SqlSource all(terceros.listado(Terceros::Orden::Alfabetico, true, {}, {}));
        QVERIFY(Rpt::renderToFile(TFrmTercerosRpt(), all, shots + QStringLiteral("/listado_terceros.png")));
    }

    // Alphabetical: between two names, both included.
    Rpt::SqlSource byName(terceros.listado(Terceros::Orden::Alfabetico, false, QStringLiteral("DISTRIBUIDORA ANDINA SAS"),
                                           QStringLiteral("DISTRIBUIDORA ANDINA SAS")));
    Rpt::TextSink nameSink;
    QVERIFY(Rpt::render(TFrmTercerosRpt(), byName, nameSink).ok);
    QVERIFY(nameSink.text().contains(QStringLiteral("DISTRIBUIDORA ANDINA SAS")));
    QVERIFY(!nameSink.text().contains(QStringLiteral("SEGUNDA EMPRESA")));
    // A NIT bound that is no NIT is never read as 0.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             terceros.listado(Terceros::Orden::Numerico, false, QStringLiteral("80012a"),
                                              QStringLiteral("800123457")));

    // The window hands the same list to the preview.
    Window win;
    int rows = -1;
    // Replacing mostrarInforme takes the source the preview would receive and counts its records
    // instead of showing them.
    win.w.mostrarInforme = [&rows](const Rpt::Report &, std::unique_ptr<Rpt::RecordSource> s) {
        rows = 0;
        while (s->next())
            ++rows;
    };
    win.w.imprimir();
    // imprimir lists every third party, as the full table count shows.
    QCOMPARE(rows, Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TERCEROS")).toInt());
}

void TstTerceros::countriesAndCities()
{
    TFrmPaises w;
    // Any message fails the test at once, since this path expects none.
    w.mostrar = [](QWidget *, const QString &m) { QFAIL(qPrintable(m)); };
    w.show();
    const int countries = w.paises()->rowCount();
    // nuevoPais adds a row, makes it current in the grid and fills in its code.
    w.nuevoPais();
    const int row = w.gridPaises()->currentIndex().row();
    const int code = w.paises()->index(row, w.paises()->fieldIndex(QStringLiteral("PAIS"))).data().toInt();
    QVERIFY(code > 850);   // after the highest seeded code
    w.paises()->setData(w.paises()->index(row, w.paises()->fieldIndex(QStringLiteral("NOMBRE"))),
                        QStringLiteral("Atlantida"));
    // nuevaCiudad adds a city under the current country; the cities grid shows only that country's
    // cities, so it has one row.
    w.nuevaCiudad();
    QCOMPARE(w.gridCiudades()->model()->rowCount(), 1);
    w.ciudades()->setData(w.ciudades()->index(w.ciudades()->rowCount() - 1, w.ciudades()->fieldIndex(QStringLiteral("NOMBRE"))),
                          QStringLiteral("POSEIDONIA"));
    // grabar stores the new country and its city together.
    QVERIFY(w.grabar());
    QCOMPARE(w.paises()->rowCount(), countries + 1);
    QCOMPARE(text(QStringLiteral("SELECT NOMBRE FROM PAISES WHERE PAIS = ?"), {code}), QStringLiteral("Atlantida"));
    QCOMPARE(text(QStringLiteral("SELECT NOMBRE FROM CIUDADESPAISES WHERE PAIS = ? AND CIUDAD = 1"), {code}),
             QStringLiteral("POSEIDONIA"));
    // The cities grid follows the current country.
    QCOMPARE(w.gridCiudades()->model()->rowCount(), 1);
}

void TstTerceros::programRegistered()
{
    registerDataPrograms();
    // Program 9 is in the registry once registerDataPrograms has run.
    QVERIFY(ProgramaRegistrado(9));
}

void TstTerceros::screenshot()
{
    Window win;
    win.w.setOrden(Terceros::Orden::Alfabetico);
    QVERIFY(QTest::qWaitForWindowExposed(&win.w));
    // Selecting a grid row moves the form's current row with it.
    win.w.grid()->selectRow(3);
    QCOMPARE(win.w.filaActual(), 3);
    GuiHelper::keepScreenshot(&win.w, QStringLiteral("terceros"));
    // The seeded data fills more than 40 rows in the grid.
    QVERIFY(win.w.filas() > 40);
}

QTEST_MAIN(TstTerceros)
#include "tst_terceros.moc"
