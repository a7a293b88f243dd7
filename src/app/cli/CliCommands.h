#pragma once
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <stdexcept>

// The commands of corvela-cli. Each takes its arguments (after the command
// name) and returns the exit status; errors are one Spanish line on `err`.
struct CliContext
{
    QTextStream &out;
    QTextStream &err;
};

class CliError : public std::runtime_error
{
public:
    explicit CliError(const QString &m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

struct CliCommand
{
    QString name;
    QString usage;
    int (*run)(const QStringList &args, CliContext &ctx);
};

const QList<CliCommand> &cliCommands();

// Command groups, each in its own file (CliSheet.cpp, CliBarcode.cpp...).
QList<CliCommand> sheetCommands();
QList<CliCommand> barcodeCommands();
QList<CliCommand> backupCommands();
QList<CliCommand> rutinaCommands();
QList<CliCommand> balanceCommands();
QList<CliCommand> benchCommands();
QList<CliCommand> informeCommands();   // CliInformes.cpp: reports register by name
QList<CliCommand> voucherCommands();   // CliVouchers.cpp
int comprobanteCanje(const QString &subcomando, const QStringList &args, CliContext &ctx);   // CliCanje.cpp: exportar, importar
QList<CliCommand> payablesCommands();  // CliPayables.cpp: authorisations
QList<CliCommand> egressCommands();    // CliEgresos.cpp: egresses, cheques, bank files
QList<CliCommand> pagosCommands();     // CliPagos.cpp: purchase documents booked as payables
QList<CliCommand> cajaMenorCommands(); // CliCajaMenor.cpp: petty cash
QList<CliCommand> rendicionCommands(); // CliRendicion.cpp: the branches' monthly expense plan
QList<CliCommand> librosCommands();    // CliLibros.cpp: year-end closing, data repair, movement analysis
QList<CliCommand> auxiliaresCommands(); // CliAuxiliares.cpp: the auxiliary ledgers
QList<CliCommand> facturasCommands();  // CliFacturas.cpp: sale invoices created and booked
QList<CliCommand> recibosCommands();   // CliRecibos.cpp: cash receipts
QList<CliCommand> recibosYCommands();  // CliRecibosY.cpp: receipts of the receivables table
QList<CliCommand> ajusteCommands();    // CliAjuste.cpp: zero-balance adjustment, plate closing, capitalisation
QList<CliCommand> inmueblesCommands();   // CliInmuebles.cpp: property invoices, students
QList<CliCommand> presupuestoCommands(); // CliPresupuesto.cpp: the budget's actuals
QList<CliCommand> activosCommands(); // CliActivos.cpp: the depreciation run
QList<CliCommand> transferCommands(); // CliTransfer.cpp: transfer files, take-over of a previous database
QList<CliCommand> hojasCommands();     // CliHojas.cpp: third parties and accounts through a spreadsheet
QList<CliCommand> prestamoCommands();  // CliPrestamo.cpp: loans to the fund's members
QList<CliCommand> extraCommands();   // all groups, in the order usage lists them
int runCli(const QStringList &arguments, CliContext &ctx);
