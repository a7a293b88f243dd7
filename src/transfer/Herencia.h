#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Take-over of master data and movements from the database of an earlier
// installation ("anterior") into the working one ("actual"). Each copy may run
// any number of times: a row the working database holds already (by its key)
// is left alone and counted, so a second run inserts nothing. Rows are written
// in batches, one transaction per batch; a row the working database refuses
// is counted with its reason and the copy goes on. Vouchers go through the
// voucher writer, one voucher per transaction.
class Herencia
{
public:
    struct Resultado
    {
        int copiados = 0;
        int existentes = 0;     // already in the working database
        int actualizados = 0;   // payables refreshed
        int rechazados = 0;
        QStringList mensajes;   // "Error ..." of each refused row
        QString texto(const QString &que) const;
    };

    // Rows per transaction.
    static constexpr int kLote = 500;

    Herencia(QSqlDatabase anterior, QSqlDatabase actual, int codigoUsuario);

    // A progress line ("Pasar Terceros: 1500 filas").
    std::function<void(const QString &)> progreso;

    // Creates the target company as a copy of the previous one when it is
    // missing; true when it did.
    bool asegurarCompania(const QString &companiaAnterior, const QString &compania);

    Resultado cuentas();                                                          // "Pasar Plan De Cuentas"
    Resultado terceros();                                                         // "Pasar Terceros"
    Resultado pagos(const QString &companiaAnterior, const QString &compania);    // "Modelo de Pagos"
    Resultado conceptos();                                                        // "Conceptos Recibos de Caja"
    Resultado comprobantesPorNumero(const QString &companiaAnterior, const QString &compania, const QString &tipo,
                                    int desde, int hasta);                        // "Pasar Comprobantes X Numero"
    Resultado comprobantesPorFecha(const QString &companiaAnterior, const QString &compania);   // "... X Fecha"
    Resultado facturas(const QString &companiaAnterior, const QString &compania);   // "Facturacion"
    Resultado cxp(const QString &companiaAnterior, const QString &compania);        // "Cxp"

private:
    // Copies the rows of `origen` (WHERE `donde`) into `destino`: the columns
    // both tables have (only those of `columnas` when given), changed by
    // `ajustar`, skipping the rows whose key is there already.
    Resultado copiarFilas(const QString &que, const QString &origen, const QString &destino, const QString &donde,
                          const QVariantList &valores, const QStringList &columnas,
                          const std::function<void(QVariantMap &)> &ajustar,
                          const std::function<QString(const QVariantMap &)> &error);
    Resultado comprobantes(const QString &que, const QString &companiaAnterior, const QString &compania,
                           const QString &donde, const QVariantList &valores, bool soloCuentasDelPlan);
    QStringList columnas(const QSqlDatabase &db, const QString &tabla) const;
    bool existeTabla(const QSqlDatabase &db, const QString &tabla) const;
    void avisar(const QString &que, int filas);

    QSqlDatabase m_anterior;
    QSqlDatabase m_actual;
    int m_usuario;
};
