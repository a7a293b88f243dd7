#pragma once
#include "VoucherEditing.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Posting one voucher that another system sends, without a window: the
// lines come as tab-separated text (CUENTA, D or C, VALOR and, optional,
// DETALLE, NIT, DOCUMENTO, CENTROCOSTO), the editor's rules decide whether
// they may be posted (closed month, unknown or non-posting account, a third
// party the account requires, a voucher out of balance), and the one voucher
// writer numbers and writes it in one transaction.
class VoucherPosting
{
public:
    struct Resultado
    {
        bool ok = false;
        QString mensaje;    // the refusal, one Spanish line
        int numero = 0;     // the number the voucher took
        int lineas = 0;
        double debitos = 0;
        double creditos = 0;
        explicit operator bool() const { return ok; }
    };

    VoucherPosting(QSqlDatabase db, int usuario);

    // The lines of the text (blank lines skipped). A line that cannot be read
    // refuses the whole text: "Línea N: ..." goes to *error, N counting the
    // voucher's lines (as the refusals of crear() do).
    static bool leerLineas(const QString &texto, QVector<LineaEdicion> *lineas, QString *error);

    // Checks and writes the voucher; the number is the next free one of the
    // company and type. Only a database failure throws (Db::DbError).
    Resultado crear(const QString &compania, const QString &tipo, const QDate &fecha, const QString &descripcion,
                    QVector<LineaEdicion> lineas);

private:
    QSqlDatabase m_db;
    int m_usuario;
};
