#include "CatalogoListados.h"
#include "Database.h"
#include "DmContabilidad.h"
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
#include "UntParametrosdeCierre.h"
#include "UntTiposdeComprobantes.h"
#include "ValidaPeriodo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlTableModel>
#include <QTableView>
#include <QLabel>
#include <QtTest>

#include <functional>

namespace {

QSqlDatabase db() { return Db::database(Db::kMain); }
QString texto(const QString &sql, const QVariantList &v = {}) { return Db::valueText(Db::scalar(db(), sql, v)); }

// A catalogue window whose messages and confirmations are kept.
template <class W>
struct Ventana
{
    W w;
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
    void teclear(const char *objeto, const QString &t)
    {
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

private:
    std::unique_ptr<TDmContabilidad> m_dm;
};

void TstCatalogos::initTestCase()
{
    Db::open(Db::kMain, TestDb::newAccounting(QStringLiteral("catalogos.fdb"), true));
    Db::open(Db::kVehicles, TestDb::newVehicles(QStringLiteral("vehiculos.fdb"), true));
    // A second company with one voucher type of its own.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                  "CEDULACONTADOR, ANO, CIERREDICIEMBRE) VALUES ('02', 'SEGUNDA', '11001', 1, 1, 1, '2020', 'N')"));
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO) VALUES ('02', 'CE', 'EGRESOS DE LA SEGUNDA', 0)"));
    m_dm = std::make_unique<TDmContabilidad>();
    QVERIFY(m_dm->open());
}

void TstCatalogos::init()
{
    m_dm->seleccionarCompania(QStringLiteral("01"));
}

void TstCatalogos::companiaConservaCierreDiciembre_data()
{
    QTest::addColumn<QString>("diciembre");
    QTest::addColumn<int>("tipo");        // index of "Tipo De Cierre Datos"
    QTest::addColumn<QString>("guardado");
    QTest::newRow("diciembre cerrado, automático") << "S" << 0 << "A";
    QTest::newRow("diciembre cerrado, manual") << "S" << 1 << "N";
    QTest::newRow("diciembre abierto, automático") << "N" << 0 << "A";
}

void TstCatalogos::companiaConservaCierreDiciembre()
{
    QFETCH(QString, diciembre);
    QFETCH(int, tipo);
    QFETCH(QString, guardado);
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREDICIEMBRE = ?, TIPOCIERREDATOS = NULL WHERE CODIGOCOMPANIA = '01'"),
             {diciembre});
    const int logs = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    Ventana<TFrmCompania> v;
    QVERIFY(v.w.buscar(QStringLiteral("01")));
    auto *cb = v.w.findChild<QComboBox *>(QStringLiteral("CbTipoCierre"));
    QVERIFY(cb);
    cb->setCurrentIndex(tipo == 0 ? 1 : 0);
    cb->setCurrentIndex(tipo);
    v.teclear("EdDireccion", QStringLiteral("CALLE 1"));
    GuiHelper::keepScreenshot(&v.w, QStringLiteral("compania"));
    QVERIFY(v.w.guardar());
    QCOMPARE(v.shown, QStringList{});
    QCOMPARE(texto(QStringLiteral("SELECT CIERREDICIEMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")), diciembre);
    QCOMPARE(texto(QStringLiteral("SELECT TIPOCIERREDATOS FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")), guardado);
    QCOMPARE(texto(QStringLiteral("SELECT DIRECCION FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")), QStringLiteral("CALLE 1"));
    // One log row before the save, and the data module reads the row again.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), logs + 1);
    QCOMPARE(texto(QStringLiteral("SELECT FIRST 1 ACCION FROM LOG ORDER BY FECHA DESC")),
             QStringLiteral("Varian y salvan parametros de Compañia 01"));
    QCOMPARE(Db::valueText(m_dm->TabCompania->record(0).value(QStringLiteral("DIRECCION"))), QStringLiteral("CALLE 1"));
}

void TstCatalogos::companiaNuevaConCedulasEnUno()
{
    Ventana<TFrmCompania> v;
    QVERIFY(v.w.insertar());
    v.teclear("EdCodigo", QStringLiteral("09"));
    v.teclear("EdNombre", QStringLiteral("NUEVA"));
    v.teclear("EdNit", QStringLiteral("900417238"));
    v.w.findChild<QComboBox *>(QStringLiteral("CbCiudad"))->setCurrentIndex(0);
    QVERIFY(v.w.guardar());
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR, DV, CIERREDICIEMBRE "
                                                "FROM COMPANIA WHERE CODIGOCOMPANIA = '09'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 1.0);
    QCOMPARE(q.value(1).toDouble(), 1.0);
    QCOMPARE(q.value(2).toDouble(), 1.0);
    QCOMPARE(Db::text(q, 3), QStringLiteral("1"));   // check digit of 900417238
    QCOMPARE(Db::text(q, 4), QStringLiteral("N"));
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
    QTest::newRow("centro de costo") << "centros" << "CENTROCOSTO" << texto(QStringLiteral("SELECT MIN(CODIGOCENTROCOSTO) FROM CENTROCOSTO")) << "CODIGOCENTROCOSTO";
    QTest::newRow("concepto") << "conceptos" << "CONCEPTO" << "R01" << "CODIGOCONCEPTO";
}

void TstCatalogos::claveDuplicada()
{
    QFETCH(QString, ventana);
    QFETCH(QString, tabla);
    QFETCH(QString, clave);
    QFETCH(QString, columna);
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM ") + tabla;
    const int antes = Db::scalar(db(), cuenta).toInt();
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
    w->mostrar = [&shown](QWidget *, const QString &m) { shown << m; };
    w->show();
    const int filas = w->cantidad();
    QVERIFY(w->insertar());
    QCOMPARE(w->cantidad(), filas + 1);
    w->setValor(columna, clave);
    w->setValor(QStringLiteral("DESCRIPCION"), QStringLiteral("REPETIDO"));
    QVERIFY(!w->guardar());
    QCOMPARE(shown, QStringList{QStringLiteral("Cuenta ya Existe")});
    QCOMPARE(w->busqueda()->text(), clave);
    QCOMPARE(w->texto(columna), clave);            // on the row that holds the key
    QVERIFY(w->texto(QStringLiteral("DESCRIPCION")) != QLatin1String("REPETIDO"));
    QCOMPARE(w->cantidad(), filas);
    QCOMPARE(Db::scalar(db(), cuenta).toInt(), antes);
}

void TstCatalogos::tipoComprobanteDeLaCompania()
{
    Ventana<TFrmTiposdeComprobantes> v;
    const int tipos01 = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = '01'")).toInt();
    QCOMPARE(v.w.cantidad(), tipos01);
    QVERIFY(v.w.insertar());
    v.w.setValor(QStringLiteral("CODIGOTIPOCOMPROBANTE"), QStringLiteral("ZZ"));
    v.w.setValor(QStringLiteral("DESCRIPCION"), QStringLiteral("NUEVO TIPO"));
    QVERIFY(v.w.guardar());
    QCOMPARE(texto(QStringLiteral("SELECT CODIGOCOMPANIA FROM TIPOCOMPROBANTE WHERE CODIGOTIPOCOMPROBANTE = 'ZZ'")),
             QStringLiteral("01"));
    QCOMPARE(v.w.texto(QStringLiteral("CODIGOTIPOCOMPROBANTE")), QStringLiteral("ZZ"));
    QVERIFY(v.w.borrar());
    QCOMPARE(v.shown, QStringList{QStringLiteral("Seguro de Borrar ?")});
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TIPOCOMPROBANTE WHERE CODIGOTIPOCOMPROBANTE = 'ZZ'")).toInt(), 0);
}

void TstCatalogos::companiaCambiaUnaVezYLasVentanasSiguen()
{
    Ventana<TFrmTiposdeComprobantes> tipos;
    Ventana<TFrmParametrosdeCierre> cierre;
    TFrmBuscaDatos datos;
    QCOMPARE(cierre.w.texto(QStringLiteral("CODIGOCOMPANIA")), QStringLiteral("01"));
    QSignalSpy spy(m_dm.get(), &TDmContabilidad::companiaCambiada);
    cierre.w.siguiente();   // the closing-flags navigator moves the selected company
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("02"));
    QCOMPARE(m_dm->companiaActual(), QStringLiteral("02"));
    QCOMPARE(tipos.w.cantidad(), 1);
    QCOMPARE(tipos.w.texto(QStringLiteral("DESCRIPCION")), QStringLiteral("EGRESOS DE LA SEGUNDA"));
    QCOMPARE(tipos.w.empresas()->texto(QStringLiteral("CODIGOCOMPANIA")), QStringLiteral("02"));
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
    const QDate marzo(ano.toInt(), 3, 15);
    QCOMPARE(ValidaPeriodo(db(), QStringLiteral("01"), marzo), kPeriodoOk);
    {
        Ventana<TFrmParametrosdeCierre> v;
        v.w.findChild<QCheckBox *>(QStringLiteral("ChkMarzo"))->setChecked(true);
        // Closing the window saves the pending change.
        v.w.close();
        QCOMPARE(v.shown, QStringList{});
    }
    QCOMPARE(ValidaPeriodo(db(), QStringLiteral("01"), marzo), QStringLiteral("Marzo Ya Cerrado .........."));
    QCOMPARE(ValidaPeriodo(db(), QStringLiteral("01"), QDate(ano.toInt(), 4, 1)), kPeriodoOk);
    QCOMPARE(texto(QStringLiteral("SELECT CIERREDICIEMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).size(), 1);
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = '01'"));
}

void TstCatalogos::centroCostoConMovimiento()
{
    const QString usado = texto(QStringLiteral("SELECT FIRST 1 CODIGOCENTROCOSTO FROM MOVIMIENTOCONTABLE "
                                               "WHERE CODIGOCENTROCOSTO IS NOT NULL AND CODIGOCENTROCOSTO <> ''"));
    QVERIFY(!usado.isEmpty());
    Ventana<TFrmCentrosdeCosto> v;
    QVERIFY(v.w.buscar(usado));
    QVERIFY(!v.w.borrar());
    QCOMPARE(v.shown, QStringList{QStringLiteral("Existe Movimiento con este CENTRO DE COSTO :  ") + usado});
    QCOMPARE(texto(QStringLiteral("SELECT COUNT(*) FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {usado}), QStringLiteral("1"));
}

void TstCatalogos::listados()
{
    auto texto = [](Listados::Listado l) {
        Rpt::TextSink sink;
        Rpt::render(l.reporte, *l.datos, sink);
        return sink.text();
    };
    const QString centros = texto(Listados::centrosCosto(db(), {}, {}, true));
    QVERIFY(centros.contains(QStringLiteral("LISTADO DE CENTROS DE COSTOS")));
    QVERIFY(centros.contains(QStringLiteral("Centro")));
    QVERIFY(centros.contains(QStringLiteral("Pagina 1")));
    const QString conceptos = texto(Listados::conceptos(db(), QStringLiteral("R01"), QStringLiteral("R02"), false));
    QVERIFY(conceptos.contains(QStringLiteral("LISTADO DE CUENTAS")));
    QVERIFY(conceptos.contains(QRegularExpression(QStringLiteral("R01\\s+RETENCION POR COMPRAS\\s+1\\.344\\.000,00\\s+2,5000\\s+23654001"))));
    QVERIFY(conceptos.contains(QStringLiteral("R02")));
    QVERIFY(!conceptos.contains(QStringLiteral("R03")));
    QVERIFY(!conceptos.contains(QStringLiteral("H01")));
}

void TstCatalogos::buscarCentroCosto()
{
    CentroCostoSeleccionado = QStringLiteral("viejo");
    TFrmBuscarCentroCosto w;
    QVERIFY(CentroCostoSeleccionado.isEmpty());
    w.show();
    const QString segundo = texto(QStringLiteral("SELECT FIRST 1 SKIP 1 CODIGOCENTROCOSTO FROM CENTROCOSTO ORDER BY CODIGOCENTROCOSTO"));
    QTest::keyClicks(w.busqueda(), segundo);
    QTest::keyClick(w.busqueda(), Qt::Key_Return);
    QCOMPARE(CentroCostoSeleccionado, segundo);
}

void TstCatalogos::buscarVehiculo()
{
    VehiculoSeleccionado = 0;
    PlacaSeleccionada.clear();
    const QString placa = Db::valueText(Db::scalar(Db::database(Db::kVehicles),
                                                   QStringLiteral("SELECT FIRST 1 SKIP 2 PLACA FROM VEHICULOS ORDER BY PLACA")));
    {
        TFrmBuscarVehiculo w;
        w.show();
        w.seleccion()->setCurrentIndex(1);   // by plate
        QTest::keyClicks(w.busqueda(), placa);
        QCOMPARE(w.placaActual(), placa);
        w.close();                           // closing also returns the row
    }
    QCOMPARE(PlacaSeleccionada, placa);
    QVERIFY(VehiculoSeleccionado != 0);
    QCOMPARE(PropietarioSeleccionado,
             Db::scalar(Db::database(Db::kVehicles), QStringLiteral("SELECT PROPIETARIODOCUMENTO FROM VEHICULOS WHERE PLACA = ?"),
                        {placa}).toDouble());
    TFrmBuscarVehiculo otra;   // opens on the last chosen vehicle
    QCOMPARE(otra.placaActual(), placa);
}

void TstCatalogos::buscaDatos()
{
    TFrmBuscaDatos w;
    w.tipos()->setCurrentIndex(w.tipos()->findData(QStringLiteral("CE")));
    QVERIFY(w.buscarNumero(2));
    QCOMPARE(w.numeroActual(), 2);
    const auto *m = w.comprobantes()->model();
    const int r = w.comprobantes()->currentIndex().row();
    QCOMPARE(m->index(r, 2).data().toString(), m->index(r, 3).data().toString());   // balanced
    QVERIFY(w.movimiento()->model()->rowCount() >= 2);
}

QTEST_MAIN(TstCatalogos)
#include "tst_catalogos.moc"
