#pragma once

#include <QString>

namespace kestrel::data {

/// How the data module speaks to the operator: the windows layer implements it with message
/// boxes, tests record the texts. Without one the module stays silent.
class DataModuleMessages
{
public:
    virtual ~DataModuleMessages() = default;
    /// A plain message without a title of its own.
    virtual void message(const QString &text) = 0;
    /// An information box with a title.
    virtual void information(const QString &title, const QString &text) = 0;
};

} // namespace kestrel::data
