#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <stdexcept>

namespace Rpt {
class Report;
class RecordSource;
}

// A refused repair, with the sentence the user reads.
class ReparacionError : public std::runtime_error
{
public:
    explicit ReparacionError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// Bulk repairs of the movement lines of one company: an account or a third
// party replaced in every line, a range of vouchers deleted, the header
// totals recomputed, and the lists of lines that lack what their account
// asks for. Each change is checked first (revisar...: nothing is written,
// the caller confirms what it says), then made in one transaction that also
// recomputes the totals of the vouchers it touched; the activity log is
// written once the change is committed.
class Reparaciones
{
public:
    static const QString kTerminoOk;       // "Termino Correctamente"
    static const QString kBorradoCompleto; // "Borrado Completo"
    static const QString kConfirmar;       // "Esta seguro(a) que desea Ejecutar esta Tarea? "
    static const QString kOcupado;

    Reparaciones(QSqlDatabase db, int codigoUsuario);

    // A checked change: what it replaces and how many lines it touches.
    struct Cambio
    {
        QString compania;
        QString actual;
        QString nueva;
        int lineas = 0;
        int comprobantes = 0;
        QStringList avisos;   // warnings that do not stop the change
        QString descripcion() const;   // for the confirmation
    };

    // "Cuenta Actual" -> "Cuenta Nueva": the new account must be a posting
    // account of the chart; the current one may be missing from the chart
    // (a warning: that is what a repair is for) but must have lines.
    Cambio revisarCambioCuenta(const QString &compania, const QString &actual, const QString &nueva) const;
    int cambiarCuenta(const Cambio &c);

    // "Nit Actual" -> "Nit Nuevo": both whole NITs (digits only), the new
    // one on file in TERCEROS.
    Cambio revisarCambioNit(const QString &compania, const QString &actual, const QString &nuevo) const;
    int cambiarNit(const Cambio &c);

    // Vouchers of one company and type, numbers `inicial` to `final`.
    struct Rango
    {
        QString compania;
        QString tipo;
        int inicial = 0;
        int final = 0;
        int lineas = 0;
        int cabeceras = 0;
        QString descripcion() const;
        QString textoLog() const;   // "Elimina Comprobantes C-T-I- al -F"
    };
    // Refuses a final number below the initial one ("Comprobante Final menor
    // al Inicial") and vouchers dated in a closed period.
    Rango revisarEliminacion(const QString &compania, const QString &tipo, const QString &inicial,
                             const QString &final) const;
    int eliminar(const Rango &r);

    // The debits and credits of the company's lines in month `periodo` of its
    // working year (0: the whole year), of one voucher type when `tipo` is set.
    struct Totales
    {
        double debitos = 0;
        double creditos = 0;
    };
    Totales totales(const QString &compania, int periodo, const QString &tipo = {}) const;

    // Rewrites VALORDB/VALORCR of every header of the company from its lines
    // of the same date; returns the headers. One transaction.
    int recalcularTotales(const QString &compania);

    struct Descuadre
    {
        QString tipo;
        int numero = 0;
        QDate fecha;
        double debitos = 0;
        double creditos = 0;
    };
    // Headers whose totals differ at two decimals.
    QVector<Descuadre> descuadres(const QString &compania) const;

    // A movement line as the repair lists show it.
    struct Linea
    {
        QString compania;
        QString tipo;
        int numero = 0;
        int item = 0;
        QString cuenta;
        QString movimiento;   // the account's MOVIMIENTO flag
        QDate fecha;
        QChar lado;           // 'D' / 'C'
        double valor = 0;
        double nit = 0;
        QString centroCosto;
        QString producto;
        QString detalle;
    };
    // Lines with an amount posted to accounts that are not posting accounts (every company).
    QVector<Linea> lineasEnCuentasResumen() const;

    enum class Falta { Tercero, CentroCosto, Producto };
    // Lines whose account asks for a third party (cost centre, product) that
    // the line lacks or that is not on file; every company, by company,
    // account, type and number.
    QVector<Linea> lineasSinReferencia(Falta falta) const;

    // "REGISTROS GRABADOS SIN NIT": the lines of lineasSinReferencia(Tercero).
    static Rpt::Report informeSinNit(const QSqlDatabase &db);
    static std::unique_ptr<Rpt::RecordSource> fuente(const QVector<Linea> &lineas);

private:
    QString exigirCompania(const QString &compania) const;
    void recalcularAfectados(const QString &compania, const QString &columna, const QVariant &valor);

    QSqlDatabase m_db;
    int m_usuario;
};
