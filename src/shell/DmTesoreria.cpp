#include "DmTesoreria.h"

#include "Database.h"
#include "ErrorDisplay.h"
#include "Schema.h"

#include <QSqlError>

TDMTesoreria *DMTesoreria = nullptr;

TDMTesoreria::TDMTesoreria(QObject *parent)
    : QObject(parent)
{
    if (!DMTesoreria)
        DMTesoreria = this;
}

TDMTesoreria::~TDMTesoreria()
{
    if (DMTesoreria == this)
        DMTesoreria = nullptr;
}

bool TDMTesoreria::open()
{
    QSqlDatabase db = Db::database(Db::kMain);
    if (!db.isOpen())
        return false;   // already reported by the first data module
    Db::SelfRepair probe(db);
    // Start-up's self-repair has made every treasury table; one that is still
    // missing means the repair was refused, and the treasury cannot open.
    for (const char *entry : {"CUENTABANCARIA", "CXP", "CXPDETALLE", "CXPABONOS", "CXPPENDIENTES", "SOLICITUDCHEQUE",
                              "EGRESOS", "MOVIMIENTOCONTABLE_TES"}) {
        const QString name = QString::fromLatin1(entry);
        if (!probe.relationExists(name)) {
            ErrorDisplay::show(QStringLiteral("Falta la tabla %1 de tesorería; corra la reparación de la base.").arg(name));
            return false;
        }
        auto *model = new QSqlTableModel(this, db);
        model->setTable(name);
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        if (!model->select()) {
            ErrorDisplay::show(model->lastError().text());
            return false;
        }
        m_tables.insert(name, model);
    }
    return true;
}
