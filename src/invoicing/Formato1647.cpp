/*
 * Builds the rows of format 1647 and writes them to a workbook. filas first sums each customer's
 * invoice totals for the period and reads the customer's third-party data. It then asks the main
 * and the external vehicles databases for that customer's invoiced trip sheets, summed per plate.
 * A customer with no plates gives one row with the invoiced total; otherwise each plate gives a
 * row with its sheet sum and its holder's data from tenedor. escribir lays out the Resultado of
 * filas under the headings of encabezados.
 */
#include "Formato1647.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Workbook.h"

#include <QDateTime>
#include <QSqlQuery>

namespace Formato1647 {

QStringList encabezados()
{
    // The order here is the column order: escribir puts heading i in column i + 1 of row 1, and
    // every row from filas keeps the same 22 positions.
    return {QStringLiteral("Concepto"),
            QStringLiteral("Tipo de documento"),
            QStringLiteral("Numero de Identificacion del informado"),
            QStringLiteral("dv"),
            QStringLiteral("Primer apellido"),
            QStringLiteral("Segundo apellido"),
            QStringLiteral("Primer nombre"),
            QStringLiteral("Otros Nombres"),
            QStringLiteral("Razón Social"),
            QStringLiteral("Pais de recidencia o domicilio"),
            QStringLiteral("ingresos recibodos para tercerosa"),
            QStringLiteral("tipo"),
            QStringLiteral("Numero de identificación del informado"),
            QStringLiteral("Primer apellido"),
            QStringLiteral("Segundo apellido"),
            QStringLiteral("Primer nombre"),
            QStringLiteral("Otros Nombres"),
            QStringLiteral("Razón Social"),
            QStringLiteral("Dirección"),
            QStringLiteral("Cod.Dpto."),
            QStringLiteral("Cod.Mcipio."),
            QStringLiteral("País de residencia o domicilio")};
}

namespace {

// Used both as column 10 of each plate row and as column 22 of each holder block; being text,
// escribir writes it as a text cell.
const QString kPais = QStringLiteral("169");

struct Cliente
{
    double nit = 0;
    double total = 0;
    QVariantList columnas;   // 1 to 9
};

// Columns 12 to 22 of the holder of a plate.
QVariantList tenedor(const QSqlDatabase &db, const QSqlDatabase &vehiculos, const QString &placa)
{
    // Eleven values for columns 12 to 22; whatever lookup fails, the block keeps this size, so a
    // plate row still has 22 values.
    QVariantList c(11);
    c[10] = kPais;
    // filas passes a default handle when the main vehicles database is not connected, so the block
    // carries only the country.
    if (!vehiculos.isOpen())
        return c;
    const QVariant nit = Db::scalar(vehiculos, QStringLiteral("SELECT TENEDORDOCUMENTO FROM VEHICULOS WHERE PLACA = ?"),
                                    {placa});
    if (nit.isNull())
        return c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT T.TIPODOC, T.NIT, T.PRIMERAPELLIDO, T.SEGUNDOAPELLIDO, "
                                              "T.PRIMERNOMBRE, T.SEGUNDONOMBRE, T.RAZONSOCIAL, T.DIRECCION, "
                                              "C.DEPARTAMENTO, C.MUNICIPIO FROM TERCEROS T LEFT JOIN CIUDADES C "
                                              "ON C.CIUDAD = T.CODIGOCIUDAD WHERE T.NIT = ?"),
                           {nit.toDouble()});
    // The holder document names no third party: only its number goes into column 13, and names and
    // address stay blank.
    if (!Db::next(q)) {
        c[1] = nit.toDouble();
        return c;
    }
    c[0] = Db::text(q, 0).trimmed();
    c[1] = q.value(1).toDouble();
    // Query columns 2 to 9 (surnames, names, business name, address, department, municipality) go
    // to the same indexes, columns 14 to 21.
    for (int i = 2; i < 10; ++i)
        c[i] = Db::text(q, i).trimmed();
    return c;
}

// The customer's invoiced trip sheets of one vehicles database: sum of VALOR per plate.
QVector<std::pair<QString, double>> placas(const QSqlDatabase &vehiculos, double nit, const QDateTime &desde,
                                           const QDateTime &antes)
{
    QVector<std::pair<QString, double>> r;
    // FACTURA > 0 keeps only sheets already invoiced; the dates are the same half-open range as in
    // filas.
    QSqlQuery q = Db::exec(vehiculos, QStringLiteral("SELECT PLACA, SUM(VALOR) FROM PLANILLAS WHERE NIT = ? AND "
                                                     "FACTURA > 0 AND FECHACUMPLIDO >= ? AND FECHACUMPLIDO < ? "
                                                     "GROUP BY PLACA ORDER BY PLACA"),
                           {nit, desde, antes});
    while (Db::next(q))
        r.append({Db::text(q, 0).trimmed(), q.value(1).toDouble()});
    return r;
}

} // namespace

Resultado filas(const QSqlDatabase &db, const QDate &desde, const QDate &hasta, const QSqlDatabase &vehiculos,
                const QSqlDatabase &externos)
{
    Resultado r;
    const bool conPrincipal = vehiculos.isValid() && vehiculos.isOpen();
    const bool conExterna = externos.isValid() && externos.isOpen();
    if (!conPrincipal)
        r.avisos << QStringLiteral("No hay conexión con la base de datos de vehículos: el formato lleva las filas de los "
                                   "clientes sin las placas de sus planillas.");
    if (!conExterna)
        r.avisos << QStringLiteral("No hay conexión con la base de datos de vehículos externos: el formato no lleva "
                                   "las placas de sus planillas.");
    const QDateTime d1(desde, QTime(0, 0));
    // The day after hasta at midnight, so hasta counts whole: desde = hasta gives that day's 00:00
    // up to the next day's 00:00.
    const QDateTime d2(hasta.addDays(1), QTime(0, 0));

    QVector<Cliente> clientes;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT T.NIT, T.TIPODOC, T.PRIMERAPELLIDO, T.SEGUNDOAPELLIDO, "
                                              "T.PRIMERNOMBRE, T.SEGUNDONOMBRE, T.RAZONSOCIAL, SUM(F.TOTAL) "
                                              "FROM FACTURACIONFIJAIMP F JOIN TERCEROS T ON T.NIT = F.NIT "
                                              "WHERE F.FECHAFACTURACION >= ? AND F.FECHAFACTURACION < ? "
                                              "GROUP BY T.NIT, T.TIPODOC, T.PRIMERAPELLIDO, T.SEGUNDOAPELLIDO, "
                                              "T.PRIMERNOMBRE, T.SEGUNDONOMBRE, T.RAZONSOCIAL ORDER BY T.NIT, T.TIPODOC"),
                           {d1, d2});
    while (Db::next(q)) {
        Cliente c;
        c.nit = q.value(0).toDouble();
        c.total = q.value(7).toDouble();
        // A NIT for which DigitoVerificacion throws gets 0 as its check digit instead of stopping
        // the format.
        int dv = 0;
        try {
            dv = DigitoVerificacion(c.nit);
        } catch (const std::exception &) {
            dv = 0;
        }
        // Columns 1 to 4: concept code, document type, NIT and check digit; the loop adds columns
        // 5 to 9.
        c.columnas = {QStringLiteral("4070"), Db::text(q, 1).trimmed(), c.nit, dv};
        for (int i = 2; i < 7; ++i)
            c.columnas << Db::text(q, i).trimmed();
        clientes.append(c);
    }

    for (const Cliente &c : clientes) {
        QVector<std::pair<QString, double>> todas;
        if (conPrincipal)
            todas += placas(vehiculos, c.nit, d1, d2);
        if (conExterna)
            todas += placas(externos, c.nit, d1, d2);
        if (todas.isEmpty()) {
            QVariantList fila = c.columnas;
            // Column 10 blank, column 11 the invoiced total, then blanks up to column 22.
            fila << QVariant() << c.total;
            while (fila.size() < 22)
                fila << QVariant();
            r.filas.append(fila);
            continue;
        }
        for (const auto &[placa, valor] : todas) {
            QVariantList fila = c.columnas;
            fila << kPais << valor;
            // 9 + 2 + 11 = 22 values; holders of plates from the external database are also looked
            // up in the main vehicles database.
            fila += tenedor(db, conPrincipal ? vehiculos : QSqlDatabase(), placa);
            r.filas.append(fila);
        }
    }
    return r;
}

bool escribir(const Resultado &r, const QString &path, QString *error)
{
    Xlsx::Workbook wb;
    Xlsx::Sheet &s = wb.addSheet(QStringLiteral("Formato 1647"));
    const QStringList titulos = encabezados();
    for (int c = 0; c < titulos.size(); ++c) {
        s.setText(1, c + 1, titulos.at(c));
        s.setBold(1, c + 1);
    }
    // Row 2 stays empty; data starts at row 3.
    int fila = 3;
    for (const QVariantList &f : r.filas) {
        for (int c = 0; c < f.size(); ++c) {
            const QVariant &v = f.at(c);
            if (v.isNull())
                continue;
            // Text values stay text cells, so codes keep their form; NIT, check digit and amounts
            // become number cells.
            if (v.typeId() == QMetaType::QString)
                s.setText(fila, c + 1, v.toString());
            else
                s.setNumber(fila, c + 1, v.toDouble());
        }
        ++fila;
    }
    // Column 11 holds the amounts: the invoice total or the plate's sheet sum.
    s.setColumnFormat(11, QStringLiteral("#,##0.00"));
    return wb.save(path, error);
}

} // namespace Formato1647
