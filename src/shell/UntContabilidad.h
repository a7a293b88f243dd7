#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTreeWidget>

// The main window: the module tree built from PROGRAMAS and the owner's record.
class TFrmContabilidad : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmContabilidad(QWidget *parent = nullptr);

    QTreeWidget *menuModulo() const { return m_tree; }
    void cargarArbol();   // rebuilds the tree from PROGRAMAS

    // Asked before closing; tests replace it.
    std::function<bool(QWidget *)> confirmarSalida;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTreeWidget *m_tree;
    QPlainTextEdit *m_memo;
    QLabel *m_owner;
};
