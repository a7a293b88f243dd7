/*
 * Maintains user accounts and their menu permissions in one dialog. It combines a grid of users
 * loaded through UserAdmin, a form for the selected user, and a tree of menu options whose icons
 * show each option's permission. The dialog is always in one Modo, and setModo turns that mode
 * into button and grid states. Editing starts from Insertar or Modificar, or implicitly from
 * typing in a field, focusing a password box, or changing the tree. m_cargando marks updates made
 * by the code, so the signals they raise neither start editing nor move the selection. guardar
 * checks the form and saves it together with the tree's options string. Closing or Escape while
 * editing saves or cancels first.
 */
#include "UntUsuarios.h"

#include "Database.h"
#include "Format.h"
#include "UntInforme.h"
#include "UserListings.h"
#include "UserMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QIntValidator>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The item data role holds each tree item's MenuPermissions node index, which maps an item back to
// its node.
constexpr int kNodeRole = Qt::UserRole;
const QString kTitulo = QStringLiteral("Definición de usuarios");
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

// A user's code: a whole number from 1 (an empty box is no code 0).
Fmt::Parsed leerCodigo(const QString &texto) { return Fmt::parseInteger(texto, 1, 999999999); }

// A focus that the user gave (not the window coming back to the front).
bool focoDelUsuario(QEvent *event)
{
    const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
    // Window activation and popups are excluded, so coming back from a message box does not start
    // editing.
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}
} // namespace

// Draws each of the three icons once and caches it in a function-local static. Any value outside
// 0..2 gets NoPosition's icon.
QIcon TFrmUsuarios::iconoPermiso(int image)
{
    static QIcon icons[3];
    if (image < 0 || image > 2)
        image = MenuPermissions::NoPosition;
    if (icons[image].isNull()) {
        QPixmap pm(32, 32);   // drawn large, shown at the tree's icon size
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Allowed is a green tick, Refused is a red cross, and anything else is a grey dot.
        if (image == MenuPermissions::Allowed) {
            p.setPen(QPen(QColor(0x1e, 0x8c, 0x2f), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(6, 17);
            tick.lineTo(13, 24);
            tick.lineTo(26, 8);
            p.drawPath(tick);
        } else if (image == MenuPermissions::Refused) {
            p.setPen(QPen(QColor(0xc8, 0x1e, 0x1e), 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(8, 8, 24, 24);
            p.drawLine(24, 8, 8, 24);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x90, 0x90, 0x90));
            p.drawEllipse(QPointF(16, 16), 6, 6);
        }
        icons[image] = QIcon(pm);
    }
    return icons[image];
}

QString TFrmUsuarios::textoModo(Modo modo)
{
    switch (modo) {
    case Modo::Navegar: return QStringLiteral("Navegar");
    case Modo::Creando: return QStringLiteral("Creando");
    case Modo::Modificando: return QStringLiteral("Modificando");
    case Modo::Eliminando: return QStringLiteral("Eliminando");
    }
    // The four listed modes never reach this line. It keeps the function returning a value for any
    // other value.
    return {};
}

TFrmUsuarios::TFrmUsuarios(QSqlDatabase db, const ModuleTree &base, QWidget *parent)
    : QDialog(parent), m_admin(db), m_base(base)
{
    setObjectName(QStringLiteral("FrmUsuarios"));
    setWindowTitle(kTitulo);

    // Every box gets the event filter, so the focus and Enter handling in eventFilter covers all
    // of them. A maxLength of 0 leaves the length unlimited.
    auto edit = [this](const QString &name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->installEventFilter(this);
        return e;
    };
    EdCodigo = edit(QStringLiteral("EdCodigo"), 9);
    EdCodigo->setValidator(new QIntValidator(1, 999999999, EdCodigo));
    EdCodigo->setMaximumWidth(110);
    EdNombre = edit(QStringLiteral("EdNombre"), 30);
    EdClave = edit(QStringLiteral("EdClave"), 20);
    EdConfirmacion = edit(QStringLiteral("EdConfirmacion"), 20);
    for (QLineEdit *e : {EdClave, EdConfirmacion})
        e->setEchoMode(QLineEdit::Password);
    ChkActivo = new QCheckBox(QStringLiteral("Activo"), this);
    ChkActivo->setObjectName(QStringLiteral("ChkActivo"));
    ChkActivo->installEventFilter(this);
    EdVencimiento = edit(QStringLiteral("EdVencimiento"), 0);
    // With this mask, text() of an empty box still holds the two slashes. That is why leerCampos
    // strips non-digits before deciding the date is empty.
    EdVencimiento->setInputMask(QStringLiteral("99/99/0000;_"));
    EdVencimiento->setMaximumWidth(110);
    EdVencimiento->setToolTip(QStringLiteral("Día/mes/año; vacía si no vence"));

    auto *datos = new QGroupBox(QStringLiteral("Usuario"), this);
    auto *form = new QFormLayout(datos);
    form->addRow(QStringLiteral("Código"), EdCodigo);
    form->addRow(QStringLiteral("Nombre"), EdNombre);
    form->addRow(QStringLiteral("Clave"), EdClave);
    form->addRow(QStringLiteral("Confirmacion"), EdConfirmacion);
    form->addRow(QString(), ChkActivo);
    form->addRow(QStringLiteral("Fecha Vencimiento"), EdVencimiento);

    Grid = new QTableWidget(0, 4, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("ACTIVO"),
                                     QStringLiteral("FECHA/HORA")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only. All changes go through the form.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 8);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->setColumnWidth(0, 70);
    Grid->setColumnWidth(2, 60);
    Grid->setColumnWidth(3, 130);

    Menu = new QTreeWidget(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    Menu->setHeaderHidden(true);
    // Double-click is taken for toggling an option, so it must not also expand or collapse the
    // item.
    Menu->setExpandsOnDoubleClick(false);
    Menu->setIconSize(QSize(16, 16));
    Menu->installEventFilter(this);
    Menu->setToolTip(QStringLiteral("Doble clic cambia la opción; Espacio cambia la opción y las de abajo, "
                                    "Insert las permite, Supr las niega"));

    auto button = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    BtnInsertar = button(QStringLiteral("Insertar "), QStringLiteral("BtnInsertar"));
    BtnModificar = button(QStringLiteral("Modificar"), QStringLiteral("BtnModificar"));
    BtnEliminar = button(QStringLiteral("Eliminar"), QStringLiteral("BtnEliminar"));
    BtnGuardar = button(QStringLiteral("Guardar"), QStringLiteral("BtnGuardar"));
    BtnCancelar = button(QStringLiteral("Cancelar"), QStringLiteral("BtnCancelar"));
    BtnSalir = button(QStringLiteral("Salir"), QStringLiteral("BtnSalir"));
    BtnListaMenu = button(QStringLiteral("Listado de Menús"), QStringLiteral("BtnListaMenu"));
    BtnListaUsuarios = button(QStringLiteral("Listado de Usuarios"), QStringLiteral("BtnListaUsuarios"));
    LblEstado = new QLabel(this);
    LblEstado->setObjectName(QStringLiteral("Estado"));
    LblEstado->setFrameShape(QFrame::StyledPanel);
    LblEstado->setMinimumWidth(110);
    LblEstado->setAlignment(Qt::AlignCenter);

    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(datos);
    izquierda->addWidget(Grid, 1);
    auto *derecha = new QVBoxLayout;
    auto *menuTitulo = new QLabel(QStringLiteral("&Menu"), this);
    menuTitulo->setBuddy(Menu);
    derecha->addWidget(menuTitulo);
    derecha->addWidget(Menu, 1);
    auto *cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda, 5);
    cuerpo->addLayout(derecha, 4);
    auto *botones = new QHBoxLayout;
    botones->addWidget(new QLabel(QStringLiteral("Estado:"), this));
    botones->addWidget(LblEstado);
    botones->addSpacing(12);
    for (QPushButton *b : {BtnInsertar, BtnModificar, BtnEliminar, BtnGuardar, BtnCancelar})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(BtnListaMenu);
    botones->addWidget(BtnListaUsuarios);
    botones->addWidget(BtnSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cuerpo, 1);
    layout->addLayout(botones);
    resize(960, 620);

    connect(BtnInsertar, &QPushButton::clicked, this, &TFrmUsuarios::insertar);
    connect(BtnModificar, &QPushButton::clicked, this, &TFrmUsuarios::modificar);
    connect(BtnEliminar, &QPushButton::clicked, this, &TFrmUsuarios::eliminar);
    connect(BtnGuardar, &QPushButton::clicked, this, &TFrmUsuarios::guardar);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmUsuarios::cancelar);
    connect(BtnSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnListaMenu, &QPushButton::clicked, this, &TFrmUsuarios::listarMenu);
    connect(BtnListaUsuarios, &QPushButton::clicked, this, &TFrmUsuarios::listarUsuarios);
    // The form follows the grid only while browsing and outside a load. During editing the grid is
    // also disabled by setModo.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_cargando || editando() || row < 0)
            return;
        m_actual = row;
        mostrarUsuario();
    });
    // Typing in the name or date, or clicking Activo, turns a shown user into Modificando. The
    // password boxes enter editing on focus, through eventFilter.
    for (QLineEdit *e : {EdNombre, EdVencimiento})
        connect(e, &QLineEdit::textEdited, this, &TFrmUsuarios::entrarEdicion);
    connect(ChkActivo, &QCheckBox::clicked, this, &TFrmUsuarios::entrarEdicion);
    // Only in Creando mode is the code editable. There, each edit reloads the permissions stored
    // for that code.
    connect(EdCodigo, &QLineEdit::textEdited, this, &TFrmUsuarios::codigoNuevoCambiado);
    connect(Menu, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Only items with a parent toggle. The top-level root is left alone.
        if (item && item->parent())
            cambioArbol([this, item] { m_permisos.toggle(item->data(0, kNodeRole).toInt()); });
    });
    connect(Menu, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) {
        if (!item->parent())
            item->setExpanded(true);   // the root stays open
    });
    connect(Menu, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) {
        // Opening a module closes the others.
        QTreeWidgetItem *parent = item->parent();
        if (!parent || parent->parent())
            return;
        // Only an item whose parent is top-level counts as a module, so only modules close their
        // siblings, which leaves one module open at a time.
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i) != item)
                parent->child(i)->setExpanded(false);
    });
    // focusChanged fires for the whole application. focoCambiado keeps only the changes that
    // matter to this window.
    connect(qApp, &QApplication::focusChanged, this, &TFrmUsuarios::focoCambiado);

    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, kTitulo, m); };
    confirmar = [](QWidget *w, const QString &q) {
        return QMessageBox::question(w, kTitulo, q, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    abrirInforme = [](QWidget *w) { TFrmInforme::abrir(w); };

    // No code is -1, so the first row, if any, is selected.
    cargarUsuarios(-1);
    setModo(Modo::Navegar);
    Grid->setFocus();
}

// Reloads m_users and rebuilds the grid. It selects the row whose code is codigo, or row 0 when no
// row matches, then shows that user. A database error shows its message and leaves an empty list.
void TFrmUsuarios::cargarUsuarios(int codigo)
{
    // m_cargando makes the currentCellChanged handler ignore setCurrentCell, so the user is shown
    // once, at the end.
    m_cargando = true;
    try {
        m_users = m_admin.users();
    } catch (const Db::DbError &e) {
        m_users.clear();
        mostrar(this, Db::userMessage(e));
    }
    Grid->setRowCount(int(m_users.size()));
    m_actual = m_users.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_users.size(); ++r) {
        const UserRecord &u = m_users.at(r);
        // For example, an active user 7 becomes "7", name, "S", and an empty last cell when
        // fechaHora is invalid.
        const QStringList cells = {QString::number(u.codigo), u.nombre, u.activo ? QStringLiteral("S") : QStringLiteral("N"),
                                   u.fechaHora.isValid() ? u.fechaHora.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (c == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
        }
        if (u.codigo == codigo)
            m_actual = r;
    }
    if (m_actual >= 0)
        Grid->setCurrentCell(m_actual, 1);
    m_cargando = false;
    mostrarUsuario();
}

const UserRecord *TFrmUsuarios::usuarioActual() const
{
    // Returns null when the list is empty or m_actual is out of range.
    return m_actual >= 0 && m_actual < m_users.size() ? &m_users.at(m_actual) : nullptr;
}

// Returns false when no loaded user has this code. Otherwise the selection moves, and the
// currentCellChanged handler updates m_actual and the form while browsing.
bool TFrmUsuarios::irAUsuario(int codigo)
{
    for (int r = 0; r < m_users.size(); ++r)
        if (m_users.at(r).codigo == codigo) {
            Grid->setCurrentCell(r, 1);
            return true;
        }
    return false;
}

void TFrmUsuarios::mostrarUsuario()
{
    m_cargando = true;
    const UserRecord *u = usuarioActual();
    EdCodigo->setText(u ? QString::number(u->codigo) : QString());
    EdNombre->setText(u ? u->nombre : QString());
    EdClave->setText(u ? u->clave : QString());
    // Confirmacion gets the stored password too, so saving without touching the passwords passes
    // the equality check.
    EdConfirmacion->setText(u ? u->clave : QString());
    // With no user, every box is empty and Activo is checked.
    ChkActivo->setChecked(u ? u->activo : true);
    EdVencimiento->setText(u && u->fechaVencimiento.isValid() ? u->fechaVencimiento.toString(kFormatoFecha) : QString());
    std::optional<QString> opciones;
    if (u) {
        try {
            // On a database error the message is shown and opciones stays empty when the tree
            // loads.
            opciones = m_admin.opciones(u->codigo);
        } catch (const Db::DbError &e) {
            mostrar(this, Db::userMessage(e));
        }
    }
    cargarPermisos(opciones);
    m_cargando = false;
}

// Builds items for the visible children recursively and records each item in m_items by node
// index, so icons can be refreshed per node.
QTreeWidgetItem *TFrmUsuarios::crearItem(int node)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, m_permisos.tree().row(node).descripcion);
    item->setData(0, kNodeRole, node);
    m_items[node] = item;
    for (int c : m_permisos.tree().visibleChildren(node))
        item->addChild(crearItem(c));
    return item;
}

void TFrmUsuarios::cargarPermisos(const std::optional<QString> &opciones)
{
    m_permisos.load(m_base, opciones);
    m_arbolTocado = false;
    Menu->clear();
    // m_items has one slot per node. Hidden nodes keep null, and refrescarIconos and
    // itemDePosicion go by slot.
    m_items.fill(nullptr, m_permisos.tree().nodes().size());
    for (int top : m_permisos.tree().topLevel()) {
        QTreeWidgetItem *root = crearItem(top);
        root->setFlags(root->flags() & ~Qt::ItemIsSelectable);   // the root cannot be chosen
        Menu->addTopLevelItem(root);
        root->setExpanded(true);
    }
    refrescarIconos();
}

void TFrmUsuarios::refrescarIconos()
{
    for (int node = 0; node < m_items.size(); ++node)
        if (m_items.at(node))
            m_items.at(node)->setIcon(0, iconoPermiso(m_permisos.image(node)));
}

// A linear search for the node with this position. It returns null when none has it, or when that
// node has no item.
QTreeWidgetItem *TFrmUsuarios::itemDePosicion(int position) const
{
    for (int node = 0; node < m_items.size(); ++node)
        if (m_permisos.tree().nodes().at(node).position == position)
            return m_items.at(node);
    return nullptr;
}

void TFrmUsuarios::setModo(Modo modo)
{
    m_modo = modo;
    LblEstado->setText(textoModo(modo));
    // While editing, only Guardar and Cancelar work and the grid is locked, so the selection
    // cannot change under unsaved fields.
    const bool edit = editando();
    const bool hayUsuario = usuarioActual() != nullptr;
    BtnInsertar->setEnabled(!edit);
    BtnModificar->setEnabled(!edit && hayUsuario);
    BtnEliminar->setEnabled(!edit && hayUsuario);
    BtnGuardar->setEnabled(edit);
    BtnCancelar->setEnabled(edit);
    BtnSalir->setEnabled(!edit);
    BtnListaMenu->setEnabled(!edit);
    BtnListaUsuarios->setEnabled(!edit);
    Grid->setEnabled(!edit);
    EdCodigo->setReadOnly(modo != Modo::Creando);   // the key is typed only for a new user
}

void TFrmUsuarios::entrarEdicion()
{
    // Nothing happens during a load, in a mode that already edits, or with no user shown. An empty
    // list can be edited only through Insertar.
    if (m_cargando || editando() || !usuarioActual())
        return;
    setModo(Modo::Modificando);
}

void TFrmUsuarios::cambioArbol(const std::function<void()> &change)
{
    const UserRecord *u = usuarioActual();
    // For a user whose name is not protected, a tree change first enters Modificando, so it
    // becomes part of the pending save.
    if (!editando() && u && !UserAdmin::esNombreProtegido(u->nombre))
        entrarEdicion();
    change();
    // m_arbolTocado stops codigoNuevoCambiado from reloading permissions over changes the user
    // made in the tree.
    m_arbolTocado = true;
    refrescarIconos();
}

void TFrmUsuarios::insertar()
{
    setModo(Modo::Creando);
    m_cargando = true;
    // The proposed code is one more than the highest code. For example, codes 3 and 8 give 9, and
    // an empty list gives 1.
    int siguiente = 1;
    for (const UserRecord &u : m_users)
        siguiente = std::max(siguiente, u.codigo + 1);
    EdCodigo->setText(QString::number(siguiente));
    EdNombre->clear();
    EdClave->clear();
    EdConfirmacion->clear();
    ChkActivo->setChecked(true);
    EdVencimiento->clear();
    m_cargando = false;
    // setText raises no textEdited, so the permissions for the proposed code are loaded here
    // explicitly.
    codigoNuevoCambiado();
    EdNombre->setFocus();
}

void TFrmUsuarios::codigoNuevoCambiado()
{
    // A new user whose code kept its MENU row starts from those permissions.
    if (m_modo != Modo::Creando || m_arbolTocado)
        return;
    // An unreadable code, or a database error, which is ignored here, loads the tree with no
    // stored options.
    std::optional<QString> opciones;
    const Fmt::Parsed codigo = leerCodigo(EdCodigo->text());
    if (codigo.ok) {
        try {
            opciones = m_admin.opciones(int(codigo.value));
        } catch (const Db::DbError &) {
        }
    }
    cargarPermisos(opciones);
}

void TFrmUsuarios::modificar()
{
    if (!usuarioActual())
        return;
    setModo(Modo::Modificando);
    EdNombre->setFocus();
}

bool TFrmUsuarios::leerCampos(UserRecord *u)
{
    // The checks run in order: passwords, then code, then date. Each failure focuses the faulty
    // box and returns false, possibly with u partly filled.
    if (EdClave->text() != EdConfirmacion->text()) {
        mostrar(this, UserAdmin::kPasswordsDiffer);
        EdClave->setFocus();
        return false;
    }
    const Fmt::Parsed codigo = leerCodigo(EdCodigo->text());
    if (!codigo.ok) {
        mostrar(this, QStringLiteral("Código del usuario: %1").arg(codigo.error));
        EdCodigo->setFocus();
        return false;
    }
    u->codigo = int(codigo.value);
    u->nombre = EdNombre->text().trimmed();
    u->clave = EdClave->text();
    u->activo = ChkActivo->isChecked();
    QString digits = EdVencimiento->text();
    // Only the mask's separators are removed, so an empty box means no expiry. Any typed digit
    // requires a complete, valid day/month/year.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!digits.isEmpty()) {
        const QDate d = QDate::fromString(EdVencimiento->text(), kFormatoFecha);
        if (!d.isValid()) {
            mostrar(this, QStringLiteral("La fecha de vencimiento no es válida (día/mes/año)"));
            EdVencimiento->setFocus();
            return false;
        }
        // The expiry is stored as midnight of the chosen day.
        u->fechaVencimiento = QDateTime(d, QTime(0, 0));
    }
    return true;
}

bool TFrmUsuarios::guardar()
{
    // Returning true when nothing is pending lets closeEvent go ahead.
    if (!editando())
        return true;
    UserRecord u;
    if (!leerCampos(&u))
        return false;
    try {
        // The record, whether it is new, and the tree's options string are saved in one call.
        m_admin.save(u, m_modo == Modo::Creando, m_permisos.opciones());
    } catch (const UserAdminError &e) {
        mostrar(this, e.message());
        return false;
    } catch (const Db::DbError &e) {
        mostrar(this, Db::userMessage(e));
        return false;
    }
    // Leaving edit mode first unlocks the grid for the reload. The second call recomputes
    // Modificar and Eliminar for the row that the reload selected.
    setModo(Modo::Navegar);
    cargarUsuarios(u.codigo);
    setModo(Modo::Navegar);
    return true;
}

void TFrmUsuarios::cancelar()
{
    setModo(Modo::Navegar);
    // Refilling the form from the stored record discards both field edits and tree changes.
    mostrarUsuario();
    setModo(Modo::Navegar);
}

void TFrmUsuarios::eliminar()
{
    const UserRecord *u = usuarioActual();
    if (!u || editando())
        return;
    QString mensaje;
    UserAdmin::DeleteResult r;
    try {
        r = m_admin.remove(*u, [this](const QString &question) {
            // The label switches to Eliminando before each question, so the mode is visible while
            // the user decides.
            setModo(Modo::Eliminando);
            return confirmar(this, question);
        }, &mensaje);
    } catch (const Db::DbError &e) {
        mostrar(this, Db::userMessage(e));
        return;
    }
    if (r == UserAdmin::DeleteResult::Refused) {
        mostrar(this, mensaje);
        return;
    }
    if (r == UserAdmin::DeleteResult::Deleted) {
        // Deleting row 2 of 5 selects the user who was in row 3. Deleting the last row passes -1,
        // which selects the first row.
        const int next = m_actual + 1 < m_users.size() ? m_users.at(m_actual + 1).codigo : -1;
        cargarUsuarios(next);
        setModo(Modo::Eliminando);   // the label stays until the next action
    }
}

void TFrmUsuarios::listarMenu()
{
    // The shared report and its name are set before the chooser opens, as the chooser requires.
    ReporteActual = UserListings::menu(m_admin.database());
    NombreReporte = UserListings::kMenuName;
    abrirInforme(this);
}

void TFrmUsuarios::listarUsuarios()
{
    ReporteActual = UserListings::users(m_admin.database());
    NombreReporte = UserListings::kUsersName;
    abrirInforme(this);
}

void TFrmUsuarios::focoCambiado(QWidget *old, QWidget *now)
{
    // Leaving "Confirmacion" with a different text sends the user back to "Clave".
    if (old != EdConfirmacion || !now || now->window() != this || now == BtnCancelar || m_verificando || !editando())
        return;
    // The check runs only when focus moves from Confirmacion to another widget of this window
    // other than Cancelar, while editing. Moving to Cancelar lets the edit be dropped without this
    // check.
    if (EdConfirmacion->text() == EdClave->text())
        return;
    // The message box and setFocus raise focusChanged themselves, and m_verificando keeps them
    // from running the check again.
    m_verificando = true;
    mostrar(this, UserAdmin::kPasswordsDiffer);
    EdClave->setFocus();
    m_verificando = false;
}

bool TFrmUsuarios::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && focoDelUsuario(event)) {
        // Focusing a password box, or the tree for a user whose name is not protected, enters edit
        // mode.
        if (watched == EdClave || watched == EdConfirmacion)
            entrarEdicion();
        else if (watched == Menu && usuarioActual() && !UserAdmin::esNombreProtegido(usuarioActual()->nombre))
            entrarEdicion();
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Space toggles the node and those below it, Insert allows them, and Delete denies them.
        // The key is consumed even on the root, so the tree does not act on it.
        if (watched == Menu && (key == Qt::Key_Space || key == Qt::Key_Insert || key == Qt::Key_Delete)) {
            QTreeWidgetItem *item = Menu->currentItem();
            if (item && item->parent()) {
                const int node = item->data(0, kNodeRole).toInt();
                cambioArbol([this, node, key] {
                    if (key == Qt::Key_Space)
                        m_permisos.toggleBelow(node);
                    else
                        m_permisos.setBelow(node, key == Qt::Key_Insert);
                });
            }
            return true;
        }
        // Enter in any other watched widget moves focus instead of reaching the dialog's
        // default-button handling.
        if (watched != Menu && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            focusNextChild();   // Enter moves to the next field
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmUsuarios::reject()
{
    // Escape while editing cancels the pending changes and keeps the window open. A second Escape
    // closes it.
    if (editando())
        cancelar();
    else
        QDialog::reject();
}

void TFrmUsuarios::closeEvent(QCloseEvent *event)
{
    // Closing while a row is pending stores it; bad input keeps the window open.
    if (editando() && !guardar()) {
        // Ignoring the event keeps the window open, with the rejected input still in the form.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
