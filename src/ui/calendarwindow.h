#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;

namespace kestrel::ui {

/// The calendar prompt (`TFKalendar`, "Календарь"): a month calendar with "&Выбрать" and
/// "&Отмена". The caller sets the title and the date; `chosen()` tells whether "&Выбрать"
/// ended it, so a caller never mistakes a cancelled prompt for today's date picked.
class CalendarWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CalendarWindow(QWidget *parent = nullptr);

    void setDate(const QDate &date);
    /// The picked date.
    QDate date() const;
    /// True when "&Выбрать" ended the window.
    bool chosen() const { return m_chosen; }

    /// Shows the prompt modally on `date`; the picked date, or nothing when it was cancelled.
    static std::optional<QDate> ask(QWidget *parent, const QString &title, const QDate &date);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
    bool m_chosen = false;
};

} // namespace kestrel::ui
