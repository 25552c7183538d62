#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

namespace kestrel::ui {

/// The number entry window (`TForm_Num`, "Ввод или смена номера"): a display of typed digits,
/// digit buttons, "&Сначала", "&Выбрать", "&Отмена" and a spin box from 0 to 2147483647.
///
/// A digit that would take the number past the spin box's largest value is ignored, so the
/// display always holds what the spin box can keep and the value chosen is the one shown.
class NumberEntryWindow : public QDialog
{
    Q_OBJECT

public:
    explicit NumberEntryWindow(QWidget *parent = nullptr);

    /// The typed digits ("" when none).
    QString display() const;
    /// The spin box's value.
    int value() const;
    void setValue(int value);
    /// True when "&Отмена" ended the window.
    bool cancelled() const { return m_cancelled; }

    void appendDigit(int digit);
    void restart();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void spinChanged(int value);

    QLabel *m_display = nullptr;
    QSpinBox *m_spin = nullptr;
    bool m_cancelled = false;
    bool m_syncing = false;
};

} // namespace kestrel::ui
