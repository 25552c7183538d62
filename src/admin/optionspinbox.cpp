/*
 * Keeps the design limits in m_min and m_max apart from the range Qt enforces, so a stored value
 * outside them can be shown while stepping still returns to the design limits.
 */
#include "optionspinbox.h"

#include <limits>

namespace kestrel::admin {

OptionSpinBox::OptionSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setDesignRange(0, 0);
}

void OptionSpinBox::setDesignRange(int minimum, int maximum)
{
    if (minimum == 0 && maximum == 0) {
        minimum = std::numeric_limits<int>::min();
        maximum = std::numeric_limits<int>::max();
    }
    m_min = minimum;
    m_max = maximum;
    setRange(minimum, maximum);
}

void OptionSpinBox::setStoredValue(int value)
{
    setRange(qMin(m_min, value), qMax(m_max, value));
    setValue(value);
}

void OptionSpinBox::stepBy(int steps)
{
    // Summed in 64 bits: in an unlimited box a step up from the largest int would overflow.
    const qint64 v = qint64(value()) + steps;
    setValue(int(qBound(qint64(m_min), v, qint64(m_max))));
}

} // namespace kestrel::admin
