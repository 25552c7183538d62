/*
 * Hashes a password, then verifies typed texts against the resulting string, and checks salting
 * and the refusal of values that are not hashes. The verifying call gets just the typed text and
 * the hash string, with nothing else handed over from the hashing call.
 */
#include "platform/passwordhash.h"

#include <QTest>

using kestrel::platform::PasswordHash;

class TestPasswordHash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void verify_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << "dovn37"
                              << "dovn37" << true;
        QTest::newRow("case matters") << "dovn37"
                                      << "DOVN37" << false;
        // Compared as numbers, 123 and 0123 would be equal; the password has to be compared as
        // text.
        QTest::newRow("leading zero is another text") << "123"
                                                      << "0123" << false;
        QTest::newRow("Cyrillic") << "пароль"
                                  << "пароль" << true;
        QTest::newRow("empty typed") << "x"
                                     << "" << false;
    }
    void verify()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        const QString h = PasswordHash::hash(password);
        QVERIFY(PasswordHash::isHash(h));
        if (password.size() >= 5) // a short text may occur in the hash by chance
            QVERIFY(!h.contains(password));
        QCOMPARE(PasswordHash::verify(typed, h), accepted);
    }
    void saltedAndReadableValuesAreNoHash()
    {
        // The same text must give two different strings, so hashes cannot be compared with each
        // other and a check has to go through verify().
        QVERIFY(PasswordHash::hash("a") != PasswordHash::hash("a"));
        QVERIFY(!PasswordHash::isHash("dovn37"));
        // The typed text equals the stored value here and is still refused, because the stored
        // value is not a hash.
        QVERIFY(!PasswordHash::verify("dovn37", "dovn37"));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
