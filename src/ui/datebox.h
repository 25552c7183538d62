#pragma once

#include <QDateEdit>

namespace kestrel::ui {

/// The date box of every window: dd.MM.yyyy with a calendar popup (Monday first). Whichever way
/// the operator comes to it (a click or Tab), the section under the cursor is selected, so the
/// digits typed replace the day, the month or the year rather than being refused as an edit
/// inside a complete date; a full section moves on to the next one, selected in turn.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    /// Selects the section the cursor stands in, unless text is already selected.
    void selectSectionAtCursor();
    /// The index of the section that holds text position `pos`.
    int sectionIndexAt(int pos) const;
};

} // namespace kestrel::ui
