#pragma once

#include "reports/documentitem.h"

#include <QList>
#include <QSizeF>
#include <QStringList>

namespace kestrel::reports {

/// A laid-out report: pages of positioned items in millimetres, ready for any renderer
/// (screen preview, printer, PDF, image). A document is a plain value; it holds no data
/// source and no widget, so it can be kept, appended to another and drawn again.
class Document
{
public:
    struct Page
    {
        QSizeF sizeMm{210.0, 297.0};
        QList<DocumentItem> items;
    };

    bool isEmpty() const { return m_pages.isEmpty(); }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const Page &page(int index) const { return m_pages.at(index); }
    Page &page(int index) { return m_pages[index]; }
    const QList<Page> &pages() const { return m_pages; }

    /// Starts a new empty page of the given size and returns it.
    Page &addPage(const QSizeF &sizeMm);

    /// Puts the pages of `other` after this document's pages (composite printing: several
    /// forms in one preview and one print job). Page numbers already printed on the pages
    /// stay as each report laid them out.
    void append(const Document &other);

    /// Texts of one page in reading order (top to bottom, then left to right); rich text
    /// items give their plain text.
    QStringList pageTexts(int page) const;
    /// All texts of all pages in reading order, page after page.
    QStringList texts() const;
    /// The first text item whose text equals `text`, or nullptr; `pageFound` gets its page.
    const DocumentItem *findText(const QString &text, int *pageFound = nullptr) const;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

private:
    QList<Page> m_pages;
    QString m_title;
};

} // namespace kestrel::reports
