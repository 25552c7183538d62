#include "clientfields.h"

#include "data/datamodule.h"
#include "engine/table.h"

namespace kestrel::directories {

void ensureClientFields(data::DataModule &dm)
{
    engine::Table *clients = dm.table(QStringLiteral("Klient_"));
    if (!clients || clients->fieldIndex(QStringLiteral("t")) >= 0)
        return;
    clients->addLookupField({QStringLiteral("t"), engine::FieldType::String, 10},
                            QStringLiteral("Tip"), dm.table(QStringLiteral("S_Tip")),
                            QStringLiteral("Kod"), QStringLiteral("Name_Smoll"));
    // The new lookup shows from the next read on, should this re-read fail.
    if (clients->isActive())
        (void)clients->refresh();
}

} // namespace kestrel::directories
