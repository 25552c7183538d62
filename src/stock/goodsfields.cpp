/*
 * Adds derived fields to `Tovar` at run time, each only if the table has no field of that name, so
 * calling it again adds nothing twice. An open table is re-read once at the end, and only if
 * something was added.
 */
#include "goodsfields.h"

#include "stock/rules/goodsrules.h"

#include "data/datamodule.h"
#include "engine/table.h"

namespace kestrel::stock {

void ensureGoodsFields(data::DataModule &dm)
{
    engine::Table *tovar = dm.table(QStringLiteral("Tovar"));
    if (!tovar)
        return;
    bool added = false;
    // Key and result are both `Name`, so the lookup yields the unit's name as the list has it.
    if (tovar->fieldIndex(QStringLiteral("Ed_IzmL")) < 0) {
        tovar->addLookupField({QStringLiteral("Ed_IzmL"), engine::FieldType::String, 10},
                              QStringLiteral("Ed_Izm"), dm.table(QStringLiteral("TovarCI")),
                              QStringLiteral("Name"), QStringLiteral("Name"));
        added = true;
    }
    if (tovar->fieldIndex(QStringLiteral("NDSL")) < 0) {
        tovar->addLookupField({QStringLiteral("NDSL"), engine::FieldType::Money},
                              QStringLiteral("NDS"), dm.table(QStringLiteral("Tovar_NDS")),
                              QStringLiteral("NDS"), QStringLiteral("NDS"));
        added = true;
    }
    // The table has a single calculation handler; one already set is kept, and `Skid` is then not
    // added.
    if (tovar->fieldIndex(QStringLiteral("Skid")) < 0 && !tovar->onCalcFields) {
        tovar->addCalculatedField({QStringLiteral("Skid"), engine::FieldType::String, 3});
        tovar->onCalcFields = [](engine::Table &t) {
            // A three-letter text always fits the field it was made for.
            (void)t.fieldByName(QStringLiteral("Skid"))
                .setValue(
                    GoodsRules::discountText(t.fieldByName(QStringLiteral("Check")).asBool()));
        };
        added = true;
    }
    // The new fields show from the next read on, should this re-read fail.
    if (added && tovar->isActive())
        (void)tovar->refresh();
}

} // namespace kestrel::stock
