#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kestrel::stock {

/// Keeps the edit boxes and spin boxes of a window in the settings store under
/// "Software\Brindle\Kestrel-2003+\" + the window's object name, one value per control name:
/// a string for an edit box, an integer for a spin box.
class GoodsWindowSettings
{
public:
    static QString keyOf(const QWidget *window);

    /// Loads the values present; returns the names of controls whose value failed.
    static QStringList load(QWidget *window);
    /// Writes every value; returns the names of controls whose value failed.
    static QStringList save(QWidget *window);
    /// The message for a failed control.
    static QString failureMessage(const QString &controlName);
};

} // namespace kestrel::stock
