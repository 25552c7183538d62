#include "goodssearch.h"

#include "engine/table.h"

namespace kestrel::stock {

bool GoodsSearch::locateCategory(engine::Table &tovar, int category)
{
    return tovar.locate(QStringLiteral("Kateg_Tovara"), double(category));
}

bool GoodsSearch::locateCode(engine::Table &tovar, qint64 kod)
{
    return tovar.locate(QStringLiteral("Kod"), kod);
}

bool GoodsSearch::locateName(engine::Table &tovar, const QString &text)
{
    if (text.isEmpty())
        return false;
    const bool found = tovar.locate(
        QStringLiteral("Name"), text,
        engine::Table::LocateOptions(engine::Table::CaseInsensitive | engine::Table::PartialKey));
    // The row is found; a failed re-read of its neighbours only leaves the page as it was.
    if (found)
        (void)tovar.refresh();
    return found;
}

} // namespace kestrel::stock
