#pragma once
#include "Engine.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace Rpt {

class PageView;

// On-screen preview of a report: the pages as printed forms on a grey desk,
// page navigation, zoom, printing and saving as PDF. Pages are laid out on
// demand (see ReportDocument).
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Percent };

    explicit PreviewWindow(std::unique_ptr<ReportDocument> document, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Lays the report out and shows it modally; false (and a message) when
    // the report cannot be laid out.
    static bool preview(const Report &report, std::unique_ptr<RecordSource> source, QWidget *parent = nullptr);

    ReportDocument &document() { return *m_document; }
    int pageCount() const;
    int currentPage() const { return m_page; }        // 0-based
    void setPage(int index);
    void setZoom(Zoom zoom, int percent = 100);
    Zoom zoom() const { return m_zoom; }
    double scale() const;                             // screen pixels per page unit
    QString pageText() const;                         // "Página N de M"

    bool savePdf(const QString &path, QString *error = nullptr);
    bool print(QPrinter *printer, QString *error = nullptr);

public slots:
    void firstPage() { setPage(0); }
    void previousPage() { setPage(m_page - 1); }
    void nextPage() { setPage(m_page + 1); }
    void lastPage() { setPage(pageCount() - 1); }
    void printWithDialog();
    void saveWithDialog();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The page is fitted again whenever the scroll area's viewport changes
    // size (it is laid out after the window's own resize).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateView();
    void zoomChosen(int index);

    std::unique_ptr<ReportDocument> m_document;
    int m_page = 0;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
};

} // namespace Rpt
