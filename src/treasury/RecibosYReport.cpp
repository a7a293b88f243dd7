/*
 * Builds the receipt selection for one company and receipt number, taking its type from
 * RecibosY::tipoRecibo, and passes that selection to the general RecibosReport functions to get
 * the report definition, the record source or a printed file.
 */
#include "RecibosYReport.h"

#include "RecibosY.h"

namespace RecibosYReport {

RecibosReport::Seleccion seleccion(const QSqlDatabase &db, const QString &compania, int numero)
{
    RecibosReport::Seleccion s;
    s.compania = compania;
    s.tipo = RecibosY::tipoRecibo(db, compania);
    s.numero = numero;
    return s;
}

Rpt::Report definicion(const QSqlDatabase &db, const QString &compania, int numero)
{
    return RecibosReport::definicionRecibo(db, seleccion(db, compania, numero));
}

std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const QString &compania, int numero)
{
    return RecibosReport::fuenteRecibo(db, seleccion(db, compania, numero));
}

bool imprimir(const QSqlDatabase &db, const QString &compania, int numero, const QString &path, QString *error)
{
    const RecibosReport::Seleccion s = seleccion(db, compania, numero);
    // An empty type means the company has no receipt type, so printing stops with its own message
    // instead of asking for an untyped receipt.
    if (s.tipo.isEmpty()) {
        if (error)
            *error = QStringLiteral("La compañía %1 no tiene tipo de comprobante para los recibos de caja").arg(compania);
        return false;
    }
    return RecibosReport::imprimirRecibo(db, s, path, error);
}

} // namespace RecibosYReport
