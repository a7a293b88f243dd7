#pragma once
#include <QMap>
#include <QObject>
#include <QSqlTableModel>

// Third data module: the treasury tables (payables, disbursements, bank
// accounts). One instance for the whole run: DMTesoreria.
class TDMTesoreria : public QObject
{
    Q_OBJECT
public:
    explicit TDMTesoreria(QObject *parent = nullptr);
    ~TDMTesoreria() override;

    bool open();
    QSqlTableModel *table(const QString &name) const { return m_tables.value(name); }

private:
    QMap<QString, QSqlTableModel *> m_tables;
};

extern TDMTesoreria *DMTesoreria;
