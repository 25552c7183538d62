/*
 * Checks a registry-like settings store kept in an INI file: keys, typed values, defaults and
 * error reports. Most tests write through a key of m_store, then open a second store over a copy
 * of its file and read the values back, which proves that they reached the disk. The last two
 * tests use the shared instance, whose file lies below KESTREL_ROOT and is separate from that of
 * m_store. A key is obtained with openKey(), whose second argument decides whether a missing key
 * is created.
 */
#include "platform/paths.h"
#include "platform/preference.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using kestrel::platform::Preference;
using kestrel::platform::RegistryKey;
using kestrel::platform::SettingsStore;

namespace {
// The two keys are siblings under one parent, so tests can check that creating or deleting one
// leaves the other alone.
const QString kOptionsKey = QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormAdmCFG1");
const QString kCatalogueKey = QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormBD");
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fileUsesTheRegistryLayout();
    void stringsSurvive_data();
    void stringsSurvive();
    void valueNamesSurvive_data();
    void valueNamesSurvive();
    void integersAndBooleans();
    void unreadableNumbersAreReported();
    void createdWhenMissing();
    void wrongTypeKeepsStoredValue();
    void missingKeyWithoutCreateIsInvalid();
    void emptyKeySurvivesReopen();
    void keyPathSpellings_data();
    void keyPathSpellings();
    void slashInsideKeyName();
    void valueNamesIgnoreCaseButKeepIt();
    void deleteValueKeepsKey();
    void deleteKey();
    void failedWriteIsReported();
    void instanceFollowsDataRoot();
    void preference();

private:
    // A store over a copy of the file, so nothing comes from the in-process cache.
    std::unique_ptr<SettingsStore> reopenedFromDisk();

    std::unique_ptr<QTemporaryDir> m_dir;
    // Uses registry.ini directly in the temporary directory, while the shared instance uses the
    // one in its root folder.
    std::unique_ptr<SettingsStore> m_store;
    // Numbers the copies made by reopenedFromDisk().
    int m_copies = 0;
};

// Runs before each test and each data row, so a test starts with no stored settings. The root is
// set as well, for the tests that go through SettingsStore::instance().
void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("KESTREL_ROOT", (m_dir->path() + QStringLiteral("/root")).toUtf8());
    m_store = std::make_unique<SettingsStore>(m_dir->path() + QStringLiteral("/registry.ini"));
}

std::unique_ptr<SettingsStore> TestSettings::reopenedFromDisk()
{
    // A new number for each call is needed because QFile::copy() does not overwrite an existing
    // file.
    const QString copy = m_dir->path() + QStringLiteral("/copy%1.ini").arg(++m_copies);
    // QVERIFY contains a plain return and cannot be used in a function that returns a value.
    // Failure is therefore reported as null, and callers check the pointer before using it.
    if (!QFile::copy(m_store->filePath(), copy))
        return nullptr;
    return std::make_unique<SettingsStore>(copy);
}

void TestSettings::fileUsesTheRegistryLayout()
{
    RegistryKey key = m_store->openKey(kOptionsKey, true);
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), true));
    QVERIFY(
        key.writeString(QStringLiteral("CheckBoxGurnal"), QStringLiteral("Журнализация событий")));

    // Reads the file with plain QSettings, past the store, so this pins the layout on disk: the
    // root name comes first and each backslash level becomes a nested group. Changing the layout
    // would make existing files unreadable even if the store could still read its own output.
    QSettings plain(m_store->filePath(), QSettings::IniFormat);
    const QString group =
        QStringLiteral("HKEY_LOCAL_MACHINE/Software/Brindle/Kestrel-2000+/FormAdmCFG1");
    QCOMPARE(plain.value(group + QStringLiteral("/CheckBoxGurnal")).toString(),
             QStringLiteral("Журнализация событий"));
    QCOMPARE(plain.value(group + QStringLiteral("/CheckBoxGurnalChecked")).toBool(), true);
    // The key was opened without a root name, and its path reports HKEY_LOCAL_MACHINE as the
    // default one.
    QCOMPARE(key.path(),
             QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Brindle\\Kestrel-2000+\\FormAdmCFG1"));
}

void TestSettings::stringsSurvive_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "C:\\Dazud.Db\\Db";
    QTest::newRow("Russian text") << "выручка за товар (услугу) по накладной №";
    // The backslash is the escape character in INI files, so one at the very end is a likely place
    // for damage.
    QTest::newRow("trailing backslash") << "c:\\Dazud.db\\db\\out\\";
    QTest::newRow("leading and trailing blanks") << " arj.exe ";
    // QSettings reads an unquoted comma in an INI value as a list separator, which would turn 1,50
    // into the list 1 and 50.
    QTest::newRow("comma") << "1,50";
    // A semicolon can start a comment in an INI file and would cut the value off after "a".
    QTest::newRow("semicolon and equals") << "a;b=c";
    QTest::newRow("quotes") << "Настройки и установки системы \"Kestrel-2002-ХР\"";
    QTest::newRow("line breaks") << "первая\nвторая\r\nтретья";
    QTest::newRow("empty") << "";
    // QSettings marks its own encoded types with a leading @, so plain text of that form has to be
    // escaped to stay text.
    QTest::newRow("leading at sign") << "@Variant(x)";
    QTest::newRow("looks like a boolean") << "true";
    // Percent sequences are used to escape key names in the INI format; in a value they must come
    // back undecoded.
    QTest::newRow("percent escapes") << "%U0419 %20";
}

void TestSettings::stringsSurvive()
{
    QFETCH(QString, value);
    RegistryKey key = m_store->openKey(kCatalogueKey, true);
    QVERIFY(key.writeString(QStringLiteral("Edit1"), value));
    // Checked first in the store that wrote the value, then below in a second one, so a failure
    // shows whether writing or reloading is at fault.
    QCOMPARE(key.readString(QStringLiteral("Edit1")), value);

    auto reopened = reopenedFromDisk();
    QVERIFY(reopened);
    // Starts as false so that the final check passes only if readString() reports success itself.
    // This matters for the empty row, where the text alone would look the same as a missing value.
    bool ok = false;
    QCOMPARE(reopened->openKey(kCatalogueKey, false).readString(QStringLiteral("Edit1"), &ok),
             value);
    QVERIFY(ok);
}

void TestSettings::valueNamesSurvive_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("component name") << "SpinEditNumNaklad";
    // QSettings takes a slash in a name as a group separator, so without escaping this value would
    // end up in a subgroup.
    QTest::newRow("slash") << "Путь/к буферу";
    QTest::newRow("backslash") << "c:\\temp";
    QTest::newRow("plus and spaces") << "Kestrel-2000+ name";
    QTest::newRow("Russian") << "Раздел";
    QTest::newRow("leading at sign") << "@key";
    QTest::newRow("unnamed default value") << "";
    QTest::newRow("equals sign") << "a=b";
}

void TestSettings::valueNamesSurvive()
{
    QFETCH(QString, name);
    RegistryKey key = m_store->openKey(kOptionsKey, true);
    QVERIFY(key.writeString(name, QStringLiteral("значение")));
    // A second, ordinary value shows that the special name neither hides its neighbour nor merges
    // with it.
    QVERIFY(key.writeString(QStringLiteral("Other"), QStringLiteral("x")));

    auto reopened = reopenedFromDisk();
    QVERIFY(reopened);
    RegistryKey again = reopened->openKey(kOptionsKey, false);
    QCOMPARE(again.readString(name), QStringLiteral("значение"));
    QStringList names = again.valueNames();
    // Both lists are sorted because the order of valueNames() is not part of this check. The exact
    // comparison still catches extra, lost or altered names.
    names.sort();
    QStringList expected{name, QStringLiteral("Other")};
    expected.sort();
    QCOMPARE(names, expected);
}

void TestSettings::integersAndBooleans()
{
    RegistryKey key = m_store->openKey(kOptionsKey, true);
    QVERIFY(key.writeInteger(QStringLiteral("SpinEditNumSF"), 3));
    QVERIFY(key.writeInteger(QStringLiteral("Negative"), -17));
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxPakChecked"), true));
    QVERIFY(key.writeBool(QStringLiteral("CheckBoxTipChecked"), false));

    auto reopened = reopenedFromDisk();
    QVERIFY(reopened);
    RegistryKey again = reopened->openKey(kOptionsKey, false);
    bool ok = false;
    QCOMPARE(again.readInteger(QStringLiteral("SpinEditNumSF"), &ok), 3);
    QVERIFY(ok);
    // The success flag is optional and is left out here.
    QCOMPARE(again.readInteger(QStringLiteral("Negative")), -17);
    QCOMPARE(again.readBool(QStringLiteral("CheckBoxPakChecked"), &ok), true);
    QVERIFY(ok);
    // A stored false and an unreadable value both return false; the flag is what tells them apart.
    QCOMPARE(again.readBool(QStringLiteral("CheckBoxTipChecked"), &ok), false);
    QVERIFY(ok);
}

void TestSettings::unreadableNumbersAreReported()
{
    RegistryKey key = m_store->openKey(kOptionsKey, true);
    QVERIFY(key.writeString(QStringLiteral("Spin"), QStringLiteral("три")));
    // Set to true before each call, so a read that forgets to touch the flag on failure is caught.
    bool ok = true;
    QCOMPARE(key.readInteger(QStringLiteral("Spin"), &ok), 0);
    QVERIFY(!ok);
    ok = true;
    // The same text cannot be read as a boolean either, and the result falls back to false.
    QCOMPARE(key.readBool(QStringLiteral("Spin"), &ok), false);
    QVERIFY(!ok);
    ok = true;
    // For a missing name just the flag is checked, not the returned number.
    key.readInteger(QStringLiteral("Missing"), &ok);
    QVERIFY(!ok);
}

void TestSettings::createdWhenMissing()
{
    RegistryKey key = m_store->openKey(kOptionsKey, true);
    // Reading with a default also writes that default when the value is missing, which the second
    // half of the test relies on.
    QCOMPARE(key.stringOr(QStringLiteral("EditKNZ"), QStringLiteral("1,50")),
             QStringLiteral("1,50"));
    QCOMPARE(key.intOr(QStringLiteral("SpinEditPeriodLikvid"), 7), 7);
    QCOMPARE(key.boolOr(QStringLiteral("CheckBoxPakChecked"), true), true);

    // The defaults are stored now: other defaults no longer apply.
    auto reopened = reopenedFromDisk();
    QVERIFY(reopened);
    RegistryKey again = reopened->openKey(kOptionsKey, false);
    QCOMPARE(again.stringOr(QStringLiteral("EditKNZ"), QStringLiteral("2")),
             QStringLiteral("1,50"));
    // The stored 7 has to win over the new default of 1.
    QCOMPARE(again.intOr(QStringLiteral("SpinEditPeriodLikvid"), 1), 7);
    QCOMPARE(again.boolOr(QStringLiteral("CheckBoxPakChecked"), false), true);
}

void TestSettings::wrongTypeKeepsStoredValue()
{
    RegistryKey key = m_store->openKey(kOptionsKey, true);
    QVERIFY(key.writeString(QStringLiteral("SpinEditCennik"), QStringLiteral("abc")));
    // The text abc is no number, so the default 1 is returned, but unlike with a missing value it
    // is not written back. Otherwise a read with the wrong type would destroy what is stored.
    QCOMPARE(key.intOr(QStringLiteral("SpinEditCennik"), 1), 1);
    QCOMPARE(key.readString(QStringLiteral("SpinEditCennik")), QStringLiteral("abc"));
}

// An invalid key can still be used without harm to the store: reads give an empty result, writes
// return false and defaults are handed back.
void TestSettings::missingKeyWithoutCreateIsInvalid()
{
    RegistryKey key = m_store->openKey(kCatalogueKey, false);
    QVERIFY(!key.isValid());
    QVERIFY(!key.valueExists(QStringLiteral("Edit1")));
    QCOMPARE(key.readString(QStringLiteral("Edit1")), QString());
    QVERIFY(!key.writeString(QStringLiteral("Edit1"), QStringLiteral("x")));
    // The default is returned but cannot be stored here; the next check confirms that asking for
    // it did not create the key.
    QCOMPARE(key.stringOr(QStringLiteral("Edit1"), QStringLiteral("C:\\Dazud.Db\\Db")),
             QStringLiteral("C:\\Dazud.Db\\Db"));
    QVERIFY(!m_store->keyExists(kCatalogueKey));
    // A parent of an existing key exists, a sibling does not.
    QVERIFY(m_store->openKey(kOptionsKey, true).isValid());
    QVERIFY(m_store->openKey(QStringLiteral("Software\\Brindle"), false).isValid());
    QVERIFY(!m_store->openKey(kCatalogueKey, false).isValid());
}

// A key without values must leave a trace in the file, or it would be gone after reopening. That
// trace must not show up in valueNames(), which has to be empty.
void TestSettings::emptyKeySurvivesReopen()
{
    QVERIFY(m_store->openKey(kCatalogueKey, true).isValid());
    auto reopened = reopenedFromDisk();
    QVERIFY(reopened);
    RegistryKey key = reopened->openKey(kCatalogueKey, false);
    QVERIFY(key.isValid());
    QCOMPARE(key.valueNames(), QStringList());
}

void TestSettings::keyPathSpellings_data()
{
    QTest::addColumn<QString>("spelling");

    QTest::newRow("backslashes") << "Software\\Brindle\\Kestrel-2000+\\FormBD";
    QTest::newRow("trailing backslash") << "Software\\Brindle\\Kestrel-2000+\\FormBD\\";
    QTest::newRow("slashes") << "Software/Brindle/Kestrel-2000+/FormBD";
    QTest::newRow("other case") << "SOFTWARE\\brindle\\kestrel-2000+\\formbd";
    QTest::newRow("explicit root")
        << "HKEY_LOCAL_MACHINE\\Software\\Brindle\\Kestrel-2000+\\FormBD";
    QTest::newRow("leading backslash") << "\\Software\\Brindle\\Kestrel-2000+\\FormBD";
}

// The key is created in one spelling and opened in another without the create flag, so it is found
// only if both lead to the same key.
void TestSettings::keyPathSpellings()
{
    QFETCH(QString, spelling);
    QVERIFY(m_store->openKey(kCatalogueKey, true)
                .writeString(QStringLiteral("Edit1"), QStringLiteral("D:\\Ref")));
    RegistryKey key = m_store->openKey(spelling, false);
    QVERIFY(key.isValid());
    QCOMPARE(key.readString(QStringLiteral("Edit1")), QStringLiteral("D:\\Ref"));
    // The path comes back in the spelling used when the key was created, even if it was opened as
    // SOFTWARE\brindle\kestrel-2000+\formbd.
    QCOMPARE(key.path(),
             QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Brindle\\Kestrel-2000+\\FormBD"));
}

// In a path with backslashes a slash belongs to the name, so A/B is one key directly under
// Software, while A\B is B inside A. The two must not meet in the file, although
// keyPathSpellings() also accepts a path that uses slashes as its separators throughout. The
// values 1 and 2 would overwrite each other if they did.
void TestSettings::slashInsideKeyName()
{
    QVERIFY(m_store->openKey(QStringLiteral("Software\\A/B"), true)
                .writeInteger(QStringLiteral("v"), 1));
    QVERIFY(m_store->openKey(QStringLiteral("Software\\A\\B"), true)
                .writeInteger(QStringLiteral("v"), 2));
    auto reopened = reopenedFromDisk();
    QVERIFY(reopened);
    QCOMPARE(
        reopened->openKey(QStringLiteral("Software\\A/B"), false).readInteger(QStringLiteral("v")),
        1);
    QCOMPARE(
        reopened->openKey(QStringLiteral("Software\\A\\B"), false).readInteger(QStringLiteral("v")),
        2);
}

void TestSettings::valueNamesIgnoreCaseButKeepIt()
{
    RegistryKey key = m_store->openKey(kCatalogueKey, true);
    QVERIFY(key.writeString(QStringLiteral("Edit1"), QStringLiteral("first")));
    QVERIFY(key.valueExists(QStringLiteral("EDIT1")));
    QCOMPARE(key.readString(QStringLiteral("edit1")), QStringLiteral("first"));
    QVERIFY(key.writeString(QStringLiteral("EDIT1"), QStringLiteral("second")));
    // Writing EDIT1 replaces the existing value and keeps its first spelling, so there is one name
    // in the list and not two.
    QCOMPARE(key.valueNames(), QStringList{QStringLiteral("Edit1")});
    QCOMPARE(key.readString(QStringLiteral("Edit1")), QStringLiteral("second"));
}

void TestSettings::deleteValueKeepsKey()
{
    RegistryKey key = m_store->openKey(kCatalogueKey, true);
    QVERIFY(key.writeString(QStringLiteral("Edit1"), QStringLiteral("x")));
    // Deleting ignores case as well. The second attempt below returns false because the value is
    // already gone.
    QVERIFY(key.deleteValue(QStringLiteral("edit1")));
    QVERIFY(!key.valueExists(QStringLiteral("Edit1")));
    QVERIFY(!key.deleteValue(QStringLiteral("Edit1")));
    auto reopened = reopenedFromDisk();
    QVERIFY(reopened);
    // Removing the last value leaves an empty key, in the file too.
    QVERIFY(reopened->keyExists(kCatalogueKey));
    QCOMPARE(reopened->openKey(kCatalogueKey, false).valueNames(), QStringList());
}

void TestSettings::deleteKey()
{
    QVERIFY(m_store->openKey(kCatalogueKey, true)
                .writeString(QStringLiteral("Edit1"), QStringLiteral("x")));
    QVERIFY(m_store->openKey(kOptionsKey, true)
                .writeString(QStringLiteral("EditKNZ"), QStringLiteral("1")));
    // Deletes through another spelling; the sibling key must remain, and deleting the same key
    // again reports false.
    QVERIFY(m_store->deleteKey(QStringLiteral("software\\brindle\\kestrel-2000+\\formbd")));
    QVERIFY(!m_store->keyExists(kCatalogueKey));
    QVERIFY(m_store->keyExists(kOptionsKey));
    QVERIFY(!m_store->deleteKey(kCatalogueKey));
}

void TestSettings::failedWriteIsReported()
{
    RegistryKey key = m_store->openKey(kCatalogueKey, true);
    QVERIFY(key.writeString(QStringLiteral("Edit1"), QStringLiteral("x")));
    // A directory where the file should be: no write can succeed, whoever runs the test.
    QVERIFY(QFile::remove(m_store->filePath()));
    QVERIFY(QDir().mkpath(m_store->filePath()));
    // The key was opened while the file could still be written, so the error has to surface in the
    // write itself.
    QVERIFY(!key.writeString(QStringLiteral("Edit1"), QStringLiteral("y")));

    SettingsStore broken(m_store->filePath());
    // Creating a key has to write to the file, so openKey() reports the failure by returning an
    // invalid key.
    QVERIFY(!broken.openKey(kOptionsKey, true).isValid());
}

// The shared store must look at KESTREL_ROOT again on each call to instance(), not just the first.
// Going from a to b and back shows both directions.
void TestSettings::instanceFollowsDataRoot()
{
    const QString rootA = m_dir->path() + QStringLiteral("/a");
    const QString rootB = m_dir->path() + QStringLiteral("/b");
    qputenv("KESTREL_ROOT", rootA.toUtf8());
    QCOMPARE(SettingsStore::instance().filePath(), rootA + QStringLiteral("/registry.ini"));
    QVERIFY(SettingsStore::instance()
                .openKey(kCatalogueKey, true)
                .writeString(QStringLiteral("Edit1"), QStringLiteral("A")));
    QVERIFY(QFileInfo::exists(rootA + QStringLiteral("/registry.ini")));

    qputenv("KESTREL_ROOT", rootB.toUtf8());
    QCOMPARE(SettingsStore::instance().filePath(), rootB + QStringLiteral("/registry.ini"));
    // The key was written under a; finding it here would mean that values from the old root are
    // carried over.
    QVERIFY(!SettingsStore::instance().openKey(kCatalogueKey, false).isValid());

    qputenv("KESTREL_ROOT", rootA.toUtf8());
    QCOMPARE(
        SettingsStore::instance().openKey(kCatalogueKey, false).readString(QStringLiteral("Edit1")),
        QStringLiteral("A"));
}

void TestSettings::preference()
{
    const Preference<QString> basis{kOptionsKey, QStringLiteral("EditOsnov"),
                                    QStringLiteral("выручка за товар (услугу) по накладной №")};
    const Preference<int> seek{kOptionsKey, QStringLiteral("SpinEditSeek"), 1};
    const Preference<bool> pack{kOptionsKey, QStringLiteral("CheckBoxPakChecked"), true};

    // The first read returns the default and stores it, which the direct reads from the key below
    // confirm. Preferences go through the shared instance, not m_store.
    QCOMPARE(basis.value(), basis.def);
    QCOMPARE(seek.value(), 1);
    QCOMPARE(pack.value(), true);
    // Opened without creating, so the key exists here only because the preferences above stored
    // their defaults.
    RegistryKey key = SettingsStore::instance().openKey(kOptionsKey, false);
    QCOMPARE(key.readString(QStringLiteral("EditOsnov")), basis.def);
    QCOMPARE(key.readInteger(QStringLiteral("SpinEditSeek")), 1);

    QVERIFY(basis.set(QStringLiteral("оплата")));
    QVERIFY(seek.set(4));
    QVERIFY(pack.set(false));
    // Each new value differs from its default, so falling back to the default would be noticed.
    QCOMPARE(basis.value(), QStringLiteral("оплата"));
    QCOMPARE(seek.value(), 4);
    QCOMPARE(pack.value(), false);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
