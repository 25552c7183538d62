#pragma once

#include <QSizeF>

namespace kestrel::reports {

/// Paper, orientation and margins of a report, in millimetres.
struct PageSetup
{
    enum class Paper { A4, A5 };
    enum class Orientation { Portrait, Landscape };

    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    double marginTop = 10.0;
    double marginBottom = 10.0;
    double marginLeft = 10.0;
    double marginRight = 10.0;

    /// Sets all four margins in the order forms list them: top, bottom, left, right.
    void setMargins(double top, double bottom, double left, double right)
    {
        marginTop = top;
        marginBottom = bottom;
        marginLeft = left;
        marginRight = right;
    }

    /// The sheet as printed, orientation applied.
    QSizeF pageSizeMm() const
    {
        const QSizeF portrait = paper == Paper::A4 ? QSizeF(210.0, 297.0) : QSizeF(148.0, 210.0);
        return orientation == Orientation::Portrait ? portrait : portrait.transposed();
    }

    /// Width between the left and right margins.
    double contentWidthMm() const { return pageSizeMm().width() - marginLeft - marginRight; }
};

} // namespace kestrel::reports
