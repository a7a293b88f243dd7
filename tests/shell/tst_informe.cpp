#include "Database.h"
#include "Engine.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "ModuleTree.h"
#include "TestDb.h"
#include "UntInforme.h"
#include "UntUsuarios.h"
#include "UserListings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TstInforme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void menuListingDefaultsToMenuXls();
    void explorerAppendsTheExtension_data();
    void explorerAppendsTheExtension();
    void textFileHasTheListingRows();
    void excelWritesHtmlAndOpensIt();
    void screenShowsThePreviewAndFreesTheReport();
    void unwritableFileClosesTheDialog();
    void cancelKeepsTheReport();
    void usersListing();
    void listingPages();

private:
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_conn;
    QTemporaryDir m_dir;
    QString m_opciones;
};

void TstInforme::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
    m_path = TestDb::newAccounting(QStringLiteral("informe.fdb"));
    Db::open(Db::kMain, m_path);
    m_conn = std::make_unique<TestDb::Connection>(m_path);
    m_opciones = QStringLiteral("1101") + QString(30, '1') + QStringLiteral("00");
    Db::exec(m_conn->db(), QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE, CLAVE, ACTIVO, FECHAHORA, FECHAVENCIMIENTO) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
             {7, QStringLiteral("Hernán Díaz"), QStringLiteral("roble"), QStringLiteral("N"),
              QDateTime(QDate(2026, 3, 2), QTime(9, 15)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
    Db::exec(m_conn->db(), QStringLiteral("INSERT INTO MENU (CODIGOUSUARIO, OPCIONES) VALUES (?, ?)"), {7, m_opciones});
}

void TstInforme::init()
{
    ReporteActual = UserListings::menu(m_conn->db());
    NombreReporte = UserListings::kMenuName;
}

void TstInforme::menuListingDefaultsToMenuXls()
{
    // The user window fills ReporteActual and NombreReporte and opens the chooser.
    ReporteActual.clear();
    ModuleTree base;
    base.build(ModuleTree::readRows(m_conn->db()));
    TFrmUsuarios users(m_conn->db(), base);
    bool opened = false;
    users.abrirInforme = [&opened](QWidget *) { opened = true; };
    users.BtnListaMenu->click();
    QVERIFY(opened);
    QCOMPARE(NombreReporte, QStringLiteral("MENU"));
    QVERIFY(ReporteActual.isValid());
    QCOMPARE(ReporteActual.report->title(), QStringLiteral("MENU DEL SISTEMA"));

    TFrmInforme w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("MENU"));
    QCOMPARE(w.medio(), TFrmInforme::Medio::Pantalla);
    QVERIFY(!w.EdArchivo->isVisible());
    QVERIFY(!w.BtnExplorar->isVisible());
    const QString expected = QDir::current().absoluteFilePath(QStringLiteral("MENU.xls"));
    QCOMPARE(QDir::fromNativeSeparators(w.EdArchivo->text()), expected);
    GuiHelper::keepScreenshot(&w, QStringLiteral("informe-pantalla"));

    w.setMedio(TFrmInforme::Medio::Archivo);
    QVERIFY(w.EdArchivo->isVisible());
    QVERIFY(w.BtnExplorar->isVisible());
    QVERIFY(w.LblSalvar->isVisible());
    GuiHelper::keepScreenshot(&w, QStringLiteral("informe-archivo"));
    w.BtnImprimir->click();
    QVERIFY(!w.isVisible());
    const QString html = readAll(expected);
    QVERIFY2(html.startsWith(QStringLiteral("<!DOCTYPE html")) || html.startsWith(QStringLiteral("<html")),
             qPrintable(html.left(80)));
    QVERIFY(html.contains(QStringLiteral("MENU DEL SISTEMA")));
    QVERIFY(html.contains(m_opciones));
}

void TstInforme::explorerAppendsTheExtension_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("texto sin extensión") << 2 << "/datos/lista" << "/datos/lista.txt";
    QTest::newRow("hoja sin extensión") << 0 << "/datos/lista" << "/datos/lista.xls";
    QTest::newRow("internet sin extensión") << 1 << "/datos/lista" << "/datos/lista.html";
    QTest::newRow("con extensión propia") << 2 << "/datos/lista.csv" << "/datos/lista.csv";
    QTest::newRow("carpeta con punto") << 2 << "/datos/v1.2/lista" << "/datos/v1.2/lista.txt";
}

void TstInforme::explorerAppendsTheExtension()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TFrmInforme w;
    w.setMedio(TFrmInforme::Medio::Archivo);
    QString title;
    QStringList filters;
    w.elegirArchivo = [&](QWidget *, const QString &t, const QString &, const QStringList &f, int *chosen) {
        title = t;
        filters = f;
        *chosen = filter;
        return typed;
    };
    w.BtnExplorar->click();
    QCOMPARE(title, QStringLiteral("Grabar MENU como: "));
    QCOMPARE(filters, (QStringList{QStringLiteral("Hoja Excel (*.xls)"), QStringLiteral("Archivo de Internet (*.html)"),
                                   QStringLiteral("Archivo de texto (*.txt)")}));
    QCOMPARE(QDir::fromNativeSeparators(w.EdArchivo->text()), expected);
    QCOMPARE(int(w.tipoArchivo()), filter);
}

void TstInforme::textFileHasTheListingRows()
{
    QFile::remove(QDir::current().absoluteFilePath(QStringLiteral("MENU.xls")));
    TFrmInforme w;
    w.setMedio(TFrmInforme::Medio::Archivo);
    QString start = QStringLiteral("?");
    w.elegirArchivo = [&](QWidget *, const QString &, const QString &s, const QStringList &, int *chosen) {
        start = s;
        *chosen = int(TFrmInforme::TipoArchivo::Texto);
        return QDir::current().absoluteFilePath(QStringLiteral("menu-texto"));
    };
    w.BtnExplorar->click();
    QVERIFY(start.isEmpty());   // no MENU.xls here: no starting name
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("menu-texto.txt"));
    QCOMPARE(QDir::fromNativeSeparators(w.EdArchivo->text()), path);
    w.BtnImprimir->click();
    const QString text = readAll(path);
    QVERIFY(!text.contains(QLatin1Char('<')));
    QVERIFY(text.contains(QStringLiteral("MENU DEL SISTEMA")));
    QVERIFY(text.contains(QStringLiteral("Page 1")));
    // One line per MENU row: its code and its OPCIONES.
    QStringList lines;
    for (const QString &l : text.split(QLatin1Char('\n')))
        lines << l.simplified();
    const QStringList rows = lines.filter(m_opciones);
    QCOMPARE(rows, QStringList{QStringLiteral("7 ") + m_opciones});
    QVERIFY(lines.contains(QStringLiteral("1 ") + QString(200, '1')));   // the administrator

    // With the file there, Explorar starts on it.
    w.BtnExplorar->click();
    QCOMPARE(QDir::fromNativeSeparators(start), path);
}

void TstInforme::excelWritesHtmlAndOpensIt()
{
    TFrmInforme w;
    w.setMedio(TFrmInforme::Medio::Excel);
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("hoja.xls"));
    w.EdArchivo->setText(path);
    QStringList opened;
    w.abrirDocumento = [&opened](const QString &p) { opened << p; };
    w.BtnImprimir->click();
    QCOMPARE(opened, QStringList{path});
    QVERIFY(readAll(path).contains(QStringLiteral("<table")));
    QVERIFY(!w.isVisible());
}

void TstInforme::screenShowsThePreviewAndFreesTheReport()
{
    TFrmInforme w;
    QString shown;
    w.vistaPrevia = [&shown](const ReportJob &job, QWidget *) { shown = job.report->title(); };
    w.show();
    w.BtnImprimir->click();
    QCOMPARE(shown, QStringLiteral("MENU DEL SISTEMA"));
    QVERIFY(!ReporteActual.isValid());
    QVERIFY(!w.isVisible());

    // The real preview: it opens and the chooser goes on when it is closed.
    ReporteActual = UserListings::menu(m_conn->db());
    TFrmInforme real;
    real.show();
    QString title;
    GuiHelper::onNextModal([&title](QWidget *preview) {
        title = preview->windowTitle();
        preview->close();
    });
    real.BtnImprimir->click();
    QCOMPARE(title, QStringLiteral("Vista previa - MENU DEL SISTEMA"));
    QVERIFY(!real.isVisible());
}

void TstInforme::unwritableFileClosesTheDialog()
{
    QStringList errors;
    ErrorDisplay::setHandler([&errors](const QString &m) { errors << m; });
    TFrmInforme w;
    w.show();
    w.setMedio(TFrmInforme::Medio::Archivo);
    w.EdArchivo->setText(QDir::current().absoluteFilePath(QStringLiteral("no/existe/MENU.xls")));
    w.BtnImprimir->click();
    QCOMPARE(errors.size(), 1);
    QVERIFY(!w.isVisible());
    ErrorDisplay::setHandler(nullptr);
}

void TstInforme::cancelKeepsTheReport()
{
    TFrmInforme w;
    w.show();
    w.BtnCancelar->click();
    QVERIFY(!w.isVisible());
    QVERIFY(ReporteActual.isValid());
}

void TstInforme::usersListing()
{
    ReporteActual = UserListings::users(m_conn->db());
    NombreReporte = UserListings::kUsersName;
    TFrmInforme w;
    QCOMPARE(w.windowTitle(), QStringLiteral("USUARIO"));
    QCOMPARE(QFileInfo(w.EdArchivo->text()).fileName(), QStringLiteral("USUARIO.xls"));
    QString error;
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("usuarios.txt"));
    QVERIFY2(TFrmInforme::escribir(ReporteActual, path, TFrmInforme::TipoArchivo::Texto, &error), qPrintable(error));
    const QString text = readAll(path);
    QVERIFY(text.contains(QStringLiteral("USUARIOS DEL SISTEMA")));
    for (const char *header : {"CODIGO", "NOMBRE", "CLAVE", "ACTIVO", "FECHAHORA", "FECHAVENCIMIENTO"})
        QVERIFY2(text.contains(header), qPrintable(header));
    QString line;
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("Hernán Díaz")))
            line = l.simplified();
    QCOMPARE(line, QStringLiteral("7 Hernán Díaz roble N 02/03/2026 09:15 31/12/2026"));
}

void TstInforme::listingPages()
{
    // Pictures of both listings' first page, to look at.
    const QString dir = qEnvironmentVariable("CORVELA_SCREENSHOTS");
    if (dir.isEmpty())
        QSKIP("CORVELA_SCREENSHOTS sin definir");
    for (const auto &[job, name] : {std::pair{UserListings::menu(m_conn->db()), QStringLiteral("listado-menu")},
                                    std::pair{UserListings::users(m_conn->db()), QStringLiteral("listado-usuarios")}}) {
        auto source = job.source();
        QString error;
        QVERIFY2(Rpt::renderToFile(*job.report, *source, dir + QLatin1Char('/') + name + QStringLiteral(".png"), &error),
                 qPrintable(error));
    }
}

QTEST_MAIN(TstInforme)
#include "tst_informe.moc"
