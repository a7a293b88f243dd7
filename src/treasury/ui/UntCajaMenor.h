#pragma once
#include "CajaMenor.h"
#include "RecordSource.h"
#include "Report.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <memory>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;

// What the petty-cash windows share: their messages and questions (tests
// replace them) and how a report is shown.
namespace CajaMenorUi {

extern std::function<void(QWidget *, const QString &)> mostrar;
extern std::function<bool(QWidget *, const QString &)> confirmar;
extern std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;

QSqlDatabase db();

} // namespace CajaMenorUi

// "Movimiento de  Caja Menor" (program 52): the company the movements are
// posted for ("Facturado a Nombre de :"), the concept, the cash account and
// the date; the cash balance and the next voucher number; ">> &Siguiente"
// opens the movement. Balance, number and posting all use the company
// chosen here (initially the selected company of the main window).
class TFrmCajaMenor : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCajaMenor(QWidget *parent = nullptr);

    QComboBox *compania() const { return m_compania; }
    QComboBox *concepto() const { return m_concepto; }
    QComboBox *cuenta() const { return m_cuenta; }
    QCalendarWidget *calendario() const { return m_calendario; }
    QLabel *saldo() const { return m_saldo; }
    QLabel *consecutivo() const { return m_consecutivo; }
    QPushButton *siguiente() const { return m_siguiente; }

    QString companiaActual() const;
    int conceptoActual() const;
    QString cuentaActual() const;
    double saldoActual() const { return m_valorSaldo; }

    // Recomputes the balance and the number shown.
    void refrescar();
    // ">> &Siguiente": the balance again, then the movement window (modal).
    void abrirMovimiento();
    // "Parametros" > "Cuentas".
    void abrirCuentas();

private:
    void cargar();

    QSqlDatabase m_db;
    QComboBox *m_compania = nullptr;
    QComboBox *m_concepto = nullptr;
    QComboBox *m_cuenta = nullptr;
    QCalendarWidget *m_calendario = nullptr;
    QLabel *m_saldo = nullptr;
    QLabel *m_consecutivo = nullptr;
    QPushButton *m_siguiente = nullptr;
    QVector<CajaMenor::Concepto> m_conceptos;
    double m_valorSaldo = 0;
};
