/*
 * Creates a standard installation, opens a data module on it and offers small helpers that work
 * through the module's tables. The constructor only warns when connecting fails, so a broken
 * set-up shows up later in the tests. `addUser` leaves its new row current, and `journal` moves
 * the cursor of the journal table.
 */
#include "salesfixture.h"

#include "../support/verifyok.h"
#include "engine/table.h"

#include <QtTest>

namespace kestrel::test {

SalesFixture::SalesFixture()
{
    // The databases have to exist before the module connects to them.
    m_installation.createStandard();
    m_dm = std::make_unique<data::DataModule>();
    if (Status s = m_dm->connectDatabases(Installation::workingDir(), Installation::referenceDir());
        !s)
        qWarning("connect: %s", qPrintable(s.error()));
    m_dm->openAll(nullptr, 1);
}

SalesFixture::~SalesFixture()
{
    // Closes the module while the installation still stands.
    m_dm.reset();
}

int SalesFixture::addUser(const QString &name, const QString &access)
{
    engine::Table *user = m_dm->table(QStringLiteral("User"));
    if (!user || !user->append())
        return 0;
    if (!CHECKED_OK(user->fieldByName(QStringLiteral("Name")).setValue(name)) ||
        !CHECKED_OK(user->fieldByName(QStringLiteral("XFile")).setValue(access)) || !user->post()) {
        // Drops the half-filled row; the caller gets 0 for no user.
        user->cancel();
        return 0;
    }
    return int(user->fieldByName(QStringLiteral("Kod")).asInteger());
}

void SalesFixture::addFirm(const QString &name)
{
    engine::Table *rekviz = m_dm->table(QStringLiteral("REKVIZ"));
    QVERIFY(rekviz);
    QVERIFY(rekviz->append());
    QVERIFY(rekviz->fieldByName(QStringLiteral("NAME")).setValue(name));
    QVERIFY(rekviz->post());
}

QStringList SalesFixture::journal()
{
    QStringList rows;
    engine::Table *gurnal = m_dm->table(QStringLiteral("Gurnal"));
    if (!gurnal)
        return rows;
    // Loads rows written past this view.
    if (!CHECKED_OK(gurnal->refresh()))
        return rows;
    if (gurnal->isEmpty())
        return rows;
    for (Status s = gurnal->first(); s && !gurnal->eof(); s = gurnal->next())
        rows << gurnal->fieldByName(QStringLiteral("InfoOld")).asString();
    return rows;
}

} // namespace kestrel::test
