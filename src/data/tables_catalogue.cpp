#include "tabledefs.h"

namespace kestrel::data::detail {

using namespace engine;

QList<TableDef> catalogueTables()
{
    return {
        // BOX: the working databases (warehouses) the operator can open; Kod is the warehouse
        // number every document and lot uses.
        {"BOX",
         {def::autoinc("Kod"), def::str("Name", 50), def::str("Dir", 255), def::str("Adres", 100),
          def::str("IP", 255)},
         {"Kod"},
         {}},
    };
}

} // namespace kestrel::data::detail
