#pragma once

#include "base/result.h"

#include <QString>

namespace kestrel::setup {

/// The installation settings shipped with the program ("install.ini"): what an installation
/// is set up with but must not be written into the code, such as the catalogue
/// administrator's password. Read once by the installer; the password itself is never stored.
class InstallConfig
{
public:
    /// Reads the file; fails with a text for the user when it is missing or incomplete.
    static Result<InstallConfig> load(const QString &filePath);

    /// Empty when the file gives none.
    const QString &catalogueAdminPassword() const { return m_catalogueAdminPassword; }
    /// Printable ASCII, at most 128 characters; `where` names the source in the message.
    static Status checkCataloguePassword(const QString &password, const QString &where);

private:
    QString m_catalogueAdminPassword;
};

} // namespace kestrel::setup
