#include "Database.h"
#include "Engine.h"
#include "GuiHelper.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntActivosFijos.h"
#include "UntActivosFijosAdd.h"
#include "UntActivosFijosExcel.h"
#include "UntActivosFijosReportes.h"
#include "UntDepreciacion.h"
#include "UntDepreciacionReverza.h"
#include "DateBox.h"
#include "Workbook.h"

#include <QtTest>

// The asset windows on the demo, offscreen at 1366x768: what they show,
// their columns whole, and what their buttons write.
class TstActivosWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void registro();
    void adicionar();
    void reportes();
    void excel();
    void depreciacion();
    void errorAlAbrir();
    void reversa();

private:
    QSqlDatabase db() const { return m_c->db(); }
    void mostrar(QWidget *w, const QString &nombre);
    int ano() const { return Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"))).toInt(); }
    std::unique_ptr<TestDb::Connection> m_c;
};

void TstActivosWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("ventanas-activos.fdb"), true));
}

void TstActivosWindows::mostrar(QWidget *w, const QString &nombre)
{
    w->resize(1366, 768);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    GuiHelper::screenshot(w, QStringLiteral("/tmp/assets_%1.png").arg(nombre));
    GuiHelper::keepScreenshot(w, nombre);
}

void TstActivosWindows::registro()
{
    TFrmActivosFijos w(db(), nullptr);
    mostrar(&w, QStringLiteral("TFrmActivosFijos"));
    QCOMPARE(w.compania(), QStringLiteral("01"));
    QCOMPARE(w.Grid->rowCount(), 4);
    QCOMPARE(w.Grid->horizontalHeaderItem(7)->text(), QStringLiteral("Cantidad"));
    QCOMPARE(w.Grid->item(2, 0)->text(), QStringLiteral("MUE-0001"));
    QCOMPARE(w.Grid->item(2, 9)->text(), QStringLiteral("12.400.000,00"));
    w.Grid->setCurrentCell(1, 0);
    QCOMPARE(w.LblCentro->text(), QStringLiteral("Centro de Costos: COMERCIAL Y VENTAS"));
    const QStringList cortadas = GuiHelper::clippedColumns(w.Grid);
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
    QCOMPARE(w.BtnAdicionar->text(), QStringLiteral("ADICIONAR >>"));
    QCOMPARE(w.BtnModificar->text(), QStringLiteral("<<  MODIFICAR  >>"));
    QStringList menu;
    for (QAction *a : w.Menu->actions().first()->menu()->actions())
        menu << a->text();
    QCOMPARE(menu, (QStringList{"Reportes", "Reportes a Excel"}));
    // Changing the current asset goes through the add form.
    w.editar = [](Activo &a, bool nuevo) {
        if (nuevo)
            return false;
        a.descripcion += QStringLiteral(" X");
        return true;
    };
    w.Grid->setCurrentCell(0, 0);
    QTest::mouseClick(w.BtnModificar, Qt::LeftButton);   // the stub does not store; the list is read again
    QCOMPARE(w.Grid->rowCount(), 4);
}

void TstActivosWindows::adicionar()
{
    Activo a;
    a.compania = QStringLiteral("01");
    TFrmActivosFijosAdd f(db(), a, true, nullptr);
    QString mensaje;
    f.mostrar = [&](const QString &t) { mensaje = t; };
    f.buscarCuenta = [] { return QStringLiteral("15240501"); };
    f.buscarCentro = [] { return QStringLiteral("02"); };
    mostrar(&f, QStringLiteral("TFrmActivosFijosAdd"));
    QTest::mouseDClick(f.EdtCuenta, Qt::LeftButton);
    QTest::mouseDClick(f.EdtCentro, Qt::LeftButton);
    QCOMPARE(f.EdtCuenta->text(), QStringLiteral("15240501"));
    QCOMPARE(f.EdtCentro->text(), QStringLiteral("02"));
    QTest::mouseClick(f.BtnGrabar, Qt::LeftButton);
    QCOMPARE(mensaje, QStringLiteral("Falta el código (placa) del activo"));
    f.EdtCodigo->setText(QStringLiteral("WIN-1"));
    f.EdtDescripcion->setText(QStringLiteral("NEVERA"));
    f.EdtValor->setText(QStringLiteral("1.500.000"));
    f.EdtFecha->setDate(QDate(2023, 5, 4));
    mensaje.clear();
    QTest::mouseClick(f.BtnGrabar, Qt::LeftButton);
    QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
    QCOMPARE(f.result(), int(QDialog::Accepted));
    const Activo b = ActivosFijos(db()).leer(QStringLiteral("01"), QStringLiteral("WIN-1"));
    QCOMPARE(b.valorCompra, 1500000.0);
    QCOMPARE(b.centroCosto, QStringLiteral("02"));
    QCOMPARE(b.fechaAdquisicion, QDate(2023, 5, 4));
    Db::exec(db(), QStringLiteral("DELETE FROM ACTIVOSFIJOS WHERE CODIGO = 'WIN-1'"));
}

void TstActivosWindows::reportes()
{
    TFrmActivosFijosReportes w(db(), QStringLiteral("01"), nullptr);
    QString texto;
    w.previsualizar = [&](BalanceReports::Informe &inf) {
        Rpt::TextSink sink;
        QVERIFY(Rpt::render(inf.report, *inf.fuente, sink).ok);
        texto = sink.text();
    };
    mostrar(&w, QStringLiteral("TFrmActivosFijosReportes"));
    w.EdtCentroInicial->setText(QStringLiteral("02"));
    w.EdtCentroFinal->setText(QStringLiteral("02"));
    QTest::mouseClick(w.BtnReporte, Qt::LeftButton);
    QVERIFY2(texto.contains(QStringLiteral("Total Centro COMERCIAL Y VENTAS")), qPrintable(texto));
    QVERIFY(!texto.contains(QStringLiteral("ADMINISTRACION")));
}

void TstActivosWindows::excel()
{
    // a sheet with one good row and one refused
    const QString libro = TestDb::tarvoDir() + QStringLiteral("/importar-activos.xlsx");
    {
        Xlsx::Workbook wb;
        Xlsx::Sheet &h = wb.addSheet(QStringLiteral("Hoja1"));
        const QStringList a = {"XL-1", "ESCALERA", "15240501", "ALU", "E3", "77", "01", "1", "02/02/2022", "320000"};
        const QStringList b = {"XL-2", "MESA", "15240501", "", "", "", "ZZ9", "1", "02/02/2022", "1"};
        for (int c = 0; c < a.size(); ++c) {
            h.setText(2, c + 1, a[c]);
            h.setText(3, c + 1, b[c]);
        }
        QVERIFY(wb.save(libro));
    }
    TFrmActivosFijosExcel w(db(), QStringLiteral("01"), nullptr);
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    w.elegirArchivo = [&] { return libro; };
    mostrar(&w, QStringLiteral("TFrmActivosFijosExcel"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Excel Movimiento"));
    QCOMPARE(w.EdtFilaInicial->text(), QStringLiteral("2"));
    QCOMPARE(w.EdtFilaFinal->text(), QStringLiteral("10"));
    QCOMPARE(w.Grid->rowCount(), 4);   // the whole register on opening
    QTest::keyClicks(w.EdtCentroInicial, QStringLiteral("01"));
    QCOMPARE(w.EdtCentroFinal->text(), QStringLiteral("01"));
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    QCOMPARE(w.Grid->rowCount(), 3);
    const QStringList cortadas = GuiHelper::clippedColumns(w.Grid);
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
    QTest::mouseClick(w.BtnAbrir, Qt::LeftButton);
    w.EdtFilaFinal->setText(QStringLiteral("3"));
    QTest::mouseClick(w.BtnImportar, Qt::LeftButton);
    QVERIFY2(mensaje.startsWith(QStringLiteral("Termino la Preparacion")), qPrintable(mensaje));
    QVERIFY(!ActivosFijos(db()).leer(QStringLiteral("01"), QStringLiteral("XL-1")).codigo.isEmpty());
    QVERIFY(ActivosFijos(db()).leer(QStringLiteral("01"), QStringLiteral("XL-2")).codigo.isEmpty());
    const std::optional<Xlsx::Workbook> leido = Xlsx::Workbook::load(libro);
    QVERIFY(leido.has_value());
    QCOMPARE(leido->sheet(1).text(2, 12), QStringLiteral("OK"));
    QCOMPARE(leido->sheet(1).text(3, 12), QStringLiteral("Err"));
    Db::exec(db(), QStringLiteral("DELETE FROM ACTIVOSFIJOS WHERE CODIGO STARTING WITH 'XL-'"));
}

void TstActivosWindows::depreciacion()
{
    TFrmDepreciacion w(db(), QStringLiteral("01"), 1, nullptr);
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    mostrar(&w, QStringLiteral("TFrmDepreciacion"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Depreciacion"));
    QVERIFY(w.erroresAlAbrir().isEmpty());
    QCOMPARE(w.CmbTipo->currentText(), QStringLiteral("2649"));
    QCOMPARE(w.CmbPeriodicidad->currentText(), QStringLiteral("Mensual"));
    QCOMPARE(w.CmbComprobante->currentData().toString(), QStringLiteral("DE"));
    QVERIFY(!w.BtnEjecutar->isEnabled());
    const int propuesto = w.EdtNumero->text().toInt();
    QVERIFY(propuesto > 1);
    w.EdtFecha->setDate(QDate(ano(), 7, 31));
    QTest::mouseClick(w.BtnCargar, Qt::LeftButton);
    QVERIFY(w.BtnEjecutar->isEnabled());
    QVERIFY(!w.EdtNumero->isEnabled());
    QCOMPARE(w.Grid->rowCount(), 4);
    QCOMPARE(w.Grid->item(0, 1)->text(), QStringLiteral("MUE-0001"));   // fully depreciated: no rows
    QCOMPARE(w.Grid->item(1, 1)->text(), QStringLiteral("COM-0001"));
    QCOMPARE(w.Grid->item(1, 6)->text(), QStringLiteral("14.400.000,00"));
    const QStringList cortadas = GuiHelper::clippedColumns(w.Grid);
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
    GuiHelper::screenshot(&w, QStringLiteral("/tmp/assets_TFrmDepreciacion_cargado.png"));
    QTest::mouseClick(w.BtnEjecutar, Qt::LeftButton);
    QVERIFY2(mensaje.startsWith(QStringLiteral("Proceso Completado")), qPrintable(mensaje));
    QVERIFY(!w.BtnEjecutar->isEnabled());
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALORDEBITO) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = '01' "
                                             "AND CODIGOTIPOCOMPROBANTE = 'DE' AND NUMEROCOMPROBANTE = ?"), {propuesto}).toDouble(),
             920000.0);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT CSCDEPRESIACION FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt(), propuesto);
    // A number typed beyond the next is written as typed; the same number
    // again replaces that run.
    for (int vez = 0; vez < 2; ++vez) {
        QTest::mouseClick(w.BtnCargar, Qt::LeftButton);
        w.EdtNumero->setEnabled(true);
        w.EdtNumero->setText(QStringLiteral("500"));
        mensaje.clear();
        QTest::mouseClick(w.BtnEjecutar, Qt::LeftButton);
        QVERIFY2(mensaje.startsWith(QStringLiteral("Proceso Completado")), qPrintable(mensaje));
    }
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = '01' "
                                             "AND CODIGOTIPOCOMPROBANTE = 'DE' AND NUMEROCOMPROBANTE = 500")).toInt(), 6);
    // Changing the kind returns the form to before loading: NIIF types.
    w.CmbTipo->setCurrentIndex(1);
    QCOMPARE(w.CmbComprobante->currentData().toString(), QStringLiteral("NI"));
    QVERIFY(w.EdtNumero->isEnabled());
    // "REV 2649" opens the reversal.
    bool abierta = false;
    w.abrirReversa = [&] { abierta = true; };
    w.CmbTipo->setCurrentIndex(2);
    QTest::mouseClick(w.BtnCargar, Qt::LeftButton);
    QTest::mouseClick(w.BtnEjecutar, Qt::LeftButton);
    QVERIFY(abierta);
}

void TstActivosWindows::errorAlAbrir()
{
    // a database without the accounting tables
    TestDb::Connection c(TestDb::newEmpty(QStringLiteral("vacia.fdb")));
    TFrmDepreciacion w(c.db(), QStringLiteral("01"), 1, nullptr);
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    QCOMPARE(w.erroresAlAbrir(),
             (QStringList{"Error al abrir compañia", "Error al abrir Tipo de Comprobantes", "Error al abrir Puc",
                          "Error al abrir Los Comprobantes", "Error al abrir Movimiento Contable"}));
    QTRY_VERIFY(mensaje.startsWith(QStringLiteral("Error al abrir compañia\nError al abrir Tipo de Comprobantes")));
    QVERIFY(!w.BtnEjecutar->isEnabled());
}

void TstActivosWindows::reversa()
{
    TFrmDepreciacionReverza w(db(), QStringLiteral("01"), 1, nullptr);
    QString mensaje;
    w.mostrar = [&](const QString &t) { mensaje = t; };
    mostrar(&w, QStringLiteral("TFrmDepreciacionReverza"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Reverza Depreciacion"));
    QCOMPARE(w.GrpReverzar->title(), QStringLiteral("Reverzar Como?"));
    w.EdtNumeroOrigen->setText(QStringLiteral("9999"));
    QTest::mouseClick(w.BtnBuscar, Qt::LeftButton);
    QCOMPARE(mensaje, QStringLiteral("Comprobante No Encontrado!"));
    QVERIFY(!w.GrpReverzar->isEnabled());
    // the demo's January depreciation
    const int numero = Db::scalar(db(), QStringLiteral("SELECT MIN(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                                       "CODIGOCOMPANIA = '01' AND CODIGOTIPOCOMPROBANTE = 'DE'")).toInt();
    w.EdtNumeroOrigen->setText(QString::number(numero));
    mensaje.clear();
    QTest::mouseClick(w.BtnBuscar, Qt::LeftButton);
    QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
    QVERIFY(w.GrpReverzar->isEnabled());
    QVERIFY(w.Grid->rowCount() > 0);
    const QStringList cortadas = GuiHelper::clippedColumns(w.Grid);
    QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(QStringLiteral("; "))));
    QTest::mouseClick(w.BtnReverzar, Qt::LeftButton);
    QCOMPARE(mensaje, QStringLiteral("No se puede copiar con la misma fecha !!!!!"));
    w.EdtFechaDestino->setDate(w.EdtFechaDestino->date().addDays(1));
    w.EdtNumeroDestino->setText(QStringLiteral("7001"));
    QTest::mouseClick(w.BtnReverzar, Qt::LeftButton);
    QVERIFY2(mensaje.startsWith(QStringLiteral("Proceso Completado")), qPrintable(mensaje));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT SUM(VALORDEBITO), SUM(VALORCREDITO), COUNT(*) FROM MOVIMIENTOCONTABLE "
                                                "WHERE CODIGOCOMPANIA = '01' AND CODIGOTIPOCOMPROBANTE = 'NI' AND "
                                                "NUMEROCOMPROBANTE = 7001"));
    QVERIFY(Db::next(q));
    QCOMPARE(q.value(2).toInt(), w.Grid->rowCount());
    QCOMPARE(q.value(0).toDouble(), q.value(1).toDouble());
}

QTEST_MAIN(TstActivosWindows)
#include "tst_activoswindows.moc"
