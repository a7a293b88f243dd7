#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QSqlTableModel;
class QTableView;
class QTableWidget;

// What the windows of the payment documents share: their messages,
// questions and previews (tests replace them), the date question of a new
// document and the company navigator.
namespace PagosUi {

extern std::function<void(QWidget *, const QString &)> mostrar;
extern std::function<bool(QWidget *, const QString &)> confirmar;
extern std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;
// The calendar: true with the chosen date in *fecha.
extern std::function<bool(QWidget *, QDate *fecha)> pedirFecha;

QSqlDatabase db();
QString monto(double valor);    // "###,###.00"
QString nit(double valor);      // "###,###."

// "Ese Documento es de Fecha <dd mmm yyyy> Quiere Cambiar La Fecha ?": Yes
// opens the calendar. Returns the document's date (today when unchanged).
QDate fechaDocumento(QWidget *parent, const QDate &hoy);

// Saves the pending edits of a grid's model in one transaction; a refusal
// is shown, the edits are undone and false returned. `antesDeEscribir` runs
// inside the transaction before any row is written (new rows take their
// numbers there).
bool guardar(QWidget *parent, QSqlTableModel *modelo, const QString &duplicado = {},
             const std::function<void()> &antesDeEscribir = {});
// A row the model will insert at its next save.
bool esNueva(const QSqlTableModel *modelo, int fila);

// A read-only grid of rows; the columns fit their content.
void llenar(QTableWidget *grid, const QList<QStringList> &filas, const QList<int> &aDerecha = {});
QTableWidget *nuevaLista(const QStringList &titulos, QWidget *parent);

// The look-ups, as replaceable calls; false when nothing was chosen.
// The account search: posting accounts only, or also summary accounts.
extern std::function<bool(QWidget *, bool soloMovimiento, QString *cuenta)> buscarCuenta;
extern std::function<bool(QWidget *, double *nit)> buscarTercero;
extern std::function<bool(QWidget *, QString *centro)> buscarCentroCosto;
// Plate, internal number and the owner's NIT.
extern std::function<bool(QWidget *, QString *placa, int *interno, double *nit)> buscarVehiculo;

// "Seleccione Cuenta De Pago" (UntPagosPaso1Cuenta): the posting account
// chosen under a payment type's expense account; empty when cancelled.
extern std::function<QString(QWidget *, const QString &prefijo)> elegirCuentaPago;

} // namespace PagosUi

// The companies of the database with "|<", "<", ">", ">|" and the selected
// company's name; follows the company chosen in the main window.
class NavegadorCompania : public QWidget
{
    Q_OBJECT
public:
    explicit NavegadorCompania(QWidget *parent = nullptr);
    QString compania() const;
    void seleccionar(const QString &codigo);
    void mover(int paso);   // -2 first, -1 previous, 1 next, 2 last

signals:
    void cambio(const QString &codigo);

private:
    QStringList m_companias;
    int m_actual = -1;
    QLabel *m_nombre = nullptr;
};
