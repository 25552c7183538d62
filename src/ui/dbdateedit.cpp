#include "dbdateedit.h"

#include "messages.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace kestrel::ui {

namespace {

// The smallest date of the box stands for the empty date and shows as a blank.
const QDate EmptyDate(1800, 1, 1);

} // namespace

DBDateEdit::DBDateEdit(QWidget *parent)
    : DateBox(parent)
    , m_link(new FieldLink(this))
{
    setMinimumDate(EmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    calendarWidget()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    calendarWidget()->installEventFilter(this);
    connect(m_link, &FieldLink::changed, this, &DBDateEdit::load);
    connect(m_link, &FieldLink::stateChanged, this, [this] { setReadOnly(!m_link->canModify()); });
    connect(this, &QDateEdit::dateChanged, this, &DBDateEdit::userChanged);
    load();
}

QDate DBDateEdit::value() const
{
    return date() == EmptyDate ? QDate() : date();
}

void DBDateEdit::setValue(const QDate &d)
{
    setDate(d.isValid() ? d : EmptyDate);
}

void DBDateEdit::load()
{
    m_loading = true;
    const QVariant v = m_link->value();
    const QDate d = v.isNull() ? QDate() : v.toDate();
    setDate(d.isValid() ? d : EmptyDate);
    setReadOnly(!m_link->canModify());
    m_loading = false;
}

void DBDateEdit::userChanged(const QDate &d)
{
    if (m_loading)
        return;
    if (!m_link->beginEdit()) {
        load();
        return;
    }
    const Status s = m_link->setValue(d == EmptyDate ? QVariant() : QVariant(d));
    if (!s) {
        showError(this, s.error());
        m_link->undoEdit();
        load();
    }
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        setDate(EmptyDate);
        return;
    }
    const QString typed = event->text();
    if (date() == EmptyDate && !isReadOnly() && !typed.isEmpty() && typed.front().isDigit()) {
        // Typing into an empty box starts from today, not from the placeholder date, and the
        // field takes today at once, so that typing today's date digit by digit still writes.
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    if (typed.size() == 1 && (typed == u"." || typed == u"," || typed == u"/")) {
        // A point right after a section the box has already moved past (two digits of the
        // day or the month) would skip the next section; it only confirms the move. A comma
        // or a slash (the point keys of other layouts) works as the point.
        const int pos = lineEdit()->selectionStart() >= 0 ? lineEdit()->selectionStart()
                                                          : lineEdit()->cursorPosition();
        if (pos > 0 && lineEdit()->text().at(pos - 1) == u'.')
            return;
        if (typed != u".") {
            QKeyEvent point(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."));
            DateBox::keyPressEvent(&point);
            return;
        }
    }
    DateBox::keyPressEvent(event);
}

bool DBDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // However the calendar opens, an empty box shows it on today's month; the popup sets its
    // page from the placeholder date just before it shows.
    if (watched == calendarWidget() && event->type() == QEvent::Show && date() == EmptyDate)
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    return DateBox::eventFilter(watched, event);
}

} // namespace kestrel::ui
