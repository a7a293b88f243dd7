#include "CanjeExcel.h"
#include "Database.h"
#include "GuiHelper.h"
#include "TestDb.h"
#include "TreasuryPrograms.h"
#include "UntContabilizar.h"
#include "UntContabilizarExcel.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// "Excel Movimiento" offscreen: the export to a new workbook, and a workbook
// opened, imported and marked.
namespace {

const QString kCia = QStringLiteral("01");

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

} // namespace

class TstCanjeWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportToANewWorkbook();
    void importMarksTheWorkbook();
    void browserOpensTheExchange();

private:
    QSqlDatabase db() const { return m_c->db(); }
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
};

void TstCanjeWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(s("canjew.fdb"), true));
    m_ano = Db::scalar(db(), s("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    Voucher v;
    v.compania = kCia;
    v.tipo = s("ZQ");
    v.numero = 3;
    v.fecha = QDateTime(QDate(m_ano, 2, 3), QTime(0, 0));
    v.lineas = {VoucherLine::debito(s("110505"), 12.5, s("Uno")), VoucherLine::credito(s("110510"), 12.5, s("Uno"))};
    VoucherWriter(db(), 1).reemplazar(v);
}

void TstCanjeWindows::exportToANewWorkbook()
{
    TFrmContabilizarExcel w(db(), kCia, 1);
    QStringList mensajes;
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    QCOMPARE(w.windowTitle(), s("Excel Movimiento"));
    QVERIFY(w.enviar()->isChecked());
    w.show();
    QVERIFY(w.grupoEnviar()->isVisible());
    QVERIFY(!w.grupoRecibir()->isVisible());
    w.fechaInicial()->setDate(QDate(m_ano, 2, 3));
    w.fechaFinal()->setDate(QDate(m_ano, 2, 3));
    QTest::mouseClick(w.exportar(), Qt::LeftButton);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(w.panel(1)->text(), s("TERMINO......... OK"));
    std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(w.sesion().filePath());
    QVERIFY(libro);
    const Xlsx::Sheet &h = libro->sheet(1);
    QCOMPARE(h.text(1, 1), s("Tipo Documento"));
    bool visto = false;
    for (int n = 2; n <= h.lastRow(); ++n)
        visto = visto || (h.text(n, 1) == s("ZQ") && h.text(n, 4) == s("110510") && h.text(n, 7) == s("12.5"));
    QVERIFY(visto);
    QFile::remove(w.sesion().filePath());
}

void TstCanjeWindows::importMarksTheWorkbook()
{
    const QString ruta = TestDb::tarvoDir() + s("/entrada.xlsx");
    {
        Xlsx::Workbook libro;
        Xlsx::Sheet &h = libro.addSheet();
        const QString f = QDate(m_ano, 2, 3).toString(s("dd/MM/yyyy"));
        const QStringList a{s("ZQ"), s("3"), f, s("110505"), s("Nuevo"), {}, s("20"), s("D")};
        const QStringList b{s("ZQ"), s("3"), f, s("110510"), s("Nuevo"), {}, s("20"), s("Z")};
        for (int c = 0; c < 8; ++c) {
            h.setText(2, c + 1, a[c]);
            h.setText(3, c + 1, b[c]);
        }
        QVERIFY(libro.save(ruta));
    }
    TFrmContabilizarExcel w(db(), kCia, 1);
    QStringList mensajes;
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    w.pedirArchivo = [&](QWidget *) { return ruta; };
    w.show();
    w.recibir()->setChecked(true);
    QVERIFY(w.grupoRecibir()->isVisible());
    QCOMPARE(w.inicial()->text(), s("2"));
    QCOMPARE(w.final()->text(), s("10"));
    QVERIFY(!w.importar()->isEnabled());
    QTest::mouseClick(w.abrirExcel(), Qt::LeftButton);
    QVERIFY(w.importar()->isEnabled());
    w.final()->setText(s("x"));
    QTest::mouseClick(w.importar(), Qt::LeftButton);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY(mensajes[0].startsWith(s("Las filas Inicial y Final")));
    w.final()->setText(s("10"));
    QTest::mouseClick(w.importar(), Qt::LeftButton);
    QCOMPARE(mensajes.size(), 2);
    QVERIFY2(mensajes[1].startsWith(s("2 filas rechazadas")), qPrintable(mensajes[1]));
    std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(ruta);
    QVERIFY(libro);
    QCOMPARE(libro->sheet(1).text(1, 14), s("Iva/Rete"));
    QCOMPARE(libro->sheet(1).text(2, 16), s("Rechazada"));
    QCOMPARE(libro->sheet(1).text(3, 16), s("Rechazada"));
    // The stored voucher stays as it was.
    QCOMPARE(Db::scalar(db(), s("SELECT SUM(VALOR) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = 'ZQ'"),
                        {kCia})
                 .toDouble(),
             25.0);
}

void TstCanjeWindows::browserOpensTheExchange()
{
    // Without the treasury windows "I O" is there but disabled; with them it
    // opens "Excel Movimiento" for the browser's company.
    TFrmContabilizar::abrirIntercambio = nullptr;
    {
        TFrmContabilizar sin(nullptr, db());
        QPushButton *io = nullptr;
        for (QPushButton *b : sin.findChildren<QPushButton *>())
            if (b->text() == s("I O"))
                io = b;
        QVERIFY(io);
        QVERIFY(!io->isEnabled());
    }
    registerTreasuryPrograms();
    TFrmContabilizar w(nullptr, db());
    QPushButton *io = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == s("I O"))
            io = b;
    QVERIFY(io && io->isEnabled());
    QString titulo;
    GuiHelper::onNextModal([&](QWidget *m) {
        titulo = m->windowTitle();
        m->close();
    });
    io->click();
    QCOMPARE(titulo, s("Excel Movimiento"));
}

QTEST_MAIN(TstCanjeWindows)
#include "tst_canjewindows.moc"
