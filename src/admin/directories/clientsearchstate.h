#pragma once

#include <QString>

namespace kestrel::directories {

/// The client search of the client page: the search text, the search switch caption
/// (">>Имя==>", ">>Код==>" or ">>ИНН==>") and whether the word filter is on. The client
/// directory works on it and writes every change back, so the client page and the filter of
/// `Klient_` see what the directory shows.
///
/// Kept here until the data module offers its own filter state objects.
struct ClientSearchState
{
    QString text;
    QString switchCaption = QStringLiteral(">>Имя==>");
    bool filterOn = false;

    /// The state of the client page, one for the whole run.
    static ClientSearchState &shared();
};

} // namespace kestrel::directories
