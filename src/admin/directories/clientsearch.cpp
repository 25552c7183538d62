/*
 * Finds and filters clients by name, code or taxpayer number, with the switch caption itself
 * serving as the mode. locate() moves the row within the view, while applyFilter() changes which
 * rows the view holds.
 */
#include "clientsearch.h"

#include "engine/table.h"

namespace kestrel::directories {

QString ClientSearch::nextCaption(const QString &caption)
{
    if (caption == nameCaption())
        return codeCaption();
    if (caption == codeCaption())
        return innCaption();
    // An unknown caption also lands on the name, which brings the cycle back to a known state.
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
        // The whole text must parse: "12" is a code, while "12a" fails and is reported without
        // touching the row.
        bool ok = false;
        const qint64 kod = t.toLongLong(&ok);
        if (!ok)
            return Result<bool>::failure(badValueMessage());
        return clients.locate(QStringLiteral("Kod"), kod);
    }
    const QString field = caption == innCaption() ? QStringLiteral("INN") : QStringLiteral("NAME");
    return clients.locate(field, t, engine::Table::PartialKey);
}

Status ClientSearch::applyFilter(engine::Table &clients, const ClientSearchState &state)
{
    if (!state.filterOn) {
        // The condition is cleared as well as switched off, so an old one cannot return with a
        // later setFiltered(true).
        clients.setSqlFilter(QString(), {});
        return clients.setFiltered(false);
    }
    if (state.text.isEmpty()) {
        // An empty text is contained in nothing: no client is shown.
        clients.setSqlFilter(QStringLiteral("0"), {});
    } else if (state.switchCaption == codeCaption()) {
        // Matches digits anywhere in the code: "20" finds 1203, because instr gives position 2.
        clients.setSqlFilter(QStringLiteral("instr(CAST(Kod AS TEXT), ?) > 0"), {state.text});
    } else if (state.switchCaption == innCaption()) {
        clients.setSqlFilter(QStringLiteral("instr(upper(INN), ?) > 0"), {state.text.toUpper()});
    } else {
        clients.setSqlFilter(QStringLiteral("instr(upper(NAME), ?) > 0"), {state.text.toUpper()});
    }
    return clients.setFiltered(true);
}

} // namespace kestrel::directories
