/*
 * Tests the catalogue windows and their shared data module against a fresh accounting database and
 * a vehicles database, opened under fixed connection names. initTestCase adds company 02 with one
 * voucher type of its own. init reselects company 01 before every slot, because slots can move the
 * selected company. Windows are driven through Ventana, which replaces their message and
 * confirmation callbacks with lambdas that record each text and always confirm, so tests assert on
 * what the user would have been shown. Results are checked both through the widgets and with
 * direct SQL. Several slots delete or restore what they changed so later slots see the original
 * rows.
 */
#include "CatalogoListados.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "FallaInyectada.h"
#include "GuiHelper.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntBuscaDatos.h"
#include "UntBuscarCentroCosto.h"
#include "UntBuscarVehiculo.h"
#include "UntCentrosdeCosto.h"
#include "UntCompania.h"
#include "UntConceptosdeRetencion.h"
#include "UntMonedas.h"
#include "UntPaises.h"
#include "UntParametrosdeCierre.h"
#include "UntTiposdeComprobantes.h"
#include "ValidaPeriodo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlTableModel>
#include <QTableView>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QtTest>

#include <functional>

namespace {

// Every helper and window here works on the connection opened as Db::kMain in initTestCase.
QSqlDatabase db() { return Db::database(Db::kMain); }
// Runs a one-value query and returns it as text, which keeps comparisons against QStringLiteral
// short.
QString texto(const QString &sql, const QVariantList &v = {}) { return Db::valueText(Db::scalar(db(), sql, v)); }

// A catalogue window whose messages and confirmations are kept.
template <class W>
struct Ventana
{
    // The window under test, built before the constructor body replaces its callbacks.
    W w;
    // Every message and confirmation prompt the window raised, in order.
    QStringList shown;
    // The callbacks are set before show(), so anything the window says while opening is recorded
    // too.
    Ventana()
    {
        w.mostrar = [this](QWidget *, const QString &m) { shown << m; };
        // Every confirmation is recorded and answered yes, so a delete goes ahead and its prompt
        // shows up in shown.
        w.confirmar = [this](QWidget *, const QString &m) {
            shown << m;
            return true;
        };
        w.show();
    }
    // Finds the line edit by object name, selects its contents so the typed text replaces them,
    // and sends real keystrokes so handlers that react to typing, such as the officer-name labels,
    // run.
    void teclear(const char *objeto, const QString &t)
    {
        // The template keyword is needed because w's type depends on W.
        auto *e = w.template findChild<QLineEdit *>(QLatin1String(objeto));
        QVERIFY(e);
        e->selectAll();
        QTest::keyClicks(e, t);
    }
};

using Creador = std::function<TFrmCatalogo *()>;

} // namespace

class TstCatalogos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void companiaConservaCierreDiciembre_data();
    void companiaConservaCierreDiciembre();
    void companiaNuevaConCedulasEnUno();
    void companiaMuestraNombresDeOficiales();
    void claveDuplicada_data();
    void claveDuplicada();
    void tipoComprobanteDeLaCompania();
    void companiaCambiaUnaVezYLasVentanasSiguen();
    void cierreDeMarzo();
    void centroCostoConMovimiento();
    void listados();
    void buscarCentroCosto();
    void buscarVehiculo();
    void buscaDatos();
    void paisYCiudadTodoONada();
    void numerosLeidos_data();
    void numerosLeidos();
    void numeroMalTecleadoNoSeGuarda_data();
    void numeroMalTecleadoNoSeGuarda();
    void numerosEnLaRejilla();

private:
    // One data module for the whole run. init selects the company on it, and
    // companiaCambiaUnaVezYLasVentanasSiguen listens to its companiaCambiada signal.
    std::unique_ptr<TDmContabilidad> m_dm;
};

void TstCatalogos::initTestCase()
{
    // The main and vehicles connections are opened under fixed names that the windows look up
    // themselves.
    Db::open(Db::kMain, TestDb::newAccounting(QStringLiteral("catalogos.fdb"), true));
    Db::open(Db::kVehicles, TestDb::newVehicles(QStringLiteral("vehiculos.fdb"), true));
    // A second company with one voucher type of its own.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                  "CEDULACONTADOR, ANO, CIERREDICIEMBRE) VALUES ('02', 'SEGUNDA', '11001', 1, 1, 1, '2020', 'N')"));
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO) VALUES ('02', 'CE', 'EGRESOS DE LA SEGUNDA', 0)"));
    // The data module is created only after both connections and company 02 exist.
    m_dm = std::make_unique<TDmContabilidad>();
    QVERIFY(m_dm->open());
}

void TstCatalogos::init()
{
    // Each slot starts on company 01, whatever the previous slot left selected.
    m_dm->seleccionarCompania(QStringLiteral("01"));
}

void TstCatalogos::companiaConservaCierreDiciembre_data()
{
    QTest::addColumn<QString>("diciembre");
    QTest::addColumn<int>("tipo");        // index of "Tipo De Cierre Datos"
    QTest::addColumn<QString>("guardado");
    // The saved TIPOCIERREDATOS follows the combo index alone, 0 saving "A" and 1 saving "N",
    // while CIERREDICIEMBRE keeps the value set beforehand.
    QTest::newRow("diciembre cerrado, automático") << "S" << 0 << "A";
    QTest::newRow("diciembre cerrado, manual") << "S" << 1 << "N";
    QTest::newRow("diciembre abierto, automático") << "N" << 0 << "A";
}

void TstCatalogos::companiaConservaCierreDiciembre()
{
    QFETCH(QString, diciembre);
    QFETCH(int, tipo);
    QFETCH(QString, guardado);
    // TIPOCIERREDATOS is nulled so the value read back can only come from the combo.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREDICIEMBRE = ?, TIPOCIERREDATOS = NULL WHERE CODIGOCOMPANIA = '01'"),
             {diciembre});
    const int logs = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    const QString accion = QStringLiteral("Varian y salvan parametros de Compañia 01");
    // Counts the rows with this slot's action text, since LOG rows written by other programs
    // cannot be told apart by time.
    const int suyos = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION = ?"), {accion}).toInt();
    Ventana<TFrmCompania> v;
    QVERIFY(v.w.buscar(QStringLiteral("01")));
    auto *cb = v.w.findChild<QComboBox *>(QStringLiteral("CbTipoCierre"));
    QVERIFY(cb);
    // Moving to the other index first makes the next setCurrentIndex a real change, because
    // QComboBox signals only when the index actually changes.
    cb->setCurrentIndex(tipo == 0 ? 1 : 0);
    cb->setCurrentIndex(tipo);
    v.teclear("EdDireccion", QStringLiteral("CALLE 1"));
    GuiHelper::keepScreenshot(&v.w, QStringLiteral("compania"));
    QVERIFY(v.w.guardar());
    // A clean save raises no message at all.
    QCOMPARE(v.shown, QStringList{});
    QCOMPARE(texto(QStringLiteral("SELECT CIERREDICIEMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")), diciembre);
    QCOMPARE(texto(QStringLiteral("SELECT TIPOCIERREDATOS FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")), guardado);
    QCOMPARE(texto(QStringLiteral("SELECT DIRECCION FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")), QStringLiteral("CALLE 1"));
    // One log row before the save, and the data module reads the row again.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), logs + 1);
    // (Found by its text: rows of other programs may carry any time.)
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION = ?"), {accion}).toInt(), suyos + 1);
    // The data module's company table shows the new address, so it reread the row after the save.
    QCOMPARE(Db::valueText(m_dm->TabCompania->record(0).value(QStringLiteral("DIRECCION"))), QStringLiteral("CALLE 1"));
}

void TstCatalogos::companiaNuevaConCedulasEnUno()
{
    Ventana<TFrmCompania> v;
    // insertar starts a blank company. Only code, name, NIT and city are filled in, and the city
    // is the first entry of the combo.
    QVERIFY(v.w.insertar());
    v.teclear("EdCodigo", QStringLiteral("09"));
    v.teclear("EdNombre", QStringLiteral("NUEVA"));
    v.teclear("EdNit", QStringLiteral("900417238"));
    v.w.findChild<QComboBox *>(QStringLiteral("CbCiudad"))->setCurrentIndex(0);
    QVERIFY(v.w.guardar());
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, DV, CIERREDICIEMBRE "
                                                "FROM COMPANIA WHERE CODIGOCOMPANIA = '09'"));
    QVERIFY(q.next());
    // Officer numbers left empty are stored as 1.
    QCOMPARE(q.value(0).toDouble(), 1.0);
    QCOMPARE(q.value(1).toDouble(), 1.0);
    QCOMPARE(q.value(2).toDouble(), 1.0);
    // DV is derived from the typed NIT, and CIERREDICIEMBRE defaults to 'N'.
    QCOMPARE(Db::text(q, 3), QStringLiteral("1"));   // check digit of 900417238
    QCOMPARE(Db::text(q, 4), QStringLiteral("N"));
    // Company 09 is removed so the later company slots see the same rows every run.
    Db::exec(db(), QStringLiteral("DELETE FROM COMPANIA WHERE CODIGOCOMPANIA = '09'"));
}

void TstCatalogos::companiaMuestraNombresDeOficiales()
{
    // Manager and accountant are third parties; the auditor's number is not.
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (900900901, '0', 'GERENTE DE PRUEBA')"));
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (900900902, '0', 'CONTADORA DE PRUEBA')"));
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                  "CEDULACONTADOR, ANO) VALUES ('03', 'TERCERA', '11001', 900900901, 900900999, 900900902, "
                                  "'2020')"));
    {
        Ventana<TFrmCompania> v;
        QVERIFY(v.w.buscar(QStringLiteral("03")));
        auto nombre = [&v](const char *etiqueta) {
            auto *l = v.w.findChild<QLabel *>(QLatin1String(etiqueta));
            // A missing label yields a marker text, so QCOMPARE fails showing it instead of
            // dereferencing null.
            return l ? l->text() : QStringLiteral("(sin etiqueta)");
        };
        QCOMPARE(nombre("LbGerente"), QStringLiteral("GERENTE DE PRUEBA"));
        QCOMPARE(nombre("LbRevisor"), QStringLiteral("No Registrado en terceros"));
        QCOMPARE(nombre("LbContador"), QStringLiteral("CONTADORA DE PRUEBA"));
        // Typing another number shows its name at once.
        v.teclear("EdRevisor", QStringLiteral("900900902"));
        QCOMPARE(nombre("LbRevisor"), QStringLiteral("CONTADORA DE PRUEBA"));
        v.teclear("EdContador", QStringLiteral("900900998"));
        QCOMPARE(nombre("LbContador"), QStringLiteral("No Registrado en terceros"));
        // Cancels the typed edits before company 03 and its third parties are deleted.
        v.w.cancelar();
    }
    Db::exec(db(), QStringLiteral("DELETE FROM COMPANIA WHERE CODIGOCOMPANIA = '03'"));
    Db::exec(db(), QStringLiteral("DELETE FROM TERCEROS WHERE NIT IN (900900901, 900900902)"));
}

void TstCatalogos::claveDuplicada_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("columna");
    QTest::newRow("tipo de comprobante") << "tipos" << "TIPOCOMPROBANTE" << "CE" << "CODIGOTIPOCOMPROBANTE";
    QTest::newRow("moneda") << "monedas" << "MONEDA" << "1" << "CODIGOMONEDA";
    // The lowest existing centre code is certain to collide with a stored row.
    QTest::newRow("centro de costo") << "centros" << "CENTROCOSTO" << texto(QStringLiteral("SELECT MIN(CODIGOCENTROCOSTO) FROM CENTROCOSTO")) << "CODIGOCENTROCOSTO";
    QTest::newRow("concepto") << "conceptos" << "CONCEPTO" << "R01" << "CODIGOCONCEPTO";
}

void TstCatalogos::claveDuplicada()
{
    QFETCH(QString, ventana);
    QFETCH(QString, tabla);
    QFETCH(QString, clave);
    QFETCH(QString, columna);
    // Counting the table directly shows whether anything reached the database, regardless of what
    // the window displays.
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM ") + tabla;
    const int antes = Db::scalar(db(), cuenta).toInt();
    // The window is chosen by the ventana column; any name not listed opens the retention-concept
    // window.
    std::unique_ptr<TFrmCatalogo> w;
    if (ventana == QLatin1String("tipos"))
        w = std::make_unique<TFrmTiposdeComprobantes>();
    else if (ventana == QLatin1String("monedas"))
        w = std::make_unique<TFrmMonedas>();
    else if (ventana == QLatin1String("centros"))
        w = std::make_unique<TFrmCentrosdeCosto>();
    else
        w = std::make_unique<TFrmConceptosdeRetencion>();
    QStringList shown;
    // Only messages are recorded here, and no confirmation is wired.
    w->mostrar = [&shown](QWidget *, const QString &m) { shown << m; };
    w->show();
    // insertar adds one row to the window's list, and the refused save must take it away again.
    const int filas = w->cantidad();
    QVERIFY(w->insertar());
    QCOMPARE(w->cantidad(), filas + 1);
    w->setValor(columna, clave);
    w->setValor(QStringLiteral("DESCRIPCION"), QStringLiteral("REPETIDO"));
    // The save with a key that already exists is refused with "Cuenta ya Existe".
    QVERIFY(!w->guardar());
    QCOMPARE(shown, QStringList{QStringLiteral("Cuenta ya Existe")});
    // After the refusal, the search box holds the key and the cursor sits on the stored row, whose
    // description is not the typed one.
    QCOMPARE(w->busqueda()->text(), clave);
    QCOMPARE(w->texto(columna), clave);            // on the row that holds the key
    QVERIFY(w->texto(QStringLiteral("DESCRIPCION")) != QLatin1String("REPETIDO"));
    QCOMPARE(w->cantidad(), filas);
    QCOMPARE(Db::scalar(db(), cuenta).toInt(), antes);
}

void TstCatalogos::tipoComprobanteDeLaCompania()
{
    Ventana<TFrmTiposdeComprobantes> v;
    // The window lists only the voucher types of the selected company, 01.
    const int tipos01 = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = '01'")).toInt();
    QCOMPARE(v.w.cantidad(), tipos01);
    QVERIFY(v.w.insertar());
    v.w.setValor(QStringLiteral("CODIGOTIPOCOMPROBANTE"), QStringLiteral("ZZ"));
    v.w.setValor(QStringLiteral("DESCRIPCION"), QStringLiteral("NUEVO TIPO"));
    QVERIFY(v.w.guardar());
    // The company code is filled in from the selection: the new ZZ type is stored under 01 without
    // being typed.
    QCOMPARE(texto(QStringLiteral("SELECT CODIGOCOMPANIA FROM TIPOCOMPROBANTE WHERE CODIGOTIPOCOMPROBANTE = 'ZZ'")),
             QStringLiteral("01"));
    QCOMPARE(v.w.texto(QStringLiteral("CODIGOTIPOCOMPROBANTE")), QStringLiteral("ZZ"));
    // borrar asks first, Ventana answers yes, and the row is gone from the table.
    QVERIFY(v.w.borrar());
    QCOMPARE(v.shown, QStringList{QStringLiteral("Seguro de Borrar ?")});
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TIPOCOMPROBANTE WHERE CODIGOTIPOCOMPROBANTE = 'ZZ'")).toInt(), 0);
}

void TstCatalogos::companiaCambiaUnaVezYLasVentanasSiguen()
{
    Ventana<TFrmTiposdeComprobantes> tipos;
    Ventana<TFrmParametrosdeCierre> cierre;
    // TFrmBuscaDatos is opened too, to check that its voucher-type list follows the company
    // change.
    TFrmBuscaDatos datos;
    QCOMPARE(cierre.w.texto(QStringLiteral("CODIGOCOMPANIA")), QStringLiteral("01"));
    // The spy counts companiaCambiada emissions and keeps their arguments.
    QSignalSpy spy(m_dm.get(), &TDmContabilidad::companiaCambiada);
    cierre.w.siguiente();   // the closing-flags navigator moves the selected company
    QCOMPARE(spy.count(), 1);
    // Moving to the next company emits companiaCambiada exactly once, with "02".
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("02"));
    QCOMPARE(m_dm->companiaActual(), QStringLiteral("02"));
    // The voucher-type window now lists company 02's single CE type, and its company grid shows
    // 02.
    QCOMPARE(tipos.w.cantidad(), 1);
    QCOMPARE(tipos.w.texto(QStringLiteral("DESCRIPCION")), QStringLiteral("EGRESOS DE LA SEGUNDA"));
    QCOMPARE(tipos.w.empresas()->texto(QStringLiteral("CODIGOCOMPANIA")), QStringLiteral("02"));
    // The search window's type combo also narrows to company 02's one type.
    QCOMPARE(datos.tipos()->count(), 1);
    GuiHelper::keepScreenshot(&tipos.w, QStringLiteral("tipos-comprobante"));
    GuiHelper::keepScreenshot(&cierre.w, QStringLiteral("parametros-cierre"));
    // And back from the voucher-type window's company grid.
    tipos.w.empresas()->primero();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(cierre.w.texto(QStringLiteral("CODIGOCOMPANIA")), QStringLiteral("01"));
    QVERIFY(tipos.w.cantidad() > 1);
}

void TstCatalogos::cierreDeMarzo()
{
    const QString ano = texto(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"));
    // The 15th of March of the company's working year, which is open before the window runs.
    const QDate marzo(ano.toInt(), 3, 15);
    QCOMPARE(ValidaPeriodo(db(), QStringLiteral("01"), marzo), kPeriodoOk);
    {
        Ventana<TFrmParametrosdeCierre> v;
        // Ticking March and closing the window saves the flag with no prompt.
        v.w.findChild<QCheckBox *>(QStringLiteral("ChkMarzo"))->setChecked(true);
        // Closing the window saves the pending change.
        v.w.close();
        QCOMPARE(v.shown, QStringList{});
    }
    // ValidaPeriodo now refuses March with its closed message, while April stays open.
    QCOMPARE(ValidaPeriodo(db(), QStringLiteral("01"), marzo), QStringLiteral("Marzo Ya Cerrado .........."));
    QCOMPARE(ValidaPeriodo(db(), QStringLiteral("01"), QDate(ano.toInt(), 4, 1)), kPeriodoOk);
    // CIERREDICIEMBRE still holds its one-character flag after the save.
    QCOMPARE(texto(QStringLiteral("SELECT CIERREDICIEMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).size(), 1);
    // March is reopened so later slots and later runs find the year open.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = '01'"));
}

void TstCatalogos::centroCostoConMovimiento()
{
    // Takes any centre code used by an accounting line. An empty result fails the test before the
    // window opens.
    const QString usado = texto(QStringLiteral("SELECT FIRST 1 CODIGOCENTROCOSTO FROM MOVIMIENTOCONTABLE "
                                               "WHERE CODIGOCENTROCOSTO IS NOT NULL AND CODIGOCENTROCOSTO <> ''"));
    QVERIFY(!usado.isEmpty());
    Ventana<TFrmCentrosdeCosto> v;
    QVERIFY(v.w.buscar(usado));
    // Deleting a centre that has movement is refused with a message naming it, before any
    // confirmation is asked, and the row stays.
    QVERIFY(!v.w.borrar());
    QCOMPARE(v.shown, QStringList{QStringLiteral("Existe Movimiento con este CENTRO DE COSTO :  ") + usado});
    QCOMPARE(texto(QStringLiteral("SELECT COUNT(*) FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {usado}), QStringLiteral("1"));
}

void TstCatalogos::listados()
{
    // Renders a listing to plain text. The lambda shadows the file-level texto within this slot.
    auto texto = [](Listados::Listado l) {
        Rpt::TextSink sink;
        Rpt::render(l.reporte, *l.datos, sink);
        return sink.text();
    };
    const QString centros = texto(Listados::centrosCosto(db(), {}, {}, true));
    QVERIFY(centros.contains(QStringLiteral("LISTADO DE CENTROS DE COSTOS")));
    QVERIFY(centros.contains(QStringLiteral("Centro")));
    QVERIFY(centros.contains(QStringLiteral("Pagina 1")));
    // Only concepts from R01 to R02 are listed, so R03 and H01 must be absent.
    const QString conceptos = texto(Listados::conceptos(db(), QStringLiteral("R01"), QStringLiteral("R02"), false));
    QVERIFY(conceptos.contains(QStringLiteral("LISTADO DE CUENTAS")));
    // R01's line shows its description, a base with thousands dots and a decimal comma, a
    // four-decimal rate and its account.
    QVERIFY(conceptos.contains(QRegularExpression(QStringLiteral("R01\\s+RETENCION POR COMPRAS\\s+1\\.344\\.000,00\\s+2,5000\\s+23654001"))));
    QVERIFY(conceptos.contains(QStringLiteral("R02")));
    QVERIFY(!conceptos.contains(QStringLiteral("R03")));
    QVERIFY(!conceptos.contains(QStringLiteral("H01")));
}

void TstCatalogos::buscarCentroCosto()
{
    // CentroCostoSeleccionado is global, and constructing the search window clears it.
    CentroCostoSeleccionado = QStringLiteral("viejo");
    TFrmBuscarCentroCosto w;
    QVERIFY(CentroCostoSeleccionado.isEmpty());
    w.show();
    // Typing the second centre by code order and pressing Return stores that code in the global.
    const QString segundo = texto(QStringLiteral("SELECT FIRST 1 SKIP 1 CODIGOCENTROCOSTO FROM CENTROCOSTO ORDER BY CODIGOCENTROCOSTO"));
    QTest::keyClicks(w.busqueda(), segundo);
    QTest::keyClick(w.busqueda(), Qt::Key_Return);
    QCOMPARE(CentroCostoSeleccionado, segundo);
}

void TstCatalogos::buscarVehiculo()
{
    // The chosen-vehicle globals are reset so the values checked below can only come from this
    // window.
    VehiculoSeleccionado = 0;
    PlacaSeleccionada.clear();
    // The third plate in order is read from the vehicles connection, not the main one.
    const QString placa = Db::valueText(Db::scalar(Db::database(Db::kVehicles),
                                                   QStringLiteral("SELECT FIRST 1 SKIP 2 PLACA FROM VEHICULOS ORDER BY PLACA")));
    {
        TFrmBuscarVehiculo w;
        w.show();
        // Index 1 of the selection combo searches by plate.
        w.seleccion()->setCurrentIndex(1);   // by plate
        QTest::keyClicks(w.busqueda(), placa);
        QCOMPARE(w.placaActual(), placa);
        // Closing the window also returns the row, filling plate, vehicle and owner.
        w.close();                           // closing also returns the row
    }
    QCOMPARE(PlacaSeleccionada, placa);
    QVERIFY(VehiculoSeleccionado != 0);
    QCOMPARE(PropietarioSeleccionado,
             Db::scalar(Db::database(Db::kVehicles), QStringLiteral("SELECT PROPIETARIODOCUMENTO FROM VEHICULOS WHERE PLACA = ?"),
                        {placa}).toDouble());
    // A new window opens positioned on the last chosen plate.
    TFrmBuscarVehiculo otra;   // opens on the last chosen vehicle
    QCOMPARE(otra.placaActual(), placa);
}

void TstCatalogos::buscaDatos()
{
    TFrmBuscaDatos w;
    // The CE type is chosen by its item data, then voucher 2 is found by number.
    w.tipos()->setCurrentIndex(w.tipos()->findData(QStringLiteral("CE")));
    QVERIFY(w.buscarNumero(2));
    QCOMPARE(w.numeroActual(), 2);
    const auto *m = w.comprobantes()->model();
    const int r = w.comprobantes()->currentIndex().row();
    // Columns 2 and 3 of the voucher row match, so the voucher is balanced.
    QCOMPARE(m->index(r, 2).data().toString(), m->index(r, 3).data().toString());   // balanced
    // The voucher's lines are loaded, at least one debit and one credit.
    QVERIFY(w.movimiento()->model()->rowCount() >= 2);
}

// A new country and its city are stored together or not at all: when the
// city is refused, the country is not left behind without it.
void TstCatalogos::paisYCiudadTodoONada()
{
    TFrmPaises w;
    QStringList shown;
    w.mostrar = [&shown](QWidget *, const QString &m) { shown << m; };
    w.show();
    const int paises = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PAISES")).toInt();
    const int ciudades = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CIUDADESPAISES")).toInt();
    w.nuevoPais();
    const int row = w.gridPaises()->currentIndex().row();
    // The country's name is set through the model, on the row nuevoPais made current.
    w.paises()->setData(w.paises()->index(row, w.paises()->fieldIndex(QStringLiteral("NOMBRE"))), QStringLiteral("Lemuria"));
    w.nuevaCiudad();
    // The new city is the last row of the cities model.
    w.ciudades()->setData(w.ciudades()->index(w.ciudades()->rowCount() - 1, w.ciudades()->fieldIndex(QStringLiteral("NOMBRE"))),
                          QStringLiteral("MU"));
    {
        // While falla is in scope, INSERTs into CIUDADESPAISES fail, so grabar has to fail on the
        // cities after the country was already written.
        FallaInyectada falla(db(), QStringLiteral("CIUDADESPAISES"), QStringLiteral("INSERT"));
        QVERIFY(!w.grabar());
    }
    // One message, naming the failed cities and stating that no country or city change was kept.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.at(0).startsWith(QLatin1String("No se pudieron grabar las ciudades")), qPrintable(shown.at(0)));
    QVERIFY2(shown.at(0).endsWith(QStringLiteral("No se grabó ningún cambio de países ni de ciudades.")), qPrintable(shown.at(0)));
    // Neither table changed, and no "Lemuria" row exists: the country write was undone with the
    // cities.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PAISES")).toInt(), paises);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PAISES WHERE NOMBRE = 'Lemuria'")).toInt(), 0);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CIUDADESPAISES")).toInt(), ciudades);
    // The window shows what the database holds, and closes without asking again.
    QCOMPARE(w.paises()->rowCount(), paises);
    QVERIFY(!w.paises()->isDirty() && !w.ciudades()->isDirty());
}

// One reader for what is typed into the numeric columns of every catalogue.
void TstCatalogos::numerosLeidos_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("mensaje");
    // The QMetaType ids are kept as int in the data table and turned back into a QMetaType when
    // leerNumero is called.
    const int real = QMetaType::Double;
    const int entero = QMetaType::Int;
    // A dot groups thousands and a comma marks decimals, so "1.500" reads 1500 and "1.500,50"
    // reads 1500.5.
    QTest::newRow("miles con punto") << "PORCENTAJE" << real << "1.500" << true << 1500.0 << "";
    QTest::newRow("miles y decimales") << "PORCENTAJE" << real << "1.500,50" << true << 1500.5 << "";
    QTest::newRow("tasa de cuatro decimales") << "PORCENTAJE" << real << "0,4140" << true << 0.414 << "";
    // Only digits, thousand dots and a decimal comma pass, so letters, "inf" and the exponent form
    // all get the same refusal.
    QTest::newRow("letras") << "PORCENTAJE" << real << "12abc" << false << 0.0
                            << "'12abc' no es un valor válido: use solo dígitos, puntos de miles y coma decimal (1.500,50)";
    QTest::newRow("infinito") << "PORCENTAJE" << real << "inf" << false << 0.0
                              << "'inf' no es un valor válido: use solo dígitos, puntos de miles y coma decimal (1.500,50)";
    QTest::newRow("exponente") << "PORCENTAJE" << real << "1e5" << false << 0.0
                               << "'1e5' no es un valor válido: use solo dígitos, puntos de miles y coma decimal (1.500,50)";
    // Sixteen digits is over the fifteen-digit limit, and the message repeats the typed value.
    QTest::newRow("16 cifras") << "PORCENTAJE" << real << "1234567890123456" << false << 0.0
                               << "El valor 1234567890123456 tiene más de 15 cifras";
    QTest::newRow("entero con miles") << "CONSECUTIVO" << entero << "1.500" << true << 1500.0 << "";
    // An integer column accepts thousand dots but refuses a decimal comma.
    QTest::newRow("entero con decimales") << "CONSECUTIVO" << entero << "15,5" << false << 0.0
                                          << "'15,5' no es un número entero válido";
    // NIT columns take digits only, with no thousand dots, and the message names the first bad
    // character.
    QTest::newRow("nit") << "NIT" << real << "900417238" << true << 900417238.0 << "";
    QTest::newRow("nit con letras") << "NIT" << real << "90041a" << false << 0.0
                                    << "El NIT solo puede tener dígitos: 'a' no es un dígito";
    QTest::newRow("nit con puntos") << "NIT" << real << "900.417.238" << false << 0.0
                                    << "El NIT solo puede tener dígitos: '.' no es un dígito";
    // CEDULAGERENTE is read like a NIT: sixteen digits is refused, and the message gives the count
    // and the maximum.
    QTest::newRow("cédula de 16 dígitos") << "CEDULAGERENTE" << real << "1234567890123456" << false << 0.0
                                          << "El NIT 1234567890123456 tiene 16 dígitos; el máximo es 15";
}

void TstCatalogos::numerosLeidos()
{
    QFETCH(QString, campo);
    QFETCH(int, tipo);
    QFETCH(QString, tecleado);
    QFETCH(bool, ok);
    QFETCH(double, valor);
    QFETCH(QString, mensaje);
    // leerNumero is static and needs only the column name, the column type and the typed text. Its
    // result carries ok, error and value.
    const Fmt::Parsed p = TFrmCatalogo::leerNumero(campo, QMetaType(tipo), tecleado);
    QCOMPARE(p.ok, ok);
    QCOMPARE(p.error, mensaje);
    // The value is checked only when the text was accepted.
    if (ok)
        QCOMPARE(p.value, valor);
}

// A number the reader refuses stops the save with its message; the stored
// value stays; once corrected the row saves.
void TstCatalogos::numeroMalTecleadoNoSeGuarda_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("malo");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("bueno");
    QTest::newRow("nit de la compañía") << "EdNit" << "NIT" << "90041a"
                                        << "El NIT solo puede tener dígitos: 'a' no es un dígito" << "900417238";
    QTest::newRow("cédula del gerente") << "EdGerente" << "CEDULAGERENTE" << "79e6"
                                        << "El NIT solo puede tener dígitos: 'e' no es un dígito" << "79123456";
}

void TstCatalogos::numeroMalTecleadoNoSeGuarda()
{
    QFETCH(QString, caja);
    QFETCH(QString, columna);
    QFETCH(QString, malo);
    QFETCH(QString, mensaje);
    QFETCH(QString, bueno);
    // The column comes from the data row and goes straight into the SQL; both checks use company
    // 02.
    const QString sql = QStringLiteral("SELECT %1 FROM COMPANIA WHERE CODIGOCOMPANIA = '02'").arg(columna);
    const QVariant antes = Db::scalar(db(), sql);
    Ventana<TFrmCompania> v;
    QVERIFY(v.w.buscar(QStringLiteral("02")));
    // teclear takes the object name as a C string.
    v.teclear(caja.toLatin1().constData(), malo);
    // The refused save shows exactly the reader's message, and the stored value is unchanged.
    QVERIFY(!v.w.guardar());
    QCOMPARE(v.shown, QStringList{mensaje});
    QCOMPARE(Db::scalar(db(), sql), antes);
    v.teclear(caja.toLatin1().constData(), bueno);
    QVERIFY(v.w.guardar());
    // The corrected save adds no message, so shown still holds one entry, and the column now holds
    // the good text.
    QCOMPARE(v.shown.size(), 1);
    QCOMPARE(texto(sql), bueno);
    // The earlier value is written back so the other data row and later slots start from it.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET %1 = ? WHERE CODIGOCOMPANIA = '02'").arg(columna), {antes});
}

void TstCatalogos::numerosEnLaRejilla()
{
    Ventana<TFrmCompania> v;
    QVERIFY(v.w.buscar(QStringLiteral("02")));
    // The window's record grid, where the NIT column is found by header text.
    auto *rejilla = v.w.findChild<QTableView *>(QStringLiteral("Grid"));
    QVERIFY(rejilla);
    const QAbstractItemModel *filas = rejilla->model();
    int nit = -1;
    // The header is matched in either edit or display role, so the column is found whichever role
    // carries "Nit".
    for (int c = 0; c < filas->columnCount(); ++c)
        if (filas->headerData(c, Qt::Horizontal, Qt::EditRole).toString() == QLatin1String("Nit")
            || filas->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String("Nit"))
            nit = c;
    QVERIFY(nit >= 0);
    const QModelIndex celda = filas->index(rejilla->currentIndex().row(), nit);
    const QVariant antes = celda.data(Qt::EditRole);
    QAbstractItemDelegate *delegado = rejilla->itemDelegateForIndex(celda);
    // The editor is built straight from the delegate, outside the view's own editing, so
    // unique_ptr owns and deletes it.
    std::unique_ptr<QWidget> editor(delegado->createEditor(rejilla->viewport(), QStyleOptionViewItem(), celda));
    auto *linea = qobject_cast<QLineEdit *>(editor.get());
    // A line edit, not a spin box, keeps a fifteen-digit NIT from being cut.
    QVERIFY(linea);   // typed as text, not in a spin box that cuts the number
    linea->setText(QStringLiteral("8001x3"));
    // Bad text is refused with the reader's message prefixed by "NIT: ", and the cell keeps its
    // previous value.
    delegado->setModelData(linea, rejilla->model(), celda);
    QCOMPARE(v.shown, QStringList{QStringLiteral("NIT: El NIT solo puede tener dígitos: 'x' no es un dígito")});
    QCOMPARE(celda.data(Qt::EditRole), antes);
    linea->setText(QStringLiteral("800123456"));
    delegado->setModelData(linea, rejilla->model(), celda);
    // Valid digits are stored in the cell as the number 800123456.
    QCOMPARE(celda.data(Qt::EditRole).toDouble(), 800123456.0);
    // The window is cancelled, as in companiaMuestraNombresDeOficiales.
    v.w.cancelar();
}

// QTEST_MAIN creates the application object the windows need and runs the slots in declared order.
QTEST_MAIN(TstCatalogos)
#include "tst_catalogos.moc"
