#pragma once
#include "VoucherReport.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QDateEdit;
class QLineEdit;
class QListWidget;

// "Impresion de Comprobantes": vouchers of a type by numbers (also exported
// to Listado.txt in the Tarvo folder) or by dates, and the numbers used in
// the year. Each report opens in the preview.
class TFrmComprobantesEnt : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmComprobantesEnt(QWidget *parent = nullptr, QSqlDatabase db = {});

    QListWidget *tipos() const { return m_tipos; }
    QLineEdit *desde() const { return m_desde; }
    QLineEdit *hasta() const { return m_hasta; }
    QDateEdit *fechaDesde() const { return m_fechaDesde; }
    QDateEdit *fechaHasta() const { return m_fechaHasta; }
    QString compania() const { return m_compania; }

    void imprimirPorComprobante();   // "&Imprimir Detalle Por Comprobante"
    void imprimirPorFecha();         // "I&mprimir Detalle Por Fecha"
    void usadosEnElAno();            // "&Usados en el año"

    // Shows a report (the preview by default; tests keep it).
    std::function<void(QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>)> mostrarInforme;
    std::function<void(QWidget *, const QString &)> mostrar;

private:
    QString tipo() const;

    QSqlDatabase m_db;
    QString m_compania;
    QListWidget *m_tipos;
    QLineEdit *m_desde;
    QLineEdit *m_hasta;
    QDateEdit *m_fechaDesde;
    QDateEdit *m_fechaHasta;
};
