#pragma once
#include "ModuleTree.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <functional>

// The main window: sign-in, the module tree of the signed-in user (built
// from PROGRAMAS, filtered by MENU.OPCIONES), the owner's record, and the
// administrative entries.
class TFrmContabilidad : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmContabilidad(QWidget *parent = nullptr);

    QTreeWidget *menuModulo() const { return m_tree; }
    const ModuleTree &treeBase() const { return m_base; }   // unfiltered
    QAction *accion(const QString &objectName) const;

    // Signs in through the dialog; true when a user signed in.
    bool entrar();
    // Rebuilds both trees for the signed-in user.
    void cargarArbol();
    // Runs the program of a tree node's text (double click or Enter).
    void ejecutarNodo(QTreeWidgetItem *item);

    // Asked before closing; tests replace it.
    std::function<bool(QWidget *)> confirmarSalida;
    // Shows the sign-in dialog modally; tests replace it to drive it.
    std::function<void(class TFrmLogin &)> mostrarLogin;
    // Opens a document or page (file URL) in the desktop's program; false
    // when it cannot. Tests replace it.
    std::function<bool(const QString &url)> abrirDocumento;

    static bool esAdministrador(const QString &nombre);   // the main window's administrators

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostrarMensaje(const QString &texto);
    void cargarRegistro();
    QTreeWidgetItem *itemFor(int node, const ModuleTree &tree);

    QTreeWidget *m_tree;
    QWidget *m_panel;
    QPlainTextEdit *m_memo;
    QLabel *m_logo;
    QLabel *m_owner;
    QLabel *m_user;
    ModuleTree m_menu;   // filtered
    ModuleTree m_base;   // unfiltered
    bool m_salirSinPreguntar = false;
};
