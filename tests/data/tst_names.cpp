// Every literal view and field name the sources hand to the data module is checked against
// the data model (the table definitions and the view list of src/data, with the calculated
// and lookup fields the data module adds), so a misspelt name fails here, not on a click.
#include "dmfixture.h"
#include "namechecker.h"

#include "data/names.h"
#include "data/tables.h"
#include "data/views.h"
#include "engine/table.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

using kestrel::test::NameChecker;

// The model is built once in initTestCase, which QtTest runs before the other slots, and they only
// read it. One slot applies the checker to the real sources, another feeds it small snippets with
// known mistakes to prove that it notices them, and the last compares the names:: constants with
// the model.
class TestNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyNameInTheSourcesIsInTheModel();
    void aMisspeltNameIsCaught_data();
    void aMisspeltNameIsCaught();
    void generatedConstantsNameTheModel();

private:
    // Field names are stored in lower case, so lookups must lower the name first. View and data
    // source names keep their spelling.
    NameChecker::Model m_model;
};

void TestNames::initTestCase()
{
    using namespace kestrel;
    // Each field goes into the set of its own table and also into anyField, which serves uses
    // where the view behind a variable is not known.
    for (const auto &[db, def] : data::allTables()) {
        QSet<QString> &fields = m_model.tableFields[def->name.toLower()];
        for (const engine::FieldDef &f : def->fields) {
            fields.insert(f.name.toLower());
            m_model.anyField.insert(f.name.toLower());
        }
    }
    // The views as the data module opens them: stored, calculated and lookup fields.
    test::DmFixture f;
    // A failure here ends initTestCase, and QtTest then skips the remaining tests, so none of them
    // runs against a half-built model.
    QVERIFY(f.isValid());
    for (const data::ViewDef &v : data::dataModuleViews()) {
        m_model.views.insert(v.component);
        // A data source is named by putting DS before the component, so DSKartaOborot leads to
        // KartaOborot.
        m_model.dataSources.insert(QStringLiteral("DS") + v.component, v.component);
        // The reference is taken before the table is looked up, so a view that the module has no
        // table for still gets an entry, with an empty field set.
        QSet<QString> &fields = m_model.viewFields[v.component];
        if (const engine::Table *t = f.dm().table(v.component)) {
            for (int i = 0; i < t->fieldCount(); ++i) {
                fields.insert(t->fieldDef(i).name.toLower());
                m_model.anyField.insert(t->fieldDef(i).name.toLower());
            }
        }
    }
    // Queries contribute only their data source names; their fields are not added to the model.
    for (const data::QueryDef &q : data::dataModuleQueries())
        m_model.dataSources.insert(QStringLiteral("DS") + q.component, q.component);
    // This name does not follow the rule: DS plus S_CarTip would give DSS_CarTip, so the pair is
    // entered by hand.
    m_model.dataSources.insert(QStringLiteral("DSSCarTip"), QStringLiteral("S_CarTip"));
}

void TestNames::everyNameInTheSourcesIsInTheModel()
{
    // All texts are read before any is checked. A field added in one file may be used in another,
    // so the checker has to learn from every file first or it could report valid names.
    QHash<QString, QString> sources;
    QDirIterator it(QStringLiteral(KESTREL_SOURCE_DIR),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // Cuts off the source directory and the slash after it, so messages carry relative paths.
        sources.insert(path.mid(QStringLiteral(KESTREL_SOURCE_DIR).size() + 1),
                       QString::fromUtf8(file.readAll()));
    }
    QVERIFY(!sources.isEmpty());
    NameChecker checker(m_model);
    for (const QString &text : std::as_const(sources))
        checker.learnAddedFields(text);
    QStringList problems, left;
    int uses = 0, resolved = 0, views = 0;
    for (auto s = sources.cbegin(); s != sources.cend(); ++s) {
        // The counters are read straight after each check and summed here, so they have to
        // describe the file just checked and not a running total.
        problems << checker.check(s.key(), s.value());
        uses += checker.fieldUses();
        resolved += checker.resolvedFieldUses();
        views += checker.viewUses();
        if (checker.fieldUses() + checker.viewUses() > 0)
            left << QStringLiteral("  %1: %2 view, %3 field")
                        .arg(s.key())
                        .arg(checker.viewUses())
                        .arg(checker.fieldUses());
    }
    // QHash gives no fixed order, so both lists are sorted to keep the output the same from run to
    // run.
    problems.sort();
    left.sort();
    // What is still named by a literal rather than by a names:: constant, file by file.
    qInfo("%d literal view uses and %d literal field uses (%d of them checked against their own "
          "view) left in %d files:\n%s",
          views, uses, resolved, int(left.size()), qPrintable(left.join(u'\n')));
    // Only problems fail the test. The remaining literals are merely reported above, and all
    // problems are shown together instead of stopping at the first.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestNames::aMisspeltNameIsCaught_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("problems");

    // The control row: correct names reached through a variable, a data source, a chained call and
    // locate must give no message.
    QTest::newRow("names spelt right")
        << R"src(engine::Table *t = m_dm.table(QStringLiteral("Tovar"));
              t->fieldByName(QStringLiteral("Cena1")).asFloat();
              m_dm->source(QStringLiteral("DSKartaOborot"));
              dm.table("Naklad")->fieldByName("SumSkid");
              clients->locate(QStringLiteral("NAME"), text);)src"
        << QStringList();
    QTest::newRow("view") << R"src(engine::Table *t = m_dm.table(QStringLiteral("Tovr"));)src"
                          << QStringList{"x.cpp:1: view \"Tovr\" is not in the data model"};
    QTest::newRow("view of a data source")
        << R"src(m_dm.sourceOf(QStringLiteral("KategTovr"));)src"
        << QStringList{"x.cpp:1: view \"KategTovr\" is not in the data model"};
    QTest::newRow("data source")
        << R"src(nav->setDataSource(m_dm->source(QStringLiteral("DSKartaOborto")));)src"
        << QStringList{"x.cpp:1: data source \"DSKartaOborto\" is not in the data model"};
    // The message names the variable, not the view it holds, and points at the second line of the
    // snippet, where the field is used. The checker therefore has to carry the assignment over
    // from the first line.
    QTest::newRow("field of a view held by a variable")
        << "engine::Table *t = m_dm.table(QStringLiteral(\"Tovar\"));\n"
           "t->fieldByName(QStringLiteral(\"Cena11\")).asFloat();"
        << QStringList{"x.cpp:2: field \"Cena11\" is not a field of t"};
    // Cena1 exists, but in Tovar. Since k is known to hold Klient_, being a field of some other
    // table is not enough.
    QTest::newRow("field of another view")
        << "Table *k = dm.table(QStringLiteral(\"Klient_\"));\n"
           "k->fieldByName(QStringLiteral(\"Cena1\"));"
        << QStringList{"x.cpp:2: field \"Cena1\" is not a field of k"};
    QTest::newRow("field of a chained view")
        << R"src(dm.table(QStringLiteral("Naklad"))->fieldByName(QStringLiteral("SumSkidd"));)src"
        << QStringList{"x.cpp:1: field \"SumSkidd\" is not a field of Naklad"};
    // The variable is tied to a table by setTableName, and the .DB ending must not prevent the
    // match with Tovar.
    QTest::newRow("field of a private view over a table")
        << "tovar.setTableName(QStringLiteral(\"Tovar.DB\"));\n"
           "tovar.fieldByName(QStringLiteral(\"Cena9\")).setValue(1);"
        << QStringList{"x.cpp:2: field \"Cena9\" is not a field of tovar"};
    // A locate may list several fields separated by semicolons. Each is checked by itself, so NAME
    // passes and only INNN is reported.
    QTest::newRow("field of a locate")
        << "Table *c = m_dm.table(QStringLiteral(\"Klient_\"));\n"
           "c->locate(QStringLiteral(\"NAME;INNN\"), values);"
        << QStringList{"x.cpp:2: field \"INNN\" is not a field of c"};
    // Nothing tells what row holds, so the name is looked for in the whole model, and the message
    // is worded differently.
    QTest::newRow("field of an unknown view")
        << R"src(row.fieldByName(QStringLiteral("Kod_Tovra")).value();)src"
        << QStringList{"x.cpp:1: field \"Kod_Tovra\" is in no table of the data model"};
    QTest::newRow("field of a view named by its constant")
        << "engine::Table *t = m_dm.table(names::view::Tovar);\n"
           "t->fieldByName(QStringLiteral(\"Cena11\")).asFloat();\n"
           "dm.table(names::view::Naklad)->fieldByName(QStringLiteral(\"SumSkidd\"));"
        << QStringList{"x.cpp:2: field \"Cena11\" is not a field of t",
                       "x.cpp:3: field \"SumSkidd\" is not a field of Naklad"};
    // Cena1 is no field of Klient_, so a checker that still tied t to the first line would report
    // it. The parameter makes t unknown, and the name passes because Tovar has such a field.
    QTest::newRow("a parameter forgets what the name held")
        << "Table *t = table(QStringLiteral(\"Klient_\"));\n"
           "void f(Table &t) { t.fieldByName(QStringLiteral(\"Cena1\")); }"
        << QStringList();
}

void TestNames::aMisspeltNameIsCaught()
{
    QFETCH(QString, source);
    QFETCH(QStringList, problems);
    // A new checker for each row keeps the variables of one snippet from affecting the next.
    NameChecker checker(m_model);
    // The lists are compared whole and in order, so an extra message fails the row just as a
    // missing one does.
    QCOMPARE(checker.check(QStringLiteral("x.cpp"), source), problems);
}

void TestNames::generatedConstantsNameTheModel()
{
    // A misspelt constant does not compile; these are the texts the constants stand for.
    using namespace kestrel::data;
    QCOMPARE(names::view::KartaOborot, QStringLiteral("KartaOborot"));
    QCOMPARE(names::field::Tovar::Cena1, QStringLiteral("Cena1"));
    QVERIFY(findView(names::view::Klient_Nakl));
    // A view's name may differ from its table's: Tovar_R is a view over Tovar.
    QCOMPARE(findView(names::view::Tovar_R)->table, QStringLiteral("Tovar"));
    QVERIFY(findTable(Db::Vado, QStringLiteral("Tovar"))->field(names::field::Tovar::Kateg_Tovara));
    // The constant is lowered because the model's field sets hold lower-case names.
    QVERIFY(m_model.viewFields.value(names::view::Naklad)
                .contains(names::field::Naklad::SumSkid.toLower()));
}

QTEST_GUILESS_MAIN(TestNames)
#include "tst_names.moc"
