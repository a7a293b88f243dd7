#pragma once
#include "Report.h"
#include "RecordSource.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// What the egress windows share: their messages, questions and typed answers
// (tests replace them) and how a report is shown.
namespace TesEgresos {

extern std::function<void(QWidget *, const QString &)> mostrar;
extern std::function<bool(QWidget *, const QString &)> confirmar;
// Asks for a text (title, label, initial value); false when cancelled.
extern std::function<bool(QWidget *, const QString &, const QString &, QString *)> pedirTexto;
extern std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;

QSqlDatabase db();
QString monto(double valor);                 // "###,###.00"
QString nit(double valor);                   // "###,###."
QString nombreTercero(QSqlDatabase db, double nit);

} // namespace TesEgresos

// "Generacion de Egresos": the company's pending payment authorisations; an
// egress is built for the beneficiary and bank account of the one under the
// cursor.
class TFrmTesEgresos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesEgresos(QWidget *parent = nullptr);

    QString compania() const;
    void seleccionarCompania(const QString &codigo);
    void moverCompania(int paso);
    QString tipo() const;                    // the chosen disbursement voucher type
    void elegirTipo(const QString &codigo);

    QTableWidget *grid() const { return m_grid; }
    int solicitudActual() const;             // 0 when the list is empty
    QString textoAnterior() const;           // "Nùmero Egreso Anterior" as shown
    void seleccionarSolicitud(int consecutivo);

    void leer();
    void siguiente();                        // ">> &Siguente"
    void borrarActual();                     // double click on the list
    void reimprimir();
    void consultaCheques();
    void relacion();
    void anula();
    void cambioDatos();

private:
    void leerTipos();

    QSqlDatabase m_db;
    QStringList m_companias;
    int m_compania = -1;
    QLabel *m_nombreCompania = nullptr;
    QLabel *m_anterior = nullptr;            // "Nùmero Egreso Anterior": Generador::ultimoEgreso
    QComboBox *m_tipos = nullptr;
    QTableWidget *m_grid = nullptr;
};
