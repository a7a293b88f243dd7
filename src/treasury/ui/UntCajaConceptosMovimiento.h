#pragma once
#include "CajaMenor.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Comprobantes de Movimiento ": one petty-cash movement of a concept, a
// cash account and a date for a company: third party (double click: the
// look-up), vehicle, cost centre, value, VAT, the three withholdings with
// their "? Asumida" boxes, detail, document, and the print choice. ">>
// &Imprimir" posts the movement and its voucher and previews the half-letter
// voucher or the receipt strip. Nothing is written before that.
class TFrmCajaConceptosMovimiento : public QDialog
{
    Q_OBJECT
public:
    TFrmCajaConceptosMovimiento(const QString &compania, int concepto, const QString &cuentaCaja, const QDate &fecha,
                                QWidget *parent = nullptr);

    bool listo() const { return m_listo; }   // false when the concept could not be read
    const CajaMenor::Concepto &conceptoActual() const { return m_concepto; }

    QLabel *titulo() const { return m_titulo; }
    QLabel *comprobante() const { return m_comprobante; }
    QLineEdit *nit() const { return m_nit; }
    QLabel *nombre() const { return m_nombre; }
    QLabel *saldoTercero() const { return m_saldoTercero; }
    QLineEdit *vehiculo() const { return m_vehiculo; }
    QLineEdit *placa() const { return m_placa; }
    QComboBox *centro() const { return m_centro; }
    QLineEdit *valor() const { return m_valor; }
    QLineEdit *iva() const { return m_iva; }
    QLineEdit *retencion() const { return m_retencion; }
    QLineEdit *ica() const { return m_ica; }
    QLineEdit *cree() const { return m_cree; }
    QCheckBox *retencionAsumida() const { return m_retAsumida; }
    QCheckBox *icaAsumida() const { return m_icaAsumida; }
    QCheckBox *creeAsumida() const { return m_creeAsumida; }
    QLineEdit *detalle() const { return m_detalle; }
    QLabel *valorAPagar() const { return m_aPagar; }
    QLineEdit *documento() const { return m_documento; }
    QRadioButton *mediaCarta() const { return m_mediaCarta; }
    QRadioButton *tirilla() const { return m_tirilla; }
    QPushButton *imprimir() const { return m_imprimir; }

    // Leaving the NIT box: its name, "Tercero No Creado" (focus back), its balance.
    bool salirNit();
    void buscarTercero();
    void buscarVehiculo();
    // Leaving the VAT box: the CREE withholding back to 0.
    void salirIva();
    void recalcular();
    // ">> &Imprimir"; true when the movement was posted.
    bool imprimirMovimiento();
    const CajaMenor::Resultado &resultado() const { return m_resultado; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool leerMonto(QLineEdit *e, const QString &que, double *v);

    QSqlDatabase m_db;
    QString m_compania;
    QString m_cuentaCaja;
    QDate m_fecha;
    CajaMenor::Concepto m_concepto;
    bool m_listo = false;
    CajaMenor::Resultado m_resultado;

    QLabel *m_titulo = nullptr;
    QLabel *m_comprobante = nullptr;
    QLineEdit *m_nit = nullptr;
    QLabel *m_nombre = nullptr;
    QLabel *m_saldoTercero = nullptr;
    QLineEdit *m_vehiculo = nullptr;
    QLineEdit *m_placa = nullptr;
    QComboBox *m_centro = nullptr;
    QLineEdit *m_valor = nullptr;
    QLineEdit *m_iva = nullptr;
    QLineEdit *m_retencion = nullptr;
    QLineEdit *m_ica = nullptr;
    QLineEdit *m_cree = nullptr;
    QCheckBox *m_retAsumida = nullptr;
    QCheckBox *m_icaAsumida = nullptr;
    QCheckBox *m_creeAsumida = nullptr;
    QLineEdit *m_detalle = nullptr;
    QLabel *m_aPagar = nullptr;
    QLineEdit *m_documento = nullptr;
    QRadioButton *m_mediaCarta = nullptr;
    QRadioButton *m_tirilla = nullptr;
    QPushButton *m_imprimir = nullptr;
};
