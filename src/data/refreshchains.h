#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel::engine {
class Table;
}

namespace kestrel::data {

class DataModule;

/// What the data module's views do after a post or a delete besides making it durable: the
/// views that show the same rows are refreshed, after the warning the owning subsystem has set
/// for the post (the cash limit of an invoice).
class RefreshChains
{
public:
    explicit RefreshChains(DataModule &dm)
        : m_dm(dm)
    {}
    void install();

    /// Views whose posts are followed by a warning of their subsystem.
    static QStringList warnedPostViews();
    /// Sets the warning given after each post of `view`; an empty one removes it.
    void setPostWarning(const QString &view, std::function<void(engine::Table &)> warning);

private:
    void refreshView(const QString &component);

    DataModule &m_dm;
    QHash<QString, std::function<void(engine::Table &)>> m_postWarnings;
};

} // namespace kestrel::data
