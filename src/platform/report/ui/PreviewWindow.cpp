#include "PreviewWindow.h"

#include "PrinterSink.h"
#include "Sinks.h"
#include "TarvoFolder.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace Rpt {

// The current page on a grey desk, with a shadow under the paper.
class PageView : public QWidget
{
public:
    explicit PageView(PreviewWindow *owner) : QWidget(owner), m_owner(owner)
    {
        setAutoFillBackground(false);
    }
    static constexpr int kDesk = 24;   // grey border around the paper, pixels
    static constexpr int kShadow = 5;

    QSize pagePixels() const
    {
        const auto page = m_owner->document().page(m_owner->currentPage());
        const QSizeF units = page ? page->size : QSizeF(mmToUnits(215.9), mmToUnits(279.4));
        return (units * m_owner->scale()).toSize();
    }
    void refit() { setFixedSize(pagePixels() + QSize(2 * kDesk, 2 * kDesk)); update(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x84, 0x88));
        const auto page = m_owner->document().page(m_owner->currentPage());
        if (!page)
            return;
        const QSize px = pagePixels();
        const QRect paper(QPoint((width() - px.width()) / 2, kDesk), px);
        p.fillRect(paper.translated(kShadow, kShadow), QColor(0x40, 0x40, 0x40, 160));
        p.fillRect(paper, Qt::white);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawRect(paper.adjusted(0, 0, -1, -1));
        p.setClipRect(paper);
        paintPage(p, *page, QRectF(paper));
    }

private:
    PreviewWindow *m_owner;
};

PreviewWindow::PreviewWindow(std::unique_ptr<ReportDocument> document, QWidget *parent)
    : QDialog(parent), m_document(std::move(document))
{
    setWindowTitle(m_document->report().title().isEmpty() ? QStringLiteral("Vista previa")
                                                           : QStringLiteral("Vista previa - %1").arg(m_document->report().title()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    if (m_document->layoutRuns() == 0)
        m_document->prepare();

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_first = bar->addAction(QStringLiteral("|< Primera"), this, &PreviewWindow::firstPage);
    m_previous = bar->addAction(QStringLiteral("< Anterior"), this, &PreviewWindow::previousPage);
    bar->addWidget(new QLabel(QStringLiteral(" Página "), bar));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pageBox->setAccessibleName(QStringLiteral("Página"));
    bar->addWidget(m_pageBox);
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    m_next = bar->addAction(QStringLiteral("Siguiente >"), this, &PreviewWindow::nextPage);
    m_last = bar->addAction(QStringLiteral("Última >|"), this, &PreviewWindow::lastPage);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Zoom "), bar));
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->addItem(QStringLiteral("Ajustar al ancho"));
    m_zoomBox->addItem(QStringLiteral("Página completa"));
    for (int pct : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(pct), pct);
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Imprimir..."), this, &PreviewWindow::printWithDialog);
    bar->addAction(QStringLiteral("Guardar PDF..."), this, &PreviewWindow::saveWithDialog);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Cerrar"), this, &QDialog::accept);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: #808488; border: none; }"));
    m_view = new PageView(this);
    m_scroll->setWidget(m_view);
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &PreviewWindow::zoomChosen);
    // A page and a half tall where the screen allows it; never larger than
    // the screen's free area (a 1366x768 laptop has about 1366x728 of it,
    // and the title bar takes its share).
    QSize size(900, 1000);
    if (const QScreen *s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(16, 64));
    resize(size);
    updateView();
}

PreviewWindow::~PreviewWindow() = default;

bool PreviewWindow::preview(const Report &report, std::unique_ptr<RecordSource> source, QWidget *parent)
{
    auto doc = std::make_unique<ReportDocument>(report, std::move(source));
    QString error;
    if (!doc->prepare(&error)) {
        QMessageBox::critical(parent, QStringLiteral("Informe"), error);
        return false;
    }
    PreviewWindow w(std::move(doc), parent);
    w.exec();
    return true;
}

int PreviewWindow::pageCount() const { return m_document->pageCount(); }

QString PreviewWindow::pageText() const
{
    return QStringLiteral("Página %1 de %2").arg(pageCount() > 0 ? m_page + 1 : 0).arg(pageCount());
}

void PreviewWindow::setPage(int index)
{
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    if (index == m_page && m_pageBox->value() == index + 1)
        return;
    m_page = index;
    updateView();
    m_scroll->verticalScrollBar()->setValue(0);
}

double PreviewWindow::scale() const
{
    const auto page = m_document->page(m_page);
    const QSizeF size = page ? page->size : QSizeF(mmToUnits(215.9), mmToUnits(279.4));
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const QSize viewport = m_scroll ? m_scroll->viewport()->size() : QSize(800, 900);
    const double room = 2.0 * PageView::kDesk + 2;
    switch (m_zoom) {
    case Zoom::FitWidth:
        return std::max(0.01, (viewport.width() - room) / size.width());
    case Zoom::FitPage:
        return std::max(0.01, std::min((viewport.width() - room) / size.width(),
                                       (viewport.height() - room) / size.height()));
    case Zoom::Percent:
        break;
    }
    return m_percent / 100.0 * screenDpi / kUnitsPerInch;
}

void PreviewWindow::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = std::clamp(percent, 10, 800);
    const int index = zoom == Zoom::FitWidth ? 0 : zoom == Zoom::FitPage ? 1 : m_zoomBox->findData(m_percent);
    if (index >= 0) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setCurrentIndex(index);
    }
    updateView();
}

void PreviewWindow::zoomChosen(int index)
{
    if (index == 0)
        setZoom(Zoom::FitWidth);
    else if (index == 1)
        setZoom(Zoom::FitPage);
    else
        setZoom(Zoom::Percent, m_zoomBox->itemData(index).toInt());
}

void PreviewWindow::updateView()
{
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, std::max(1, pageCount()));
        m_pageBox->setValue(m_page + 1);
    }
    m_pageLabel->setText(QStringLiteral(" de %1 ").arg(pageCount()));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
    m_view->refit();
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_view)
        m_view->refit();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_view
        && m_zoom != Zoom::Percent)
        m_view->refit();
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: nextPage(); return;
    case Qt::Key_PageUp: previousPage(); return;
    case Qt::Key_Home: if (event->modifiers() & Qt::ControlModifier) { firstPage(); return; } break;
    case Qt::Key_End: if (event->modifiers() & Qt::ControlModifier) { lastPage(); return; } break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool PreviewWindow::savePdf(const QString &path, QString *error)
{
    PdfSink sink(path);
    const RenderResult r = m_document->renderAll(sink);
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

bool PreviewWindow::print(QPrinter *printer, QString *error)
{
    setUpPrinter(*printer, m_document->report());
    int from = 0, to = 0;
    if (printer->printRange() == QPrinter::PageRange) {
        from = printer->fromPage();
        to = printer->toPage();
    } else if (printer->printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    PrinterSink sink(printer, from, to);
    const RenderResult r = m_document->renderAll(sink);
    const bool ok = r.ok || (r.stopped && r.error.isEmpty());
    if (!ok && error)
        *error = r.error;
    return ok;
}

void PreviewWindow::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, m_document->report());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, std::max(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!print(&printer, &error))
        QMessageBox::critical(this, QStringLiteral("Imprimir"), error);
}

void PreviewWindow::saveWithDialog()
{
    QString name = m_document->report().title().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Informe");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como PDF"),
                                                      TarvoFolder::file(name + QStringLiteral(".pdf")),
                                                      QStringLiteral("Documentos PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!savePdf(path, &error))
        QMessageBox::critical(this, QStringLiteral("Guardar como PDF"), error);
}

} // namespace Rpt
