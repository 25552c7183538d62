#pragma once

#include "clientsearchstate.h"

#include "engine/result.h"

namespace kestrel::engine {
class Table;
}

namespace kestrel::directories {

/// The client search over a client view, without windows: positioning by name, code or
/// taxpayer number, the switch captions, and the word filter of `Klient_`. Typed text goes to
/// the engine as bound values only.
class ClientSearch
{
public:
    static QString nameCaption() { return QStringLiteral(">>Имя==>"); }
    static QString codeCaption() { return QStringLiteral(">>Код==>"); }
    static QString innCaption() { return QStringLiteral(">>ИНН==>"); }
    /// ">>Имя==>" → ">>Код==>" → ">>ИНН==>" → ">>Имя==>".
    static QString nextCaption(const QString &caption);
    static QString badValueMessage();

    /// Positions the view by the switch caption: a name or taxpayer number that begins with
    /// the trimmed text (case as typed), or the code the trimmed text reads as. A blank text
    /// or a text matching nothing leaves the row; a code that is not a whole number is an
    /// error with `badValueMessage()` and leaves the row too. True when the row moved.
    static Result<bool> locate(engine::Table &clients, const QString &caption,
                               const QString &text);

    /// The word filter of `Klient_` from the state: on, only clients whose name contains the
    /// text (case ignored), whose code as text contains it, or whose taxpayer number contains
    /// it (case ignored), by the switch; none for an empty text. Off, every client.
    static Status applyFilter(engine::Table &clients, const ClientSearchState &state);
};

} // namespace kestrel::directories
