/*
 * Copies the work session's values once, so a context already made does not follow a later change
 * of operator.
 */
#include "salescontext.h"

#include "data/datamodule.h"

namespace kestrel::sales {

SalesContext SalesContext::of(const data::DataModule &dm)
{
    SalesContext c;
    c.user = dm.workSession().userKod().toLongLong();
    c.userName = dm.workSession().userName();
    c.catalogueKod = dm.workSession().catalogueKod();
    c.warehouse = dm.workSession().warehouse();
    return c;
}

} // namespace kestrel::sales
