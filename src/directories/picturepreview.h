#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

namespace kestrel::directories {

/// The preview "Просмотр" of a picture file: the image fills the window; a double-click
/// toggles stretching.
/// The established window name: TFPict.
class PicturePreview : public QDialog
{
    Q_OBJECT
public:
    explicit PicturePreview(const QString &path, QWidget *parent = nullptr);

    bool hasPicture() const { return !m_image.isNull(); }
    bool isStretched() const { return m_stretch; }
    void toggleStretch();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    QImage m_image;
    QLabel *m_view;
    bool m_stretch = true;
};

} // namespace kestrel::directories
