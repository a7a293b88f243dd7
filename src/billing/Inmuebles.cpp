/*
 * Manages property rental contracts in INMUEBLES: reads and saves them, numbers new ones, lists
 * them with column-checked filters and expiry alerts, and bills them. liquidar and liquidarRecibo
 * work out VAT, withholdings and the amounts due at four pay-by days from a contract and the
 * parameters read by leerParametros. Facturador::facturar chooses the contracts, gives them
 * invoice numbers and asks before replacing vouchers already booked. Then, for each contract, it
 * either only stores the invoice number or calls contabilizar. contabilizar builds a balanced
 * voucher and hands it to VoucherWriter together with a callback that rewrites the contract's
 * receivable in CXC. Failures are collected per contract instead of ending the run.
 */
#include "Inmuebles.h"

#include "Database.h"
#include "Format.h"
#include "VoucherWriter.h"

#include <QSqlQuery>

namespace Inmuebles {

namespace {

double redondo(double v) { return Fmt::RoundPesos(v); }

// Flags are read leniently: " s " counts as yes. Any other text, empty included, is no.
bool si(const QString &flag) { return flag.trimmed().toUpper() == QLatin1String("S"); }
QString flag(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }
// An invalid date becomes a null QDateTime variant, so the column is written as NULL rather than a
// bogus date.
QVariant fechaONulo(const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime)); }

// leerFila reads by position, so this column order must match its indexes 0..25.
const QString kColumnas = QStringLiteral(
    "CONSECUTIVO, TIPO, PROPIETARIO, ARRENDATARIO, DIRECCION, BARRIO, CENTRODECOSTOS, CIUDAD, CANNON, CANNONIVA, "
    "ADMINISTRACION, ADMINISTRACIONIVA, GASTOSBANCARIOS, RETENCION, RETEICA, RETEIVA, ADMMINBASE, CUENTACANNON, "
    "CUENTAADMIN, CUENTACANNONIVA, CUENTAADMINIVA, BLOQUEO, SALDO, FACTURA, FECHAINICIOCONTRATO, FECHAFINCONTRATO");

Contrato leerFila(const QSqlQuery &q)
{
    Contrato c;
    c.consecutivo = q.value(0).toInt();
    c.tipo = Db::text(q, 1);
    c.propietario = Db::number(q, 2);
    c.arrendatario = Db::number(q, 3);
    c.direccion = Db::text(q, 4);
    c.barrio = Db::text(q, 5);
    c.centroCostos = Db::text(q, 6);
    c.ciudad = q.value(7).toInt();
    c.cannon = Db::number(q, 8);
    c.cannonIva = Db::number(q, 9);
    c.administracion = Db::number(q, 10);
    c.administracionIva = Db::number(q, 11);
    c.gastosBancarios = Db::number(q, 12);
    c.retencion = si(Db::text(q, 13));
    c.reteIca = si(Db::text(q, 14));
    c.reteIva = si(Db::text(q, 15));
    c.admMinBase = si(Db::text(q, 16));
    c.cuentaCannon = Db::text(q, 17);
    c.cuentaAdmin = Db::text(q, 18);
    c.cuentaCannonIva = Db::text(q, 19);
    c.cuentaAdminIva = Db::text(q, 20);
    c.bloqueo = Db::text(q, 21);
    c.saldo = Db::number(q, 22);
    c.factura = q.value(23).toInt();
    c.inicio = q.value(24).toDate();
    c.fin = q.value(25).toDate();
    return c;
}

// The pay-by day is clamped into the month. For example, day 31 in February of a leap year gives
// the 29th, and day 0 gives the 1st. An invalid year or month gives a null date.
QDate diaDelMes(int ano, int mes, int dia)
{
    const QDate primero(ano, mes, 1);
    if (!primero.isValid())
        return {};
    return QDate(ano, mes, qBound(1, dia, primero.daysInMonth()));
}

} // namespace

// Worked example: cannon 1,000,000 with cannonIva 19 gives ivaCannon 190,000. Without admMinBase,
// the withholding base is the rent alone, so porcentajeRete 3.5 gives retencion 35,000. With
// admMinBase, administration and its VAT join the bases. pago[0] is everything owed less the
// withholdings. pago[1..3] add diaPor[i] percent of the rent as a late charge, payable by
// pagoHasta[i].
Liquidacion liquidar(const Contrato &c, const Parametros &p, int mes, int ano)
{
    Liquidacion l;
    l.ivaCannon = redondo(c.cannonIva * c.cannon / 100);
    l.ivaAdministracion = redondo(c.administracionIva * c.administracion / 100);
    const double base = c.admMinBase ? c.cannon + c.administracion : c.cannon;
    const double baseIva = c.admMinBase ? l.ivaCannon + l.ivaAdministracion : l.ivaCannon;
    l.retencion = c.retencion ? redondo(p.porcentajeRete * base / 100) : 0;
    l.reteIca = c.reteIca ? redondo(p.porcentajeReteIca * base / 100) : 0;
    l.reteIva = c.reteIva ? redondo(p.porcentajeReteIva * baseIva / 100) : 0;
    l.pago[0] = c.cannon + l.ivaCannon + c.administracion + l.ivaAdministracion + c.gastosBancarios
                - (l.retencion + l.reteIca + l.reteIva);
    for (int i = 1; i < 4; ++i)
        l.pago[i] = l.pago[0] + redondo(p.diaPor[i] * c.cannon / 100);
    for (int i = 0; i < 4; ++i)
        l.pagoHasta[i] = diaDelMes(ano, mes, p.dia[i]);
    return l;
}

// Unlike liquidar, the VAT here is one rate, porcentajeIva, over the same base as the withholding,
// and reteIva is taken from that VAT. The previous saldo is added to the total, and valor[1..3]
// add the late charges as in liquidar.
Recibo liquidarRecibo(const Contrato &c, const Parametros &p, double saldo)
{
    Recibo r;
    r.iva = redondo(p.porcentajeIva * (c.admMinBase ? c.cannon + c.administracion : c.cannon) / 100);
    const double base = c.admMinBase ? c.cannon + c.administracion : c.cannon;
    r.retencion = c.retencion ? redondo(p.porcentajeRete * base / 100) : 0;
    r.reteIca = c.reteIca ? redondo(p.porcentajeReteIca * base / 100) : 0;
    r.reteIva = c.reteIva ? redondo(p.porcentajeReteIva * r.iva / 100) : 0;
    r.total = c.cannon + saldo + c.administracion + r.iva + c.gastosBancarios - (r.retencion + r.reteIva + r.reteIca);
    r.valor[0] = r.total;
    for (int i = 1; i < 4; ++i)
        r.valor[i] = r.total + redondo(p.diaPor[i] * c.cannon / 100);
    return r;
}

// Only the first row of INMUEBLESCUENTAS is used. A missing row throws. diaPor is filled only for
// indexes 1..3, the only ones the calculations read.
Parametros leerParametros(const QSqlDatabase &db)
{
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT FIRST 1 COMPANIA, COMPROBANTEFACTURA, CODBAR, CUENTAARRIENDOP, CUENTAARRIENDOT, CUENTARETE, "
        "CUENTARETEICA, CUENTARETEIVA, CUANTAGASTOSBANCARIOS, PORCENTEJEIVA, PORCENTEJERETE, PORCENTEJERETEICA, "
        "PORCENTEJERETEIVA, DIA1, DIA2, DIA3, DIA4, DIA2POR, DIA3POR, DIA4POR, CONSECUTIVOFACTURA, OBSERVACIONES, "
        "IMPORTANTE, RESOLUCIONFACTURACION FROM INMUEBLESCUENTAS"));
    if (!Db::next(q))
        throw Error(QStringLiteral("No hay parámetros de facturación de inmuebles (INMUEBLESCUENTAS)"));
    Parametros p;
    p.compania = Db::text(q, 0);
    p.comprobante = Db::text(q, 1);
    p.codBar = Db::text(q, 2);
    p.cuentaArriendoP = Db::text(q, 3);
    p.cuentaArriendoT = Db::text(q, 4);
    p.cuentaRete = Db::text(q, 5);
    p.cuentaReteIca = Db::text(q, 6);
    p.cuentaReteIva = Db::text(q, 7);
    p.cuentaGastos = Db::text(q, 8);
    p.porcentajeIva = Db::number(q, 9);
    p.porcentajeRete = Db::number(q, 10);
    p.porcentajeReteIca = Db::number(q, 11);
    p.porcentajeReteIva = Db::number(q, 12);
    for (int i = 0; i < 4; ++i)
        p.dia[i] = q.value(13 + i).toInt();
    for (int i = 1; i < 4; ++i)
        p.diaPor[i] = Db::number(q, 16 + i);
    p.consecutivoFactura = q.value(20).toInt();
    p.observaciones = Db::blobText(q, 21);
    p.importante = Db::blobText(q, 22);
    p.resolucion = Db::blobText(q, 23);
    return p;
}

// soloFacturables keeps only BLOQUEO '1' and '2'; aFacturar relies on this to exclude other states
// from billing.
QVector<Contrato> contratos(const QSqlDatabase &db, bool soloFacturables)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM INMUEBLES ")
                                   + (soloFacturables ? QStringLiteral("WHERE BLOQUEO IN ('1', '2') ") : QString())
                                   + QStringLiteral("ORDER BY CONSECUTIVO"));
    QVector<Contrato> r;
    while (Db::next(q))
        r.append(leerFila(q));
    return r;
}

Contrato contrato(const QSqlDatabase &db, int consecutivo)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM INMUEBLES WHERE CONSECUTIVO = ?"),
                           {consecutivo});
    if (!Db::next(q))
        throw Error(QStringLiteral("No existe el contrato %1").arg(consecutivo));
    return leerFila(q);
}

// valores is ordered to match both the UPDATE and the INSERT placeholders, with CONSECUTIVO last
// in each. Texts are cut to 120, 60 and 6 characters, and the existence check and the write share
// one transaction.
void guardarContrato(const QSqlDatabase &db, const Contrato &c)
{
    const QVariantList valores{c.tipo, c.propietario, c.arrendatario, c.direccion.left(120), c.barrio.left(60),
                               c.centroCostos.left(6), c.ciudad, c.cannon, c.cannonIva, c.administracion,
                               c.administracionIva, c.gastosBancarios, flag(c.retencion), flag(c.reteIca),
                               flag(c.reteIva), flag(c.admMinBase), c.cuentaCannon, c.cuentaAdmin, c.cuentaCannonIva,
                               c.cuentaAdminIva, c.bloqueo, c.saldo, c.factura, fechaONulo(c.inicio),
                               fechaONulo(c.fin), c.consecutivo};
    Db::Transaction t(db);
    const bool existe = Db::scalar(db, QStringLiteral("SELECT 1 FROM INMUEBLES WHERE CONSECUTIVO = ?"), {c.consecutivo}).isValid();
    if (existe) {
        Db::exec(db, QStringLiteral(
            "UPDATE INMUEBLES SET TIPO = ?, PROPIETARIO = ?, ARRENDATARIO = ?, DIRECCION = ?, BARRIO = ?, "
            "CENTRODECOSTOS = ?, CIUDAD = ?, CANNON = ?, CANNONIVA = ?, ADMINISTRACION = ?, ADMINISTRACIONIVA = ?, "
            "GASTOSBANCARIOS = ?, RETENCION = ?, RETEICA = ?, RETEIVA = ?, ADMMINBASE = ?, CUENTACANNON = ?, "
            "CUENTAADMIN = ?, CUENTACANNONIVA = ?, CUENTAADMINIVA = ?, BLOQUEO = ?, SALDO = ?, FACTURA = ?, "
            "FECHAINICIOCONTRATO = ?, FECHAFINCONTRATO = ? WHERE CONSECUTIVO = ?"), valores);
    } else {
        Db::exec(db, QStringLiteral(
            "INSERT INTO INMUEBLES (TIPO, PROPIETARIO, ARRENDATARIO, DIRECCION, BARRIO, CENTRODECOSTOS, CIUDAD, "
            "CANNON, CANNONIVA, ADMINISTRACION, ADMINISTRACIONIVA, GASTOSBANCARIOS, RETENCION, RETEICA, RETEIVA, "
            "ADMMINBASE, CUENTACANNON, CUENTAADMIN, CUENTACANNONIVA, CUENTAADMINIVA, BLOQUEO, SALDO, FACTURA, "
            "FECHAINICIOCONTRATO, FECHAFINCONTRATO, CONSECUTIVO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), valores);
    }
    t.commit();
}

// Takes MAX + 1, so the first contract of an empty table gets 1. The row starts with BLOQUEO '1'
// and zero amounts. Errors with any of the three listed SQL codes are retried up to five times,
// six attempts in all. Any other error, or a sixth failure, is rethrown.
int nuevoContrato(const QSqlDatabase &db)
{
    // The primary key guards the number: a user who loses the race to
    // another's insert gets a duplicate key and takes the next one.
    for (int intento = 0;; ++intento) {
        try {
            Db::Transaction t(db);
            const int n = Db::scalar(db, QStringLiteral("SELECT MAX(CONSECUTIVO) SIGUE FROM INMUEBLES")).toInt() + 1;
            Db::exec(db, QStringLiteral("INSERT INTO INMUEBLES (CONSECUTIVO, BLOQUEO, TIPO, CANNON, ADMINISTRACION, "
                                        "SALDO, FACTURA) VALUES (?, '1', '1', 0, 0, 0, 0)"),
                     {n});
            t.commit();
            return n;
        } catch (const Db::DbError &e) {
            if (intento >= 5 || (e.sqlCode() != -803 && e.sqlCode() != -913 && e.sqlCode() != -901))
                throw;
        }
    }
}

// The owner NIT is the first row of REGISTRO. contabilizar compares a contract's owner against it
// to choose the receivable account.
double nitPropietario(const QSqlDatabase &db)
{
    return Db::scalar(db, QStringLiteral("SELECT FIRST 1 NIT FROM REGISTRO")).toDouble();
}

// Only a single character '1'..'5' maps to a kind. For example, "3" gives Apartamento, while "03"
// or "6" give Sin Determinar.
QString kindText(const QString &tipo)
{
    static const char *const nombres[] = {"Casa", "Oficina", "Apartamento", "Local", "Bodega"};
    const int k = tipo.trimmed().toInt();
    return k >= 1 && k <= 5 && tipo.trimmed().size() == 1 ? QString::fromLatin1(nombres[k - 1])
                                                             : QStringLiteral("Sin Determinar");
}

// Later rules override earlier ones. An end within the last 60 days or later gives blue. An end
// after two days ago gives purple. An end already past gives lime, so a contract ending yesterday
// shows lime, not purple. BLOQUEO '2' forces red and '3' forces green, whatever the date.
QString colorContrato(const Contrato &c, const QDate &hoy)
{
    QString color;
    if (c.fin.isValid()) {
        if (c.fin > hoy.addDays(-60))
            color = QStringLiteral("blue");
        if (c.fin > hoy.addDays(-2))
            color = QStringLiteral("purple");
        if (hoy > c.fin)
            color = QStringLiteral("lime");
    }
    if (c.bloqueo == QLatin1String("2"))
        color = QStringLiteral("red");
    if (c.bloqueo == QLatin1String("3"))
        color = QStringLiteral("green");
    return color;
}

// ---------------------------------------------------------------- list and filters

namespace {

const QStringList &camposFiltrables()
{
    static const QStringList campos = {
        QStringLiteral("CONSECUTIVO"), QStringLiteral("TIPO"), QStringLiteral("ESTRATO"), QStringLiteral("PROPIETARIO"),
        QStringLiteral("ARRENDATARIO"), QStringLiteral("DIRECCION"), QStringLiteral("CIUDAD"), QStringLiteral("BARRIO"),
        QStringLiteral("CEDULACATRASTAL"), QStringLiteral("CHIP"), QStringLiteral("NUMEROMATRICULA"),
        QStringLiteral("CANNON"), QStringLiteral("CANNONIVA"), QStringLiteral("ADMINISTRACION"),
        QStringLiteral("ADMINISTRACIONIVA"), QStringLiteral("MONEDA"), QStringLiteral("BLOQUEO"),
        QStringLiteral("EDADINMUEBLE"), QStringLiteral("ANOCONSTRUCCION"), QStringLiteral("AVALUOCATASTRAL"),
        QStringLiteral("FECHACONSIGNACION"), QStringLiteral("FECHACAUSACIONCONTRATO"),
        QStringLiteral("FECHAINICIOCONTRATO"), QStringLiteral("FECHAFINCONTRATO"),
        QStringLiteral("FECHADEVOLUCIONINMUEBLE"), QStringLiteral("FECHACESIONCONTRATO"),
        QStringLiteral("CENTRODECOSTOS"), QStringLiteral("INMUEBLEAMOBLADO"), QStringLiteral("FACTURA"),
        QStringLiteral("SALDO")};
    return campos;
}

// Column names are spliced into SQL text by the filters, so only names from camposFiltrables pass.
// Matching ignores case and spaces, and anything else throws Error.
QString campoValido(const QString &campo)
{
    const QString c = campo.trimmed().toUpper();
    if (!camposFiltrables().contains(c))
        throw Error(QStringLiteral("No se puede filtrar por la columna '%1'").arg(campo));
    return c;
}

} // namespace

QStringList textosRangos()
{
    return {QStringLiteral("Valores Negativos"), QStringLiteral("De $ 0  a 1.000.000"),
            QStringLiteral("De 1.000.000 a 2.000.000"), QStringLiteral("De 2.000.000 a 3.000.000"),
            QStringLiteral("de mas de 4.000.000")};
}

// Returns an empty Filtro for empty text, which listado treats as no filter. Otherwise it is a
// case-insensitive prefix match: "ca" becomes LIKE 'CA%'.
Filtro filtroTexto(const QString &campo, const QString &texto)
{
    const QString c = campoValido(campo);
    if (texto.isEmpty())
        return {};
    // Numbers and dates are compared through their text, as typed.
    return {QStringLiteral("UPPER(CAST(%1 AS VARCHAR(120))) LIKE ?").arg(c), {texto.toUpper() + QLatin1Char('%')}};
}

// Both ends are inclusive and taken at midnight; either date being invalid throws.
Filtro filtroFechas(const QString &campo, const QDate &desde, const QDate &hasta)
{
    const QString c = campoValido(campo);
    if (!desde.isValid() || !hasta.isValid())
        throw Error(QStringLiteral("Fechas del filtro no válidas"));
    return {QStringLiteral("(%1 >= ?) AND (%1 <= ?)").arg(c), {QDateTime(desde, QTime(0, 0)), QDateTime(hasta, QTime(0, 0))}};
}

// Bounds: Negativos below 0; Hasta1M from 1 to 1,000,000; De1a2M and De2a3M above the lower
// million and up to the upper one; MasDe4M above 4,000,000.
Filtro filtroCanon(RangoCanon r, const QString &campo)
{
    const QString c = campoValido(campo);
    switch (r) {
    case RangoCanon::Negativos: return {QStringLiteral("(%1 < ?)").arg(c), {0.0}};
    case RangoCanon::Hasta1M: return {QStringLiteral("(%1 >= ?) AND (%1 <= ?)").arg(c), {1.0, 1000000.0}};
    case RangoCanon::De1a2M: return {QStringLiteral("(%1 > ?) AND (%1 <= ?)").arg(c), {1000000.0, 2000000.0}};
    case RangoCanon::De2a3M: return {QStringLiteral("(%1 > ?) AND (%1 <= ?)").arg(c), {2000000.0, 3000000.0}};
    case RangoCanon::MasDe4M: return {QStringLiteral("(%1 > ?)").arg(c), {4000000.0}};
    }
    return {};
}

// A non-empty filter replaces the default condition entirely. Without one, BLOQUEO '3' is hidden
// when ocultarFinalizados is set, and otherwise only rows with BLOQUEO '9' are left out.
QVector<Contrato> listado(const QSqlDatabase &db, const Filtro &f, bool ocultarFinalizados)
{
    QString sql = QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM INMUEBLES ");
    QVariantList valores;
    if (!f.condicion.isEmpty()) {
        sql += QStringLiteral("WHERE ") + f.condicion;
        valores = f.valores;
    } else {
        sql += QStringLiteral("WHERE BLOQUEO <> ?");
        valores = {ocultarFinalizados ? QStringLiteral("3") : QStringLiteral("9")};
    }
    QSqlQuery q = Db::exec(db, sql + QStringLiteral(" ORDER BY CONSECUTIVO"), valores);
    QVector<Contrato> r;
    while (Db::next(q))
        r.append(leerFila(q));
    return r;
}

// Includes active contracts (BLOQUEO '1') ending up to the end of the day 60 days ahead, ended
// ones too. dias counts from hoy, so an end 30 days ahead gives 30 and one 5 days past gives -5.
QVector<Vencimiento> vencimientos(const QSqlDatabase &db, const QDate &hoy)
{
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT I.CONSECUTIVO, I.ARRENDATARIO, T.RAZONSOCIAL, I.FECHAFINCONTRATO, T.DIRECCION, T.TELEFONO, T.EMAIL "
        "FROM INMUEBLES I JOIN TERCEROS T ON T.NIT = I.ARRENDATARIO WHERE I.BLOQUEO = '1' AND "
        "I.FECHAFINCONTRATO <= ? ORDER BY I.FECHAFINCONTRATO DESC, I.CONSECUTIVO"),
        {QDateTime(hoy.addDays(60), QTime(23, 59, 59))});
    QVector<Vencimiento> r;
    while (Db::next(q)) {
        Vencimiento v;
        v.consecutivo = q.value(0).toInt();
        v.arrendatario = Db::number(q, 1);
        v.nombre = Db::text(q, 2);
        v.fin = q.value(3).toDate();
        v.dias = int(hoy.daysTo(v.fin));
        v.contacto = (Db::text(q, 4) + QLatin1Char(' ') + Db::text(q, 5) + QLatin1Char(' ') + Db::text(q, 6)).trimmed();
        r.append(v);
    }
    return r;
}

// ---------------------------------------------------------------- billing run

Facturador::Facturador(QSqlDatabase db, int usuario) : m_db(std::move(db)), m_usuario(usuario) {}

// Returns the account unchanged when it is empty or present in PLANUNICOCUENTAS. Otherwise it
// takes the smallest movement account ('S') that sorts after it and adds a warning to avisos when
// given. If no such account exists, the original goes back unchanged.
QString Facturador::cuentaExistente(const QString &cuenta, QStringList *avisos) const
{
    if (cuenta.isEmpty()
        || Db::scalar(m_db, QStringLiteral("SELECT 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta}).isValid())
        return cuenta;
    const QString otra = Db::valueText(Db::scalar(
        m_db, QStringLiteral("SELECT MIN(CUENTA) FROM PLANUNICOCUENTAS WHERE CUENTA > ? AND MOVIMIENTO = 'S'"), {cuenta}));
    if (otra.isEmpty())
        return cuenta;   // the writer refuses it with its own message
    if (avisos)
        avisos->append(QStringLiteral("La Cuenta No esta Creada [") + cuenta + QStringLiteral("]")
                       + QStringLiteral(" Se Cambio Por ") + otra);
    return otra;
}

namespace {

// Works from the billable contracts only. A single-contract run that names a contract missing from
// them throws instead of billing nothing.
QVector<Contrato> aFacturar(const QSqlDatabase &db, const Facturador::Opciones &o)
{
    QVector<Contrato> lista = contratos(db, true);
    if (!o.todos) {
        QVector<Contrato> uno;
        for (const Contrato &c : lista)
            if (c.consecutivo == o.contrato)
                uno.append(c);
        if (uno.isEmpty())
            throw Error(QStringLiteral("El contrato %1 no existe o no se factura (finalizado)").arg(o.contrato));
        return uno;
    }
    return lista;
}

// The invoice number each contract of the run takes.
QVector<int> numeros(const QVector<Contrato> &lista, const Parametros &p, const Facturador::Opciones &o)
{
    QVector<int> n;
    int contador = p.consecutivoFactura;
    for (const Contrato &c : lista)
        n.append(o.todos ? ++contador : c.factura);
    return n;
}

void exigirOpciones(const Facturador::Opciones &o, const Parametros &p)
{
    if (!o.fecha.isValid())
        throw Error(QStringLiteral("Fecha de facturación no válida"));
    if (p.compania.isEmpty() || p.comprobante.isEmpty())
        throw Error(QStringLiteral("Los parámetros de facturación no tienen compañía o tipo de comprobante"));
}

} // namespace

// Returns an empty string when the run does not book vouchers. Otherwise it lists,
// comma-separated, the invoice numbers whose voucher of the billing type already exists.
QString Facturador::yaFacturadas(const Opciones &o) const
{
    if (!o.contabilizar)
        return {};
    const Parametros p = leerParametros(m_db);
    const QVector<Contrato> lista = aFacturar(m_db, o);
    const QVector<int> n = numeros(lista, p, o);
    QStringList ya;
    for (int i = 0; i < lista.size(); ++i)
        if (Db::scalar(m_db, QStringLiteral("SELECT 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                            "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                       {p.compania, p.comprobante, n[i]})
                .isValid())
            ya.append(QString::number(n[i]));
    return ya.join(QStringLiteral(", "));
}

// Order matters: parameters and options are checked before any write. With existing vouchers, a
// null confirm or a refusal throws before anything is touched. Each contract then succeeds or
// fails on its own, and a DbError or Error becomes that line's message instead of stopping the
// run. primero and ultimo hold the first and last contract numbers processed.
Facturador::Resultado Facturador::facturar(const Opciones &o, const Confirmar &confirmar)
{
    const Parametros p = leerParametros(m_db);
    exigirOpciones(o, p);
    const QVector<Contrato> lista = aFacturar(m_db, o);
    const QVector<int> n = numeros(lista, p, o);
    const QString ya = yaFacturadas(o);
    if (!ya.isEmpty()) {
        const QString pregunta = QStringLiteral("Ya están contabilizadas las facturas %1 (tipo %2). ¿Reemplazarlas?")
                                     .arg(ya, p.comprobante);
        if (!confirmar || !confirmar(pregunta))
            throw Error(QStringLiteral("No se facturó: ya están contabilizadas las facturas %1 (tipo %2)")
                            .arg(ya, p.comprobante));
    }
    Resultado r;
    for (int i = 0; i < lista.size(); ++i) {
        const Contrato &c = lista[i];
        Linea l;
        l.contrato = c.consecutivo;
        l.factura = n[i];
        if (r.primero == 0)
            r.primero = c.consecutivo;
        r.ultimo = c.consecutivo;
        try {
            // The optional hook runs inside the try, so an Error or DbError it throws counts as
            // that contract's failure.
            if (antesDeContabilizar)
                antesDeContabilizar(c.consecutivo);
            if (o.contabilizar) {
                QStringList avisos;
                contabilizar(c, p, n[i], o.fecha, &avisos);
                l.mensaje = avisos.join(QStringLiteral("; "));
            } else {
                // Without booking, only the contract's invoice number is stored, in its own
                // transaction.
                Db::Transaction t(m_db);
                Db::exec(m_db, QStringLiteral("UPDATE INMUEBLES SET FACTURA = ? WHERE CONSECUTIVO = ?"), {n[i], c.consecutivo});
                t.commit();
            }
            l.ok = true;
            ++r.facturadas;
        } catch (const Db::DbError &e) {
            l.mensaje = e.message();
            ++r.fallidas;
        } catch (const Error &e) {
            l.mensaje = e.mensaje;
            ++r.fallidas;
        }
        r.lineas.append(l);
    }
    // COMPANIA.FECHAFIN is moved to the billing date only after a single-contract run with no
    // failure.
    if (!o.todos && r.fallidas == 0) {
        Db::Transaction t(m_db);
        Db::exec(m_db, QStringLiteral("UPDATE COMPANIA SET FECHAFIN = ? WHERE CODIGOCOMPANIA = ?"),
                 {QDateTime(o.fecha, QTime(0, 0)), p.compania});
        t.commit();
    }
    return r;
}

// Throws for a missing invoice number. The year comes from COMPANIA.ANO when it is positive and
// from the billing date otherwise. Owner-occupied contracts use cuentaArriendoP for the receivable
// and the rest use cuentaArriendoT.
void Facturador::contabilizar(const Contrato &c, const Parametros &p, int numero, const QDate &fecha, QStringList *avisos)
{
    if (numero <= 0)
        throw Error(QStringLiteral("El contrato %1 no tiene número de factura").arg(c.consecutivo));
    const int ano = Db::scalar(m_db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {p.compania})
                        .toString().trimmed().toInt();
    const Liquidacion l = liquidar(c, p, fecha.month(), ano > 0 ? ano : fecha.year());
    const QString mes = Fmt::monthName(fecha.month());
    const QString sufijo = QStringLiteral(" mes de ") + mes + QStringLiteral(" ") + c.direccion;
    const bool propio = Fmt::sameAmount(c.propietario, nitPropietario(m_db));
    const QString cuentaCxc = cuentaExistente(propio ? p.cuentaArriendoP : p.cuentaArriendoT, avisos);
    const QString documento = QString::number(numero);

    Voucher v;
    v.compania = p.compania;
    v.tipo = p.comprobante;
    v.numero = numero;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    // Skips values that are zero, negative or NaN, so only charges actually present become lines.
    // Each account goes through cuentaExistente, and every line carries the tenant's NIT and the
    // invoice number as document.
    auto linea = [&](double valor, QChar lado, const QString &cuenta, const QString &detalle) {
        if (!(valor > 0))
            return;
        VoucherLine ln = lado == QLatin1Char('D') ? VoucherLine::debito(cuentaExistente(cuenta, avisos), valor, detalle)
                                                  : VoucherLine::credito(cuentaExistente(cuenta, avisos), valor, detalle);
        ln.nit = c.arrendatario;
        ln.documento = documento;
        v.lineas.append(ln);
    };
    const QString detalleCxc = QStringLiteral("Arriendo") + sufijo;
    // The voucher balances: debits are pago[0] plus the three withholdings, which equals the
    // credits for rent, administration, both VATs and bank charges, since pago[0] is that sum less
    // the withholdings.
    linea(l.pago[0], QLatin1Char('D'), cuentaCxc, detalleCxc);
    linea(l.retencion, QLatin1Char('D'), p.cuentaRete, QStringLiteral("Retencion") + sufijo);
    linea(l.reteIca, QLatin1Char('D'), p.cuentaReteIca, QStringLiteral("Rete Ica") + sufijo);
    linea(l.reteIva, QLatin1Char('D'), p.cuentaReteIva, QStringLiteral("Rete Iva") + sufijo);
    linea(c.cannon, QLatin1Char('C'), c.cuentaCannon, QStringLiteral("Canon") + sufijo);
    linea(c.administracion, QLatin1Char('C'), c.cuentaAdmin, QStringLiteral("Administracion") + sufijo);
    linea(l.ivaCannon, QLatin1Char('C'), c.cuentaCannonIva, QStringLiteral("Iva canon") + sufijo);
    linea(l.ivaAdministracion, QLatin1Char('C'), c.cuentaAdminIva, QStringLiteral("Iva Administracion") + sufijo);
    linea(c.gastosBancarios, QLatin1Char('C'), p.cuentaGastos, QStringLiteral("Gastos Bancarios") + sufijo);

    VoucherWriter w(m_db, m_usuario);
    // Runs when the writer calls it with the voucher number, and rewrites this invoice's
    // receivable and the contract's FACTURA. The DbError it throws for a part-paid receivable is a
    // type facturar's per-contract catch handles.
    w.tambien = [&](int num) {
        // The receivable of this invoice is the one of its company, document
        // kind and number: receivables of invoices and receipts that share
        // the number are left alone. A rebooking keeps its number and is
        // refused once the receivable has been paid in part.
        int propia = 0;
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CONSECUTIVO, VALOR, APAGAR FROM CXC WHERE CODIGOCOMPANIA = ? "
                                                    "AND CODIGOTIPODOCUMENTO = ? AND NUMERODOCUMENTO = ? WITH LOCK"),
                               {p.compania, p.comprobante, documento});
        // Every matching row must be unpaid, meaning VALOR equals APAGAR. The first row's
        // CONSECUTIVO is kept so the new receivable reuses it.
        while (Db::next(q)) {
            if (!Fmt::sameAmount(Db::number(q, 1), Db::number(q, 2)))
                throw Db::DbError::forUser(QStringLiteral("La factura %1 ya tiene abonos en cartera; no se reemplaza")
                                               .arg(num), 0);
            if (propia == 0)
                propia = q.value(0).toInt();
        }
        // Releases the locked result set before the DELETE below writes to the same rows.
        q.finish();
        int cxc = propia;
        if (propia > 0) {
            Db::exec(m_db, QStringLiteral("DELETE FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                          "NUMERODOCUMENTO = ?"),
                     {p.compania, p.comprobante, documento});
        } else {
            const bool libre = !Db::scalar(m_db, QStringLiteral("SELECT 1 FROM CXC WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                                           {p.compania, num}).isValid();
            // A fresh receivable takes the voucher number as its CONSECUTIVO when that is free in
            // the company; otherwise it takes the company's highest plus one.
            cxc = libre ? num
                        : Db::scalar(m_db, QStringLiteral("SELECT MAX(CONSECUTIVO) FROM CXC WHERE CODIGOCOMPANIA = ?"),
                                     {p.compania}).toInt() + 1;
        }
        // The receivable is one instalment, due on the billing date, for pago[0]. Nothing is
        // inserted when pago[0] is not positive, though the old receivable has already been
        // deleted.
        if (l.pago[0] > 0) {
            const QDateTime dia(fecha, QTime(0, 0));
            Db::exec(m_db, QStringLiteral(
                "INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, FECHA, FECHAVENCIMIENTO, "
                "NUMEROCUOTAS, VALOR, APAGAR, CODIGOMONEDA, CUENTACAUSADA, DETALLE, CAUSADO, STATUS, FECHAGRABACION, NC, "
                "CODIGOTIPODOCUMENTO, RETENCION, ICA, RETEIVA, VALORND, VALORNC, RETIVA, TASACAMBIO, VALORCREE, "
                "VALORIMPUESTO1, VALORIMPUESTO2, VALORIMPUESTO3) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, '1', ?, ?, 'S', 'G', "
                "?, 'N', ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                {p.compania, cxc, documento, c.arrendatario, dia, dia, l.pago[0], l.pago[0], cuentaCxc,
                 detalleCxc.left(60), QDateTime::currentDateTime(), p.comprobante});
        }
        // The contract records the number actually booked, which may differ from its previously
        // stored FACTURA in a full run.
        Db::exec(m_db, QStringLiteral("UPDATE INMUEBLES SET FACTURA = ? WHERE CONSECUTIVO = ?"), {num, c.consecutivo});
    };
    w.reemplazar(v);
}

} // namespace Inmuebles
