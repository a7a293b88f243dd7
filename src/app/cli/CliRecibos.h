#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// A document a receipt command settles: "--documento DOC [--valor V]".
struct PagoCli
{
    QString documento;
    bool conValor = false;
    double valor = 0;   // greater than zero when given
};

// Takes the repeated "--documento DOC [--valor V]" pairs out of `args` (the
// other arguments go to `resto`); a bad pair or amount throws CliError.
QVector<PagoCli> separarPagos(const QStringList &args, QStringList *resto);
