/*
 * Turns button clicks into operations on a data source's table and enables each button by the
 * table's state. The constructor builds the buttons from the Infos table with icons painted in
 * code. A click passes through click() to act(), which reports a refusal in a message, and the
 * states are then worked out again. Signals from the data source also run updateButtons(), so
 * changes made elsewhere, such as typing in a bound edit box, show up here.
 */
#include "dbnavigator.h"

#include "fieldlink.h"
#include "messages.h"

#include "engine/table.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace kestrel::ui {

using engine::Table;

namespace {

// The name becomes the button's object name, and the hint is UTF-8 text used as its tooltip.
struct ButtonInfo
{
    DBNavigator::Button button;
    const char *name;
    const char *hint;
};

// The order here is the order of the buttons from left to right. Each Button value needs an entry,
// because updateButtons() dereferences m_buttons[b] for all ten, and a missing key would yield a
// null pointer.
const ButtonInfo Infos[] = {
    {DBNavigator::First, "nbFirst", "Первая запись"},
    {DBNavigator::Prior, "nbPrior", "Предыдущая запись"},
    {DBNavigator::Next, "nbNext", "Следующая запись"},
    {DBNavigator::Last, "nbLast", "Последняя запись"},
    {DBNavigator::Insert, "nbInsert", "Добавить запись"},
    {DBNavigator::Delete, "nbDelete", "Удалить запись"},
    {DBNavigator::Edit, "nbEdit", "Изменить запись"},
    {DBNavigator::Post, "nbPost", "Сохранить изменения"},
    {DBNavigator::Cancel, "nbCancel", "Отменить изменения"},
    {DBNavigator::Refresh, "nbRefresh", "Обновить данные"},
};

/// Draws a button's glyph in the given colour on a 16 x 16 grid.
void drawGlyph(QPainter &p, DBNavigator::Button b, const QColor &c)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The vertical base runs from y 3 to 13 with the tip at mid-height, so the order of the two x
    // values sets the direction: (4.5, 11) points left and (11.5, 5) points right.
    const auto triangle = [&](qreal tipX, qreal baseX) {
        QPainterPath path;
        path.moveTo(baseX, 3);
        path.lineTo(tipX, 8);
        path.lineTo(baseX, 13);
        path.closeSubpath();
        p.drawPath(path);
    };
    // For the glyphs drawn as strokes; the filled ones keep Qt::NoPen so that no outline widens
    // them.
    QPen pen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (b) {
    case DBNavigator::First:
        p.drawRect(QRectF(3, 3, 2, 10));
        triangle(5.5, 12);
        break;
    case DBNavigator::Prior:
        triangle(4.5, 11);
        break;
    case DBNavigator::Next:
        triangle(11.5, 5);
        break;
    case DBNavigator::Last:
        p.drawRect(QRectF(11, 3, 2, 10));
        triangle(10.5, 4);
        break;
    case DBNavigator::Insert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case DBNavigator::Delete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case DBNavigator::Edit: {
        QPainterPath path;
        path.moveTo(3, 12);
        path.lineTo(8, 4);
        path.lineTo(13, 12);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case DBNavigator::Post:
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case DBNavigator::Cancel:
        p.setPen(pen);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case DBNavigator::Refresh: {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // starts at 30 degrees and spans 280, ending at 310, which leaves an 80 degree gap on the
        // right; the arrow head sits at the starting end.
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath head;
        head.moveTo(10, 1.5);
        head.lineTo(14.5, 4.5);
        head.lineTo(10, 7);
        head.closeSubpath();
        p.drawPath(head);
        break;
    }
    }
}

QIcon glyphIcon(DBNavigator::Button b, const QColor &normal, const QColor &disabled)
{
    QIcon icon;
    // Makes pixmaps of 16 and 32 pixels for normal and high-density screens. The device pixel
    // ratio scales the painter, so drawGlyph uses the same 16 x 16 coordinates for both.
    for (const qreal scale : {1.0, 2.0}) {
        for (const auto &[mode, colour] :
             {std::pair{QIcon::Normal, normal}, std::pair{QIcon::Disabled, disabled}}) {
            QPixmap pm(QSize(16, 16) * scale);
            pm.setDevicePixelRatio(scale);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            drawGlyph(p, b, colour);
            // Painting must be finished before the pixmap is handed to the icon.
            p.end();
            icon.addPixmap(pm, mode);
        }
    }
    return icon;
}

QColor glyphColour(DBNavigator::Button b)
{
    switch (b) {
    case DBNavigator::Post:
        return QColor(0, 110, 0);
    case DBNavigator::Cancel:
    case DBNavigator::Delete:
        return QColor(160, 0, 0);
    case DBNavigator::Refresh:
        return QColor(0, 90, 160);
    default:
        return QColor(0, 0, 110);
    }
}

} // namespace

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Read once and painted into the icons, so a later palette change does not recolour them.
    const QColor disabled = palette().color(QPalette::Disabled, QPalette::WindowText);
    for (const ButtonInfo &info : Infos) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(info.name));
        b->setToolTip(QString::fromUtf8(info.hint));
        b->setIcon(glyphIcon(info.button, glyphColour(info.button), disabled));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(false);
        // A click leaves the focus in the edit box being used, so its text is not committed by a
        // loss of focus; act() commits it through postPending where the action calls for that.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(26, 24);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        const Button which = info.button;
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
        layout->addWidget(b);
        m_buttons.insert(info.button, b);
    }
    updateButtons();
}

void DBNavigator::setDataSource(engine::DataSource *source)
{
    // Disconnects the former source first, so that its signals no longer refresh these buttons.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(source, &engine::DataSource::rowChanged, this,
                           &DBNavigator::updateButtons);
        m_links << connect(source, &engine::DataSource::stateChanged, this,
                           &DBNavigator::updateButtons);
        m_links << connect(source, &engine::DataSource::layoutChanged, this,
                           &DBNavigator::updateButtons);
        // QPointer instances are cleared before destroyed is emitted, so updateButtons() already
        // sees no source and disables the buttons.
        m_links << connect(source, &QObject::destroyed, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(Buttons buttons)
{
    m_visible = buttons;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setVisible(m_visible.testFlag(it.key()));
}

void DBNavigator::setFlat(bool on)
{
    for (QToolButton *b : std::as_const(m_buttons))
        b->setAutoRaise(on);
}

void DBNavigator::updateButtons()
{
    Table *t = m_source ? m_source->table() : nullptr;
    const bool active = t && t->isActive();
    // A missing or closed table counts as Inactive, which turns every button off through the
    // conditions below.
    const Table::State st = active ? t->state() : Table::State::Inactive;
    const bool editing = st == Table::State::Edit || st == Table::State::Insert;
    const bool browse = st == Table::State::Browse;
    const bool hasRow = active && !t->isEmpty();
    // An empty table counts as being at both ends, so none of the four movement buttons is
    // enabled.
    const bool atFirst = !hasRow || t->bof();
    const bool atLast = !hasRow || t->eof();

    // Moves and Insert stay available during an edit because act() posts first, while Delete, Edit
    // and Refresh need Browse. For a row in the middle of a table in Edit state, the four moves,
    // Insert, Post and Cancel are on and the other three are off.
    const auto set = [this](Button b, bool on) { m_buttons[b]->setEnabled(on); };
    set(First, active && !atFirst);
    set(Prior, active && !atFirst);
    set(Next, active && !atLast);
    set(Last, active && !atLast);
    set(Insert, active && st != Table::State::Insert);
    set(Delete, browse && hasRow);
    set(Edit, browse && hasRow);
    set(Post, editing);
    set(Cancel, editing);
    set(Refresh, browse);
}

void DBNavigator::click(Button b)
{
    QToolButton *button = m_buttons.value(b);
    // Calls from code obey the same enabled state as the mouse, so act() is not reached for an
    // operation the table's state rules out.
    if (!button || !button->isEnabled())
        return;
    act(b);
    // Runs before the signal so that listeners find the buttons up to date. The result of act() is
    // not passed on: clicked is also emitted when the user declines a deletion.
    updateButtons();
    Q_EMIT clicked(b);
}

bool DBNavigator::act(Button b)
{
    Table *t = m_source ? m_source->table() : nullptr;
    if (!t)
        return false;
    Status s;
    switch (b) {
    case First:
    case Prior:
    case Next:
    case Last:
        // Typed text and the open record are posted before the cursor moves; if that is refused,
        // the move is skipped and the error is shown below.
        s = FieldLink::postPending(t);
        if (s) {
            s = b == First   ? t->first()
                : b == Prior ? t->prior()
                : b == Next  ? t->next()
                             : t->last();
        }
        break;
    case Insert:
        s = FieldLink::postPending(t);
        // The new record is added with append() rather than at the cursor's position, and only
        // once the previous edit has been posted.
        if (s)
            s = t->append();
        break;
    case Delete:
        // Declining is not an error, so it returns without a message. With confirmation switched
        // off, the question is skipped.
        if (m_confirmDelete && !confirm(this, QStringLiteral("Удалить запись?")))
            return false;
        s = t->remove();
        break;
    case Edit:
        s = t->edit();
        break;
    case Post:
        // Goes through postPending, like the moves, so that text still waiting in bound controls
        // is included in the saved record.
        s = FieldLink::postPending(t);
        break;
    case Cancel:
        t->cancel();
        break;
    case Refresh:
        s = t->refresh();
        break;
    }
    if (!s) {
        showError(this, s.error());
        return false;
    }
    return true;
}

} // namespace kestrel::ui
