#pragma once
#include <QDialog>
#include <QStringList>
#include <QVariantList>

class QLineEdit;
class QStandardItemModel;
class QTableView;

// The shape both place look-ups share: a box whose text filters the rows to
// names beginning with it, a grid, Up and Down in the box move the grid,
// Enter in the box or the grid closes, and closing in any way returns the
// current row (the subclass stores it in its program-wide variables).
class TFrmBuscarLugar : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *busqueda() const { return m_busqueda; }
    QTableView *grid() const { return m_grid; }
    int filas() const;
    int filaActual() const;
    void filtrar(const QString &prefijo);

protected:
    TFrmBuscarLugar(const QString &titulo, const QStringList &columnas, QWidget *parent);

    struct Fila
    {
        QStringList textos;
        QVariantList clave;
    };
    virtual QList<Fila> leer(const QString &prefijo) const = 0;
    // Called when the window closes: `clave` of the current row, empty when none.
    virtual void devolver(const QVariantList &clave) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QLineEdit *m_busqueda = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_modelo = nullptr;
    QList<QVariantList> m_claves;
};
