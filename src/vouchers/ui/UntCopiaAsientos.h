#pragma once
#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

// "Copia Comprobantes": finds a voucher of a company and type by number,
// shows its lines and copies it to a new number, date and detail.
class TFrmCopiaAsientos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCopiaAsientos(QWidget *parent = nullptr, QSqlDatabase db = {});

    QComboBox *compania() const { return m_compania; }
    QComboBox *tipo() const { return m_tipo; }
    QLineEdit *numero() const { return m_numero; }
    QLineEdit *numeroNuevo() const { return m_numeroNuevo; }
    QDateEdit *fechaNueva() const { return m_fechaNueva; }
    QLineEdit *detalleNuevo() const { return m_detalleNuevo; }
    QCheckBox *detalleIgual() const { return m_detalleIgual; }
    QTableWidget *detalle() const { return m_lineas; }

    bool buscar();     // "Buscar"
    bool copiar();     // "Copiar"

    std::function<void(QWidget *, const QString &)> mostrar;

private:
    void cargarTipos();
    bool buscarEnBase();
    // A voucher number as typed (1 .. the INTEGER range); refused with a message.
    bool leerNumero(QLineEdit *campo, int *numero);

    QSqlDatabase m_db;
    QComboBox *m_compania;
    QComboBox *m_tipo;
    QLineEdit *m_numero;
    QTableWidget *m_lineas;
    QLineEdit *m_numeroNuevo;
    QDateEdit *m_fechaNueva;
    QLineEdit *m_detalleNuevo;
    QCheckBox *m_detalleIgual;
    int m_encontrado = 0;
};
