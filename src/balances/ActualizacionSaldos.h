#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The refresh of the ledgers' summary tables (TFrmActualizaSaldos): each
// chosen SUMATORIAPOR* table becomes a fresh copy of its SUMAPORCUENTA* view,
// for all companies. Each table is emptied and filled in one transaction, so a
// failure leaves it as it was, never empty.
class ActualizacionSaldos
{
public:
    enum Tabla { Cuenta, CuentaNit, CentroCosto, Producto, Placa };
    struct Seleccion
    {
        bool cuenta = true;
        bool cuentaNit = true;
        bool centroCosto = false;
        bool producto = false;
        bool placa = false;
    };
    struct Resultado
    {
        QStringList actualizadas;   // the tables refreshed, in order
        QStringList ignoradas;      // product and plate tables whose refresh failed (left as they were)
        QStringList motivos;        // for each ignored table, why, as the user reads it
    };

    explicit ActualizacionSaldos(QSqlDatabase db);

    // "Borra sumatoria por Cuenta", "Sumatoria por Cuenta", ... An exception
    // thrown from it abandons the table being refreshed like any failure.
    std::function<void(const QString &estado)> progreso;

    // Refreshes in the order of the form; a failure of the account, third
    // party or cost-centre table stops the run (Db::DbError), one of the
    // product or plate table is noted and skipped.
    Resultado actualizar(const Seleccion &seleccion);
    // After a run that stopped: what was refreshed before, and the table that failed.
    const Resultado &hecho() const { return m_hecho; }
    QString fallida() const { return m_fallida; }

    static QString tabla(Tabla t);   // "SUMATORIAPORCUENTA"...
    static QString vista(Tabla t);   // "SUMAPORCUENTA"...

private:
    void refrescar(Tabla t);

    QSqlDatabase m_db;
    Resultado m_hecho;
    QString m_fallida;
};
