/*
 * Drives the expense-reporting window TFrmContabilizarGeneral offscreen against a fresh accounting
 * database that holds a branch company beside the main office, each with the same two payment
 * types. Every test builds its own window and calls enganchar first, so messages, confirmations,
 * file dialogs and reports go to recorder lists instead of dialogs. init empties those lists,
 * selects the branch and reloads the same three expense rows: two for the branch and one for the
 * main office. Postings are checked through the MOVIMIENTOCONTABLE lines of vouchers whose type
 * code is the branch code, and through the file the window writes.
 */
#include "Database.h"
#include "DmContabilidad.h"
#include "Engine.h"
#include "ErrorDisplay.h"
#include "FallaInyectada.h"
#include "GuiHelper.h"
#include "Session.h"
#include "TestDb.h"
#include "UntContabilizarGeneral.h"
#include "UntContabilizarGeneralModelo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// "Plan Rendicion de Cuentas" offscreen: navigation over the payment types,
// typing a row, posting with and without a file chosen, loading at the main
// office, clearing, the reports and a database failure that leaves the
// window open.
namespace {

// The branch company. Its code is also the voucher type of every posting counted here (see lineas)
// and the cost centre of the lines loaded at the main office.
const QString kSucursal = QStringLiteral("SUR");
// The main office, whose row in the demo database lends its city and fiscal year to the branch.
const QString kPrincipal = QStringLiteral("01");

// Finds a push button by its exact caption. A changed caption or accent stops the whole run at
// qFatal instead of failing one test; the nullptr return only satisfies the compiler.
QPushButton *boton(QWidget *w, const QString &texto)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    qFatal("no hay botón %s", qPrintable(texto));
    return nullptr;
}

} // namespace

// Keeps one database connection and one TDmContabilidad for all tests. Rows written by one test
// stay for the next, except the expense rows that init rebuilds, so each test posts under voucher
// numbers of its own (21 to 27).
class TstRendicionWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void navegacion();
    void escribirUnaFila();
    void hacerAsiento();
    void asientoSinArchivoNoEscribeNada();
    void numeroYFechaRechazados();
    void cargarEnLaPrincipal();
    void borrarSoloLaCompania();
    void informes();
    void fallaDejaLaVentanaAbierta();
    void fotos();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Reads the single value of a query as an int; initTestCase also uses it to fetch the fiscal
    // year.
    int contar(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }
    // Counts the posted lines of voucher numero for company cia. The type is always kSucursal,
    // because the window posts under the branch code even when loading at the main office.
    int lineas(const QString &cia, int numero) const
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                     "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                      {cia, kSucursal, numero});
    }
    // Installs the recording hooks; every test calls it right after building its window.
    void enganchar(TFrmContabilizarGeneral &w);
    QString fecha() const { return QStringLiteral("31/03/%1").arg(m_ano); }

    // Holds the voucher files the window writes and the bad file of cargarEnLaPrincipal.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    std::unique_ptr<TDmContabilidad> m_dm;
    // Fiscal year of the main office; every voucher date is 31 March of it.
    int m_ano = 0;
    // First third party above 800000000, stored on the taxed expense row and returned by the
    // look-up; m_razon is its trimmed name, which the window shows for that NIT.
    double m_nit = 0;
    QString m_razon;
    QStringList m_mensajes;
    QStringList m_preguntas;
    QStringList m_errores;
    // The answer every confirmation gives; init resets it to yes.
    bool m_respuesta = true;
    QString m_archivo;          // what the file dialogs answer
    // Counts both the save and open dialogs, so a test can show that a refusal came before any
    // file was asked for.
    int m_dialogosArchivo = 0;
    QStringList m_informes;     // the reports shown, as text
};

void TstRendicionWindows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The database is opened both as Db::kMain and through m_c, the connection every check
    // queries.
    m_path = TestDb::newAccounting(QStringLiteral("rendwin.fdb"), true);
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // A year above 2000 proves the main office row exists; the branch row below copies from it.
    m_ano = contar(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kPrincipal});
    QVERIFY(m_ano > 2000);
    // The branch copies its city and year from the main office, so both share the fiscal year of
    // the vouchers; its NIT, name, check digit and identity numbers are fixed values.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, ANO, DV, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR) SELECT ?, 890300400, 'SUCURSAL DEL SUR', CODIGOCIUDAD, "
                                  "ANO, '1', 0, 0, 0 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
             {kSucursal, kPrincipal});
    // The branch's code is also the cost centre of its vouchers' lines.
    Db::exec(db(), QStringLiteral("UPDATE OR INSERT INTO CENTROCOSTO (CODIGOCENTROCOSTO, DESCRIPCION, ESTADO, APLICA) "
                                  "VALUES (?, 'SUCURSAL DEL SUR', 'A', 'S') MATCHING (CODIGOCENTROCOSTO)"),
             {kSucursal});
    // The payment types are the fixture's alone (the demo's go).
    for (const char *tabla : {"FORMULARIOIMPUTACIONC", "FORMULARIOIMPUTACIONDSTBCION", "FORMULARIOIMPUTACION"})
        Db::exec(db(), QStringLiteral("DELETE FROM %1 WHERE CODIGOCOMPANIA = ?").arg(QLatin1String(tabla)), {kPrincipal});
    // The accounts of the plans, which the vouchers post to.
    TestDb::cuentasDeMovimiento(db(), {QStringLiteral("51353501"), QStringLiteral("24080501"),
                                       QStringLiteral("23652501"), QStringLiteral("23680501"),
                                       QStringLiteral("11050501"), QStringLiteral("51559501")});
    // Type 1 carries every tax account with 19 % IVA, 4 % withholding and 0.966 % ICA. Type 2 has
    // only the expense and counter accounts and no rates.
    const QString ins = QStringLiteral(
        "INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, CUENTADB, CUENTAIVA, CUENTARTF, "
        "CUENTAICA, CUENTACR, PORCENTAJEIVA, PORCENTAJERTE, PORCENTAJEICA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Both companies get identical types, so after a company switch the grid still lists two types
    // at the same positions.
    for (const QString &cia : {kSucursal, kPrincipal}) {
        Db::exec(db(), ins,
                 {cia, 1, QStringLiteral("G"), QStringLiteral("SERVICIOS PUBLICOS"), QStringLiteral("51353501"),
                  QStringLiteral("24080501"), QStringLiteral("23652501"), QStringLiteral("23680501"),
                  QStringLiteral("11050501"), 19.0, 4.0, 0.966});
        Db::exec(db(), ins,
                 {cia, 2, QStringLiteral("G"), QStringLiteral("PAPELERIA"), QStringLiteral("51559501"), QString(),
                  QString(), QString(), QStringLiteral("11050501"), 0.0, 0.0, 0.0});
    }
    // The first third party in NIT order above 800000000, so the expected name is whatever the
    // demo data holds there.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT FIRST 1 NIT, RAZONSOCIAL FROM TERCEROS WHERE NIT > 800000000 "
                                                "ORDER BY NIT"));
    QVERIFY(Db::next(q));
    m_nit = q.value(0).toDouble();
    m_razon = Db::text(q, 1).trimmed();
    // Releases the open cursor before the connection is used for other statements.
    q.finish();
    m_dm = std::make_unique<TDmContabilidad>();
    QVERIFY(m_dm->open());
    UsuarioActual = 1;
    // Database errors the window reports are appended to m_errores instead of shown. The handler
    // stays for the whole run, and init clears the list.
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
}

void TstRendicionWindows::init()
{
    m_mensajes.clear();
    m_preguntas.clear();
    m_errores.clear();
    m_informes.clear();
    m_respuesta = true;
    m_archivo.clear();
    m_dialogosArchivo = 0;
    // Every test starts on the branch, because navegacion and cargarEnLaPrincipal switch to the
    // main office.
    QVERIFY(m_dm->seleccionarCompania(kSucursal));
    // Deletes the rows of both companies, so each test sees the same three rows whatever the
    // previous one typed or deleted.
    Db::exec(db(), QStringLiteral("DELETE FROM FORMULARIOIMPUTACIOND"));
    const QString ins = QStringLiteral(
        "INSERT INTO FORMULARIOIMPUTACIOND (CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO, DESCRIPCION, CCONIT, DOCUMENTO, "
        "VALOR, IVA, RTFFUENTE, ICA, PORPAGAR) VALUES (?, ?, 'G', ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Worked row: 1,000,000 plus 190,000 of IVA (19 %), less 40,000 of withholding (4 %) and 9,660
    // of ICA (0.966 %), leaves 1,140,340 to pay.
    Db::exec(db(), ins, {kSucursal, 1, 1, QStringLiteral("Energia de marzo"), m_nit, QStringLiteral("F-100"), 1000000.0,
                         190000.0, 40000.0, 9660.0, 1140340.0});
    Db::exec(db(), ins, {kSucursal, 2, 1, QStringLiteral("Resmas de papel"), 0.0, QStringLiteral("R-1"), 50000.0, 0.0,
                         0.0, 0.0, 50000.0});
    // The main office's only row. It shows that a company switch reloads the grid and that
    // clearing touches one company alone.
    Db::exec(db(), ins, {kPrincipal, 2, 1, QStringLiteral("Sobres"), 0.0, QStringLiteral("S-1"), 1000.0, 0.0, 0.0, 0.0,
                         1000.0});
}

void TstRendicionWindows::enganchar(TFrmContabilizarGeneral &w)
{
    // Messages and questions are appended to their lists, and every confirmation answers
    // m_respuesta.
    w.mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    w.confirmar = [this](QWidget *, const QString &m) {
        m_preguntas << m;
        return m_respuesta;
    };
    // Both file dialogs count themselves and answer m_archivo; an empty answer stands for a
    // cancelled dialog.
    w.archivoGuardar = [this](QWidget *, const QString &) {
        ++m_dialogosArchivo;
        return m_archivo;
    };
    w.archivoAbrir = [this](QWidget *) {
        ++m_dialogosArchivo;
        return m_archivo;
    };
    // Each report is rendered to a text file in a temporary directory and read back, so tests
    // compare plain text. The directory is removed when the lambda returns.
    w.mostrarInforme = [this](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("informe.txt"));
        QString error;
        QVERIFY2(Rpt::renderToFile(r, *s, archivo, &error), qPrintable(error));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_informes << QString::fromUtf8(f.readAll());
    };
}

void TstRendicionWindows::navegacion()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    QCOMPARE(w.windowTitle(), QStringLiteral("Plan Rendicion de Cuentas"));
    QCOMPARE(w.paginas()->tabText(0), QStringLiteral("Descripcion"));
    QCOMPARE(w.paginas()->tabText(1), QStringLiteral("Rendir Cuentas"));
    QCOMPARE(w.compania(), kSucursal);
    QCOMPARE(w.tipos()->rowCount(), 2);
    QCOMPARE(w.tipos()->item(0, 2)->text(), QStringLiteral("SERVICIOS PUBLICOS"));
    // The label joins item, class and description, and the grid shows the rows of the current type
    // only.
    QCOMPARE(w.descripcionTipo()->text(), QStringLiteral("1 G  SERVICIOS PUBLICOS"));
    QCOMPARE(w.modelo()->rowCount(), 2);   // one row and the empty one
    // Amounts are shown with dot thousands separators and comma decimals.
    QCOMPARE(w.modelo()->index(0, TGastosModelo::Valor).data().toString(), QStringLiteral("1.000.000,00"));
    QCOMPARE(w.modelo()->index(0, TGastosModelo::PorPagar).data().toString(), QStringLiteral("1.140.340,00"));
    // The third-party label ends with the name of the NIT stored on the current row.
    QVERIFY2(w.tercero()->text().endsWith(m_razon), qPrintable(w.tercero()->text()));

    w.findChild<QToolButton *>(QStringLiteral("BtnSiguiente"))->click();
    QCOMPARE(w.descripcionTipo()->text(), QStringLiteral("2 G  PAPELERIA"));
    QCOMPARE(w.modelo()->index(0, TGastosModelo::Descripcion).data().toString(), QStringLiteral("Resmas de papel"));
    // The type 2 row has NIT 0, so no name is shown.
    QCOMPARE(w.tercero()->text(), QString());
    w.findChild<QToolButton *>(QStringLiteral("BtnSiguiente"))->click();   // already the last
    // Positions are zero-based: 1 is the second and last type.
    QCOMPARE(w.tipoActual(), 1);
    w.findChild<QToolButton *>(QStringLiteral("BtnPrimero"))->click();
    QCOMPARE(w.tipoActual(), 0);
    w.findChild<QToolButton *>(QStringLiteral("BtnUltimo"))->click();
    QCOMPARE(w.tipoActual(), 1);
    w.findChild<QToolButton *>(QStringLiteral("BtnAnterior"))->click();
    QCOMPARE(w.tipoActual(), 0);
    // Choosing a type on the first page moves there too.
    w.tipos()->setCurrentCell(1, 0);
    QCOMPARE(w.tipoActual(), 1);

    // The window follows the selected company.
    QVERIFY(m_dm->seleccionarCompania(kPrincipal));
    QCOMPARE(w.compania(), kPrincipal);
    // The current position stays at 1, item 2, so the first row shown is the main office's item 2
    // row, Sobres.
    QCOMPARE(w.modelo()->index(0, TGastosModelo::Descripcion).data().toString(), QStringLiteral("Sobres"));
}

void TstRendicionWindows::escribirUnaFila()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    TGastosModelo *m = w.modelo();
    // Row 1 is the empty row after the branch's single type 1 row.
    const int nueva = 1;
    QVERIFY(m->esNueva(nueva));
    QVERIFY(m->setData(m->index(nueva, TGastosModelo::Descripcion), QStringLiteral("Agua d'abril")));
    QCOMPARE(m->rowCount(), 3);   // stored, with a new empty row after it
    // Consecutive 2 follows the existing row's 1 within the same company and item.
    QCOMPARE(m->index(nueva, TGastosModelo::Consecutivo).data().toInt(), 2);
    // Worked taxes on 333,33: IVA 19 % gives 63,33, withholding 4 % gives 13,33 and ICA 0.966 %
    // gives 3,22. So 333,33 + 63,33 − 13,33 − 3,22 = 380,11 to pay.
    QVERIFY(m->setData(m->index(nueva, TGastosModelo::Valor), QStringLiteral("333,33")));
    QCOMPARE(m->index(nueva, TGastosModelo::Iva).data().toString(), QStringLiteral("63,33"));
    QCOMPARE(m->index(nueva, TGastosModelo::RtfFuente).data().toString(), QStringLiteral("13,33"));
    QCOMPARE(m->index(nueva, TGastosModelo::Ica).data().toString(), QStringLiteral("3,22"));
    QCOMPARE(m->index(nueva, TGastosModelo::PorPagar).data().toString(), QStringLiteral("380,11"));
    // A tax typed by hand changes the net.
    QVERIFY(m->setData(m->index(nueva, TGastosModelo::Ica), QStringLiteral("0")));
    // With ICA at 0, only the withholding is deducted: 333,33 + 63,33 − 13,33 = 383,33.
    QCOMPARE(m->index(nueva, TGastosModelo::PorPagar).data().toString(), QStringLiteral("383,33"));
    // The stored row matches the grid, including the ICA typed by hand.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT DESCRIPCION, VALOR, IVA, RTFFUENTE, ICA, PORPAGAR FROM "
                                                "FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND ITEM = 1 AND "
                                                "CONSECUTIVO = 2"),
                           {kSucursal});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0).trimmed(), QStringLiteral("Agua d'abril"));
    QCOMPARE(q.value(1).toDouble(), 333.33);
    QCOMPARE(q.value(2).toDouble(), 63.33);
    QCOMPARE(q.value(3).toDouble(), 13.33);
    QCOMPARE(q.value(4).toDouble(), 0.0);
    QCOMPARE(q.value(5).toDouble(), 383.33);
    q.finish();

    // Refusals keep the stored value and say why.
    QVERIFY(!m->setData(m->index(nueva, TGastosModelo::Valor), QStringLiteral("-5")));
    QVERIFY(!m->setData(m->index(nueva, TGastosModelo::Valor), QStringLiteral("12x")));
    // One message for each refused value, the negative one and the non-numeric one.
    QCOMPARE(m_mensajes.size(), 2);
    QCOMPARE(m->index(nueva, TGastosModelo::Valor).data().toString(), QStringLiteral("333,33"));

    // The NIT from the look-up: a double-click on its cell.
    w.buscarTercero = [this](QWidget *, double *nit) {
        *nit = m_nit;
        return true;
    };
    // The window must be shown for the mouse events below to reach the grid's viewport.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Page 1, Rendir Cuentas, holds the grid.
    w.paginas()->setCurrentIndex(1);
    QApplication::processEvents();
    w.grid()->setCurrentIndex(m->index(nueva, TGastosModelo::Nit));
    QApplication::processEvents();
    const QRect celda = w.grid()->visualRect(m->index(nueva, TGastosModelo::Nit));
    // The view takes a double-click only on the cell that was pressed.
    QTest::mousePress(w.grid()->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, celda.center());
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT CCONIT FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND "
                                             "ITEM = 1 AND CONSECUTIVO = 2"),
                        {kSucursal})
                 .toDouble(),
             m_nit);
    // The looked-up NIT is stored, and the name label follows it.
    QVERIFY2(w.tercero()->text().endsWith(m_razon), qPrintable(w.tercero()->text()));

    // Ctrl+Supr deletes the row after asking.
    QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
    // One question, answered yes through m_respuesta.
    QCOMPARE(m_preguntas, QStringList{QStringLiteral("Borrar el Gasto ?")});
    // Only the row loaded by init remains under item 1, and the grid is back to that row plus the
    // empty one.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND ITEM = 1"),
                    {kSucursal}),
             1);
    QCOMPARE(m->rowCount(), 2);
}

void TstRendicionWindows::hacerAsiento()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    w.numero()->setText(QStringLiteral("21"));
    // Double-clicking the date field calls pedirFecha; the hook answers 31 March of the fiscal
    // year.
    w.pedirFecha = [this](QWidget *, const QDate &, QDate *d) {
        *d = QDate(m_ano, 3, 31);
        return true;
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseDClick(w.fecha(), Qt::LeftButton);
    QCOMPARE(w.fecha()->text(), fecha());
    // The save dialog answers this path, where the voucher file is written.
    m_archivo = m_dir.filePath(QStringLiteral("sur21.txt"));
    boton(&w, QStringLiteral("Hacer Asiento"))->click();
    QCOMPARE(m_errores, QStringList());
    QCOMPARE(m_preguntas, QStringList{QStringLiteral("En verdad quiere Cargar Comprobante ?")});
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Termino Correctamente")});
    QCOMPARE(lineas(kSucursal, 21), 7);   // 5 lines of the taxed row, 2 of the other
    QFile f(m_archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Two records of 279 characters, each followed by CRLF. 279 is the record length the branch
    // load demands (see cargarEnLaPrincipal).
    QCOMPARE(f.readAll().size(), 2 * 281);

    // Answering No does nothing, not even ask for the file.
    m_respuesta = false;
    // Reset, so the count shows that the declined posting opened no dialog.
    m_dialogosArchivo = 0;
    w.numero()->setText(QStringLiteral("22"));
    boton(&w, QStringLiteral("Hacer Asiento"))->click();
    QCOMPARE(m_dialogosArchivo, 0);
    QCOMPARE(lineas(kSucursal, 22), 0);
}

void TstRendicionWindows::asientoSinArchivoNoEscribeNada()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    w.numero()->setText(QStringLiteral("23"));
    // Setting the text directly skips the date hook.
    w.fecha()->setText(fecha());
    m_archivo.clear();   // the save dialog is cancelled
    boton(&w, QStringLiteral("Hacer Asiento"))->click();
    // The cancelled save dialog ends the posting: no success message and no voucher header under
    // number 23.
    QCOMPARE(m_dialogosArchivo, 1);
    QCOMPARE(m_mensajes, QStringList());
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 23"),
                    {kSucursal, kSucursal}),
             0);
}

void TstRendicionWindows::numeroYFechaRechazados()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    QCOMPARE(w.numero()->placeholderText(), QStringLiteral("Comprobante"));
    QCOMPARE(w.fecha()->placeholderText(), QStringLiteral("Fecha"));
    // The placeholder word itself, typed as text, is not a number and is refused.
    w.numero()->setText(QStringLiteral("Comprobante"));
    w.fecha()->setText(fecha());
    boton(&w, QStringLiteral("Hacer Asiento"))->click();
    QCOMPARE(m_mensajes.size(), 1);
    QVERIFY2(m_mensajes.first().startsWith(QStringLiteral("Nùmero de Comprobante a Reportar: ")),
             qPrintable(m_mensajes.first()));
    w.numero()->setText(QStringLiteral("24"));
    // 31 February does not exist, so the date check refuses it.
    w.fecha()->setText(QStringLiteral("31/02/2026"));
    boton(&w, QStringLiteral("Hacer Asiento"))->click();
    QCOMPARE(m_mensajes.last(), QStringLiteral("Fecha del Comprobante: \"31/02/2026\" no es una fecha dd/mm/aaaa"));
    // A closed month is refused before the file is asked for.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'S' WHERE CODIGOCOMPANIA = ?"), {kSucursal});
    w.fecha()->setText(fecha());
    boton(&w, QStringLiteral("Hacer Asiento"))->click();
    // March is reopened before the checks, so a failed QCOMPARE, which returns at once, cannot
    // leave the month closed for later tests.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kSucursal});
    QCOMPARE(m_mensajes.last(), QStringLiteral("Marzo Ya Cerrado .........."));
    // Across the three refused clicks only one confirmation was asked, no file dialog opened and
    // nothing was posted.
    QCOMPARE(m_preguntas.size(), 1);
    QCOMPARE(m_dialogosArchivo, 0);
    QCOMPARE(lineas(kSucursal, 24), 0);
}

void TstRendicionWindows::cargarEnLaPrincipal()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    w.numero()->setText(QStringLiteral("25"));
    w.fecha()->setText(fecha());
    // The same path answers the save dialog here and the open dialog below, so the main office
    // loads exactly the file the branch wrote.
    m_archivo = m_dir.filePath(QStringLiteral("sur25.txt"));
    boton(&w, QStringLiteral("Hacer Asiento"))->click();
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Termino Correctamente")});

    // The open window follows the switch to the main office.
    QVERIFY(m_dm->seleccionarCompania(kPrincipal));
    m_mensajes.clear();
    boton(&w, QStringLiteral("Cargar de Sucursal"))->click();
    QCOMPARE(m_errores, QStringList());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Termino Correctamente")});
    // All seven lines of voucher 25 arrive at the main office, and the query below shows each
    // keeps the branch code both as voucher type and as cost centre.
    QCOMPARE(lineas(kPrincipal, 25), 7);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 25 AND CODIGOCENTROCOSTO = ?"),
                    {kPrincipal, kSucursal, kSucursal}),
             7);

    // A file that is not a branch file: told, nothing changes.
    const QString malo = m_dir.filePath(QStringLiteral("malo.txt"));
    QFile f(malo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("no es un archivo de sucursal\r\n");
    f.close();
    m_archivo = malo;
    boton(&w, QStringLiteral("Cargar de Sucursal"))->click();
    // The 28 characters of the text written above are counted without its CRLF, against the 279 a
    // branch record must have.
    QCOMPARE(m_mensajes.last(), QStringLiteral("Línea 1 del archivo: tiene 28 caracteres y debe tener 279"));
    // The refused load leaves voucher 25 at the main office with its seven lines.
    QCOMPARE(lineas(kPrincipal, 25), 7);
}

void TstRendicionWindows::borrarSoloLaCompania()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    QPushButton *b = boton(&w, QStringLiteral("Borrar"));
    QCOMPARE(b->toolTip(), QStringLiteral("Borra la informaciòn del rendimiento anterior"));
    // Declining leaves all three rows of both companies.
    m_respuesta = false;
    b->click();
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIOND")), 3);
    m_respuesta = true;
    b->click();
    // Both clicks asked the same question; only the second, answered yes, deleted anything.
    QCOMPARE(m_preguntas, (QStringList{QStringLiteral("Quiere Borrar La informaciòn Grabada ?"),
                                       QStringLiteral("Quiere Borrar La informaciòn Grabada ?")}));
    // Only the branch's two rows go; the main office's row stays.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ?"), {kSucursal}), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ?"), {kPrincipal}), 1);
    QCOMPARE(w.modelo()->rowCount(), 1);   // only the empty row
}

void TstRendicionWindows::informes()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    // The date is set before the reports, whose heading names the March period.
    w.fecha()->setText(fecha());
    boton(&w, QStringLiteral("Plan"))->click();
    boton(&w, QStringLiteral("Informe Rendiciòn"))->click();
    QCOMPARE(m_errores, QStringList());
    QCOMPARE(m_informes.size(), 2);
    QVERIFY(m_informes.at(0).contains(QStringLiteral("PLAN INFORME MENSUAL")));
    QVERIFY(m_informes.at(0).contains(QStringLiteral("Fin Reporte")));
    const QString &t = m_informes.at(1);
    // 1.050.000,00 is 1,000,000 + 50,000 of value over the two branch rows, and 1.190.340,00 is
    // 1,140,340 + 50,000 to pay.
    for (const QString &s : {QStringLiteral("INFORME MENSUAL DE CUENTAS"), QStringLiteral("Periodo marzo %1").arg(m_ano),
                             QStringLiteral("Total SERVICIOS PUBLICOS"), QStringLiteral("TOTAL GENERAL"),
                             QStringLiteral("1.050.000,00"), QStringLiteral("1.190.340,00")})
        QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" no está en:\n") + t));
}

void TstRendicionWindows::fallaDejaLaVentanaAbierta()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.numero()->setText(QStringLiteral("26"));
    w.fecha()->setText(fecha());
    m_archivo = m_dir.filePath(QStringLiteral("sur26.txt"));
    {
        // Makes inserts into MOVIMIENTOCONTABLE fail while this scope lasts. The block ends before
        // the checks, so later tests post normally.
        FallaInyectada falla(db(), QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("INSERT"));
        boton(&w, QStringLiteral("Hacer Asiento"))->click();
    }
    // The failure reached the error handler once, the window stayed open without a success
    // message, no line was kept and no voucher file was left at the chosen path.
    QCOMPARE(m_errores.size(), 1);
    QVERIFY(w.isVisible());
    QCOMPARE(m_mensajes, QStringList());
    QCOMPARE(lineas(kSucursal, 26), 0);
    QVERIFY(!QFileInfo::exists(m_archivo));
}

void TstRendicionWindows::fotos()
{
    TFrmContabilizarGeneral w;
    enganchar(w);
    w.numero()->setText(QStringLiteral("27"));
    w.fecha()->setText(fecha());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window must fit a 1366 × 768 screen.
    QVERIFY(w.width() <= 1366 && w.height() <= 768);
    // One screenshot per page, named rendicion-0 and rendicion-1.
    for (int p = 0; p < 2; ++p) {
        w.paginas()->setCurrentIndex(p);
        QApplication::processEvents();
        GuiHelper::keepScreenshot(&w, QStringLiteral("rendicion-%1").arg(p));
    }
}

QTEST_MAIN(TstRendicionWindows)
#include "tst_rendicionwindows.moc"
