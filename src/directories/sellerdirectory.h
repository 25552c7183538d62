#pragma once

#include <QDialog>

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBNavigator;
}

namespace kestrel::directories {

/// The sellers directory "Справочник фирм продавцов": the requisites of the current `REKVIZ`
/// row, a navigator without delete, "ВЫБОР" (sets the choice flag and closes) and the three
/// editors of a seller: warranty card, report picture, account text.
/// The established window name: TFRekvizit.
class SellerDirectory : public QDialog
{
    Q_OBJECT
public:
    explicit SellerDirectory(data::DataModule &dm, QWidget *parent = nullptr);

    bool chosen() const { return m_chosen; }
    ui::DBNavigator *navigator() const { return m_navigator; }

    void choose();
    void openGuarantee();
    void openPicture();
    void openAccountText();
    void done(int result) override;

private:
    void ensureNumbering();

    data::DataModule &m_dm;
    ui::DBNavigator *m_navigator;
    bool m_chosen = false;
};

} // namespace kestrel::directories
