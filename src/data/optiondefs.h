#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace kestrel::data {

/// One option control of the settings window: its page, component name, kind, caption and
/// design default. The settings window is built from this list and `Options` reads by it, so
/// the two can never disagree about a default.
struct OptionDef
{
    enum class Kind { Check, Edit, Spin, Radio };
    QString page;
    QString control; ///< component name, also the registry value name
    Kind kind = Kind::Check;
    QString caption; ///< caption or label text
    QVariant def;    ///< bool for Check, QString for Edit, int for Spin and Radio
    int minimum = 0; ///< Spin only
    int maximum = 0; ///< Spin only
};

/// Every option of the settings window, in component order.
const QList<OptionDef> &optionDefs();
const OptionDef *findOption(const QString &control);

} // namespace kestrel::data
