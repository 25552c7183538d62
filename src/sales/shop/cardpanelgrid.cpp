/*
 * Turns a table grid into a column of card panels: every field is added as a column, but only the
 * first stays visible and the delegate paints the whole card there. Mouse and tooltip positions
 * are resolved first to a row and then, through the delegate's layout, to a part, which becomes a
 * hint or a signal. The panel height lives both in the delegate's flag and in the vertical header,
 * so it should be changed through setCompact, which updates the two together.
 */
#include "cardpanelgrid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace kestrel::sales {

CardPanelGrid::CardPanelGrid(QWidget *parent)
    : ui::DBGrid(parent)
    , m_delegate(new CardPanelDelegate(this))
{
    // The columns are the panel's parts in the delegate's order.
    const char *fields[] = {"NAME",     "Kod_Tovar",   "SosCena",  "Sos",      "Artikul",
                            "MetColor", "Cena_Prodag", "Orig_pak", "DDMMYYYY", "Kol",
                            "Pak",      "Ci",          "Key"};
    // The names are matched to Part by position, so a change in the enum needs the same change in
    // the array: Remainder, value 9, reads "Kol".
    for (int p = 0; p < CardPanelDelegate::PartCount; ++p)
        addColumn(QString::fromLatin1(fields[p]),
                  CardPanelDelegate::hint(CardPanelDelegate::Part(p)));
    setReadOnly(true);
    setItemDelegateForColumn(0, m_delegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(35);
    // The header does not let a section go below its minimum, so the limit must stay under the 17
    // pixels of a compact panel.
    verticalHeader()->setMinimumSectionSize(10);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(true);
    // The columns appear when the grid is bound; only the panel column stays in sight.
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { fitPanels(); });
    // A reset or a new layout can bring columns back into view, so they are hidden again after
    // either.
    connect(model(), &QAbstractItemModel::layoutChanged, this, [this] { fitPanels(); });
}

void CardPanelGrid::setCompact(bool on)
{
    // The delegate comes first because panelHeight reads its flag.
    m_delegate->setCompact(on);
    verticalHeader()->setDefaultSectionSize(panelHeight());
    for (int r = 0; r < model()->rowCount(); ++r)
        verticalHeader()->resizeSection(r, panelHeight());
    viewport()->update();
}

void CardPanelGrid::fitPanels()
{
    for (int c = 1; c < model()->columnCount(); ++c)
        setColumnHidden(c, true);
    // The panel column takes the full viewport width, which is the width the delegate's layout
    // divides among the parts.
    setColumnWidth(0, viewport()->width());
}

void CardPanelGrid::resizeEvent(QResizeEvent *event)
{
    ui::DBGrid::resizeEvent(event);
    setColumnWidth(0, viewport()->width());
}

QRect CardPanelGrid::panelRect(int row) const
{
    return visualRect(model()->index(row, 0));
}

CardPanelDelegate::Part CardPanelGrid::partAt(const QPoint &pos) const
{
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return CardPanelDelegate::PartCount;
    // The delegate needs the whole panel rectangle, in the same viewport coordinates as the point.
    return m_delegate->partAt(panelRect(at.row()), pos);
}

bool CardPanelGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const CardPanelDelegate::Part part = partAt(help->pos());
        if (part == CardPanelDelegate::PartCount)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), CardPanelDelegate::hint(part), viewport());
        // Reporting the event as handled keeps the base class from showing a tooltip of its own.
        return true;
    }
    return ui::DBGrid::viewportEvent(event);
}

void CardPanelGrid::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere on a panel makes it current and puts the focus on the cards.
    ui::DBGrid::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // The signal carries no row, so it is sent after the base class has handled the press and
    // moved the cursor to the clicked card.
    if (event->button() == Qt::LeftButton &&
        partAt(event->position().toPoint()) == CardPanelDelegate::Key)
        Q_EMIT keyClicked();
}

void CardPanelGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!indexAt(pos).isValid())
        return;
    const CardPanelDelegate::Part part = partAt(pos);
    // The box is left out because its first press has already sent keyClicked; Qt delivers the
    // second press as a double-click, so a fast double-click on the box counts once.
    if (part != CardPanelDelegate::PartCount && part != CardPanelDelegate::Key)
        Q_EMIT partDoubleClicked(part);
}

} // namespace kestrel::sales
