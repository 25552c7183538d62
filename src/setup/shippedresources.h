#pragma once

#include <QString>

namespace kestrel::setup {

/// The files shipped with the programs (the installation settings "install.ini"): an installed
/// program finds them in share/kestrel beside its bin folder (/usr/share/kestrel for
/// /usr/bin/kestrel-setup), a program run from its build folder in the source tree it was
/// built from.
class ShippedResources
{
public:
    /// The folder for a program in `programDirectory`: the installed one when it holds
    /// install.ini, else the source tree's resources folder.
    static QString directory(const QString &programDirectory);
    /// install.ini in the folder of the running program.
    static QString installConfig();
};

} // namespace kestrel::setup
