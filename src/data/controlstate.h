#pragma once

namespace kestrel::data {

/// Controls of windows that the data module's defaults and routines read (other than the
/// filters): windows set them; the module never shows a window itself.
struct ControlState
{
    bool purchasePriceOnOrder =
        false; ///< "Закупка" of the main window: order lines take the last receipt price
    bool certificateFromCard =
        false; ///< the certificate window was opened from a stock card (its tag)
    bool cashOrderEditing = false; ///< the expense-order window is open in editing mode
    bool remaindersPerCard = true; ///< the main window shows the remainders per card
};

} // namespace kestrel::data
