#include "shippedresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kestrel::setup {

namespace {
const QString kConfigName = QStringLiteral("install.ini");
}

QString ShippedResources::directory(const QString &programDirectory)
{
    // The build system gives both: the installed folder relative to bin, and the source one.
    const QString installed =
        QDir::cleanPath(programDirectory + u'/' + QStringLiteral(KESTREL_INSTALLED_RESOURCES));
    if (QFileInfo(installed + u'/' + kConfigName).isFile())
        return installed;
    return QStringLiteral(KESTREL_SOURCE_RESOURCES);
}

QString ShippedResources::installConfig()
{
    return directory(QCoreApplication::applicationDirPath()) + u'/' + kConfigName;
}

} // namespace kestrel::setup
