#pragma once

#include "base/result.h"
#include "reports/formdefinition.h"

#include <QList>

namespace kestrel::reports {
class FormRegistry;
}

namespace kestrel::sales {

/// The printed papers of a sales invoice, each declared under its established form id by its
/// class among `paperForms()`. The warranty card `TQRGarant` and the stickers `TQRStiker` are
/// the stock area's forms, found in the program's registry (stock::registerGoodsReportForms),
/// as the template and receipt windows print them too.
///
/// Labels the print fills are named after what they show (`Naklad_SumSkid`,
/// `REKVIZ_NAME`, `Klient_StrTip`, `AmountWords`); a second label showing the same value is
/// named with a suffix after "@" (`Naklad_SumSkid@2`), and SalesPapers fills both.
namespace salespaperforms {
/// The forms the sales papers declare, in the order of `paperForms()`.
QList<reports::FormDefinition> all();
} // namespace salespaperforms

/// Adds the sales papers to a registry.
Status registerSalesPaperForms(reports::FormRegistry &registry);

} // namespace kestrel::sales
