#pragma once

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

namespace kestrel::sales {

/// Paints one stock card of the remainders as a panel: the name (bold in the tall panel), the
/// goods code, the price mark, the reserving account, the article, the days to expiry, the
/// price, the pack size, the expiry date, the remainder and its packages, the unit and the
/// price-tag box. The selected panel is teal, red while the grid has the focus.
///
/// The model's columns are the card's fields in the order of `Part`; the delegate paints the
/// whole panel in the first column and the grid hides the others.
class CardPanelDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    /// The card fields a panel shows, in the grid model's column order.
    enum Part {
        Name,
        Goods,
        PriceMark,
        Reserve,
        Article,
        ExpiryDays,
        Price,
        Pack,
        Expiry,
        Remainder,
        Packages,
        Unit,
        Key,
        PartCount
    };

    explicit CardPanelDelegate(QObject *parent = nullptr);

    /// 17-pixel panels on one line (true) or 35-pixel panels on two lines.
    void setCompact(bool on) { m_compact = on; }
    bool isCompact() const { return m_compact; }

    /// Where each part sits in a panel drawn in `panel`.
    QList<QPair<Part, QRect>> layout(const QRect &panel) const;
    /// The part under `pos` of a panel drawn in `panel`; PartCount when none.
    Part partAt(const QRect &panel, const QPoint &pos) const;
    /// The hint of a part ("код товара", "остаток" ...).
    static QString hint(Part part);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_compact = false;
};

} // namespace kestrel::sales
