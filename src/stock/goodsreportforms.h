#pragma once

#include "base/result.h"
#include "reports/formdefinition.h"

#include <QList>

namespace kestrel::reports {
class FormRegistry;
}

namespace kestrel::stock {

/// The printed forms of the goods directory, declared as data: the receipts
/// (`GoodsReceiptsReport`), the sales (`GoodsSalesReport`) and the movement card
/// (`GoodsMovementReport`) of one goods item, and the warranty card template
/// (`WarrantyCardReport`).
namespace goodsforms {

reports::FormDefinition receipts();
reports::FormDefinition sales();
reports::FormDefinition movementCard();
reports::FormDefinition guaranteeCard();

QList<reports::FormDefinition> all();

} // namespace goodsforms

/// Adds the goods directory's forms to a registry.
Status registerGoodsReportForms(reports::FormRegistry &registry);

} // namespace kestrel::stock
