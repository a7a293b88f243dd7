/*
 * Reads and writes the invoice window's side data: companies, the invoice numbers of a type,
 * customers, cities, currencies, a type's accounts together with the company's withholding and
 * CREE accounts, the extra header fields, a line's long text and the company logo. Reads run plain
 * queries and give empty or default values when no row matches. Each write goes through
 * enUnaTransaccion, which gives an empty string on success or one Spanish sentence on failure.
 * Writes to an existing invoice first call protegerFactura, which locks its row and applies the
 * change protection, so a refused change writes nothing.
 */
#include "FacturasDatos.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "Facturas.h"
#include "Reintento.h"
#include "UserMessage.h"

namespace FacturasDatos {

// Companies in code order, each with its name and NIT.
QVector<Compania> companias(const QSqlDatabase &db)
{
    QVector<Compania> r;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE, NIT FROM COMPANIA ORDER BY CODIGOCOMPANIA"));
    while (Db::next(q))
        r.append({Db::text(q, 0), Db::text(q, 1), Db::number(q, 2)});
    return r;
}

// The numbers of the company's invoices of this type, ascending; empty when the type has none.
QVector<int> numeros(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    QVector<int> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CONSECUTIVO FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND "
                                          "TIPO = ? ORDER BY CONSECUTIVO"),
                           {compania, tipo});
    while (Db::next(q))
        r.append(q.value(0).toInt());
    return r;
}

// When no TERCEROS row has this NIT, the Cliente keeps existe at its default and empty texts.
Cliente cliente(const QSqlDatabase &db, double nit)
{
    Cliente c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT RAZONSOCIAL, DIRECCION, TELEFONO FROM TERCEROS WHERE NIT = ?"), {nit});
    if (Db::next(q)) {
        c.existe = true;
        c.nombre = Db::text(q, 0);
        c.direccion = Db::text(q, 1);
        c.telefono = Db::text(q, 2);
    }
    return c;
}

// Zero or a negative value gives an empty string. A NIT found in TERCEROS is shown with its check
// digit, and any other value is shown as a thousands-grouped number.
QString nitOPiezas(const QSqlDatabase &db, double valor)
{
    if (valor <= 0)
        return {};
    // The scalar is invalid when no row matches, so only an existing third party gets the check
    // digit.
    if (Db::scalar(db, QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {valor}).isValid())
        return nitConDigito(valor);
    return Fmt::formatFloat(QStringLiteral("###,###."), valor);
}

QVector<QPair<QString, QString>> ciudades(const QSqlDatabase &db)
{
    QVector<QPair<QString, QString>> r;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CIUDAD, NOMBRE FROM CIUDADES ORDER BY NOMBRE"));
    while (Db::next(q))
        r.append({Db::text(q, 0), Db::text(q, 1)});
    return r;
}

QVector<QPair<QString, QString>> monedas(const QSqlDatabase &db)
{
    QVector<QPair<QString, QString>> r;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOMONEDA, DESCRIPCION FROM MONEDA ORDER BY CODIGOMONEDA"));
    while (Db::next(q))
        r.append({Db::text(q, 0), Db::text(q, 1)});
    return r;
}

// Two independent reads: the type's FORMULARIOIMPUTACION row with TIPO 'C', then the company's
// retention and CREE accounts. A missing row leaves its fields at the Cuentas defaults.
Cuentas leerCuentas(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    Cuentas c;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CUENTADB, CUENTACR, CUENTAIVA, CUENTARTF, SERIEFAC, CUENTADBP, "
                                          "PORCENTAJECREE FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND "
                                          "TIPO = 'C' AND TIPOCOMPROBANTE = ?"),
                           {compania, tipo});
    if (Db::next(q)) {
        c.cuentaDb = Db::text(q, 0);
        c.cuentaCr = Db::text(q, 1);
        c.cuentaIva = Db::text(q, 2);
        c.cuentaRtf = Db::text(q, 3);
        c.serie = Db::text(q, 4);
        c.cuentaDbp = Db::text(q, 5);
        c.porcentajeCree = Db::number(q, 6);
    }
    QSqlQuery k = Db::exec(db,
                           QStringLiteral("SELECT CTARETEIVA, CTARETEICA, CTACREE, CTACREEASUMIDA FROM COMPANIA "
                                          "WHERE CODIGOCOMPANIA = ?"),
                           {compania});
    if (Db::next(k)) {
        c.ctaReteIva = Db::text(k, 0);
        c.ctaReteIca = Db::text(k, 1);
        c.ctaCree = Db::text(k, 2);
        c.ctaCreeAsumida = Db::text(k, 3);
    }
    return c;
}

namespace {

// Blank or whitespace-only text becomes a typed null string, so the column is stored as NULL; any
// other text is stored trimmed.
QVariant nulo(const QString &s) { return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed()); }

// Runs `trabajo` in one transaction, again when another user held the rows;
// a refusal becomes one sentence after `prefijo`.
template <typename F>
QString enUnaTransaccion(const QSqlDatabase &db, const QString &prefijo, F &&trabajo)
{
    // The transaction commits only if trabajo returns without throwing; a throw skips commit.
    try {
        Db::enTurno([&] {
            Db::Transaction t(db);
            trabajo();
            t.commit();
        }, QStringLiteral("Otro usuario está grabando estos mismos datos; intente de nuevo en un momento."));
        return {};
    } catch (const Db::DbError &e) {
        // Errors built with forUser keep their own sentence; any other database error gets the
        // prefix, so the user sees which save failed.
        if (e.isForUser())
            return e.message();
        return prefijo + Db::userMessage(e);
    }
}

// Inside a transaction: the invoice's row locked, and a change of an
// invoice dated on another day than it was recorded refused to all but the
// privileged users.
void protegerFactura(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero,
                     const QString &nombreUsuario)
{
    QSqlQuery f = Db::exec(db,
                           QStringLiteral("SELECT FECHAFACTURACION, FECHAGRABACION FROM FACTURACIONFIJAIMP WHERE "
                                          "CODIGOCOMPANIA = ? AND TIPO = ? AND CONSECUTIVO = ? WITH LOCK"),
                           {compania, tipo, numero});
    // A missing invoice aborts the whole transaction with kFacturaNoExiste.
    if (!Db::next(f))
        throw Db::DbError::forUser(Facturas::kFacturaNoExiste, 0);
    // The protection is judged on the stored dates read under the row lock, not on anything the
    // caller passes.
    const QString negado = Facturas::protegeCambio(f.value(0).toDate(), f.value(1).toDateTime(), nombreUsuario);
    if (!negado.isEmpty())
        throw Db::DbError::forUser(negado, 0);
}

} // namespace

QString guardarCuentas(const QSqlDatabase &db, const QString &compania, const QString &tipo, const Cuentas &c)
{
    // Every non-blank account must be in PLANUNICOCUENTAS with MOVIMIENTO "S" before anything is
    // written. The first one that fails is named in the refusal, and nothing is saved.
    for (const QString &cuenta : {c.cuentaDb, c.cuentaCr, c.cuentaIva, c.cuentaRtf, c.cuentaDbp, c.ctaReteIva,
                                  c.ctaReteIca, c.ctaCree, c.ctaCreeAsumida}) {
        if (cuenta.trimmed().isEmpty())
            continue;
        const QVariant mov = Db::scalar(db, QStringLiteral("SELECT MOVIMIENTO FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                                        {cuenta.trimmed()});
        if (!mov.isValid() || Db::valueText(mov) != QLatin1String("S"))
            return QStringLiteral("La cuenta %1 no es una cuenta de movimiento del plan de cuentas.").arg(cuenta.trimmed());
    }
    // Both updates run in one transaction, so the type's accounts and the company's accounts are
    // saved together or not at all.
    return enUnaTransaccion(db, QStringLiteral("No se grabaron las cuentas: "), [&] {
        // SERIEFAC is cut to six characters, and blank accounts are written as NULL through nulo.
        Db::exec(db,
                 QStringLiteral("UPDATE FORMULARIOIMPUTACION SET CUENTADB = ?, CUENTACR = ?, CUENTAIVA = ?, CUENTARTF = ?, "
                                "SERIEFAC = ?, CUENTADBP = ?, PORCENTAJECREE = ? WHERE CODIGOCOMPANIA = ? AND TIPO = 'C' "
                                "AND TIPOCOMPROBANTE = ?"),
                 {nulo(c.cuentaDb), nulo(c.cuentaCr), nulo(c.cuentaIva), nulo(c.cuentaRtf), nulo(c.serie.left(6)),
                  nulo(c.cuentaDbp), c.porcentajeCree, compania, tipo});
        Db::exec(db,
                 QStringLiteral("UPDATE COMPANIA SET CTARETEIVA = ?, CTARETEICA = ?, CTACREE = ?, CTACREEASUMIDA = ? "
                                "WHERE CODIGOCOMPANIA = ?"),
                 {nulo(c.ctaReteIva), nulo(c.ctaReteIca), nulo(c.ctaCree), nulo(c.ctaCreeAsumida), compania});
    });
}

// All five fields stay empty when the invoice does not exist.
DatosMas leerDatosMas(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero)
{
    DatosMas d;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT MARCA, REFERENCIA, PRESUPUESTO, ESTIMADO, ORDEN FROM FACTURACIONFIJAIMP "
                                          "WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND CONSECUTIVO = ?"),
                           {compania, tipo, numero});
    if (Db::next(q))
        d = {Db::text(q, 0), Db::text(q, 1), Db::text(q, 2), Db::text(q, 3), Db::text(q, 4)};
    return d;
}

QString guardarDatosMas(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero,
                        const DatosMas &d, const QString &nombreUsuario)
{
    return enUnaTransaccion(db, QStringLiteral("No se grabaron los datos de la factura: "), [&] {
        // The protection comes before the update, so a refused or missing invoice leaves these
        // fields untouched.
        protegerFactura(db, compania, tipo, numero, nombreUsuario);
        // Each field is cut to 25 characters before it is written.
        Db::exec(db,
                 QStringLiteral("UPDATE FACTURACIONFIJAIMP SET MARCA = ?, REFERENCIA = ?, PRESUPUESTO = ?, ESTIMADO = ?, "
                                "ORDEN = ? WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND CONSECUTIVO = ?"),
                 {d.marca.left(25), d.referencia.left(25), d.presupuesto.left(25), d.estimado.left(25), d.orden.left(25),
                  compania, tipo, numero});
    });
}

QString leerDetalle1(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, int item)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DETALLE1 FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ? "
                                          "AND CONSECUTIVO = ? AND ITEM = ?"),
                           {compania, tipo, numero, item});
    // DETALLE1 is read as blob text; the result is empty when the line does not exist.
    return Db::next(q) ? Db::blobText(q, 0) : QString();
}

QString guardarDetalle1(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, int item,
                        const QString &texto, const QString &nombreUsuario)
{
    return enUnaTransaccion(db, QStringLiteral("No se grabó el texto de la línea: "), [&] {
        protegerFactura(db, compania, tipo, numero, nombreUsuario);
        // Empty text is written as a typed null byte array, not as an empty blob; other text is
        // written as UTF-8 bytes.
        QSqlQuery u = Db::exec(db,
                               QStringLiteral("UPDATE FACTURACIONFIJADIMP SET DETALLE1 = ? WHERE CODIGOCOMPANIA = ? AND "
                                              "TIPO = ? AND CONSECUTIVO = ? AND ITEM = ?"),
                               {texto.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(texto.toUtf8()),
                                compania, tipo, numero, item});
        // A line removed in the meantime updates no row. The throw rolls the transaction back and
        // names the missing item.
        if (u.numRowsAffected() != 1)
            throw Db::DbError::forUser(QStringLiteral("La línea %1 ya no existe en la factura.").arg(item), 0);
    });
}

QString guardarLogo(const QSqlDatabase &db, const QString &compania, const QByteArray &imagen)
{
    // An empty image is refused before any transaction starts.
    if (imagen.isEmpty())
        return QStringLiteral("El archivo no tiene una imagen.");
    return enUnaTransaccion(db, QStringLiteral("No se grabó el logo: "), [&] {
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET LOGO = ? WHERE CODIGOCOMPANIA = ?"), {imagen, compania});
    });
}

} // namespace FacturasDatos
