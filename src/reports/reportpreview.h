#pragma once

#include "reports/document.h"

#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;

namespace kestrel::reports {

/// The preview window of a laid-out document: one page at a time, zoom in and out or fit
/// the page to the window, move between pages, print (with printer choice) or save as PDF.
/// It shows what the printer gets: both draw through renderToPainter().
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(const Document &document, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    const Document &document() const { return m_document; }

    /// Shows the page (0-based, clamped to the document).
    void showPage(int page);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    /// Zoom so that the whole page fits in the window.
    void fitPage();
    void firstPage() { showPage(0); }
    void priorPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(m_document.pageCount() - 1); }

    /// The "Страница x из n" text under the toolbar.
    QString pageText() const;

public slots:
    void print();
    void saveAsPdf();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void updateActions();

    Document m_document;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fit = true;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QLabel *m_pageLabel = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prior = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
};

} // namespace kestrel::reports
