/*
 * Shows a laid-out document one page at a time in a dialog, with a toolbar for paging, zooming,
 * printing and PDF export. Page changes go through showPage(), which clamps the index, redraws and
 * then refreshes the buttons and label; zoom changes only redraw. The page index, the zoom factor
 * and the fit flag are the state these methods share, and render() turns them into a pixmap. While
 * the flag is set, render() works the zoom out from the viewport, so a resize has to redraw.
 */
#include "reports/reportpreview.h"

#include "reports/documentrenderer.h"
#include "reports/reportviewer.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace kestrel::reports {

namespace {

// Zoom 1.0 means the page drawn at this resolution; both the fit calculation and the rendering
// rest on it.
const double kScreenDpi = 96.0;
const double kMinZoom = 0.25;
const double kMaxZoom = 4.0;

} // namespace

ReportPreview::ReportPreview(const Document &document, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(document.title().isEmpty() ? QStringLiteral("Предварительный просмотр")
                                              : document.title());
    resize(900, 1000);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBarPreview"));
    // The slot is connected with the dialog as context, so the connection ends when the dialog is
    // destroyed. An empty key leaves the action without a shortcut.
    auto addAction = [&](const QString &name, const QString &text, const QKeySequence &key,
                         auto slot) {
        QAction *a = toolbar->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addAction(QStringLiteral("ActionFit"), QStringLiteral("Целиком"), QKeySequence(),
              [this] { fitPage(); });
    addAction(QStringLiteral("ActionZoomIn"), QStringLiteral("Крупнее"), QKeySequence::ZoomIn,
              [this] { zoomIn(); });
    addAction(QStringLiteral("ActionZoomOut"), QStringLiteral("Мельче"), QKeySequence::ZoomOut,
              [this] { zoomOut(); });
    toolbar->addSeparator();
    m_first = addAction(QStringLiteral("ActionFirst"), QStringLiteral("|<"),
                        QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { firstPage(); });
    m_prior = addAction(QStringLiteral("ActionPrior"), QStringLiteral("<"),
                        QKeySequence(Qt::Key_PageUp), [this] { priorPage(); });
    m_next = addAction(QStringLiteral("ActionNext"), QStringLiteral(">"),
                       QKeySequence(Qt::Key_PageDown), [this] { nextPage(); });
    m_last = addAction(QStringLiteral("ActionLast"), QStringLiteral(">|"),
                       QKeySequence(Qt::CTRL | Qt::Key_End), [this] { lastPage(); });
    m_first->setToolTip(QStringLiteral("Первая страница"));
    m_prior->setToolTip(QStringLiteral("Предыдущая страница"));
    m_next->setToolTip(QStringLiteral("Следующая страница"));
    m_last->setToolTip(QStringLiteral("Последняя страница"));
    toolbar->addSeparator();
    addAction(QStringLiteral("ActionPrint"), QStringLiteral("Печать..."), QKeySequence::Print,
              [this] { print(); });
    addAction(QStringLiteral("ActionSavePdf"), QStringLiteral("Сохранить в PDF..."),
              QKeySequence::Save, [this] { saveAsPdf(); });
    toolbar->addSeparator();
    addAction(QStringLiteral("ActionClose"), QStringLiteral("Закрыть"), QKeySequence(),
              [this] { reject(); });

    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LabelPage"));
    toolbar->addSeparator();
    toolbar->addWidget(m_pageLabel);

    // Created without a parent because setWidget() below hands ownership to the scroll area.
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("PageView"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollPage"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_pageView);
    // The label keeps its own size so that a large page can scroll; render() must therefore call
    // adjustSize() after each change of content.
    m_scroll->setWidgetResizable(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll, 1);

    // Has to come last: it uses the scroll area, the page label and the four navigation actions
    // created above.
    showPage(0);
}

QString ReportPreview::pageText() const
{
    if (m_document.isEmpty())
        return QStringLiteral("Нет страниц");
    return QStringLiteral("Страница %1 из %2").arg(m_page + 1).arg(m_document.pageCount());
}

void ReportPreview::showPage(int page)
{
    // The inner max keeps the upper bound from falling to -1 for an empty document, since clamp
    // needs low <= high. With 3 pages, a request for page 7 gives index 2.
    m_page = std::clamp(page, 0, std::max(0, m_document.pageCount() - 1));
    render();
    updateActions();
}

void ReportPreview::setZoom(double zoom)
{
    // Leaves fit mode first, otherwise render() would replace the requested zoom with the computed
    // one.
    m_fit = false;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    render();
}

void ReportPreview::zoomIn()
{
    // Steps from the current factor, which after fitting is the fitted one. At the limit the step
    // is cut short: 3.5 goes to 4.0, not 4.375, and zooming out then gives 3.2.
    setZoom(m_zoom * 1.25);
}

void ReportPreview::zoomOut()
{
    setZoom(m_zoom / 1.25);
}

void ReportPreview::fitPage()
{
    m_fit = true;
    render();
}

void ReportPreview::render()
{
    if (m_document.isEmpty()) {
        m_pageView->setText(QStringLiteral("Нет страниц для просмотра"));
        m_pageView->adjustSize();
        return;
    }
    const QSizeF mm = m_document.page(m_page).sizeMm;
    if (m_fit) {
        // Keeps 16 pixels free in each direction around the fitted page.
        const QSize area = m_scroll->viewport()->size() - QSize(16, 16);
        const double zx = area.width() / (mm.width() / 25.4 * kScreenDpi);
        const double zy = area.height() / (mm.height() / 25.4 * kScreenDpi);
        // The smaller ratio lets both sides fit. A 210 x 297 mm page is about 794 x 1123 pixels at
        // zoom 1.0; an 884 x 900 area gives 1.11 and 0.80, so 0.80 is used. The lower limit still
        // applies, so in a very small window the page scrolls.
        m_zoom = std::clamp(std::min(zx, zy), kMinZoom, kMaxZoom);
    }
    const qreal ratio = devicePixelRatioF();
    // Renders in physical pixels for sharp output on scaled screens. With ratio 2 and zoom 1.0 the
    // page is drawn at 192 dpi, and setting the ratio on the image keeps its on-screen size
    // unchanged.
    QImage image = renderPageToImage(m_document, m_page, kScreenDpi * m_zoom * ratio);
    image.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(QPixmap::fromImage(image));
    m_pageView->adjustSize();
}

void ReportPreview::updateActions()
{
    const int count = m_document.pageCount();
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    // The index is zero-based, so with 3 pages this holds for 0 and 1. For an empty document 1 < 0
    // fails and all four buttons are disabled.
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    m_pageLabel->setText(QStringLiteral("  ") + pageText() + QStringLiteral("  "));
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A zoom chosen by hand does not depend on the window size, so only fit mode redraws.
    if (m_fit)
        render();
}

void ReportPreview::print()
{
    printDocumentWithDialog(m_document, this);
}

void ReportPreview::saveAsPdf()
{
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в PDF"),
                                                    ReportViewer::suggestedPdfName(m_document),
                                                    QStringLiteral("Документ PDF (*.pdf)"));
    // An empty name means the user cancelled, so neither the folder nor a file is touched.
    if (fileName.isEmpty())
        return;
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        fileName += QLatin1String(".pdf");
    // Stored before the export, so the folder is remembered even if writing fails.
    ReportViewer::setLastPdfFolder(QFileInfo(fileName).absolutePath());
    const kestrel::Status status = exportPdf(m_document, fileName);
    if (!status.ok())
        QMessageBox::warning(this, QStringLiteral("Ошибка"), status.error());
}

} // namespace kestrel::reports
