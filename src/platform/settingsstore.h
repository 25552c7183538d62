#pragma once

#include "platform/registrykey.h"

#include <QString>

#include <memory>

class QSettings;

namespace kestrel::platform {

/// The program's settings, kept with the registry's layout in an INI file.
///
/// This is the one owner of "registry.ini": keys are groups below the root
/// ("HKEY_LOCAL_MACHINE/Software/Brindle/Kestrel-2000+/FormAdmCFG1"), values are entries
/// of their group ("CheckBoxGurnal"). Key components and value names are stored as given,
/// whatever characters they hold; lookups ignore case, as the registry does.
class SettingsStore
{
public:
    /// A store over the given INI file.
    explicit SettingsStore(const QString &filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    /// The store of the current data root ("registry.ini" in Paths::dataRoot()); it follows
    /// the root when that changes.
    static SettingsStore &instance();

    QString filePath() const;

    /// Opens a key written as the program writes it: "Software\Brindle\Kestrel-2000+\FormBD".
    /// Components are separated by '\'; a path without any '\' may use '/' instead. The root
    /// is HKEY_LOCAL_MACHINE unless the path starts with another "HKEY_" name. With `create`
    /// a missing key is created; without it a missing key gives an invalid RegistryKey.
    RegistryKey openKey(const QString &key, bool create);
    bool keyExists(const QString &key);
    /// Removes a key with its values and subkeys; false when it could not be saved.
    bool deleteKey(const QString &key);

private:
    SettingsStore();
    void followDataRoot();
    void open(const QString &filePath);
    QString resolve(const QString &key, bool *exists);

    bool m_followRoot = false;
    std::shared_ptr<QSettings> m_settings;
};

} // namespace kestrel::platform
