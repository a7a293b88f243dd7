#include "Database.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "Session.h"
#include "TestDb.h"
#include "Engine.h"
#include "UntPagosComun.h"
#include "UntPagosConceptos.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

// The windows of the payment documents on the demo database: the imputation
// form, a document typed through its steps until it is a balanced voucher and
// a payable, the refusals that keep a window open, the cash disbursement.
namespace {

const QString kCia = QStringLiteral("01");

QPushButton *boton(QWidget *w, const QString &texto)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    qFatal("no hay botón %s", qPrintable(texto));
    return nullptr;
}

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
    void screenshots();

private:
    QSqlDatabase db() const { return m_c->db(); }
    QVariant uno(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v); }
    // A payment type of the fixture: expense 51352501, VAT 24081001,
    // supplier 22050501, with the concepts given.
    void tipoDePago(int item, const QStringList &conceptos);

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
    QStringList m_mensajes;
    QStringList m_preguntas;
    bool m_respuesta = false;
    QStringList m_errores;
    int m_informes = 0;
    QString m_texto;
};

void TstPagosWindows::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("pagoswin.fdb"), true);
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = uno(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    UsuarioActual = 1;
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    PagosUi::mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    PagosUi::confirmar = [this](QWidget *, const QString &m) {
        m_preguntas << m;
        return m_respuesta;
    };
    PagosUi::pedirFecha = [this](QWidget *, QDate *f) {
        *f = QDate(m_ano, 12, 10);
        return true;
    };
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
    tipoDePago(901, {QStringLiteral("R02")});
}

void TstPagosWindows::init()
{
    m_mensajes.clear();
    m_preguntas.clear();
    m_errores.clear();
    m_respuesta = false;
    m_informes = 0;
}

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
    tipoDePago(902, {});
    TFrmPagosConceptos w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Codificar Cuentas Causaciòn"));
    QVERIFY(w.elegirTipo(902));
    QCOMPARE(w.item(), 902);
    // The concept list is ordered by code: put the cursor on H01.
    QAbstractItemModel *c = w.gridConceptos()->model();
    int fila = -1;
    for (int f = 0; f < c->rowCount(); ++f)
        if (c->index(f, 0).data().toString().trimmed() == QStringLiteral("H01"))
            fila = f;
    QVERIFY(fila >= 0);
    w.gridConceptos()->setCurrentIndex(c->index(fila, 1));
    QTest::mouseClick(boton(&w, QStringLiteral("<<")), Qt::LeftButton);
    QVERIFY2(m_mensajes.isEmpty(), qPrintable(m_mensajes.join('|')));
    QCOMPARE(w.gridRetenciones()->model()->rowCount(), 1);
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
    const int mayor = uno(QStringLiteral("SELECT MAX(ITEM) FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QCOMPARE(mayor, 903);
    QVERIFY(w.nuevoTipo());
    QCOMPARE(w.item(), 904);
    QCOMPARE(w.tipo(), QStringLiteral("D"));
    QVERIFY(w.guardarTodo());
    QCOMPARE(uno(QStringLiteral("SELECT TIPO FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND ITEM = 904"), {kCia})
                 .toString()
                 .trimmed(),
             QStringLiteral("D"));
    // "Plan" lists the types by ITEM.
    w.plan();
    QCOMPARE(m_informes, 1);
    QVERIFY(m_texto.contains(QStringLiteral("SERVICIOS DE PRUEBA 903")));
    Db::exec(db(), QStringLiteral("DELETE FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND ITEM = 904"), {kCia});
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
        QVERIFY(m->setData(i, 150.0));
        w.accept();   // saved on closing
    }
    QCOMPARE(uno(QStringLiteral("SELECT PORCENTAJERTE FROM FORMULARIOIMPUTACIONDSTBCION WHERE CODIGOCOMPANIA = ? AND "
                                "ITEM = 905 AND CONSECUTIVO = 1"),
                 {kCia})
                 .toDouble(),
             150.0);
    QVERIFY(m_errores.isEmpty() && m_mensajes.isEmpty());
}

void TstPagosWindows::screenshots()
{
    TFrmPagosConceptos c;
    c.elegirTipo(901);
    foto(&c, QStringLiteral("pagosconceptos"));
    QVERIFY(m_mensajes.isEmpty() && m_errores.isEmpty());
}

QTEST_MAIN(TstPagosWindows)
#include "tst_pagoswindows.moc"
