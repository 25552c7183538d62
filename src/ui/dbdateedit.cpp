#include "dbdateedit.h"

#include "messages.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace kestrel::ui {

namespace {

// The smallest date of the box stands for the empty date and shows as a blank.
const QDate EmptyDate(1800, 1, 1);

} // namespace

DBDateEdit::DBDateEdit(QWidget *parent)
    : QDateEdit(parent)
    , m_link(new FieldLink(this))
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(EmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    calendarWidget()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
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
    if (date() == EmptyDate && !isReadOnly() && !event->text().isEmpty() &&
        event->text().front().isDigit()) {
        // Typing into an empty box starts from today, not from the placeholder date.
        m_loading = true;
        setDate(QDate::currentDate());
        m_loading = false;
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(event);
}

void DBDateEdit::mousePressEvent(QMouseEvent *event)
{
    // An empty box opens its calendar on today rather than on the placeholder date.
    if (date() == EmptyDate)
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    QDateEdit::mousePressEvent(event);
}

} // namespace kestrel::ui
