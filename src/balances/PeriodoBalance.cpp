#include "PeriodoBalance.h"

#include "Database.h"

PeriodoBalance PeriodoBalance::calcular(int ano, int mesInicial, int mesFinal, bool conCierre, bool esfa)
{
    if (ano < 1900 || ano > 9998)
        throw BalanceError(QStringLiteral("La vigencia %1 no es un año válido").arg(ano));
    if (mesInicial < 1 || mesInicial > 12)
        throw BalanceError(QStringLiteral("El Periodo Inicial debe estar entre 01 y 12"));
    if (mesFinal < 1 || mesFinal > 12)
        throw BalanceError(QStringLiteral("El Periodo Final debe estar entre 01 y 12"));
    if (mesFinal < mesInicial)
        throw BalanceError(QStringLiteral("El Periodo Final no puede ser anterior al Periodo Inicial"));

    PeriodoBalance p;
    p.ano = ano;
    p.mesInicial = mesInicial;
    p.mesFinal = mesFinal;
    p.conCierre = conCierre;
    p.esfa = esfa;
    p.fechaInicio = QDate(ano, mesInicial, 1);
    const QDate siguiente = mesFinal == 12 ? QDate(ano + 1, 1, 1) : QDate(ano, mesFinal + 1, 1);
    p.fechaFin = siguiente.addDays(-1);
    p.fechaCorte = QDate(mesFinal == 12 ? ano + 1 : ano, 1, 1);
    p.cierre = (mesFinal == 12 && conCierre) ? QString::number(ano) : QStringLiteral("0000");
    p.texto = nombreMes(mesInicial);
    if (mesFinal != mesInicial)
        p.texto += QStringLiteral("A ") + nombreMes(mesFinal);
    p.texto += QStringLiteral("De ") + QString::number(ano);
    // The opening statement of financial position: the balance as at the first day.
    if (esfa)
        p.fechaFin = p.fechaInicio;
    return p;
}

PeriodoBalance PeriodoBalance::deCompania(const QSqlDatabase &db, const QString &compania, int mesInicial,
                                          int mesFinal, bool conCierre, bool esfa)
{
    return calcular(anoDeCompania(db, compania), mesInicial, mesFinal, conCierre, esfa);
}

QString PeriodoBalance::nombreMes(int mes)
{
    static const char *const nombres[] = {"Enero ", "Febrero ", "Marzo ", "Abril ", "Mayo ", "Junio ", "Julio ",
                                          "Agosto ", "Septiembre ", "Octubre ", "Noviembre ", "Diciembre "};
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nombres[mes - 1]) : QString();
}

void PeriodoBalance::escribir(const QSqlDatabase &db, const QString &compania) const
{
    Db::exec(db, QStringLiteral("UPDATE COMPANIA SET FECHAINICIO = ?, FECHAFIN = ?, FECHACORTE = ?, CIERRE = ? "
                                "WHERE CODIGOCOMPANIA = ?"),
             {QDateTime(fechaInicio, QTime(0, 0)), QDateTime(fechaFin, QTime(0, 0)),
              QDateTime(fechaCorte, QTime(0, 0)), cierre, compania});
}

int anoDeCompania(const QSqlDatabase &db, const QString &compania)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania});
    if (!Db::next(q))
        throw BalanceError(QStringLiteral("No existe la compañía %1").arg(compania));
    bool ok = false;
    const int ano = Db::text(q, 0).toInt(&ok);
    if (!ok || ano < 1900)
        throw BalanceError(QStringLiteral("La compañía %1 no tiene una vigencia (año) válida").arg(compania));
    return ano;
}

QString ultimoBalance(const QSqlDatabase &db, const QString &compania)
{
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT ULTIMOBALANCE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                    {compania}));
}

QVector<CompaniaBalance> companiasBalance(const QSqlDatabase &db)
{
    QVector<CompaniaBalance> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE, NIT, ANO, FECHAINICIO, FECHAFIN, "
                                              "ULTIMOBALANCE FROM COMPANIA ORDER BY NOMBRE, CODIGOCOMPANIA"));
    while (Db::next(q))
        out.append({Db::text(q, 0), Db::text(q, 1), Db::number(q, 2), Db::text(q, 3), q.value(4).toDate(),
                    q.value(5).toDate(), Db::text(q, 6)});
    return out;
}
