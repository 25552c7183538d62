/*
 * Draws a stock card as a panel of one or two lines and tells which part lies under a point. The
 * geometry comes from layout alone: paint draws into the rectangles it returns and partAt tests
 * the same ones, so hits agree with the picture. Part values double as model columns, which lets
 * paint collect the whole card from the row of a single cell. The compact flag chooses the line
 * count and the height hint, and the row height set by the view has to match it.
 */
#include "cardpaneldelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace kestrel::sales {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kRed(Qt::red);
const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);

// The panel width below which the second line's parts cannot all stand beside the article.
constexpr int WideEnough = 500;

// Widths of the fixed parts in pixels; the name takes what they leave.
struct Slot
{
    CardPanelDelegate::Part part;
    // Includes the 4-pixel gap to the right-hand neighbour: a slot of 60 gives a rectangle 56
    // pixels wide.
    int width;
};

} // namespace

CardPanelDelegate::CardPanelDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

QString CardPanelDelegate::hint(Part part)
{
    switch (part) {
    case Name:
        return QStringLiteral("наименование товара");
    case Goods:
        return QStringLiteral("код товара");
    case PriceMark:
        return QStringLiteral("цена закупки >= продажи");
    case Reserve:
        return QStringLiteral("№ счет-резерва");
    case Article:
        return QStringLiteral("sn/артикул");
    case ExpiryDays:
        return QStringLiteral("кол-во дней до/после срока годности");
    case Price:
        return QStringLiteral("цена продажи");
    case Pack:
        return QStringLiteral("в упаковке");
    case Expiry:
        return QStringLiteral("срок годности");
    case Remainder:
        return QStringLiteral("остаток");
    case Packages:
        return QStringLiteral("кол-во уп-вок");
    case Unit:
        return QStringLiteral("ед.изм.");
    case Key:
        return QStringLiteral("печать ценника");
    case PartCount:
        break;
    }
    // Reached for PartCount, which stands for no field and so has an empty hint.
    return {};
}

// Lists only the parts that fit the form: 6 in a compact panel, 9 in a narrow one, all 13 in a
// wide one. Within each line the fixed parts come first, from right to left, and the stretching
// name or article comes last; partAt depends on that order.
QList<QPair<CardPanelDelegate::Part, QRect>> CardPanelDelegate::layout(const QRect &panel) const
{
    QList<QPair<Part, QRect>> out;
    // The inset keeps text off the edges and off the separator that paint draws along the bottom.
    // A 35-pixel panel leaves 33 pixels, split into lines of 16 and 17.
    const QRect r = panel.adjusted(4, 1, -4, -1);
    // Placed from the right edge leftwards; the name fills the rest of its line.
    auto place = [&out](const QList<Slot> &parts, int right, int top, int height) {
        int x = right;
        for (const Slot &s : parts) {
            x -= s.width;
            out.append({s.part, QRect(x, top, s.width - 4, height)});
        }
        // The left edge of the last slot placed, which is where the stretching part has to stop.
        return x;
    };
    if (m_compact) {
        const int right = place({{Key, 20}, {Unit, 40}, {Remainder, 70}, {Price, 80}, {Goods, 60}},
                                r.right(), r.top(), r.height());
        // With a panel 400 pixels wide at x = 0, r runs from 4 to 395 and the fixed slots take
        // 270, so right is 125 and the name gets 117 pixels. The floor of 40 keeps the name
        // visible in a very small panel at the price of overlapping the slots.
        out.append({Name, QRect(r.left(), r.top(), qMax(40, right - r.left() - 4), r.height())});
        return out;
    }
    const int h = r.height() / 2;
    const int top2 = r.top() + h;
    // The width is measured after the inset, so a 507-pixel panel is still narrow and a 508-pixel
    // one is wide. At that limit the wide second line takes 450 pixels and leaves the article 45.
    if (r.width() < WideEnough) {
        // A narrow panel (a small screen) keeps what the operator reads first: the name with
        // the remainder beside it, then the price, the unit and the warnings; the reserve, the
        // pack and the expiry date show in the wide panel and in the goods grid.
        const int right1 = place({{Remainder, 56}, {PriceMark, 36}}, r.right(), r.top(), h);
        out.append({Name, QRect(r.left(), r.top(), qMax(40, right1 - r.left() - 4), h)});
        const int right2 =
            place({{Key, 20}, {Unit, 36}, {Price, 70}, {Goods, 50}, {ExpiryDays, 36}}, r.right(),
                  top2, r.height() - h);
        out.append(
            {Article, QRect(r.left(), top2, qMax(24, right2 - r.left() - 4), r.height() - h)});
        return out;
    }
    const int right1 = place({{Reserve, 70}, {PriceMark, 50}, {Goods, 60}}, r.right(), r.top(), h);
    out.append({Name, QRect(r.left(), r.top(), qMax(40, right1 - r.left() - 4), h)});
    const int right2 = place({{Key, 20},
                              {Unit, 40},
                              {Packages, 60},
                              {Remainder, 70},
                              {Expiry, 80},
                              {Pack, 50},
                              {Price, 80},
                              {ExpiryDays, 50}},
                             r.right(), top2, r.height() - h);
    // The second line takes the height left over by the first, so an odd pixel is not lost.
    out.append({Article, QRect(r.left(), top2, qMax(40, right2 - r.left() - 4), r.height() - h)});
    return out;
}

CardPanelDelegate::Part CardPanelDelegate::partAt(const QRect &panel, const QPoint &pos) const
{
    // The first match wins. Where a floor width makes the name or article overlap a fixed slot,
    // the fixed part is reported because it stands earlier in the list. The gaps between slots
    // belong to no part.
    for (const auto &[part, rect] : layout(panel)) {
        if (rect.contains(pos))
            return part;
    }
    return PartCount;
}

void CardPanelDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // When the option carries no item view the cast gives null, and a selected panel is painted
    // teal as if unfocused.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const bool focused = view && view->hasFocus();
    const QColor back = selected ? (focused ? kRed : kTeal) : option.palette.base().color();
    painter->fillRect(option.rect, back);
    painter->setPen(option.palette.mid().color());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    const QColor text = selected ? QColor(Qt::white) : option.palette.text().color();
    const QAbstractItemModel *model = index.model();
    // Reads by row and Part number from the index's model, without a parent, so it suits a flat
    // table and works whatever column is being painted.
    auto value = [&](Part p) { return model->index(index.row(), int(p)).data().toString(); };
    for (const auto &[part, rect] : layout(option.rect)) {
        QFont f = option.font;
        QColor colour = text;
        int align = Qt::AlignVCenter | Qt::AlignRight;
        switch (part) {
        case Name:
            f.setBold(!m_compact);
            align = Qt::AlignVCenter | Qt::AlignLeft;
            break;
        case Article:
            align = Qt::AlignVCenter | Qt::AlignLeft;
            colour = selected ? text : kNavy;
            break;
        case PriceMark:
        case ExpiryDays:
            // Red text would vanish on the red background of a focused selection, so the warnings
            // turn yellow on a selected panel.
            colour = selected ? QColor(Qt::yellow) : kRed;
            break;
        case Reserve:
            colour = selected ? QColor(Qt::yellow) : kMaroon;
            break;
        case Remainder:
            f.setBold(true);
            break;
        case Key: {
            QStyleOptionButton box;
            // A 14-pixel box centred vertically in its slot.
            box.rect = QRect(rect.left(), rect.center().y() - 7, 14, 14);
            // Only an exact Checked draws the tick; a missing check state converts to 0, which is
            // Unchecked.
            box.state =
                QStyle::State_Enabled |
                (model->index(index.row(), int(Key)).data(Qt::CheckStateRole).toInt() == Qt::Checked
                     ? QStyle::State_On
                     : QStyle::State_Off);
            QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
            // Goes on to the next part of the loop, since the box has no text to draw.
            continue;
        }
        default:
            break;
        }
        painter->setFont(f);
        painter->setPen(colour);
        const QString s = value(part);
        // Elision is measured with the font just chosen, because bold text is wider than the
        // option's own font would suggest.
        painter->drawText(rect, align, QFontMetrics(f).elidedText(s, Qt::ElideRight, rect.width()));
    }
    painter->restore();
}

QSize CardPanelDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // These heights have to equal CardPanelGrid::panelHeight, which sets the actual rows.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_compact ? 17 : 35);
}

} // namespace kestrel::sales
