/*
 * Asks for a picture file and hands back a file's bytes only when they decode as PNG, JPEG or BMP.
 * One hook shared by the whole process stands in for the dialog while it is set.
 */
#include "ui/imagefilechooser.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>

namespace kestrel::ui {

namespace {

ImageFileChooser::Hook &hook()
{
    static ImageFileChooser::Hook h;
    return h;
}

} // namespace

QString ImageFileChooser::choose(QWidget *parent, const QString &caption)
{
    if (hook())
        return hook()(parent, caption);
    return QFileDialog::getOpenFileName(parent, caption, QString(),
                                        QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp)"));
}

ImageFileChooser::Hook ImageFileChooser::setHook(Hook h)
{
    Hook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

QByteArray ImageFileChooser::readAccepted(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is judged by the contents, not by the file name.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg" && format != "bmp")
        return {};
    // Recognising the format does not prove that the picture decodes, so it is decoded once and
    // the image thrown away. The result is the file's own bytes, not encoded again.
    if (reader.read().isNull())
        return {};
    return bytes;
}

QString ImageFileChooser::refusedMessage(const QString &path)
{
    return QStringLiteral("Файл не является рисунком PNG, JPEG или BMP: ") + path;
}

} // namespace kestrel::ui
