#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <stdexcept>

// A refused input of the balance windows or commands, with its Spanish text.
class BalanceError : public std::runtime_error
{
public:
    explicit BalanceError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// The period of a balance ("Datos Correctos"): a range of months of the
// company's working year and the parameters the preparation and the views
// read from the company row.
struct PeriodoBalance
{
    int ano = 0;
    int mesInicial = 0;
    int mesFinal = 0;
    bool conCierre = false;
    bool esfa = false;

    QDate fechaInicio;   // day 1 of the first month
    QDate fechaFin;      // last day of the last month (= fechaInicio for ESFA)
    QDate fechaCorte;    // 1 January of the year that follows the range's last day
    QString cierre;      // the year when the range ends in December "con cierre", else "0000"
    QString texto;       // "Enero A Marzo De 2015"

    // Throws BalanceError for a month outside 1..12, a final month before the
    // first one or a year that is not a year.
    static PeriodoBalance calcular(int ano, int mesInicial, int mesFinal, bool conCierre = false, bool esfa = false);
    // The same for the company's working year (COMPANIA.ANO).
    static PeriodoBalance deCompania(const QSqlDatabase &db, const QString &compania, int mesInicial, int mesFinal,
                                     bool conCierre = false, bool esfa = false);

    bool unMes() const { return mesInicial == mesFinal; }
    QString periodoTexto() const { return QStringLiteral("%1").arg(mesFinal, 2, 10, QLatin1Char('0')); }

    // "Enero ", "Febrero " ... "Diciembre " (with the blank the label keeps).
    static QString nombreMes(int mes);

    // Writes FECHAINICIO, FECHAFIN, FECHACORTE and CIERRE into the company
    // row (in the caller's transaction, if any).
    void escribir(const QSqlDatabase &db, const QString &compania) const;
};

// The company's working year (COMPANIA.ANO); throws BalanceError when the
// company does not exist or has no valid year.
int anoDeCompania(const QSqlDatabase &db, const QString &compania);
// COMPANIA.ULTIMOBALANCE: the label of the balance prepared last.
QString ultimoBalance(const QSqlDatabase &db, const QString &compania);

// A company as the balance windows list it.
struct CompaniaBalance
{
    QString codigo;
    QString nombre;
    double nit = 0;
    QString ano;
    QDate fechaInicio;
    QDate fechaFin;
    QString ultimoBalance;
};
QVector<CompaniaBalance> companiasBalance(const QSqlDatabase &db);   // ordered by name
