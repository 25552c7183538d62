#pragma once

#include "platform/settingsstore.h"

#include <QString>

#include <type_traits>

namespace kestrel::platform {

/// One option, declared once beside the code that reads it:
///   const Preference<bool> journal{"Software\\Brindle\\Kestrel-2000+\\FormAdmCFG1",
///                                  "CheckBoxGurnalChecked", false};
/// Reading writes the default when the value is missing, as the settings window does.
template<class T> struct Preference
{
    static_assert(std::is_same_v<T, QString> || std::is_same_v<T, int> || std::is_same_v<T, bool>,
                  "a preference holds a string, an integer or a boolean");

    QString key;
    QString name;
    T def;

    T value() const
    {
        RegistryKey k = SettingsStore::instance().openKey(key, true);
        if (!k.isValid())
            return def;
        if constexpr (std::is_same_v<T, QString>)
            return k.stringOr(name, def);
        else if constexpr (std::is_same_v<T, int>)
            return k.intOr(name, def);
        else
            return k.boolOr(name, def);
    }

    /// False when the value could not be saved.
    bool set(const T &v) const
    {
        RegistryKey k = SettingsStore::instance().openKey(key, true);
        if constexpr (std::is_same_v<T, QString>)
            return k.writeString(name, v);
        else if constexpr (std::is_same_v<T, int>)
            return k.writeInteger(name, v);
        else
            return k.writeBool(name, v);
    }
};

} // namespace kestrel::platform
