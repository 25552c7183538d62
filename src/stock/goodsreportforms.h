#pragma once

#include "base/result.h"
#include "reports/formdefinition.h"

#include <QList>

namespace kestrel::reports {
class FormRegistry;
}

namespace kestrel::stock {

/// The printed forms of the goods directory, declared as data: the receipts and the sales
/// (`GoodsLinesReport`) and the movement card
/// (`GoodsMovementReport`) of one goods item, the warranty card of an invoice
/// (`WarrantyCardReport`, warrantycardform.cpp) and the lot stickers of an invoice or a
/// receipt (stickerform.cpp).
namespace goodsforms {

reports::FormDefinition receipts();
reports::FormDefinition sales();
reports::FormDefinition movementCard();
/// TQRGarant: the seller's template picture and texts around the invoice's lines. Labels
/// the print fills: `Naklad_Kod`, `Naklad_Data`, `Naklad_SumSkid`; the template's elements
/// are named after its fields (`QRImage1` holds `GarantPict`).
reports::FormDefinition guaranteeCard();
/// TQRStiker: ten framed labels across, each the seller's name (`REKVIZ_NAME`, set by the
/// print) over the lot code `KodPrihoda` and a hatched strip.
reports::FormDefinition stickers();

QList<reports::FormDefinition> all();

} // namespace goodsforms

/// Adds the goods directory's forms to a registry.
Status registerGoodsReportForms(reports::FormRegistry &registry);

} // namespace kestrel::stock
