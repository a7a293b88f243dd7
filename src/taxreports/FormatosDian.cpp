#include "FormatosDian.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "RecordSource.h"

#include <QHash>

#include <cmath>

namespace FormatosDian {

namespace {

const QStringList kEncabezados = {
    QStringLiteral("cpt"),  QStringLiteral("tdoc"), QStringLiteral("nitd"), QStringLiteral("dv"),
    QStringLiteral("apl1"), QStringLiteral("apl2"), QStringLiteral("nom1"), QStringLiteral("nom2"),
    QStringLiteral("raz"),  QStringLiteral("dir"),  QStringLiteral("dpto"), QStringLiteral("mun"),
};

QString textoNit(const QVariant &nit)
{
    if (nit.isNull())
        return {};
    return QString::number(nit.toDouble(), 'f', 0);
}

qint64 claveNit(const QVariant &nit) { return nit.isNull() ? -1 : qint64(std::llround(nit.toDouble())); }

void texto(Xlsx::Sheet &h, int fila, int col, const QString &t)
{
    if (!t.isEmpty())
        h.setText(fila, col, t);
}

QDateTime inicio(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
QDateTime finExclusivo(const QDate &d) { return QDateTime(d.addDays(1), QTime(0, 0)); }

void validar(const Seleccion &s)
{
    if (!s.desde.isValid() || !s.hasta.isValid())
        throw Db::DbError::forUser(QStringLiteral("Las fechas del periodo no son válidas"), 0);
    if (s.hasta < s.desde)
        throw Db::DbError::forUser(QStringLiteral("La fecha final es anterior a la fecha inicial"), 0);
}

// Per prefix, the debit - credit of each third party over the period.
QVector<QHash<qint64, double>> adicionales(const QSqlDatabase &db, const Seleccion &s)
{
    QVector<QHash<qint64, double>> r;
    for (int i = 0; i < 10; ++i) {
        const QString prefijo = i < s.prefijos.size() ? s.prefijos.at(i).trimmed() : QString();
        QHash<qint64, double> porNit;
        // An empty prefix takes every account (an empty text reaches the
        // engine as NULL, which STARTING WITH would never match).
        QVariantList valores{s.compania, inicio(s.desde), finExclusivo(s.hasta)};
        if (!prefijo.isEmpty())
            valores << prefijo;
        QSqlQuery q = Db::exec(db, QStringLiteral(
            "SELECT M.NIT, SUM(COALESCE(M.VALORDEBITO, 0)) - SUM(COALESCE(M.VALORCREDITO, 0))\n"
            "FROM MOVIMIENTOFISCAL M\n"
            "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA >= ? AND M.FECHA < ?%1\n"
            "GROUP BY M.NIT").arg(prefijo.isEmpty() ? QString() : QStringLiteral(" AND M.CUENTA STARTING WITH ?")),
            valores);
        while (q.next())
            porNit.insert(claveNit(q.value(0)), q.value(1).toDouble());
        r.append(porNit);
    }
    return r;
}

} // namespace

const QStringList &titulosAdicionales()
{
    static const QStringList t = {
        QStringLiteral("Pago o abono en cuenta no deducible"),
        QStringLiteral("Iva mayor valor del costo o gasto deducible"),
        QStringLiteral("Iva mayor valor del costo o gasto  deducible"),
        QStringLiteral("Retención en la fuente practicada en renta"),
        QStringLiteral("Retención en la fuente asumida en renta"),
        QStringLiteral("Retención en la fuente practicada IVA régimen común"),
        QStringLiteral("Retención en la fuente asumida  IVA régimen simplificado"),
        QStringLiteral("Retención en la fuente practicada IVA no domiciliados"),
        QStringLiteral("Retención en la fuente practicada en CREE"),
        QStringLiteral("Retención en la fuente asumida en CREE"),
    };
    return t;
}

const QStringList &pestanasAdicionales()
{
    static const QStringList t = {
        QStringLiteral("No Deducible"), QStringLiteral("Iva  No Deducible"), QStringLiteral("Iva Deducible"),
        QStringLiteral("Retencion"),    QStringLiteral("Rete Iva"),          QStringLiteral("Rete Iva Rc"),
        QStringLiteral("Rete Iva Rs"),  QStringLiteral("Rete No Dom"),       QStringLiteral("Ret En Cre"),
        QStringLiteral("Cre Asu"),
    };
    return t;
}

QStringList prefijosIniciales()
{
    QStringList p(10);
    p[0] = QStringLiteral("530595");
    return p;
}

QPair<QDate, QDate> periodoDelAno(const QSqlDatabase &db, const QString &compania)
{
    const QVariant ano =
        Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania});
    bool ok = false;
    const int a = ano.toString().trimmed().toInt(&ok);
    if (!ok || a < 1900)
        return {};
    return {QDate(a, 1, 1), QDate(a, 12, 31)};
}

double truncar(double valor) { return Fmt::Trunc(Fmt::Round2(valor)); }

int escribirHoja(const QSqlDatabase &db, const Seleccion &s, Hoja tipo, Xlsx::Sheet &hoja, const Progreso &progreso)
{
    validar(s);
    const bool saldo = tipo == Hoja::Saldo;
    // The balance reads every movement up to the end of the period, the
    // movement sums only those of the period.
    const QString desde = saldo ? QString() : QStringLiteral(" AND F.FECHA >= ?");
    QVariantList valores{s.compania, s.formato.trimmed()};
    if (!saldo)
        valores << inicio(s.desde);
    valores << finExclusivo(s.hasta);
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT G.CONCEPTO, G.NIT, G.VDB, G.VCR, G.BASE, G.IVA,\n"
        "       T.NIT, T.TIPODOC, T.PRIMERAPELLIDO, T.SEGUNDOAPELLIDO, T.PRIMERNOMBRE, T.SEGUNDONOMBRE,\n"
        "       T.RAZONSOCIAL, T.DIRECCION, T.DV, C.DEPARTAMENTO, C.MUNICIPIO\n"
        "FROM (SELECT TRIM(F.CONCEPTO) AS CONCEPTO, F.NIT AS NIT, SUM(F.VALORDEBITO) AS VDB,\n"
        "             SUM(F.VALORCREDITO) AS VCR, SUM(F.BASEIVA) AS BASE, SUM(F.VALORIVA) AS IVA\n"
        "      FROM FORMATODIANMOVIMIENTO F\n"
        "      WHERE F.CODIGOCOMPANIA = ? AND TRIM(F.FORMATO) = ?%1 AND F.FECHA < ?\n"
        "      GROUP BY 1, 2) G\n"
        "   LEFT JOIN TERCEROS T ON (T.NIT = G.NIT)\n"
        "   LEFT JOIN CIUDADES C ON (C.CIUDAD = T.CODIGOCIUDAD)\n"
        "ORDER BY G.CONCEPTO, G.NIT").arg(desde), valores);

    for (int c = 0; c < kEncabezados.size(); ++c)
        hoja.setText(1, c + 1, kEncabezados.at(c));
    if (saldo) {
        hoja.setText(1, 13, QStringLiteral("pag"));
        hoja.setText(1, 14, QStringLiteral("Base Iva"));
        hoja.setText(1, 15, QStringLiteral("Valor Iva"));
    } else {
        hoja.setText(1, 13, QStringLiteral("Db"));
        hoja.setText(1, 14, QStringLiteral("Cr"));
    }
    QVector<QHash<qint64, double>> extra;
    if (s.adiciona) {
        for (int i = 0; i < 10; ++i)
            hoja.setText(1, 16 + i, titulosAdicionales().at(i));
        extra = adicionales(db, s);
    }

    int fila = 1;
    while (q.next()) {
        ++fila;
        const QString concepto = Db::text(q, 0);
        if (progreso)
            progreso(QStringLiteral("Procesando Concepto [") + concepto + QLatin1Char(']'));
        const double db_ = q.value(2).toDouble(), cr = q.value(3).toDouble();
        const double base = q.value(4).toDouble(), iva = q.value(5).toDouble();
        if (!q.value(6).isNull()) {
            const QString tipoDoc = Db::text(q, 7);
            texto(hoja, fila, 2, tipoDoc);
            if (tipoDoc == QLatin1String("31")) {
                texto(hoja, fila, 9, Db::text(q, 12));
            } else {
                for (int c = 0; c < 4; ++c)
                    texto(hoja, fila, 5 + c, Db::text(q, 8 + c));
            }
            texto(hoja, fila, 10, Db::text(q, 13));
            texto(hoja, fila, 11, Db::text(q, 15));
            texto(hoja, fila, 12, Db::text(q, 16));
            texto(hoja, fila, 4, Db::text(q, 14));
        }
        texto(hoja, fila, 1, concepto);
        texto(hoja, fila, 3, textoNit(q.value(1)));
        if (saldo) {
            hoja.setNumber(fila, 13, truncar(db_ - cr));
            hoja.setNumber(fila, 14, truncar(base));
            hoja.setNumber(fila, 15, truncar(iva));
        } else {
            hoja.setNumber(fila, 13, truncar(db_));
            hoja.setNumber(fila, 14, truncar(cr));
            hoja.setNumber(fila, 15, truncar(base));
        }
        if (s.adiciona) {
            const qint64 nit = claveNit(q.value(1));
            for (int i = 0; i < 10; ++i)
                hoja.setNumber(fila, 16 + i, extra.at(i).value(nit, 0.0));
        }
    }
    if (progreso)
        progreso(QStringLiteral("Termino la Preparacion"));
    return fila - 1;
}

int escribirMovimientos(const QSqlDatabase &db, const Seleccion &s, Xlsx::Sheet &hoja)
{
    validar(s);
    const QStringList titulos = {
        QStringLiteral("Cuenta"), QStringLiteral("tdoc"),      QStringLiteral("Numero comprobante"),
        QStringLiteral("fecha"),  QStringLiteral("item"),      QStringLiteral("doc"),
        QStringLiteral("detalle"), QStringLiteral("tipo"),     QStringLiteral("deb"),
        QStringLiteral("cre"),    QStringLiteral("nit"),       QStringLiteral("desc"),
        QStringLiteral("Razonsocial"), QStringLiteral("direccion"), QStringLiteral("telefono"),
        QStringLiteral("dv"),     QStringLiteral("Base Iva"),  QStringLiteral("Valor Iva"),
    };
    for (int c = 0; c < titulos.size(); ++c)
        hoja.setText(1, c + 1, titulos.at(c));
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT M.CUENTA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.FECHA, M.ITEM, M.DOCUMENTO,\n"
        "       M.DETALLE, M.TIPO, M.VALOR, M.NIT, P.DESCRIPCION, T.RAZONSOCIAL, T.DIRECCION, T.TELEFONO,\n"
        "       T.DV, M.BASEIVA, M.VALORIVA\n"
        "FROM MOVIMIENTOFISCAL M\n"
        "   INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "   INNER JOIN TERCEROS T ON (T.NIT = M.NIT)\n"
        "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA >= ? AND M.FECHA < ?\n"
        "ORDER BY M.NIT, M.CUENTA, M.FECHA, M.DOCUMENTO, M.DETALLE"),
        {s.compania, inicio(s.desde), finExclusivo(s.hasta)});
    int fila = 1;
    while (q.next()) {
        ++fila;
        texto(hoja, fila, 1, Db::text(q, 0));
        texto(hoja, fila, 2, Db::text(q, 1));
        hoja.setNumber(fila, 3, q.value(2).toDouble());
        hoja.setDate(fila, 4, q.value(3).toDateTime().date());
        hoja.setNumber(fila, 5, q.value(4).toDouble());
        texto(hoja, fila, 6, Db::text(q, 5));
        texto(hoja, fila, 7, Db::text(q, 6));
        const QString lado = Db::text(q, 7);
        texto(hoja, fila, 8, lado);
        hoja.setNumber(fila, lado == QLatin1String("D") ? 9 : 10, q.value(8).toDouble());
        texto(hoja, fila, 11, textoNit(q.value(9)));
        texto(hoja, fila, 12, Db::text(q, 10));
        texto(hoja, fila, 13, Db::text(q, 11));
        texto(hoja, fila, 14, Db::text(q, 12));
        texto(hoja, fila, 15, Db::text(q, 13));
        texto(hoja, fila, 16, Db::text(q, 14));
        hoja.setNumber(fila, 17, q.value(15).toDouble());
        hoja.setNumber(fila, 18, q.value(16).toDouble());
    }
    return fila - 1;
}

BalanceReports::Informe auxiliarTributario(const QSqlDatabase &db, const QString &compania, const QDate &desde,
                                           const QDate &hasta)
{
    Seleccion s;
    s.compania = compania;
    s.desde = desde;
    s.hasta = hasta;
    validar(s);
    const QString nombre = Db::scalar(db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                      {compania}).toString().trimmed();
    BalanceReports::Informe inf;
    inf.fuente = std::make_unique<Rpt::SqlSource>(db, QStringLiteral(
        "SELECT M.NIT, T.RAZONSOCIAL, T.DV, M.CUENTA, P.DESCRIPCION, M.CODIGOTIPOCOMPROBANTE,\n"
        "       M.NUMEROCOMPROBANTE, M.FECHA, M.DOCUMENTO, M.DETALLE, M.TIPO, M.VALOR,\n"
        "       COALESCE(M.BASEIVA, 0) AS BASEIVA, COALESCE(M.VALORIVA, 0) AS VALORIVA\n"
        "FROM MOVIMIENTOFISCAL M\n"
        "   INNER JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA)\n"
        "   INNER JOIN TERCEROS T ON (T.NIT = M.NIT)\n"
        "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA >= ? AND M.FECHA < ? AND P.RECIBETERCERO = 'S'\n"
        "ORDER BY M.NIT, M.CUENTA, M.FECHA, M.DOCUMENTO, M.DETALLE"),
        QVariantList{compania, inicio(desde), finExclusivo(hasta)});

    const QString m = QStringLiteral("###,##0.00");
    const auto esDebito = [](const Rpt::Record &r) { return r.text(QStringLiteral("TIPO")) == QLatin1String("D"); };
    const auto debito = [esDebito](const Rpt::Record &r) -> QVariant {
        return esDebito(r) ? r.number(QStringLiteral("VALOR")) : 0.0;
    };
    const auto credito = [esDebito](const Rpt::Record &r) -> QVariant {
        return esDebito(r) ? 0.0 : r.number(QStringLiteral("VALOR"));
    };
    const auto neto = [esDebito](const Rpt::Record &r) -> QVariant {
        const double v = r.number(QStringLiteral("VALOR"));
        return esDebito(r) ? v : -v;
    };

    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("Movimientos por NIT "));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    const double w = rep.contentRectMm().width();
    const double a = 30;   // width of an amount column
    const double xDb = w - 4 * a, xCr = w - 3 * a, xBase = w - 2 * a, xRete = w - a;

    Rpt::Band &ph = rep.pageHeader(16);
    ph.label(0, 0, w, 6, QStringLiteral("Movimientos por NIT ")).center().bold().size(11);
    ph.label(0, 7, w * 0.6, 5, nombre).bold();
    ph.pageNumber(w * 0.6, 7, w * 0.2, 5, QStringLiteral("Página %1")).right();
    ph.printDate(w * 0.8, 7, w * 0.2, 5).right();
    ph.line(0, 14, w, 14);

    Rpt::Group &gNit = rep.group(QStringLiteral("NIT"));
    Rpt::Band &hn = gNit.header(12);
    hn.field(0, 1, 100, 5, QStringLiteral("RAZONSOCIAL")).bold();
    hn.expr(100, 1, w - 100, 5, [](const Rpt::Record &r) -> QVariant {
        return QStringLiteral("NIT ") + nitConDv(r.number(QStringLiteral("NIT")), r.text(QStringLiteral("DV")));
    }).bold();
    hn.label(xDb, 6, a, 5, QStringLiteral("Debito")).right().bold();
    hn.label(xCr, 6, a, 5, QStringLiteral("Credito")).right().bold();
    hn.label(xBase, 6, a, 5, QStringLiteral("Base")).right().bold();
    hn.label(xRete, 6, a, 5, QStringLiteral("Rete")).right().bold();

    Rpt::Group &gCta = rep.group(QStringLiteral("CUENTA"));
    Rpt::Band &hc = gCta.header(6);
    hc.label(0, 0.5, 18, 5, QStringLiteral("CUENTA"));
    hc.field(18, 0.5, 25, 5, QStringLiteral("CUENTA"));
    hc.field(43, 0.5, 90, 5, QStringLiteral("DESCRIPCION"));

    Rpt::Band &d = rep.detail(4.5);
    d.field(0, 0, 10, 4.5, QStringLiteral("CODIGOTIPOCOMPROBANTE")).size(7.5);
    d.field(10, 0, 16, 4.5, QStringLiteral("NUMEROCOMPROBANTE")).size(7.5);
    d.field(26, 0, 18, 4.5, QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy")).size(7.5);
    d.field(44, 0, 18, 4.5, QStringLiteral("DOCUMENTO")).size(7.5);
    d.field(62, 0, xDb - 62, 4.5, QStringLiteral("DETALLE")).size(7.5);
    d.field(xDb, 0, a, 4.5, QStringLiteral("VALOR"), m).right().size(7.5).printWhen(esDebito);
    d.field(xCr, 0, a, 4.5, QStringLiteral("VALOR"), m).right().size(7.5).printWhen(
        [esDebito](const Rpt::Record &r) { return !esDebito(r); });
    d.field(xBase, 0, a, 4.5, QStringLiteral("BASEIVA"), m).right().size(7.5);
    d.field(xRete, 0, a, 4.5, QStringLiteral("VALORIVA"), m).right().size(7.5);

    Rpt::Band &fc = gCta.footer(6);
    fc.label(0, 0.5, 40, 5, QStringLiteral("TOTAL POR CUENTA ")).bold();
    fc.sum(xDb - 45, 0.5, 43, 5, neto, m).right().bold();
    fc.sum(xDb, 0.5, a, 5, debito, m).right().bold();
    fc.sum(xCr, 0.5, a, 5, credito, m).right().bold();
    fc.sum(xBase, 0.5, a, 5, QStringLiteral("BASEIVA"), m).right().bold();
    fc.sum(xRete, 0.5, a, 5, QStringLiteral("VALORIVA"), m).right().bold();

    Rpt::Band &fn = gNit.footer(8);
    fn.label(0, 1, 40, 5, QStringLiteral("TOTAL POR NIT ")).bold();
    fn.sum(xDb, 1, a, 5, debito, m).right().bold();
    fn.sum(xCr, 1, a, 5, credito, m).right().bold();

    Rpt::Band &sm = rep.summary(8);
    sm.line(0, 0.5, w, 0.5);
    sm.label(0, 1.5, 40, 5, QStringLiteral("TOTAL")).bold();
    sm.sum(xDb - 45, 1.5, 43, 5, neto, m).right().bold();
    sm.sum(xDb, 1.5, a, 5, debito, QStringLiteral("#,##0.00")).right().bold();
    sm.sum(xCr, 1.5, a, 5, credito, m).right().bold();
    return inf;
}

} // namespace FormatosDian
