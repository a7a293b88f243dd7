#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>

class NavegadorCompania;

class QComboBox;
class QLabel;
class QLineEdit;

// What the windows of the receivables-table receipts share: their messages,
// questions, typed answers, account search and previews (tests replace them).
namespace TesRcY {

extern std::function<void(QWidget *, const QString &)> mostrar;
extern std::function<bool(QWidget *, const QString &)> confirmar;
// Asks for a text (title, label, initial value); false when cancelled.
extern std::function<bool(QWidget *, const QString &, const QString &, QString *)> pedirTexto;
extern std::function<bool(QWidget *, QString *)> buscarCuenta;
extern std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;

QSqlDatabase db();
QString monto(double valor);   // "###,###.00"
// Runs `f` when `w` is double-clicked.
void alDobleClic(QWidget *w, std::function<void()> f);

} // namespace TesRcY

// "Recibos de Caja" (program 56): company and cash box; the last receipt
// number (double-click changes it); building, voiding and reprinting receipts.
class TFrmTesRcY : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesRcY(QWidget *parent = nullptr);

    QString compania() const;
    void seleccionarCompania(const QString &codigo);
    void moverCompania(int paso);
    QString caja() const;
    void elegirCaja(const QString &codigo);
    QLineEdit *consecutivo() const { return m_consecutivo; }

    void leer();
    void siguiente();          // ">> &Siguiente"
    void cuentas();            // "Cuentas de Retencion...."
    void anular();             // ">> Anular Recibos de Caja"
    void reimprimir();         // "Reimpresion Recibos"
    void cambiarConsecutivo(); // double-click on the number

private:
    QSqlDatabase m_db;
    NavegadorCompania *m_navegador = nullptr;
    QLabel *m_tipo = nullptr;
    QComboBox *m_cajas = nullptr;
    QLineEdit *m_consecutivo = nullptr;
};
