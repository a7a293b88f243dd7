#include "BalanceFixture.h"

#include "Database.h"
#include "TestDb.h"
#include "VoucherWriter.h"

namespace BalanceFixture {

namespace {

struct Cuenta
{
    const char *codigo;
    const char *movimiento;
    const char *auxiliar;
    const char *vehiculos;
    const char *niif;
};

const Cuenta kPlan[] = {
    {"1", "N", "N", "N", "1"},           {"11", "N", "N", "N", "11"},         {"1105", "N", "N", "N", "1105"},
    {"110505", "S", "N", "N", "110501"}, {"1110", "N", "N", "N", "1110"},     {"111005", "S", "N", "N", "110501"},
    {"13", "N", "N", "N", "13"},         {"1305", "N", "N", "N", "1305"},     {"130505", "S", "T", "N", "130505"},
    {"2", "N", "N", "N", "2"},           {"28", "N", "N", "N", "28"},         {"2815", "N", "N", "N", "2815"},
    {"281505", "S", "T", "S", "281505"}, {"3", "N", "N", "N", "3"},           {"36", "N", "N", "N", "36"},
    {"3605", "N", "N", "N", "3605"},     {"360505", "S", "N", "N", "360505"}, {"4", "N", "N", "N", "4"},
    {"41", "N", "N", "N", "41"},         {"4135", "N", "N", "N", "4135"},     {"413505", "S", "C", "N", "413505"},
    {"4140", "N", "N", "N", "4140"},     {"5", "N", "N", "N", "5"},           {"51", "N", "N", "N", "51"},
    {"5105", "N", "N", "N", "5105"},     {"510505", "S", "N", "N", "510505"}, {"6", "N", "N", "N", "6"},
    {"61", "N", "N", "N", "61"},         {"6135", "N", "N", "N", "6135"},     {"613505", "S", "N", "N", "613505"},
    {"9", "N", "N", "N", "9"},           {"91", "N", "N", "N", "91"},
};

QString nivel(const QString &c) { return QString::number(c.size() <= 2 ? c.size() : c.size() / 2 + 1); }

VoucherLine linea(const char *cuenta, QChar lado, double valor, double nit = 0, const char *placa = nullptr,
                  const char *centro = nullptr)
{
    VoucherLine l = lado == QLatin1Char('D') ? VoucherLine::debito(QString::fromLatin1(cuenta), valor)
                                             : VoucherLine::credito(QString::fromLatin1(cuenta), valor);
    l.nit = nit;
    if (placa)
        l.placa = QString::fromLatin1(placa);
    if (centro)
        l.centroCosto = QString::fromLatin1(centro);
    return l;
}

} // namespace

void llenar(QSqlDatabase db)
{
    Db::exec(db, QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                "CEDULAREVISOR, CEDULACONTADOR, ANO, ULTIMOBALANCE) "
                                "VALUES (?, 800100200, 'EMPRESA DE PRUEBA', '11001', 0, 0, 0, '2015', 'Ninguno')"),
             {kCompania});
    for (const auto &t : {std::pair{"SI", "0"}, {"CG", "0"}, {"NI", "X"}, {"2015", "0"}})
        Db::exec(db, QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                    "CONSECUTIVO, TIPO) VALUES (?, ?, ?, 0, ?)"),
                 {kCompania, QString::fromLatin1(t.first), QString::fromLatin1(t.first), QString::fromLatin1(t.second)});
    for (const Cuenta &c : kPlan) {
        const QString codigo = QString::fromLatin1(c.codigo);
        const QString niif = QString::fromLatin1(c.niif);
        Db::exec(db, QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, NIVELNIIF, DESCRIPCION, "
                                    "DESCRIPCIONOI, MOVIMIENTO, TIPOAUXILIAR, ADMINISTRAVEHICULOS) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {codigo, niif, nivel(codigo), nivel(niif), QStringLiteral("CUENTA ") + codigo,
                  QStringLiteral("NIIF ") + niif, QString::fromLatin1(c.movimiento), QString::fromLatin1(c.auxiliar),
                  QString::fromLatin1(c.vehiculos)});
    }

    TestDb::centrosDeCosto(db, {QStringLiteral("01")});
    // Lines of former years on the summary account 4140 stand for data the
    // writer refuses today: it takes movement only while they are written.
    Db::exec(db, QStringLiteral("UPDATE PLANUNICOCUENTAS SET MOVIMIENTO = 'S' WHERE CUENTA = '4140'"));
    auto ano = [&db](const char *a) {
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET ANO = ? WHERE CODIGOCOMPANIA = ?"),
                 {QString::fromLatin1(a), kCompania});
    };
    VoucherWriter w(db, 1);
    auto voucher = [&w](const char *tipo, const QDate &fecha, QVector<VoucherLine> lineas) {
        Voucher v;
        v.compania = kCompania;
        v.tipo = QString::fromLatin1(tipo);
        v.fecha = QDateTime(fecha, QTime(0, 0));
        v.descripcion = QStringLiteral("Comprobante de prueba");
        v.lineas = lineas;
        w.crear(v);
    };
    const QChar D('D'), C('C');
    ano("2014");   // the opening voucher belongs to the year before
    voucher("SI", QDate(2014, 12, 31),
            {linea("110505", D, 1000), linea("111005", D, 4000), linea("281505", C, 5000, 900, "ABC123")});
    ano("2015");
    voucher("CG", QDate(2015, 1, 15), {linea("130505", D, 2500, 800), linea("413505", C, 2500, 0, nullptr, "01")});
    voucher("CG", QDate(2015, 2, 10), {linea("110505", D, 700), linea("130505", C, 700, 800)});
    voucher("CG", QDate(2015, 3, 5), {linea("510505", D, 300), linea("110505", C, 300)});
    voucher("CG", QDate(2015, 3, 20), {linea("281505", D, 1200, 0, "ABC123"), linea("111005", C, 1200)});
    voucher("CG", QDate(2015, 3, 25), {linea("110505", D, 150), linea("4140", C, 150)});
    voucher("NI", QDate(2015, 3, 31), {linea("510505", D, 100), linea("130505", C, 100, 800)});
    voucher("CG", QDate(2015, 4, 10), {linea("613505", D, 50), linea("110505", C, 50)});
    voucher("2015", QDate(2015, 12, 31),
            {linea("413505", D, 2500, 0, nullptr, "01"), linea("4140", D, 150), linea("510505", C, 300),
             linea("360505", C, 2350)});
    Db::exec(db, QStringLiteral("UPDATE PLANUNICOCUENTAS SET MOVIMIENTO = 'N' WHERE CUENTA = '4140'"));
}

} // namespace BalanceFixture
