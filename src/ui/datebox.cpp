#include "datebox.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace kestrel::ui {

DateBox::DateBox(QWidget *parent)
    : DateBox(QDate::currentDate(), parent)
{}

DateBox::DateBox(const QDate &date, QWidget *parent)
    : QDateEdit(date, parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
}

void DateBox::selectSectionAtCursor()
{
    if (lineEdit()->hasSelectedText())
        return;
    const QDateTimeEdit::Section s = sectionAt(sectionIndexAt(lineEdit()->cursorPosition()));
    if (s != QDateTimeEdit::NoSection)
        setSelectedSection(s);
}

namespace {

/// The index of the section that holds text position `pos` in "dd.MM.yyyy"-like texts: the
/// count of separators before it.
int separatorsBefore(const QString &text, int pos)
{
    int n = 0;
    for (int i = 0; i < pos && i < text.size(); ++i) {
        if (!text.at(i).isDigit())
            ++n;
    }
    return n;
}

} // namespace

int DateBox::sectionIndexAt(int pos) const
{
    return qBound(0, separatorsBefore(lineEdit()->text(), pos), sectionCount() - 1);
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    // A click places the cursor after focusing: the selection waits for it.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectSectionAtCursor();
    });
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    QDateEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        lineEdit()->deselect();
        selectSectionAtCursor();
    }
}

} // namespace kestrel::ui
