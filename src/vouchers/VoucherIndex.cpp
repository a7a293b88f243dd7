#include "VoucherIndex.h"

#include "Database.h"
#include "ValidaPeriodo.h"

const QString VoucherIndex::kYaExiste = QStringLiteral("Ya existe");
const QString VoucherIndex::kNoExiste = QStringLiteral("Comprobante No Existe");

VoucherIndex::VoucherIndex(QSqlDatabase db, const QString &compania, const QString &tipo)
    : m_db(std::move(db)), m_compania(compania), m_tipo(tipo)
{
}

QVector<CabeceraComprobante> VoucherIndex::listar() const
{
    QVector<CabeceraComprobante> out;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT NUMEROCOMPROBANTE, FECHA, VALORDB, VALORCR, DESCRIPCION FROM "
                                          "COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                          "ORDER BY NUMEROCOMPROBANTE, FECHA"),
                           {m_compania, m_tipo});
    while (Db::next(q)) {
        CabeceraComprobante c;
        c.numero = q.value(0).toInt();
        c.fecha = q.value(1).toDateTime();
        c.valorDb = q.value(2).toDouble();
        c.valorCr = q.value(3).toDouble();
        c.descripcion = Db::blobText(q, 4);
        out.append(c);
    }
    return out;
}

int VoucherIndex::siguienteNumero() const
{
    return Db::scalar(m_db,
                      QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                     "AND CODIGOTIPOCOMPROBANTE = ?"),
                      {m_compania, m_tipo})
               .toInt()
        + 1;
}

bool VoucherIndex::existe(int numero) const
{
    return Db::scalar(m_db,
                      QStringLiteral("SELECT FIRST 1 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                     "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                      {m_compania, m_tipo, numero})
        .isValid();
}

QString VoucherIndex::validaPeriodo(const QDate &fecha) const
{
    return ValidaPeriodo(m_db, m_compania, fecha);
}

QString VoucherIndex::puedeCrear(int numero, const QDate &fecha) const
{
    if (existe(numero))
        return kYaExiste;
    return validaPeriodo(fecha);
}

QString VoucherIndex::claseTipo() const
{
    return Db::valueText(Db::scalar(m_db,
                                    QStringLiteral("SELECT TIPO FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                                   "CODIGOTIPOCOMPROBANTE = ?"),
                                    {m_compania, m_tipo}));
}
