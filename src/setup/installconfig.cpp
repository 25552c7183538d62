#include "installconfig.h"

#include <QFileInfo>
#include <QSettings>

namespace kestrel::setup {

Result<InstallConfig> InstallConfig::load(const QString &filePath)
{
    using R = Result<InstallConfig>;
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile())
        return R::failure(QStringLiteral("Не найден файл настроек установки: %1").arg(filePath));
    QSettings ini(filePath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return R::failure(
            QStringLiteral("Не удается прочитать файл настроек установки: %1").arg(filePath));

    InstallConfig c;
    c.m_catalogueAdminPassword =
        ini.value(QStringLiteral("install/CatalogueAdminPassword")).toString();
    if (c.m_catalogueAdminPassword.isEmpty())
        return R::failure(QStringLiteral("В файле %1 не задан пароль администратора каталога "
                                         "([install] CatalogueAdminPassword)")
                              .arg(filePath));
    // The hash takes printable ASCII only, at most 128 characters.
    for (const QChar ch : c.m_catalogueAdminPassword) {
        if (ch.unicode() < 0x21 || ch.unicode() > 0x7e)
            return R::failure(QStringLiteral("Пароль администратора каталога в файле %1 может "
                                             "содержать только латинские буквы, цифры и знаки")
                                  .arg(filePath));
    }
    if (c.m_catalogueAdminPassword.size() > 128)
        return R::failure(QStringLiteral("Пароль администратора каталога в файле %1 длиннее 128 "
                                         "знаков")
                              .arg(filePath));
    return c;
}

} // namespace kestrel::setup
