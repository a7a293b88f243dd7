#include "UntContabilizarCxp.h"
#include "UntContabilizarCxpOm.h"

#include "Database.h"
#include "Format.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmContabilizarCxp::TFrmContabilizarCxp(const QString &compania, const QString &cuenta, double nit, bool otraMoneda,
                                         QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_otraMoneda(otraMoneda)
{
    if (!db.isValid())
        db = Db::database(Db::kMain);
    setWindowTitle(otraMoneda ? QStringLiteral("Documentos Pendientes Otra Moneda") : QStringLiteral("Documentos Pendientes"));
    auto *layout = new QVBoxLayout(this);
    const QString nombre = Db::valueText(Db::scalar(db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {nit}));
    auto *titulo = new QLabel(QStringLiteral("<b>%1</b>  %2 — Cuenta %3")
                                  .arg(Fmt::formatFloat(QStringLiteral("###,###"), nit), nombre.toHtmlEscaped(), cuenta),
                              this);
    layout->addWidget(titulo);
    m_documentos = OpenDocuments::listar(db, compania, cuenta, nit, otraMoneda);
    QStringList titulos = {QStringLiteral("Documento"), QStringLiteral("Fecha"), QStringLiteral("Debitos"),
                           QStringLiteral("Creditos"), QStringLiteral("Saldo")};
    if (otraMoneda)
        titulos << QStringLiteral("Saldo Otra Moneda");
    m_grid = new QTableWidget(int(m_documentos.size()), int(titulos.size()), this);
    m_grid->setHorizontalHeaderLabels(titulos);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    const QString mask = QStringLiteral("#,##0.00");
    for (int i = 0; i < m_documentos.size(); ++i) {
        const DocumentoAbierto &d = m_documentos.at(i);
        const QStringList textos = {d.documento, Fmt::formatDate(QStringLiteral("dd/mmm/yyyy"), d.fecha),
                                    Fmt::formatFloat(mask, d.valorDb), Fmt::formatFloat(mask, d.valorCr),
                                    Fmt::formatFloat(mask, d.saldo), Fmt::formatFloat(mask, d.saldoOm)};
        for (int c = 0; c < titulos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(i, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { elegir(row); });
    layout->addWidget(m_grid);
    if (!m_documentos.isEmpty())
        m_grid->setCurrentCell(0, 0);
    resize(640, 360);
}

void TFrmContabilizarCxp::elegir(int fila)
{
    if (fila < 0 || fila >= m_documentos.size())
        return;
    m_elegido = m_documentos.at(fila);
    accept();
}

bool TFrmContabilizarCxp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            elegir(m_grid->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
