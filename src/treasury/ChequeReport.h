#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

// The cheque and its disbursement voucher on one sheet ("Reimprimir
// Cheques"): the cheque band (amount in words, the star-filled amount, the
// cheque date, the beneficiary) over the voucher's lines, on one of the
// pre-printed forms of the banks.
namespace ChequeReport {

enum class Formato {
    SinLogoMediaPagina,   // "Sin Logo Media Pagina " (half sheet)
    HojaSinLogo,          // "Hoja sin Logo Cheque" (the standard layout)
    FormasBanco,          // "Formas Banco"
    BancoGanadero,        // "Banco Ganadero"
    BancoBogota,          // "Banco Bogotá"
    Davivienda,           // "Davivienda"
    BancoOccidente,       // "Banco Occidente"
    Appenzell,            // "Appenzell"
};

// The options of "Tipo de Cheque", in the order of Formato.
QStringList nombresFormatos();
QString nombre(Formato f);
// The layout named (exactly as nombresFormatos() gives it, or without the
// blanks around it and case-insensitive); false when none is.
bool formatoPorNombre(const QString &texto, Formato *f);

struct Seleccion
{
    QString compania;
    QString tipo;                 // the disbursement voucher's type
    int egreso = 0;               // EGRESOS.NUMEROEGRESO = the voucher's number
    Formato formato = Formato::HojaSinLogo;
    // "Egreso Actualizado": the lines come from the voucher; cleared, the bank
    // forms read MOVIMIENTOCONTABLE_TES instead.
    bool egresoActualizado = true;
    int usuarioActual = 0;        // who prints (the footer's "Impreso Por")
};

// The egress with its lines, every record carrying the cheque's fields.
// Empty when the egress does not exist.
std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const Seleccion &s);
Rpt::Report definicion(const QSqlDatabase &db, const Seleccion &s);

// The voucher type of an egress when the caller does not know it: the
// company's disbursement type (TIPEGRESOS) when an egress of that type has
// the number, else the only type whose egress does. Empty when none or more
// than one does.
QString tipoDelEgreso(const QSqlDatabase &db, const QString &compania, int egreso);

// Writes the cheque to a file (.pdf, .txt, .html, .png). False with a Spanish
// message: "Egreso No Existe" when there is no such egress.
bool imprimir(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error = nullptr);

} // namespace ChequeReport
