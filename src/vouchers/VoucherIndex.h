#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The vouchers of one company and type as the voucher browser lists them,
// and the checks made before the editor opens on a new number.
struct CabeceraComprobante
{
    int numero = 0;
    QDateTime fecha;
    double valorDb = 0;
    double valorCr = 0;
    QString descripcion;
    double diferencia() const { return valorDb - valorCr; }
};

class VoucherIndex
{
public:
    static const QString kYaExiste;       // "Ya existe"
    static const QString kNoExiste;       // "Comprobante No Existe"

    VoucherIndex(QSqlDatabase db, const QString &compania, const QString &tipo);

    // Headers ordered by number.
    QVector<CabeceraComprobante> listar() const;
    // The last number of the type plus 1; 1 for a type without vouchers.
    int siguienteNumero() const;
    bool existe(int numero) const;

    // Whether a voucher with this number may be created on this date: "OK",
    // "Ya existe" or the period lock's refusal.
    QString puedeCrear(int numero, const QDate &fecha) const;
    QString validaPeriodo(const QDate &fecha) const;

    // TIPOCOMPROBANTE.TIPO of the type ('2' disbursement, 'X' IFRS only...).
    QString claseTipo() const;

private:
    QSqlDatabase m_db;
    QString m_compania;
    QString m_tipo;
};
