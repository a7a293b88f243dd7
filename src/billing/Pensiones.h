#pragma once
#include "BalanceReports.h"
#include "Inmuebles.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Students: the recurring charges of FACTURACIONFIJA booked once a month as
// one voucher, and their payment slips per course.
namespace Pensiones {

struct Alumno
{
    int consecutivo = 0;
    QString curso;          // CUENTAIVA; also the booking's cost centre
    double nit = 0;         // the payer
    QString nombre;         // the payer's RAZONSOCIAL
    QString direccion, telefono;
    double valor = 0;
    QString cuentaDb, cuentaCr;
};

// The imputation form of the booking (TIPO 'C'): its voucher type and the
// default accounts of a new student.
struct Formulario
{
    int item = 0;
    QString tipoComprobante, cuentaDb, cuentaCr, descripcion;
};
// `item` 0: the first form of the company.
Formulario formulario(const QSqlDatabase &db, const QString &compania, int item = 0);

// Active students whose payer is a third party, by number (or by name for one course).
QVector<Alumno> activos(const QSqlDatabase &db);
QVector<Alumno> deCurso(const QSqlDatabase &db, const QString &curso);

// Voucher number and date of the period: "12" of 2024 -> 202412, 5 December 2024.
int numeroPeriodo(const QString &periodo, int ano);
QDate fechaPeriodo(const QString &periodo, int ano);
// "Diciembre De 2024".
QString textoPeriodo(const QString &periodo, int ano);

struct Resultado
{
    QString tipo;
    int numero = 0;
    QDate fecha;
    int alumnos = 0;
    double total = 0;
};
// Books the period's voucher (replacing the one of the same number) in one
// transaction. Throws Inmuebles::Error on bad input, Db::DbError when refused.
Resultado facturar(const QSqlDatabase &db, int usuario, const QString &compania, const QString &periodo,
                   int formularioItem = 0);

// A new student (number under the table's key), with the form's accounts.
int nuevoAlumno(const QSqlDatabase &db, const QString &compania, double nit, double valor, const QString &curso);

// "Bolantes": one slip per active student of the course, by name, with the
// period heading and the comment.
BalanceReports::Informe boletas(const QSqlDatabase &db, const QString &curso, const QString &periodo,
                                const QString &comentario);

} // namespace Pensiones
