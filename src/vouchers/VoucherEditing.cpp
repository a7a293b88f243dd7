#include "VoucherEditing.h"

#include "Database.h"
#include "Format.h"
#include "Session.h"
#include "ValidaPeriodo.h"

#include <cmath>

const QString VoucherEditing::kCorregirTercero = QStringLiteral("Corregir Documento Identificacion");
const QString VoucherEditing::kSinValor =
    QStringLiteral("La línea no tiene valor: digite un Débito o un Crédito mayor que cero");
const QString VoucherEditing::kCuentaInvalida = QStringLiteral("Entre Cuenta Valida");
const QString VoucherEditing::kCuentaNoMovimiento = QStringLiteral("Cuenta No es de Movimiento");
const QString VoucherEditing::kDescuadrado = QStringLiteral("Comprobante Descuadrado en: ");
const QString VoucherEditing::kSinCentroCostos = QStringLiteral("Sin Centro de Costos");
const QString VoucherEditing::kSinVehiculos =
    QStringLiteral("No hay conexión con la base de datos de vehículos: no se puede revisar la placa");

VoucherLine LineaEdicion::comoLineaComprobante() const
{
    VoucherLine l;
    l.item = item;
    l.cuenta = cuenta;
    l.placa = placa.trimmed();
    l.detalle = detalle;
    l.nit = nit;
    l.documento = documento;
    l.documento1 = documento1;
    l.centroCosto = centroCosto;
    l.tipo = tipo;
    l.valor = valor;
    l.tasa = tasa;
    l.valorOtraMoneda = valorOtraMoneda;
    l.baseIva = baseIva;
    l.valorIva = valorIva;
    l.numeroVh = numeroVh;
    l.fechaVencimiento = fechaVencimiento;
    l.movimientoCierre = movimientoCierre;
    l.codigoMoneda = codigoMoneda;
    return l;
}

LineaEdicion LineaEdicion::desde(const VoucherLine &l)
{
    LineaEdicion e;
    e.item = l.item;
    e.cuenta = l.cuenta;
    e.placa = l.placa;
    e.detalle = l.detalle;
    e.nit = l.nit;
    e.documento = l.documento;
    e.documento1 = l.documento1;
    e.centroCosto = l.centroCosto;
    e.tipo = l.tipo;
    e.valor = l.valor;
    e.debito = l.tipo == QLatin1Char('D') ? l.valor : 0;
    e.credito = l.tipo == QLatin1Char('D') ? 0 : l.valor;
    e.tasa = l.tasa;
    e.valorOtraMoneda = l.valorOtraMoneda;
    e.baseIva = l.baseIva;
    e.valorIva = l.valorIva;
    e.numeroVh = l.numeroVh;
    e.fechaVencimiento = l.fechaVencimiento;
    e.fechaGrabacion = l.fechaGrabacion;
    e.movimientoCierre = l.movimientoCierre;
    e.codigoMoneda = l.codigoMoneda;
    return e;
}

VoucherEditing::VoucherEditing(QSqlDatabase db, QSqlDatabase vehiculos, int usuario, const QString &compania,
                               const QString &tipo, int numero)
    : m_db(db), m_vehiculos(std::move(vehiculos)), m_usuario(usuario), m_compania(compania), m_tipo(tipo),
      m_numero(numero), m_writer(db, usuario)
{
}

bool VoucherEditing::abrir(const QDateTime &fecha)
{
    const bool existia = m_writer.crearCabecera(m_compania, m_tipo, m_numero, fecha);
    m_fecha = fecha;
    recargar();
    return existia;
}

void VoucherEditing::recargar()
{
    const Voucher v = m_writer.leer(m_compania, m_tipo, m_numero);
    if (v.numero != 0) {
        m_fecha = v.fecha;
        m_descripcion = v.descripcion;
    }
    m_lineas.clear();
    for (const VoucherLine &l : v.lineas)
        m_lineas.append(LineaEdicion::desde(l));
}

int VoucherEditing::siguienteItem() const
{
    return m_writer.maxItem(m_compania, m_tipo, m_numero) + 1;
}

LineaEdicion VoucherEditing::nuevaLinea() const
{
    LineaEdicion l;
    l.cuenta = m_memoria.cuenta;
    l.detalle = m_memoria.detalle;
    l.valor = m_memoria.valor;
    l.valorOtraMoneda = m_memoria.valorOtraMoneda;
    l.centroCosto = m_memoria.centroCosto;
    l.documento = m_memoria.documento;
    l.nit = m_memoria.nit;
    l.fechaVencimiento = m_fecha;
    l.codigoMoneda = QStringLiteral("1");
    return l;
}

CuentaVoucher VoucherEditing::cuenta(const QString &codigo) const
{
    const QString key = codigo.trimmed();
    auto it = m_cuentas.constFind(key);
    if (it != m_cuentas.constEnd())
        return *it;
    CuentaVoucher c;
    c.cuenta = key;
    if (!key.isEmpty()) {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT DESCRIPCION, MOVIMIENTO, RECIBETERCERO, RECIBECENTROCOSTO, "
                                              "ADMINISTRAVEHICULOS, ADMINISTRAIVA, RECIBETASACAMBIO, TIPOAUXILIAR "
                                              "FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                               {key});
        if (Db::next(q)) {
            auto yes = [&q](int i) { return Db::text(q, i) == QLatin1String("S"); };
            c.existe = true;
            c.descripcion = Db::text(q, 0);
            c.movimiento = yes(1);
            c.recibeTercero = yes(2);
            c.recibeCentroCosto = yes(3);
            c.administraVehiculos = yes(4);
            c.administraIva = yes(5);
            c.recibeTasaCambio = yes(6);
            c.tipoAuxiliar = Db::text(q, 7);
        }
    }
    m_cuentas.insert(key, c);
    return c;
}

QString VoucherEditing::validarCuenta(const QString &codigo) const
{
    const CuentaVoucher c = cuenta(codigo);
    if (!c.existe)
        return kCuentaInvalida;
    if (!c.movimiento)
        return kCuentaNoMovimiento;
    return {};
}

bool VoucherEditing::existeTercero(double nit) const
{
    return Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM TERCEROS WHERE NIT = ?"), {nit}).isValid();
}

QString VoucherEditing::nombreTercero(double nit) const
{
    return Db::valueText(Db::scalar(m_db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {nit}));
}

QString VoucherEditing::nombreCentroCosto(const QString &codigo) const
{
    if (codigo.trimmed().isEmpty())
        return kSinCentroCostos;
    const QVariant v = Db::scalar(m_db, QStringLiteral("SELECT DESCRIPCION FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"),
                                  {codigo.trimmed()});
    return v.isValid() ? Db::valueText(v) : kSinCentroCostos;
}

std::optional<VehiculoVoucher> VoucherEditing::vehiculo(const QString &placa) const
{
    if (!m_vehiculos.isValid() || !m_vehiculos.isOpen() || placa.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = Db::exec(m_vehiculos,
                           QStringLiteral("SELECT PLACA, TENEDORDOCUMENTO, NUMEROVEHICULO FROM VEHICULOS WHERE PLACA = ?"),
                           {placa.trimmed().toUpper()});
    if (!Db::next(q))
        return std::nullopt;
    VehiculoVoucher v;
    v.placa = Db::text(q, 0);
    v.tenedor = q.value(1).toDouble();
    v.numero = q.value(2).toInt();
    return v;
}

QString VoucherEditing::tipoComprobanteTipo() const
{
    return Db::valueText(Db::scalar(m_db,
                                    QStringLiteral("SELECT TIPO FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                                   "CODIGOTIPOCOMPROBANTE = ?"),
                                    {m_compania, m_tipo}));
}

void VoucherEditing::aplicarVehiculo(LineaEdicion &linea, const VehiculoVoucher &v)
{
    linea.placa = v.placa;
    linea.nit = v.tenedor;
    m_memoria.nit = v.tenedor;
    linea.documento = QString::number(v.numero);
    linea.numeroVh = v.numero;
}

QString VoucherEditing::textoLog(const QString &accion, const LineaEdicion &l) const
{
    const QStringList campos = {
        m_compania, m_tipo, QString::number(m_numero), Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), m_fecha.date()),
        QString::number(l.item), l.documento.trimmed(), l.cuenta.trimmed(),
        Fmt::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), l.fechaGrabacion), l.detalle.trimmed()};
    return accion + campos.join(QLatin1Char('-'));
}

VoucherEditing::Resultado VoucherEditing::revisarCuentaYLado(LineaEdicion &linea) const
{
    Resultado r;
    const QString problemaCuenta = validarCuenta(linea.cuenta);
    if (!problemaCuenta.isEmpty()) {
        r.mensaje = problemaCuenta;
        r.foco = Columna::Cuenta;
        return r;
    }
    // 1. The side: a positive credit wins over a debit typed beside it.
    if (linea.credito > 0)
        linea.debito = 0;
    if (linea.debito > 0) {
        linea.valor = linea.debito;
        linea.credito = 0;
        linea.tipo = QLatin1Char('D');
    } else if (linea.credito > 0) {
        linea.valor = linea.credito;
        linea.debito = 0;
        linea.tipo = QLatin1Char('C');
    } else {
        // A line without a positive amount on either side would be stored
        // with whatever VALOR it carried before and no side: refused.
        r.mensaje = kSinValor;
        r.foco = Columna::Debito;
        return r;
    }
    r.ok = true;
    return r;
}

VoucherEditing::Resultado VoucherEditing::revisarPlacaYTercero(const LineaEdicion &linea) const
{
    Resultado r;
    const CuentaVoucher c = cuenta(linea.cuenta);
    // 3. The plate must be a vehicle of the vehicles database.
    if (c.administraVehiculos && !vehiculo(linea.placa)) {
        r.foco = Columna::Placa;
        if (!m_vehiculos.isValid() || !m_vehiculos.isOpen())
            r.mensaje = kSinVehiculos;
        return r;
    }
    // 4. The third party must exist.
    if (c.recibeTercero && !existeTercero(linea.nit)) {
        r.mensaje = kCorregirTercero;
        r.foco = Columna::Nit;
        return r;
    }
    r.ok = true;
    return r;
}

VoucherEditing::Resultado VoucherEditing::guardarLinea(LineaEdicion &linea)
{
    Resultado r = revisarCuentaYLado(linea);
    if (!r)
        return r;
    const CuentaVoucher c = cuenta(linea.cuenta);
    // 2. Base and VAT, rate and foreign amount.
    if (c.pideOtrosDatos() && !importando && otrosDatos)
        otrosDatos(linea, c);
    r = revisarPlacaYTercero(linea);
    if (!r)
        return r;
    // 5. What the next line starts with.
    m_memoria.cuenta = linea.cuenta;
    m_memoria.detalle = linea.detalle;
    m_memoria.valor = linea.valor;
    m_memoria.valorOtraMoneda = linea.valorOtraMoneda;
    m_memoria.centroCosto = linea.centroCosto;
    m_memoria.documento = linea.documento;
    m_memoria.nit = linea.nit;

    const bool modificada = linea.item > 0;
    if (linea.codigoMoneda.isEmpty())
        linea.codigoMoneda = QStringLiteral("1");
    if (!linea.fechaVencimiento.isValid())
        linea.fechaVencimiento = m_fecha;
    // 6. The line and the header's totals, together.
    linea.item = m_writer.guardarLinea(m_compania, m_tipo, m_numero, m_fecha, linea.comoLineaComprobante());
    if (!modificada)
        linea.fechaGrabacion = QDateTime::currentDateTime();
    // 7. A modified line is logged (with the time it was first recorded).
    if (modificada)
        EscribeLog(m_db, m_usuario, textoLog(QStringLiteral("Modifica Movimiento "), linea), QDateTime::currentDateTime());
    recargar();
    r.item = linea.item;
    return r;
}

bool VoucherEditing::eliminarLinea(int item)
{
    LineaEdicion l;
    l.item = item;
    for (const LineaEdicion &x : m_lineas)
        if (x.item == item)
            l = x;
    // The line and the header's totals go together; the log follows a deletion that happened.
    const bool borrada = m_writer.eliminarLinea(m_compania, m_tipo, m_numero, item);
    if (borrada)
        EscribeLog(m_db, m_usuario, textoLog(QStringLiteral("Borrando Movimiento "), l), QDateTime::currentDateTime());
    recargar();
    return borrada;
}

VoucherEditing::Totales VoucherEditing::totales() const
{
    Totales t;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT TIPO, SUM(VALOR) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? GROUP BY TIPO"),
                           {m_compania, m_tipo, m_numero});
    while (Db::next(q)) {
        const QString side = Db::text(q, 0);
        if (side == QLatin1String("D"))
            t.debitos = q.value(1).toDouble();
        else if (side == QLatin1String("C"))
            t.creditos = q.value(1).toDouble();
    }
    t.diferencia = Fmt::Round2(t.debitos - t.creditos);
    if (t.diferencia == 0)
        t.diferencia = 0;   // no "-0"
    return t;
}

VoucherEditing::Totales VoucherEditing::refrescarTotales()
{
    m_writer.actualizarTotales(m_compania, m_tipo, m_numero);
    return totales();
}

QString VoucherEditing::mensajeCierre() const
{
    return mensajeDescuadre(totales().diferencia);
}

QString VoucherEditing::mensajeDescuadre(double diferencia)
{
    diferencia = Fmt::Round2(diferencia);
    if (diferencia == 0)
        return {};
    return kDescuadrado + Fmt::formatFloat(QStringLiteral("###,###.00"), diferencia);
}

QString VoucherEditing::cambiarFecha(const QDate &nueva)
{
    const QString respuesta = ValidaPeriodo(m_db, m_compania, nueva);
    if (respuesta != kPeriodoOk)
        return respuesta;
    const QDateTime fecha(nueva, QTime(0, 0));
    m_writer.cambiarFecha(m_compania, m_tipo, m_numero, fecha);
    m_fecha = fecha;
    recargar();
    return respuesta;
}

void VoucherEditing::cambiarVencimiento(int item, const QDate &fecha)
{
    for (LineaEdicion &l : m_lineas)
        if (l.item == item) {
            l.fechaVencimiento = QDateTime(fecha, QTime(0, 0));
            m_writer.guardarLinea(m_compania, m_tipo, m_numero, m_fecha, l.comoLineaComprobante());
            recargar();
            return;
        }
}

void VoucherEditing::guardarDescripcion(const QString &texto)
{
    m_writer.guardarDescripcion(m_compania, m_tipo, m_numero, texto);
    m_descripcion = texto;
}

int VoucherEditing::paraTodoElComprobante(double nit, const QString &placa)
{
    const int n = m_writer.asignarTerceroYPlaca(m_compania, m_tipo, m_numero, nit, placa);
    recargar();
    return n;
}

void VoucherEditing::cancelarDocumento(LineaEdicion &linea, const QString &documento, double saldo)
{
    linea.documento = documento;
    if (saldo >= 0) {
        linea.credito = saldo;
        linea.debito = 0;
    } else {
        linea.debito = -saldo;
        linea.credito = 0;
    }
}

void VoucherEditing::cancelarDocumentoOm(LineaEdicion &linea, const QString &documento, double saldo, double saldoOm)
{
    cancelarDocumento(linea, documento, saldo);
    // The cancelling line lies on the opposite side of the balance, so its
    // foreign amount is the foreign balance without its sign; a document
    // whose foreign balance is already zero has no rate to derive.
    linea.valorOtraMoneda = std::fabs(saldoOm);
    linea.tasa = saldoOm == 0 ? 0 : Fmt::Round2(std::fabs(saldo) / std::fabs(saldoOm));
}
