/*
 * Lays out the main window's first page and fills it from the open database. The constructor makes
 * empty labels and a hidden calendar, showFirm() puts in the name and the logo, and the toggles
 * change what is already there.
 */
#include "logopage.h"

#include "data/datamodule.h"
#include "engine/table.h"
#include "ui/clicklabel.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrel::shell {

LogoPage::LogoPage(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{
    auto *layout = new QVBoxLayout(this);
    m_logo = new ui::ClickLabel({}, this);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setMinimumSize(200, 200);
    m_logo->setToolTip(QStringLiteral("О программе"));
    connect(m_logo, &ui::ClickLabel::doubleClicked, this, &LogoPage::aboutRequested);
    layout->addWidget(m_logo, 1);

    m_firmName = new QLabel(this);
    m_firmName->setObjectName(QStringLiteral("DBTextFirm"));
    QPalette p = m_firmName->palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 128));
    m_firmName->setPalette(p);
    QFont big = m_firmName->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    m_firmName->setFont(big);
    m_firmName->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_firmName);

    // The calendar lives outside the layout: hidden off the page until the clock is clicked.
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    // Without a layout the calendar keeps the geometry it is given, so toggleCalendar() has to
    // place it each time.
    m_calendar->setGeometry(-1000, -1000, 200, 200);
    m_calendar->hide();
}

// Can be called again after a database switch. A missing or closed REKVIZ leaves the old name
// standing, while an open but empty one clears it.
void LogoPage::showFirm(data::DataModule &dm)
{
    if (engine::Table *rekviz = dm.table(QStringLiteral("REKVIZ")); rekviz && rekviz->isActive())
        m_firmName->setText(
            rekviz->isEmpty() ? QString() : rekviz->fieldByName(QStringLiteral("NAME")).asString());
    QPixmap logo;
    if (engine::Table *pict = dm.table(QStringLiteral("Pict"));
        pict && pict->isActive() && !pict->isEmpty())
        logo.loadFromData(pict->fieldByName(QStringLiteral("Pick")).value().toByteArray());
    // Reached both when there is no picture row and when its bytes cannot be decoded. The font
    // size is absolute, so repeated calls do not enlarge the caption.
    if (logo.isNull()) {
        m_logo->setText(m_caption);
        QFont f = m_logo->font();
        f.setPointSize(36);
        f.setItalic(true);
        m_logo->setFont(f);
        QPalette p = m_logo->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        m_logo->setPalette(p);
    } else {
        m_logo->setPixmap(logo);
    }
}

// The first call covers the page, the next one shrinks the calendar to the corner, and so on in
// turn; neither state hides it.
void LogoPage::toggleCalendar()
{
    m_calendarFull = !m_calendarFull;
    if (m_calendarFull) {
        m_calendar->setGeometry(rect());
    } else {
        const QPoint corner = m_logo->geometry().bottomRight();
        // Its right and bottom edges lie about 10 pixels inside the logo's: a corner at (800, 600)
        // puts it at (590, 390). On a small page the position stops at 0.
        m_calendar->setGeometry(qMax(0, corner.x() - 210), qMax(0, corner.y() - 210), 200, 200);
    }
    m_calendar->show();
    // The labels are siblings of the calendar, so it must be raised to lie over them.
    m_calendar->raise();
}

void LogoPage::toggleLogoScaling()
{
    m_logo->setScaledContents(!m_logo->hasScaledContents());
}

} // namespace kestrel::shell
