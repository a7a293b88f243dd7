/*
 * Drives the closing window `TFrmCierredeResultados` and the account-movement window
 * `TFrmMovimientoCuentas` on a copy of the demo database. Message boxes, confirmations, the report
 * viewer, the account search and the balance update are replaced by the windows' `std::function`
 * hooks, so that every dialog is captured instead of shown. Qt runs the slots in declaration
 * order, and the order matters: the database-failure test has to run before `preparaYEjecuta`
 * actually closes the demo year, since it expects no closing voucher to exist. The movement test
 * then reads back the workbook the window writes.
 */
#include "Database.h"
#include "Dispatcher.h"
#include "FallaInyectada.h"
#include "GuiHelper.h"
#include "LedgerPrograms.h"
#include "TestDb.h"
#include "UntCierredeResultados.h"
#include "UntMovimientoCuentas.h"
#include "Sinks.h"
#include "Engine.h"
#include "Workbook.h"

#include <QtTest>

// The closing window: its defaults, the preparation, the voucher written by
// "Ejecutar", a refused account and a database failure that leaves it open.
namespace {
// Demo company code; its working year drives the default date, type and number the window shows.
const QString kCia = QStringLiteral("01");
}

// Shares one database connection across all slots, so state left by one test, such as the closing
// written by `preparaYEjecuta`, is seen by the tests after it.
class TstCierreWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void programa();
    void valoresIniciales();
    void cuentaNoValida();
    void falloDeBaseDejaLaVentana();
    void preparaYEjecuta();
    void movimientoPorCuenta();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Chooses the company by its item data, not its text, then checks that the window reports it
    // as current.
    void elegirDemo(TFrmCierredeResultados &w) const
    {
        w.CmbCompania->setCurrentIndex(w.CmbCompania->findData(kCia));
        QCOMPARE(w.compania(), kCia);
    }
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
};

void TstCierreWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("cierreventana.fdb"), true));
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                .toInt();
    QVERIFY(m_ano > 2000);
}

// Registering the ledger programs must make program 23 available to the dispatcher.
void TstCierreWindows::programa()
{
    registerLedgerPrograms();
    QVERIFY(ProgramaRegistrado(23));
}

// Before any preparation the window defaults to 31 December of the working year, the three
// standard accounts and a read-only voucher type equal to the year; Ejecutar stays disabled until
// a preparation succeeds.
void TstCierreWindows::valoresIniciales()
{
    TFrmCierredeResultados w(db(), nullptr);
    elegirDemo(w);
    QCOMPARE(w.EdtFecha->text(), QStringLiteral("31/12/%1").arg(m_ano));
    QCOMPARE(w.EdtResultado->text(), QStringLiteral("590505"));
    QCOMPARE(w.EdtPerdida->text(), QStringLiteral("361005"));
    QCOMPARE(w.EdtUtilidad->text(), QStringLiteral("360505"));
    QCOMPARE(w.EdtTipo->text(), QString::number(m_ano));
    QVERIFY(w.EdtTipo->isReadOnly());
    QVERIFY(!w.BtnEjecutar->isEnabled());
}

void TstCierreWindows::cuentaNoValida()
{
    TFrmCierredeResultados w(db(), nullptr);
    QStringList avisos;
    // Collects messages instead of showing a box, so the test can compare their text.
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    w.show();
    elegirDemo(w);
    w.EdtPerdida->setText(QStringLiteral("999999"));
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    QCOMPARE(avisos, QStringList{QStringLiteral("Cuenta No Valida Revisar en el Plan de Cuentas")});
    QVERIFY(!w.BtnEjecutar->isEnabled());
    // After the refusal, the focus goes back to the field with the bad account.
    QCOMPARE(w.focusWidget(), w.EdtPerdida);
}

void TstCierreWindows::falloDeBaseDejaLaVentana()
{
    TFrmCierredeResultados w(db(), nullptr);
    QStringList avisos;
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    w.show();
    elegirDemo(w);
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    QVERIFY(w.BtnEjecutar->isEnabled());
    // Answers yes to the confirmation, so the click reaches the database and hits the injected
    // failure.
    w.confirmar = [](const QString &) { return true; };
    {
        FallaInyectada falla(db(), QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("INSERT"));
        QTest::mouseClick(w.BtnEjecutar, Qt::LeftButton);
    }
    // Exactly one message, the rollback notice; the window stays open and its dialog result stays
    // 0.
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.at(0).startsWith(QStringLiteral("Transacción Devuelta")), qPrintable(avisos.at(0)));
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
    // No voucher of the year's type exists for the demo company, which is why this test runs
    // before the one that closes the year.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ?"),
                        {kCia, QString::number(m_ano)})
                 .toInt(),
             0);
}

void TstCierreWindows::preparaYEjecuta()
{
    TFrmCierredeResultados w(db(), nullptr);
    QStringList avisos;
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    w.show();
    elegirDemo(w);
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    // The voucher number follows the "3112" + year pattern.
    QCOMPARE(w.EdtNumero->text(), QStringLiteral("3112%1").arg(m_ano));
    QVERIFY(w.Modelo->rowCount() > 10);
    QVERIFY(w.BtnEjecutar->isEnabled());
    QTest::qWait(200);   // the grid fits its columns once the events have run
    GuiHelper::keepScreenshot(&w, QStringLiteral("cierre_preparado"));
    // A change after the preparation asks for it again.
    QTest::keyClicks(w.EdtResultado, QStringLiteral("0"));
    // Typing into an account after preparing disables Ejecutar again until the next preparation.
    QVERIFY(!w.BtnEjecutar->isEnabled());
    w.EdtResultado->setText(QStringLiteral("590505"));
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    const QString numero = QStringLiteral("3112%1").arg(m_ano);
    // Counts the closing voucher's movement lines; zero until the voucher is written.
    auto lineas = [&] {
        return Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                               "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                          {kCia, QString::number(m_ano), numero.toInt()})
            .toInt();
    };

    // Saying No to the confirmation writes nothing and keeps the window.
    QStringList preguntas;
    w.confirmar = [&preguntas](const QString &p) {
        preguntas << p;
        return false;
    };
    QTest::mouseClick(w.BtnEjecutar, Qt::LeftButton);
    QCOMPARE(preguntas.size(), 1);
    const QString confirmacion = preguntas.at(0);
    // The confirmation text has to name the company, date, all three accounts, how many accounts
    // get closed, and the voucher type and number.
    for (const QString &dato : {QStringLiteral("compañía 01 - %1").arg(w.CmbCompania->currentText()),
                                QStringLiteral("Fecha de cierre: 31/12/%1").arg(m_ano),
                                QStringLiteral("Cuenta de resultado: 590505"), QStringLiteral("Cuenta de pérdida: 361005"),
                                QStringLiteral("Cuenta de utilidad: 360505"),
                                QStringLiteral("Cuentas a cerrar: %1").arg(w.Modelo->rowCount()),
                                QStringLiteral("comprobante %1 número %2").arg(m_ano).arg(numero)})
        QVERIFY2(confirmacion.contains(dato), qPrintable(dato + QStringLiteral(" / ") + confirmacion));
    QCOMPARE(lineas(), 0);
    QVERIFY(w.isVisible());
    QVERIFY(avisos.isEmpty());

    // Yes: the summary names the voucher, its lines and the demo year's
    // profit; then the printout of the voucher.
    preguntas.clear();
    w.confirmar = [&preguntas](const QString &p) {
        preguntas << p;
        return true;
    };
    QString impreso;
    // Renders the report to plain text instead of opening a viewer, so the printout can be
    // searched.
    w.mostrarInforme = [&impreso](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::TextSink sink;
        Rpt::render(r, *s, sink);
        impreso = sink.text();
    };
    QTest::mouseClick(w.BtnEjecutar, Qt::LeftButton);
    QVERIFY(lineas() > 10);
    QCOMPARE(avisos.size(), 1);
    // The summary's line count is compared with the database count, and the profit figure is the
    // demo year's result.
    QCOMPARE(avisos.at(0), QStringLiteral("Transacción Termino Corectamente\n\nComprobante %1 número %2 del 31/12/%1\n"
                                          "Líneas: %3\nUtilidad del ejercicio: 232.514.968,00")
                               .arg(m_ano)
                               .arg(numero)
                               .arg(lineas()));
    // The second question asks whether to print, and the yes answer sends the voucher to the
    // report hook.
    QCOMPARE(preguntas.size(), 2);
    QCOMPARE(preguntas.at(1), QStringLiteral("¿Imprimir el comprobante de cierre?"));
    QVERIFY2(impreso.contains(QStringLiteral("Cierre Vigencia %1").arg(m_ano)), qPrintable(impreso.left(2000)));
    // Either grouping style is accepted, since the number format of the printout can depend on the
    // locale.
    QVERIFY2(impreso.contains(QStringLiteral("232.514.968,00")) || impreso.contains(QStringLiteral("232,514,968.00")),
             qPrintable(impreso.left(3000)));
    // A successful run closes the dialog as accepted.
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

// The movement window starts with the full range 1–9, fills "De" from the account search on a
// double-click and copies what is typed into "A"; the listing it writes must contain only accounts
// of the chosen range.
void TstCierreWindows::movimientoPorCuenta()
{
    TFrmMovimientoCuentas w(db(), nullptr);
    QStringList avisos;
    int actualizaciones = 0;
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    // Stands in for the account search dialog, always returning this account.
    w.buscarCuenta = [] { return QStringLiteral("41450501"); };
    w.actualizaSaldos = [&actualizaciones](QWidget *) { ++actualizaciones; };
    w.show();
    w.CmbCompania->setCurrentIndex(w.CmbCompania->findData(kCia));
    QCOMPARE(w.LblAno->text(), QStringLiteral("Año %1").arg(m_ano));
    QCOMPARE(w.EdtDe->text(), QStringLiteral("1"));
    QCOMPARE(w.EdtA->text(), QStringLiteral("9"));
    GuiHelper::keepScreenshot(&w, QStringLiteral("movimiento_por_cuenta"));
    QTest::mouseDClick(w.EdtDe, Qt::LeftButton);
    QCOMPARE(w.EdtDe->text(), QStringLiteral("41450501"));
    w.EdtDe->clear();
    QTest::keyClicks(w.EdtDe, QStringLiteral("4145"));   // typing in "De" copies into "A"
    QCOMPARE(w.EdtA->text(), QStringLiteral("4145"));
    QTest::mouseClick(w.BtnActualizaSaldos, Qt::LeftButton);
    QCOMPARE(actualizaciones, 1);
    QTest::mouseClick(w.BtnMovimientoCC, Qt::LeftButton);   // by cost centre: the first one listed
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    QTest::mouseClick(w.BtnMovimiento, Qt::LeftButton);
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    QString error;
    // `ultimoArchivo` names the workbook the last listing wrote; it is loaded back to check its
    // title, year and rows.
    const std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(w.ultimoArchivo(), &error);
    QVERIFY2(libro.has_value(), qPrintable(error));
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(2, 1), QStringLiteral("Movimiento Cuentas"));
    QCOMPARE(h.text(3, 1), QStringLiteral("Vigencia :%1").arg(m_ano));
    QVERIFY(h.lastRow() >= 7);
    // Data rows begin at row 7, after the headings, and each must belong to the 4145 range typed
    // into the window.
    for (int fila = 7; fila <= h.lastRow(); ++fila)
        QVERIFY2(h.text(fila, 1).startsWith(QStringLiteral("4145")), qPrintable(h.text(fila, 1)));
    // Deletes the workbook so that repeated runs do not pile up files.
    QFile::remove(w.ultimoArchivo());
}

QTEST_MAIN(TstCierreWindows)
#include "tst_cierrewindows.moc"
