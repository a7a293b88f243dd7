#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Copying a voucher to a new number and date of the same type ("Copia
// Comprobantes"): the checks and their messages, then one transaction that
// replaces whatever voucher held the target number.
struct SolicitudCopia
{
    QString compania;
    QString tipo;
    int origen = 0;
    int destino = 0;
    QDate fecha;
    QString detalle;               // the new detail of every line
    bool detalleIgual = true;      // "Detalle Igual a la copia?": keep each line's detail
    QString detalleLineaActual;    // the detail of the source line the user stands on
};

class VoucherCopy
{
public:
    static const QString kNoEncontrado;   // "Comprobante No Encontrado!"
    static const QString kMismaFecha;     // "No se puede copiar con la misma fecha !!!!!"
    static const QString kMismoDetalle;   // "Es el mismo detalle" (a notice)
    static const QString kMismoNumero;    // a copy onto the source's own number is refused

    enum class Foco { Ninguno, Numero, Fecha };
    struct Resultado
    {
        bool ok = false;
        QString mensaje;       // the refusal
        QStringList avisos;    // notices shown while the copy went on
        Foco foco = Foco::Ninguno;
        explicit operator bool() const { return ok; }
    };

    VoucherCopy(QSqlDatabase db, int usuario);
    Resultado copiar(const SolicitudCopia &s);

private:
    QSqlDatabase m_db;
    int m_usuario;
};
