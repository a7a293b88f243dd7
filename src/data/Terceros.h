#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

// One row of TERCEROS as the third party window edits it. Columns the window
// does not show (photo, bank account, fund affiliation...) are left as they
// are by an update.
struct Tercero
{
    double nit = 0;
    QString dv;
    QString tipoDoc = QStringLiteral("31");   // '13' Cedula, '31' Nit, '12' Tarjeta, '22' Extranjeria
    QString razonSocial;
    QString primerApellido;
    QString segundoApellido;
    QString primerNombre;
    QString segundoNombre;
    QString direccion;
    QString telefono;
    QString email;
    QString web;
    QVariant codigoCiudad;                   // CIUDADES.CIUDAD or null
    QVariant pais;                           // PAISES.PAIS or null
    QString nite;                            // foreign identification
    QString regimen = QStringLiteral("1");   // '1' supplier, '2' employee, '3' associate, '4' driver
    QString autoretenedor = QStringLiteral("S");   // 'S' yes, 'C' no
    QDateTime fechaGrabacion;
};

// The rules of the third party master: what a save computes, the duplicate
// and movement checks, the orders and searches of the window and the list.
// All SQL of TERCEROS for the window lives here; every value is bound.
class Terceros
{
public:
    // The window's orders; the look-up also orders by telephone and by city.
    enum class Orden { Alfabetico, Numerico, FechaCreacion, Clase, Telefono, Ciudad };

    static const QString kTipoNit;            // "31"
    static const QString kTipoExtranjeria;    // "22"
    static const QString kYaExiste;           // "Tercero ya Existe"
    static const QString kNoAsignado;         // "No asignado" (country name of a row without one)

    explicit Terceros(QSqlDatabase db);

    // RAZONSOCIAL of a person: first surname, second surname, first name and
    // second name, each without trailing blanks, joined by one blank (an empty
    // part leaves its blanks side by side).
    static QString componerRazonSocial(const Tercero &t);
    // What every save does before storing: compose RAZONSOCIAL unless the
    // document is a NIT, recompute DV from the NIT, lower-case e-mail and web.
    static void prepararGuardado(Tercero &t);
    // "Existe Movimiento con este NIT :  " + the NIT as a whole number.
    static QString mensajeMovimiento(double nit);
    static QString nitTexto(double nit);   // "800123456"
    // Why the NIT of a third party with voucher lines cannot change in place.
    static QString mensajeCambioNit(double nit);

    struct Resultado
    {
        bool ok = false;
        QString mensaje;   // the refusal shown to the user
        explicit operator bool() const { return ok; }
    };

    // Inserts a new third party (FECHAGRABACION now when empty). A NIT that
    // exists already gives "Tercero ya Existe". The row passes through
    // prepararGuardado first; `t` keeps what was stored.
    Resultado insertar(Tercero &t);
    // Stores the edited row that was read with NIT `nitOriginal`. The NIT may
    // change only while no voucher line carries it (mensajeCambioNit
    // otherwise); a change onto an existing NIT gives "Tercero ya Existe".
    Resultado actualizar(double nitOriginal, Tercero &t);
    // Deletes the third party unless voucher lines carry its NIT.
    Resultado borrar(double nit);
    int movimientos(double nit) const;

    std::optional<Tercero> leer(double nit) const;
    bool existe(double nit) const;

    // Rows for the window's grid in the chosen order; with `ultimos15Dias`
    // only those created on or after today minus 15 days.
    QList<Tercero> lista(Orden orden, bool ultimos15Dias = false, const QDate &hoy = QDate::currentDate()) const;

    // The nearest row of the order to a typed text: the first whose order
    // column is at or after the text (a number for the numeric order). Empty
    // when the text lies after the last row.
    std::optional<double> buscar(Orden orden, const QString &texto) const;

    // PAISES.NOMBRE of a country, "No asignado" when there is none.
    QString nombrePais(const QVariant &pais) const;

    // The list "LISTADO DE TERCEROS": every row, or those between `inicial`
    // and `final` (both included) of the order: RAZONSOCIAL texts for the
    // alphabetical order, NITs for the others (checked by validarNit first:
    // an unreadable NIT throws std::invalid_argument). Columns NIT, DV, TIPODOC,
    // RAZONSOCIAL, the name parts, DIRECCION, TELEFONO, SUJETORETENCION,
    // AGENTERETENEDOR, CODIGOCIUDAD, FECHAGRABACION, FOTO, EMAIL, WEB.
    QSqlQuery listado(Orden orden, bool todos, const QString &inicial, const QString &final) const;
    // The first and last values of the order (for the print boxes).
    std::pair<QString, QString> extremos(Orden orden) const;

    static QString columnaOrden(Orden orden);
    static QString ordenSql(Orden orden);   // "RAZONSOCIAL, NIT"

private:
    QSqlDatabase m_db;
};
