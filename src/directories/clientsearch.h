#pragma once

#include "base/result.h"

#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::directories {

/// The client search over a client view, without windows: positioning by name, code or
/// taxpayer number and the switch captions. Typed text goes to the engine as bound values
/// only. The word filter of `Klient_` is the data module's (`DataModule::applyFilter`), driven by
/// the client search of its `FilterState`.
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
    /// the trimmed text (case as typed; a name also after its opening quote), or the code the
    /// trimmed text reads as. A blank text or a text matching nothing leaves the row; a code that
    /// is not a whole number is an error with `badValueMessage()` and leaves the row too. True when
    /// the row moved.
    static Result<bool> locate(engine::Table &clients, const QString &caption, const QString &text);
};

} // namespace kestrel::directories
