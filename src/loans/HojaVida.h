#pragma once
#include "BalanceReports.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <QVector>

// The member's personal file: the third party's own data, its TERCEROSHV row,
// the people in its care and its references; stored in one transaction, and
// printed as the affiliation application "SOLICITUD DE AFILIACION".
namespace HojaVida {

struct Campo
{
    const char *columna;
    const char *titulo;
    char tipo;                 // 'T' text, 'D' date, 'I' integer, 'F' amount, 'C' code of `opciones`, 'K' city
    int largo;                 // text width
    const char *opciones;      // "1=Soltero|2=Casado|..."
    int pestana;               // 0 "Hoja De Vida", 1 "Información Laboral"
};
// Every column of TERCEROSHV but NIT, in the order of the table.
const QVector<Campo> &campos();
// The texts of a coded column ("ESTADOCIVIL"): code -> text, in order.
QVector<QPair<QString, QString>> opciones(const QString &columna);
// The text of a code; an unknown code gives the first text of its list.
QString textoCodigo(const QString &columna, const QString &codigo);

struct Tercero
{
    double nit = 0;
    QString primerApellido, segundoApellido, primerNombre, segundoNombre, direccion, telefono, email;
    int ciudad = 0;
    QDate fechaAfiliacion, fechaRetiro;
    QString afiliado;   // "S", "N" or "R"
};
struct Referencia
{
    int referencia = 0;
    QString nombre, direccion, telefono;
    int ciudad = 0;
    QString tipo;   // "1" family, "2" commercial
    QString confirmacion;
};
struct ACargo
{
    int acargo = 0;
    QString nombre;
    QString parentesco;   // "1" .. "7"
    QDate nacimiento;
};
struct Ficha
{
    Tercero tercero;
    QVariantMap hv;   // column -> value (null when empty)
    QVector<Referencia> referencias;
    QVector<ACargo> aCargo;
    bool existe = false;   // a TERCEROSHV row is stored
};

// Throws PrestamoError when the third party does not exist.
Ficha leer(const QSqlDatabase &db, double nit);
// Checks everything, then stores the third party's data, the file, its
// dependants and references (replacing the stored ones) in one transaction.
void guardar(const QSqlDatabase &db, const Ficha &f);
// "Sin Definir" when the city is not in CIUDADES.
QString nombreCiudad(const QSqlDatabase &db, int ciudad);

BalanceReports::Informe solicitud(const QSqlDatabase &db, double nit);

} // namespace HojaVida
