/*
 * Paints a combo box whose current text is cut to fit, and makes the full text reachable in a
 * tooltip and in the popup list. textWidth measures the room for text; paintEvent and isElided
 * both use it, so the extended tooltip appears just when the painted text is cut. With a sample
 * set, that text decides the size hints.
 */
#include "elidingcombobox.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>
#include <QtMath>

namespace kestrel::ui {

ElidingComboBox::ElidingComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The default hint comes from the minimum contents length, so adding a long item does not
    // widen the box.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void ElidingComboBox::setSample(const QString &sample)
{
    m_sample = sample;
    updateGeometry();
}

QSize ElidingComboBox::sizeHint() const
{
    if (m_sample.isEmpty())
        return QComboBox::sizeHint();
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The exact advance, rounded up, and the room the text field keeps beside its text.
    const QSize text(qCeil(QFontMetricsF(font()).horizontalAdvance(m_sample)) + 4,
                     fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this);
}

QSize ElidingComboBox::minimumSizeHint() const
{
    // With a sample, the minimum equals the hint, so a layout does not squeeze the sample.
    return m_sample.isEmpty() ? QComboBox::minimumSizeHint() : sizeHint();
}

int ElidingComboBox::textWidth() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()
               ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this)
               .width() -
           2;
}

bool ElidingComboBox::isElided() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textWidth()) != currentText();
}

void ElidingComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, textWidth());
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

bool ElidingComboBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && isElided()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // An existing hint stays on the first line and the full text goes below it; text that fits
        // leaves the tooltip to the base class.
        const QString tip = toolTip().isEmpty() ? currentText() : toolTip() + u'\n' + currentText();
        QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QComboBox::event(event);
}

void ElidingComboBox::showPopup()
{
    // The list itself shows every name whole, however narrow the box.
    view()->setMinimumWidth(qMax(width(), view()->sizeHintForColumn(0) + 2 * view()->frameWidth()));
    QComboBox::showPopup();
}

} // namespace kestrel::ui
