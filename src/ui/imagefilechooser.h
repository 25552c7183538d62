#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace kestrel::ui {

/// Chooses a picture file for the picture fields (seller logo, guarantee card): a file dialog
/// for PNG, JPEG and BMP. The process's current directory is never changed. Tests replace
/// the dialog with a hook.
class ImageFileChooser
{
public:
    using Hook = std::function<QString(QWidget *parent, const QString &caption)>;

    /// The chosen file, empty when the user cancelled.
    static QString choose(QWidget *parent, const QString &caption);
    /// Installs a hook in place of the dialog (an empty one brings the dialog back); returns
    /// the previous hook.
    static Hook setHook(Hook hook);

    /// The file's contents when it holds a PNG, JPEG or BMP picture; empty otherwise.
    static QByteArray readAccepted(const QString &path);
    /// The error shown for a file that is not one of those pictures.
    static QString refusedMessage(const QString &path);
};

} // namespace kestrel::ui
