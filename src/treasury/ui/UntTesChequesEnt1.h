#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "Reimprimir Cheques": an egress (Enter in the number looks it up), the
// cheque layout and the source of its lines; previews the cheque or the
// egress voucher.
class TFrmTesChequesEnt1 : public QDialog
{
    Q_OBJECT
public:
    // numero 0: the user types it.
    TFrmTesChequesEnt1(const QString &compania, const QString &tipo, int numero, QWidget *parent = nullptr);

    QLineEdit *numero() const { return m_numero; }
    QComboBox *formato() const { return m_formato; }
    QCheckBox *actualizado() const { return m_actualizado; }
    QString textoGirado() const;
    QString textoFecha() const;

    bool buscar();                           // Enter in the number
    void reimprimir();                       // "OK Reimprimir"
    void comprobante();                      // "Comprobante"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    QString m_compania, m_tipo;
    int m_encontrado = 0;
    QLineEdit *m_numero = nullptr;
    QLabel *m_fecha = nullptr;
    QLabel *m_girado = nullptr;
    QComboBox *m_formato = nullptr;
    QCheckBox *m_actualizado = nullptr;
};
