#pragma once
#include "MenuPermissions.h"
#include "UserAdmin.h"

#include <QDialog>
#include <QIcon>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// User definition: USUARIOS and, through a tree of every program, each
// user's MENU.OPCIONES. The rules live in UserAdmin and MenuPermissions.
class TFrmUsuarios : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Navegar = 0, Creando = 1, Modificando = 2, Eliminando = 3 };

    // base: the main window's unfiltered module tree.
    TFrmUsuarios(QSqlDatabase db, const ModuleTree &base, QWidget *parent = nullptr);

    QLineEdit *EdCodigo;
    QLineEdit *EdNombre;
    QLineEdit *EdClave;
    QLineEdit *EdConfirmacion;
    QCheckBox *ChkActivo;
    QLineEdit *EdVencimiento;
    QTableWidget *Grid;
    QTreeWidget *Menu;
    QLabel *LblEstado;
    QPushButton *BtnInsertar;
    QPushButton *BtnModificar;
    QPushButton *BtnEliminar;
    QPushButton *BtnGuardar;
    QPushButton *BtnCancelar;
    QPushButton *BtnSalir;
    QPushButton *BtnListaMenu;
    QPushButton *BtnListaUsuarios;

    Modo modo() const { return m_modo; }
    static QString textoModo(Modo modo);
    const MenuPermissions &permisos() const { return m_permisos; }
    QTreeWidgetItem *itemDePosicion(int position) const;
    const UserRecord *usuarioActual() const;
    bool irAUsuario(int codigo);   // makes the user the current row

    void insertar();
    void modificar();
    void eliminar();
    bool guardar();
    void cancelar();
    void listarMenu();
    void listarUsuarios();

    // How messages and questions are shown; tests answer them.
    std::function<void(QWidget *, const QString &)> mostrar;
    std::function<bool(QWidget *, const QString &)> confirmar;   // OK / Cancel
    // Opens the output chooser over ReporteActual / NombreReporte.
    std::function<void(QWidget *)> abrirInforme;

    static QIcon iconoPermiso(int image);   // 0 refused, 1 allowed, 2 without position

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;   // Escape
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cargarUsuarios(int codigo);
    void mostrarUsuario();
    void cargarPermisos(const std::optional<QString> &opciones);
    void refrescarIconos();
    void setModo(Modo modo);
    bool editando() const { return m_modo == Modo::Creando || m_modo == Modo::Modificando; }
    void entrarEdicion();                 // typing in a field, entering the password box
    void cambioArbol(const std::function<void()> &change);
    void codigoNuevoCambiado();
    void focoCambiado(QWidget *old, QWidget *now);
    bool leerCampos(UserRecord *u);
    QTreeWidgetItem *crearItem(int node);

    UserAdmin m_admin;
    ModuleTree m_base;
    MenuPermissions m_permisos;
    QVector<UserRecord> m_users;
    QVector<QTreeWidgetItem *> m_items;   // one per node of the permission tree
    int m_actual = -1;                    // index into m_users
    Modo m_modo = Modo::Navegar;
    bool m_cargando = false;
    bool m_arbolTocado = false;
    bool m_verificando = false;
};
