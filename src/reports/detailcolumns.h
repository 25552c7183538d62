#pragma once

namespace kestrel::reports {

/// Detail in several columns of one page.
///
/// AcrossFirst lays labels out as a sheet of stickers does: each detail row takes the next
/// cell of the row of cells, left to right, and a new row of cells starts below the tallest
/// cell of the one before (price tags three or four across, stickers ten across). Group
/// headers and footers and the summary close the row of cells and print across the whole
/// width.
///
/// DownFirst lays a list out in newspaper columns: rows run down the first column, then down
/// the next, then onto a new page (a price list in two columns). Group headers and footers
/// and the summary flow in the columns too.
///
/// In both orders every band of the detail flow, its children and sub-details are designed
/// at the width of one column; the column header prints over every column; title, page
/// header and page footer keep the whole width.
struct DetailColumns
{
    enum class Order { AcrossFirst, DownFirst };

    int count = 1;
    /// Width of one column in millimetres; 0 shares the width between the margins out
    /// after the gaps.
    double widthMm = 0.0;
    /// Gap between two columns in millimetres.
    double spacingMm = 0.0;
    Order order = Order::AcrossFirst;

    bool isMultiColumn() const { return count > 1; }
    /// The width of one column on a page whose margins leave `contentWidthMm`.
    double columnWidth(double contentWidthMm) const
    {
        if (widthMm > 0.0)
            return widthMm;
        if (count <= 1)
            return contentWidthMm;
        return (contentWidthMm - (count - 1) * spacingMm) / count;
    }
};

} // namespace kestrel::reports
