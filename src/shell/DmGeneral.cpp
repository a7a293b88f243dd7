#include "DmGeneral.h"

#include "Database.h"
#include "ErrorDisplay.h"
#include "ServerPathFile.h"

#include <QFileInfo>
#include <QSqlError>

TDmGeneral *DmGeneral = nullptr;

TDmGeneral::TDmGeneral(QObject *parent)
    : QObject(parent)
{
    if (!DmGeneral)
        DmGeneral = this;
}

TDmGeneral::~TDmGeneral()
{
    Db::close(Db::kMain);
    for (QSqlTableModel *m : {TblMenu, TblUsuarios, TblProgramas, TbRegistro, Tlog})
        delete m;
    Db::close(Db::kVehicles);
    if (DmGeneral == this)
        DmGeneral = nullptr;
}

bool TDmGeneral::mainConnected() const { return Db::database(Db::kMain).isOpen(); }
bool TDmGeneral::vehiclesConnected() const { return Db::database(Db::kVehicles).isOpen(); }

void TDmGeneral::report(const QString &message)
{
    m_errors.append(message);
    ErrorDisplay::show(message);
}

void TDmGeneral::start(const Options &options)
{
    const QString file = options.pathFile.isEmpty() ? ServerPathFile::defaultLocation() : options.pathFile;

    // 1. First run: ask where the databases are. Saving ends the program.
    if (!QFileInfo::exists(file) && options.editPaths && options.editPaths(file)) {
        m_quit = true;
        return;
    }

    // 2. Read the file; without it nothing else can be done.
    ServerPathFile paths;
    QString error;
    if (!paths.read(file, &error)) {
        report(error);
        return;
    }
    m_vehiclesPath = paths.vehiclesPath();
    m_mainPath = paths.mainPath();

    // 3. Vehicles database: any failure leaves it unavailable, silently.
    if (!m_vehiclesPath.isEmpty()) {
        try {
            Db::open(Db::kVehicles, m_vehiclesPath);
        } catch (const Db::DbError &) {
        }
    }

    // 4. Accounting database: a failure here shows up at the first table.
    if (!m_mainPath.isEmpty()) {
        try {
            Db::open(Db::kMain, m_mainPath);
        } catch (const Db::DbError &e) {
            m_mainError = e.message();
        }
    }

    QSqlDatabase db = Db::database(Db::kMain);
    TblUsuarios = new QSqlTableModel(this, db);
    TblMenu = new QSqlTableModel(this, db);
    TblProgramas = new QSqlTableModel(this, db);
    TbRegistro = new QSqlTableModel(this, db);
    Tlog = new QSqlTableModel(this, db);

    // 5. Open the log; this is where an unreachable database is reported.
    if (!db.isOpen()) {
        if (m_mainPath.isEmpty())
            report(QStringLiteral("No hay dirección de la base de datos de contabilidad (línea 5 de %1)").arg(file));
        else
            report(QStringLiteral("No se pudo abrir la base de datos %1\n%2").arg(m_mainPath, m_mainError));
        return;
    }
    Tlog->setTable(QStringLiteral("LOG"));
    if (!Tlog->select()) {
        report(Tlog->lastError().text());
        return;
    }

    // 6 and 7. Self-repair: the fixed probes, the tax view, then the rest.
    m_repairs = StartupRepair::run(db, options.schema);
    if (!m_repairs.ok()) {
        report(m_repairs.error);
        return;
    }
    if (!m_repairs.pending.isEmpty())   // shown, not a start-up failure
        ErrorDisplay::show(m_repairs.pending.join(QLatin1Char('\n')));

    TblUsuarios->setTable(QStringLiteral("USUARIOS"));
    TblMenu->setTable(QStringLiteral("MENU"));
    TblProgramas->setTable(QStringLiteral("PROGRAMAS"));
    TbRegistro->setTable(QStringLiteral("REGISTRO"));
    for (QSqlTableModel *m : {TblUsuarios, TblMenu, TblProgramas, TbRegistro}) {
        if (!m->select()) {
            report(m->lastError().text());
            return;
        }
    }
}
