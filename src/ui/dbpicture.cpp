/*
 * Decodes the bytes of a bound field into m_image and shows it in the label. A change of the value
 * runs load, which decodes and then calls render; a click or a resize calls render alone, so
 * nothing is decoded again. loadFile goes the other way and writes the file's bytes into the
 * field.
 */
#include "ui/dbpicture.h"

#include "imagefilechooser.h"

#include <QMouseEvent>
#include <QPixmap>

namespace kestrel::ui {

DBPicture::DBPicture(QWidget *parent)
    : QLabel(parent)
    , m_link(new ui::FieldLink(this))
{
    setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the label's own size hint, so a layout can shrink the box
    // below the pixmap it shows.
    setMinimumSize(80, 60);
    setFrameShape(QFrame::StyledPanel);
    connect(m_link, &ui::FieldLink::changed, this, &DBPicture::load);
    load();
}

void DBPicture::setStretched(bool on)
{
    m_stretch = on;
    render();
}

Status DBPicture::loadFile(const QString &path)
{
    const QByteArray bytes = ImageFileChooser::readAccepted(path);
    if (bytes.isEmpty())
        return Status::failure(ImageFileChooser::refusedMessage(path));
    // Pictures are not typed into, so the link's edit rules for typed values do not apply.
    engine::Table *t = m_link->table();
    if (!t || !t->isActive() || m_link->fieldIndex() < 0)
        return Status::failure(QStringLiteral("Нельзя изменить рисунок"));
    if (t->state() == engine::Table::State::Browse) {
        if (t->isEmpty())
            return Status::failure(QStringLiteral("Нельзя изменить рисунок"));
        if (Status s = t->edit(); !s)
            return s;
    }
    Status s = m_link->field().setValue(bytes);
    load();
    return s;
}

void DBPicture::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setStretched(!m_stretch);
        Q_EMIT clicked();
    }
    QLabel::mousePressEvent(event);
}

void DBPicture::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    render();
}

void DBPicture::load()
{
    const QVariant v = m_link->value();
    // Cleared first, so a null field does not keep the previous row's picture.
    m_image = QImage();
    if (!v.isNull())
        m_image.loadFromData(v.toByteArray());
    render();
}

void DBPicture::render()
{
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    // Scaled from the full image each time, so repeated resizing does not blur it.
    const QPixmap pm = QPixmap::fromImage(m_image);
    setPixmap(m_stretch ? pm.scaled(contentsRect().size(), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation)
                        : pm);
}

} // namespace kestrel::ui
