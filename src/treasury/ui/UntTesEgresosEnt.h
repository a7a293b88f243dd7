#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QDateEdit;

// "Informe Diario de Egresos": the egresses of a date range, previewed as
// "RELACION EGRESOS DIARIOS".
class TFrmTesEgresosEnt : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTesEgresosEnt(const QString &compania, QWidget *parent = nullptr);

    QDateEdit *desde() const { return m_desde; }
    QDateEdit *hasta() const { return m_hasta; }
    QComboBox *orden() const { return m_orden; }
    void informe();

private:
    QSqlDatabase m_db;
    QString m_compania;
    QDateEdit *m_desde = nullptr;
    QDateEdit *m_hasta = nullptr;
    QComboBox *m_orden = nullptr;
};
