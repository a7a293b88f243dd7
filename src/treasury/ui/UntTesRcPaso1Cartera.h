#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QTableWidget;

// "Cartera Cxc": a receivable document looked up by its number (CONSECUTIVO)
// and, with "Contabilidad?", the ledger movements of its account and
// document.
class TFrmTesRcPaso1Cartera : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesRcPaso1Cartera(const QString &compania, QWidget *parent = nullptr);

    QLineEdit *numero() const { return m_numero; }
    QLabel *documento() const { return m_documento; }
    QTableWidget *movimientos() const { return m_grid; }
    bool buscar();           // the document of the number typed
    void contabilidad();     // "Contabilidad?"

private:
    QSqlDatabase m_db;
    QString m_compania;
    QLineEdit *m_numero = nullptr;
    QLabel *m_documento = nullptr;
    QTableWidget *m_grid = nullptr;
    QString m_cuenta;
    QString m_doc;
    bool m_hay = false;
};
