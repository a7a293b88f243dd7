#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The open documents of an account kept by document (payables 'A',
// receivables 'B') for one third party, read from the views CARTERA (local
// currency) and CARTERAOM (foreign currency).
struct DocumentoAbierto
{
    QString documento;
    double valorDb = 0;
    double valorCr = 0;
    double saldo = 0;       // debit minus credit
    double saldoOm = 0;     // the same in the foreign currency (CARTERAOM)
    QDate fecha;            // first line of the document on the side of its balance
};

namespace OpenDocuments {

// Creates the views when the database lacks them.
void asegurarVistas(const QSqlDatabase &db);

// Documents whose balance is not zero at 2 decimals, ordered by document.
QVector<DocumentoAbierto> listar(const QSqlDatabase &db, const QString &compania, const QString &cuenta, double nit,
                                 bool otraMoneda);

} // namespace OpenDocuments
