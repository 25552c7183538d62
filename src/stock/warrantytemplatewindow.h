#pragma once

#include "base/result.h"

#include <QDialog>

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBNavigator;
}

namespace kestrel::ui {
class DBPicture;
}
namespace kestrel::stock {

/// The warranty card template of the current seller (`garant`, following `REKVIZ`): the
/// picture, the four formatted texts, a navigator and the preview of the card.
/// The established window name: TFormGarant.
class WarrantyTemplateWindow : public QDialog
{
    Q_OBJECT
public:
    explicit WarrantyTemplateWindow(data::DataModule &dm, QWidget *parent = nullptr);

    ui::DBNavigator *navigator() const { return m_navigator; }
    ui::DBPicture *picture() const { return m_picture; }
    /// "Рисунок…": loads a PNG, JPEG or BMP file into the picture (a new row for a seller
    /// without one) and posts.
    void loadPicture();
    /// "Просмотр отчета".
    void preview();
    void done(int result) override;

private:
    Status ensureRow();

    data::DataModule &m_dm;
    ui::DBNavigator *m_navigator;
    ui::DBPicture *m_picture;
};

} // namespace kestrel::stock
