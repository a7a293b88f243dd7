#pragma once
#include <QDialog>
#include <QSqlDatabase>

class NavegadorCompania;
class QComboBox;
class QLabel;

// "Documentos de Pago En Linea": the company, the payment type (types "D" of
// its imputation form) and an optional cost centre; from here the supplier's
// documents, the equivalent document and the batch sheet.
class TFrmPagos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPagos(QWidget *parent = nullptr);

    QString compania() const;
    NavegadorCompania *navegador() const { return m_navegador; }
    QComboBox *tipos() const { return m_tipos; }
    int tipoPago() const;                 // 0 when none
    bool elegirTipoPago(int item);
    QString centroCosto() const { return m_centro; }
    void setCentroCosto(const QString &c);

    void siguiente();                     // ">> Siguiente"
    void equivalente();                   // "Documento Equivalente a Factura"
    void planilla();                      // ">> Causar Por Planilla"

private:
    void leerTipos();
    bool listo();

    QSqlDatabase m_db;
    NavegadorCompania *m_navegador = nullptr;
    QComboBox *m_tipos = nullptr;
    QLabel *m_cuentas = nullptr;
    QLabel *m_centroTexto = nullptr;
    QString m_centro;
};
