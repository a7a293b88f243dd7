#include "CliInformes.h"
#include "ReportChart.h"
#include "CliOptions.h"

#include "BalanceReports.h"
#include "DiarioOficial.h"
#include "PeriodoBalance.h"
#include "Workbook.h"

#include <QFileInfo>

namespace {

using namespace BalanceReports;

int entero(const QString &texto, const QString &opcion, int minimo, int maximo)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < minimo || n > maximo)
        throw CliError(QStringLiteral("%1 debe ser un número de %2 a %3, no '%4'").arg(opcion).arg(minimo).arg(maximo).arg(texto));
    return n;
}

Clase clase(const QString &texto)
{
    const QString t = texto.trimmed().toLower();
    const QStringList nombres{QStringLiteral("todos"), QStringLiteral("activo"), QStringLiteral("pasivo"),
                              QStringLiteral("patrimonio"), QStringLiteral("ingresos"), QStringLiteral("gastos")};
    if (nombres.contains(t))
        return Clase(nombres.indexOf(t));
    throw CliError(QStringLiteral("--clase debe ser todos, activo, pasivo, patrimonio, ingresos o gastos, no '%1'").arg(texto));
}

const QStringList kFlags{QStringLiteral("--movimiento"), QStringLiteral("--firmado"), QStringLiteral("--detallado"),
                         QStringLiteral("--niif"), QStringLiteral("--sin-grafico")};
const QStringList kOpcionales{QStringLiteral("--nivel"), QStringLiteral("--desde-cuenta"),
                              QStringLiteral("--hasta-cuenta"), QStringLiteral("--clase"), QStringLiteral("--plano"),
                              QStringLiteral("--desde"), QStringLiteral("--hasta")};

// The report of one name; xlsx tells which spreadsheet layout it has (if any).
int ejecutar(const QStringList &args, CliContext &ctx, const QString &nombre)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--salida")}, kFlags, 1, kOpcionales);
    const QString salida = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(salida).suffix().toLower();
    const bool hoja = ext == QLatin1String("xlsx");
    if (!hoja && !QStringList{QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("png")}
                      .contains(ext))
        throw CliError(QStringLiteral("El informe se escribe en .pdf, .txt, .html, .png o .xlsx, no en: %1").arg(salida));
    Opciones op;
    op.compania = o.value(QStringLiteral("--compania"));
    op.nivel = o.has(QStringLiteral("--nivel")) ? entero(o.value(QStringLiteral("--nivel")), QStringLiteral("--nivel"), 1, 9)
                                                : (nombre == QLatin1String("diario-oficial") ? 4 : 9);
    op.cuentaInicial = o.value(QStringLiteral("--desde-cuenta")).trimmed();
    op.cuentaFinal = o.value(QStringLiteral("--hasta-cuenta")).trimmed();
    if (o.has(QStringLiteral("--clase")))
        op.clase = clase(o.value(QStringLiteral("--clase")));
    op.soloMovimiento = o.has(QStringLiteral("--movimiento"));
    op.firmado = o.has(QStringLiteral("--firmado"));
    op.detallado = o.has(QStringLiteral("--detallado"));
    op.niif = o.has(QStringLiteral("--niif"));
    // Printed statements end with their chart page unless asked not to (a
    // text or HTML file has no place for it).
    if (!op.niif && (ext == QLatin1String("pdf") || ext == QLatin1String("png")) && !o.has(QStringLiteral("--sin-grafico")))
        op.grafico = Rpt::chartPainter;

    CliDatabase base(o, QStringLiteral("cli-informe-balance"));
    const QSqlDatabase db = base.db();
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {op.compania}).toInt() == 0)
        throw CliError(QStringLiteral("No existe la compañía %1").arg(op.compania));

    if (hoja) {
        Hoja tipo;
        if (nombre == QLatin1String("balance-prueba"))
            tipo = Hoja::BalancePrueba;
        else if (nombre == QLatin1String("estado-resultados"))
            tipo = Hoja::EstadoResultados;
        else if (nombre == QLatin1String("balance-general"))
            tipo = Hoja::BalanceGeneral;
        else
            throw CliError(QStringLiteral("El informe %1 no tiene salida .xlsx").arg(nombre));
        Xlsx::Workbook libro;
        llenarHoja(libro.addSheet(tituloHoja(tipo, op.niif)), db, op, tipo);
        QString error;
        if (!libro.save(salida, &error)) {
            ctx.err << QStringLiteral("Error: %1\n").arg(error);
            return 1;
        }
        ctx.out << QStringLiteral("Hoja %1 escrita en %2\n").arg(nombre, salida);
        return 0;
    }

    BalanceReports::Informe inf;
    if (nombre == QLatin1String("diario-oficial")) {
        if (!o.has(QStringLiteral("--desde")) || !o.has(QStringLiteral("--hasta")))
            throw CliError(QStringLiteral("El diario oficial necesita --desde MM y --hasta MM"));
        const auto p = DiarioOficial::periodo(anoDeCompania(db, op.compania),
                                              entero(o.value(QStringLiteral("--desde")), QStringLiteral("--desde"), 1, 12),
                                              entero(o.value(QStringLiteral("--hasta")), QStringLiteral("--hasta"), 1, 12));
        if (op.nivel > 4)
            throw CliError(QStringLiteral("--nivel del diario oficial va de 1 a 4"));
        const int filas = DiarioOficial::preparar(db, op.compania, p, op.nivel);
        ctx.out << QStringLiteral("Diario oficial preparado: %1 filas (%2)\n").arg(filas).arg(p.texto);
        inf = DiarioOficial::informe(db, op.compania, p, !o.has(QStringLiteral("--firmado")));
    } else if (nombre == QLatin1String("balance-prueba")) {
        inf = balancePrueba(db, op);
    } else if (nombre == QLatin1String("balance-general")) {
        inf = balanceGeneral(db, op);
    } else if (nombre == QLatin1String("estado-resultados")) {
        inf = estadoResultados(db, op);
    } else if (nombre == QLatin1String("mayor-balances")) {
        inf = mayorBalances(db, op);
    } else if (nombre == QLatin1String("inventario-balances")) {
        inf = inventarioBalances(db, op);
    } else if (nombre == QLatin1String("balance-detallado")) {
        inf = balanceDetallado(db, op);
    } else {
        inf = inventarioDetallado(db, op);
    }
    QString error;
    if (!escribir(inf, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    if (o.has(QStringLiteral("--plano")) && nombre == QLatin1String("balance-prueba")) {
        if (!escribirPlano(db, op, o.value(QStringLiteral("--plano")), &error)) {
            ctx.err << QStringLiteral("Error: %1\n").arg(error);
            return 1;
        }
        ctx.out << QStringLiteral("Plano escrito en %1\n").arg(o.value(QStringLiteral("--plano")));
    }
    ctx.out << QStringLiteral("Informe %1 (%2) escrito en %3\n").arg(nombre, encabezado(db, op.compania).periodo, salida);
    return 0;
}

bool registrar()
{
    const QString comunes = QStringLiteral(" BASE --compania C [--nivel N] [--firmado] [--niif] --salida FILE");
    const struct
    {
        const char *nombre;
        const char *extra;
    } informes[] = {
        {"balance-prueba", " [--clase activo|pasivo|patrimonio|ingresos|gastos] [--desde-cuenta A] [--hasta-cuenta B]"
                           " [--detallado] [--plano FILE.txt]  (FILE .pdf|.txt|.html|.png|.xlsx)"},
        {"balance-general", " [--movimiento] [--sin-grafico]  (FILE .pdf|.txt|.xlsx)"},
        {"estado-resultados", " [--movimiento] [--sin-grafico]  (FILE .pdf|.txt|.xlsx)"},
        {"mayor-balances", " [--sin-grafico]  (FILE .pdf|.txt)"},
        {"inventario-balances", "  (FILE .pdf|.txt)"},
        {"balance-detallado", "  (FILE .pdf|.txt)"},
        {"inventario-detallado", " [--desde-cuenta A] [--hasta-cuenta B]  (FILE .pdf|.txt)"},
        {"diario-oficial", " --desde MM --hasta MM  (nivel 1 a 4, por omisión 4; --firmado: sin encabezado)"},
    };
    for (const auto &i : informes) {
        const QString nombre = QString::fromLatin1(i.nombre);
        registerInforme(nombre, QStringLiteral("informe ") + nombre + comunes + QString::fromLatin1(i.extra),
                        [nombre](const QStringList &args, CliContext &ctx) { return ejecutar(args, ctx, nombre); });
    }
    return true;
}

[[maybe_unused]] const bool registrado = registrar();

} // namespace
