/*
 * The main window of the program. It starts signed out, with the module panel hidden and the
 * administrative entries off. entrar runs the sign-in dialog and, when EstadoEntrada ends at 1,
 * enables entries by user name and calls cargarArbol. cargarArbol reads the program rows once into
 * an unfiltered and a filtered ModuleTree, then fills the widget tree from the filtered one. Each
 * item stores its node index, so selecting it shows that node's observation. A double click or
 * Enter runs the program named by the item's text. The exit question, sign-in display and document
 * opening go through replaceable std::function members.
 */
#include "UntContabilidad.h"

#include "ManualUsuario.h"

#include "Database.h"
#include "Dispatcher.h"
#include "DmGeneral.h"
#include "Session.h"
#include "ShellTools.h"
#include "Shell.h"
#include "TarvoFolder.h"
#include "UntAdministrar.h"
#include "UntLogin.h"
#include "UserMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Read back when the selection changes, to fetch the node's row from m_menu. The index is only
// valid for the m_menu built by the last cargarArbol.
constexpr int kNodeRole = Qt::UserRole;        // index into the tree's nodes
constexpr int kPositionRole = Qt::UserRole + 1;
} // namespace

TFrmContabilidad::TFrmContabilidad(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvela"));
    setObjectName(QStringLiteral("FrmContabilidad"));

    // Adds a top-level menu-bar action under an object name, so accion() can later find it with
    // findChild; slot is any callable connected to triggered.
    auto add = [this](const QString &text, const QString &name, auto slot) {
        QAction *a = menuBar()->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("&Entrar"), QStringLiteral("MnuEntrar"), [this] { entrar(); });
    add(QStringLiteral("Seguridades"), QStringLiteral("MnuSeguridades"), [this] { AbrirUsuarios(this); });
    // The tree is rebuilt as soon as AbrirAdministrar returns, so option changes made there show
    // without signing in again.
    add(QStringLiteral("Opción de Menus"), QStringLiteral("MnuOpcionMenus"), [this] {
        AbrirAdministrar(this);
        cargarArbol();
    });
    add(QStringLiteral("Backup Datos"), QStringLiteral("MnuBackup"), [this] { AbrirBackupDatos(this); });
    // The installation's own PDF when it has one, else the manual installed
    // with the program (at the payables section for "Cuentas Por Pagar").
    auto abrirManual = [this](const QString &pdf, const QString &seccion) {
        // An empty destination means no manual was found, neither the installation's PDF nor the
        // installed manual.
        const QString destino = ManualUsuario::destino(pdf, seccion, QCoreApplication::applicationDirPath());
        if (destino.isEmpty())
            mostrarMensaje(QStringLiteral("Manuales no Instalados"));
        else if (!abrirDocumento(destino))
            mostrarMensaje(QStringLiteral("No se pudo abrir el manual %1: ábralo en el navegador.").arg(destino));
    };
    add(QStringLiteral("Manual"), QStringLiteral("MnuManual"),
        [abrirManual] { abrirManual(QStringLiteral("ManualC.Pdf"), QString()); });
    add(QStringLiteral("Cuentas Por Pagar"), QStringLiteral("MnuManualCxp"),
        [abrirManual] { abrirManual(QStringLiteral("ManualCxp.Pdf"), QStringLiteral("cuentas-por-pagar")); });
    add(QStringLiteral("Mail"), QStringLiteral("MnuMail"), [this] {
        const QString mail = TarvoFolder::file(QStringLiteral("SmtpZolt"));
        // The mail program is started only if the file is executable; a missing file and a failed
        // start both give the same message naming the path.
        if (!QFileInfo(mail).isExecutable() || !startProgram(mail))
            mostrarMensaje(QStringLiteral("No se encuentra el programa de correo %1").arg(mail));
    });
    add(QStringLiteral("Pagina"), QStringLiteral("MnuPagina"), [this] { AbrirPagina(this); });
    // Kept in the menu with an empty slot and then disabled, so it shows but does nothing.
    QAction *ruta = add(QStringLiteral("Ruta Base De Datos"), QStringLiteral("MnuRutaBase"), [] {});
    ruta->setEnabled(false);   // the server paths are edited at start-up only
    add(QStringLiteral("Acerca de "), QStringLiteral("MnuAcerca"), [this] { AbrirAboutBox(this); });
    add(QStringLiteral("&Salir"), QStringLiteral("MnuSalir"), [this] { close(); });

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("MenuModulo"));
    m_tree->setHeaderHidden(true);
    // The filter catches Enter and Escape on the tree (see eventFilter).
    m_tree->installEventFilter(this);
    m_tree->setIconSize(QSize(18, 18));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PanelMenu"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Módulos"), m_panel);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    panelLayout->addWidget(title);
    panelLayout->addWidget(m_tree);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    m_memo->setReadOnly(true);
    m_memo->setMaximumHeight(120);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("LOGO"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_owner = new QLabel(this);
    m_owner->setAlignment(Qt::AlignCenter);
    QFont f = m_owner->font();
    // The owner's name is drawn bold at 1.5 times the default point size.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    m_owner->setFont(f);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->addStretch();
    rightLayout->addWidget(m_logo);
    rightLayout->addWidget(m_owner);
    rightLayout->addStretch();
    rightLayout->addWidget(m_memo);
    auto *split = new QSplitter(this);
    split->addWidget(m_panel);
    split->addWidget(right);
    // Stretch factor 1 gives any extra width to the right pane; 320 and 640 are only the starting
    // widths.
    split->setStretchFactor(1, 1);
    split->setSizes({320, 640});
    setCentralWidget(split);
    resize(1000, 660);

    m_user = new QLabel(QStringLiteral("Sin usuario"), this);
    m_user->setObjectName(QStringLiteral("LblUsuario"));
    statusBar()->addWidget(m_user);
    // DmGeneral may be null; the status bar then gets no database label at all.
    if (DmGeneral) {
        auto *where = new QLabel(DmGeneral->mainConnected() ? QStringLiteral("Base de datos: %1").arg(DmGeneral->mainPath())
                                                            : QStringLiteral("Sin conexión a la base de datos"),
                                 this);
        where->setObjectName(QStringLiteral("LblBaseDatos"));
        statusBar()->addPermanentWidget(where);
    }

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree is cleared or loses its current item; the memo is then
        // left as it was.
        if (!item)
            return;
        const int node = item->data(0, kNodeRole).toInt();
        // Only the first 400 characters of the observation are shown.
        m_memo->setPlainText(m_menu.row(node).observacion.left(400));
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { ejecutarNodo(item); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        // The root stays open while it is the selected node.
        if (item == m_tree->currentItem() && !item->parent())
            item->setExpanded(true);
    });

    // These are defaults; tests assign their own before driving the window.
    abrirDocumento = [](const QString &url) { return OsShell::openUrl(url); };
    confirmarSalida = [](QWidget *w) {
        return QMessageBox::question(w, QStringLiteral("Corvela"), QStringLiteral("Esta seguro(a) que desea Salir?"),
                                     QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    // Runs the sign-in dialog modally; entrar reads the outcome only after this returns.
    mostrarLogin = [](TFrmLogin &login) { login.exec(); };

    // Signed out: no tree, no administrative entries.
    m_panel->hide();
    m_tree->setEnabled(false);
    // accion() returns the action found by object name; all three names were registered through
    // add above.
    accion(QStringLiteral("MnuSeguridades"))->setEnabled(false);
    accion(QStringLiteral("MnuBackup"))->setEnabled(false);
    accion(QStringLiteral("MnuOpcionMenus"))->setVisible(false);
    // The owner's name and logo load whether or not anyone is signed in.
    cargarRegistro();
}

QAction *TFrmContabilidad::accion(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

bool TFrmContabilidad::esAdministrador(const QString &nombre)
{
    static const QStringList admins = {QStringLiteral("ADMIN"), QStringLiteral("zolt"), QStringLiteral("Administrador"),
                                       QStringLiteral("ZOLT")};
    // The match is exact and case-sensitive, which is why both "zolt" and "ZOLT" are listed;
    // "Admin" or "zOLT" would not count.
    return admins.contains(nombre);
}

void TFrmContabilidad::mostrarMensaje(const QString &texto)
{
    QMessageBox::information(this, QStringLiteral("Corvela"), texto);
}

void TFrmContabilidad::cargarRegistro()
{
    QSqlDatabase db = Db::database(Db::kMain);
    // With no open main connection the owner label stays empty and no query runs.
    if (!db.isOpen())
        return;
    try {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 1 NOMBRE, LOGO FROM REGISTRO"));
        if (Db::next(q)) {
            m_owner->setText(Db::text(q, 0));
            QPixmap logo;
            // If the bytes are not a loadable image the logo label stays empty; otherwise the
            // image is scaled to fit 320×200, keeping its aspect ratio.
            if (logo.loadFromData(q.value(1).toByteArray()))
                m_logo->setPixmap(logo.scaled(320, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    } catch (const Db::DbError &) {
        // Without REGISTRO the window simply shows no owner.
    }
}

bool TFrmContabilidad::entrar()
{
    // Rights are withdrawn before the dialog, so a failed or cancelled sign-in leaves the window
    // locked even if a user was signed in before.
    accion(QStringLiteral("MnuSeguridades"))->setEnabled(false);
    accion(QStringLiteral("MnuBackup"))->setEnabled(false);
    accion(QStringLiteral("MnuOpcionMenus"))->setVisible(false);
    m_tree->setEnabled(false);
    // Preset to 2 so that only a dialog that sets it to 1 counts as a successful sign-in.
    EstadoEntrada = 2;
    {
        // The inner block destroys the dialog before the rest of the sign-in work runs.
        TFrmLogin login(Db::database(Db::kMain), this);
        mostrarLogin(login);
        if (login.programaTerminado()) {
            // The fourth failed step: an orderly end, no further windows.
            m_salirSinPreguntar = true;
            close();
            QCoreApplication::exit(0);
            return false;
        }
    }
    if (EstadoEntrada != 1)
        return false;

    const bool admin = esAdministrador(NombreUsuarioActual);
    accion(QStringLiteral("MnuSeguridades"))->setEnabled(admin);
    accion(QStringLiteral("MnuBackup"))->setEnabled(admin);
    // Seguridades and Backup open to any of the four administrator names; Opción de Menus shows
    // only for the exact name "Administrador".
    accion(QStringLiteral("MnuOpcionMenus"))->setVisible(NombreUsuarioActual == QLatin1String("Administrador"));
    m_user->setText(QStringLiteral("Usuario: %1").arg(NombreUsuarioActual));
    cargarArbol();
    m_tree->setEnabled(true);
    m_panel->show();
    m_tree->setFocus();
    return true;
}

// Builds the item for a node and recursively for its visible children, storing the node index and
// position in item data. The caller owns the returned item.
QTreeWidgetItem *TFrmContabilidad::itemFor(int node, const ModuleTree &tree)
{
    const ProgramRow &r = tree.row(node);
    auto *item = new QTreeWidgetItem;
    item->setText(0, r.descripcion);
    item->setData(0, kNodeRole, node);
    item->setData(0, kPositionRole, tree.nodes().at(node).position);
    item->setIcon(0, TFrmAdministrar::iconoNodo(r));
    for (int c : tree.visibleChildren(node))
        item->addChild(itemFor(c, tree));
    return item;
}

void TFrmContabilidad::cargarArbol()
{
    // Cleared first, so the tree stays empty when the connection is closed or reading fails.
    m_tree->clear();
    QSqlDatabase db = Db::database(Db::kMain);
    if (!db.isOpen())
        return;
    try {
        const QVector<ProgramRow> rows = ModuleTree::readRows(db);
        // Both trees come from the same rows; only m_menu is filtered below, so m_base keeps every
        // program.
        m_base.build(rows);
        m_menu.build(rows);
        // A user without a MENU row has not been restricted: everything shows,
        // as the user window shows it before anything is refused.
        const QVariant opciones = Db::scalar(db, QStringLiteral("SELECT OPCIONES FROM MENU WHERE CODIGOUSUARIO = ?"),
                                             {UsuarioActual});
        if (opciones.isValid())
            m_menu.filter(Db::valueText(opciones));
        for (int top : m_menu.topLevel())
            m_tree->addTopLevelItem(itemFor(top, m_menu));
        // Expanding and selecting the first root fills the memo through currentItemChanged and
        // lets the collapse handler keep it open.
        if (m_tree->topLevelItemCount() > 0) {
            m_tree->topLevelItem(0)->setExpanded(true);
            m_tree->setCurrentItem(m_tree->topLevelItem(0));
        }
    } catch (const Db::DbError &e) {
        QMessageBox::critical(this, QStringLiteral("Corvela"), Db::userMessage(e));
    }
}

void TFrmContabilidad::ejecutarNodo(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The program is looked up by the item's visible text, not by its node index; a result of 0
    // runs nothing.
    const int programa = m_menu.programFor(item->text(0));
    if (programa != 0)
        EjecutaPrograma(programa, this, item->text(0));
}

bool TFrmContabilidad::eventFilter(QObject *watched, QEvent *event)
{
    // Enter runs the current node and Escape hides the whole module panel; both keys are consumed,
    // and every other event goes to the base class.
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ejecutarNodo(m_tree->currentItem());
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_panel->hide();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmContabilidad::closeEvent(QCloseEvent *event)
{
    // The question is skipped when the sign-in ended the program or when confirmarSalida is empty;
    // only a "No" answer keeps the window open.
    if (!m_salirSinPreguntar && confirmarSalida && !confirmarSalida(this)) {
        event->ignore();
        return;
    }
    event->accept();
}
