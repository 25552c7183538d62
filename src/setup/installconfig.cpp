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
    // No password here is the usual case: the installer then makes one up, so that no two
    // installations share the shipped one.
    if (Status st = checkCataloguePassword(c.m_catalogueAdminPassword, filePath); !st)
        return R::failure(st.error());
    return c;
}

Status InstallConfig::checkCataloguePassword(const QString &password, const QString &where)
{
    const QString place = where.isEmpty() ? QString() : QStringLiteral(" в файле ") + where;
    // The hash takes printable ASCII only, at most 128 characters.
    for (const QChar ch : password) {
        if (ch.unicode() < 0x21 || ch.unicode() > 0x7e)
            return Status::failure(QStringLiteral("Пароль администратора каталога%1 может "
                                                  "содержать только латинские буквы, цифры и знаки")
                                       .arg(place));
    }
    if (password.size() > 128)
        return Status::failure(
            QStringLiteral("Пароль администратора каталога%1 длиннее 128 знаков").arg(place));
    return {};
}

} // namespace kestrel::setup
