#pragma once
#include <QImage>
#include "RecordSource.h"
#include "Report.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>

// The printed accounting voucher ("Informe de comprobantes"): one voucher or
// a range of numbers of one type, or the vouchers of a date range; and the
// list of the numbers used in the company's working year. The windows show
// these in the preview; corvela-cli writes them to files.
namespace VoucherReport {

// The heading of a printed voucher or receipt: the company's name and NIT,
// the voucher type's description and the installation's logo.
struct Empresa
{
    QString nombre;
    QString nit;
    QString tipoDescripcion;
    QImage logo;
};
Empresa leerEmpresa(const QSqlDatabase &db, const QString &compania, const QString &tipo);

struct Seleccion
{
    QString compania;
    QString tipo;
    int desde = 0;             // numbers from .. to (by number)
    int hasta = 0;
    bool porFecha = false;     // the date-range variant
    QDate fechaDesde;
    QDate fechaHasta;
};

// TFrmComprobantesRpt (by numbers) / TFrmComprobantesRpt1 (by dates): one
// group per voucher, each on its own page: company, logo, type and period;
// number, date and third party; the lines; totals with "Ok!" or "(*)",
// "Son : " and the debit total in words, who recorded it, the signature
// boxes and the voucher's disclosures.
Rpt::Report definicion(const QSqlDatabase &db, const Seleccion &s);
// The lines of the selection with everything the bands print.
std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const Seleccion &s);

// TFrmComprobantesRptT, "COMPROBANTE CONTABLE": the petty-cash receipt strip.
// The same bands as the voucher print (company, voucher number, date and
// third party, the lines, totals with "Ok!" or "(*)", "Son : ", who recorded
// it, signatures, disclosures) without the foreign-currency block, on a
// narrow roll page, each line's texts stacked above its amount.
Rpt::Report definicionTirilla(const QSqlDatabase &db, const Seleccion &s);
bool imprimirTirilla(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error = nullptr);

// TFrmComprobantesDRpt, "Informe de comprobantes Detallado": the vouchers of
// the type dated in the company's working year (COMPANIA.ANO).
Rpt::Report definicionUsados(const QSqlDatabase &db, const QString &compania, const QString &tipo);
std::unique_ptr<Rpt::RecordSource> fuenteUsados(const QSqlDatabase &db, const QString &compania, const QString &tipo);

// Writes the selection to a file whose extension chooses the format (.pdf,
// .txt, .html, .png). False with a Spanish message on failure, also when the
// selection holds no voucher.
bool imprimir(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error = nullptr);

// The export of a print by numbers: "Listado.txt" in the Tarvo folder, the
// printed texts of each line separated by tabs; overwritten every time.
QString exportarListado(const QSqlDatabase &db, const Seleccion &s, QString *error = nullptr);

// "Enero-2026" ... "Diciembre-2026".
QString periodo(const QDate &fecha);
// "###,###." + "-" + check digit + " " + name, or "Nit No Existe En Terceros".
QString terceroTexto(double nit, const QString &razonSocial, bool existe);

} // namespace VoucherReport
