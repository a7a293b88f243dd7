#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QPushButton;
class QTableWidget;

// "Generacion de Egresos" for disbursement vouchers entered in the ledger:
// the lines on "11" accounts of the vouchers without an egress, and the
// company's bank accounts with their next cheque. " &Genera Egreso" moves the
// chosen line to the bank account, writes the egress and opens the cheque.
class TFrmTesEgresosXg : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesEgresosXg(QWidget *parent = nullptr);

    QString compania() const { return m_compania; }
    void seleccionarCompania(const QString &codigo);
    QTableWidget *lineas() const { return m_lineas; }
    QTableWidget *bancos() const { return m_bancos; }
    QPushButton *botonGenera() const { return m_genera; }

    void leer();
    void elegirLinea(int fila);              // double click on a voucher line
    void genera();                           // " &Genera Egreso"
    void cambiarCheque(int fila);            // double click on a bank account's next cheque
    void modifica();                         // " &Modifica Egreso"

private:
    QSqlDatabase m_db;
    QString m_compania;
    int m_elegida = -1;
    QLabel *m_empresa = nullptr;
    QLabel *m_eleccion = nullptr;
    QTableWidget *m_lineas = nullptr;
    QTableWidget *m_bancos = nullptr;
    QPushButton *m_genera = nullptr;
};
