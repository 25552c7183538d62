#include "headervaluelabel.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QtMath>

namespace kestrel::ui {

HeaderValueLabel::HeaderValueLabel(QWidget *parent)
    : ui::DBLabel(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void HeaderValueLabel::setSample(const QString &sample)
{
    m_sample = sample;
    updateGeometry();
    update();
}

int HeaderValueLabel::padding() const
{
    // As much room as a framed label leaves beside its text.
    return margin() + fontMetrics().horizontalAdvance(u'x') / 2;
}

int HeaderValueLabel::textWidth() const
{
    return contentsRect().width() - 2 * padding();
}

bool HeaderValueLabel::isElided() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textWidth()) != text();
}

QSize HeaderValueLabel::sizeHint() const
{
    const QSize label = ui::DBLabel::minimumSizeHint();
    if (m_sample.isEmpty())
        return ui::DBLabel::sizeHint();
    // The exact advance, rounded up: a box as wide as the rounded one cuts its last letter.
    const int text = qCeil(QFontMetricsF(font()).horizontalAdvance(m_sample));
    return {text + 2 * (padding() + frameWidth()), label.height()};
}

QSize HeaderValueLabel::minimumSizeHint() const
{
    return m_sample.isEmpty() ? ui::DBLabel::minimumSizeHint() : sizeHint();
}

void HeaderValueLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(padding(), 0, -padding(), 0);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}

bool HeaderValueLabel::event(QEvent *event)
{
    // A cut text is read whole in the tooltip, under the box's own hint.
    if (event->type() == QEvent::ToolTip && isElided()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTip().isEmpty() ? text() : toolTip() + u'\n' + text();
        QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return ui::DBLabel::event(event);
}

} // namespace kestrel::ui
