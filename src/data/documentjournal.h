#pragma once

#include <QHash>
#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::data {

class DataModule;

/// The journal (`Gurnal`) of document changes: an entry is opened with the document's text
/// before a journalled edit of an invoice (`Naklad`) or a receipt document (`Dok`) and closed
/// with the text about to be stored; it is kept only when the text changed. An edit is
/// journalled when the window has set the document's tag to 1 and "Журнализация событий" is on.
class DocumentJournal
{
public:
    explicit DocumentJournal(DataModule &dm)
        : m_dm(dm)
    {}
    void install();

    void setTag(const QString &view, int tag) { m_tags[view] = tag; }
    int tag(const QString &view) const { return m_tags.value(view); }
    /// "Журнализация событий" of the settings, read afresh.
    bool enabled() const;
    /// Appends a single entry whose `InfoOld` is the text (cut to the field's 255 characters)
    /// and posts it; false when the journal is closed or the post failed.
    bool single(const QString &infoOld);

    /// The journal texts of the current rows ("Код док.расх.=..." and "Код док.приход.=...").
    static QString invoiceText(engine::Table &naklad);
    static QString receiptText(engine::Table &dok);

private:
    void open(int kind, const QString &text);
    void close(const QString &text);

    DataModule &m_dm;
    QHash<QString, int> m_tags;
    bool m_entryOpen = false;
};

} // namespace kestrel::data
