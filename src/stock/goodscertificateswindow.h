#pragma once

#include <QDialog>

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBGrid;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::stock {

/// The quality certificates of the current goods (`TovarSert`): a grid, the edits of the
/// current certificate and a navigator. A new certificate belongs to the current goods.
/// The established window name: TFormTovarSert.
class GoodsCertificatesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit GoodsCertificatesWindow(data::DataModule &dm, QWidget *parent = nullptr);

    ui::DBGrid *grid() const { return m_grid; }
    ui::DBNavigator *navigator() const { return m_navigator; }
    void done(int result) override;

private:
    data::DataModule &m_dm;
    ui::DBGrid *m_grid;
    ui::DBNavigator *m_navigator;
};

} // namespace kestrel::stock
