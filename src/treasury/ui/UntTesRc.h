#pragma once
#include <QDialog>
#include <QSqlDatabase>

class NavegadorCompania;
class QComboBox;
class QDateEdit;

// "Recibos de Caja": the company, the cash box ("Cuentas de Ingreso"), the
// voucher type (types '1' of the company) and a date range; from here a new
// receipt, the receipt accounts, voiding, the list and the printed receipt.
class TFrmTesRc : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesRc(QWidget *parent = nullptr);

    QString compania() const;
    QString caja() const;
    QString tipo() const;
    NavegadorCompania *navegador() const { return m_navegador; }
    QComboBox *cajas() const { return m_cajas; }
    QComboBox *tipos() const { return m_tipos; }
    QDateEdit *desde() const { return m_desde; }
    QDateEdit *hasta() const { return m_hasta; }
    bool elegir(const QString &caja, const QString &tipo);

    void siguiente();         // ">> &Siguiente"
    void cuentas();           // "Cuentas de Retencion...."
    void anular();            // ">> Anular Recibos de Caja"
    void reporte();           // "Reporte Rc"
    void imprimeRecibo();     // "<< IMPRIME RECIBO DE CAJA >>"

private:
    void leerCajas();
    void leerTipos();
    bool listo();

    QSqlDatabase m_db;
    NavegadorCompania *m_navegador = nullptr;
    QComboBox *m_cajas = nullptr;
    QComboBox *m_tipos = nullptr;
    QDateEdit *m_desde = nullptr;
    QDateEdit *m_hasta = nullptr;
};
