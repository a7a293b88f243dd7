#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QPushButton;

// "Anula Comprobantes": voids the browser's current voucher by appending
// reversing lines ("&Anular", once per opening) or by setting every amount
// to zero ("A&nular a Cero").
class TFrmContabilizarAnula : public QDialog
{
    Q_OBJECT
public:
    static const QString kNoSentado;   // "Comprobante no sentado en contabilidad"

    TFrmContabilizarAnula(const QString &compania, const QString &tipo, int numero, QWidget *parent = nullptr,
                          QSqlDatabase db = {});

    bool encontrado() const { return m_encontrado; }
    QPushButton *botonAnular() const { return m_anular; }
    QPushButton *botonACero() const { return m_aCero; }
    int anular();        // the reversal; returns the lines appended
    int anularACero();   // returns the lines set to zero

private:
    QSqlDatabase m_db;
    QString m_compania;
    QString m_tipo;
    int m_numero;
    bool m_encontrado = false;
    QPushButton *m_anular;
    QPushButton *m_aCero;
};
