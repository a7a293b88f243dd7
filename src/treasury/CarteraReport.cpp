/*
 * Turns the open items of Cartera::partidas() into output: a spreadsheet workbook (libro) or a
 * report definition with a flat record source (definicion and fuente) that Rpt renders. escribir()
 * fetches the items and refuses an empty list, or a foreign-currency report with no foreign
 * amounts. It then builds the workbook for .xlsx paths and the report otherwise, filling the
 * optional totals. Third-party data is looked up once per NIT, and items are sorted by that name,
 * so both outputs group by third party. Workbooks use the limitesLibro() brackets; reports use
 * limitesInforme().
 */
#include "CarteraReport.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Engine.h"
#include "Format.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>

using Cartera::Lado;
using Cartera::Partida;
using Cartera::Seleccion;

namespace CarteraReport {

namespace {

// Display mask of money fields in the reports.
const QString kMoneda = QStringLiteral("###,###.00");

// A third party's display data; every field stays empty when its NIT is not in TERCEROS.
struct Tercero
{
    QString nombre;
    QString direccion;
    QString telefono;
    QString dv;
    QString ciudad;
};

struct Compania
{
    QString nombre;
    double nit = 0;
    QString dv;
    QString telefonos;
};

Compania compania(const QSqlDatabase &db, const QString &codigo)
{
    // Left empty when the company code is not found.
    Compania c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NOMBRE, NIT, DV, TELEFONO1, TELEFONO2 FROM COMPANIA "
                                              "WHERE CODIGOCOMPANIA = ?"),
                           {codigo});
    if (Db::next(q)) {
        c.nombre = Db::text(q, 0);
        c.nit = Db::number(q, 1);
        c.dv = Db::text(q, 2);
        QStringList t{Db::text(q, 3), Db::text(q, 4)};
        // Empty phones are dropped before joining, so both give "A - B" and only the second gives
        // "B".
        t.removeAll(QString());
        c.telefonos = t.join(QStringLiteral(" - "));
    }
    return c;
}

QHash<double, Tercero> terceros(const QSqlDatabase &db, const QVector<Partida> &items)
{
    // Runs one query per distinct NIT. A NIT missing from TERCEROS still gets an empty entry, so
    // it is not queried again.
    QHash<double, Tercero> out;
    for (const Partida &p : items) {
        if (out.contains(p.nit))
            continue;
        Tercero t;
        QSqlQuery q = Db::exec(db, QStringLiteral(
            "SELECT T.RAZONSOCIAL, T.PRIMERNOMBRE, T.SEGUNDONOMBRE, T.PRIMERAPELLIDO, T.SEGUNDOAPELLIDO, "
            "T.DIRECCION, T.TELEFONO, T.DV, C.NOMBRE FROM TERCEROS T LEFT JOIN CIUDADES C "
            "ON C.CIUDAD = T.CODIGOCIUDAD WHERE T.NIT = ?"), {p.nit});
        if (Db::next(q)) {
            t.nombre = Db::text(q, 0);
            // When there is no company name, the name parts are joined with single spaces,
            // skipping empty parts.
            if (t.nombre.isEmpty()) {
                QStringList n{Db::text(q, 1), Db::text(q, 2), Db::text(q, 3), Db::text(q, 4)};
                n.removeAll(QString());
                t.nombre = n.join(QLatin1Char(' '));
            }
            t.direccion = Db::text(q, 5);
            t.telefono = Db::text(q, 6);
            t.dv = Db::text(q, 7);
            t.ciudad = Db::text(q, 8);
        }
        out.insert(p.nit, t);
    }
    return out;
}

// By third party name (then NIT, so that two namesakes stay apart), account,
// date and document.
QVector<Partida> ordenados(const QVector<Partida> &items, const QHash<double, Tercero> &t)
{
    // Sorts a copy. A NIT absent from the hash has an empty name and sorts first.
    QVector<Partida> v = items;
    std::stable_sort(v.begin(), v.end(), [&t](const Partida &a, const Partida &b) {
        const QString na = t.value(a.nit).nombre, nb = t.value(b.nit).nombre;
        if (na != nb)
            return na < nb;
        if (a.nit != b.nit)
            return a.nit < b.nit;
        if (a.cuenta != b.cuenta)
            return a.cuenta < b.cuenta;
        if (a.fecha != b.fecha)
            return a.fecha < b.fecha;
        return a.documento < b.documento;
    });
    return v;
}

// The amounts of one worksheet row, in the order of their columns.
struct Fila
{
    // tramos must be sized before sumar(), which walks its own size and reads the other row at the
    // same index.
    double valor = 0, abonos = 0, saldo = 0;
    QVector<double> tramos;
    void sumar(const Fila &o)
    {
        valor += o.valor;
        abonos += o.abonos;
        saldo += o.saldo;
        for (int i = 0; i < tramos.size(); ++i)
            tramos[i] += o.tramos.at(i);
    }
};

} // namespace

// Looks at the foreign debits and credits rather than the balance, so a document whose foreign
// amounts net to zero still counts.
bool hayOtraMoneda(const QVector<Partida> &items)
{
    return std::any_of(items.begin(), items.end(),
                       [](const Partida &p) { return p.valorOtraMonedaDb != 0 || p.valorOtraMonedaCr != 0; });
}

// The text of column 1 on the workbook's grand-total row.
QString rotuloTotalGeneral()
{
    return QStringLiteral("Total General");
}

Xlsx::Workbook libro(const QSqlDatabase &db, const Seleccion &s, const QVector<Partida> &items, Libro tipo,
                     Totales *totales)
{
    const bool pagar = s.lado == Lado::PorPagar;
    // Column layout, with columns 1-7 fixed. Payable ages: 5 brackets in columns 8-12, Saldo in
    // 13, Detalle in 14. Receivable ages: Saldo in 8, 6 brackets in 9-14, Detalle in 15. Pending
    // list: Saldo in 8, Detalle in 9.
    const bool edades = tipo == Libro::Edades;
    const QHash<double, Tercero> ter = terceros(db, items);
    const QVector<Partida> lista = ordenados(items, ter);
    const QVector<int> limites = Cartera::limitesLibro(s.lado);
    const int nTramos = edades ? int(limites.size()) + 1 : 0;

    QStringList titulos{QStringLiteral("Cuenta"), QStringLiteral("Documento"),
                        pagar ? QStringLiteral("Fecha Compra") : QStringLiteral("Fecha Venta"), QStringLiteral("Dias"),
                        pagar ? QStringLiteral("Entrada Almacen") : QStringLiteral("Documento"),
                        pagar ? QStringLiteral("Valor Compra") : QStringLiteral("Valor Venta"),
                        QStringLiteral("Abonos")};
    // Columns of the amounts: valor, abonos, saldo and the brackets.
    int colSaldo = 8, colTramo = 0, colDetalle = 9;
    if (edades && pagar) {
        colTramo = 8;
        colSaldo = 8 + nTramos;
        colDetalle = colSaldo + 1;
        titulos << Cartera::titulosTramosLibro(s.lado) << QStringLiteral("Saldo") << QStringLiteral("Detalle");
    } else if (edades) {
        // The receivable ages sheet renames columns 3 and 5.
        titulos[2] = QStringLiteral("Fecha Compra");
        titulos[4] = QStringLiteral("Referencia Dos");
        colSaldo = 8;
        colTramo = 9;
        colDetalle = 9 + nTramos;
        titulos << QStringLiteral("Saldo") << Cartera::titulosTramosLibro(s.lado) << QStringLiteral("Detalle");
    } else {
        titulos << QStringLiteral("Saldo") << QStringLiteral("Detalle");
    }

    QString titulo;
    if (pagar)
        titulo = edades ? QStringLiteral("Cuentas Por Pagar Por Edades") : QStringLiteral("Cuentas Por Pagar");
    else
        titulo = edades ? QStringLiteral("Cuentas Por Cobrar Por Edades") : QStringLiteral("Cuentas Por Cobrar");

    Xlsx::Workbook wb;
    Xlsx::Sheet &h = wb.addSheet(titulo);
    // Rows 1-3 hold the company, the title and the cut-off, row 4 holds the column titles, and
    // data starts at row 5.
    h.setText(1, 1, compania(db, s.compania).nombre);
    h.setBold(1, 1);
    h.setText(2, 1, titulo);
    h.setBold(2, 1);
    h.setText(3, 1, QStringLiteral("Fecha :") + Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), s.corte));
    for (int c = 0; c < titulos.size(); ++c) {
        h.setText(4, c + 1, titulos.at(c));
        h.setBold(4, c + 1);
    }
    h.setColumnWidth(1, 16);
    h.setColumnWidth(colDetalle, 40);

    // Amounts are rounded only as they are written; the running sums stay unrounded.
    auto escribirMontos = [&](int fila, const Fila &f, bool negrita) {
        QVector<int> cols{6, 7, colSaldo};
        QVector<double> vals{f.valor, f.abonos, f.saldo};
        for (int i = 0; i < nTramos; ++i) {
            cols << colTramo + i;
            vals << f.tramos.at(i);
        }
        for (int i = 0; i < cols.size(); ++i) {
            h.setNumber(fila, cols.at(i), Fmt::Round2(vals.at(i)));
            h.setFormat(fila, cols.at(i), QStringLiteral("#,##0.00"));
            if (negrita)
                h.setBold(fila, cols.at(i));
        }
    };

    Fila total, delNit;
    total.tramos.fill(0, nTramos);
    int fila = 5;
    bool hayNit = false;
    double nitActual = 0;
    for (const Partida &p : lista) {
        // The list is sorted by name, then NIT, so each third party's items are adjacent. On a new
        // NIT, the previous NIT's subtotal row is written first, then a header row with NIT, name,
        // address and phone.
        if (!hayNit || p.nit != nitActual) {
            if (hayNit) {
                h.setText(fila, 5, QStringLiteral("Total Nit"));
                escribirMontos(fila++, delNit, true);
            }
            hayNit = true;
            nitActual = p.nit;
            delNit = Fila();
            delNit.tramos.fill(0, nTramos);
            const Tercero t = ter.value(p.nit);
            h.setNumber(fila, 1, p.nit);
            h.setBold(fila, 1);
            h.setText(fila, 2, t.nombre);
            h.setBold(fila, 2);
            h.setText(fila, 3, t.direccion);
            h.setText(fila, 4, t.telefono);
            ++fila;
        }
        Fila f;
        f.valor = p.valorDocumento(s.lado);
        f.abonos = p.abonos(s.lado);
        f.saldo = p.valor;
        f.tramos.fill(0, nTramos);
        // The whole balance goes into one bracket. On the payable side, 45 days gives tramo 1,
        // which is column 9 (colTramo 8 + 1).
        if (edades)
            f.tramos[Cartera::tramo(p.dias(s.corte), limites)] = p.valor;
        h.setText(fila, 1, p.cuenta);
        h.setText(fila, 2, p.documento);
        h.setDate(fila, 3, p.fecha);
        h.setFormat(fila, 3, QStringLiteral("dd/mmm/yyyy"));
        h.setNumber(fila, 4, p.dias(s.corte));
        h.setText(fila, 5, p.documento1);
        escribirMontos(fila, f, false);
        h.setText(fila, colDetalle, p.detalle);
        ++fila;
        delNit.sumar(f);
        total.sumar(f);
    }
    // The last NIT's subtotal. The grand total is written even for an empty list, with all amounts
    // zero.
    if (hayNit) {
        h.setText(fila, 5, QStringLiteral("Total Nit"));
        escribirMontos(fila++, delNit, true);
    }
    h.setText(fila, 1, rotuloTotalGeneral());
    h.setBold(fila, 1);
    escribirMontos(fila, total, true);
    // The caller's totals mirror the grand-total row, rounded to 2 decimals.
    if (totales) {
        totales->valor = Fmt::Round2(total.valor);
        totales->abonos = Fmt::Round2(total.abonos);
        totales->saldo = Fmt::Round2(total.saldo);
        totales->tramos.clear();
        for (double t : total.tramos)
            totales->tramos << Fmt::Round2(t);
    }
    return wb;
}

// The report brackets differ from the workbook ones. An empty list means the report has no bracket
// columns. Each kind has one more title than limits, matching tramo()'s range.
QVector<int> limitesInforme(Lado lado, Informe tipo)
{
    switch (tipo) {
    case Informe::Pendiente:
    case Informe::OtraMoneda:
        return {};
    case Informe::Edades:
        return lado == Lado::PorPagar ? QVector<int>{30, 60, 90} : QVector<int>{15, 30, 60, 90};
    case Informe::EstadoCuenta:
        return {30, 60, 90, 120};
    }
    // Reached only for a value outside the enum.
    return {};
}

QStringList titulosTramosInforme(Lado lado, Informe tipo)
{
    switch (tipo) {
    case Informe::Pendiente:
    case Informe::OtraMoneda:
        return {};
    case Informe::Edades:
        if (lado == Lado::PorPagar)
            return {QStringLiteral("1 a 30 Dias"), QStringLiteral("31 a 60 Dias"), QStringLiteral("61 a 90 Dias"),
                    QStringLiteral("Mas 90 Dias")};
        return {QStringLiteral("1 a 15 Dias"), QStringLiteral("16 a 30 Dias"), QStringLiteral("31 a 60 Dias"),
                QStringLiteral("61 a 90 Dias"), QStringLiteral("Mas 90 Dias")};
    case Informe::EstadoCuenta:
        return {QStringLiteral("VENCIDA + 0 30 DIAS"), QStringLiteral("VENCIDA + 31 60 DIAS"),
                QStringLiteral("VENCIDA + 61 90 DIAS"), QStringLiteral("VENCIDA + 91 120 DIAS"),
                QStringLiteral("VENCIDA + 120 DIAS")};
    }
    return {};
}

namespace {

// Days an item is aged by in a report: from the date the selection's
// "Fecha" chose (Partida::dias).
int diasInforme(const Seleccion &s, const Partida &p, Informe)
{
    // The report kind is not used; every kind ages items alike.
    return p.dias(s.corte);
}

// Field names TRAMO0, TRAMO1, ...; fuente() fills them and definicion() sums them, so both must
// use this function.
QString tramoCampo(int i)
{
    return QStringLiteral("TRAMO%1").arg(i);
}

} // namespace

// Totals that match what fuente() lists. For OtraMoneda: foreign debits as valor, foreign credits
// as abonos, the foreign balance as saldo, and no brackets. Items without foreign amounts add zero
// there, matching fuente()'s filtered list.
Totales totalesInforme(const Seleccion &s, const QVector<Partida> &items, Informe tipo)
{
    const QVector<int> limites = limitesInforme(s.lado, tipo);
    Totales t;
    t.tramos.fill(0, limites.isEmpty() ? 0 : int(limites.size()) + 1);
    for (const Partida &p : items) {
        if (tipo == Informe::OtraMoneda) {
            t.valor += p.valorOtraMonedaDb;
            t.abonos += p.valorOtraMonedaCr;
            t.saldo += p.valorOtraMoneda;
            continue;
        }
        t.valor += p.valorDocumento(s.lado);
        t.abonos += p.abonos(s.lado);
        t.saldo += p.valor;
        if (!t.tramos.isEmpty())
            t.tramos[Cartera::tramo(diasInforme(s, p, tipo), limites)] += p.valor;
    }
    t.valor = Fmt::Round2(t.valor);
    t.abonos = Fmt::Round2(t.abonos);
    t.saldo = Fmt::Round2(t.saldo);
    for (double &x : t.tramos)
        x = Fmt::Round2(x);
    return t;
}

std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const Seleccion &s, const QVector<Partida> &items,
                                          Informe tipo)
{
    const QHash<double, Tercero> ter = terceros(db, items);
    const QVector<int> limites = limitesInforme(s.lado, tipo);
    const int nTramos = limites.isEmpty() ? 0 : int(limites.size()) + 1;
    const bool otra = tipo == Informe::OtraMoneda;
    QStringList campos{QStringLiteral("NIT"), QStringLiteral("NOMBRE"), QStringLiteral("NITDV"),
                       QStringLiteral("CIUDAD"), QStringLiteral("DIRECCION"), QStringLiteral("CUENTA"),
                       QStringLiteral("DOCUMENTO"), QStringLiteral("FECHA"), QStringLiteral("VENCE"),
                       QStringLiteral("DIAS"), QStringLiteral("VALOR"), QStringLiteral("ABONOS"),
                       QStringLiteral("SALDO"), QStringLiteral("DETALLE")};
    // The order of campos must match the order of each row's values below: the 14 fixed fields,
    // then one field per bracket.
    for (int i = 0; i < nTramos; ++i)
        campos << tramoCampo(i);
    QVector<QVariantList> filas;
    QVector<Partida> lista = ordenados(items, ter);
    // The report groups by NIT, so rows of one NIT must be adjacent. The stable sort keeps the
    // name, account, date and document order within each NIT.
    if (otra) {   // the foreign documents only, by NIT
        lista.erase(std::remove_if(lista.begin(), lista.end(),
                                   [](const Partida &p) {
                                       return p.valorOtraMonedaDb == 0 && p.valorOtraMonedaCr == 0;
                                   }),
                    lista.end());
        std::stable_sort(lista.begin(), lista.end(), [](const Partida &a, const Partida &b) { return a.nit < b.nit; });
    }
    for (const Partida &p : lista) {
        const Tercero t = ter.value(p.nit);
        const int dias = diasInforme(s, p, tipo);
        QVariantList f{p.nit, t.nombre, nitConDv(p.nit, t.dv), t.ciudad, t.direccion, p.cuenta, p.documento,
                       p.fecha, p.fechaVencimiento, dias,
                       otra ? p.valorOtraMonedaDb : p.valorDocumento(s.lado),
                       otra ? p.valorOtraMonedaCr : p.abonos(s.lado), otra ? p.valorOtraMoneda : p.valor, p.detalle};
        // The balance goes into one bracket field and 0 into the others, so summing TRAMOi gives
        // each bracket's total. No bracket applies when nTramos is 0.
        const int k = nTramos ? Cartera::tramo(dias, limites) : -1;
        for (int i = 0; i < nTramos; ++i)
            f << (i == k ? p.valor : 0.0);
        filas << f;
    }
    return std::make_unique<Rpt::ListSource>(campos, filas);
}

Rpt::Report definicion(const QSqlDatabase &db, const Seleccion &s, Informe tipo)
{
    const bool pagar = s.lado == Lado::PorPagar;
    const Compania cia = compania(db, s.compania);
    Rpt::Report rep;
    rep.setPaper(Rpt::Paper::Letter, tipo == Informe::EstadoCuenta ? Rpt::Orientation::Portrait
                                                                    : Rpt::Orientation::Landscape);
    rep.setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    const double ancho = rep.contentRectMm().width();
    const QString corte = Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), s.corte);
    const QString impreso = QStringLiteral("Impreso : ") +
                            Fmt::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), QDateTime::currentDateTime());
    const QStringList tramos = titulosTramosInforme(s.lado, tipo);

    // Account statement: a new page per NIT, with a header carrying the company and the third
    // party, one detail row per document, and a footer carrying the bracket totals, the total owed
    // and signature lines.
    if (tipo == Informe::EstadoCuenta) {
        rep.setTitle(QStringLiteral("ESTADO DE CUENTA"));
        Rpt::Group &g = rep.group(QStringLiteral("NIT"));
        g.newPage();
        Rpt::Band &h = g.header(46);
        h.label(0, 0, ancho, 6, cia.nombre).bold().center().size(11);
        h.label(0, 6, ancho, 5, QStringLiteral("Nit. : ") + nitConDv(cia.nit, cia.dv)).center();
        h.label(0, 11, ancho, 5, QStringLiteral("telefonos : ") + cia.telefonos).center();
        h.label(0, 17, ancho, 6, QStringLiteral("ESTADO DE CUENTA")).bold().center().size(11);
        h.label(0, 23, ancho, 5, QStringLiteral("FECHA DE CORTE  ") +
                                     Fmt::formatDate(QStringLiteral("dd mmm yyyy"), s.corte)).center();
        h.field(0, 29, ancho * 0.6, 5, QStringLiteral("NOMBRE")).bold();
        h.expr(ancho * 0.6, 29, ancho * 0.4, 5, [](const Rpt::Record &r) {
             return QStringLiteral("Nit. : ") + r.text(QStringLiteral("NITDV"));
         }).right();
        h.field(0, 34, ancho, 5, QStringLiteral("CIUDAD"));
        const double xs[] = {0, 40, 70, 100, 140};
        const char *tit[] = {"Documento", "Fecha", "Vence", "Dias Vencidos", "Saldo"};
        for (int i = 0; i < 5; ++i) {
            auto &e = h.label(xs[i], 40, i == 4 ? ancho - xs[i] : xs[i + 1] - xs[i], 5, QString::fromLatin1(tit[i]))
                          .bold();
            if (i >= 3)
                e.right();
        }
        h.line(0, 45.5, ancho, 45.5);
        Rpt::Band &d = rep.detail(5);
        d.field(0, 0, 40, 5, QStringLiteral("DOCUMENTO"));
        d.field(40, 0, 30, 5, QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy"));
        d.field(70, 0, 30, 5, QStringLiteral("VENCE"), QStringLiteral("dd/mm/yyyy"));
        d.expr(100, 0, 40, 5, [](const Rpt::Record &r) {
             // Days are shown only when positive, so a document not yet due shows a blank.
             const int dias = int(r.number(QStringLiteral("DIAS")));
             return dias > 0 ? QString::number(dias) : QString();
         }).right();
        d.field(140, 0, ancho - 140, 5, QStringLiteral("SALDO"), kMoneda).right();
        Rpt::Band &f = g.footer(70);
        f.line(0, 1, ancho, 1);
        for (int i = 0; i < tramos.size(); ++i) {
            f.label(60, 3 + i * 5, 80, 5, tramos.at(i)).bold();
            f.sum(140, 3 + i * 5, ancho - 140, 5, tramoCampo(i), kMoneda).right().perGroup(QStringLiteral("NIT"));
        }
        // The total row goes below the bracket rows: 5 brackets give y = 3 + 25 + 1 = 29.
        const double y = 3 + tramos.size() * 5 + 1;
        f.label(60, y, 80, 5, QStringLiteral("TOTAL CARTERA")).bold();
        f.sum(140, y, ancho - 140, 5, QStringLiteral("SALDO"), kMoneda).bold().right().perGroup(QStringLiteral("NIT"));
        f.label(0, y + 9, ancho, 6, QStringLiteral("LOS VALORES EN MORA DEBEN SER CANCELADOS INMEDIATAMENTE"))
            .bold()
            .center();
        f.line(10, y + 30, 80, y + 30);
        f.label(10, y + 31, 70, 5, QStringLiteral("Empresa")).center();
        f.line(ancho - 80, y + 30, ancho - 10, y + 30);
        f.label(ancho - 80, y + 31, 70, 5, QStringLiteral("Firma Y Sello")).center();
        return rep;
    }

    // The other kinds share one layout: page header, column header, a group per NIT with header
    // and subtotal footer, and a grand-total summary.
    QString titulo;
    if (tipo == Informe::OtraMoneda)
        titulo = QStringLiteral("CUENTAS POR COBRAR PENDIENTES EN OTRA MONEDA");
    else if (tipo == Informe::Pendiente)
        titulo = pagar ? QStringLiteral("CUENTAS POR PAGAR") : QStringLiteral("CUENTAS POR COBRAR");
    else
        titulo = pagar ? QStringLiteral("CUENTAS POR PAGAR POR EDADES") : QStringLiteral("CUENTAS POR COBRAR POR EDADES");
    rep.setTitle(titulo);
    Rpt::Band &t = rep.pageHeader(30);
    t.label(0, 0, ancho, 6, cia.nombre).bold().center().size(11);
    t.label(0, 6, ancho, 5, QStringLiteral("Nit: ") + nitConDv(cia.nit, cia.dv)).center();
    t.label(0, 11, ancho, 6, titulo).bold().center().size(11);
    t.label(0, 17, ancho / 2, 5, QStringLiteral("Fecha  de Corte : ") + corte);
    t.label(ancho / 2, 17, ancho / 2, 5, impreso).right();
    t.pageNumber(ancho - 50, 0, 50, 5).right().size(7);

    struct Col { QString titulo; QString campo; double w; QString mascara; bool derecha; bool suma; };
    QVector<Col> cols;
    // The pending and foreign lists add an account column and a Saldo column. The ages lists have
    // neither; their bracket columns hold the balance.
    const bool conCuenta = tipo == Informe::Pendiente || tipo == Informe::OtraMoneda;
    const bool conSaldo = conCuenta;
    if (conCuenta)
        cols << Col{pagar ? QStringLiteral("Cxp") : QStringLiteral("Cxc"), QStringLiteral("CUENTA"), 26, {}, false, false};
    cols << Col{QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), 26, {}, false, false}
         << Col{QStringLiteral("Fecha"), QStringLiteral("FECHA"), 20, QStringLiteral("dd/mm/yyyy"), false, false}
         << Col{conCuenta ? QStringLiteral("Dias En Mora") : QStringLiteral("Dias Mora"),
                QStringLiteral("DIAS"), 18, {}, true, false}
         << Col{QStringLiteral("Valor"), QStringLiteral("VALOR"), 26, kMoneda, true, true}
         << Col{conCuenta ? QStringLiteral("Valor Abonado") : QStringLiteral("Abonado"),
                QStringLiteral("ABONOS"), 26, kMoneda, true, true};
    if (conSaldo)
        cols << Col{QStringLiteral("Saldo"), QStringLiteral("SALDO"), 26, kMoneda, true, true};
    // The age columns share what is left of the page (a total in the hundreds
    // of millions needs more than 24 mm in the text output).
    double usado = 0;
    for (const Col &c : cols)
        usado += c.w + 1;
    // Each column takes its width plus a 1 mm gap. For the payable ages, the five fixed columns
    // use 116 + 5 = 121. If 250 were available, (250 - 121) / 4 = 32.25 would floor to 32, minus 1
    // gives 31, clamped to 30.
    const double anchoTramo =
        tramos.isEmpty() ? 0 : std::clamp(std::floor((ancho - usado) / tramos.size()) - 1, 24.0, 30.0);
    for (int i = 0; i < tramos.size(); ++i)
        cols << Col{tramos.at(i), tramoCampo(i), anchoTramo, kMoneda, true, true};
    Rpt::Band &ch = rep.columnHeader(7);
    Rpt::Band &d = rep.detail(5);
    Rpt::Group &g = rep.group(QStringLiteral("NIT"));
    Rpt::Band &gh = g.header(7);
    gh.expr(0, 1, ancho, 5, [](const Rpt::Record &r) {
         return QStringLiteral("Nit: ") + r.text(QStringLiteral("NITDV")) + QStringLiteral("  ") +
                r.text(QStringLiteral("NOMBRE"));
     }).bold();
    Rpt::Band &gf = g.footer(7);
    Rpt::Band &sm = rep.summary(9);
    sm.line(0, 1, ancho, 1);
    sm.label(0, 2.5, 60, 5, QStringLiteral("TOTAL GENERAL")).bold();
    gf.label(0, 1, 60, 5, QStringLiteral("Total Nit")).bold();
    double x = 0;
    for (const Col &c : cols) {
        auto &l = ch.label(x, 0, c.w, 5, c.titulo).bold();
        auto &e = d.field(x, 0, c.w, 5, c.campo, c.mascara);
        if (c.derecha) {
            l.right();
            e.right();
        }
        // Only amount columns get a per-NIT and a report sum; account, document, date and days are
        // not summed.
        if (c.suma) {
            gf.sum(x, 1, c.w, 5, c.campo, kMoneda).bold().right().perGroup(QStringLiteral("NIT"));
            sm.sum(x, 2.5, c.w, 5, c.campo, kMoneda).bold().right().perReport();
        }
        x += c.w + 1;
    }
    ch.line(0, 6, ancho, 6);
    return rep;
}

bool escribir(const QSqlDatabase &db, const Seleccion &s, Informe tipo, const QString &path, QString *error,
              Totales *totales, int *nPartidas)
{
    const QVector<Partida> items = Cartera::partidas(db, s);
    // The count is reported even when the call then refuses.
    if (nPartidas)
        *nPartidas = int(items.size());
    if (items.isEmpty()) {
        if (error)
            *error = QStringLiteral("No hay partidas pendientes para la selección al %1")
                         .arg(Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), s.corte));
        return false;
    }
    if (tipo == Informe::OtraMoneda && !hayOtraMoneda(items)) {
        if (error)
            *error = QStringLiteral("No hay partidas en otra moneda para la selección");
        return false;
    }
    // The suffix check ignores case. The account statement and the foreign list have no workbook
    // form, and a workbook uses limitesLibro() brackets, so its totals come from libro(), not
    // totalesInforme().
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        if (tipo == Informe::EstadoCuenta || tipo == Informe::OtraMoneda) {
            if (error)
                *error = QStringLiteral("Este informe se escribe en .pdf, .txt, .html o .png");
            return false;
        }
        const Xlsx::Workbook wb = libro(db, s, items, tipo == Informe::Pendiente ? Libro::Pendiente : Libro::Edades,
                                        totales);
        return wb.save(path, error);
    }
    // Totals computed with the report's own brackets, so they match the printed summary.
    if (totales)
        *totales = totalesInforme(s, items, tipo);
    std::unique_ptr<Rpt::RecordSource> src = fuente(db, s, items, tipo);
    return Rpt::renderToFile(definicion(db, s, tipo), *src, path, error);
}

} // namespace CarteraReport
