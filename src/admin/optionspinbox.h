#pragma once

#include <QSpinBox>

namespace kestrel::admin {

/// A spin box of the settings window. Its design range applies to editing; a value read from
/// the settings outside that range is still shown as stored.
class OptionSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit OptionSpinBox(QWidget *parent = nullptr);

    /// 0..0 leaves the box unlimited.
    void setDesignRange(int minimum, int maximum);
    /// Shows `value` as stored, widening the shown range where it lies outside.
    void setStoredValue(int value);

    void stepBy(int steps) override;

private:
    int m_min;
    int m_max;
};

} // namespace kestrel::admin
