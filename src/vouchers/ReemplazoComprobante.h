#pragma once
#include "VoucherWriter.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The generators that write a voucher over the one holding a typed number
// (zero-balance adjustment, statement closing, branch expense plan,
// spreadsheet import) replace without asking only a voucher they wrote
// themselves. Each generator says how it recognises its own voucher (from
// what it always writes); any other voucher goes only when the user says so.
// The check is made before the generator's transaction, with what is stored
// at that moment.
namespace ReemplazoComprobante {

// Asked with the question; true: replace. Left empty nothing is replaced.
using Confirmar = std::function<bool(const QString &pregunta)>;
// True when the stored voucher is one the generator wrote.
using EsPropio = std::function<bool(const Voucher &guardado)>;

// "RC 1 del 05/03/2026 por 1.000,00": type, number, date and debit total.
QString describir(const Voucher &v);

struct Decision
{
    bool ok = false;
    QString mensaje;   // the refusal, naming the voucher that would go
    explicit operator bool() const { return ok; }
};

// Nothing stored under (compania, tipo, numero), or the generator's own
// voucher: go ahead. Another voucher: confirmar is asked "El comprobante ...
// ya existe y no lo generó este proceso. ¿Desea reemplazarlo?"; without a
// confirmation the answer is a refusal that names it.
Decision revisar(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero,
                 const EsPropio &esPropio, const Confirmar &confirmar);

} // namespace ReemplazoComprobante
