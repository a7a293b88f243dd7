#pragma once
#include "VoucherWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <stdexcept>

// A refused closing, with the sentence the user reads.
class CierreError : public std::runtime_error
{
public:
    // campo: the field the user has to correct (0 none, 1 result account,
    // 2 loss account, 3 profit account, 4 date).
    explicit CierreError(const QString &m, int campo = 0)
        : std::runtime_error(m.toStdString()), mensaje(m), campo(campo)
    {
    }
    QString mensaje;
    int campo = 0;
};

// The year-end closing of a company: every income, cost and expense account
// (codes from "4" to "7") is brought to zero at the closing date, per third
// party or cost centre where the account is kept so; the net result goes
// through the result account to the equity account of profit or loss. The
// voucher's type is the company's working year and its number comes from the
// date (31/12/2015 -> 31122015); closing again on the same date replaces it.
class Cierre
{
public:
    static const QString kCuentaNoValida;     // "Cuenta No Valida Revisar en el Plan de Cuentas"
    static const QString kTerminoOk;          // "Transacción Termino Corectamente"
    static const QString kOcupado;            // another user holds the company or the type

    struct Parametros
    {
        QString compania;
        QDate fecha;
        QString cuentaResultado = QStringLiteral("590505");
        QString cuentaPerdida = QStringLiteral("361005");
        QString cuentaUtilidad = QStringLiteral("360505");
    };

    // An account to close as the grid shows it.
    struct CuentaACerrar
    {
        QString cuenta;
        QString descripcion;
        QString tipoAuxiliar;
        double saldo = 0;
    };

    struct Preparacion
    {
        QString tipo;      // the working year
        int numero = 0;
        QVector<CuentaACerrar> cuentas;
    };

    struct Resultado
    {
        Voucher voucher;
        double resultado = 0;   // R: > 0 a loss, < 0 a profit
    };

    // The voucher number of a closing date: day, month and year without
    // leading zeros, joined (31/12/2015 -> 31122015, 1/1/2016 -> 112016).
    static int numeroDeFecha(const QDate &fecha);
    // 31 December of the company's working year.
    static QDate fechaPorDefecto(const QSqlDatabase &db, const QString &compania);
    // "Enero" .. "Diciembre".
    static QString nombreMes(int mes);

    // What the user confirms before the closing is written: company, date,
    // the three accounts, the voucher it writes or replaces and how many
    // accounts it closes.
    static QString confirmacion(const Parametros &p, const QString &nombreCompania, const Preparacion &prep);
    // What the closing wrote: voucher, number of lines and the year's result.
    static QString resumen(const Parametros &p, const Resultado &r);

    Cierre(QSqlDatabase db, int codigoUsuario);

    // Checks the accounts, the period and the number; creates the voucher
    // type of the working year when the company lacks it; writes the
    // company's closing parameters (FECHAINICIO, FECHAFIN, FECHACORTE,
    // CIERRE) and lists the accounts to close. Throws CierreError.
    Preparacion preparar(const Parametros &p);

    // The closing voucher the company's balances ask for now (nothing written).
    Resultado calcular(const Parametros &p);

    // Writes the voucher type of the year when missing, the company's
    // closing parameters and the closing voucher in place of the one of the
    // same date, all in one transaction: a failure keeps none of them.
    // Throws CierreError or Db::DbError.
    Resultado ejecutar(const Parametros &p);

private:
    struct Contexto
    {
        QString ano;
        int numero = 0;
    };
    Contexto validar(const Parametros &p);
    Resultado lineas(const Parametros &p, const Contexto &c);
    void escribirParametros(const Parametros &p, const QString &ano);
    void crearTipo(const QString &compania, const QString &ano);

    QSqlDatabase m_db;
    int m_usuario;
};
