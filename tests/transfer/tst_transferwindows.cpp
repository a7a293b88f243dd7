/*
 * Qt Test suite that drives the voucher transfer window and the take-over window against throwaway
 * accounting databases, offscreen. initTestCase builds one demo database and picks a company code
 * from it, and the test slots reuse both. Each test opens its own connection and builds a window.
 * It replaces the window's dialog hooks with lambdas that record the text or return a fixed path,
 * so nothing blocks. It then clicks buttons and checks grids, the status bar and database rows.
 * Files written under the Tarvo folder are removed at the end of the test that made them.
 */
#include "Database.h"
#include "GuiHelper.h"
#include "PlanoTransferencia.h"
#include "TestDb.h"
#include "UntExportaImporta.h"
#include "UntHeredar.h"

#include <QtTest>

// The transfer-file window and the take-over window, offscreen at 1366x768:
// what they show, their grids whole, and one run of each through the window.
class TstTransferWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportaImporta();
    void seleccionInvalida_data();
    void seleccionInvalida();
    void sucursal();
    void heredar();
    void heredarSinBase();

private:
    void mostrar(QWidget *w, const QString &nombre);
    // Path of the demo database and its lowest company code, both set once in initTestCase; the
    // test slots only read them.
    QString m_demo;
    QString m_cia;
};

void TstTransferWindows::initTestCase()
{
    // The second argument is true here, while the take-over tests pass false for their new
    // databases.
    m_demo = TestDb::newAccounting(QStringLiteral("demo-ventanas.fdb"), true);
    TestDb::Connection c(m_demo);
    // MIN gives one fixed company code; an empty result fails here, since later tests need a
    // company.
    m_cia = Db::valueText(Db::scalar(c.db(), QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    QVERIFY(!m_cia.isEmpty());
}

// The fixed 1366x768 size is what the clipped-column checks measure against. Waiting for exposure
// means the window is on screen before capture. A failing QVERIFY here returns only from this
// helper.
void TstTransferWindows::mostrar(QWidget *w, const QString &nombre)
{
    w->resize(1366, 768);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    GuiHelper::screenshot(w, QStringLiteral("/tmp/transfer_%1.png").arg(nombre));
    GuiHelper::keepScreenshot(w, nombre);
}

// Two vouchers written through the window; the importer reads them back into an empty database.
void TstTransferWindows::exportaImporta()
{
    const QString archivo = TestDb::tarvoDir() + QStringLiteral("/ventana.txt");
    {
        // The braces close this connection and window before the file is checked and imported
        // elsewhere.
        TestDb::Connection c(m_demo);
        TFrmExportaImporta w(c.db(), m_cia, 1, nullptr);
        QStringList mensajes;
        // Hooks replace the message box and file dialog, so each message is recorded and the path
        // is fixed.
        w.mostrar = [&](const QString &t) { mensajes << t; };
        w.elegirArchivoEscritura = [&] { return archivo; };
        // Defaults: type starts at 01 and the last number is 1. Both Exportar and Importar stay
        // disabled until a file is chosen.
        QCOMPARE(w.EdtTipoDesde->text(), QStringLiteral("01"));
        QCOMPARE(w.EdtNumeroHasta->text(), QStringLiteral("1"));
        QVERIFY(!w.LblNombreCompania->text().isEmpty());
        QVERIFY(!w.BtnExportar->isEnabled());
        QVERIFY(!w.BtnImportar->isEnabled());

        // Salvar asks elegirArchivoEscritura, which returns archivo; that enables Exportar and
        // shows the name.
        QTest::mouseClick(w.BtnSalvar, Qt::LeftButton);
        QVERIFY(w.BtnExportar->isEnabled());
        QVERIFY(w.LblArchivo->text().endsWith(QStringLiteral("ventana.txt")));
        // Typing the first type copies it into the last.
        w.EdtTipoDesde->clear();
        // Key clicks go through the edit's signals, which is what mirrors the typed type into
        // EdtTipoHasta.
        QTest::keyClicks(w.EdtTipoDesde, QStringLiteral("CE"));
        QCOMPARE(w.EdtTipoHasta->text(), QStringLiteral("CE"));
        // Type CE, numbers 1 to 2, gives two vouchers; the checkboxes add accounts, third parties
        // and centres.
        w.EdtNumeroHasta->setText(QStringLiteral("2"));
        w.ChkCuentas->setChecked(true);
        w.ChkTerceros->setChecked(true);
        w.ChkCentros->setChecked(true);
        QTest::mouseClick(w.BtnExportar, Qt::LeftButton);
        QCOMPARE(mensajes, QStringList{QStringLiteral("Copia Completa")});
        // Four count rows; row 3, labelled Líneas, holds the number of lines written.
        QCOMPARE(w.GridConteo->rowCount(), 4);
        QCOMPARE(w.GridConteo->item(3, 0)->text(), QStringLiteral("Líneas"));
        QVERIFY(w.GridConteo->item(3, 1)->text().toInt() >= 4);   // two vouchers, two lines at least each
        QVERIFY(w.Estado->currentMessage().endsWith(QStringLiteral("líneas escritas")));
        mostrar(&w, QStringLiteral("TFrmExportaImporta"));
        // clippedColumns names each column whose text does not fit; they are joined into the
        // failure text.
        const QStringList cortadas = GuiHelper::clippedColumns(w.GridConteo);
        QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
    }
    // The file must outlive the window that wrote it.
    QVERIFY(QFileInfo::exists(archivo));

    // The importer reads the window's file into an empty database.
    const QString nueva = TestDb::newAccounting(QStringLiteral("desde-ventana.fdb"));
    TestDb::Connection c(nueva);
    // confirmarReemplazo answers no, so no stored voucher could be overwritten.
    Plano::Importador imp(c.db(), 1);
    imp.confirmarReemplazo = [](const QString &) { return false; };
    const Plano::ResultadoImportacion r = imp.importar(archivo);
    // Both vouchers are created, and the database now holds exactly two CE vouchers.
    QCOMPARE(r.comprobantes.creados, 2);
    QCOMPARE(r.comprobantes.rechazados, 0);
    QVERIFY(r.rechazos.isEmpty());
    QCOMPARE(Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'CE'"))
                 .toInt(),
             2);

    // The same file through the window's "Importar", with a first line of an unknown record:
    // that line refused with its number, nothing new, and the counts shown.
    const QString danado = TestDb::tarvoDir() + QStringLiteral("/ventana-danado.txt");
    {
        QFile origen(archivo), destino(danado);
        QVERIFY(origen.open(QIODevice::ReadOnly));
        QVERIFY(destino.open(QIODevice::WriteOnly));
        destino.write("X\r\n" + origen.readAll());
    }
    // This window sits on the new database, which already holds the two vouchers. preguntar
    // records each question and answers no.
    TFrmExportaImporta w(c.db(), m_cia, 1, nullptr);
    QStringList mensajes, preguntas;
    w.mostrar = [&](const QString &t) { mensajes << t; };
    w.preguntar = [&](const QString &p) { preguntas << p; return false; };
    w.elegirArchivoLectura = [&] { return danado; };
    QStringList estados;
    // Every status message is kept, since currentMessage only returns the last one.
    connect(w.Estado, &QStatusBar::messageChanged, this, [&](const QString &m) { estados << m; });
    // Buscar uses elegirArchivoLectura and, mirroring Salvar, enables Importar while disabling
    // Exportar.
    QTest::mouseClick(w.BtnBuscar, Qt::LeftButton);
    QVERIFY(w.BtnImportar->isEnabled());
    QVERIFY(!w.BtnExportar->isEnabled());
    w.ChkVerifica->setChecked(true);
    QTest::mouseClick(w.BtnImportar, Qt::LeftButton);
    // The run still reports success although one line was refused.
    QCOMPARE(mensajes, QStringList{QStringLiteral("Termino Correctamente")});
    QVERIFY(preguntas.isEmpty());   // the stored vouchers are the same: nothing to replace
    QCOMPARE(w.GridConteo->item(0, 0)->text(), QStringLiteral("Comprobantes"));
    QCOMPARE(w.GridConteo->item(0, 1)->text(), QStringLiteral("0"));   // created
    QCOMPARE(w.GridConteo->item(0, 3)->text(), QStringLiteral("2"));   // unchanged
    QCOMPARE(w.Estado->currentMessage(), QStringLiteral("0 comprobantes creados, 0 reemplazados, 0 rechazados"));
    // Each line read shows "[company][type][number-item]" in the status bar.
    QVERIFY2(std::any_of(estados.cbegin(), estados.cend(),
                         [](const QString &e) {
                             // A match looks like "[..][CE][0000000001-0000000001]": voucher 1,
                             // item 1, each padded to ten digits.
                             return e.startsWith(QLatin1Char('[')) && e.contains(QStringLiteral("CE"))
                                    && e.endsWith(QStringLiteral("[0000000001-0000000001]"));
                         }),
             qPrintable(estados.join(QLatin1Char('|'))));
    // Exactly one refusal, numbered from the start of the damaged file.
    QCOMPARE(w.LstRechazos->count(), 1);
    QCOMPARE(w.LstRechazos->item(0)->text(), QStringLiteral("Línea 1: tipo de registro desconocido 'X'"));
    // Column 2 shows for an import, whereas the branch export hides it.
    QVERIFY(!w.GridConteo->isColumnHidden(2));
    GuiHelper::screenshot(&w, QStringLiteral("/tmp/transfer_TFrmExportaImporta_importar.png"));
    // Removing both files lets a rerun start clean.
    QFile::remove(archivo);
    QFile::remove(danado);
}

// A selection that cannot be exported is refused before any file is written.
void TstTransferWindows::seleccionInvalida_data()
{
    // Each row gives a company code, a number range and the single message expected.
    QTest::addColumn<QString>("compania");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<QString>("mensaje");
    // The cases are an empty company, a start of 5 above an end of 2, and an empty start that is
    // not an integer.
    QTest::newRow("sin compañía") << "" << "1" << "2" << "Escriba el código de la compañía.";
    QTest::newRow("números al revés") << "01" << "5" << "2" << "El número inicial es mayor que el final.";
    QTest::newRow("número vacío") << "01" << "" << "2" << "Los números de comprobante deben ser números enteros.";
}

void TstTransferWindows::seleccionInvalida()
{
    QFETCH(QString, compania);
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(QString, mensaje);
    const QString archivo = TestDb::tarvoDir() + QStringLiteral("/invalida.txt");
    TestDb::Connection c(m_demo);
    // The company comes from the data row through the constructor, which is how the empty case is
    // reached.
    TFrmExportaImporta w(c.db(), compania, 1, nullptr);
    QStringList mensajes;
    w.mostrar = [&](const QString &t) { mensajes << t; };
    w.elegirArchivoEscritura = [&] { return archivo; };
    // A file is chosen first, so the refusal comes from the selection rather than from having no
    // file.
    QTest::mouseClick(w.BtnSalvar, Qt::LeftButton);
    w.EdtNumeroDesde->setText(desde);
    w.EdtNumeroHasta->setText(hasta);
    // exportar is called directly. Exactly one message and no file on disk show the check runs
    // before writing.
    QVERIFY(!w.exportar());
    QCOMPARE(mensajes, QStringList{mensaje});
    QVERIFY(!QFileInfo::exists(archivo));
}

// The branch file of a date range: without a chosen file it goes to "Pasa" in the Tarvo folder.
void TstTransferWindows::sucursal()
{
    TestDb::Connection c(m_demo);
    TFrmExportaImporta w(c.db(), m_cia, 1, nullptr);
    QStringList mensajes;
    w.mostrar = [&](const QString &t) { mensajes << t; };
    // The start is one day after the end, which the window refuses with a message.
    w.DtpDesde->setDate(QDate(2030, 1, 2));
    w.DtpHasta->setDate(QDate(2030, 1, 1));
    QVERIFY(!w.exportarSucursal());
    QCOMPARE(mensajes, QStringList{QStringLiteral("La fecha inicial es posterior a la final.")});

    mensajes.clear();
    // A 2000 to 2099 range is wide enough to cover the demo data.
    w.DtpDesde->setDate(QDate(2000, 1, 1));
    w.DtpHasta->setDate(QDate(2099, 12, 31));
    // No file was chosen in this window, so the output goes to Pasa.
    QTest::mouseClick(w.BtnSucursal, Qt::LeftButton);
    QCOMPARE(mensajes, QStringList{QStringLiteral(" Registros de Copiados ")});
    const QString pasa = TestDb::tarvoDir() + QStringLiteral("/Pasa");
    QCOMPARE(w.archivo(), pasa);
    QVERIFY(QFileInfo(pasa).size() > 0);
    QCOMPARE(w.GridConteo->item(3, 0)->text(), QStringLiteral("Líneas"));
    QVERIFY(w.GridConteo->item(3, 1)->text().toInt() > 0);
    QVERIFY(w.GridConteo->isColumnHidden(2));
    QFile::remove(pasa);
}

// The demo taken over into a new database through the window; a second run copies nothing and says so.
void TstTransferWindows::heredar()
{
    const QString nueva = TestDb::newAccounting(QStringLiteral("heredada-ventana.fdb"), false);
    TestDb::Connection c(nueva);
    TFrmHeredar w(c.db(), 1, nullptr);
    QStringList mensajes;
    w.mostrar = [&](const QString &t) { mensajes << t; };
    // elegirBase returns the demo path, so BtnBuscarBase connects without a dialog.
    w.elegirBase = [&] { return m_demo; };
    QVERIFY(!w.BtnPorNumero->isEnabled());
    QTest::mouseClick(w.BtnBuscarBase, Qt::LeftButton);
    // On failure, the collected messages explain why the connection failed.
    QVERIFY2(w.conectado(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    QCOMPARE(w.EdtBase->text(), m_demo);
    QVERIFY(w.BtnPorNumero->isEnabled());
    QVERIFY(w.CmbAnterior->count() >= 1);
    // findData looks up the demo company code; an index of 0 or more proves it is listed.
    w.CmbAnterior->setCurrentIndex(w.CmbAnterior->findData(m_cia));
    QVERIFY(w.CmbAnterior->currentIndex() >= 0);
    // NUEVA is a company name typed in, not picked; the log below confirms it was created from
    // m_cia.
    w.CmbActual->setEditText(QStringLiteral("NUEVA"));
    w.EdtTipo->setText(QStringLiteral("CE"));
    w.EdtInicial->setText(QStringLiteral("1"));
    w.EdtFinal->setText(QStringLiteral("5"));

    // Accounts, then third parties, then vouchers. Each run adds one grid row in click order, so
    // the vouchers are row 2.
    QTest::mouseClick(w.BtnCuentas, Qt::LeftButton);
    QTest::mouseClick(w.BtnTerceros, Qt::LeftButton);
    QTest::mouseClick(w.BtnPorNumero, Qt::LeftButton);
    // None of the three runs raised a message.
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    QCOMPARE(w.GridResultado->rowCount(), 3);
    QCOMPARE(w.GridResultado->item(2, 0)->text(), QStringLiteral("Pasar Comprobantes X Numero"));
    QCOMPARE(w.GridResultado->item(2, 1)->text(), QStringLiteral("5"));
    QCOMPARE(w.GridResultado->item(2, 4)->text(), QStringLiteral("0"));
    QVERIFY(w.GridResultado->item(0, 1)->text().toInt() > 0);   // accounts copied
    QCOMPARE(w.Estado->currentMessage(),
             QStringLiteral("Pasar Comprobantes X Numero: 5 copiados, 0 ya existían, 0 rechazados"));
    QVERIFY(!w.LstMensajes->findItems(QStringLiteral("Compañía NUEVA creada a partir de la compañía %1 de la base anterior")
                                          .arg(m_cia),
                                      Qt::MatchExactly)
                 .isEmpty());
    // Numbers 1 to 5 give exactly five CE vouchers under NUEVA.
    QCOMPARE(Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = 'NUEVA' "
                                               "AND CODIGOTIPOCOMPROBANTE = 'CE'"))
                 .toInt(),
             5);

    // Again: nothing inserted.
    QTest::mouseClick(w.BtnPorNumero, Qt::LeftButton);
    // The second run appends a fourth row instead of rewriting row 2; column 1 is copied and
    // column 2 already there.
    QCOMPARE(w.GridResultado->rowCount(), 4);
    QCOMPARE(w.GridResultado->item(3, 1)->text(), QStringLiteral("0"));
    QCOMPARE(w.GridResultado->item(3, 2)->text(), QStringLiteral("5"));
    QCOMPARE(w.Estado->currentMessage(),
             QStringLiteral("Pasar Comprobantes X Numero: 0 copiados, 5 ya existían, 0 rechazados (no se insertó nada)"));
    // The NUEVA total over all types is still 5.
    QCOMPARE(Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = 'NUEVA'")).toInt(),
             5);

    // Captured after both runs, so the clipping check sees all four rows.
    mostrar(&w, QStringLiteral("TFrmHeredar"));
    const QStringList cortadas = GuiHelper::clippedColumns(w.GridResultado);
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
}

// A path that does not exist: the user reads why and no copy can run.
void TstTransferWindows::heredarSinBase()
{
    const QString nueva = TestDb::newAccounting(QStringLiteral("heredada-sin-base.fdb"), false);
    TestDb::Connection c(nueva);
    TFrmHeredar w(c.db(), 1, nullptr);
    QStringList mensajes;
    w.mostrar = [&](const QString &t) { mensajes << t; };
    // This path under the Tarvo folder is never created.
    const QString ruta = TestDb::tarvoDir() + QStringLiteral("/no-esta.fdb");
    w.EdtBase->setText(ruta);
    // Conectar reads the path typed in EdtBase instead of calling elegirBase.
    QTest::mouseClick(w.BtnConectar, Qt::LeftButton);
    QVERIFY(!w.conectado());
    // The path in the message uses the platform's native separators.
    QCOMPARE(mensajes, QStringList{QStringLiteral("No existe el archivo %1").arg(QDir::toNativeSeparators(ruta))});
    QVERIFY(!w.BtnCuentas->isEnabled());
    // pasarCuentas is called directly because its button is disabled; it refuses and appends its
    // own message.
    QVERIFY(!w.pasarCuentas());
    QCOMPARE(mensajes.last(), QStringLiteral("Conecte primero la base de datos anterior."));
}

// QTEST_MAIN creates the application and runs the slots in order; the moc include is needed
// because Q_OBJECT sits in this .cpp.
QTEST_MAIN(TstTransferWindows)
#include "tst_transferwindows.moc"
