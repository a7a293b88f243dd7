#include "AllPrograms.h"
#include "Database.h"
#include "Dispatcher.h"
#include "DmContabilidad.h"
#include "DmGeneral.h"
#include "Engine.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "PreviewWindow.h"
#include "RecordSource.h"
#include "Report.h"
#include "TarvoApplication.h"
#include "TestDb.h"
#include "UntBuscaCuentas.h"
#include "UntBuscarCentroCosto.h"
#include "UntBuscarVehiculo.h"

#include <QAbstractButton>
#include <QTableView>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// A 1366x768 laptop screen: the task bar takes about 32 pixels and the
// window's title bar as much again, so a window's own area must stay within
// 1366x704 for its bottom row of buttons to be seen.
constexpr int kAnchoPantalla = 1366;
constexpr int kAltoPantalla = 768;
const QSize kAreaVentana(kAnchoPantalla, kAltoPantalla - 64);

// What does not fit in a window shown at its default size: the window
// itself, its smallest layout, or a button laid out beyond its edges.
QStringList noCabe(QWidget *w, const QString &nombre)
{
    QStringList fallas;
    w->show();
    QCoreApplication::processEvents();
    const QSize tam = w->size();
    if (tam.width() > kAreaVentana.width() || tam.height() > kAreaVentana.height())
        fallas << QStringLiteral("%1 mide %2x%3").arg(nombre).arg(tam.width()).arg(tam.height());
    const QSize minimo = w->minimumSizeHint();
    if (minimo.width() > kAreaVentana.width() || minimo.height() > kAreaVentana.height())
        fallas << QStringLiteral("%1 no se reduce por debajo de %2x%3").arg(nombre).arg(minimo.width()).arg(minimo.height());
    QList<QAbstractButton *> botones;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        botones << b;
    for (QToolButton *b : w->findChildren<QToolButton *>())
        botones << b;
    for (QAbstractButton *b : botones) {
        if (!b->isVisibleTo(w) || b->window() != w)
            continue;
        const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
        if (!w->rect().contains(r))
            fallas << QStringLiteral("%1: el botón \"%2\" (%3) queda fuera de la ventana").arg(nombre, b->text(), QString::fromLatin1(b->metaObject()->className()) + QLatin1Char(' ') + b->objectName());
    }
    GuiHelper::keepScreenshot(w, QStringLiteral("tamano-") + QString(nombre).section(QLatin1Char(' '), 0, 1).replace(QLatin1Char(' '), QLatin1Char('-')));
    return fallas;
}

} // namespace

// Every window opens inside a 1366x768 screen, its buttons in sight.
class TstWindowFit : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDmContabilidad> m_dm;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(kAnchoPantalla, kAltoPantalla));
        ErrorDisplay::setHandler([](const QString &m) { QFAIL(qPrintable(m)); });
        Db::open(Db::kMain, TestDb::newAccounting(QStringLiteral("tamano.fdb"), true));
        Db::open(Db::kVehicles, TestDb::newVehicles(QStringLiteral("tamano-vehiculos.fdb"), true));
        m_dm = std::make_unique<TDmContabilidad>();
        QVERIFY(m_dm->open());
        m_dm->seleccionarCompania(QStringLiteral("01"));
        registerAllPrograms();
    }
    void cleanupTestCase() { ErrorDisplay::setHandler(nullptr); }

    void programWindowsFit()
    {
        QStringList fallas;
        const QList<int> programas = ProgramasRegistrados();
        QVERIFY(programas.size() > 10);
        for (int numero : programas) {
            std::unique_ptr<QDialog> w(creaPrograma(numero));
            if (!w)
                continue;
            fallas << noCabe(w.get(), QStringLiteral("programa %1 (%2)").arg(numero).arg(w->windowTitle()));
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QLatin1Char('\n'))));
    }

    // Every grid a window opens with shows its titles and the values it
    // holds whole (the demo's bank names, amounts, details).
    void gridsShowTheirValues()
    {
        QStringList fallas;
        for (int numero : ProgramasRegistrados()) {
            std::unique_ptr<QDialog> w(creaPrograma(numero));
            if (!w)
                continue;
            w->show();
            QTest::qWait(20);
            for (QTableView *g : w->findChildren<QTableView *>()) {
                if (!g->isVisibleTo(w.get()) || !g->model())
                    continue;
                const QStringList cortadas = GuiHelper::clippedColumns(g);
                if (!cortadas.isEmpty())
                    fallas << QStringLiteral("programa %1 (%2) %3: %4")
                                  .arg(numero)
                                  .arg(w->windowTitle(), g->objectName(), cortadas.join(QStringLiteral("; ")));
            }
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QLatin1Char('\n'))));
    }

    // A window opened from the menu is titled as its entry reads; the
    // window's own caption follows when it names something else.
    void titlesFollowMenu()
    {
        const struct
        {
            const char *titulo, *menu, *esperado;
        } casos[] = {
            {"Excel Movimiento", "Cartera por Cobrar", "Cartera por Cobrar - Excel Movimiento"},
            {"Cierre de Resultados", "Cierre de Resultados", "Cierre de Resultados"},
            {"COMPAÑIAS", "Compañías", "COMPAÑIAS"},   // case and accents aside, it is the same name
            {"Recibos de Caja  Anulacion", "Recibos de Caja", "Recibos de Caja  Anulacion"},
            {"", "Cajas", "Cajas"},
            {"Excel Movimiento", "", "Excel Movimiento"},
        };
        for (const auto &c : casos)
            QCOMPARE(tituloSegunMenu(QString::fromUtf8(c.titulo), QString::fromUtf8(c.menu)), QString::fromUtf8(c.esperado));

        // Receivables' open items, opened from its menu entry.
        std::unique_ptr<QDialog> cartera(creaPrograma(51, nullptr, QStringLiteral("Cartera por Cobrar")));
        QCOMPARE(cartera->windowTitle(), QStringLiteral("Cartera por Cobrar - Excel Movimiento"));
    }

    void lookUpsAndPreviewFit()
    {
        QStringList fallas;
        {
            TFrmBuscaCuentas w;
            fallas << noCabe(&w, QStringLiteral("busca cuentas"));
        }
        {
            TFrmBuscarCentroCosto w;
            fallas << noCabe(&w, QStringLiteral("busca centro de costo"));
        }
        {
            TFrmBuscarVehiculo w;
            fallas << noCabe(&w, QStringLiteral("busca vehiculo"));
        }
        {
            Rpt::PreviewWindow w(std::make_unique<Rpt::ReportDocument>(Rpt::Report(), std::make_unique<Rpt::ListSource>(QVector<QVariantMap>{})));
            fallas << noCabe(&w, QStringLiteral("vista previa"));
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char *argv[])
{
    // The offscreen platform with one 1366x768 screen.
    const QString config = QDir::temp().filePath(QStringLiteral("tst_windowfit-%1.json").arg(QCoreApplication::applicationPid()));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(QStringLiteral("{\"screens\": [{\"name\": \"portatil\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                               "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                    .arg(kAnchoPantalla)
                    .arg(kAltoPantalla)
                    .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    int result = 0;
    {
        TarvoApplication app(argc, argv);
        TstWindowFit test;
        result = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return result;
}

#include "tst_windowfit.moc"
