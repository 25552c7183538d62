/*
 * Cross-checks the data module's views and queries against the table definitions they name, so a
 * misspelt table, field, index or master fails here under its component's name. Some slots take
 * their rows from the module's own lists, so a newly added view or query is covered without
 * touching the test. Others compare against hand-written expectations, which catch an entry that
 * is consistent but points to the wrong place. Rows carry only text and the slots look the object
 * up again, so the find functions are exercised too. The slots share no state and can run in any
 * order.
 */
#include "data/tables.h"
#include "data/views.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using kestrel::data::Db;
using kestrel::data::ViewDef;
using kestrel::engine::IndexDef;
using kestrel::engine::TableDef;

Q_DECLARE_METATYPE(kestrel::data::Db)

namespace {

// Field lists are held as one string with semicolons between names. Empty parts are dropped, so an
// empty string gives an empty list and "Kod;NAME;" gives two names. Spaces are not trimmed.
QStringList splitFields(const QString &list)
{
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Position matters but letter case does not: {"KOD"} equals {"Kod"}, while {"A", "B"} differs from
// {"B", "A"}.
bool sameFields(const QStringList &a, const QStringList &b)
{
    // Must come before the loop, which indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// An ordering by fields needs the primary key or an index that starts with those fields.
bool orderHasIndex(const TableDef &t, const QStringList &fields)
{
    // mid() returns fewer items when the key is shorter than the order, and the size check in
    // sameFields then rejects it. Ordering by Kod_Kategorii;NAME against a key of just Kod
    // compares one name with two and goes on to the indexes.
    if (sameFields(t.primaryKey.mid(0, fields.size()), fields))
        return true;
    for (const IndexDef &i : t.indexes) {
        // Only the leading fields count. An index on Kateg, Name serves an order by Kateg or by
        // both, but not an order by Name alone.
        if (sameFields(i.fields.mid(0, fields.size()), fields))
            return true;
    }
    return false;
}

} // namespace

/// Checks the data module's view list against the tables it names and against itself.
class TestViews : public QObject
{
    Q_OBJECT

private slots:
    void view_data()
    {
        QTest::addColumn<QString>("component");
        // One row per view, so one bad view does not hide the results of the others. Two views
        // with the same name would both look up the same string in view(), which is why
        // componentsUnique is needed beside this.
        for (const ViewDef &v : kestrel::data::dataModuleViews())
            QTest::newRow(qPrintable(v.component)) << v.component;
    }
    void view()
    {
        QFETCH(QString, component);
        const ViewDef *v = kestrel::data::findView(component);
        // The QVERIFY and QCOMPARE macros return from the slot on failure, so the pointers checked
        // here and below can be dereferenced on the lines that follow.
        QVERIFY(v);
        const TableDef *t = kestrel::data::findTable(v->db, v->table);
        QVERIFY2(t, qPrintable(kestrel::data::dbName(v->db) + "/" + v->table));
        // Finding the table is not enough: the view must spell its name exactly as the definition
        // does, letter case included.
        QCOMPARE(t->name, v->table);

        // A view names its order by an index or by a field list, never by both. Leaving both empty
        // is allowed.
        QVERIFY2(v->indexName.isEmpty() || v->indexFields.isEmpty(), "two orders at once");
        if (!v->indexName.isEmpty()) {
            bool found = false;
            for (const IndexDef &i : t->indexes)
                found = found || i.name == v->indexName;
            // Index names are compared exactly, so a difference in letter case counts as a missing
            // index.
            QVERIFY2(found, qPrintable("no index " + v->indexName));
        }
        for (const QString &f : splitFields(v->indexFields)) {
            const auto *def = t->field(f);
            QVERIFY2(def, qPrintable("no field " + f));
            // Stricter than orderHasIndex below, which ignores case: the view has to use the
            // definition's own spelling of the field.
            QCOMPARE(def->name, f);
        }
        if (!v->indexFields.isEmpty())
            QVERIFY2(orderHasIndex(*t, splitFields(v->indexFields)), "no index for the order");
        const QStringList order = kestrel::data::orderFieldsOf(*v);
        // Wherever the order comes from, a view must end up with at least one order field. The
        // master link is measured against this list further down.
        QVERIFY(!order.isEmpty());

        // Compares two booleans: a link needs both its master and its fields, or neither. A master
        // without fields gives false against true and fails.
        QCOMPARE(v->masterSource.isEmpty(), v->masterFields.isEmpty());
        // A view without a master is finished here, and its row passes.
        if (v->masterSource.isEmpty())
            return;
        // Catches only a direct link to itself. Longer loops, such as two views following each
        // other, are left to masterChainsEnd.
        QVERIFY2(v->masterSource != v->component, "follows itself");
        const ViewDef *master = kestrel::data::findView(v->masterSource);
        QVERIFY2(master, qPrintable("no master view " + v->masterSource));
        // Master fields belong to the master's table, so they are looked up there, using the
        // master's own database and not the detail view's.
        const TableDef *masterTable = kestrel::data::findTable(master->db, master->table);
        QVERIFY(masterTable);
        const QStringList masterFields = splitFields(v->masterFields);
        for (const QString &f : masterFields) {
            const auto *def = masterTable->field(f);
            QVERIFY2(def, qPrintable("no master field " + f));
        }
        // Each master field needs an order field of the detail to pair with. Naklad_K links Kod of
        // its master to its order field Kod_Klienta, one against one. The order may have more
        // fields than the link.
        QVERIFY2(masterFields.size() <= order.size(), "more master fields than order fields");
    }

    void componentsUnique()
    {
        // One set serves both loops, so a query may not reuse a view's name either. Names go in as
        // lower case, which makes two names differing only in case a duplicate.
        QSet<QString> seen;
        for (const ViewDef &v : kestrel::data::dataModuleViews()) {
            QVERIFY2(!seen.contains(v.component.toLower()), qPrintable(v.component));
            seen.insert(v.component.toLower());
        }
        for (const auto &q : kestrel::data::dataModuleQueries()) {
            QVERIFY2(!seen.contains(q.component.toLower()), qPrintable(q.component));
            seen.insert(q.component.toLower());
        }
    }

    void masterChainsEnd()
    {
        // A view must not follow, through its masters, itself again.
        const int limit = kestrel::data::dataModuleViews().size();
        for (const ViewDef &v : kestrel::data::dataModuleViews()) {
            const ViewDef *at = &v;
            int steps = 0;
            // With N views, a chain that repeats none ends within N steps, even if the last step
            // finds no master, so reaching N + 1 proves a loop. With N = 3 and A and B following
            // each other, the steps go B, A, B, A and stop at 4, which fails. A missing master
            // makes the pointer null and ends the walk; view() reports that case.
            while (at && !at->masterSource.isEmpty() && steps <= limit) {
                at = kestrel::data::findView(at->masterSource);
                ++steps;
            }
            QVERIFY2(steps <= limit, qPrintable(v.component));
        }
    }

    // Fixes the expected links of chosen views by hand. The checks in view() would accept a wrong
    // table or master as long as it exists and fits; these rows would not.
    void declaredLinks_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("masterFields");
        QTest::newRow("Klient_") << "Klient_"
                                 << "Klient_" << QStringList{"NAME"} << ""
                                 << "";
        // A link from many to one: the current Naklad record's Kod_Klienta picks the client by its
        // Kod. Naklad_K below links the other way, from a client to the records that carry its
        // code.
        QTest::newRow("Klient_Nakl") << "Klient_Nakl"
                                     << "Klient_" << QStringList{"Kod"} << "Naklad"
                                     << "Kod_Klienta";
        QTest::newRow("KLIENT_ZakazCar") << "KLIENT_ZakazCar"
                                         << "Klient_" << QStringList{"Kod"} << "ZAKAZCAR"
                                         << "KodKlienta";
        QTest::newRow("Kateg_Nakl") << "Kateg_Nakl"
                                    << "Karteg" << QStringList{"KOD"} << "Karta"
                                    << "Kod_Kategorii";
        QTest::newRow("system") << "system"
                                << "system" << QStringList{"KOdProdavca"} << "REKVIZ"
                                << "KOD";
        QTest::newRow("Box_S") << "Box_S"
                               << "Box" << QStringList{"Kod"} << "Sklad"
                               << "Sklad";
        QTest::newRow("Sertif_Rashod") << "Sertif_Rashod"
                                       << "Sertif" << QStringList{"Kod_Tovar"} << "Rashod"
                                       << "Kod_Tovar1";
        QTest::newRow("Naklad_K") << "Naklad_K"
                                  << "Naklad" << QStringList{"Kod_Klienta"} << "Klient_"
                                  << "Kod";
        QTest::newRow("Naklad_Poruch") << "Naklad_Poruch"
                                       << "Naklad" << QStringList{"KodPoruch"} << "Poruch"
                                       << "Kod";
        // A chain of two links: RASHOD_K follows Naklad_K, which follows Klient_. Changing the
        // middle view affects both rows.
        QTest::newRow("RASHOD_K") << "RASHOD_K"
                                  << "Rashod" << QStringList{"Kod_Nakladnoi"} << "Naklad_K"
                                  << "Kod";
        QTest::newRow("HistorypKlient_") << "HistorypKlient_"
                                         << "HistoryP" << QStringList{"KOD_PLAT"} << "Klient_"
                                         << "Kod";
        QTest::newRow("Sklad_R") << "Sklad_R"
                                 << "Sklad_R" << QStringList{"KodPrihoda"} << "Rashod"
                                 << "Kod";
        QTest::newRow("Dokko") << "Dokko"
                               << "Dok" << QStringList{"Kod"} << "Detailko"
                               << "Nakladnaj";
        QTest::newRow("TableDetail") << "TableDetail"
                                     << "Detail" << QStringList{"Kod"} << "TableSklad"
                                     << "KodPrihoda";
        QTest::newRow("TableSkladR") << "TableSkladR"
                                     << "Sklad" << QStringList{"Kod"} << "Rashod"
                                     << "KodPrihoda";
        // An order of two fields with no master. Both names must come back, in this sequence, for
        // sameFields to accept it.
        QTest::newRow("KartaOborot") << "KartaOborot"
                                     << "Karta" << QStringList{"Kod_Kategorii", "NAME"} << ""
                                     << "";
        QTest::newRow("KMinus") << "KMinus"
                                << "KMinus" << QStringList{"KodKarta"} << "Karta"
                                << "Kod";
        QTest::newRow("KartaDay") << "KartaDay"
                                  << "KartaDay" << QStringList{"Kod"} << "OstatDay"
                                  << "Kod";
        QTest::newRow("DetZakazP") << "DetZakazP"
                                   << "DetZakaz" << QStringList{"Kod_Nakladnoi"} << "ZakazP"
                                   << "Kod";
        QTest::newRow("PokupSh") << "PokupSh"
                                 << "PokupSh" << QStringList{"Menedger"} << "SprCivil_PokupSh"
                                 << "Kod";
        QTest::newRow("SprCar") << "SprCar"
                                << "Car" << QStringList{"TipCar", "Name"} << ""
                                << "";
        QTest::newRow("SprCivilSprCarMen") << "SprCivilSprCarMen"
                                           << "SprCivil" << QStringList{"Kod"} << "SprCar"
                                           << "KodCarMan";
        QTest::newRow("FLOW_RO") << "FLOW_RO"
                                 << "FLOW" << QStringList{"Kod"} << "DokKassa"
                                 << "Kod_Osnovanie";
        QTest::newRow("RS") << "RS"
                            << "RS" << QStringList{"Kod_Klienta"} << "REKVIZ_ZAKAZ"
                            << "KOD";
        // Follows RS, which itself follows REKVIZ_ZAKAZ, so this too is a chain of two links.
        QTest::newRow("BankRS") << "BankRS"
                                << "Bank" << QStringList{"Kod"} << "RS"
                                << "Kod_Bank";
        QTest::newRow("UserAvto") << "UserAvto"
                                  << "User" << QStringList{"Kod"} << "ZAKAZCAR"
                                  << "Operator";
    }
    void declaredLinks()
    {
        QFETCH(QString, component);
        QFETCH(QString, table);
        QFETCH(QStringList, order);
        QFETCH(QString, master);
        QFETCH(QString, masterFields);
        const ViewDef *v = kestrel::data::findView(component);
        QVERIFY(v);
        QCOMPARE(v->table, table);
        // Asks orderFieldsOf instead of reading indexFields, so the row also holds for a view that
        // takes its order from a named index. Case is ignored here, and a failure prints the order
        // actually found.
        QVERIFY2(sameFields(kestrel::data::orderFieldsOf(*v), order),
                 qPrintable(kestrel::data::orderFieldsOf(*v).join(';')));
        // Unlike the order, master names and their field strings must match exactly, letter case
        // included.
        QCOMPARE(v->masterSource, master);
        QCOMPARE(v->masterFields, masterFields);
    }

    void dataSources_data()
    {
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("component");
        QTest::newRow("DSNaklad") << "DSNaklad"
                                  << "Naklad";
        QTest::newRow("DSRashod") << "DSRashod"
                                  << "Rashod";
        QTest::newRow("DSNaklad_K") << "DSNaklad_K"
                                    << "Naklad_K";
        QTest::newRow("DSTableDetail") << "DSTableDetail"
                                       << "TableDetail";
        QTest::newRow("DSTableDetailR") << "DSTableDetailR"
                                        << "TableDetailR";
        QTest::newRow("DSKlient_") << "DSKlient_"
                                   << "Klient_";
        // Only the leading DS goes; the underscore after it belongs to the component name.
        QTest::newRow("DS_S_Tip") << "DS_S_Tip"
                                  << "_S_Tip";
        QTest::newRow("DSFLOW_SPR") << "DSFLOW_SPR"
                                    << "FLOW_SPR";
        // Not a plain removal of the prefix, which would give SCarTip. The lookup must still
        // arrive at S_CarTip.
        QTest::newRow("DSSCarTip") << "DSSCarTip"
                                   << "S_CarTip";
        // A data source may also stand on a query, so the lookup has to cover more than the views.
        QTest::newRow("DSPrais (query)") << "DSPrais"
                                         << "Prais";
        QTest::newRow("DSS_CountrDetail") << "DSS_CountrDetail"
                                          << "S_CountrDetail";
        QTest::newRow("unknown") << "DSNothing"
                                 << "";
        // A component's own name is not a data source name, so it must not be handed back as a
        // match.
        QTest::newRow("no prefix") << "Naklad"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void dataSources()
    {
        QFETCH(QString, dataSource);
        QFETCH(QString, component);
        QCOMPARE(kestrel::data::viewOfDataSource(dataSource), component);
    }

    // Checks only that each name leads to some component; dataSources checks the exact target for
    // a smaller set. Renaming a component without keeping its data source working fails here.
    void namedDataSourcesResolve_data()
    {
        QTest::addColumn<QString>("dataSource");
        const char *names[] = {"DSNaklad",
                               "DSRashod",
                               "DSNaklad_K",
                               "DSHistoryP",
                               "DSHistory",
                               "DSDok",
                               "DSDetail",
                               "DSTableDetail",
                               "DSTableDetailR",
                               "DSKarta",
                               "DSKplus",
                               "DSKMinus",
                               "DSKartaOborot",
                               "DSPrais",
                               "DSKateg",
                               "DSKategTovar",
                               "DSTovar",
                               "DSZakaz",
                               "DSDetZakaz",
                               "DSZDetail",
                               "DSPoruch",
                               "DSNaklad_Poruch",
                               "DSREKVIZ",
                               "DSPorucDok",
                               "DSDokFree",
                               "DSDokPoruc",
                               "DSKlient_",
                               "DSDokKassa",
                               "DSProdCust",
                               "DSZAKAZCAR",
                               "DSSprCar",
                               "DSSCarTip",
                               "DSCI",
                               "DSNDS",
                               "DSS_CountrDetail",
                               "DSNakladMet",
                               "DSSprCivil",
                               "DSTipOrder",
                               "DSBank",
                               "DSS_Sys",
                               "DSS_Status",
                               "DSFLOW_SPR",
                               "DS_S_Tip",
                               "DSTipShet",
                               "DSS_Text",
                               "DSSprCivil_PokupSh",
                               "DSPokupSh",
                               "DSREKVIZPokupSh",
                               "DSKLIENT_PokupShGruz",
                               "DSKlientName_ZDetail"};
        for (const char *n : names)
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void namedDataSourcesResolve()
    {
        QFETCH(QString, dataSource);
        QVERIFY(!kestrel::data::viewOfDataSource(dataSource).isEmpty());
    }

    void queries_data()
    {
        QTest::addColumn<QString>("component");
        // As with the views, each query gets its own row, named by its component.
        for (const auto &q : kestrel::data::dataModuleQueries())
            QTest::newRow(qPrintable(q.component)) << q.component;
    }
    void queries()
    {
        QFETCH(QString, component);
        const auto *q = kestrel::data::findQuery(component);
        QVERIFY(q);
        // Takes the word after the first upper-case FROM as the table, so "SELECT Kod FROM Karta"
        // yields Karta. Further tables in the same statement are not checked. Being static, the
        // pattern is built once for all rows.
        static const QRegularExpression from(QStringLiteral(R"(\bFROM\s+(\w+))"));
        const auto m = from.match(q->sql);
        QVERIFY(m.hasMatch());
        const TableDef *t = kestrel::data::findTable(q->db, m.captured(1));
        QVERIFY2(t, qPrintable(m.captured(1)));
        // Every identifier the query groups by is a field of its table.
        static const QRegularExpression groupBy(
            QStringLiteral(R"(GROUP BY ([\w, ]+?)(?: ORDER|$))"));
        // The capture stops at " ORDER" or at the end of the text. "GROUP BY Kod, Name ORDER BY
        // Name" gives "Kod, Name", which is split at the comma and trimmed before the lookup. A
        // query without a match skips this check.
        if (const auto g = groupBy.match(q->sql); g.hasMatch()) {
            for (const QString &f : g.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                QVERIFY2(t->field(f.trimmed()), qPrintable(f));
        }
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestViews)
#include "tst_views.moc"
