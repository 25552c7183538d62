/*
 * Provides a data root with the large demo installation and makes it the root of the process. An
 * installation found under the chosen folder and scale is reused; otherwise the installer builds
 * one there, which takes long.
 */
#include "largeinstallation.h"

#include "setup/installer.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace kestrel::bench {

QString largeRoot(const QString &folder)
{
    const QString base = qEnvironmentVariableIsSet("KESTREL_BENCH_DIR")
                             ? qEnvironmentVariable("KESTREL_BENCH_DIR")
                             : QDir::tempPath() + "/kestrel-bench";
    const double scale = qEnvironmentVariableIsSet("KESTREL_BENCH_SCALE")
                             ? qEnvironmentVariable("KESTREL_BENCH_SCALE").toDouble()
                             : 1.0;
    // The scale is part of the name, so a quick run at 0.1 gets its own "-0.1" folder beside the
    // full "-1".
    const QString root = base + u'/' + folder + QStringLiteral("-%1").arg(scale);
    qputenv("KESTREL_ROOT", root.toUtf8());
    // The presence of this file is taken as the sign of an earlier installation.
    if (QFileInfo::exists(root + "/registry.ini"))
        return root;
    QDir().mkpath(root);
    setup::InstallOptions o;
    o.configFile = QStringLiteral(KESTREL_INSTALL_CONFIG);
    o.size = setup::InstallOptions::Size::Large;
    o.demo = true;
    o.scale = scale;
    o.adminPassword = "4711";
    setup::Installer inst(o);
    inst.setOutput([](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    // A failure is reported to stderr, and the root is returned all the same.
    if (Status s = inst.run(); !s)
        std::fprintf(stderr, "installation failed: %s\n", qPrintable(s.error()));
    return root;
}

} // namespace kestrel::bench
