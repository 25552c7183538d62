#pragma once

#include "ui/fieldlink.h"

#include <QLabel>

namespace kestrel::ui {

/// A picture bound to a graphic field. A click toggles between stretched to the box and
/// natural size; `loadFile` stores a PNG, JPEG or BMP file in the field.
class DBPicture : public QLabel
{
    Q_OBJECT
public:
    explicit DBPicture(QWidget *parent = nullptr);

    void setDataSource(engine::DataSource *source) { m_link->setDataSource(source); }
    void setField(const QString &name) { m_link->setFieldName(name); }
    ui::FieldLink *link() const { return m_link; }

    bool isStretched() const { return m_stretch; }
    void setStretched(bool on);
    /// True when a picture is shown.
    bool hasPicture() const { return !m_image.isNull(); }

    /// Puts the file's picture into the field (entering edit state); the caller posts.
    Status loadFile(const QString &path);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void render();

    ui::FieldLink *m_link;
    QImage m_image;
    bool m_stretch = true;
};

} // namespace kestrel::ui
