#pragma once

#include "ui/dblabel.h"

namespace kestrel::ui {

/// A read-only value box of the invoice header: as wide as the widest text it is meant to show
/// whole (its sample, measured in its own font, so the box follows the font and never a pixel
/// guess), and a longer text cut with "…", shown whole in its tooltip under the hint. It never
/// grows with its text: the header keeps its width whatever the invoice holds.
class HeaderValueLabel : public ui::DBLabel
{
    Q_OBJECT
public:
    explicit HeaderValueLabel(QWidget *parent = nullptr);

    /// The widest text the box shows whole ("00.00.0000", "9 999 999,99").
    void setSample(const QString &sample);
    QString sample() const { return m_sample; }

    /// True when the current text is wider than the box and is shown cut.
    bool isElided() const;
    /// The width the text has inside the frame and its padding.
    int textWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int padding() const;

    QString m_sample;
};

} // namespace kestrel::ui
