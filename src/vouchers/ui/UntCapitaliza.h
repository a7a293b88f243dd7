#pragma once
#include "VoucherReport.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Capitalizacion": the month's capitalisable balances, the distribution
// rows that say where they go, and the voucher that moves them.
class TFrmCapitaliza : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCapitaliza(QWidget *parent = nullptr, QSqlDatabase db = {});

    QComboBox *compania() const { return m_compania; }
    QLineEdit *fecha() const { return m_fecha; }
    QLabel *consecutivo() const { return m_consecutivo; }
    QLabel *tipo() const { return m_tipo; }
    QPushButton *botonEjecutar() const { return m_ejecutar; }
    QTableWidget *saldos() const { return m_saldos; }
    QTableWidget *distribucion() const { return m_distribucion; }

    bool verificar();        // "Verificar"
    bool ejecutar();         // "Ejecutar": with the current distribution row
    bool imprimir();         // "&Imprimir"
    bool guardarDistribucion();

    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void cargarCompania();
    void cargarSaldos(const QDate &d);
    bool leerFecha(QDate *d);
    bool leerFila(int fila, struct DistribucionLeida *out);

    QSqlDatabase m_db;
    QComboBox *m_compania;
    QLabel *m_nombre;
    QLineEdit *m_fecha;
    QLabel *m_consecutivo;
    QLabel *m_tipo;
    QLabel *m_estado;
    QPushButton *m_ejecutar;
    QTableWidget *m_saldos;
    QTableWidget *m_distribucion;
};
