#pragma once

#include "data/datamodulemessages.h"

#include <QPointer>
#include <QWidget>

namespace kestrel::app {

/// What the data module tells the operator, shown in message boxes over the main window: the
/// cash-limit warning with its own title and icon, and plain messages (a deleted payment, a
/// search text that cannot be used) under the program's title.
class OperatorMessages : public data::DataModuleMessages
{
public:
    void setParent(QWidget *parent) { m_parent = parent; }

    void message(const QString &text) override;
    void information(const QString &title, const QString &text) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace kestrel::app
