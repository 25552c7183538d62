/*
 * Shows a month calendar as a dialog and reports a day only if the operator confirmed it. Both the
 * button and activating a day set `m_chosen` and accept; cancelling leaves the flag false. ask()
 * wraps the whole round: title, date, exec(), then the flag before the date.
 */
#include "calendarwindow.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::ui {

// TFKalendar
CalendarWindow::CalendarWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFKalendar"));
    setWindowTitle(QStringLiteral("Календарь"));
    auto *layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setSelectedDate(QDate::currentDate());
    layout->addWidget(m_calendar);
    auto *buttons = new QHBoxLayout;
    auto *choose = new QPushButton(QStringLiteral("&Выбрать"), this);
    choose->setObjectName(QStringLiteral("ButtonOk"));
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, [this] {
        m_chosen = true;
        accept();
    });
    auto *cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a day picks it, as "&Выбрать" does.
    connect(m_calendar, &QCalendarWidget::activated, choose, &QPushButton::click);
    buttons->addStretch(1);
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void CalendarWindow::setDate(const QDate &date)
{
    // An invalid date, such as an empty field's, opens the calendar on today.
    m_calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
}

QDate CalendarWindow::date() const
{
    return m_calendar->selectedDate();
}

void CalendarWindow::showEvent(QShowEvent *event)
{
    // Cleared at each showing, so a window used again does not report the choice of its previous
    // run.
    m_chosen = false;
    QDialog::showEvent(event);
}

std::optional<QDate> CalendarWindow::ask(QWidget *parent, const QString &title, const QDate &date)
{
    CalendarWindow w(parent);
    if (!title.isEmpty())
        w.setWindowTitle(title);
    w.setDate(date);
    w.exec();
    // The calendar has a day selected even after a cancel, so date() alone cannot tell the two
    // apart.
    if (!w.chosen())
        return std::nullopt;
    return w.date();
}

} // namespace kestrel::ui
