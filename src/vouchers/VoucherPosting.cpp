#include "VoucherPosting.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ValidaPeriodo.h"
#include "VoucherWriter.h"

namespace {

QString enLinea(int numero, const QString &mensaje)
{
    return QStringLiteral("Línea %1: %2").arg(numero).arg(mensaje);
}

} // namespace

VoucherPosting::VoucherPosting(QSqlDatabase db, int usuario)
    : m_db(std::move(db)), m_usuario(usuario)
{
}

bool VoucherPosting::leerLineas(const QString &texto, QVector<LineaEdicion> *lineas, QString *error)
{
    lineas->clear();
    const QStringList filas = texto.split(QLatin1Char('\n'));
    for (QString fila : filas) {
        if (fila.endsWith(QLatin1Char('\r')))
            fila.chop(1);
        if (fila.trimmed().isEmpty())
            continue;
        const QStringList campos = fila.split(QLatin1Char('\t'));
        const int n = int(lineas->size()) + 1;   // the voucher's n-th line
        if (campos.size() < 3 || campos.size() > 7) {
            *error = enLinea(n, QStringLiteral("se esperan de 3 a 7 columnas separadas por tabulador "
                                               "(CUENTA, D o C, VALOR, DETALLE, NIT, DOCUMENTO, CENTROCOSTO)"));
            return false;
        }
        LineaEdicion l;
        l.cuenta = campos.at(0).trimmed();
        const QString lado = campos.at(1).trimmed().toUpper();
        if (lado != QLatin1String("D") && lado != QLatin1String("C")) {
            *error = enLinea(n, QStringLiteral("la segunda columna debe ser D (débito) o C (crédito), no \"%1\"")
                                    .arg(campos.at(1).trimmed()));
            return false;
        }
        const Fmt::Parsed valor = Fmt::parseAmount(campos.at(2));
        if (!valor.ok) {
            *error = enLinea(n, valor.error);
            return false;
        }
        (lado == QLatin1String("D") ? l.debito : l.credito) = valor.value;
        l.detalle = campos.value(3).trimmed();
        const QString nit = campos.value(4).trimmed();
        if (!nit.isEmpty()) {
            QString problema;
            if (!validarNit(nit, &problema, &l.nit)) {
                *error = enLinea(n, problema);
                return false;
            }
        }
        l.documento = campos.value(5).trimmed();
        l.centroCosto = campos.value(6).trimmed();
        l.codigoMoneda = QStringLiteral("1");
        lineas->append(l);
    }
    if (lineas->isEmpty()) {
        *error = QStringLiteral("El comprobante no tiene líneas");
        return false;
    }
    return true;
}

VoucherPosting::Resultado VoucherPosting::crear(const QString &compania, const QString &tipo, const QDate &fecha,
                                                const QString &descripcion, QVector<LineaEdicion> lineas)
{
    Resultado r;
    if (!Db::scalar(m_db,
                    QStringLiteral("SELECT FIRST 1 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ?"),
                    {compania, tipo})
             .isValid()) {
        r.mensaje = QStringLiteral("No existe el tipo de comprobante %1 en la compañía %2").arg(tipo, compania);
        return r;
    }
    const QString periodo = ValidaPeriodo(m_db, compania, fecha);
    if (periodo != kPeriodoOk) {
        r.mensaje = periodo;
        return r;
    }
    // The editor's rules, line by line, without its window.
    VoucherEditing reglas(m_db, QSqlDatabase(), m_usuario, compania, tipo, 0);
    reglas.importando = true;
    Voucher v;
    v.compania = compania;
    v.tipo = tipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    v.descripcion = descripcion;
    for (int i = 0; i < lineas.size(); ++i) {
        LineaEdicion &l = lineas[i];
        VoucherEditing::Resultado revision = reglas.revisarCuentaYLado(l);
        if (revision)
            revision = reglas.revisarPlacaYTercero(l);
        if (!revision) {
            r.mensaje = enLinea(i + 1, revision.mensaje.isEmpty() ? QStringLiteral("la línea no se puede contabilizar")
                                                                   : revision.mensaje);
            return r;
        }
        l.fechaVencimiento = v.fecha;
        (l.tipo == QLatin1Char('D') ? r.debitos : r.creditos) += l.valor;
        v.lineas.append(l.comoLineaComprobante());
    }
    r.mensaje = VoucherEditing::mensajeDescuadre(r.debitos - r.creditos);
    if (!r.mensaje.isEmpty())
        return r;
    r.numero = VoucherWriter(m_db, m_usuario).crear(v);
    r.lineas = int(v.lineas.size());
    r.ok = true;
    return r;
}
