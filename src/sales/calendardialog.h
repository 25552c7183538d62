#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

namespace kestrel::sales {

/// The calendar a payment date is picked in (legacy `TFKalendar`): "&Выбрать" closes with the
/// date shown, "&Выход" without.
class CalendarDialog : public QDialog
{
    Q_OBJECT
public:
    CalendarDialog(const QDate &date, QWidget *parent = nullptr);

    QDate date() const;
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QCalendarWidget *m_calendar;
};

} // namespace kestrel::sales
