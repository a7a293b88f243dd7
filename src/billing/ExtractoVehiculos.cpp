/*
 * Builds the vehicle statement report. informe checks the options and reads the company name and
 * the registered owner's NIT. For each vehicle returned by vehiculos, it gathers one line per trip
 * sheet (passengers, fares and four deductions) and one line per ledger movement of the plate on
 * the collection accounts, all as flat records. Each record of a vehicle repeats the vehicle's
 * header data and totals, and a CLASE code says which kind of line it is. The report groups
 * records by EXTRACTO, one page per vehicle, and a single detail band picks what to print from
 * CLASE.
 */
#include "ExtractoVehiculos.h"

#include "Database.h"
#include "Format.h"
#include "Inmuebles.h"

#include <QSqlQuery>

namespace ExtractoVehiculos {

namespace {

// Letter landscape is 279.4 wide; taking the two side margins of 10 passed to setMargins below
// leaves 259.4. Lines, headings and the right-hand columns are placed from this width.
constexpr double kAncho = 259.4;   // letter, landscape
// Masks used both by Fmt::formatFloat and by report fields: whole numbers with thousands groups,
// deductions with no decimals, and amounts with two decimals.
const QString kEntero = QStringLiteral("###,###.");
const QString kDeduccion = QStringLiteral("###,###");
const QString kMonto = QStringLiteral("###,###.00");

// One vehicle joined with its holder from TERCEROS. numero is the internal vehicle number, and nit
// is already formatted text rather than a number.
struct Vehiculo
{
    QString placa, modelo, marca, modalidad;
    int numero = 0;
    QString tenedor, nit, direccion, telefono, email;
};

// With o.placa set, returns the vehicle whose plate equals it after trimming and upper-casing.
// Otherwise it returns every vehicle whose internal number lies in vehiculoInicial..vehiculoFinal
// inclusive, in number order. The inner joins leave out a vehicle that lacks its holder, modality
// or brand row.
QVector<Vehiculo> vehiculos(const QSqlDatabase &vdb, const Opciones &o)
{
    const QString base = QStringLiteral(
        "SELECT V.PLACA, V.NUMEROVEHICULO, V.MODELO, M.DESCRIPCION, D.DESCRIPCION, T.RAZONSOCIAL, T.NIT, T.DIRECCION, "
        "T.TELEFONO, T.TELEFONOS, T.EMAIL FROM VEHICULOS V JOIN TERCEROS T ON T.NIT = V.TENEDORDOCUMENTO "
        "JOIN VEHICULOSMODALIDAD D ON D.MODALIDAD = V.MODALIDAD JOIN MARCAS M ON M.MARCA = V.MARCA ");
    QSqlQuery q = o.placa.isEmpty()
                      ? Db::exec(vdb, base + QStringLiteral("WHERE V.NUMEROVEHICULO BETWEEN ? AND ? ORDER BY V.NUMEROVEHICULO"),
                                 {o.vehiculoInicial, o.vehiculoFinal})
                      : Db::exec(vdb, base + QStringLiteral("WHERE V.PLACA = ?"), {o.placa.trimmed().toUpper()});
    QVector<Vehiculo> r;
    while (Db::next(q)) {
        Vehiculo v;
        v.placa = Db::text(q, 0);
        v.numero = q.value(1).toInt();
        v.modelo = Db::valueText(q.value(2));
        v.marca = Db::text(q, 3);
        v.modalidad = Db::text(q, 4);
        v.tenedor = Db::text(q, 5);
        v.nit = Fmt::formatFloat(kEntero, Db::number(q, 6));
        v.direccion = Db::text(q, 7);
        // Both phone columns are joined with one space, so a holder with only the first phone gets
        // a trailing space.
        v.telefono = Db::text(q, 8) + QLatin1Char(' ') + Db::text(q, 9);
        v.email = Db::text(q, 10);
        r.append(v);
    }
    return r;
}

} // namespace

// Throws Inmuebles::Error before reading any movement if the period is invalid or reversed, the
// collection prefix is blank, or the company is missing. Within a vehicle, records are appended as
// P lines, then one TP, then one HM, then the M lines; the detail band prints them in that order.
BalanceReports::Informe informe(const QSqlDatabase &db, const QSqlDatabase &vdb, const Opciones &o)
{
    if (!o.desde.isValid() || !o.hasta.isValid() || o.hasta < o.desde)
        throw Inmuebles::Error(QStringLiteral("El periodo del extracto no es válido"));
    if (o.prefijo.trimmed().isEmpty())
        throw Inmuebles::Error(QStringLiteral("Falta la cuenta de recaudo"));
    QString empresa;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {o.compania});
        if (!Db::next(q))
            throw Inmuebles::Error(QStringLiteral("No existe la compañía %1").arg(o.compania));
        empresa = Db::text(q, 0);
    }
    const double nitDueno = Inmuebles::nitPropietario(db);
    const QString dv = Db::valueText(Db::scalar(db, QStringLiteral("SELECT DV FROM TERCEROS WHERE NIT = ?"), {nitDueno}));
    // The header's NIT text is the owner's NIT with thousands groups, a dash and the check digit
    // stored for it in TERCEROS.
    const QString nitTexto = Fmt::formatFloat(QStringLiteral("###,###,###"), nitDueno) + QStringLiteral("-") + dv;
    // Both queries below use FECHA >= d1 AND FECHA < d2. With desde equal to hasta, d2 is the next
    // midnight, so an entry at 23:59 of that day still counts.
    const QDateTime d1(o.desde, QTime(0, 0)), d2(o.hasta.addDays(1), QTime(0, 0));   // the last day whole
    const QString prefijo = o.prefijo.trimmed();
    // Slot i holds the account of deduction item i + 1. If an item has no row, its slot stays
    // empty, its D column stays null and its total stays 0.
    QVector<QString> cuentasDescuento(4);
    {
        QSqlQuery q = Db::exec(vdb, QStringLiteral("SELECT ITEM, CUENTA FROM TARVODESCUENTOSPRODUCIDO WHERE ITEM BETWEEN 1 AND 4"));
        while (Db::next(q))
            cuentasDescuento[q.value(0).toInt() - 1] = Db::text(q, 1);
    }

    QVector<QVariantMap> filas;
    // Statements are numbered 1, 2, ... in vehicle order. The report groups on this number, so
    // each vehicle forms its own group.
    int extracto = 0;
    for (const Vehiculo &v : vehiculos(vdb, o)) {
        ++extracto;
        QVariantMap cabeza;
        // Every record carries every field (the list's columns are the first record's).
        for (const char *campo : {"CLASE", "TIPODESC", "TEXTO", "PASAJEROS", "PASAJES", "D1", "D2", "D3", "D4", "FECHA",
                                  "DETALLE", "COMPROBANTE", "DEBITO", "CREDITO"})
            cabeza.insert(QString::fromLatin1(campo), QVariant());
        // The vehicle's fields are merged into the base record, so every record of this vehicle
        // can feed the group header.
        cabeza.insert(QVariantMap{{QStringLiteral("EXTRACTO"), extracto},
                                 {QStringLiteral("PROPIETARIO"), v.tenedor},
                                 {QStringLiteral("IDENTIFICACION"), v.nit},
                                 {QStringLiteral("DIRECCION"), v.direccion},
                                 {QStringLiteral("TELEFONO"), v.telefono},
                                 {QStringLiteral("PLACA"), v.placa},
                                 {QStringLiteral("NUMERO"), v.numero},
                                 {QStringLiteral("MODELO"), v.modelo},
                                 {QStringLiteral("MARCA"), v.marca},
                                 {QStringLiteral("MODALIDAD"), v.modalidad},
                                 {QStringLiteral("MAIL"), v.email}});
        QVector<QVariantMap> propias;
        // Per-vehicle sums: [0] passengers, [1] fares, [2..5] deductions D1..D4, in the order of
        // the TPASAJEROS..TD4 names below.
        double tot[6] = {0, 0, 0, 0, 0, 0};
        // Trip sheets: one line per voucher of the plate on the collection accounts.
        QSqlQuery q = Db::exec(db, QStringLiteral(
            "SELECT M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.DOCUMENTO, M.DETALLE, M.FECHA, "
            "SUM(M.VALORDEBITO), MAX(T.DESCRIPCION) FROM MOVIMIENTOCONTABLE M LEFT JOIN TIPOCOMPROBANTE T ON "
            "T.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
            "WHERE M.CODIGOCOMPANIA = ? AND M.PLACA = ? AND M.CUENTA STARTING WITH ? AND M.FECHA >= ? AND M.FECHA < ? "
            "GROUP BY M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.DOCUMENTO, M.DETALLE, M.FECHA "
            "ORDER BY M.FECHA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE"),
            {o.compania, v.placa, prefijo, d1, d2});
        // Each row is one voucher and document of the plate in the period. It becomes one P
        // record, whose text joins the date, the sheet's document number and the detail.
        while (Db::next(q)) {
            const QString tipo = Db::text(q, 0), documento = Db::text(q, 2);
            const int numero = q.value(1).toInt();
            QVariantMap m = cabeza;
            m.insert(QStringLiteral("CLASE"), QStringLiteral("P"));
            m.insert(QStringLiteral("TIPODESC"), Db::text(q, 6));
            m.insert(QStringLiteral("TEXTO"), Fmt::formatDate(QStringLiteral("dd mm yyyy"), q.value(4).toDate())
                                                  + QStringLiteral(" Planilla [") + documento + QStringLiteral("] ")
                                                  + Db::text(q, 3));
            // Passengers and fares come from the dispatch with this voucher's number and type.
            // Without such a row both fields stay null and the totals do not change.
            QSqlQuery t = Db::exec(vdb, QStringLiteral("SELECT PASAJEROS, VALORPASAJES FROM TQVIAJEOTRASOFICINAS WHERE "
                                                       "DESPACHO = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                                   {numero, tipo});
            if (Db::next(t)) {
                m.insert(QStringLiteral("PASAJEROS"), Db::number(t, 0));
                m.insert(QStringLiteral("PASAJES"), Db::number(t, 1));
                tot[0] += Db::number(t, 0);
                tot[1] += Db::number(t, 1);
            }
            for (int i = 0; i < 4; ++i) {
                if (cuentasDescuento[i].isEmpty())
                    continue;
                // Deduction i is the credit sum on its account for the same voucher, document and
                // plate. When nothing matches, SUM yields null, which converts to 0, so D holds 0
                // rather than null.
                const double d = Db::scalar(db, QStringLiteral(
                    "SELECT SUM(VALORCREDITO) DESCUENTO FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CUENTA = ? "
                    "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND DOCUMENTO = ? AND PLACA = ?"),
                    {o.compania, cuentasDescuento[i], tipo, numero, documento, v.placa}).toDouble();
                m.insert(QStringLiteral("D%1").arg(i + 1), d);
                tot[2 + i] += d;
            }
            propias.append(m);
        }
        // TP and HM carry no data of their own; they only mark where the sheet totals and the
        // movements heading are printed.
        QVariantMap tp = cabeza;
        tp.insert(QStringLiteral("CLASE"), QStringLiteral("TP"));
        propias.append(tp);
        QVariantMap hm = cabeza;
        hm.insert(QStringLiteral("CLASE"), QStringLiteral("HM"));
        propias.append(hm);
        double debitos = 0, creditos = 0;
        // Movements with a positive VALOR on the collection accounts in the period, sorted by
        // voucher type, date and document.
        QSqlQuery mq = Db::exec(db, QStringLiteral(
            "SELECT FECHA, DETALLE, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, TIPO, VALOR FROM MOVIMIENTOCONTABLE "
            "WHERE CODIGOCOMPANIA = ? AND PLACA = ? AND CUENTA STARTING WITH ? AND FECHA >= ? AND FECHA < ? AND VALOR > 0 "
            "ORDER BY CODIGOTIPOCOMPROBANTE, FECHA, DOCUMENTO"),
            {o.compania, v.placa, prefijo, d1, d2});
        while (Db::next(mq)) {
            QVariantMap m = cabeza;
            m.insert(QStringLiteral("CLASE"), QStringLiteral("M"));
            m.insert(QStringLiteral("FECHA"), mq.value(0).toDate());
            m.insert(QStringLiteral("DETALLE"), Db::text(mq, 1));
            m.insert(QStringLiteral("COMPROBANTE"), Db::text(mq, 2) + QLatin1Char(' ') + QString::number(mq.value(3).toInt()));
            // TIPO 'D' puts the value under DEBITO and into debitos; any other TIPO counts as a
            // credit.
            const bool debito = Db::text(mq, 4) == QLatin1String("D");
            m.insert(debito ? QStringLiteral("DEBITO") : QStringLiteral("CREDITO"), Db::number(mq, 5));
            (debito ? debitos : creditos) += Db::number(mq, 5);
            propias.append(m);
        }
        // The totals are known only once all of the vehicle's rows are read, so they are stamped
        // onto every one of its records here. The footer can then read TDEBITO and TCREDITO from
        // whichever record the group ends on.
        for (QVariantMap &m : propias) {
            const char *const nombres[] = {"TPASAJEROS", "TPASAJES", "TD1", "TD2", "TD3", "TD4"};
            for (int i = 0; i < 6; ++i)
                m.insert(QString::fromLatin1(nombres[i]), tot[i]);
            m.insert(QStringLiteral("TDEBITO"), debitos);
            m.insert(QStringLiteral("TCREDITO"), creditos);
            filas.append(m);
        }
    }

    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("Extracto vehiculos"));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5);
    // newPage on the EXTRACTO group starts each vehicle's statement on a fresh page.
    Rpt::Group &g = rep.group(QStringLiteral("EXTRACTO"));
    g.newPage();
    Rpt::Band &h = g.header(52);
    h.label(0, 0, kAncho, 6, empresa).center().bold().size(11);
    h.label(0, 6, kAncho, 4, QStringLiteral("Nit Nº ") + nitTexto).center();
    h.expr(0, 11, 80, 5, [](const Rpt::Record &r) { return QStringLiteral("EXTRACTO No. ") + r.text(QStringLiteral("EXTRACTO")); }).bold().size(10);
    h.label(kAncho - 120, 11, 120, 5, QStringLiteral("Periodo : ") + Fmt::formatDate(QStringLiteral("dd mmm yyyy"), o.desde)
                                           + QStringLiteral(" Hasta ") + Fmt::formatDate(QStringLiteral("dd mmm yyyy"), o.hasta)).right();
    // The row at y 27 holds four label/field pairs, so its fields are 30 wide. The other rows hold
    // two pairs at x 0 and 130 with 93-wide fields. For example, PLACA spans 0..62 and NÚMERO
    // INTERNO starts at 66.
    const struct { const char *etiqueta; const char *campo; double x; double y; } bloque[] = {
        {"PROPIETARIO : ", "PROPIETARIO", 0, 18}, {"IDENTIFICACIÒN : ", "IDENTIFICACION", 130, 18},
        {"DIREECIÒN:", "DIRECCION", 0, 22.5},     {"TELÈFONO : ", "TELEFONO", 130, 22.5},
        {"PLACA : ", "PLACA", 0, 27},             {"NÙMERO INTERNO : ", "NUMERO", 66, 27},
        {"MODELO : ", "MODELO", 130, 27},         {"MARCA : ", "MARCA", 196, 27},
        {"MODALIDAD : ", "MODALIDAD", 0, 31.5},   {"MAIL:", "MAIL", 130, 31.5},
    };
    for (const auto &b : bloque) {
        h.label(b.x, b.y, 32, 4, QString::fromUtf8(b.etiqueta)).bold();
        h.field(b.x + 32, b.y, (b.x == 0 || b.x == 130) && b.y != 27 ? 93 : 30, 4, QString::fromLatin1(b.campo));
    }
    h.label(0, 37, 80, 4.5, QStringLiteral("Planillas De Viaje")).bold().size(9);
    h.line(0, 42, kAncho, 42);
    // Left edges of the six numeric columns. Passengers is 18 wide, and fares and each deduction
    // are 22 wide, so the last column ends at 258, inside kAncho.
    const double xs[] = {130, 148, 170, 192, 214, 236};
    h.label(xs[0], 42.5, 18, 4, QStringLiteral("Pasajeros")).right().bold();
    h.label(xs[1], 42.5, 22, 4, QStringLiteral("Pasajes")).right().bold();
    const char *const titulos[4][2] = {{"Valor", "Administracion"}, {"Aportes", "Ordinarios"}, {"Aportes", "Fac"}, {"Fondo", "Reposicion"}};
    for (int i = 0; i < 4; ++i) {
        // Each heading starts 2 units left of its column and is 24 wide, so its right edge lines
        // up with the 22-wide right-aligned values below.
        h.label(xs[2 + i] - 2, 42.5, 24, 4, QString::fromLatin1(titulos[i][0])).right().bold().size(6.5);
        h.label(xs[2 + i] - 2, 46.5, 24, 4, QString::fromLatin1(titulos[i][1])).right().bold().size(6.5);
    }
    h.line(0, 51, kAncho, 51);

    // es returns a predicate that holds for records whose CLASE equals the given code. The code is
    // converted once and captured by value.
    auto es = [](const char *clase) {
        const QString c = QString::fromLatin1(clase);
        return [c](const Rpt::Record &r) { return r.text(QStringLiteral("CLASE")) == c; };
    };
    // All four kinds of line share this single 4.5-high band. Their elements overlap in position,
    // and printWhen keeps only the set that matches the record's CLASE.
    Rpt::Band &d = rep.detail(4.5);
    d.field(0, 0, 45, 4, QStringLiteral("TIPODESC")).printWhen(es("P"));
    d.field(45, 0, 85, 4, QStringLiteral("TEXTO")).printWhen(es("P"));
    d.field(xs[0], 0, 18, 4, QStringLiteral("PASAJEROS"), kEntero).right().printWhen(es("P"));
    d.field(xs[1], 0, 22, 4, QStringLiteral("PASAJES"), kEntero).right().printWhen(es("P"));
    for (int i = 0; i < 4; ++i)
        d.field(xs[2 + i], 0, 22, 4, QStringLiteral("D%1").arg(i + 1), kDeduccion).right().printWhen(es("P"));
    // after the sheets: their totals, then the movements' heading
    d.label(45, 0, 85, 4, QStringLiteral("TOTAL PLANILLAS :")).bold().printWhen(es("TP"));
    d.field(xs[0], 0, 18, 4, QStringLiteral("TPASAJEROS"), kEntero).right().bold().printWhen(es("TP"));
    d.field(xs[1], 0, 22, 4, QStringLiteral("TPASAJES"), kEntero).right().bold().printWhen(es("TP"));
    for (int i = 0; i < 4; ++i)
        d.field(xs[2 + i], 0, 22, 4, QStringLiteral("TD%1").arg(i + 1), kDeduccion).right().bold().printWhen(es("TP"));
    d.label(0, 0, 120, 4, QStringLiteral("MOVIMIENTO REGISTRADO EN EL PERIODO")).bold().printWhen(es("HM"));
    d.label(kAncho - 70, 0, 35, 4, QStringLiteral("Debito")).right().bold().printWhen(es("HM"));
    d.label(kAncho - 35, 0, 35, 4, QStringLiteral("Credito")).right().bold().printWhen(es("HM"));
    d.field(0, 0, 24, 4, QStringLiteral("FECHA"), QStringLiteral("dd/mmm/yyyy")).printWhen(es("M"));
    d.field(24, 0, 130, 4, QStringLiteral("DETALLE")).printWhen(es("M"));
    d.field(156, 0, 30, 4, QStringLiteral("COMPROBANTE")).printWhen(es("M"));
    d.field(kAncho - 70, 0, 35, 4, QStringLiteral("DEBITO"), kMonto).right().printWhen(es("M"));
    d.field(kAncho - 35, 0, 35, 4, QStringLiteral("CREDITO"), kMonto).right().printWhen(es("M"));

    // Closes each vehicle with its debit and credit totals, then a signature line and label near
    // the bottom of the 24-high band.
    Rpt::Band &f = g.footer(24);
    f.line(kAncho - 70, 0.5, kAncho, 0.5);
    f.field(kAncho - 70, 1, 35, 4, QStringLiteral("TDEBITO"), kMonto).right().bold();
    f.field(kAncho - 35, 1, 35, 4, QStringLiteral("TCREDITO"), kMonto).right().bold();
    f.line(20, 18, 100, 18);
    f.label(20, 18.5, 80, 4, QStringLiteral("RECIBI CONFORME")).center().bold();
    // With no vehicles in range, filas is empty and the report gets no records.
    inf.fuente = std::make_unique<Rpt::ListSource>(filas);
    return inf;
}

} // namespace ExtractoVehiculos
