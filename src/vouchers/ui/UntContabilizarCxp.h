#pragma once
#include "OpenDocuments.h"

#include <QDialog>
#include <QSqlDatabase>

#include <optional>

class QLabel;
class QTableWidget;

// Open documents of an account kept by document for one third party
// (CARTERA): document, first date, debits, credits and balance. Enter or a
// double click chooses the current one; closing returns it.
class TFrmContabilizarCxp : public QDialog
{
    Q_OBJECT
public:
    TFrmContabilizarCxp(const QString &compania, const QString &cuenta, double nit, bool otraMoneda,
                        QWidget *parent = nullptr, QSqlDatabase db = {});

    const std::optional<DocumentoAbierto> &elegido() const { return m_elegido; }
    QTableWidget *grid() const { return m_grid; }
    int cantidad() const { return int(m_documentos.size()); }
    void elegir(int fila);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_otraMoneda;
    QVector<DocumentoAbierto> m_documentos;
    std::optional<DocumentoAbierto> m_elegido;
    QTableWidget *m_grid;
};
