#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Disperciòn de Fondos": pays the authorisations pending dispersion by
// transfer. "Generar cheques" posts the pending authorisations; then, for
// the range of authorisations typed: the beneficiaries' accounts, the list
// per paying account, the bank's files (one per paying account, written in
// the folder chosen), the dispersion voucher and its egress vouchers.
class TFrmTesEgresosDispercion : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesEgresosDispercion(QWidget *parent = nullptr);

    QComboBox *companias() const { return m_compania; }
    QLineEdit *solicitudInicial() const { return m_inicial; }
    QLineEdit *solicitudFinal() const { return m_final; }
    QLineEdit *carpeta() const { return m_carpeta; }
    QLineEdit *tipoComprobante() const { return m_tipo; }
    QLineEdit *numeroComprobante() const { return m_numero; }
    QString compania() const;

    void generarCheques();
    void asignarCuentas();
    void listado();
    void planoBanco();
    void comprobante();
    void comprobantesEgresos();

    // Messages, the report preview, the folder dialog and the beneficiary
    // accounts window (tests replace them).
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;
    std::function<QString(QWidget *, const QString &inicial)> elegirCarpeta;
    std::function<void(QWidget *)> abrirCuentasTerceros;

private:
    // The range typed; false after telling the user what is wrong.
    bool companiaElegida();   // false, with the message, when no company is chosen
    bool rango(int *desde, int *hasta);
    bool voucher(QString *tipo, int *numero);

    QComboBox *m_compania = nullptr;
    QLineEdit *m_inicial = nullptr;
    QLineEdit *m_final = nullptr;
    QLineEdit *m_carpeta = nullptr;
    QLineEdit *m_tipo = nullptr;
    QLineEdit *m_numero = nullptr;
};
