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
    for (const char *entry : {"CXP", "EGRESOS", "CUENTABANCARIA"}) {
        const QString name = QString::fromLatin1(entry);
        // The treasury tables come with the treasury programs; a database
        // without them simply has no treasury yet.
        if (!probe.relationExists(name))
            continue;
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
