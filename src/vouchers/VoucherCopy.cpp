#include "VoucherCopy.h"

#include "VoucherWriter.h"

const QString VoucherCopy::kNoEncontrado = QStringLiteral("Comprobante No Encontrado!");
const QString VoucherCopy::kMismaFecha = QStringLiteral("No se puede copiar con la misma fecha !!!!!");
const QString VoucherCopy::kMismoDetalle = QStringLiteral("Es el mismo detalle");
const QString VoucherCopy::kMismoNumero =
    QStringLiteral("Lo copia con el mismo Número: se borraría el comprobante de origen. Escoja otro número");

VoucherCopy::VoucherCopy(QSqlDatabase db, int usuario)
    : m_db(std::move(db)), m_usuario(usuario)
{
}

VoucherCopy::Resultado VoucherCopy::copiar(const SolicitudCopia &s)
{
    Resultado r;
    VoucherWriter writer(m_db, m_usuario);
    const Voucher fuente = writer.leer(s.compania, s.tipo, s.origen);
    if (fuente.numero == 0) {
        r.mensaje = kNoEncontrado;
        return r;
    }
    // Replacing the target would first delete the source itself.
    if (s.destino == s.origen) {
        r.mensaje = kMismoNumero;
        r.foco = Foco::Numero;
        return r;
    }
    if (s.fecha == fuente.fecha.date()) {
        r.mensaje = kMismaFecha;
        r.foco = Foco::Fecha;
        return r;
    }
    if (s.detalle == s.detalleLineaActual)
        r.avisos << kMismoDetalle;
    writer.copiar(s.compania, s.tipo, s.origen, s.destino, QDateTime(s.fecha, QTime(0, 0)),
                  s.detalleIgual ? QString() : (s.detalle.isNull() ? QStringLiteral("") : s.detalle));
    r.ok = true;
    return r;
}
