/*
 * Exercises the payment-document windows against the demo accounting database that
 * TestDb::newAccounting returns, checking both what the windows show and the rows they leave in
 * the tables. initTestCase opens the database and adds payment types 901 and 906 with the concepts
 * SP1 and HP1. It also replaces the PagosUi message, question, date and report hooks and the error
 * handler with lambdas that record into member lists, so no dialog blocks a test. Each slot fills
 * a window's widgets, presses buttons by caption, walks chained modal windows through nested
 * onNextModal handlers and then queries the tables. All slots share one database and run in
 * declaration order, so later slots see the items and payables left by earlier ones.
 */
#include "Database.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "Session.h"
#include "TestDb.h"
#include "Engine.h"
#include "Pagos.h"
#include "UntPagos.h"
#include "UntPagosComun.h"
#include "UntPagosConceptos.h"
#include "UntPagosDetalle.h"
#include "UntPagosEquivalente.h"
#include "UntPagosPaso1.h"
#include "UntPagosPaso1Cuenta.h"
#include "UntPagosPaso1Facturas.h"
#include "UntPagosPaso2.h"
#include "UntPagosPlanilla.h"
#include "UntTesChequesEnt1.h"
#include "UntTesEgresos.h"
#include "UntTesEgresosCaja.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QDir>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

// The windows of the payment documents on the demo database: the imputation
// form, a document typed through its steps until it is a balanced voucher and
// a payable, the refusals that keep a window open, the cash disbursement.
namespace {

// Company code passed to every window and bound as the first parameter of nearly every query
// below.
const QString kCia = QStringLiteral("01");
const QString kBanco = QStringLiteral("001-45871-2");   // the demo's first bank account

// Finds a push button by its exact caption, including any '&' mnemonic, so callers must write ">>
// &Siguiente" and not ">> Siguiente". When several buttons share a caption, the first one
// findChildren returns wins.
QPushButton *boton(QWidget *w, const QString &texto)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    // qFatal aborts the whole test run rather than only the current slot, so a renamed button
    // stops every later test. The return below only satisfies the compiler.
    qFatal("no hay botón %s", qPrintable(texto));
    return nullptr;
}

// Shows the window and waits until it is exposed, then processes pending events so layout and
// painting are done before the screenshot is kept. A failed QVERIFY here returns only from this
// helper, although the failure is still recorded for the calling slot.
void foto(QWidget *w, const QString &nombre)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    GuiHelper::keepScreenshot(w, nombre);
}

} // namespace

class TstPagosWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void conceptAddedTwiceIsRefused();
    void newPaymentTypeTakesTheNextItem();
    void distributionRowsAreSavedWithTheType();
    void distributionNumberTakenAtSave();
    void documentTypedInTheFormsIsPostedAndPayable();
    void duplicateDocumentKeepsTheFormOpen();
    void vatBoxShowsTheTypesRate();
    void databaseErrorKeepsTheDistributionOpen();
    void reprocessingRebuildsThePayable();
    void unknownSupplierOfAnEquivalentDocument();
    void equivalentDocumentIsPosted();
    void batchSheetIsBooked();
    void cashDisbursementPaysTheNet();
    void egressWindowOpensTheCashDisbursement();
    void cashDisbursementOpensTheChequePrint();
    void firstFormOpensTheSupplierList();
    void printsOfARegisteredDocument_data();
    void printsOfARegisteredDocument();
    void screenshots();

private:
    // All queries go through the test's own connection, which is separate from the Db::kMain
    // connection the windows use.
    QSqlDatabase db() const { return m_c->db(); }
    // Runs a query and returns its single value, with positional '?' parameters taken from v in
    // order.
    QVariant uno(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v); }
    // A payment type of the fixture: expense 51352501, VAT 24081001,
    // supplier 22050501, with the concepts given.
    void tipoDePago(int item, const QStringList &conceptos);

    // Picks the first third party with a NIT above 100 in NIT order, so every call returns the
    // same supplier as long as no such rows are added. The value comes back as a double, which is
    // why callers cast it to qint64 before QString::number.
    double proveedor() const
    {
        return uno(QStringLiteral("SELECT FIRST 1 NIT FROM TERCEROS WHERE NIT > 100 ORDER BY NIT")).toDouble();
    }
    // Registers a document through the supplier's list and its forms; the
    // payable number it got (0 when it did not get one).
    int registrar(const QString &numero, const QString &valor, const QString &iva);
    // Asserts that the voucher of type tipo and number numero has at least one movement line, and
    // that both its debit total and its credit total equal debitos to the cent.
    void verificarCuadra(const QString &tipo, int numero, double debitos);

    // Path of the database file, opened as the main connection and by m_c.
    QString m_path;
    // Voucher type the company uses for payables; it comes from COMPANIA and must not be empty.
    QString m_tipoCxp;
    QString m_centro;   // a cost centre of the demo (the expense account asks for one)
    std::unique_ptr<TestDb::Connection> m_c;
    // Company year read from COMPANIA. Every date in the tests is built in December of this year.
    int m_ano = 0;
    // Text passed to PagosUi::mostrar, in the order shown.
    QStringList m_mensajes;
    // Questions passed to PagosUi::confirmar.
    QStringList m_preguntas;
    // The answer confirmar gives every question. init resets it to false, so questions are refused
    // unless a test sets it first.
    bool m_respuesta = false;
    // Messages that reached the ErrorDisplay handler.
    QStringList m_errores;
    // Count of reports passed to PagosUi::mostrarInforme since the last init.
    int m_informes = 0;
    // Rendered text of the latest report, replaced on every call to the report hook.
    QString m_texto;
};

void TstPagosWindows::initTestCase()
{
    // The file is named for this test, which keeps it apart from the databases of other test
    // programs.
    m_path = TestDb::newAccounting(QStringLiteral("pagoswin.fdb"), true);
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The year must be known before the date hook is installed, because that hook builds December
    // 10 of m_ano.
    m_ano = uno(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // The current user is set globally before any window is created.
    UsuarioActual = 1;
    // Errors are collected instead of shown, so a test can assert that an action failed or that
    // nothing failed.
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    // The UI hooks are replaced so no message box, question, calendar or preview ever blocks the
    // run. The lambdas capture this and stay valid for the test object's lifetime.
    PagosUi::mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    PagosUi::confirmar = [this](QWidget *, const QString &m) {
        m_preguntas << m;
        return m_respuesta;
    };
    // Always answers with December 10 of the company year and reports that a date was picked.
    PagosUi::pedirFecha = [this](QWidget *, QDate *f) {
        *f = QDate(m_ano, 12, 10);
        return true;
    };
    // Renders the report to a text file inside a temporary directory, which is removed when the
    // lambda returns, and keeps the file's text for assertions. A failing QVERIFY inside the
    // lambda returns only from the lambda, but it still fails the running slot.
    PagosUi::mostrarInforme = [this](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        ++m_informes;
        m_texto.clear();
        QVERIFY(s);
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("informe.txt"));
        QString error;
        QVERIFY2(Rpt::renderToFile(r, *s, archivo, &error), qPrintable(error));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_texto = QString::fromUtf8(f.readAll());
    };
    // Type 901 is linked to SP1, and the concept rows are inserted right after.
    tipoDePago(901, {QStringLiteral("SP1")});
    // Fees at 11 % from the first peso, withheld from the supplier (no assumed account).
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA) VALUES "
                                  "('HP1', 'HONORARIOS DE PRUEBA', 0, 11, '23651501')"));
    // Services at 4 % from a base above 199,000.
    Db::exec(db(), QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA) VALUES "
                                  "('SP1', 'SERVICIOS DE PRUEBA', 199000, 4, '23652501')"));
    tipoDePago(906, {QStringLiteral("HP1")});
    // MIN gives a fixed, existing cost centre. The value is trimmed because the column may come
    // back padded.
    m_centro = Db::valueText(uno(QStringLiteral("SELECT MIN(CODIGOCENTROCOSTO) FROM CENTROCOSTO"))).trimmed();
    QVERIFY(!m_centro.isEmpty());
    m_tipoCxp = Db::valueText(uno(QStringLiteral("SELECT TIPUENTASXPAGAR FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia})).trimmed();
    QVERIFY(!m_tipoCxp.isEmpty());
}

// Runs before every slot. Several slots also call it directly after registrar to throw away the
// messages, questions and report count that registrar produced.
void TstPagosWindows::init()
{
    m_mensajes.clear();
    m_preguntas.clear();
    m_errores.clear();
    m_respuesta = false;
    m_informes = 0;
}

// Deletes any earlier rows for the item, concept links first and then the type, so the fixture can
// be rebuilt with the same item number. It then inserts the type as 'D' with the three fixed
// accounts and links each concept given. An empty list leaves the type with no concepts.
void TstPagosWindows::tipoDePago(int item, const QStringList &conceptos)
{
    Db::exec(db(), QStringLiteral("DELETE FROM FORMULARIOIMPUTACIONC WHERE CODIGOCOMPANIA = ? AND ITEM = ?"), {kCia, item});
    Db::exec(db(), QStringLiteral("DELETE FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND ITEM = ?"), {kCia, item});
    Db::exec(db(),
             QStringLiteral("INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, CUENTADB, CUENTAIVA, "
                            "CUENTACR) VALUES (?, ?, 'D', ?, '51352501', '24081001', '22050501')"),
             {kCia, item, QStringLiteral("SERVICIOS DE PRUEBA %1").arg(item)});
    for (const QString &c : conceptos)
        Db::exec(db(),
                 QStringLiteral("INSERT INTO FORMULARIOIMPUTACIONC (CODIGOCOMPANIA, ITEM, TIPO, CODIGOCONCEPTO, DESCRIPCION) "
                                "VALUES (?, ?, 'D', ?, 'RET')"),
                 {kCia, item, c});
}

void TstPagosWindows::conceptAddedTwiceIsRefused()
{
    // A type with no concepts, so the first "<<" is the only link row.
    tipoDePago(902, {});
    TFrmPagosConceptos w;
    // The title is compared byte for byte, including the accented ò.
    QCOMPARE(w.windowTitle(), QStringLiteral("Codificar Cuentas Causaciòn"));
    QVERIFY(w.elegirTipo(902));
    QCOMPARE(w.item(), 902);
    // The concept list is ordered by code: put the cursor on H01.
    QAbstractItemModel *c = w.gridConceptos()->model();
    int fila = -1;
    // The whole list is scanned, so if H01 appears twice the last matching row is used.
    for (int f = 0; f < c->rowCount(); ++f)
        if (c->index(f, 0).data().toString().trimmed() == QStringLiteral("H01"))
            fila = f;
    QVERIFY(fila >= 0);
    // Column 1 is chosen for the current index, but the row alone decides which concept "<<" adds.
    w.gridConceptos()->setCurrentIndex(c->index(fila, 1));
    QTest::mouseClick(boton(&w, QStringLiteral("<<")), Qt::LeftButton);
    QVERIFY2(m_mensajes.isEmpty(), qPrintable(m_mensajes.join('|')));
    QCOMPARE(w.gridRetenciones()->model()->rowCount(), 1);
    // Adding the same concept again must show the message and leave exactly one stored row. This
    // proves the check runs before anything is written.
    QTest::mouseClick(boton(&w, QStringLiteral("<<")), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Ya  existe Retencion")});
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIONC WHERE CODIGOCOMPANIA = ? AND ITEM = 902"), {kCia})
                 .toInt(),
             1);
    // "Borrar" takes it away again.
    w.gridRetenciones()->setCurrentIndex(w.gridRetenciones()->model()->index(0, 0));
    QTest::mouseClick(boton(&w, QStringLiteral("Borrar")), Qt::LeftButton);
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIONC WHERE CODIGOCOMPANIA = ? AND ITEM = 902"), {kCia})
                 .toInt(),
             0);
    QVERIFY(m_errores.isEmpty());
}

void TstPagosWindows::newPaymentTypeTakesTheNextItem()
{
    tipoDePago(903, {});
    TFrmPagosConceptos w;
    // Earlier slots only created types 902 and 903, so the highest item is still 906 from
    // initTestCase.
    const int mayor = uno(QStringLiteral("SELECT MAX(ITEM) FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QCOMPARE(mayor, 906);   // the fixture's highest type
    QVERIFY(w.nuevoTipo());
    // The new type is numbered one above the highest, 906 + 1 = 907, and starts as type 'D'.
    QCOMPARE(w.item(), 907);
    QCOMPARE(w.tipo(), QStringLiteral("D"));
    // Typed in the grid, saved with the window's other edits.
    QAbstractItemModel *m = w.gridTipos()->model();
    // The new type's row is the grid's current row, and the column is located by its header text
    // rather than by position.
    const QModelIndex actual = w.gridTipos()->currentIndex();
    int columna = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Tipo De Pago?"))
            columna = c;
    QVERIFY(columna >= 0);
    QVERIFY(m->setData(m->index(actual.row(), columna), QStringLiteral("ARRENDAMIENTOS")));
    // Saving keeps 907 as the current item, and the description typed into the model reaches the
    // table.
    QVERIFY(w.guardarTodo());
    QCOMPARE(w.item(), 907);
    QCOMPARE(Db::valueText(uno(QStringLiteral("SELECT DESCRIPCION FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND "
                                              "ITEM = 907"),
                               {kCia})),
             QStringLiteral("ARRENDAMIENTOS"));
    QCOMPARE(uno(QStringLiteral("SELECT TIPO FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND ITEM = 907"), {kCia})
                 .toString()
                 .trimmed(),
             QStringLiteral("D"));
    // "Plan" lists the types by ITEM.
    w.plan();
    QCOMPARE(m_informes, 1);
    QVERIFY(m_texto.contains(QStringLiteral("SERVICIOS DE PRUEBA 903")));
    // "-" takes the type away with its concepts.
    QVERIFY(w.elegirTipo(907));
    // A distribution row is added and saved first, so the deletion must also remove that row.
    QVERIFY(w.nuevaDistribucion());
    QVERIFY(w.guardarTodo());
    m_respuesta = true;
    // m_respuesta is true, so the single "Seguro de Borrar ?" question is accepted. Afterwards
    // neither the type nor its distribution rows remain, and the window moves off 907. That frees
    // item 907 for vatBoxShowsTheTypesRate.
    QVERIFY(w.borrarTipo());
    QCOMPARE(m_preguntas, QStringList{QStringLiteral("Seguro de Borrar ?")});
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND ITEM = 907"), {kCia}).toInt(), 0);
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIONDSTBCION WHERE CODIGOCOMPANIA = ? AND ITEM = 907"), {kCia})
                 .toInt(),
             0);
    QVERIFY(w.item() != 907);
}

void TstPagosWindows::distributionRowsAreSavedWithTheType()
{
    tipoDePago(905, {});
    {
        TFrmPagosConceptos w;
        QVERIFY(w.elegirTipo(905));
        QVERIFY(w.nuevaDistribucion());
        QAbstractItemModel *m = w.gridDistribucion()->model();
        QCOMPARE(m->rowCount(), 1);
        const QModelIndex i = w.gridDistribucion()->currentIndex();
        // The new row is the current index, and 150 is written into whatever column that index
        // holds. The query shows it lands in PORCENTAJERTE of consecutive 1.
        QVERIFY(m->setData(i, 150.0));
        // Accepting the dialog saves its pending edits; nothing else calls guardarTodo here.
        w.accept();   // saved on closing
    }
    QCOMPARE(uno(QStringLiteral("SELECT PORCENTAJERTE FROM FORMULARIOIMPUTACIONDSTBCION WHERE CODIGOCOMPANIA = ? AND "
                                "ITEM = 905 AND CONSECUTIVO = 1"),
                 {kCia})
                 .toDouble(),
             150.0);
    QVERIFY(m_errores.isEmpty() && m_mensajes.isEmpty());
}

void TstPagosWindows::distributionNumberTakenAtSave()
{
    tipoDePago(908, {});
    TFrmPagosConceptos w;
    QVERIFY(w.elegirTipo(908));
    // The number shown for the new row is only a forecast. The real number is chosen when the row
    // is saved.
    QVERIFY(w.nuevaDistribucion());   // shows 1, a forecast
    QVERIFY(w.gridDistribucion()->model()->setData(w.gridDistribucion()->currentIndex(), 40.0));
    // Meanwhile another user saves the type's first row.
    Db::exec(db(), QStringLiteral("INSERT INTO FORMULARIOIMPUTACIONDSTBCION (CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO, "
                                  "PORCENTAJERTE, NIT, NUMEROINTERNO) VALUES (?, 908, 'D', 1, 60, 0, 0)"),
             {kCia});
    // The save must pick the next free number instead of failing on a duplicate key. Outcome: the
    // other user's row stays "1 60" and the window's row becomes "2 40", and no error or message
    // appears.
    QVERIFY(w.guardarTodo());
    QVERIFY2(m_errores.isEmpty() && m_mensajes.isEmpty(), qPrintable((m_errores + m_mensajes).join(QLatin1Char('|'))));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CONSECUTIVO, PORCENTAJERTE FROM FORMULARIOIMPUTACIONDSTBCION WHERE "
                                                "CODIGOCOMPANIA = ? AND ITEM = 908 ORDER BY CONSECUTIVO"),
                           {kCia});
    QStringList filas;
    while (Db::next(q))
        filas << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(q.value(1).toDouble());
    QCOMPARE(filas, (QStringList{QStringLiteral("1 60"), QStringLiteral("2 40")}));
}

void TstPagosWindows::verificarCuadra(const QString &tipo, int numero, double debitos)
{
    // Debit sum, credit sum and line count for one voucher, where type plus number identify the
    // voucher within the company.
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT SUM(VALORDEBITO), SUM(VALORCREDITO), COUNT(*) FROM MOVIMIENTOCONTABLE WHERE "
                                          "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, tipo, numero});
    QVERIFY(Db::next(q));
    QVERIFY(q.value(2).toInt() > 0);
    // Both sums are compared in whole cents. For example, a debit sum of 1160.004 becomes 116000,
    // the same as 1160 × 100, so floating-point noise does not fail a balanced voucher.
    QCOMPARE(qRound64(q.value(0).toDouble() * 100), qRound64(debitos * 100));
    QCOMPARE(qRound64(q.value(1).toDouble() * 100), qRound64(debitos * 100));
}

int TstPagosWindows::registrar(const QString &numero, const QString &valor, const QString &iva)
{
    // Type 901 carries SP1, so small values stay under its base and have no withholding.
    TFrmPagosPaso1Facturas lista(kCia, 901, m_centro);
    lista.setProveedor(proveedor());
    // The list asks whether to change the document date. Answering yes sends the test to the date
    // hook, which returns December 10, and the first form checks that date.
    m_respuesta = true;   // "Quiere Cambiar La Fecha ?": the calendar gives December 10
    bool vioPaso1 = false, vioDetalle = false, vioPaso2 = false;
    QString cxpTexto, distribuido, totales;
    // Each handler registers the handler for the next window before pressing the button that opens
    // it. The chain is list, then first form, then detail, then totals. A handler must be in place
    // before its window opens.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *p = qobject_cast<TFrmPagosPaso1 *>(m);
        QVERIFY(p);
        vioPaso1 = true;
        QCOMPARE(p->windowTitle(), QStringLiteral("Factura o Cuenta de Cobro"));
        QCOMPARE(p->fecha()->date(), QDate(m_ano, 12, 10));
        QVERIFY(!p->iva()->isHidden());      // the type's VAT account is in the chart
        QVERIFY(p->iva10()->isHidden());     // no 10 % account on the type
        cxpTexto = p->textoCxp();
        p->numero()->setText(numero);
        // keyClicks types the value key by key instead of calling setText, so any per-keystroke
        // handling of the value field runs.
        QTest::keyClicks(p->valor(), valor);
        p->iva()->setText(iva);
        p->detalle()->setText(QStringLiteral("Servicio de prueba"));
        GuiHelper::onNextModal([&](QWidget *m2) {
            auto *d = qobject_cast<TFrmPagosDetalle *>(m2);
            QVERIFY(d);
            vioDetalle = true;
            // The detail opens with one distribution row for the single expense account.
            QCOMPARE(d->grid()->rowCount(), 1);
            distribuido = d->textoDistribuido();
            GuiHelper::onNextModal([&](QWidget *m3) {
                auto *c = qobject_cast<TFrmPagosPaso2 *>(m3);
                QVERIFY(c);
                vioPaso2 = true;
                totales = c->textoTotales();
                // "Proceso &Terminado" on the totals window completes the document, and the
                // voucher print reaches the report hook once.
                QTest::mouseClick(boton(c, QStringLiteral("Proceso &Terminado")), Qt::LeftButton);
            });
            QTest::mouseClick(boton(d, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
        });
        QTest::mouseClick(boton(p, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
    });
    QTest::mouseClick(boton(&lista, QStringLiteral("Nueva Factura >>")), Qt::LeftButton);
    m_respuesta = false;
    // If any window in the chain never opened, there is no payable to report, so 0 is returned.
    if (!vioPaso1 || !vioDetalle || !vioPaso2)
        return 0;
    Q_UNUSED(distribuido);
    Q_UNUSED(cxpTexto);
    // After the chain the list holds the payable it just created. Its number is also the voucher
    // number, as verificarCuadra is called with it.
    return lista.cxpActual();
}

void TstPagosWindows::documentTypedInTheFormsIsPostedAndPayable()
{
    // A value of 1000 with VAT of 160 is registered.
    const int cxp = registrar(QStringLiteral("FV-1001"), QStringLiteral("1000"), QStringLiteral("160"));
    // The first question is the date question, whose text holds the document's date between a
    // fixed start and end.
    QVERIFY(!m_preguntas.isEmpty());
    QVERIFY2(m_preguntas.first().startsWith(QStringLiteral("Ese Documento es de Fecha "))
                 && m_preguntas.first().endsWith(QStringLiteral(" Quiere Cambiar La Fecha ?")),
             qPrintable(m_preguntas.first()));
    QVERIFY2(m_mensajes.isEmpty(), qPrintable(m_mensajes.join('|')));
    QVERIFY2(m_errores.isEmpty(), qPrintable(m_errores.join('|')));
    QVERIFY(cxp > 0);
    QCOMPARE(m_informes, 1);   // the voucher print
    // The payable: value 1,000, VAT 160, balance 1,160 (no withholding under the base of SP1).
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT VALOR, IVA, SALDO, NUMERODOCUMENTO, CAUSADO, PAGADO FROM CXP WHERE "
                                                "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, cxp});
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(0).toDouble(), 1000.0);
    QCOMPARE(q.value(1).toDouble(), 160.0);
    QCOMPARE(q.value(2).toDouble(), 1160.0);
    QCOMPARE(Db::text(q, 3).trimmed(), QStringLiteral("FV-1001"));
    // The payable is marked as accrued and not yet paid.
    QCOMPARE(Db::text(q, 4).trimmed(), QStringLiteral("S"));
    QCOMPARE(Db::text(q, 5).trimmed(), QStringLiteral("N"));
    // The voucher balances at value plus VAT, 1000 + 160 = 1160, and the whole 1160 is credited to
    // the supplier account.
    verificarCuadra(m_tipoCxp, cxp, 1160);
    QCOMPARE(uno(QStringLiteral("SELECT VALOR FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                "AND NUMEROCOMPROBANTE = ? AND CUENTA = '22050501' AND TIPO = 'C'"),
                 {kCia, m_tipoCxp, cxp})
                 .toDouble(),
             1160.0);
    // The purchase invoice row points back to the payable it produced.
    QCOMPARE(uno(QStringLiteral("SELECT CSCUENTAXPAGAR FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND NITPROVEEDOR = ? AND "
                                "NUMERO = 'FV-1001'"),
                 {kCia, proveedor()})
                 .toInt(),
             cxp);
}

void TstPagosWindows::duplicateDocumentKeepsTheFormOpen()
{
    // First registers FV-2001 for the same supplier so that the number already exists.
    QVERIFY(registrar(QStringLiteral("FV-2001"), QStringLiteral("2000"), QString()) > 0);
    // Discards what the registration collected so that only this form's messages are compared.
    init();
    Pagos::Documento d;
    d.compania = kCia;
    d.tipoPago = 901;
    d.nit = proveedor();
    d.fecha = QDate(m_ano, 12, 11);
    // A first form opened directly on a document, without the list, dated the day after the
    // earlier registration.
    TFrmPagosPaso1 w(d);
    w.show();
    w.numero()->setText(QStringLiteral("FV-2001"));
    w.valor()->setText(QStringLiteral("2000"));
    bool abrioDetalle = false;
    // If the detail window opens anyway, it is recorded and closed so the test is not left waiting
    // on it.
    GuiHelper::onNextModal([&](QWidget *m) {
        abrioDetalle = true;
        m->close();
    }, 500);
    QTest::mouseClick(boton(&w, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
    // The existing number is refused with one message. The detail never opens, the form stays
    // visible and the invoice is still stored only once.
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Factura del Cliente Existe")});
    QVERIFY(!abrioDetalle);
    QVERIFY(w.isVisible());
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND NUMERO = 'FV-2001'"), {kCia})
                 .toInt(),
             1);
}

// The main VAT box is captioned with the payment type's rate, or plain "Iva"
// when the type carries none (the document's own rate applies then).
void TstPagosWindows::vatBoxShowsTheTypesRate()
{
    // Type 907 is rebuilt with no VAT rate, since the fixture rows do not set PORCENTAJEIVA.
    tipoDePago(907, {});
    // A new window is built on each call so that it reads the type as currently stored. The
    // caption is the label whose buddy is the main VAT edit, and an empty string means no such
    // label exists.
    auto caption = [&] {
        Pagos::Documento d;
        d.compania = kCia;
        d.tipoPago = 907;
        d.nit = proveedor();
        d.fecha = QDate(m_ano, 12, 11);
        TFrmPagosPaso1 w(d);
        for (QLabel *l : w.findChildren<QLabel *>())
            if (l->buddy() == w.iva())
                return l->text();
        return QString();
    };
    QCOMPARE(caption(), QStringLiteral("Iva"));
    // Once the type carries 19, a new window captions the box "Iva 19".
    Db::exec(db(), QStringLiteral("UPDATE FORMULARIOIMPUTACION SET PORCENTAJEIVA = 19 WHERE CODIGOCOMPANIA = ? AND ITEM = 907"),
             {kCia});
    QCOMPARE(caption(), QStringLiteral("Iva 19"));
}

void TstPagosWindows::databaseErrorKeepsTheDistributionOpen()
{
    // The engine refuses the payable of this document number.
    Db::execDdl(db(), QStringLiteral("CREATE EXCEPTION PRUEBA_FALLA 'Falla de prueba'"));
    Db::execDdl(db(), QStringLiteral("CREATE TRIGGER PRUEBA_FALLA_CXP FOR CXP BEFORE INSERT AS BEGIN "
                                     "IF (NEW.NUMERODOCUMENTO = 'FALLA-1') THEN EXCEPTION PRUEBA_FALLA; END"));
    Pagos::Documento d;
    d.compania = kCia;
    d.tipoPago = 901;
    d.nit = proveedor();
    d.numero = QStringLiteral("FALLA-1");
    d.fecha = QDate(m_ano, 12, 12);
    d.valor = 5000;
    d.cuentaGasto = QStringLiteral("51352501");
    d.centroCosto = m_centro;
    // The payable count is taken before the attempt, so afterwards it can prove nothing was left
    // behind.
    const int cxpAntes = uno(QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    {
        TFrmPagosDetalle w(d);
        w.show();
        QCOMPARE(w.grid()->rowCount(), 1);
        // The failure reaches the error handler exactly once. The window stays open, keeps its
        // result at Rejected and still has its one distribution row, so the user can retry.
        QTest::mouseClick(boton(&w, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
        QCOMPARE(m_errores.size(), 1);
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(w.grid()->rowCount(), 1);
    }
    // The trigger and the exception are dropped so that later slots can insert payables.
    Db::execDdl(db(), QStringLiteral("DROP TRIGGER PRUEBA_FALLA_CXP"));
    Db::execDdl(db(), QStringLiteral("DROP EXCEPTION PRUEBA_FALLA"));
    // Neither the payable nor the purchase invoice remains after the failure, so the write was not
    // partly applied.
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt(), cxpAntes);
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND NUMERO = 'FALLA-1'"), {kCia})
                 .toInt(),
             0);
}

void TstPagosWindows::reprocessingRebuildsThePayable()
{
    // A payable is registered for 3000 and then reprocessed for 3500.
    const int cxp = registrar(QStringLiteral("FV-3001"), QStringLiteral("3000"), QString());
    QVERIFY(cxp > 0);
    init();
    TFrmPagosPaso1Facturas lista(kCia, 901, m_centro);
    lista.setProveedor(proveedor());
    // The existing payable is selected in the list, and reprocessar reopens the chain on it.
    QVERIFY(lista.seleccionarCxp(cxp));
    bool vio = false;
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *p = qobject_cast<TFrmPagosPaso1 *>(m);
        QVERIFY(p);
        vio = true;
        QCOMPARE(p->numero()->text(), QStringLiteral("FV-3001"));
        // On a stored document the number comes back read-only, so only amounts can change.
        QVERIFY(p->numero()->isReadOnly());
        p->valor()->setText(QStringLiteral("3500"));
        p->baseRetencion()->setText(QStringLiteral("3500"));
        GuiHelper::onNextModal([&](QWidget *m2) {
            auto *d = qobject_cast<TFrmPagosDetalle *>(m2);
            QVERIFY(d);
            // The stored distribution comes back; it is typed again for the new value.
            QCOMPARE(d->grid()->rowCount(), 1);
            // The stored distribution row still holds the old 3000. It is set to 3500 to match the
            // new value.
            d->grid()->item(0, TFrmPagosDetalle::kValor)->setText(QStringLiteral("3500"));
            GuiHelper::onNextModal([&](QWidget *m3) { QTest::mouseClick(boton(m3, QStringLiteral("Proceso &Terminado")), Qt::LeftButton); });
            QTest::mouseClick(boton(d, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
        });
        QTest::mouseClick(boton(p, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
    });
    // The voucher already exists, and answering yes lets reprocessing delete it and continue.
    m_respuesta = true;   // "Numero de Comprobante Ya Existe [...] Borramos y Continuamos ...?"
    lista.reprocesar();
    QVERIFY(vio);
    // Exactly one question is asked, with the text Pagos::preguntaComprobanteExiste builds for
    // this payable.
    QCOMPARE(m_preguntas, QStringList{Pagos::preguntaComprobanteExiste(cxp)});
    QVERIFY2(m_mensajes.isEmpty() && m_errores.isEmpty(), qPrintable((m_mensajes + m_errores).join('|')));
    // Reprocessing replaces the payable instead of adding one: still one row for FV-3001, under
    // the same number, with balance 3500, and a voucher that balances at 3500.
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM CXP WHERE CODIGOCOMPANIA = ? AND NUMERODOCUMENTO = 'FV-3001'"), {kCia})
                 .toInt(),
             1);
    QCOMPARE(uno(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, cxp}).toDouble(),
             3500.0);
    verificarCuadra(m_tipoCxp, cxp, 3500);
}

void TstPagosWindows::unknownSupplierOfAnEquivalentDocument()
{
    TFrmPagosEquivalente w(kCia, 901, m_centro);
    // The test relies on no third party having this NIT.
    w.nit()->setText(QStringLiteral("987654321012"));
    // salirNit refuses the unknown NIT with one message. It then accepts the fixture supplier and
    // fills the third party's text without any message.
    QVERIFY(!w.salirNit());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("No Existe Tercero")});
    m_mensajes.clear();
    // QString::number on the double would use six significant digits and could print a large NIT
    // in exponent form, so it is cast to an integer first.
    w.nit()->setText(QString::number(qint64(proveedor())));
    QVERIFY(w.salirNit());
    QVERIFY(!w.textoTercero().isEmpty());
    QVERIFY(m_mensajes.isEmpty());
}

void TstPagosWindows::equivalentDocumentIsPosted()
{
    // The window asks the date question while it is being built, so the answer must be set before
    // construction. It is reset right after so later questions are refused.
    m_respuesta = true;   // the date question: December 10
    TFrmPagosEquivalente w(kCia, 901, m_centro);
    m_respuesta = false;
    QCOMPARE(w.fecha()->date(), QDate(m_ano, 12, 10));
    w.nit()->setText(QString::number(qint64(proveedor())));
    QTest::keyClicks(w.valor(), QStringLiteral("800"));
    w.plazo()->setText(QStringLiteral("30"));
    w.detalle()->setText(QStringLiteral("Arreglo de sillas"));
    int cxp = 0;
    // The detail handler arms the totals handler before pressing Next. It reads the payable number
    // from the detail window after its Next returns.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *d = qobject_cast<TFrmPagosDetalle *>(m);
        QVERIFY(d);
        GuiHelper::onNextModal([&](QWidget *m3) { QTest::mouseClick(boton(m3, QStringLiteral("Proceso &Terminado")), Qt::LeftButton); });
        QTest::mouseClick(boton(d, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
        cxp = d->cxp();
    });
    // The window must be shown before Next, because the test later checks that a successful post
    // closes it.
    w.show();
    QTest::mouseClick(boton(&w, QStringLiteral(">> &Siguiente")), Qt::LeftButton);
    QVERIFY2(m_mensajes.isEmpty() && m_errores.isEmpty(), qPrintable((m_mensajes + m_errores).join('|')));
    QVERIFY(cxp > 0);
    QVERIFY(!w.isVisible());
    // One equivalent document is stored for the supplier with value 800.
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FACTURAEQUIVALENTE WHERE CODIGOCOMPANIA = ? AND NIT = ? AND VALOR = 800"),
                 {kCia, proveedor()})
                 .toInt(),
             1);
    // The due date is the document date plus the term: December 10 plus 30 days.
    QCOMPARE(uno(QStringLiteral("SELECT FECHAVENCIMIENTO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, cxp})
                 .toDate(),
             QDate(m_ano, 12, 10).addDays(30));
    verificarCuadra(m_tipoCxp, cxp, 800);
}

void TstPagosWindows::batchSheetIsBooked()
{
    TFrmPagosPlanilla w(kCia);
    // nuevaFila appends a row, so its index equals the row count before the call.
    const int antes = w.grid()->rowCount();
    w.nuevaFila();
    const int f = w.grid()->rowCount() - 1;
    QCOMPARE(f, antes);
    // Writes into the existing cell items of the new row, so nuevaFila must have created them.
    auto poner = [&](int c, const QString &t) { w.grid()->item(f, c)->setText(t); };
    // Item 906 carries HP1, the 11 % withholding from the first peso.
    poner(TFrmPagosPlanilla::kItem, QStringLiteral("906"));
    poner(TFrmPagosPlanilla::kNit, QString::number(qint64(proveedor())));
    poner(TFrmPagosPlanilla::kDocumento, QStringLiteral("PL-77"));
    poner(TFrmPagosPlanilla::kCentro, m_centro);
    poner(TFrmPagosPlanilla::kValor, QStringLiteral("100000"));
    poner(TFrmPagosPlanilla::kIva, QStringLiteral("0"));
    poner(TFrmPagosPlanilla::kDetalle, QStringLiteral("Honorarios de planilla"));
    w.fecha()->setDate(QDate(m_ano, 12, 15));
    // contabilizar returns a summary, and its last message to the user ends with "Proceso
    // Terminado".
    const Pagos::ResumenPlanilla r = w.contabilizar();
    QVERIFY2(m_errores.isEmpty(), qPrintable(m_errores.join('|')));
    QVERIFY(!m_mensajes.isEmpty());
    QVERIFY2(m_mensajes.last().endsWith(QStringLiteral("Proceso Terminado")), qPrintable(m_mensajes.last()));
    QVERIFY(r.causadas >= 1);
    // The sheet line is linked to its payable through PARACAUSAR by document number, and the
    // grid's payable column shows that same number.
    const int cxp = uno(QStringLiteral("SELECT CSCUENTAXPAGAR FROM PARACAUSAR WHERE CODIGOCOMPANIA = ? AND NUMERODOCUMENTO = 'PL-77'"),
                        {kCia})
                        .toInt();
    QVERIFY(cxp > 0);
    QCOMPARE(w.grid()->item(f, TFrmPagosPlanilla::kCxp)->text().toInt(), cxp);
    // 100,000 with honorarios at 11 %: the supplier is owed 89,000.
    QCOMPARE(uno(QStringLiteral("SELECT SALDO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, cxp}).toDouble(),
             89000.0);
    // The voucher balances at the gross 100000, while the payable keeps only the net.
    verificarCuadra(m_tipoCxp, cxp, 100000);
}

void TstPagosWindows::cashDisbursementPaysTheNet()
{
    // The window gets the company's egress voucher type, trimmed like the other COMPANIA codes.
    const QString tipo = Db::valueText(uno(QStringLiteral("SELECT TIPEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia})).trimmed();
    TFrmTesEgresosCaja w(kCia, tipo);
    QCOMPARE(w.windowTitle(), QStringLiteral("Recibos de Caja"));
    QVERIFY(w.textoNumero().startsWith(QStringLiteral("Numero de Egreso No. ")));
    QVERIFY(w.elegirCuenta(kBanco));
    // Choosing type 906 turns on the retentions box.
    QVERIFY(w.elegirTipoPago(906));
    QVERIFY(w.aplicaRetenciones()->isChecked());
    w.nit()->setText(QString::number(qint64(proveedor())));
    QTest::keyClicks(w.valor(), QStringLiteral("100000"));
    // Both withholding bases follow the typed value.
    QCOMPARE(w.baseRetencion()->text(), QStringLiteral("100000"));
    QCOMPARE(w.baseRetencionIva()->text(), QStringLiteral("100000"));
    w.detalle()->setText(QStringLiteral("Pago de honorarios"));
    w.documento()->setText(QStringLiteral("CC-12"));
    w.centroCosto()->setText(m_centro);
    w.fechaCheque()->setDate(QDate(m_ano, 12, 20));
    // The bank's last cheque number is read before printing so the step can be checked afterwards.
    const int chequeAntes = uno(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                                {kBanco, kCia}).toInt();
    // The result tells success, the cheque number, the egress number and its voucher type. Its
    // message is included in the failure text.
    const Pagos::Resultado r = w.imprimir();
    QVERIFY2(r.ok, qPrintable(r.mensaje + m_mensajes.join('|') + m_errores.join('|')));
    QCOMPARE(m_informes, 1);   // "Comprobante": the voucher print
    // The cheque takes the next number, and the bank's counter advances by exactly one.
    QCOMPARE(r.cheque, chequeAntes + 1);
    // HP1 withholds 11 %: 100000 − 11000 = 89000 is what the egress pays, while its voucher
    // balances at the gross 100000.
    QCOMPARE(uno(QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"), {kCia, r.numero})
                 .toDouble(),
             89000.0);
    QCOMPARE(uno(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                 {kBanco, kCia}).toInt(),
             chequeAntes + 1);
    verificarCuadra(r.tipoComprobante, r.numero, 100000);
    // After printing, the window shows the next egress number, one above the number just used.
    QVERIFY(w.textoNumero().endsWith(QString::number(r.numero + 1)));
}

void TstPagosWindows::egressWindowOpensTheCashDisbursement()
{
    TFrmTesEgresos w;
    // The egress button is checked as enabled after the company is chosen, and a disabled button
    // would fail the test before the click.
    w.seleccionarCompania(kCia);
    bool abrio = false;
    // The handler records whether the modal window is the cash disbursement and closes it.
    GuiHelper::onNextModal([&](QWidget *m) {
        abrio = qobject_cast<TFrmTesEgresosCaja *>(m) != nullptr;
        m->close();
    });
    QPushButton *b = boton(&w, QStringLiteral(">> Egresos de caja"));
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(abrio);
}

void TstPagosWindows::cashDisbursementOpensTheChequePrint()
{
    // The window is built with an empty voucher type, as in screenshots.
    TFrmTesEgresosCaja w(kCia, QString());
    QVERIFY(w.elegirCuenta(kBanco));
    QVERIFY(w.elegirTipoPago(901));
    QVERIFY(w.aplicaRetenciones()->isChecked());   // SP1, whose base 199,000 the value does not pass
    w.nit()->setText(QString::number(qint64(proveedor())));
    // 25000 is under SP1's base of 199000, so nothing is withheld and the egress and its voucher
    // are both 25000.
    w.valor()->setText(QStringLiteral("25000"));
    w.detalle()->setText(QStringLiteral("Cafeteria"));
    w.centroCosto()->setText(m_centro);
    w.fechaCheque()->setDate(QDate(m_ano, 12, 21));
    // With the cheque option on, printing opens the cheque window instead of handing a voucher to
    // the report hook, so the report count stays 0.
    w.egresoCheque()->setChecked(true);
    bool cheque = false;
    GuiHelper::onNextModal([&](QWidget *m) {
        cheque = qobject_cast<TFrmTesChequesEnt1 *>(m) != nullptr;
        m->close();
    });
    const Pagos::Resultado r = w.imprimir();
    QVERIFY2(r.ok, qPrintable(r.mensaje + m_mensajes.join('|') + m_errores.join('|')));
    QVERIFY(cheque);
    QCOMPARE(m_informes, 0);
    QCOMPARE(uno(QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"), {kCia, r.numero})
                 .toDouble(),
             25000.0);
    verificarCuadra(r.tipoComprobante, r.numero, 25000);
}

void TstPagosWindows::firstFormOpensTheSupplierList()
{
    TFrmPagos w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Documentos de Pago En Linea"));
    // The first form starts on the fixture company.
    QCOMPARE(w.compania(), kCia);
    QVERIFY(w.elegirTipoPago(901));
    QString proveedor;
    // Marks which window opened: 1 for the supplier list and 2 for the batch sheet. 0 means the
    // window had another type.
    int tipo = 0;
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *l = qobject_cast<TFrmPagosPaso1Facturas *>(m);
        QVERIFY(l);
        proveedor = l->textoProveedor();
        tipo = 1;
        m->close();
    });
    QTest::mouseClick(boton(&w, QStringLiteral(">> Siguiente")), Qt::LeftButton);
    QCOMPARE(tipo, 1);
    // No supplier has been chosen yet, so the list shows its placeholder text.
    QCOMPARE(proveedor, QStringLiteral("Proveedor Sin Seleccionar"));
    GuiHelper::onNextModal([&](QWidget *m) {
        tipo = qobject_cast<TFrmPagosPlanilla *>(m) ? 2 : 0;
        m->close();
    });
    QTest::mouseClick(boton(&w, QStringLiteral(">> Causar Por Planilla")), Qt::LeftButton);
    QCOMPARE(tipo, 2);
}

// One row per print button, each with text that must appear in the rendered report.
void TstPagosWindows::printsOfARegisteredDocument_data()
{
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cuenta de cobro") << QStringLiteral("Imprime Cuenta Cobro") << QStringLiteral("CUENTA DE COBRO No. ");
    QTest::newRow("equivalente") << QStringLiteral("Imprime Documento Equivalente")
                                 << QStringLiteral("DOCUMENTO EQUIVALENTE A FACTURA");
}

void TstPagosWindows::printsOfARegisteredDocument()
{
    QFETCH(QString, boton);
    QFETCH(QString, texto);
    // The first data row registers FV-4001, and the second finds it through its purchase invoice
    // and reuses it, because both rows share the database.
    int cxp = uno(QStringLiteral("SELECT CSCUENTAXPAGAR FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND NUMERO = 'FV-4001'"),
                  {kCia}).toInt();
    if (cxp == 0)
        cxp = registrar(QStringLiteral("FV-4001"), QStringLiteral("4000"), QString());
    QVERIFY(cxp > 0);
    init();
    TFrmPagosPaso1Facturas lista(kCia, 901, m_centro);
    lista.setProveedor(proveedor());
    QVERIFY(lista.seleccionarCxp(cxp));
    // The global boton helper is named explicitly, because the fetched QString with the same name
    // hides it inside this function.
    QTest::mouseClick(::boton(&lista, boton), Qt::LeftButton);
    QCOMPARE(m_informes, 1);
    // On failure, only the start of the report is printed to keep the log short.
    QVERIFY2(m_texto.contains(texto), qPrintable(m_texto.left(1500)));
    QVERIFY(m_errores.isEmpty());
}

void TstPagosWindows::screenshots()
{
    TFrmPagosConceptos c;
    c.elegirTipo(901);
    foto(&c, QStringLiteral("pagosconceptos"));
    TFrmPagos p;
    p.elegirTipoPago(901);
    foto(&p, QStringLiteral("pagos"));
    // The list and the equivalent window are built with no cost centre, which only matters for
    // showing them.
    TFrmPagosPaso1Facturas l(kCia, 901, QString());
    l.setProveedor(proveedor());
    foto(&l, QStringLiteral("pagospaso1facturas"));
    Pagos::Documento d;
    d.compania = kCia;
    d.tipoPago = 901;
    d.nit = proveedor();
    d.fecha = QDate(m_ano, 12, 10);
    d.numero = QStringLiteral("FV-9");
    d.valor = 1000;
    d.cuentaGasto = QStringLiteral("51352501");
    d.centroCosto = m_centro;
    TFrmPagosPaso1 p1(d);
    foto(&p1, QStringLiteral("pagospaso1"));
    // A window built on account prefix "5135", the prefix of the expense account the types use.
    TFrmPagosPaso1Cuenta pc(QStringLiteral("5135"));
    foto(&pc, QStringLiteral("pagospaso1cuenta"));
    TFrmPagosDetalle det(d);
    foto(&det, QStringLiteral("pagosdetalle"));
    // Uses the newest payable, which earlier slots created, so the totals window has a document to
    // show.
    const int cxp = uno(QStringLiteral("SELECT MAX(CONSECUTIVO) FROM CXP WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    TFrmPagosPaso2 p2(kCia, m_tipoCxp, cxp);
    foto(&p2, QStringLiteral("pagospaso2"));
    TFrmPagosEquivalente eq(kCia, 901, QString());
    foto(&eq, QStringLiteral("pagosequivalente"));
    TFrmPagosPlanilla pl(kCia);
    foto(&pl, QStringLiteral("pagosplanilla"));
    TFrmTesEgresosCaja caja(kCia, QString());
    caja.elegirTipoPago(906);
    foto(&caja, QStringLiteral("tesegresoscaja"));
    // Building and showing every window must not produce any message or error.
    QVERIFY(m_mensajes.isEmpty() && m_errores.isEmpty());
}

QTEST_MAIN(TstPagosWindows)
#include "tst_pagoswindows.moc"
