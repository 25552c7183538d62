#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

namespace kestrel::test {

/// The screen sizes every window picture is taken at: the smallest screen the program is laid
/// out for, and a common larger one. Every caption must read at both.
inline QList<QSize> screenshotSizes()
{
    return {QSize(1024, 768), QSize(1280, 1024)};
}

/// The window at `size` (a window that cannot grow so large keeps its own size), laid out and
/// saved as `<dir>/<name>-<w>x<h>.png`. False when the picture could not be written.
inline bool saveScreenshot(QWidget &window, const QString &dir, const QString &name,
                           const QSize &size)
{
    window.resize(size);
    window.show();
    QCoreApplication::processEvents();
    QDir().mkpath(dir);
    const QString file =
        QStringLiteral("%1/%2-%3x%4.png").arg(dir, name).arg(size.width()).arg(size.height());
    return window.grab().save(file);
}

} // namespace kestrel::test
