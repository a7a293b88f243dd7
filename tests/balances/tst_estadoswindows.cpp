#include "BalanceFixture.h"
#include "Database.h"
#include "Engine.h"
#include "Format.h"
#include "EstadosFinancieros.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntBalancesTarvo.h"
#include "UntBalancesTarvoMd.h"

#include <QtTest>

using BalanceFixture::kCompania;
using namespace EstadosFinancieros;

namespace {

Linea linea(const QVector<Linea> &ls, int n)
{
    for (const Linea &l : ls)
        if (l.linea == n)
            return l;
    return {};
}

void definirBga(const QSqlDatabase &db)
{
    QVector<Linea> ls;
    auto l = [&ls](int n, const char *t, int suma, char tipo, QStringList cuentas) {
        Linea x;
        x.linea = n;
        x.titulo = QString::fromLatin1(t);
        x.lineaSuma = suma;
        x.tipo = QLatin1Char(tipo);
        x.cuentas = cuentas;
        ls.append(x);
    };
    l(5, "ACTIVO", 0, 'T', {});
    l(10, "CAJA", 100, 'D', {QStringLiteral("1105")});
    l(20, "BANCOS", 100, 'D', {QStringLiteral("1110")});
    l(100, "TOTAL ACTIVO", 0, 'S', {});
    guardarLineas(db, QStringLiteral("BGA"), ls);
}

} // namespace

class TstEstadosWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_c.reset(); }
    void procesaEImprime();
    void cambiosPreguntanYRechazan();
    void editorGrabaLineasYCuentas();
    void editorRechazaSinEscribir();

private:
    QSqlDatabase db() const { return m_c->db(); }
    std::unique_ptr<TestDb::Connection> m_c;
};

void TstEstadosWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("estadosw.fdb")));
    BalanceFixture::llenar(db());
    definirBga(db());
}

void TstEstadosWindows::procesaEImprime()
{
    TFrmBalancesTarvo w(db(), nullptr);
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    QString impreso;
    w.mostrar = [&impreso](BalanceReports::Informe &inf) {
        Rpt::TextSink sink;
        Rpt::render(inf.report, *inf.fuente, sink);
        impreso = sink.text();
    };
    w.CbCompania->setCurrentIndex(w.CbCompania->findData(kCompania));
    QCOMPARE(w.DtFinal->date(), QDate(2015, 12, 31));   // the company's year
    w.CbInforme->setCurrentIndex(w.CbInforme->findData(QStringLiteral("BGA")));
    w.ChkComparativo->setChecked(true);
    w.DtAnterior->setDate(QDate(2015, 2, 28));
    w.BtnProcesa->click();
    QCOMPARE(avisos, QStringList{QStringLiteral("Listo para Imprimir")});
    QCOMPARE(w.LbEstado->text(), QStringLiteral("Concluido."));
    QCOMPARE(w.GrdLineas->rowCount(), 4);
    QCOMPARE(w.GrdLineas->item(3, 3)->text(), Fmt::formatFloat(QStringLiteral("#,##0.00"), 4300));
    QCOMPARE(w.GrdLineas->item(3, 4)->text(), Fmt::formatFloat(QStringLiteral("#,##0.00"), 5700));
    w.BtnImprimir->click();
    QVERIFY2(impreso.contains(QStringLiteral("BALANCE GENERAL - ACTIVO")), qPrintable(impreso));
    QVERIFY(impreso.contains(QStringLiteral("Diciembre - 2015 Versus Febrero - 2015")));
    QVERIFY(impreso.contains(QStringLiteral("4,300.00")));
}

void TstEstadosWindows::cambiosPreguntanYRechazan()
{
    TFrmBalancesTarvo w(db(), nullptr);
    QStringList avisos, preguntas;
    bool respuesta = false;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    w.confirmar = [&](const QString &p) {
        preguntas << p;
        return respuesta;
    };
    w.CbCompania->setCurrentIndex(w.CbCompania->findData(kCompania));
    w.CbInforme->setCurrentIndex(w.CbInforme->findData(QStringLiteral("CSF")));
    w.BtnProcesa->click();
    QCOMPARE(preguntas, QStringList{QStringLiteral("¿Ya Ejecuto el Balance General (Activo y Pasivo)?")});
    QVERIFY(avisos.isEmpty());   // answered No: nothing done
    QVERIFY(!ultimoProceso(db(), kCompania, QStringLiteral("CSF")).existe);
    respuesta = true;
    w.CbInforme->setCurrentIndex(w.CbInforme->findData(QStringLiteral("BGA")));
    w.BtnProcesa->click();       // not comparative
    w.CbInforme->setCurrentIndex(w.CbInforme->findData(QStringLiteral("CSF")));
    avisos.clear();
    w.BtnProcesa->click();
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().contains(QStringLiteral("comparativo")), qPrintable(avisos.first()));
    QVERIFY(!ultimoProceso(db(), kCompania, QStringLiteral("CSF")).existe);
    QVERIFY(w.BtnProcesa->isEnabled());
}

void TstEstadosWindows::editorGrabaLineasYCuentas()
{
    TFrmBalancesTarvoMd w(db(), nullptr);
    w.avisar = [](const QString &t) { QFAIL(qPrintable(t)); };
    w.confirmar = [](const QString &) { return true; };
    w.CbInforme->setCurrentIndex(w.CbInforme->findData(QStringLiteral("BGA")));
    QCOMPARE(w.GrdLineas->rowCount(), 4);
    w.GrdLineas->setCurrentCell(1, 0);
    QCOMPARE(w.GrdCuentas->rowCount(), 1);
    QCOMPARE(w.GrdCuentas->item(0, 0)->text(), QStringLiteral("1105"));

    w.BtnLineas.agregar->click();
    const int r = w.GrdLineas->rowCount() - 1;
    QCOMPARE(w.GrdLineas->item(r, 0)->text(), QStringLiteral("110"));
    w.GrdLineas->item(r, 1)->setText(QStringLiteral("DEUDORES"));
    w.GrdLineas->item(r, 3)->setText(QStringLiteral("100"));
    w.BtnCuentas.agregar->click();
    w.GrdCuentas->item(0, 0)->setText(QStringLiteral("13"));
    w.BtnCuentas.agregar->click();
    w.GrdCuentas->item(1, 0)->setText(QStringLiteral("14"));
    QVERIFY(w.hayCambios());
    w.BtnLineas.grabar->click();
    QVERIFY(!w.hayCambios());
    const QVector<Linea> ls = lineas(db(), QStringLiteral("BGA"));
    QCOMPARE(ls.size(), 5);
    QCOMPARE(ls.last().linea, 110);
    QCOMPARE(ls.last().codigo, QStringLiteral("BGA"));   // the chosen statement's code
    QCOMPARE(ls.last().titulo, QStringLiteral("DEUDORES"));
    QCOMPARE(ls.last().lineaSuma, 100);
    QCOMPARE(ls.last().cuentas, (QStringList{QStringLiteral("13"), QStringLiteral("14")}));

    // Delete the line again (confirmed) and save.
    w.GrdLineas->setCurrentCell(4, 0);
    w.BtnLineas.borrar->click();
    w.BtnCuentas.grabar->click();
    QCOMPARE(lineas(db(), QStringLiteral("BGA")).size(), 4);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LINEASCUENTAS WHERE CODIGO = 'BGA' AND LINEA = 110"))
                 .toInt(),
             0);
}

void TstEstadosWindows::editorRechazaSinEscribir()
{
    TFrmBalancesTarvoMd w(db(), nullptr);
    QStringList avisos;
    w.avisar = [&avisos](const QString &t) { avisos << t; };
    w.confirmar = [](const QString &) { return true; };
    w.CbInforme->setCurrentIndex(w.CbInforme->findData(QStringLiteral("BGA")));
    w.GrdLineas->item(1, 2)->setText(QStringLiteral("X"));     // no such type
    QVERIFY(!w.grabar());
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().contains(QStringLiteral("D (detalle)")), qPrintable(avisos.first()));
    w.GrdLineas->item(1, 2)->setText(QStringLiteral("D"));
    w.GrdLineas->item(1, 3)->setText(QStringLiteral("cien"));  // unreadable number
    QVERIFY(!w.grabar());
    QCOMPARE(avisos.size(), 2);
    w.GrdLineas->item(1, 3)->setText(QStringLiteral("100"));
    w.GrdLineas->item(2, 0)->setText(QStringLiteral("10"));    // repeated line
    QVERIFY(!w.grabar());
    QVERIFY2(avisos.last().contains(QStringLiteral("repetida")), qPrintable(avisos.last()));
    // Nothing written; "Deshacer" brings the stored lines back.
    QCOMPARE(linea(lineas(db(), QStringLiteral("BGA")), 20).tipo, QLatin1Char('D'));
    w.BtnLineas.deshacer->click();
    QCOMPARE(w.GrdLineas->item(2, 0)->text(), QStringLiteral("20"));
    QVERIFY(!w.hayCambios());
}

QTEST_MAIN(TstEstadosWindows)
#include "tst_estadoswindows.moc"
