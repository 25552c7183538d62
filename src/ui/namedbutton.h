#pragma once

#include <QPushButton>
#include <QString>

namespace kestrel::ui {

/// A push button of a page or window, named for the tests and the command tables, with its
/// hint; never the dialog's default, so Enter in a box beside it does not press it.
inline QPushButton *namedButton(const QString &caption, const char *name, QWidget *parent,
                                const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace kestrel::ui
