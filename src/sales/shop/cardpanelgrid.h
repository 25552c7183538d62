#pragma once

#include "cardpaneldelegate.h"
#include "ui/dbgrid.h"

namespace kestrel::sales {

/// The stock cards of the remainders as a column of panels (`DBCtrlGrid1`): 7 panels of 35
/// pixels, or 14 of 17 in the compact size, one card each, over the data module's
/// `KartaOborot`; no insert, no delete. The cursor and the selected panel move together as in
/// any grid of the program. Each part of a panel has its hint; a double-click on a part and a
/// click on the price-tag box are reported with the part.
class CardPanelGrid : public ui::DBGrid
{
    Q_OBJECT
public:
    explicit CardPanelGrid(QWidget *parent = nullptr);

    /// 14 panels of 17 pixels (true) or 7 of 35.
    void setCompact(bool on);
    bool isCompact() const { return m_delegate->isCompact(); }
    int panelCount() const { return isCompact() ? 14 : 7; }
    int panelHeight() const { return isCompact() ? 17 : 35; }
    CardPanelDelegate *panelDelegate() const { return m_delegate; }
    /// The part of the panel at `pos` (viewport coordinates); PartCount outside every part.
    CardPanelDelegate::Part partAt(const QPoint &pos) const;
    /// The panel rectangle of `row`, in viewport coordinates.
    QRect panelRect(int row) const;

Q_SIGNALS:
    /// A part of the current card's panel was double-clicked.
    void partDoubleClicked(CardPanelDelegate::Part part);
    /// The price-tag box of the current card was clicked.
    void keyClicked();

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPanels();

    CardPanelDelegate *m_delegate;
};

} // namespace kestrel::sales
