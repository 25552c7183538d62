/*
 * Wraps a calendar widget in a dialog with a pick and an exit button; the caller runs it, checks
 * the dialog result and then reads date().
 */
#include "calendardialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::sales {

CalendarDialog::CalendarDialog(const QDate &date, QWidget *parent)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("TFKalendar"));
    setWindowTitle(QStringLiteral("Календарь"));
    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    // A null or invalid date, such as an unset payment date, opens the calendar on today.
    m_calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    auto *pick = new QPushButton(QStringLiteral("&Выбрать"), this);
    pick->setObjectName(QStringLiteral("Button1"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pick);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
    connect(pick, &QPushButton::clicked, this, &QDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Double-clicking a day or pressing Enter on it accepts the dialog, the same as the pick
    // button.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

// Returns the highlighted day even after a reject, so the dialog result must be checked first.
QDate CalendarDialog::date() const
{
    return m_calendar->selectedDate();
}

} // namespace kestrel::sales
