#include "CliRunner.h"
#include "Database.h"
#include "TestDb.h"

#include <QFile>
#include <QtTest>

// What corvela-cli refuses, across its commands: every generator meets the
// voucher writer's guard (a summary account, an account outside the chart,
// an unknown cost centre, a closed month), and hostile input (bad dates,
// amounts, NITs, unknown codes, long texts, missing files) is refused by
// name. A refusal is one Spanish line, a status other than 0, no engine text,
// and nothing written anywhere.
namespace {

const QString kCia = QStringLiteral("01");

// What a refusal must leave as it was: every table a command of the line
// writes, counted and summed.
QString huella(QSqlDatabase db)
{
    static const QStringList consultas = {
        QStringLiteral("SELECT COUNT(*), SUM(VALORDB) FROM COMPROBANTECONTABLE"),
        QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM MOVIMIENTOCONTABLE"),
        QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM CXC"),
        QStringLiteral("SELECT COUNT(*), SUM(VALOR), SUM(SALDO) FROM CXP"),
        QStringLiteral("SELECT COUNT(*) FROM EGRESOS"),
        QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJAIMP"),
        QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJADIMP"),
        QStringLiteral("SELECT COUNT(*) FROM FACTURACOMPRA"),
        QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCAJAMENOR"),
        QStringLiteral("SELECT COUNT(*) FROM RC"),
        QStringLiteral("SELECT COUNT(*) FROM CONSECUTIVO"),
    };
    QStringList partes;
    for (const QString &sql : consultas) {
        QSqlQuery q = Db::exec(db, sql);
        QStringList fila;
        if (Db::next(q))
            for (int i = 0; i < 3; ++i)
                fila << Db::valueText(q.value(i));
        partes << fila.join(QLatin1Char('/'));
    }
    return partes.join(QStringLiteral(" | "));
}

// Words of the engine's own messages that must never reach the user.
bool textoDelMotor(const QString &s)
{
    for (const char *w : {"Dynamic SQL", "SQL error", "violation", "conversion error", "arithmetic exception",
                          "truncation", "Unable to", "Token unknown", "isc_", "Statement failed"})
        if (s.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

class TstCliRefusals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void generators_data();
    void generators();
    void hostileInput_data();
    void hostileInput();
    void sqlConsoleSurvivesAnyStatement();

private:
    QSqlDatabase db() const { return m_c->db(); }
    QString archivo(const QString &nombre, const QString &texto) const;
    void refusal();

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
};

void TstCliRefusals::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("rechazos.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(m_ano > 2000);
    // February is closed: the closed-period cases date their work there.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREFEBRERO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "TIPO) VALUES (?, 'ZR', 'RECHAZOS', '0')"),
             {kCia});
}

QString TstCliRefusals::archivo(const QString &nombre, const QString &texto) const
{
    const QString file = TestDb::tarvoDir() + QLatin1Char('/') + nombre;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("no se pudo escribir %s", qPrintable(file));
    f.write(texto.toUtf8());
    return file;
}

// Arguments carry placeholders: {BASE} the database, {A} the open year,
// {LINEAS:text} a file holding the text (\t and \n as written).
void TstCliRefusals::refusal()
{
    QFETCH(QStringList, args);
    QFETCH(QString, motivo);
    QStringList real;
    for (QString a : args) {
        a.replace(QStringLiteral("{BASE}"), m_path).replace(QStringLiteral("{A}"), QString::number(m_ano));
        if (a.startsWith(QStringLiteral("{LINEAS:"))) {
            QString texto = a.mid(8, a.size() - 9);
            texto.replace(QStringLiteral("\\t"), QStringLiteral("\t")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            a = archivo(QStringLiteral("lineas-%1.txt").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')),
                        texto);
        }
        real << a;
    }
    const QString antes = huella(db());
    const CliRun r = runCorvelaCli(real);
    QVERIFY2(r.status > 0, qPrintable(QStringLiteral("estado %1: %2%3").arg(r.status).arg(r.out, r.err)));
    QVERIFY2(r.err.contains(motivo), qPrintable(r.err));
    QVERIFY2(!textoDelMotor(r.err), qPrintable(r.err));
    QCOMPARE(r.err.trimmed().count(QLatin1Char('\n')), 0);
    QCOMPARE(huella(db()), antes);
}

void TstCliRefusals::generators_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("motivo");
    auto crear = [](const QString &lineas, const QString &fecha = QStringLiteral("{A}-11-20")) {
        return QStringList{QStringLiteral("comprobante"), QStringLiteral("crear"), QStringLiteral("{BASE}"),
                           QStringLiteral("--compania"), kCia, QStringLiteral("--tipo"), QStringLiteral("ZR"),
                           QStringLiteral("--fecha"), fecha, QStringLiteral("--lineas"),
                           QStringLiteral("{LINEAS:%1}").arg(lineas)};
    };
    QTest::newRow("comprobante: cuenta de resumen")
        << crear(QStringLiteral("1105\\tD\\t1000\\n11050501\\tC\\t1000\\n"))
        << QStringLiteral("Línea 1: Cuenta No es de Movimiento");
    QTest::newRow("comprobante: cuenta fuera del plan")
        << crear(QStringLiteral("99999999\\tD\\t1000\\n11050501\\tC\\t1000\\n"))
        << QStringLiteral("Línea 1: Entre Cuenta Valida");
    QTest::newRow("comprobante: centro desconocido")
        << crear(QStringLiteral("11100501\\tD\\t1000\\tx\\t\\t\\tZZZZZZ\\n11050501\\tC\\t1000\\n"))
        << QStringLiteral("ZZZZZZ");
    QTest::newRow("comprobante: mes cerrado")
        << crear(QStringLiteral("11100501\\tD\\t1000\\n11050501\\tC\\t1000\\n"), QStringLiteral("{A}-02-10"))
        << QStringLiteral("Febrero Ya Cerrado");
    const QStringList cierre = {QStringLiteral("cierre"), QStringLiteral("{BASE}"), QStringLiteral("--compania"), kCia,
                                QStringLiteral("--fecha"), QStringLiteral("{A}-12-31"), QStringLiteral("--resultado"),
                                QStringLiteral("36050501"), QStringLiteral("--perdida"), QStringLiteral("36100501"),
                                QStringLiteral("--utilidad")};
    QTest::newRow("cierre: utilidad en una cuenta de resumen") << cierre + QStringList{QStringLiteral("36")}
                                                               << QStringLiteral("Cuenta No Valida Revisar en el Plan de Cuentas");
    QTest::newRow("cierre: utilidad fuera del plan") << cierre + QStringList{QStringLiteral("99999999")}
                                                     << QStringLiteral("Cuenta No Valida Revisar en el Plan de Cuentas");
    QTest::newRow("ajuste-cero: cuenta de ajuste de resumen")
        << QStringList{QStringLiteral("ajuste-cero"), QStringLiteral("{BASE}"), QStringLiteral("--compania"), kCia,
                       QStringLiteral("--cuenta"), QStringLiteral("130505"), QStringLiteral("--cuenta-ajuste"),
                       QStringLiteral("4210"), QStringLiteral("--tipo"), QStringLiteral("ZR"), QStringLiteral("--numero"),
                       QStringLiteral("1"), QStringLiteral("--desde"), QStringLiteral("{A}-01-01"), QStringLiteral("--hasta"),
                       QStringLiteral("{A}-11-30"), QStringLiteral("--fecha"), QStringLiteral("{A}-11-30")}
        << QStringLiteral("4210");
    QTest::newRow("documento-pago: centro desconocido")
        << QStringList{QStringLiteral("documento-pago"), QStringLiteral("{BASE}"), QStringLiteral("--compania"), kCia,
                       QStringLiteral("--tipo-pago"), QStringLiteral("1"), QStringLiteral("--nit"),
                       QStringLiteral("900345127"), QStringLiteral("--documento"), QStringLiteral("X-1"),
                       QStringLiteral("--fecha"), QStringLiteral("{A}-11-20"), QStringLiteral("--valor"),
                       QStringLiteral("100000"), QStringLiteral("--centro"), QStringLiteral("ZZZZZZ")}
        << QStringLiteral("El centro de costo ZZZZZZ no existe");
    QTest::newRow("documento-pago: mes cerrado")
        << QStringList{QStringLiteral("documento-pago"), QStringLiteral("{BASE}"), QStringLiteral("--compania"), kCia,
                       QStringLiteral("--tipo-pago"), QStringLiteral("1"), QStringLiteral("--nit"),
                       QStringLiteral("900345127"), QStringLiteral("--documento"), QStringLiteral("X-2"),
                       QStringLiteral("--fecha"), QStringLiteral("{A}-02-20"), QStringLiteral("--valor"),
                       QStringLiteral("100000")}
        << QStringLiteral("Febrero Ya Cerrado");
}

void TstCliRefusals::generators()
{
    refusal();
}

void TstCliRefusals::hostileInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("motivo");
    auto crear = [](const QString &compania, const QString &tipo, const QString &fecha, const QString &lineas) {
        return QStringList{QStringLiteral("comprobante"), QStringLiteral("crear"), QStringLiteral("{BASE}"),
                           QStringLiteral("--compania"), compania, QStringLiteral("--tipo"), tipo,
                           QStringLiteral("--fecha"), fecha, QStringLiteral("--lineas"), lineas};
    };
    const QString buenas = QStringLiteral("{LINEAS:11100501\\tD\\t1000\\n11050501\\tC\\t1000\\n}");
    QTest::newRow("fecha imposible") << crear(kCia, QStringLiteral("ZR"), QStringLiteral("{A}-02-31"), buenas)
                                     << QStringLiteral("--fecha");
    QTest::newRow("fecha con hora") << crear(kCia, QStringLiteral("ZR"), QStringLiteral("{A}-12-31T10:00"), buenas)
                                    << QStringLiteral("--fecha");
    QTest::newRow("fecha al revés") << crear(kCia, QStringLiteral("ZR"), QStringLiteral("31/12/{A}"), buenas)
                                    << QStringLiteral("--fecha");
    QTest::newRow("compañía desconocida") << crear(QStringLiteral("99"), QStringLiteral("ZR"), QStringLiteral("{A}-11-20"), buenas)
                                          << QStringLiteral("No existe la compañía 99");
    QTest::newRow("archivo de líneas que no existe")
        << crear(kCia, QStringLiteral("ZR"), QStringLiteral("{A}-11-20"), QStringLiteral("/no/existe/lineas.txt"))
        << QStringLiteral("/no/existe/lineas.txt");
    QTest::newRow("valor con exponente")
        << crear(kCia, QStringLiteral("ZR"), QStringLiteral("{A}-11-20"),
                 QStringLiteral("{LINEAS:11100501\\tD\\t1e5\\n11050501\\tC\\t1e5\\n}"))
        << QStringLiteral("1e5");
    QTest::newRow("auxiliar: inicio después del fin")
        << QStringList{QStringLiteral("informe"), QStringLiteral("auxiliar"), QStringLiteral("{BASE}"),
                       QStringLiteral("--compania"), kCia, QStringLiteral("--desde"), QStringLiteral("{A}-12-31"),
                       QStringLiteral("--hasta"), QStringLiteral("{A}-01-01"), QStringLiteral("--salida"),
                       QStringLiteral("aux.txt")}
        << QStringLiteral("posterior");
    QTest::newRow("cartera: nit con letras")
        << QStringList{QStringLiteral("informe"), QStringLiteral("cartera"), QStringLiteral("{BASE}"),
                       QStringLiteral("--compania"), kCia, QStringLiteral("--lado"), QStringLiteral("cxc"),
                       QStringLiteral("--corte"), QStringLiteral("{A}-12-31"), QStringLiteral("--nit-desde"),
                       QStringLiteral("80O"), QStringLiteral("--salida"), QStringLiteral("c.txt")}
        << QStringLiteral("--nit-desde");
    QTest::newRow("causar-planilla: compañía desconocida")
        << QStringList{QStringLiteral("causar-planilla"), QStringLiteral("{BASE}"), QStringLiteral("--compania"),
                       QStringLiteral("99"), QStringLiteral("--fecha"), QStringLiteral("{A}-11-20")}
        << QStringLiteral("No existe la compañía 99");
    QTest::newRow("documento-pago: valor negativo")
        << QStringList{QStringLiteral("documento-pago"), QStringLiteral("{BASE}"), QStringLiteral("--compania"), kCia,
                       QStringLiteral("--tipo-pago"), QStringLiteral("1"), QStringLiteral("--nit"),
                       QStringLiteral("900345127"), QStringLiteral("--documento"), QStringLiteral("X-1"),
                       QStringLiteral("--fecha"), QStringLiteral("{A}-11-20"), QStringLiteral("--valor"),
                       QStringLiteral("-5")}
        << QStringLiteral("--valor");
}

void TstCliRefusals::hostileInput()
{
    refusal();
}

void TstCliRefusals::sqlConsoleSurvivesAnyStatement()
{
    // A block that returns nothing, a statement the engine refuses, and the
    // console answering again afterwards.
    const CliRun bloque = runCorvelaCli({QStringLiteral("sql"), m_path, QStringLiteral("EXECUTE BLOCK AS BEGIN END")});
    QVERIFY2(bloque.status == 0, qPrintable(bloque.err));
    QCOMPARE(bloque.out.trimmed(), QStringLiteral("0 fila(s) afectada(s)"));
    const CliRun malo = runCorvelaCli({QStringLiteral("sql"), m_path, QStringLiteral("SELEC 1 FROM RDB$DATABASE")});
    QVERIFY(malo.status > 0);
    QVERIFY2(malo.err.startsWith(QStringLiteral("Error: La sentencia fue rechazada")), qPrintable(malo.err));
    const CliRun uno = runCorvelaCli({QStringLiteral("sql"), m_path, QStringLiteral("SELECT 1 AS UNO FROM RDB$DATABASE")});
    QCOMPARE(uno.status, 0);
    QCOMPARE(uno.out, QStringLiteral("UNO\n1\n"));
}

QTEST_GUILESS_MAIN(TstCliRefusals)
#include "tst_clirefusals.moc"
