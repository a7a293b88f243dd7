#pragma once
#include <QMap>
#include <QObject>
#include <QSqlQueryModel>
#include <QSqlTableModel>

// Second data module: the accounting master tables. The current row of
// TabCompania is the selected company of every window; changing it emits
// companiaCambiada once. One instance for the whole run: DmContabilidad.
class TDmContabilidad : public QObject
{
    Q_OBJECT
public:
    explicit TDmContabilidad(QObject *parent = nullptr);
    ~TDmContabilidad() override;

    // Opens the tables in their fixed order; the first failure is shown and
    // ends the opening. Returns false then.
    bool open();

    QSqlTableModel *table(const QString &name) const { return m_tables.value(name); }
    QSqlTableModel *TabCompania = nullptr;
    QSqlTableModel *TabPucM = nullptr;        // accounts that take movements
    QSqlQueryModel *TabTipoComprobante = nullptr;   // voucher types of the selected company

    QString companiaActual() const { return m_company; }
    bool seleccionarCompania(const QString &codigo);   // false when there is no such company
    void seleccionarFilaCompania(int row);

signals:
    void companiaCambiada(const QString &codigo);

private:
    void refreshTipos();

    QMap<QString, QSqlTableModel *> m_tables;
    QString m_company;
};

extern TDmContabilidad *DmContabilidad;
