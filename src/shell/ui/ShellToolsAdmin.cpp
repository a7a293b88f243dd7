#include "ShellTools.h"

#include "Database.h"
#include "ModuleTree.h"
#include "UntAdministrar.h"
#include "UntContabilidad.h"
#include "UntUsuarios.h"
#include "UserMessage.h"

#include <QMessageBox>
#include <QWidget>

void AbrirUsuarios(QWidget *parent)
{
    QSqlDatabase db = Db::database(Db::kMain);
    // The permission tree copies the main window's unfiltered tree; without
    // one (no main window, nobody signed in yet) it is read from PROGRAMAS.
    ModuleTree base;
    if (auto *main = qobject_cast<TFrmContabilidad *>(parent))
        base = main->treeBase();
    if (base.nodes().isEmpty()) {
        try {
            base.build(ModuleTree::readRows(db));
        } catch (const Db::DbError &e) {
            QMessageBox::critical(parent, QStringLiteral("Definición de usuarios"), Db::userMessage(e));
            return;
        }
    }
    TFrmUsuarios w(db, base, parent);
    w.exec();
}

void AbrirAdministrar(QWidget *parent)
{
    TFrmAdministrar w(Db::database(Db::kMain), parent);
    w.exec();
}
