#include "setup/shippedresources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kestrel::setup::ShippedResources;

// Where kestrel-setup looks for install.ini: beside an installed bin folder, else in the sources.
class TestShippedResources : public QObject
{
    Q_OBJECT

private slots:
    void installedProgramUsesShareKestrel()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/kestrel")));
        QFile ini(prefix.filePath(QStringLiteral("share/kestrel/install.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        QCOMPARE(ShippedResources::directory(prefix.filePath(QStringLiteral("bin"))),
                 prefix.filePath(QStringLiteral("share/kestrel")));
    }

    void programWithoutInstalledFilesUsesTheSources()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        // The folder alone is not enough: it must hold the settings.
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/kestrel")));
        const QString dir = ShippedResources::directory(prefix.filePath(QStringLiteral("bin")));
        QCOMPARE(dir, QStringLiteral(KESTREL_SOURCE_RESOURCES));
        QVERIFY(QFile::exists(dir + QStringLiteral("/install.ini")));
    }

    void buildFolderProgramUsesTheSources()
    {
        // This test runs from the build folder, as the built programs do.
        QCOMPARE(ShippedResources::installConfig(),
                 QStringLiteral(KESTREL_SOURCE_RESOURCES "/install.ini"));
    }
};

QTEST_GUILESS_MAIN(TestShippedResources)
#include "tst_shippedresources.moc"
