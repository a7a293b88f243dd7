#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// What the cash-receipt windows share: their messages, questions, number
// prompt and previews, replaceable by tests.
namespace RecibosUi {

extern std::function<void(QWidget *, const QString &)> mostrar;
extern std::function<bool(QWidget *, const QString &)> confirmar;
extern std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;
// A text typed by the user ("Cambia Consecutivo" / "Número Recibo de Caja");
// false when cancelled.
extern std::function<bool(QWidget *, const QString &titulo, const QString &rotulo, QString *texto)> pedirTexto;

QSqlDatabase db();
QString monto(double valor);    // "###,###.00"

// Asks the receipt number; 0 when cancelled, -1 after "Ingrese Un Número Valido".
int pedirNumero(QWidget *parent);

inline const QString kNumeroInvalido = QStringLiteral("Ingrese Un Número Valido");
inline const QString kConfirmaAnular = QStringLiteral("Realmente Quiere Anularlo ?");

} // namespace RecibosUi
