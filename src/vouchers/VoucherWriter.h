#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>

// One accounting voucher as every writer of the system produces it: a header
// in COMPROBANTECONTABLE and its lines in MOVIMIENTOCONTABLE.
struct VoucherLine
{
    QString cuenta;
    QChar tipo = QLatin1Char('D');   // 'D' debit, 'C' credit
    double valor = 0;                // positive; the side is in tipo
    QString detalle;
    double nit = 0;                  // 0: no third party
    QString documento;
    QString documento1;
    QString centroCosto;
    QString placa;                   // empty: written as a single blank
    int numeroVh = 0;
    double tasa = 0;
    double valorOtraMoneda = 0;
    double baseIva = 0;
    double valorIva = 0;
    QDateTime fechaVencimiento;      // invalid: the voucher date
    QString movimientoCierre;

    static VoucherLine debito(const QString &cuenta, double valor, const QString &detalle = {});
    static VoucherLine credito(const QString &cuenta, double valor, const QString &detalle = {});
    // A signed amount: positive is a debit, negative a credit of its absolute value.
    static VoucherLine conSigno(const QString &cuenta, double valor, const QString &detalle = {});
};

struct Voucher
{
    QString compania;
    QString tipo;
    int numero = 0;          // 0: the next free number
    QDateTime fecha;
    QString descripcion;
    QVector<VoucherLine> lineas;
};

// The one voucher writer. Numbers are the highest of the company and type
// plus one, whatever the date of the header holding it; texts are cut to their
// columns; VALORDEBITO/VALORCREDITO always mirror TIPO/VALOR; CODIGOMONEDA is
// "1"; the current user and the recording time are stamped on every line.
// Each call is one transaction: a failure leaves the database as it was.
class VoucherWriter
{
public:
    VoucherWriter(QSqlDatabase db, int codigoUsuario);

    // The number a new voucher of this company and type would take now.
    int siguienteNumero(const QString &compania, const QString &tipo) const;
    bool existe(const QString &compania, const QString &tipo, int numero) const;

    // Writes a new voucher with the next free number (or v.numero when it is
    // set and free); returns its number. Two writers running at the same time
    // never get the same number. Throws Db::DbError.
    int crear(const Voucher &v);

    // Deletes the voucher of the same company, type and number (any date) and
    // writes v in its place, in one transaction. Throws Db::DbError.
    void reemplazar(const Voucher &v);

    // Adds lines to an existing voucher, numbered from its highest ITEM.
    void agregarLineas(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha,
                       const QVector<VoucherLine> &lineas);

    // Deletes header and lines of a voucher; returns the number of lines deleted.
    int eliminar(const QString &compania, const QString &tipo, int numero);

    // Rewrites VALORDB/VALORCR of the header from its lines.
    void actualizarTotales(const QString &compania, const QString &tipo, int numero);

    // The line as it is stored: side mirrored, texts cut to their columns.
    static VoucherLine normalizada(VoucherLine l);

    // The hook between deleting and writing, for tests that need a failure half-way.
    std::function<void()> antesDeEscribir;

private:
    void lockType(const QString &compania, const QString &tipo);
    int maxNumero(const QString &compania, const QString &tipo) const;
    void escribirCabecera(const Voucher &v, int numero);
    void escribirLineas(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha,
                        const QVector<VoucherLine> &lineas, int primerItem);
    void borrar(const QString &compania, const QString &tipo, int numero);

    QSqlDatabase m_db;
    int m_usuario;
};
