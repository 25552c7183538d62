#pragma once

#include "base/result.h"

#include <QDialog>

class QLabel;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBPicture;
}

namespace kestrel::directories {

/// The report picture of the current seller ("Картинка"), over `Pict` (following `REKVIZ`):
/// the stored picture, its caption "PS", a file choice that loads a PNG, JPEG or BMP file
/// into the seller's picture row (creating the row when the seller has none) and "Просмотр"
/// of the chosen file.
/// The established window name: TFormPict.
class SellerPictureWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SellerPictureWindow(data::DataModule &dm, QWidget *parent = nullptr);

    ui::DBPicture *picture() const { return m_picture; }
    QString selectedFile() const { return m_file; }

    /// Chooses a file through the file dialog and loads it.
    void chooseFile();
    /// Loads the file into the seller's picture row and posts it.
    Status loadFile(const QString &path);
    /// "Просмотр": the chosen file in the preview window.
    void preview();
    void done(int result) override;

private:
    data::DataModule &m_dm;
    ui::DBPicture *m_picture;
    QLabel *m_fileLabel;
    QString m_file;
};

} // namespace kestrel::directories
