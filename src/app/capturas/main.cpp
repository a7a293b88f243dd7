// corvela-capturas BASE VEHICULOS CARPETA: the pictures of the user manual,
// taken from the demo databases on an offscreen 1366x768 screen, so that the
// manual shows the windows as they are today. Not installed.
#include "AllPrograms.h"
#include "Database.h"
#include "Dispatcher.h"
#include "DmContabilidad.h"
#include "DmGeneral.h"
#include "DmTesoreria.h"
#include "Session.h"
#include "UntContabilidad.h"
#include "UntFacturasCrear.h"
#include "UntLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>
#include <memory>

namespace {

QString g_carpeta;
int g_fallas = 0;

void guardar(QWidget *w, const QString &nombre)
{
    w->show();
    QTest::qWait(150);   // grids fit their columns once the events have run
    const QString ruta = QDir(g_carpeta).filePath(nombre + QStringLiteral(".png"));
    if (!w->grab().save(ruta)) {
        std::fprintf(stderr, "No se pudo guardar %s\n", qPrintable(ruta));
        ++g_fallas;
        return;
    }
    std::printf("%s\n", qPrintable(ruta));
}

void programa(int numero, const QString &nombre, const QString &menu)
{
    std::unique_ptr<QDialog> w(creaPrograma(numero, nullptr, menu));
    if (!w) {
        std::fprintf(stderr, "El programa %d no tiene ventana\n", numero);
        ++g_fallas;
        return;
    }
    guardar(w.get(), nombre);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "Uso: corvela-capturas BASE VEHICULOS CARPETA\n");
        return 2;
    }
    // One 1366x768 screen, as a laptop's.
    const QString config = QDir::temp().filePath(QStringLiteral("corvela-capturas-%1.json").arg(getpid()));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("{\"screens\": [{\"name\": \"portatil\", \"x\": 0, \"y\": 0, \"width\": 1366, \"height\": 768, "
                "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    QFile::remove(config);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    QTranslator qtSpanish;
    if (qtSpanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);

    g_carpeta = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(g_carpeta);
    try {
        Db::open(Db::kMain, QString::fromLocal8Bit(argv[1]));
        Db::open(Db::kVehicles, QString::fromLocal8Bit(argv[2]));
    } catch (const Db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    TDmContabilidad contabilidad;
    if (!contabilidad.open() || !contabilidad.seleccionarCompania(QStringLiteral("01"))) {
        std::fprintf(stderr, "La base no tiene la compañía 01 de la demostración\n");
        return 1;
    }
    TDMTesoreria tesoreria;
    tesoreria.open();
    registerAllPrograms();

    {
        TFrmLogin ingreso(Db::database(Db::kMain));
        ingreso.Edit1->setText(QStringLiteral("Administrador"));
        guardar(&ingreso, QStringLiteral("ingreso"));
    }
    {
        TFrmContabilidad principal;
        principal.confirmarSalida = [](QWidget *) { return true; };
        principal.mostrarLogin = [](TFrmLogin &l) {
            l.show();
            l.Edit1->setText(QStringLiteral("Administrador"));
            QTest::keyClick(l.Edit1, Qt::Key_Return);
            l.Edit2->setText(QStringLiteral("admin"));
            QTest::keyClick(l.Edit2, Qt::Key_Return);
            l.ButtonOK->click();
        };
        principal.resize(1100, 700);
        if (!principal.entrar()) {
            std::fprintf(stderr, "No se pudo entrar como Administrador\n");
            ++g_fallas;
        }
        if (principal.menuModulo()->topLevelItemCount() > 0)
            principal.menuModulo()->expandAll();
        guardar(&principal, QStringLiteral("arbol"));
    }
    programa(20, QStringLiteral("comprobante"), QStringLiteral("Comprobantes Contables"));
    programa(53, QStringLiteral("recibo"), QStringLiteral("Recibos de Caja"));
    programa(54, QStringLiteral("egreso"), QStringLiteral("Generación de Egresos"));
    programa(60, QStringLiteral("pago"), QStringLiteral("Documentos de Pago En Linea"));
    programa(40, QStringLiteral("balance"), QStringLiteral("Balance de Prueba"));
    programa(23, QStringLiteral("cierre"), QStringLiteral("Cierre de Resultados"));
    {
        TFrmFacturasCrear factura;
        factura.show();
        // The last invoice of the first type, as a user who picks the type sees it.
        if (factura.CbCompaniaTipo->count() > 0)
            factura.seleccionarTipo(factura.CbCompaniaTipo->itemData(0).toString());
        guardar(&factura, QStringLiteral("factura"));
    }
    return g_fallas == 0 ? 0 : 1;
}
