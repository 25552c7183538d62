/*
 * Loads a picture file once into `m_image` and shows it in a label, stretched at first. Resizes
 * and double-clicks both end in `render`, which draws from that untouched image, so repeated
 * scaling does not add up losses.
 */
#include "picturepreview.h"

#include "ui/imagefilechooser.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace kestrel::directories {

PicturePreview::PicturePreview(const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_view(new QLabel(this))
{
    setObjectName(QStringLiteral("FPict"));
    setWindowTitle(QStringLiteral("Просмотр"));
    m_image.loadFromData(ui::ImageFileChooser::readAccepted(path));
    m_view->setObjectName(QStringLiteral("Image1"));
    m_view->setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the label's pixmap-sized one, so the window can be made
    // smaller than the picture.
    m_view->setMinimumSize(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(480, 360);
    render();
}

void PicturePreview::toggleStretch()
{
    m_stretch = !m_stretch;
    render();
}

void PicturePreview::mouseDoubleClickEvent(QMouseEvent *event)
{
    toggleStretch();
    QDialog::mouseDoubleClickEvent(event);
}

void PicturePreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    render();
}

void PicturePreview::render()
{
    // A file that did not load leaves the image null and the label empty.
    if (m_image.isNull())
        return;
    const QPixmap pm = QPixmap::fromImage(m_image);
    m_view->setPixmap(
        m_stretch ? pm.scaled(m_view->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  : pm);
}

} // namespace kestrel::directories
