#include "clientfields.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"

namespace kestrel::directories {

void ensureClientFields(data::DataModule &dm)
{
    engine::Table *clients = dm.table(names::view::Klient_);
    if (!clients || clients->fieldIndex(QStringLiteral("t")) >= 0)
        return;
    clients->addLookupField({QStringLiteral("t"), engine::FieldType::String, 10},
                            names::field::Klient_::Tip, dm.table(names::view::S_Tip),
                            names::field::S_Tip::Kod, names::field::S_Tip::Name_Smoll);
    // The new lookup shows from the next read on, should this re-read fail.
    if (clients->isActive())
        (void)clients->refresh();
}

} // namespace kestrel::directories
