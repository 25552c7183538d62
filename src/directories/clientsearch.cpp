/*
 * Moves a client view's current row to match typed text, in a mode given by the switch caption
 * itself. Both the cycling and the search compare whole captions and treat an unknown one as name
 * mode or as leading to it.
 */
#include "clientsearch.h"

#include "data/names.h"
#include "data/namesearch.h"
#include "engine/table.h"

namespace kestrel::directories {

QString ClientSearch::nextCaption(const QString &caption)
{
    if (caption == nameCaption())
        return codeCaption();
    if (caption == codeCaption())
        return innCaption();
    return nameCaption();
}

QString ClientSearch::badValueMessage()
{
    return QStringLiteral("Неправильное значение параметра поиска!");
}

Result<bool> ClientSearch::locate(engine::Table &clients, const QString &caption,
                                  const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (caption == codeCaption()) {
        bool ok = false;
        // The whole trimmed text must be a decimal number: " 0012 " becomes 12, while "12a" is
        // refused before the view is touched.
        const qint64 kod = t.toLongLong(&ok);
        if (!ok)
            return Result<bool>::failure(badValueMessage());
        return clients.locate(names::field::Klient_::Kod, kod);
    }
    const QString field =
        caption == innCaption() ? names::field::Klient_::INN : names::field::Klient_::NAME;
    return data::locateNamePrefix(clients, field, t);
}

} // namespace kestrel::directories
