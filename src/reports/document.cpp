/*
 * Collects laid-out pages and reads their text back. Pages are added one at a time or copied from
 * another document, and the text queries walk the stored items without changing them. pageTexts()
 * sorts pointers to the items, so the drawing order of the page stays as it was, and texts() joins
 * its results page by page.
 */
#include "reports/document.h"

#include <QTextDocument>

#include <algorithm>

namespace kestrel::reports {

Document::Page &Document::addPage(const QSizeF &sizeMm)
{
    Page page;
    page.sizeMm = sizeMm;
    m_pages.append(page);
    // The reference points into the page list, so it must not be used after another page is added.
    return m_pages.last();
}

void Document::append(const Document &other)
{
    // The first non-empty title wins; a title set before appending is kept.
    if (m_title.isEmpty())
        m_title = other.m_title;
    m_pages.append(other.m_pages);
}

QStringList Document::pageTexts(int page) const
{
    QList<const DocumentItem *> items;
    for (const DocumentItem &item : m_pages.at(page).items) {
        if (item.kind == DocumentItem::Kind::Text || item.kind == DocumentItem::Kind::RichText)
            items.append(&item);
    }
    std::stable_sort(items.begin(), items.end(), [](const DocumentItem *a, const DocumentItem *b) {
        // Items on one printed row share a top within a fraction of a millimetre.
        if (std::abs(a->rect.top() - b->rect.top()) > 0.05)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    out.reserve(items.size());
    for (const DocumentItem *item : items) {
        if (item->kind == DocumentItem::Kind::RichText) {
            QTextDocument doc;
            doc.setHtml(item->text);
            out.append(doc.toPlainText());
        } else {
            out.append(item->text);
        }
    }
    return out;
}

QStringList Document::texts() const
{
    QStringList out;
    for (int i = 0; i < pageCount(); ++i)
        out += pageTexts(i);
    return out;
}

const DocumentItem *Document::findText(const QString &text, int *pageFound) const
{
    for (int p = 0; p < pageCount(); ++p) {
        for (const DocumentItem &item : m_pages.at(p).items) {
            // Matches whole plain text only and searches in stored order, not reading order. The
            // returned pointer belongs to this document, and pageFound is left untouched when
            // nothing matches.
            if (item.kind == DocumentItem::Kind::Text && item.text == text) {
                if (pageFound)
                    *pageFound = p;
                return &item;
            }
        }
    }
    return nullptr;
}

} // namespace kestrel::reports
