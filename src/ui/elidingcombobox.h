#pragma once

#include <QComboBox>

namespace kestrel::ui {

/// A lookup list whose current text is cut with "…" when the box is narrower than it (a long
/// seller's name), and read whole in the tooltip under the box's hint. Its width comes from
/// the layout and a minimum number of characters, never from the longest item, so a long name
/// in a directory cannot widen the window.
class ElidingComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget *parent = nullptr);

    /// The widest text the box shows whole, measured in its own font; without one the box is
    /// as wide as its minimum number of characters.
    void setSample(const QString &sample);
    QString sample() const { return m_sample; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// The width of the text field beside the arrow.
    int textWidth() const;
    /// True when the current text is wider than the text field and is shown cut.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void showPopup() override;

private:
    QString m_sample;
};

} // namespace kestrel::ui
