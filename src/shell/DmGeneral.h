#pragma once
#include "Schema.h"
#include "StartupRepair.h"

#include <QObject>
#include <QSqlTableModel>
#include <functional>

// First data module: reads the server-path file, opens the two connections,
// repairs the schema and holds the shell's tables (users, menu, programs, the
// owner's record, the log). One instance for the whole run: DmGeneral.
class TDmGeneral : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString pathFile;                   // empty: the Tarvo folder's DireccionBd.txt
        Db::SchemaRegistry schema;          // objects start-up adds when missing
        // Shows the path editor modally; returns true when it saved the file
        // (the program then ends and is started again by the user).
        std::function<bool(const QString &pathFile)> editPaths;
    };

    explicit TDmGeneral(QObject *parent = nullptr);
    ~TDmGeneral() override;

    // The start-up sequence. Errors go to ErrorDisplay and never throw.
    void start(const Options &options);

    bool quitRequested() const { return m_quit; }
    bool mainConnected() const;
    bool vehiclesConnected() const;
    QString mainPath() const { return m_mainPath; }
    QString vehiclesPath() const { return m_vehiclesPath; }
    const StartupRepair::Outcome &repairs() const { return m_repairs; }
    QStringList errors() const { return m_errors; }   // what start-up showed, in order

    QSqlTableModel *TblUsuarios = nullptr;
    QSqlTableModel *TblMenu = nullptr;
    QSqlTableModel *TblProgramas = nullptr;
    QSqlTableModel *TbRegistro = nullptr;
    QSqlTableModel *Tlog = nullptr;

private:
    void report(const QString &message);

    bool m_quit = false;
    QString m_mainPath;
    QString m_vehiclesPath;
    QString m_mainError;
    StartupRepair::Outcome m_repairs;
    QStringList m_errors;
};

extern TDmGeneral *DmGeneral;
