/*
 * Checks that a Table ordered by name pages and locates rows when the names are awkward to decode
 * or compare. The paging test takes the expected row order from one SQL query, then walks the
 * table page by page with a Bookmark and compares the two lists. The prefix test checks which row
 * locate leaves current. Each data row fills an EngineFixture of its own.
 */
#include "fixture.h"

using namespace kestrel;
using namespace kestrel::engine;
using kestrel::test::EngineFixture;

// Names as an old import left them: bytes that are not UTF-8, characters above U+FFFF.
class TestText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void invalidUtf8PagesInNameOrder_data();
    void invalidUtf8PagesInNameOrder();
    void prefixFindsCharactersAboveBmp_data();
    void prefixFindsCharactersAboveBmp();
};

void TestText::invalidUtf8PagesInNameOrder_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("pageSize");
    QTest::newRow("forward, pages of 1") << true << 1;
    QTest::newRow("forward, pages of 3") << true << 3;
    QTest::newRow("backward, pages of 2") << false << 2;
}

void TestText::invalidUtf8PagesInNameOrder()
{
    QFETCH(bool, forward);
    QFETCH(int, pageSize);
    EngineFixture fx;
    if (fx.onServer())
        QSKIP("the server refuses text that is not UTF-8: only a file store can hold it");
    fx.createGoods();
    // Bytes that decode to replacement characters, mixed among ordinary names that sort
    // around them.
    const QList<QByteArray> names = {"Abc",          "Ab\xC0\xAF",     "Ab\xFF",     "Ab\xFE\x01",
                                     "\xD0\x90\xFF", "\xD0\x90",       "\xD0\x91",   "Zed",
                                     "\x80\x80",     "Ab\xEF\xBF\xBD", "Ab\xC3\x28", "Ab\xFF\xFF"};
    // Bound as a QByteArray because a QString would already have turned the bad bytes into U+FFFD
    // before they reached the store.
    for (const QByteArray &n : names)
        QVERIFY(fx.conn->exec("INSERT INTO Tovar (Name) VALUES (CAST(? AS TEXT))", {n}).ok());
    QList<qint64> expected;
    // The row id settles ties: "Ab\xFF" and "Ab\xEF\xBF\xBD" both decode to "Ab" plus U+FFFD. It
    // follows the direction of the name, as arg fills both %1, so the backward order is the exact
    // reverse.
    const auto rows = fx.conn->select(
        QStringLiteral("SELECT rowid FROM Tovar ORDER BY Name COLLATE UNOCASE %1, rowid %1")
            .arg(forward ? "ASC" : "DESC"));
    QVERIFY(rows.ok());
    for (const auto &r : *rows)
        expected.append(r.value(0).toLongLong());

    auto t = fx.open("Name");
    QList<qint64> walked;
    Bookmark at;
    // A page starts beyond the bookmarked row, so the backward walk must record the last row
    // itself. The forward walk begins at a default Bookmark and gets the first row from its first
    // page.
    if (!forward) {
        QVERIFY(t->last().ok());
        at = t->bookmark();
        walked.append(at.rowId);
    }
    // Twelve names in pages of 1 need thirteen turns, the last one empty. The limit ends a walk
    // that stops advancing.
    for (int guard = 0; guard < 100; ++guard) {
        const QList<Record> page = t->page(at, pageSize, forward);
        if (page.isEmpty())
            break;
        // A backward page comes in view order: walk it from its end.
        for (int i = 0; i < page.size(); ++i)
            walked.append(page[forward ? i : page.size() - 1 - i].rowId);
        at = Bookmark{forward ? page.last().rowId : page.first().rowId};
    }
    QCOMPARE(walked, expected);
}

void TestText::prefixFindsCharactersAboveBmp_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QString>("found");
    const QString g = QString::fromUcs4(U"\U00010000", 1); // the first character past U+FFFF
    const QString h = QString::fromUcs4(U"\U0001F600", 1);
    // U+10000 sorts after U+FFFF by code point, so a search range closed at the prefix plus U+FFFF
    // would miss this name.
    QTest::newRow("name ending past U+FFFF, any case") << "чай " << true << u"Чай "_qs + g;
    QTest::newRow("prefix holding U+10000, any case") << g << true << g + u"ab"_qs;
    QTest::newRow("prefix holding U+10000, exact case") << g + u"a"_qs << false << g + u"ab"_qs;
    QTest::newRow("emoji then text, exact case") << h + u"Д"_qs << false << h + u"Дом"_qs;
}

void TestText::prefixFindsCharactersAboveBmp()
{
    QFETCH(QString, prefix);
    QFETCH(bool, caseInsensitive);
    QFETCH(QString, found);
    EngineFixture fx;
    fx.createGoods();
    const QString g = QString::fromUcs4(U"\U00010000", 1);
    const QString h = QString::fromUcs4(U"\U0001F600", 1);
    for (const QString &n : QStringList{u"Чай "_qs + g, g + u"ab"_qs, h + u"Дом"_qs, u"Яблоко"_qs})
        fx.addGoods(n, 1, 1, 1);
    auto t = fx.open("Name");
    Table::LocateOptions o = Table::PartialKey;
    if (caseInsensitive)
        o |= Table::CaseInsensitive;
    QVERIFY(t->locate("Name", prefix, o));
    QCOMPARE(t->fieldByName("Name").asString(), found);
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
