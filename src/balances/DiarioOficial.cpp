#include "DiarioOficial.h"

#include "Database.h"
#include "PeriodoBalance.h"

#include <QHash>
#include <QSqlQuery>

namespace DiarioOficial {

Periodo periodo(int ano, int mesInicial, int mesFinal)
{
    if (mesInicial < 1 || mesInicial > 12 || mesFinal < 1 || mesFinal > 12)
        throw BalanceError(QStringLiteral("El periodo debe ser un mes de 01 a 12"));
    if (ano < 1900 || ano > 9999)
        throw BalanceError(QStringLiteral("El año de la compañía no es válido: %1").arg(ano));
    Periodo p;
    p.ano = ano;
    p.mesInicial = mesInicial;
    p.mesFinal = mesFinal;
    p.inicio = QDate(ano, mesInicial, 1);
    p.fin = QDate(ano, mesFinal, 1).addMonths(1).addDays(-1);
    p.texto = PeriodoBalance::nombreMes(mesInicial);
    if (mesFinal != mesInicial)
        p.texto += QStringLiteral("A ") + PeriodoBalance::nombreMes(mesFinal);
    p.texto += QStringLiteral("Del Año ") + QString::number(ano);
    return p;
}

int preparar(const QSqlDatabase &db, const QString &compania, const Periodo &p, int nivel)
{
    Db::Transaction tx(db);
    Db::exec(db, QStringLiteral("DELETE FROM DIARIOOFICIAL WHERE CODIGOCOMPANIA = ?"), {compania});
    QStringList cuentas;
    QSqlQuery c = Db::exec(db, QStringLiteral("SELECT CUENTA FROM PLANUNICOCUENTAS WHERE NIVEL = ? ORDER BY CUENTA"),
                           {QString::number(nivel)});
    while (Db::next(c))
        cuentas << Db::text(c, 0);
    // The period's lines per account and type, rolled up to the accounts of
    // the level in memory (a line counts under each chart code it starts with).
    struct Suma { double d = 0, c = 0; };
    QHash<QString, QHash<QString, Suma>> sumas;   // account of the level -> type -> sums
    if (p.fin >= p.inicio) {
        // A fiscal book: IFRS-only vouchers stay out.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, CODIGOTIPOCOMPROBANTE, TIPO, SUM(VALOR) "
                                                  "FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ? "
                                                  "AND FECHA >= ? AND FECHA < ? "
                                                  "GROUP BY CUENTA, CODIGOTIPOCOMPROBANTE, TIPO"),
                               {compania, QDateTime(p.inicio, QTime(0, 0)), QDateTime(p.fin.addDays(1), QTime(0, 0))});
        while (Db::next(q)) {
            const QString cuenta = Db::text(q, 0);
            const QString tipo = Db::text(q, 1);
            const bool debito = Db::text(q, 2) == QLatin1String("D");
            const double v = Db::number(q, 3);
            for (const QString &k : cuentas)
                if (cuenta.startsWith(k)) {
                    Suma &s = sumas[k][tipo];
                    (debito ? s.d : s.c) += v;
                }
        }
    }
    const QString inserta = QStringLiteral("INSERT INTO DIARIOOFICIAL (CODIGOCOMPANIA, CUENTA, CODIGOTIPOCOMPROBANTE, "
                                           "MOVIMIENTODEBITO, MOVIMIENTOCREDITO, FECHAINICIAL, FECHAFINAL) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The control row: blank account and type, the period prepared.
    Db::exec(db, inserta, {compania, QString(), QString(), 0.0, 0.0, p.inicio, p.fin});
    int filas = 0;
    for (const QString &k : cuentas) {
        const auto tipos = sumas.value(k);
        QStringList orden = tipos.keys();
        orden.sort();
        for (const QString &t : orden) {
            Db::exec(db, inserta, {compania, k, t, tipos.value(t).d, tipos.value(t).c, p.inicio, p.fin});
            ++filas;
        }
    }
    tx.commit();
    return filas;
}

void comprobarPreparado(const QSqlDatabase &db, const QString &compania, const Periodo &p)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FECHAINICIAL, FECHAFINAL FROM DIARIOOFICIAL "
                                              "WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                           {compania, QString(), QString()});
    if (!Db::next(q))
        throw BalanceError(QStringLiteral("El diario oficial no está preparado: prepárelo para %1 antes de imprimirlo")
                               .arg(p.texto));
    if (q.value(0).toDate() != p.inicio || q.value(1).toDate() != p.fin)
        throw BalanceError(QStringLiteral("El diario preparado es de otro período: prepárelo para %1 antes de imprimirlo")
                               .arg(p.texto));
}

BalanceReports::Informe informe(const QSqlDatabase &db, const QString &compania, const Periodo &p, bool conEncabezado)
{
    comprobarPreparado(db, compania, p);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, compania);
    const QString kMonto = QStringLiteral("#,##0.00");
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("LIBRO DIARIO OFICIAL")).setPaper(Rpt::Paper::Letter).setMargins(15, 10, 15, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    const double ancho = 185.9;
    Rpt::Band &h = rep.pageHeader(28);
    if (conEncabezado) {
        h.label(0, 0, ancho * 0.7, 6, e.nombre).bold().size(11);
        h.label(0, 6, ancho * 0.7, 4.5, QStringLiteral("Nit: ") + e.nit);
        h.label(0, 11, ancho, 5, QStringLiteral("LIBRO DIARIO OFICIAL")).center().bold().size(11);
        h.label(0, 16, ancho, 4, QStringLiteral("Movimiento del Periodo")).center();
    }
    h.pageNumber(ancho * 0.7, 0, ancho * 0.3, 5, QStringLiteral("Pagina : %1")).right();
    h.label(0, 20, ancho, 4, p.texto).center().bold();
    h.line(0, 24, ancho, 24).pen(0.3);
    h.label(0, 24, 30, 4, QStringLiteral("Cuenta")).bold();
    h.label(30, 24, 90, 4, QStringLiteral("Comprobante")).bold();
    h.label(120, 24, 32, 4, QStringLiteral("DEBE")).bold().right();
    h.label(153, 24, 32.9, 4, QStringLiteral("HABER")).bold().right();
    Rpt::Group &g = rep.group(QStringLiteral("CUENTA"));
    g.repeatHeader();
    Rpt::Band &gh = g.header(5.5);
    gh.field(0, 1, 30, 4.5, QStringLiteral("CUENTA")).bold();
    gh.field(30, 1, 155, 4.5, QStringLiteral("NOMBRECUENTA")).bold();
    Rpt::Band &d = rep.detail(4.2);
    d.field(8, 0, 22, 4.2, QStringLiteral("CODIGOTIPOCOMPROBANTE"));
    d.field(30, 0, 90, 4.2, QStringLiteral("NOMBRETIPO"));
    d.field(120, 0, 32, 4.2, QStringLiteral("MOVIMIENTODEBITO"), kMonto).right();
    d.field(153, 0, 32.9, 4.2, QStringLiteral("MOVIMIENTOCREDITO"), kMonto).right();
    Rpt::Band &gf = g.footer(6);
    gf.line(120, 0.5, ancho, 0.5);
    gf.label(30, 1, 90, 4.5, QStringLiteral("TOTAL CUENTA")).bold();
    gf.sum(120, 1, 32, 4.5, QStringLiteral("MOVIMIENTODEBITO"), kMonto).right().bold();
    gf.sum(153, 1, 32.9, 4.5, QStringLiteral("MOVIMIENTOCREDITO"), kMonto).right().bold();
    Rpt::Band &s = rep.summary(9);
    s.line(120, 1, ancho, 1).pen(0.3);
    s.label(30, 2.5, 90, 5, QStringLiteral("TOTAL PERIODO")).bold().size(9);
    s.sum(120, 2.5, 32, 5, QStringLiteral("MOVIMIENTODEBITO"), kMonto).right().bold().perReport();
    s.sum(153, 2.5, 32.9, 5, QStringLiteral("MOVIMIENTOCREDITO"), kMonto).right().bold().perReport();
    inf.fuente = std::make_unique<Rpt::SqlSource>(
        db,
        QStringLiteral("SELECT D.CUENTA, P.DESCRIPCION AS NOMBRECUENTA, D.CODIGOTIPOCOMPROBANTE, "
                       "T.DESCRIPCION AS NOMBRETIPO, D.MOVIMIENTODEBITO, D.MOVIMIENTOCREDITO "
                       "FROM DIARIOOFICIAL D "
                       "LEFT JOIN PLANUNICOCUENTAS P ON (P.CUENTA = D.CUENTA) "
                       "LEFT JOIN TIPOCOMPROBANTE T ON (T.CODIGOCOMPANIA = D.CODIGOCOMPANIA "
                       "AND T.CODIGOTIPOCOMPROBANTE = D.CODIGOTIPOCOMPROBANTE) "
                       "WHERE D.CODIGOCOMPANIA = ? AND (D.MOVIMIENTODEBITO <> 0 OR D.MOVIMIENTOCREDITO <> 0) "
                       "ORDER BY D.CUENTA, D.CODIGOTIPOCOMPROBANTE"),
        QVariantList{compania});
    return inf;
}

} // namespace DiarioOficial
