#include "ValidaPeriodo.h"

#include "Database.h"

namespace {

const char *const kMonths[12] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                 "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

const QString kDots = QStringLiteral(" Ya Cerrado ..........");

} // namespace

QStringList PeriodoCompania::columnasCierre()
{
    QStringList columns;
    for (const char *m : kMonths)
        columns << QStringLiteral("CIERRE") + QLatin1String(m);
    return columns;
}

QString ValidaPeriodo(const QDate &fecha, const PeriodoCompania &periodo)
{
    QString result = kPeriodoOk;
    if (!fecha.isValid() || QString::number(fecha.year()) != periodo.ano.trimmed())
        return QStringLiteral("Año") + kDots;
    const int month = fecha.month() - 1;
    if (periodo.cierres.at(month).trimmed() == QLatin1String("S")) {
        const QString name = QLatin1String(kMonths[month]);
        result = name.left(1) + name.mid(1).toLower() + kDots;
    }
    return result;
}

PeriodoCompania leerPeriodoCompania(const QSqlDatabase &db, const QString &codigoCompania)
{
    PeriodoCompania p;
    const QStringList columns = PeriodoCompania::columnasCierre();
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT ANO, %1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?")
                               .arg(columns.join(QStringLiteral(", "))),
                           {codigoCompania});
    if (Db::next(q)) {
        p.ano = Db::text(q, 0);
        for (int i = 0; i < 12; ++i)
            p.cierres[i] = Db::text(q, i + 1);
    }
    return p;
}

QString ValidaPeriodo(const QSqlDatabase &db, const QString &codigoCompania, const QDate &fecha)
{
    return ValidaPeriodo(fecha, leerPeriodoCompania(db, codigoCompania));
}
