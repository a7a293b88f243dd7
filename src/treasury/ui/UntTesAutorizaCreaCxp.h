#pragma once
#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;

// "Crear Cuenta Por Pagar": a payable the review did not find, under the
// number asked for. "Grabar" creates it and reads its balance from the
// ledger.
class TFrmTesAutorizaCreaCxp : public QDialog
{
    Q_OBJECT
public:
    TFrmTesAutorizaCreaCxp(const QString &compania, int cxp, QWidget *parent = nullptr);

    QLineEdit *cliente() const { return m_cliente; }
    QLineEdit *documento() const { return m_documento; }
    QLineEdit *vencimiento() const { return m_vencimiento; }
    QComboBox *cuenta() const { return m_cuenta; }
    QLineEdit *detalle() const { return m_detalle; }
    void ponerVencimiento(const QDate &fecha);
    bool grabar();                           // false: refused (shown), the window stays open

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    QString m_compania;
    int m_cxp;
    QString m_tipoComprobante;
    QDateTime m_fecha;
    QLineEdit *m_cliente = nullptr;
    QLineEdit *m_documento = nullptr;
    QLineEdit *m_vencimiento = nullptr;
    QComboBox *m_cuenta = nullptr;
    QLineEdit *m_detalle = nullptr;
};
