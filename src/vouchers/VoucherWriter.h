#pragma once
#include "Database.h"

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
    // What a copy or a reversal carries over from the line it comes from;
    // left at their defaults the writer numbers, stamps and signs the line.
    int item = 0;                    // 0: the next number of the voucher
    QString codigoMoneda;            // empty: "1"
    int codigoUsuario = 0;           // 0: the writer's user
    QDateTime fechaGrabacion;        // invalid: now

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
// Writers of one company and type take turns on the type's row; a writer
// that loses its turn to another user's commit starts again a few times and
// then gives up with kOcupado (never the engine's text).
//
// The writer is also the last guard of the ledger: inside the transaction
// that writes, it refuses (Db::DbError for the user, nothing written) a line
// on an account that is not a posting account of the chart, a cost centre
// that is not in CENTROCOSTO, a date outside the company's open period (the
// new voucher's and, when one is replaced, deleted or moved, the old one's),
// a company that does not exist, and a voucher with more lines than ITEM holds.
class VoucherWriter
{
public:
    // "Otro usuario está modificando este tipo de comprobante; ..."
    static const QString kOcupado;
    // The most lines one voucher holds (ITEM is a SMALLINT).
    static constexpr int kMaxItem = 32767;

    // Why these lines cannot be written on `fecha` for the company, or an
    // empty text when they can (the checks the writer makes before writing).
    QString motivoRechazo(const QString &compania, const QDate &fecha, const QVector<VoucherLine> &lineas) const;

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

    // Rewrites VALORDB/VALORCR of the header from its lines. The writers of
    // lines below do it themselves, in the same transaction as the lines.
    void actualizarTotales(const QString &compania, const QString &tipo, int numero);

    // --- Whole-voucher tools -------------------------------------------------
    // The stored voucher (header and lines by ITEM); numero 0 when there is none.
    Voucher leer(const QString &compania, const QString &tipo, int numero) const;

    // Appends the reversal of every line (opposite side, same amount,
    // "Anulacion " + detail, everything else carried over), numbered after
    // the highest ITEM. Returns the lines appended. One transaction.
    int anular(const QString &compania, const QString &tipo, int numero);
    // Sets every amount of the voucher to zero. Returns the lines changed.
    int anularACero(const QString &compania, const QString &tipo, int numero);

    // Copies voucher `origen` to number `destino` and date `fecha` of the same
    // company and type, replacing whatever voucher held `destino`. Lines keep
    // their ITEM; `detalle`, when not null, replaces every line's detail.
    // Copying a voucher onto its own number is refused (it would delete the
    // source before reading it). One transaction. Throws Db::DbError.
    void copiar(const QString &compania, const QString &tipo, int origen, int destino, const QDateTime &fecha,
                const QString &detalle = QString());

    // Moves header and lines to another date. One transaction.
    void cambiarFecha(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha);

    // --- One line at a time, for the interactive editor ---------------------
    // The header of a NEW voucher, numbered inside the type's lock: `numero`
    // when no voucher of the company and type holds it (whatever the date);
    // when one does, with `siguienteLibre` the next free number (the highest
    // plus one) is taken instead, otherwise nothing is written and 0 returned.
    // Returns the number taken.
    int crearCabeceraNueva(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha,
                           bool siguienteLibre);
    // Inserts the header when the voucher does not exist; true when it did.
    bool crearCabecera(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha);
    void guardarDescripcion(const QString &compania, const QString &tipo, int numero, const QString &descripcion);
    // Inserts the line (item 0: highest + 1) or rewrites the line with its
    // item; returns the item. A new line gets the writer's user and the time;
    // a rewritten one keeps the user and time it was recorded with.
    int guardarLinea(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha,
                     const VoucherLine &linea);
    bool eliminarLinea(const QString &compania, const QString &tipo, int numero, int item);
    // Every line of the voucher gets this third party and plate.
    int asignarTerceroYPlaca(const QString &compania, const QString &tipo, int numero, double nit, const QString &placa);
    int maxItem(const QString &compania, const QString &tipo, int numero) const;

    // The line as it is stored: side mirrored, texts cut to their columns.
    static VoucherLine normalizada(VoucherLine l);

    // Changes of the caller that belong with the voucher (the payment a
    // voucher records, the counter it advances): crear(), reemplazar(),
    // agregarLineas() and anular() call it inside their transaction, after
    // the lines and before the commit, with the voucher's number. A throw
    // undoes the voucher too; after a lost turn it runs again in the new
    // attempt, so it reads what it needs inside the transaction.
    std::function<void(int numero)> tambien;
    // What the lines need in place before they are checked (the accounts an
    // import adds to the chart from its sheet): crear() and reemplazar() call
    // it inside their transaction, after the type's turn and before anything
    // is checked or written.
    std::function<void()> antesDeRevisar;

    // The hook between deleting and writing, for tests that need a failure half-way.
    std::function<void()> antesDeEscribir;
    // Called in each locking transaction just before it takes the type's
    // turn, for tests that let another user commit in between.
    std::function<void()> alTomarTurno;

private:
    // Runs `trabajo` (one transaction) again when it loses a lock conflict.
    template <typename F>
    auto enTurno(F &&trabajo) -> decltype(trabajo());
    static Db::DbError ocupado(const Db::DbError &e);
    // Throws the refusal of motivoRechazo(), if any.
    void exigirAsentable(const QString &compania, const QDateTime &fecha, const QVector<VoucherLine> &lineas) const;
    // Refuses when the stored voucher (if any) lies in a closed period.
    void exigirPeriodoDelGuardado(const QString &compania, const QString &tipo, int numero) const;
    void lockType(const QString &compania, const QString &tipo);
    int maxNumero(const QString &compania, const QString &tipo) const;
    void escribirCabecera(const Voucher &v, int numero);
    void escribirLineas(const QString &compania, const QString &tipo, int numero, const QDateTime &fecha,
                        const QVector<VoucherLine> &lineas, int primerItem);
    void borrar(const QString &compania, const QString &tipo, int numero);
    void escribirTotales(const QString &compania, const QString &tipo, int numero);

    QSqlDatabase m_db;
    int m_usuario;
};
