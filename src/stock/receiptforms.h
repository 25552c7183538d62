#pragma once

#include "base/result.h"
#include "reports/formdefinition.h"

#include <QList>

namespace kestrel::reports {
class FormRegistry;
}

namespace kestrel::stock {

/// The printed papers of a receipt document, declared as data; `ReceiptPrintout` opens their
/// rows and sets the texts of the print. Each heading line is a label found by name: the first
/// is the paper's title (`QRLSklad` for the warehouse papers, `QRL` for the journal), the
/// lines under it `QRLabel2`, `QRLabel3`, ...
namespace receiptforms {

reports::FormDefinition base();            ///< "&База": `TQRLPrihod`
reports::FormDefinition turnover();        ///< "Обо&рот": `TQRLPrihodOborot`
reports::FormDefinition trassa();          ///< "&Склад": `TQRLTrassa`
reports::FormDefinition allWarehouses();   ///< "&Общая": `TQRAllSklad`
reports::FormDefinition oneWarehouse();    ///< "&По складу №": `TQROneSklad`
reports::FormDefinition salesOfDocument(); ///< "Расход товара": `TQRLPrihRas`
reports::FormDefinition journal();         ///< "Журнал прихода": `TQRBookDok`

QList<reports::FormDefinition> all();

} // namespace receiptforms

/// Adds the receipt document's papers to a registry.
Status registerReceiptForms(reports::FormRegistry &registry);

} // namespace kestrel::stock
