#pragma once

#include <QFrame>

class QComboBox;
class QLineEdit;

namespace kestrel::engine {
class Table;
}

namespace kestrel::ui {
class ClickLabel;
}

namespace kestrel::sales {

/// The expression filter builder of the invoice list: the field list of `Naklad`, the ready
/// entries, the operator buttons and the expression box; and the switch box
/// "[фильтр на расход выкл.]"/"[фильтр на расход вкл.]" that sets the expression on
/// `Naklad` through `sales::InvoiceListFilter` or clears it.
class InvoiceFilterBuilder : public QFrame
{
    Q_OBJECT

public:
    explicit InvoiceFilterBuilder(QWidget *parent = nullptr);

    void setTable(engine::Table *naklad) { m_naklad = naklad; }
    /// The switch box; it stands in the left column whether the builder is shown or not.
    ui::ClickLabel *switchBox() const { return m_switch; }
    /// "[фильтр]": the label of the header that shows and hides the builder.
    ui::ClickLabel *showLabel() const { return m_show; }

    /// Shows the builder with the field list filled, or hides it with the list emptied.
    void toggle();
    QString expression() const;
    void setExpression(const QString &text);
    /// Clicking the switch box.
    void switchFilter();
    bool filterOn() const { return m_on; }

private:
    void append(const QString &text, bool blank = true);
    void showSwitch();

    engine::Table *m_naklad = nullptr;
    ui::ClickLabel *m_switch = nullptr;
    ui::ClickLabel *m_show = nullptr;
    QComboBox *m_fields = nullptr;
    QComboBox *m_ready = nullptr;
    QLineEdit *m_text = nullptr;
    bool m_on = false;
};

} // namespace kestrel::sales
