#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QPushButton;

// "Anula Egresos": "Buscar" shows the egress; "Anular" voids it (reversal
// lines in its own voucher, its payables reopened).
class TFrmTesEgresosAnula : public QDialog
{
    Q_OBJECT
public:
    TFrmTesEgresosAnula(const QString &compania, const QString &tipo, QWidget *parent = nullptr);

    QLineEdit *numero() const { return m_numero; }
    QPushButton *botonAnular() const { return m_anular; }
    QString textoEgreso() const;

    void buscar();
    void anular();

private:
    QSqlDatabase m_db;
    QString m_compania, m_tipo;
    int m_egreso = 0;
    QLineEdit *m_numero = nullptr;
    QLabel *m_datos = nullptr;
    QPushButton *m_anular = nullptr;
};
