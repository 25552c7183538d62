#pragma once
// Small builders the pages of the main window share: a named button, a period picker and the
// columns of a grid by field and caption.

#include "ui/datebox.h"
#include "ui/dbgrid.h"

#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QString>

#include <initializer_list>
#include <utility>

namespace kestrel::sales::pagewidgets {

/// A push button named `name`, enabled or not.
inline QPushButton *button(const QString &text, const QString &name, QWidget *parent, bool enabled)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setEnabled(enabled);
    return b;
}

/// A date picker on today tagged 1 (the period's start) or 2 (its end); the main window brings
/// the pickers so tagged to its working period.
inline QDateEdit *picker(const QString &name, int tag, QWidget *parent)
{
    auto *d = new ui::DateBox(QDate::currentDate(), parent);
    d->setObjectName(name);
    d->setProperty("tag", tag);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

/// Columns of a grid by field and caption, in order.
inline void addColumns(ui::DBGrid *grid,
                       std::initializer_list<std::pair<const char *, const char *>> columns)
{
    for (const auto &[field, caption] : columns)
        grid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
}

} // namespace kestrel::sales::pagewidgets
