#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace kestrel::platform {

/// One open key of the settings store, with the value operations the program used on the
/// registry. Obtained from SettingsStore::openKey(); an invalid key (a missing key opened
/// without creation, or one that could not be created) reads as empty and refuses writes.
///
/// Value names keep their case when stored and are found whatever case the caller uses.
/// Every write is on disk when it returns; a write that could not be saved returns false.
class RegistryKey
{
public:
    RegistryKey() = default;

    bool isValid() const { return m_settings != nullptr; }
    /// The key as the program writes it: "HKEY_LOCAL_MACHINE\Software\...\FormBD".
    QString path() const;

    bool valueExists(const QString &name) const;
    QStringList valueNames() const;

    /// Read a value; `ok` (when given) is false when the value is missing or, for integers
    /// and booleans, does not hold one.
    QString readString(const QString &name, bool *ok = nullptr) const;
    int readInteger(const QString &name, bool *ok = nullptr) const;
    bool readBool(const QString &name, bool *ok = nullptr) const;

    bool writeString(const QString &name, const QString &value);
    bool writeInteger(const QString &name, int value);
    bool writeBool(const QString &name, bool value);
    bool deleteValue(const QString &name);

    /// Reads a value; when it is missing the default is written and returned. A value that
    /// exists but does not hold the type gives the default and is left as stored.
    QString stringOr(const QString &name, const QString &def);
    int intOr(const QString &name, int def);
    bool boolOr(const QString &name, bool def);

private:
    friend class SettingsStore;
    RegistryKey(std::shared_ptr<QSettings> settings, QString group);

    QString storedName(const QString &name) const;
    bool write(const QString &name, const QVariant &value);
    bool syncOk() const;

    std::shared_ptr<QSettings> m_settings;
    QString m_group; // QSettings group, components encoded
};

} // namespace kestrel::platform
