#pragma once
#include "VoucherEditing.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;

// "Otros Datos" of the current line: only the groups whose account flag is
// set — cost centre, vehicle (plate, third party, picker, "Para Todo El
// Comprobante"), base and VAT, rate and foreign amount. Enter moves to the
// next field; Esc closes keeping what was typed.
class TFrmContabilizarMvtoPsmtrs : public QDialog
{
    Q_OBJECT
public:
    TFrmContabilizarMvtoPsmtrs(VoucherEditing &edicion, const LineaEdicion &linea, const CuentaVoucher &cuenta,
                               QWidget *parent = nullptr);

    LineaEdicion linea() const;
    bool paraTodo() const { return m_paraTodo; }

    QGroupBox *grupoCentro() const { return m_centro; }
    QGroupBox *grupoVehiculo() const { return m_vehiculo; }
    QGroupBox *grupoIva() const { return m_iva; }
    QGroupBox *grupoMoneda() const { return m_moneda; }
    QLineEdit *base() const { return m_base; }
    QLineEdit *valorIva() const { return m_valorIva; }
    QLineEdit *tasa() const { return m_tasa; }
    QLineEdit *valorOtraMoneda() const { return m_valorOm; }

    void elegirVehiculo();
    void aplicarParaTodo();

    std::function<bool(QWidget *, const QString &)> confirmar;
    std::function<void(QWidget *, const QString &)> mostrar;

public slots:
    // Closes keeping what was typed; a NIT or an amount that cannot be read
    // is named and the dialog stays open on it.
    void accept() override;
    void reject() override { accept(); }   // Esc keeps what was typed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool leer(LineaEdicion *l, QString *error, QLineEdit **campo) const;

    VoucherEditing &m_edicion;
    LineaEdicion m_linea;
    QString m_placaElegida;
    bool m_paraTodo = false;
    QGroupBox *m_centro = nullptr;
    QGroupBox *m_vehiculo = nullptr;
    QGroupBox *m_iva = nullptr;
    QGroupBox *m_moneda = nullptr;
    QComboBox *m_centros = nullptr;
    QLineEdit *m_placa = nullptr;
    QLineEdit *m_nit = nullptr;
    QLineEdit *m_base = nullptr;
    QLineEdit *m_valorIva = nullptr;
    QLineEdit *m_tasa = nullptr;
    QLineEdit *m_valorOm = nullptr;
};
