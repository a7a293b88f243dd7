#include "RecibosYReport.h"

#include "RecibosY.h"

namespace RecibosYReport {

VoucherReport::Seleccion seleccion(const QSqlDatabase &db, const QString &compania, int numero)
{
    VoucherReport::Seleccion s;
    s.compania = compania;
    s.tipo = RecibosY::tipoRecibo(db, compania);
    s.desde = s.hasta = numero;
    return s;
}

Rpt::Report definicion(const QSqlDatabase &db, const QString &compania, int numero)
{
    return VoucherReport::definicion(db, seleccion(db, compania, numero));
}

std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const QString &compania, int numero)
{
    return VoucherReport::fuente(db, seleccion(db, compania, numero));
}

bool imprimir(const QSqlDatabase &db, const QString &compania, int numero, const QString &path, QString *error)
{
    return VoucherReport::imprimir(db, seleccion(db, compania, numero), path, error);
}

} // namespace RecibosYReport
