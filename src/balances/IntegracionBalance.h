#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The consolidation of another company's balance (TFrmIntegraBalance): the
// prepared BALANCES of a company of another database are added, account by
// account, into the current company's BALANCES. Running it twice adds the
// other balance twice.
namespace IntegracionBalance {

struct Compania
{
    QString codigo;
    QString nombre;
};

// The companies of the other database.
QVector<Compania> companias(const QSqlDatabase &otra);

struct Resultado
{
    int sumadas = 0;      // accounts the current company already had
    int agregadas = 0;    // accounts inserted
};

// One transaction on the current database. Throws Db::DbError.
Resultado integrar(const QSqlDatabase &actual, const QString &compania, const QSqlDatabase &otra,
                   const QString &otraCompania);

// "TERMINO CORECTAMENTE!!!!! Esta Operacion no se debe \" REPETIR \""
QString mensajeTermino();

} // namespace IntegracionBalance
