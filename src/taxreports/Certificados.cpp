#include "Certificados.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Engine.h"
#include "Format.h"
#include "RecordSource.h"

#include <QHash>

#include <cmath>

namespace Certificados {

namespace {

QDateTime inicio(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
QDateTime finExclusivo(const QDate &d) { return QDateTime(d.addDays(1), QTime(0, 0)); }

struct Concepto
{
    QString codigo, descripcion, cuenta;
    double porcentaje = 0;
};

QVector<Concepto> conceptos(const QSqlDatabase &db, Clase clase)
{
    QVector<Concepto> r;
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT CODIGOCONCEPTO, DESCRIPCION, CUENTA, COALESCE(PORCENTAJE, 0) FROM CONCEPTO ORDER BY CODIGOCONCEPTO"));
    while (q.next()) {
        Concepto c{Db::text(q, 0), Db::text(q, 1), Db::text(q, 2), q.value(3).toDouble()};
        const QChar letra = c.codigo.isEmpty() ? QChar() : c.codigo.at(0).toUpper();
        const bool entra = clase == Clase::Retencion
                               ? (letra == QLatin1Char('R') || letra == QLatin1Char('I') || letra == QLatin1Char('C'))
                               : letra == QLatin1Char('H');
        if (entra && !c.cuenta.isEmpty())
            r.append(c);
    }
    return r;
}

QString periodoTexto(const Seleccion &s)
{
    const QString p = QStringLiteral("MMMM\"-\"d\"-\"yyyy");
    return Fmt::formatDate(p, s.desde) + QStringLiteral(" a ") + Fmt::formatDate(p, s.hasta);
}

} // namespace

QString textoConsignacion()
{
    return QStringLiteral(
        "IGUALMENTE CERTIFICAMOS QUE DICHOS VALORES FUERON CONSIGNADOS EN LA ADMINISTRACION DE IMPUESTOS NACIONALES.");
}

double base(double retencion, double porcentaje)
{
    if (porcentaje == 0)
        return 0;
    return Fmt::Trunc(Fmt::Round2(retencion * 100.0 / porcentaje));
}

void validar(const Seleccion &s)
{
    if (s.compania.trimmed().isEmpty())
        throw Db::DbError::forUser(QStringLiteral("Seleccione la compañía"), 0);
    if (!s.desde.isValid() || !s.hasta.isValid())
        throw Db::DbError::forUser(QStringLiteral("Las fechas del periodo no son válidas"), 0);
    if (s.hasta < s.desde)
        throw Db::DbError::forUser(QStringLiteral("La fecha final es anterior a la fecha inicial"), 0);
    if (s.nitHasta < s.nitDesde)
        throw Db::DbError::forUser(QStringLiteral("El Nit Final es menor que el Nit Inicial"), 0);
}

QVector<Linea> lineas(const QSqlDatabase &db, const Seleccion &s)
{
    validar(s);
    const QVector<Concepto> lista = conceptos(db, s.clase);
    QVector<Linea> r;
    if (lista.isEmpty())
        return r;
    // The first concept (by code) of each account names its lines.
    QHash<QString, Concepto> porCuenta;
    QStringList marcas;
    QVariantList valores{s.compania, inicio(s.desde), finExclusivo(s.hasta), s.nitDesde, s.nitHasta};
    for (const Concepto &c : lista)
        if (!porCuenta.contains(c.cuenta)) {
            porCuenta.insert(c.cuenta, c);
            marcas << QStringLiteral("?");
            valores << c.cuenta;
        }
    // A pair (NIT, account) makes a line when one of its credits is over 1;
    // the line certifies every credit of the period on the account.
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT M.NIT, M.CUENTA, SUM(COALESCE(M.VALORCREDITO, 0)),\n"
        "       MAX(CASE WHEN M.TIPO = 'C' AND M.VALOR > 1 THEN 1 ELSE 0 END)\n"
        "FROM MOVIMIENTOFISCAL M\n"
        "WHERE M.CODIGOCOMPANIA = ? AND M.FECHA >= ? AND M.FECHA < ? AND M.NIT BETWEEN ? AND ?\n"
        "  AND M.CUENTA IN (%1)\n"
        "GROUP BY M.NIT, M.CUENTA\n"
        "ORDER BY M.NIT, M.CUENTA").arg(marcas.join(QStringLiteral(", "))), valores);
    while (q.next()) {
        if (q.value(3).toInt() != 1)
            continue;
        Linea l;
        l.nit = q.value(0).toDouble();
        l.cuenta = Db::text(q, 1);
        l.retencion = q.value(2).toDouble();
        const Concepto c = porCuenta.value(l.cuenta);
        l.concepto = c.codigo;
        l.descripcion = c.descripcion;
        l.porcentaje = c.porcentaje;
        const bool honorarios = c.codigo.startsWith(QLatin1Char('H'), Qt::CaseInsensitive);
        if (c.porcentaje > 0) {
            l.monto = base(l.retencion, c.porcentaje);
            l.conMonto = s.reportaMonto;
            l.conRetencion = true;
            l.sumaAlTotal = true;
        } else if (!honorarios) {
            l.conRetencion = true;
            l.sumaAlTotal = true;
        } else {
            l.monto = l.retencion;
            l.conMonto = true;
        }
        r.append(l);
    }
    return r;
}

BalanceReports::Informe informe(const QSqlDatabase &db, const Seleccion &s)
{
    const QVector<Linea> ls = lineas(db, s);
    const bool retencion = s.clase == Clase::Retencion;

    QSqlQuery qc = Db::exec(db, QStringLiteral(
        "SELECT C.NOMBRE, C.NIT, C.DV, C.CERTIFICADO1, C.CERTIFICADO5, T.DIRECCION, T.TELEFONO, CI.NOMBRE\n"
        "FROM COMPANIA C\n"
        "   LEFT JOIN TERCEROS T ON (T.NIT = C.NIT)\n"
        "   LEFT JOIN CIUDADES CI ON (CI.CIUDAD = T.CODIGOCIUDAD)\n"
        "WHERE C.CODIGOCOMPANIA = ?"), {s.compania});
    if (!qc.next())
        throw Db::DbError::forUser(QStringLiteral("No existe la compañía %1").arg(s.compania), 0);
    const QString nombre = Db::text(qc, 0);
    const double nitCia = qc.value(1).toDouble();
    const QString dvCia = Db::text(qc, 2);
    const QString cierre = Db::blobText(qc, retencion ? 3 : 4);
    const QString dirCia = Db::text(qc, 5) + QStringLiteral(" - ") + Db::text(qc, 7);
    const QString telCia = Db::text(qc, 6);
    qc.finish();

    // The third parties' data, once each.
    struct Tercero { QString nombre, direccion, telefono, dv; };
    QHash<qint64, Tercero> terceros;
    for (const Linea &l : ls) {
        const qint64 k = qint64(std::llround(l.nit));
        if (terceros.contains(k))
            continue;
        QSqlQuery qt = Db::exec(db, QStringLiteral(
            "SELECT T.RAZONSOCIAL, T.DIRECCION, T.TELEFONO, T.DV, CI.NOMBRE FROM TERCEROS T\n"
            "   LEFT JOIN CIUDADES CI ON (CI.CIUDAD = T.CODIGOCIUDAD) WHERE T.NIT = ?"), {l.nit});
        Tercero t;
        if (qt.next())
            t = {Db::text(qt, 0), Db::text(qt, 1) + QStringLiteral(" - ") + Db::text(qt, 4), Db::text(qt, 2),
                 Db::text(qt, 3)};
        else
            t.direccion = QStringLiteral(" - ");
        terceros.insert(k, t);
    }

    const QString periodo = QString::number(s.periodo > 0 ? s.periodo : s.desde.year());
    QVector<QVariantMap> filas;
    for (const Linea &l : ls) {
        const Tercero t = terceros.value(qint64(std::llround(l.nit)));
        QVariantMap m;
        m.insert(QStringLiteral("NIT"), l.nit);
        m.insert(QStringLiteral("NITDV"), nitConDv(l.nit, t.dv));
        m.insert(QStringLiteral("NOMBRE"), t.nombre);
        m.insert(QStringLiteral("DIRECCION"), t.direccion);
        m.insert(QStringLiteral("TELEFONO"), t.telefono);
        m.insert(QStringLiteral("CONCEPTO"), l.descripcion);
        const bool honorarios = l.concepto.startsWith(QLatin1Char('H'), Qt::CaseInsensitive) && l.porcentaje == 0;
        m.insert(QStringLiteral("PORCENTAJE"), l.conMonto && !honorarios ? QString::number(l.porcentaje, 'g', 15)
                                                                          : QString());
        m.insert(QStringLiteral("MONTO"),
                 !l.conMonto ? QString()
                 : honorarios ? Fmt::formatFloat(QStringLiteral("#,##0.00"), l.monto)
                              : Fmt::formatFloat(QStringLiteral("#,##0."), l.monto));
        m.insert(QStringLiteral("RETENCION"),
                 l.conRetencion ? Fmt::formatFloat(QStringLiteral("#,##0."), l.retencion) : QString());
        m.insert(QStringLiteral("SUMA"), l.sumaAlTotal ? l.retencion : 0.0);
        m.insert(QStringLiteral("PARRAFO"),
                 retencion ? QStringLiteral("Que a la Compañia ") + t.nombre + QStringLiteral(" Durante El periodo de ")
                                 + periodo
                                 + QStringLiteral(" Se le Practico las Siguientes Retenciones de Acuerdo a los "
                                                  "Conceptos Estipulados : ")
                           : QStringLiteral("Que al señor (a) ") + t.nombre + QStringLiteral(" Durante El periodo de ")
                                 + periodo
                                 + QStringLiteral(" Se le realizaron pagos o abonos en cuenta  y Practicaron las "
                                                  "Siguientes Retenciones de Acuerdo a los Conceptos Estipulados : "));
        filas.append(m);
    }

    BalanceReports::Informe inf;
    inf.fuente = std::make_unique<Rpt::ListSource>(filas);
    Rpt::Report &rep = inf.report;
    const QString titulo = retencion ? QStringLiteral("CERTIFICADOS DE RETENCIONES")
                                     : QStringLiteral("CERTIFICADOS DE INGRESOS Y RETENCIONES");
    rep.setTitle(titulo);
    rep.setPaper(Rpt::Paper::Letter).setMargins(15, 15, 15, 15);
    rep.setFont(QStringLiteral("DejaVu Sans"), 9.5);
    const double w = rep.contentRectMm().width();

    Rpt::Band &ph = rep.pageHeader(36);
    ph.label(0, 0, w, 7, nombre).center().bold().size(13);
    ph.label(0, 8, w, 6, titulo).center().bold().size(11);
    ph.label(0, 15, w, 5, QStringLiteral("NIT ") + nitConDv(nitCia, dvCia)).center();
    ph.label(0, 21, w, 5, QStringLiteral("Dirección ") + dirCia).center();
    ph.label(0, 27, w, 5, QStringLiteral("Télefono ") + telCia).center();

    const double xPor = w * 0.50, xMonto = w * 0.62, xRet = w * 0.81;
    Rpt::Group &g = rep.group(QStringLiteral("NIT"));
    g.newPage();
    Rpt::Band &h = g.header(retencion ? 62 : 56);
    h.memo(0, 2, w, 10, QStringLiteral("PARRAFO"));
    h.label(0, 16, 22, 5, QStringLiteral("NIT")).bold();
    h.field(22, 16, w - 22, 5, QStringLiteral("NITDV"));
    h.label(0, 22, 22, 5, QStringLiteral("Nombre")).bold();
    h.field(22, 22, w - 22, 5, QStringLiteral("NOMBRE"));
    h.label(0, 28, 22, 5, QStringLiteral("Diorección")).bold();
    h.field(22, 28, w - 22, 5, QStringLiteral("DIRECCION"));
    h.label(0, 34, 22, 5, QStringLiteral("Telefono")).bold();
    h.field(22, 34, w - 22, 5, QStringLiteral("TELEFONO"));
    h.label(0, 40, 22, 5, QStringLiteral("Periodo ")).bold();
    h.label(22, 40, w - 22, 5, periodoTexto(s));
    double y = 47;
    if (retencion) {
        h.label(0, y, w, 5, QStringLiteral("RETENCIONES EFECTUADAS POR LOS SIGUIENTES CONCEPTOS :")).bold();
        y += 7;
    }
    h.label(0, y, xPor, 5, QStringLiteral("Concepto")).bold();
    if (s.reportaMonto) {
        h.label(xPor, y, xMonto - xPor, 5, QStringLiteral("Porcentaje")).right().bold();
        h.label(xMonto, y, xRet - xMonto, 5, QStringLiteral("Monto")).right().bold();
    }
    h.label(xRet, y, w - xRet, 5, QStringLiteral("Retención")).right().bold();
    h.line(0, y + 6, w, y + 6);

    Rpt::Band &d = rep.detail(5);
    d.field(0, 0, xPor, 5, QStringLiteral("CONCEPTO"));
    d.field(xPor, 0, xMonto - xPor, 5, QStringLiteral("PORCENTAJE")).right();
    d.field(xMonto, 0, xRet - xMonto, 5, QStringLiteral("MONTO")).right();
    d.field(xRet, 0, w - xRet, 5, QStringLiteral("RETENCION")).right();

    Rpt::Band &f = g.footer(s.firma ? 50 : 26);
    f.line(xRet, 1, w, 1);
    f.label(xMonto, 2, xRet - xMonto, 5, QStringLiteral("Total")).right().bold();
    f.sum(xRet, 2, w - xRet, 5, QStringLiteral("SUMA"), QStringLiteral("###,###.00")).right().bold();
    f.memo(0, 12, w, 10, [cierre](const Rpt::Record &) -> QVariant { return cierre; });
    if (s.firma) {
        f.label(0, 30, w, 5, QStringLiteral("ATENTAMENTE,"));
        f.label(0, 42, w, 5, nombre).bold();
    }
    return inf;
}

int escribir(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error)
{
    BalanceReports::Informe inf = informe(db, s);
    QSet<qint64> nits;
    for (const Linea &l : lineas(db, s))
        nits.insert(qint64(std::llround(l.nit)));
    if (nits.isEmpty()) {
        if (error)
            *error = QStringLiteral("No hay retenciones que certificar en el periodo y el rango de NIT");
        return -1;
    }
    if (!Rpt::renderToFile(inf.report, *inf.fuente, path, error))
        return -1;
    return int(nits.size());
}

QStringList textos(const QSqlDatabase &db, const QString &compania)
{
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT CERTIFICADO1, CERTIFICADO2, CERTIFICADO3, CERTIFICADO4, CERTIFICADO5 FROM COMPANIA "
        "WHERE CODIGOCOMPANIA = ?"), {compania});
    QStringList r;
    if (q.next())
        for (int i = 0; i < 5; ++i)
            r << Db::blobText(q, i);
    while (r.size() < 5)
        r << QString();
    return r;
}

void guardarTextos(const QSqlDatabase &db, const QString &compania, const QStringList &t)
{
    QVariantList v;
    for (int i = 0; i < 5; ++i)
        v << (i < t.size() ? t.at(i) : QString());
    v << compania;
    Db::Transaction tr(db);
    Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CERTIFICADO1 = ?, CERTIFICADO2 = ?, CERTIFICADO3 = ?, "
                                "CERTIFICADO4 = ?, CERTIFICADO5 = ? WHERE CODIGOCOMPANIA = ?"), v);
    tr.commit();
}

void ponerTexto(const QSqlDatabase &db, const QString &compania)
{
    const QString t = textoConsignacion();
    Db::Transaction tr(db);
    Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CERTIFICADO1 = ?, CERTIFICADO2 = ?, CERTIFICADO3 = ?, "
                                "CERTIFICADO4 = ? WHERE CODIGOCOMPANIA = ?"), {t, t, t, t, compania});
    tr.commit();
}

} // namespace Certificados
