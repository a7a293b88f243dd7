/*
 * Books the monthly charges of the active FACTURACIONFIJA rows into one accounting voucher, adds
 * new rows, and builds the per-course slip report. Every read goes through kSelect and leer, so
 * activos, deCurso and the booking see the same columns in the same order. facturar takes the year
 * from COMPANIA, the voucher type from formulario, and the number and date from the two-digit
 * period. It then writes one debit and one credit line per student and hands the whole voucher to
 * VoucherWriter::reemplazar. nuevoAlumno reads the same imputation form, so a new row gets that
 * form's default accounts.
 */
#include "Pensiones.h"

#include "Database.h"
#include "Format.h"
#include "VoucherWriter.h"

#include <QSqlQuery>

namespace Pensiones {

namespace {

// The inner join keeps only rows whose NIT exists in TERCEROS and whose STATUS is 'A'. The text
// already holds WHERE and ends in a space, so callers append either ORDER BY or AND ... ORDER BY.
const QString kSelect = QStringLiteral(
    "SELECT F.CONSECUTIVO, F.CUENTAIVA, F.NIT, T.RAZONSOCIAL, F.DIRECCIONI, F.TELEFONOI, F.VALOR, F.CUENTADB, F.CUENTACR "
    "FROM FACTURACIONFIJA F JOIN TERCEROS T ON T.NIT = F.NIT WHERE F.STATUS = 'A' ");

// Column indexes 0 to 8 follow the SELECT list of kSelect. CUENTAIVA lands in curso.
QVector<Alumno> leer(QSqlQuery &q)
{
    QVector<Alumno> r;
    while (Db::next(q)) {
        Alumno a;
        a.consecutivo = q.value(0).toInt();
        a.curso = Db::text(q, 1);
        a.nit = Db::number(q, 2);
        a.nombre = Db::text(q, 3);
        a.direccion = Db::text(q, 4);
        a.telefono = Db::text(q, 5);
        a.valor = Db::number(q, 6);
        a.cuentaDb = Db::text(q, 7);
        a.cuentaCr = Db::text(q, 8);
        r.append(a);
    }
    return r;
}

// Accepts only exactly two characters that parse as 1..12 after trimming. For example, "07" gives
// 7, while "7" and "13" both throw Inmuebles::Error.
int mes(const QString &periodo)
{
    const Fmt::Parsed p = Fmt::parseInteger(periodo.trimmed(), 1, 12);
    if (!p.ok || periodo.trimmed().size() != 2)
        throw Inmuebles::Error(QStringLiteral("El periodo debe ser un mes de \"01\" a \"12\": '%1'").arg(periodo));
    return int(p.value);
}

} // namespace

Formulario formulario(const QSqlDatabase &db, const QString &compania, int item)
{
    // With item 0 the condition "? = 0" is true for every row, so FIRST 1 with ORDER BY ITEM picks
    // the company's lowest item. Any other item matches only itself.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 1 ITEM, TIPOCOMPROBANTE, CUENTADB, CUENTACR, DESCRIPCION "
                                              "FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND TIPO = 'C' "
                                              "AND (ITEM = ? OR ? = 0) ORDER BY ITEM"),
                           {compania, item, item});
    if (!Db::next(q))
        throw Inmuebles::Error(QStringLiteral("No hay formulario de imputación de facturas (TIPO C) para la compañía %1")
                                   .arg(compania));
    Formulario f;
    f.item = q.value(0).toInt();
    f.tipoComprobante = Db::text(q, 1);
    f.cuentaDb = Db::text(q, 2);
    f.cuentaCr = Db::text(q, 3);
    f.descripcion = Db::text(q, 4);
    // A form without a voucher type is refused here because facturar uses it as the voucher's
    // tipo.
    if (f.tipoComprobante.isEmpty())
        throw Inmuebles::Error(QStringLiteral("El formulario %1 no tiene tipo de comprobante").arg(f.descripcion));
    return f;
}

QVector<Alumno> activos(const QSqlDatabase &db)
{
    QSqlQuery q = Db::exec(db, kSelect + QStringLiteral("ORDER BY F.CONSECUTIVO"));
    return leer(q);
}

QVector<Alumno> deCurso(const QSqlDatabase &db, const QString &curso)
{
    QSqlQuery q = Db::exec(db, kSelect + QStringLiteral("AND F.CUENTAIVA = ? ORDER BY T.RAZONSOCIAL"), {curso});
    return leer(q);
}

int numeroPeriodo(const QString &periodo, int ano)
{
    const int m = mes(periodo);
    return ano * 100 + m;
}

QDate fechaPeriodo(const QString &periodo, int ano)
{
    return QDate(ano, mes(periodo), 5);
}

QString textoPeriodo(const QString &periodo, int ano)
{
    return Fmt::monthName(fechaPeriodo(periodo, ano).month()) + QStringLiteral(" De ") + QString::number(ano);
}

Resultado facturar(const QSqlDatabase &db, int usuario, const QString &compania, const QString &periodo, int formularioItem)
{
    // An unknown company yields empty text and throws. A non-numeric ANO becomes 0 through toInt
    // and then fails the 1900..9999 check.
    const QString anoTexto = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                                      {compania}));
    if (anoTexto.isEmpty())
        throw Inmuebles::Error(QStringLiteral("No existe la compañía %1").arg(compania));
    const int ano = anoTexto.toInt();
    if (ano < 1900 || ano > 9999)
        throw Inmuebles::Error(QStringLiteral("La vigencia de la compañía %1 no es un año: '%2'").arg(compania, anoTexto));
    const Formulario f = formulario(db, compania, formularioItem);
    Resultado r;
    r.tipo = f.tipoComprobante;
    // For period "12" and year 2024, the voucher number is 202412 and its date is 5 December 2024.
    // Both are returned in r.
    r.numero = numeroPeriodo(periodo, ano);
    r.fecha = fechaPeriodo(periodo, ano);
    Voucher v;
    v.compania = compania;
    v.tipo = r.tipo;
    v.numero = r.numero;
    v.fecha = QDateTime(r.fecha, QTime(0, 0));
    const QString mesTexto = QStringLiteral(" ") + Fmt::monthName(r.fecha.month()) + QStringLiteral(" De ")
                             + QString::number(ano);
    // The same number text goes into documento and documento1 of every line.
    const QString documento = QString::number(r.numero);
    // Each student gives a balanced pair: a debit to cuentaDb and a credit to cuentaCr for the
    // same valor. Both lines carry the payer's NIT and the course as cost centre, so r.total sums
    // one side only. The detail reads "Pension Diciembre De 2024 " followed by the payer's name.
    for (const Alumno &a : activos(db)) {
        const QString detalle = QStringLiteral("Pension") + mesTexto + QStringLiteral(" ") + a.nombre;
        for (VoucherLine l : {VoucherLine::debito(a.cuentaDb, a.valor, detalle), VoucherLine::credito(a.cuentaCr, a.valor, detalle)}) {
            l.nit = a.nit;
            l.documento = documento;
            l.documento1 = documento;
            l.centroCosto = a.curso;
            v.lineas.append(l);
        }
        ++r.alumnos;
        r.total += a.valor;
    }
    // The voucher goes to reemplazar even when no student is active, in which case it has no lines
    // and r.alumnos is 0.
    VoucherWriter(db, usuario).reemplazar(v);
    return r;
}

int nuevoAlumno(const QSqlDatabase &db, const QString &compania, double nit, double valor, const QString &curso)
{
    // The form is read once, outside the retry loop. Only its two accounts are stored with the new
    // row.
    const Formulario f = formulario(db, compania);
    // Each attempt opens its own transaction and rereads MAX(CONSECUTIVO)+1. A Db::DbError with
    // SQL code -803 is retried until intento reaches 5, which allows at most six attempts. Any
    // other error, or a sixth failure, is rethrown.
    for (int intento = 0;; ++intento) {
        try {
            Db::Transaction t(db);
            const int n = Db::scalar(db, QStringLiteral("SELECT MAX(CONSECUTIVO)CSC FROM FACTURACIONFIJA")).toInt() + 1;
            Db::exec(db, QStringLiteral("INSERT INTO FACTURACIONFIJA (CONSECUTIVO, NIT, VALOR, CUENTAIVA, CUENTADB, CUENTACR, "
                                        "STATUS, FECHAGRABACION) VALUES (?, ?, ?, ?, ?, ?, 'A', ?)"),
                     {n, nit, valor, curso, f.cuentaDb, f.cuentaCr, QDateTime::currentDateTime()});
            t.commit();
            return n;
        } catch (const Db::DbError &e) {
            if (intento >= 5 || e.sqlCode() != -803)
                throw;
        }
    }
}

// Rows come from deCurso, so the slips follow the payer's name within the course. Each row carries
// only the course, the name and the value.
BalanceReports::Informe boletas(const QSqlDatabase &db, const QString &curso, const QString &periodo,
                                const QString &comentario)
{
    QVector<QVariantMap> filas;
    for (const Alumno &a : deCurso(db, curso))
        filas.append(QVariantMap{{QStringLiteral("CURSO"), a.curso}, {QStringLiteral("NOMBRE"), a.nombre},
                                 {QStringLiteral("VALOR"), a.valor}});
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("Bolantes"));
    rep.setPaper(Rpt::Paper::Letter).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    Rpt::Band &d = rep.detail(46);
    d.rect(0, 0, 196, 44);
    d.label(2, 2, 20, 5, QStringLiteral("Curso")).bold();
    d.field(22, 2, 40, 5, QStringLiteral("CURSO"));
    d.label(2, 8, 20, 5, QStringLiteral("Alumno")).bold();
    d.field(22, 8, 120, 5, QStringLiteral("NOMBRE"));
    d.label(2, 14, 20, 5, QStringLiteral("PERIODO")).bold();
    // The period heading and the comment are fixed labels, identical on every slip, unlike the
    // per-row fields.
    d.label(22, 14, 80, 5, periodo);
    d.label(120, 14, 20, 5, QStringLiteral("Valor")).bold();
    d.field(140, 14, 50, 5, QStringLiteral("VALOR"), QStringLiteral("###,###.00")).right();
    d.label(2, 21, 190, 20, comentario).wrap();
    // The report is returned with its data source in inf.fuente, and the caller hands both to the
    // preview.
    inf.fuente = std::make_unique<Rpt::ListSource>(filas);
    return inf;
}

} // namespace Pensiones
