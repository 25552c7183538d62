#pragma once

#include <QString>
#include <QWidget>

class QCalendarWidget;
class QLabel;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class ClickLabel;
}

namespace kestrel::shell {

/// The first page of the main window: the firm's logo (`Pict`, or the program's caption when
/// there is none) over the firm's name (`REKVIZ`), and the month calendar the clock calls up.
class LogoPage : public QWidget
{
    Q_OBJECT
public:
    /// `caption` stands in the place of a missing logo.
    explicit LogoPage(const QString &caption, QWidget *parent = nullptr);

    /// Shows the firm's name and logo as the data module holds them.
    void showFirm(data::DataModule &dm);
    /// The calendar over the whole page and back to its corner under the logo.
    void toggleCalendar();
    /// The logo fitted to the page and back (each closing of the about box).
    void toggleLogoScaling();
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    /// A double-click on the logo.
    void aboutRequested();

private:
    QString m_caption;
    bool m_calendarFull = false;
    ui::ClickLabel *m_logo = nullptr;
    QLabel *m_firmName = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace kestrel::shell
