#pragma once
#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Ajuste a Saldo Cero": brings one account to zero over a date range,
// moving its balance to another account, in one voucher. The plate variant
// (TFrmAjusteCeroT) closes the vehicles' monthly statements instead.
class TFrmAjusteCero : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAjusteCero(QWidget *parent = nullptr, QSqlDatabase db = {});

    QComboBox *compania() const { return m_compania; }
    QLineEdit *cuenta() const { return m_cuenta; }
    QLineEdit *cuentaAjuste() const { return m_cuentaAjuste; }
    QLineEdit *desde() const { return m_desde; }
    QLineEdit *hasta() const { return m_hasta; }
    QLineEdit *fecha() const { return m_fecha; }
    QComboBox *tipo() const { return m_tipo; }
    QLineEdit *numero() const { return m_numero; }
    QLineEdit *nit() const { return m_nit; }
    QLineEdit *detalle() const { return m_detalle; }
    QCheckBox *unoAUno() const { return m_unoAUno; }
    QCheckBox *conCierre() const { return m_conCierre; }
    QPushButton *botonAjustar() const { return m_ajustar; }
    QTableWidget *grid() const { return m_grid; }

    bool ajustar();   // "Ajustar"

    std::function<void(QWidget *, const QString &)> mostrar;
    // Yes / No before another document holding the number is replaced.
    std::function<bool(QWidget *, const QString &)> confirmar;

protected:
    TFrmAjusteCero(QWidget *parent, QSqlDatabase db, bool placas);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void construir();
    void cargarTipos();
    bool leerFecha(QLineEdit *campo, QDate *d);

    QSqlDatabase m_db;
    bool m_placas = false;
    QComboBox *m_compania = nullptr;
    QCheckBox *m_conCierre = nullptr;
    QLineEdit *m_cuenta = nullptr;
    QLineEdit *m_cuentaAjuste = nullptr;
    QCheckBox *m_unoAUno = nullptr;
    QLineEdit *m_desde = nullptr;
    QLineEdit *m_hasta = nullptr;
    QLineEdit *m_fecha = nullptr;
    QComboBox *m_tipo = nullptr;
    QLineEdit *m_numero = nullptr;
    QLineEdit *m_nit = nullptr;
    QLineEdit *m_detalle = nullptr;
    QPushButton *m_ajustar = nullptr;
    QTableWidget *m_grid = nullptr;
};

// "Cierre Extractos Vehiculos": one pair of lines per plate against the
// owner read from the vehicles database.
class TFrmAjusteCeroT : public TFrmAjusteCero
{
    Q_OBJECT
public:
    explicit TFrmAjusteCeroT(QWidget *parent = nullptr, QSqlDatabase db = {}, QSqlDatabase vehiculos = {});
    QSqlDatabase vehiculos() const { return m_vehiculos; }

private:
    friend class TFrmAjusteCero;
    QSqlDatabase m_vehiculos;
};
