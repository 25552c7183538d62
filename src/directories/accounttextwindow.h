#pragma once

#include <QDialog>

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBRichEdit;
}
namespace kestrel::ui {
class DBNavigator;
}

namespace kestrel::directories {

/// The text the customer account forms print for the current seller ("Текст в счёт-заказ"):
/// a formatted-text editor over `REKVIZ.PRICE`, stored by the post button.
/// The established window name: TFormPrice.
class AccountTextWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AccountTextWindow(data::DataModule &dm, QWidget *parent = nullptr);

    ui::DBRichEdit *editor() const { return m_editor; }
    ui::DBNavigator *navigator() const { return m_navigator; }

private:
    ui::DBRichEdit *m_editor;
    ui::DBNavigator *m_navigator;
};

} // namespace kestrel::directories
