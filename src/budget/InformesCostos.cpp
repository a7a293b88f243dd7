/*
 * Cost-centre reports over MOVIMIENTOFISCAL. matriz builds one row per account that takes cost
 * centres, holding its balance before the period and its period movement split over seven
 * cost-centre columns plus a remainder. informeMatriz prints those rows grouped by the account
 * levels of niveles, and escribirPlano writes the same rows as '*'-separated text with level
 * headers and totals. balance sums each group (cost centre or plate) and account, and feeds
 * informeBalance and llenarHojaResultados. Every entry point validates first and throws
 * CostosError on bad options.
 */
#include "InformesCostos.h"

#include "Cuentas.h"
#include "Database.h"
#include "Format.h"
#include "OutputFile.h"
#include "Sheet.h"
#include "TarvoFolder.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QTextStream>

namespace InformesCostos {

namespace {

// kPesos is used in the matrix report and text file, kMonto in the balance report and spreadsheet.
const QString kPesos = QStringLiteral("###,##0.");
const QString kMonto = QStringLiteral("#,##0.00");
// Widths that every band spans: the first for the Legal landscape matrix, the second for the
// Letter landscape balance.
constexpr double kAnchoOficio = 335.6;
constexpr double kAnchoCarta = 259.4;

// Midnight of d. Queries compare FECHA < inicioDe(hasta + 1 day), so for hasta = 31 March anything
// up to 31 March 23:59 is included.
QDateTime inicioDe(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Throws CostosError when the company code does not exist; validar calls it only for that check.
QString nombreCompania(const QSqlDatabase &db, const QString &compania)
{
    const QVariant n = Db::scalar(db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania});
    if (!n.isValid())
        throw CostosError(QStringLiteral("No existe la compañía %1").arg(compania));
    return Db::valueText(n);
}

// Equal start and end dates are allowed; a one-day period is valid.
void validar(const QSqlDatabase &db, const Opciones &o)
{
    nombreCompania(db, o.compania.trimmed());
    if (!o.desde.isValid() || !o.hasta.isValid())
        throw CostosError(QStringLiteral("Falta la fecha inicial o la final"));
    if (o.desde > o.hasta)
        throw CostosError(QStringLiteral("La fecha inicial es posterior a la final"));
}

// A group level of the matrix: the account's first n characters.
struct Nivel
{
    // Account-code length of the level.
    int largo = 0;
    // Names of the accounts whose code has exactly largo characters, keyed by code.
    QHash<QString, QString> descripciones;
};

// Keeps levels 1 to 4 whose length is positive, in level order, and attaches to each the chart
// accounts whose code length matches it.
QVector<Nivel> niveles(const QSqlDatabase &db)
{
    const NivelesCuenta n = NivelesCuenta::leer(db);
    QVector<Nivel> r;
    for (int k = 1; k <= 4; ++k)
        if (n.largo(k) > 0) {
            Nivel x;
            x.largo = n.largo(k);
            r.append(x);
        }
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS"));
    while (Db::next(q)) {
        const QString c = Db::text(q, 0);
        for (Nivel &x : r)
            if (c.size() == x.largo)
                x.descripciones.insert(c, Db::text(q, 1));
    }
    return r;
}

QString periodoTexto(const Opciones &o)
{
    return Fmt::formatDate(QStringLiteral("dd mmm yyyy"), o.desde) + QStringLiteral(" Hasta ") +
           Fmt::formatDate(QStringLiteral("dd mmm yyyy"), o.hasta);
}

} // namespace

// Eight preset slots with codes "11" to "18"; the last two have empty titles.
Columnas columnasIniciales()
{
    const char *const titulos[] = {"ADMINISTRACIÓN", "FINANZAS", "REDES", "I.T.", "MERCADEO", "ORGANIZACIÓN", "", ""};
    Columnas c;
    for (int k = 0; k < 8; ++k)
        c[k] = {QString::number(11 + k), QString::fromUtf8(titulos[k])};
    return c;
}

// Up to eight cost centres whose trimmed code length equals nivel, ordered by code. Slots past the
// last one found keep their default value.
Columnas columnasPorNivel(const QSqlDatabase &db, int nivel)
{
    Columnas c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 8 CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO "
                                              "WHERE CHAR_LENGTH(TRIM(CODIGOCENTROCOSTO)) = ? ORDER BY CODIGOCENTROCOSTO"),
                           {nivel});
    int k = 0;
    while (Db::next(q) && k < 8)
        c[k++] = {Db::text(q, 0), Db::text(q, 1)};
    return c;
}

QVector<FilaMatriz> matriz(const QSqlDatabase &db, const Opciones &o)
{
    validar(db, o);
    // The company and both account bounds are trimmed before use.
    const QString cia = o.compania.trimmed(), de = o.cuentaDe.trimmed(), a = o.cuentaA.trimmed();
    if (de.isEmpty() || a.isEmpty())
        throw CostosError(QStringLiteral("Falta la cuenta inicial o la final"));
    QVector<FilaMatriz> filas;
    QHash<QString, int> indice;
    // The STARTING WITH term keeps sub-accounts of the upper bound. With a = "5195", "519505"
    // sorts after "5195" and would otherwise be cut off.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS WHERE MOVIMIENTO = 'S' "
                                              "AND RECIBECENTROCOSTO = 'S' AND CUENTA >= ? AND (CUENTA <= ? OR CUENTA "
                                              "STARTING WITH ?) ORDER BY CUENTA"),
                           {de, a, a});
    while (Db::next(q)) {
        FilaMatriz f;
        f.cuenta = Db::text(q, 0);
        f.descripcion = Db::text(q, 1);
        // Maps each account to its row so the movement sums below can be added to it.
        indice.insert(f.cuenta, int(filas.size()));
        filas.append(f);
    }
    if (filas.isEmpty())
        return filas;
    // Per account and cost centre: before the period, and in it.
    QSqlQuery m = Db::exec(db, QStringLiteral(
        "SELECT CUENTA, CODIGOCENTROCOSTO, "
        "SUM(CASE WHEN FECHA < ? THEN (CASE WHEN TIPO = 'D' THEN VALOR ELSE -VALOR END) ELSE 0 END), "
        "SUM(CASE WHEN FECHA >= ? THEN (CASE WHEN TIPO = 'D' THEN VALOR ELSE -VALOR END) ELSE 0 END) "
        "FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ? AND FECHA < ? AND TIPO IN ('D', 'C') "
        "GROUP BY CUENTA, CODIGOCENTROCOSTO"),
        {inicioDe(o.desde), inicioDe(o.desde), cia, inicioDe(o.hasta.addDays(1))});
    // Sums come from the whole history up to the period end: FECHA < desde goes to the opening
    // balance, the rest to the period, with debits positive and credits negative.
    while (Db::next(m)) {
        const auto it = indice.constFind(Db::text(m, 0));
        // Movements on accounts outside the selected list are ignored.
        if (it == indice.constEnd())
            continue;
        FilaMatriz &f = filas[*it];
        const QString centro = Db::text(m, 1);
        const double antes = Db::number(m, 2), periodo = Db::number(m, 3);
        f.saldoAnterior += antes;
        f.movimiento += periodo;
        // An empty slot counts nothing.
        for (int k = 0; k < 7; ++k) {
            // Prefix match: slot code "11" catches centres "1101" and "112". A centre matching
            // several slot codes counts in each, and slot 8 is never matched here.
            const QString codigo = o.columnas[k].codigo.trimmed();
            if (!codigo.isEmpty() && centro.startsWith(codigo))
                f.columnas[k] += periodo;
        }
    }
    for (FilaMatriz &f : filas) {
        double suma = 0;
        for (int k = 0; k < 7; ++k)
            suma += f.columnas[k];
        // Slot 8 takes whatever the seven slots did not catch. Example: movement 1000 with 300 and
        // 200 matched gives 500 in slot 8.
        f.columnas[7] = f.movimiento - suma;
        // total is the sum of the seven matched slots only, so in the example it is 500, not 1000.
        f.total = suma;
    }
    return filas;
}

BalanceReports::Informe informeMatriz(const QSqlDatabase &db, const Opciones &o)
{
    const QVector<FilaMatriz> filas = matriz(db, o);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, o.compania.trimmed());
    const QString ano = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                                 {o.compania.trimmed()}));
    // One report group per account level, outermost first.
    const QVector<Nivel> nv = niveles(db);
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    const double ancho = kAnchoOficio;
    rep.setTitle(QStringLiteral("Informe de Movimiento Presupuestal"));
    rep.setPaper(Rpt::Paper::Legal, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 6.5);
    Rpt::Band &h = rep.pageHeader(22);
    h.label(0, 0, ancho, 6, e.nombre).center().bold().size(11);
    h.label(0, 6, ancho, 4.5, QStringLiteral("Nit: ") + e.nit).center().size(8.5);
    h.label(0, 10.5, ancho, 5, QStringLiteral("MOVIMIENTO DE CENTRO DE COSTOS")).center().bold().size(10);
    h.label(0, 16, 60, 4, QStringLiteral("Vigencia ") + ano).size(8);
    // Period label centred between the year on the left and the page number on the right.
    h.label(60, 16, ancho - 120, 4,
            QStringLiteral("Periodo : ") + o.desde.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                o.hasta.toString(QStringLiteral("dd/MM/yyyy")))
        .center()
        .size(8);
    h.pageNumber(ancho - 60, 16, 60, 4, QStringLiteral("Pagina : %1 de %2")).right().size(7);

    // account, description, [balance], eight columns, total, [final balance]
    QStringList campos, titulos;
    // With conSaldo the columns are S, C1 to C8, TOTAL and SF (11 in all); without it C1 to C8 and
    // TOTAL (9).
    if (o.conSaldo) {
        campos << QStringLiteral("S");
        titulos << QStringLiteral("Saldo Anterior");
    }
    for (int k = 0; k < 8; ++k) {
        campos << QStringLiteral("C%1").arg(k + 1);
        titulos << o.columnas[k].titulo;
    }
    campos << QStringLiteral("TOTAL");
    titulos << QStringLiteral("TOTAL");
    if (o.conSaldo) {
        campos << QStringLiteral("SF");
        titulos << QStringLiteral("Saldo Final");
    }
    // Value columns share the width right of the description. Example: (335.6 - 75) / 9 ≈ 28.96
    // without balances, / 11 ≈ 23.69 with them.
    const double xc = 75, w = (ancho - xc) / campos.size();
    Rpt::Band &ch = rep.columnHeader(6);
    ch.line(0, 0.3, ancho, 0.3);
    ch.label(0, 1, 20, 4, QStringLiteral("CUENTA")).bold();
    ch.label(20, 1, 55, 4, QStringLiteral("Descripción")).bold();
    for (int i = 0; i < campos.size(); ++i)
        ch.label(xc + i * w, 1, w, 4, titulos[i]).bold().right();
    ch.line(0, 5.5, ancho, 5.5);
    // Each level group breaks on N k, shows the code and description D k in its header, and sums
    // every value column in its footer.
    for (int k = 0; k < nv.size(); ++k) {
        const QString n = QStringLiteral("N%1").arg(k + 1), d = QStringLiteral("D%1").arg(k + 1);
        Rpt::Group &g = rep.group(n);
        g.header(4.5).field(0, 0.3, 20, 4, n).bold();
        g.headerBand.field(20, 0.3, 120, 4, d).bold();
        Rpt::Band &f = g.footer(5);
        f.expr(0, 0.5, xc, 4, [d](const Rpt::Record &r) { return QStringLiteral("TOTAL  ") + r.text(d); }).bold();
        for (int i = 0; i < campos.size(); ++i)
            f.sum(xc + i * w, 0.5, w, 4, campos[i], kPesos).right().bold();
    }
    Rpt::Band &det = rep.detail(4);
    det.field(0, 0, 20, 4, QStringLiteral("CUENTA"));
    det.field(20, 0, 54, 4, QStringLiteral("DESCRIPCION"));
    for (int i = 0; i < campos.size(); ++i)
        det.field(xc + i * w, 0, w, 4, campos[i], kPesos).right();
    Rpt::Band &s = rep.summary(7);
    s.line(0, 0.5, ancho, 0.5);
    s.label(0, 1.5, xc, 4.5, QStringLiteral("TOTAL GENERAL")).bold();
    for (int i = 0; i < campos.size(); ++i)
        s.sum(xc + i * w, 1.5, w, 4.5, campos[i], kPesos).right().bold().perReport();

    QVector<QVariantMap> records;
    for (const FilaMatriz &f : filas) {
        // S and SF are always stored; they only print when conSaldo added their columns.
        QVariantMap m{{QStringLiteral("CUENTA"), f.cuenta}, {QStringLiteral("DESCRIPCION"), f.descripcion},
                      {QStringLiteral("S"), f.saldoAnterior}, {QStringLiteral("TOTAL"), f.total},
                      {QStringLiteral("SF"), f.saldoFinal()}};
        for (int k = 0; k < 8; ++k)
            m.insert(QStringLiteral("C%1").arg(k + 1), f.columnas[k]);
        // Each record carries its code and name per level, which the groups break on.
        for (int k = 0; k < nv.size(); ++k) {
            const QString codigo = f.cuenta.left(nv[k].largo);
            m.insert(QStringLiteral("N%1").arg(k + 1), codigo);
            m.insert(QStringLiteral("D%1").arg(k + 1), nv[k].descripciones.value(codigo));
        }
        records.append(m);
    }
    inf.fuente = std::make_unique<Rpt::ListSource>(records);
    return inf;
}

QString planoPorDefecto() { return TarvoFolder::file(QStringLiteral("Acumulado.Text")); }

// Writes the matrix as text. On an open or commit failure it returns false and sets *error when
// error is not null. matriz runs before the file is opened, so its CostosError reaches the caller
// without a file being created.
bool escribirPlano(const QSqlDatabase &db, const Opciones &o, const QString &path, QString *error)
{
    const QVector<FilaMatriz> filas = matriz(db, o);
    const QVector<Nivel> nv = niveles(db);
    OutputFile file(path);
    if (!file.open()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream out(file.device());
    auto v = [](double x) { return Fmt::formatFloat(kPesos, x); };
    // Values are formatted with kPesos and joined with '*'.
    auto valores = [&](const QVector<double> &xs) {
        QStringList t;
        for (double x : xs)
            t << v(x);
        return t.join(QLatin1Char('*'));
    };
    // Same column order as the printed matrix: [S], eight slots, TOTAL, [SF].
    auto columnasDe = [&](const FilaMatriz &f) {
        QVector<double> xs;
        if (o.conSaldo)
            xs << f.saldoAnterior;
        for (double c : f.columnas)
            xs << c;
        xs << f.total;
        if (o.conSaldo)
            xs << f.saldoFinal();
        return xs;
    };
    // Open level groups: their codes and running totals.
    QVector<QString> abiertos(nv.size());
    // One running total per open level, sized like a row's value list.
    QVector<QVector<double>> sumas(nv.size());
    // Closes levels from the innermost down to desde, writing " *TOTAL  name*values" for each open
    // one and marking it closed.
    auto cerrar = [&](int desde) {
        for (int k = int(nv.size()) - 1; k >= desde; --k) {
            if (abiertos[k].isNull())
                continue;
            out << " *" << QStringLiteral("TOTAL  ") << nv[k].descripciones.value(abiertos[k]) << '*'
                << valores(sumas[k]) << '\n';
            abiertos[k] = QString();
        }
    };
    for (const FilaMatriz &f : filas) {
        // cambia is the outermost level whose code differs from the open group, or nv.size() when
        // all match. Example with lengths 1, 2, 4: after 5105, account 5110 keeps "5" and "51" and
        // differs at "5110", so cambia is 2.
        int cambia = int(nv.size());
        for (int k = 0; k < nv.size(); ++k)
            if (abiertos[k].isNull() || f.cuenta.left(nv[k].largo) != abiertos[k]) {
                cambia = k;
                break;
            }
        // Only the changed level and those inside it are closed; outer groups stay open.
        cerrar(cambia);
        const QVector<double> xs = columnasDe(f);
        for (int k = cambia; k < nv.size(); ++k) {
            abiertos[k] = f.cuenta.left(nv[k].largo);
            // A newly opened level starts its totals from zero and writes a "code*name" header
            // line.
            sumas[k] = QVector<double>(xs.size(), 0);
            out << abiertos[k] << '*' << nv[k].descripciones.value(abiertos[k]) << '\n';
        }
        out << f.cuenta << '*' << f.descripcion << '*' << valores(xs) << '\n';
        // Every open level adds the row, so outer totals include everything under them.
        for (int k = 0; k < nv.size(); ++k)
            for (int i = 0; i < xs.size(); ++i)
                sumas[k][i] += xs[i];
    }
    // Flushes the totals of all levels still open after the last row.
    cerrar(0);
    out.flush();
    // The text is written to path only if commit succeeds.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Sums classes 4 to 7 by group and account from 1 January of the start year to the end date.
// Movements before desde form the opening balance; debits and credits from desde on form the
// period.
QVector<FilaBalance> balance(const QSqlDatabase &db, const Opciones &o, Agrupar por, const QString &solo)
{
    validar(db, o);
    const QString cia = o.compania.trimmed();
    // Chosen only from these two fixed column names before being spliced into the SQL.
    const QString grupo = por == Agrupar::Placa ? QStringLiteral("M.PLACA") : QStringLiteral("M.CODIGOCENTROCOSTO");
    QString sql = QStringLiteral(
        "SELECT COALESCE(TRIM(%1), ''), M.CUENTA, MAX(COALESCE(NULLIF(TRIM(P.DESCRIPCIONOI), ''), P.DESCRIPCION)), "
        "SUM(CASE WHEN M.FECHA < ? THEN COALESCE(M.VALORDEBITO, 0) - COALESCE(M.VALORCREDITO, 0) ELSE 0 END), "
        "SUM(CASE WHEN M.FECHA >= ? THEN COALESCE(M.VALORDEBITO, 0) ELSE 0 END), "
        "SUM(CASE WHEN M.FECHA >= ? THEN COALESCE(M.VALORCREDITO, 0) ELSE 0 END) "
        "FROM MOVIMIENTOFISCAL M LEFT JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA) "
        "WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA > '4' AND M.CUENTA < '8' AND M.FECHA >= ? AND M.FECHA < ?")
                      .arg(grupo);
    // Values follow the placeholder order: three period starts, company, year start, end bound.
    QVariantList v{inicioDe(o.desde), inicioDe(o.desde), inicioDe(o.desde), cia,
                   inicioDe(QDate(o.desde.year(), 1, 1)), inicioDe(o.hasta.addDays(1))};
    if (!solo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(grupo);
        v << solo.trimmed();
    }
    // Positional grouping on the trimmed group and the account, ordered the same way, so each
    // group's rows come out together.
    sql += QStringLiteral(" GROUP BY 1, 2 ORDER BY 1, 2");
    QHash<QString, QString> nombres;
    if (por == Agrupar::CentroCosto) {
        QSqlQuery c = Db::exec(db, QStringLiteral("SELECT CODIGOCENTROCOSTO, DESCRIPCION FROM CENTROCOSTO"));
        while (Db::next(c))
            nombres.insert(Db::text(c, 0), Db::text(c, 1));
    }
    QVector<FilaBalance> filas;
    QSqlQuery q = Db::exec(db, sql, v);
    while (Db::next(q)) {
        FilaBalance f;
        f.grupo = Db::text(q, 0);
        // Plates name themselves. An empty cost centre becomes "SIN CENTRO DE COSTO", and a code
        // missing from CENTROCOSTO gets an empty name.
        f.nombreGrupo = por == Agrupar::Placa ? f.grupo
                        : f.grupo.isEmpty()   ? QStringLiteral("SIN CENTRO DE COSTO")
                                              : nombres.value(f.grupo);
        f.cuenta = Db::text(q, 1);
        f.descripcion = Db::text(q, 2);
        f.saldoAnterior = Db::number(q, 3);
        f.debe = Db::number(q, 4);
        f.haber = Db::number(q, 5);
        filas.append(f);
    }
    return filas;
}

BalanceReports::Informe informeBalance(const QSqlDatabase &db, const Opciones &o, Agrupar por, const QString &solo)
{
    const QVector<FilaBalance> filas = balance(db, o, por, solo);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, o.compania.trimmed());
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    const double ancho = kAnchoCarta;
    rep.setTitle(QStringLiteral("BALANCE DE COSTOS"));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5);
    Rpt::Band &h = rep.pageHeader(22);
    h.label(0, 0, ancho, 6, e.nombre).center().bold().size(11);
    h.label(0, 6, ancho, 4.5, QStringLiteral("Nit: ") + e.nit).center().size(8.5);
    h.label(0, 10.5, ancho, 5, QStringLiteral("BALANCE DE COSTOS")).center().bold().size(10);
    h.label(0, 16, ancho - 60, 4, QStringLiteral("Periodo ") + periodoTexto(o)).size(8);
    h.pageNumber(ancho - 60, 16, 60, 4, QStringLiteral("Pagina : %1 de %2")).right().size(7);
    // Four value columns of (259.4 - 99) / 4 = 40.1 each.
    const double xs = 99, w = (ancho - xs) / 4;
    Rpt::Band &ch = rep.columnHeader(6);
    ch.line(0, 0.3, ancho, 0.3);
    ch.label(0, 1, 24, 4, QStringLiteral("Cuenta")).bold();
    ch.label(24, 1, 75, 4, QStringLiteral("Nombre Cuenta")).bold();
    const QString titulos[] = {QStringLiteral("Saldo Anterior"), QStringLiteral("DEBE"), QStringLiteral("HABER"),
                               QStringLiteral("Saldo Actual")};
    const QString campos[] = {QStringLiteral("SA"), QStringLiteral("DEBE"), QStringLiteral("HABER"), QStringLiteral("SF")};
    for (int i = 0; i < 4; ++i)
        ch.label(xs + i * w, 1, w, 4, titulos[i]).bold().right();
    ch.line(0, 5.5, ancho, 5.5);
    Rpt::Group &g = rep.group(QStringLiteral("GRUPO"));
    // The header reads, for example, "Centro de Costo 11  ADMINISTRACIÓN".
    g.header(6).expr(0, 1, ancho, 4.5, [por](const Rpt::Record &r) {
        return (por == Agrupar::Placa ? QStringLiteral("Placa ") : QStringLiteral("Centro de Costo ")) +
               r.text(QStringLiteral("GRUPO")) + QStringLiteral("  ") + r.text(QStringLiteral("NOMBREGRUPO"));
    }).bold();
    Rpt::Band &d = rep.detail(4);
    d.field(0, 0, 24, 4, QStringLiteral("CUENTA"));
    d.field(24, 0, 74, 4, QStringLiteral("DESCRIPCION"));
    for (int i = 0; i < 4; ++i)
        d.field(xs + i * w, 0, w, 4, campos[i], kMonto).right();
    // Income with its sign reversed, costs, and the profit between them.
    auto resultados = [&](Rpt::Band &b, double y, bool total) {
        // Six totals in two rows of three at x = 0, 86 and 172; the second row is 4.5 below y.
        const QString etiquetas[] = {QStringLiteral("Ingresos"), QStringLiteral("Gastos - Costos"), QStringLiteral("Utillidad"),
                                     QStringLiteral("Ingresos Periodo"), QStringLiteral("Gastos - Costos Periodo"),
                                     QStringLiteral("Utillidad Periodo")};
        const QString valores[] = {QStringLiteral("IA"), QStringLiteral("CA"), QStringLiteral("UA"),
                                   QStringLiteral("IP"), QStringLiteral("CP"), QStringLiteral("UP")};
        for (int i = 0; i < 6; ++i) {
            const double x = (i % 3) * 86, yy = y + (i / 3) * 4.5;
            b.label(x, yy, 40, 4, etiquetas[i]).bold();
            auto &s = b.sum(x + 40, yy, 44, 4, valores[i], kMonto).right().bold();
            // Only the summary uses report-wide totals; the group footer totals its own group.
            if (total)
                s.perReport();
        }
    };
    Rpt::Band &gf = g.footer(11);
    gf.line(0, 0.3, ancho, 0.3);
    resultados(gf, 1, false);
    Rpt::Band &s = rep.summary(16);
    s.line(0, 0.5, ancho, 0.5);
    s.label(0, 1.5, ancho, 4.5, QStringLiteral("TOTAL GENERAL")).bold();
    resultados(s, 6, true);

    QVector<QVariantMap> records;
    for (const FilaBalance &f : filas) {
        // Income rows put their balance, sign reversed, in IA and cost rows put theirs in CA.
        // Example: income -5000 and cost 3000 give IA 5000, CA 3000 and UA 2000 once summed.
        const double ia = f.ingreso() ? -f.saldoActual() : 0, ca = f.ingreso() ? 0 : f.saldoActual();
        const double ip = f.ingreso() ? -(f.debe - f.haber) : 0, cp = f.ingreso() ? 0 : f.debe - f.haber;
        records.append(QVariantMap{{QStringLiteral("GRUPO"), f.grupo},
                                   {QStringLiteral("NOMBREGRUPO"), f.nombreGrupo},
                                   {QStringLiteral("CUENTA"), f.cuenta},
                                   {QStringLiteral("DESCRIPCION"), f.descripcion},
                                   {QStringLiteral("SA"), f.saldoAnterior},
                                   {QStringLiteral("DEBE"), f.debe},
                                   {QStringLiteral("HABER"), f.haber},
                                   {QStringLiteral("SF"), f.saldoActual()},
                                   {QStringLiteral("IA"), ia},
                                   {QStringLiteral("CA"), ca},
                                   {QStringLiteral("UA"), ia - ca},
                                   {QStringLiteral("IP"), ip},
                                   {QStringLiteral("CP"), cp},
                                   {QStringLiteral("UP"), ip - cp}});
    }
    inf.fuente = std::make_unique<Rpt::ListSource>(records);
    return inf;
}

// Always grouped by cost centre. Columns 1 to 5 hold names and totals, and with detallar columns 6
// to 11 list each entry below its account line.
void llenarHojaResultados(Xlsx::Sheet &hoja, const QSqlDatabase &db, const Opciones &o, bool detallar,
                          const QString &solo)
{
    const QVector<FilaBalance> filas = balance(db, o, Agrupar::CentroCosto, solo);
    const QString cia = o.compania.trimmed();
    hoja.setText(1, 1, QStringLiteral("ESTADO DE RESULTADOS POR CENTRO DE COSTOS"));
    hoja.setBold(1, 1);
    hoja.setText(2, 1, nombreCompania(db, cia));
    hoja.setText(3, 1, QStringLiteral("Periodo ") + periodoTexto(o));
    hoja.setColumnWidth(1, 48);
    for (int c = 2; c <= 5; ++c) {
        hoja.setColumnWidth(c, 18);
        hoja.setColumnFormat(c, kMonto);
    }
    if (detallar) {
        hoja.setColumnWidth(6, 18);
        hoja.setColumnWidth(7, 13);
        hoja.setColumnWidth(9, 40);
        hoja.setColumnFormat(10, kMonto);
        hoja.setColumnFormat(11, kMonto);
        hoja.setColumnWidth(10, 16);
        hoja.setColumnWidth(11, 16);
    }
    // Output starts at row 5. Rows arrive sorted by group, so each outer pass takes one run of
    // equal groups.
    int r = 5;
    std::array<double, 4> general{};
    for (int i = 0; i < filas.size();) {
        const QString grupo = filas[i].grupo;
        hoja.setText(r, 1, filas[i].nombreGrupo);
        const QString cab[] = {QStringLiteral("Ingresos Acumulados"), QStringLiteral("Costos Acumulados"),
                               QStringLiteral("Ingresos Periodo"), QStringLiteral("Costos Periodo")};
        for (int c = 0; c < 4; ++c)
            hoja.setText(r, 2 + c, cab[c]);
        for (int c = 1; c <= 5; ++c)
            hoja.setBold(r, c);
        ++r;
        std::array<double, 4> t{};
        for (; i < filas.size() && filas[i].grupo == grupo; ++i) {
            const FilaBalance &f = filas[i];
            hoja.setText(r, 1, f.cuenta + QStringLiteral("  ") + f.descripcion);
            // Income goes to column 2 (accumulated) and 4 (period), costs to 3 and 5. t[0] and
            // t[2] collect income, t[1] and t[3] costs.
            const int col = f.ingreso() ? 2 : 3;
            const double acumulado = f.ingreso() ? -f.saldoActual() : f.saldoActual();
            const double periodo = f.ingreso() ? -(f.debe - f.haber) : f.debe - f.haber;
            hoja.setNumber(r, col, acumulado);
            hoja.setNumber(r, col + 2, periodo);
            t[col - 2] += acumulado;
            t[col] += periodo;
            ++r;
            // Entries are listed for the requested period only, while the accumulated figures
            // start on 1 January.
            if (detallar) {
                QString sql = QStringLiteral(
                    "SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM, FECHA, DOCUMENTO, DETALLE, "
                    "COALESCE(VALORDEBITO, 0), COALESCE(VALORCREDITO, 0) FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ? "
                    "AND CUENTA = ? AND FECHA >= ? AND FECHA < ? AND ");
                QVariantList v{cia, f.cuenta, inicioDe(o.desde), inicioDe(o.hasta.addDays(1))};
                // An empty group stands for entries with a null or blank cost centre.
                if (grupo.isEmpty())
                    sql += QStringLiteral("(CODIGOCENTROCOSTO IS NULL OR TRIM(CODIGOCENTROCOSTO) = '')");
                else {
                    sql += QStringLiteral("CODIGOCENTROCOSTO = ?");
                    v << grupo;
                }
                sql += QStringLiteral(" ORDER BY FECHA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM");
                QSqlQuery l = Db::exec(db, sql, v);
                while (Db::next(l)) {
                    hoja.setText(r, 6, Db::text(l, 0) + QLatin1Char('-') + Db::text(l, 1) + QLatin1Char('-') + Db::text(l, 2));
                    hoja.setText(r, 7, Fmt::formatDate(QStringLiteral("dd mmm yyyy"), l.value(3).toDate()));
                    hoja.setText(r, 8, Db::text(l, 4));
                    hoja.setText(r, 9, Db::text(l, 5));
                    hoja.setNumber(r, 10, Db::number(l, 6));
                    hoja.setNumber(r, 11, Db::number(l, 7));
                    ++r;
                }
            }
        }
        // The inner loop ran at least once, so i - 1 is the group's last row.
        hoja.setText(r, 1, QStringLiteral("Total ") + filas[i - 1].nombreGrupo);
        for (int c = 0; c < 4; ++c) {
            hoja.setNumber(r, 2 + c, t[c]);
            general[c] += t[c];
        }
        for (int c = 1; c <= 5; ++c)
            hoja.setBold(r, c);
        ++r;
        hoja.setText(r, 1, QStringLiteral("Ganancia Acumulada"));
        hoja.setNumber(r, 2, t[0] - t[1]);
        hoja.setText(r, 3, QStringLiteral("Ganancia Periodo"));
        hoja.setNumber(r, 4, t[2] - t[3]);
        // One blank row between groups.
        r += 2;
    }
    // The whole company after the last cost centre.
    hoja.setText(r, 1, QStringLiteral("TOTAL GENERAL"));
    // general holds the four group totals added up, so it covers every group.
    for (int c = 0; c < 4; ++c)
        hoja.setNumber(r, 2 + c, general[c]);
    for (int c = 1; c <= 5; ++c)
        hoja.setBold(r, c);
    ++r;
    hoja.setText(r, 1, QStringLiteral("Ganancia Acumulado"));
    hoja.setNumber(r, 2, general[0] - general[1]);
    hoja.setText(r, 3, QStringLiteral("Ganancia Periodo"));
    hoja.setNumber(r, 4, general[2] - general[3]);
    hoja.setBold(r, 1);
    hoja.setBold(r, 3);
}

} // namespace InformesCostos
