#pragma once
#include <QString>
#include <QStringList>

// The server-path file: seven lines, CR LF, each a database path as the
// client library takes it. Line 4 is the vehicles database, line 5 the
// accounting database; the others belong to programs outside this system.
class ServerPathFile
{
public:
    static constexpr int kLines = 7;
    static constexpr int kVehiclesLine = 4;
    static constexpr int kMainLine = 5;

    static QString defaultLocation();   // "DireccionBd.txt" in the Tarvo folder

    // Reads up to seven lines (CR LF or LF); false when the file cannot be read.
    bool read(const QString &file, QString *error = nullptr);
    // Writes exactly seven lines, each ended by CR LF. Extra values are dropped,
    // missing ones written empty.
    static bool write(const QString &file, const QStringList &lines, QString *error = nullptr);

    QStringList lines() const { return m_lines; }    // as read, at most seven
    QString line(int number) const;                  // 1-based; empty when missing
    QString vehiclesPath() const { return line(kVehiclesLine); }
    QString mainPath() const { return line(kMainLine); }

private:
    QStringList m_lines;
};
