#include "salescontext.h"

#include "data/datamodule.h"

namespace kestrel::sales {

SalesContext SalesContext::of(const data::DataModule &dm)
{
    SalesContext c;
    c.user = dm.currentUserKod().toLongLong();
    c.userName = dm.currentUserName();
    c.catalogueKod = dm.catalogueKod();
    c.warehouse = dm.currentWarehouse();
    return c;
}

} // namespace kestrel::sales
