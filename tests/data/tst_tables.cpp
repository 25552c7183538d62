/*
 * Checks the table definitions in two ways. The first tests run once for each table of each
 * database and hold general rules: keys, field names and sizes, indexes, and types that survive
 * being stored. The others pin down single facts by name, such as which database a table is in,
 * which fields an index covers, or the type of a field. The definitions are read as plain data, so
 * no store is opened. A new table is picked up by the general tests without a change here.
 */
#include "data/tables.h"

#include <QSet>
#include <QTest>

using kestrel::data::Db;
using kestrel::engine::FieldDef;
using kestrel::engine::FieldType;
using kestrel::engine::IndexDef;
using kestrel::engine::TableDef;

// Test columns are stored as QVariant, so both enums must be declared as metatypes before
// addColumn or QFETCH uses them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(kestrel::data::Db)
Q_DECLARE_METATYPE(kestrel::engine::FieldType)

namespace {

// Joins the two into a row name such as Vado/Klient_. The table name alone would not tell BOX of
// the catalogue from Box of the references.
QString rowName(Db db, const QString &table)
{
    return kestrel::data::dbName(db) + QLatin1Char('/') + table;
}

// Gives an empty definition when the table is missing, because the QVERIFY macros can only be used
// in functions that return nothing. Callers that must notice a miss check for a name, a field or a
// list that is not empty.
const TableDef &tableOrFail(Db db, const QString &name)
{
    // It is returned by reference and so has to outlive the call.
    static const TableDef none;
    const TableDef *t = kestrel::data::findTable(db, name);
    return t ? *t : none;
}

} // namespace

/// Checks the table definitions of every database against the data model's rules.
class TestTables : public QObject
{
    Q_OBJECT

private:
    // Supplies the rows for the four tests that run over all tables. It is not a slot, so Qt Test
    // does not run it as a test itself.
    void everyTable()
    {
        QTest::addColumn<Db>("db");
        QTest::addColumn<QString>("table");
        for (const auto &[db, t] : kestrel::data::allTables())
            QTest::newRow(qPrintable(rowName(db, t->name))) << db << t->name;
    }

private slots:
    void primaryKey_data() { everyTable(); }
    // Proves that a table has exactly one auto-increment field and that this field alone is its
    // key.
    void primaryKey()
    {
        QFETCH(Db, db);
        QFETCH(QString, table);
        const TableDef &t = tableOrFail(db, table);
        // An empty key would let the loop below pass without a check.
        QVERIFY(!t.primaryKey.isEmpty());
        for (const QString &f : t.primaryKey)
            QVERIFY2(t.field(f), qPrintable(f));
        // The engine numbers an auto-increment field on insert and keys the table by it.
        int autoIncs = 0;
        for (const FieldDef &f : t.fields) {
            if (f.type == FieldType::AutoInc) {
                ++autoIncs;
                // The comparison with a list of one also rules out a key of several fields that
                // merely includes this one.
                QCOMPARE(t.primaryKey, QStringList{f.name});
            }
        }
        // The loop accepts a table without an auto-increment field, so the count has to catch it.
        QCOMPARE(autoIncs, 1);
    }

    void fields_data() { everyTable(); }
    // Holds the rules for field names and sizes within one table.
    void fields()
    {
        QFETCH(Db, db);
        QFETCH(QString, table);
        const TableDef &t = tableOrFail(db, table);
        QVERIFY(!t.fields.isEmpty());
        QSet<QString> seen;
        for (const FieldDef &f : t.fields) {
            QVERIFY2(!f.name.isEmpty(), "field without a name");
            // Names are compared in lower case, since SQL does not tell Name and NAME apart as
            // columns.
            const QString key = f.name.toLower();
            QVERIFY2(!seen.contains(key), qPrintable("duplicate field " + f.name));
            seen.insert(key);
            // For a string the size is its length, from 1 to 255, as with the 200 of Klient_.NAME.
            // Bcd is left out of the check, and other types must say 0, so a length given to a
            // number or a memo is caught.
            if (f.type == FieldType::String)
                QVERIFY2(f.size > 0 && f.size <= 255, qPrintable(f.name));
            else if (f.type != FieldType::Bcd)
                QVERIFY2(f.size == 0, qPrintable(f.name));
        }
    }

    void indexes_data() { everyTable(); }
    // Holds the rules for indexes: a name, at least one field, and only fields that the table has.
    void indexes()
    {
        QFETCH(Db, db);
        QFETCH(QString, table);
        const TableDef &t = tableOrFail(db, table);
        // The set is new for each table, because names need to be unique only there: Dok and RS
        // both have a KodKlienta.
        QSet<QString> names;
        for (const IndexDef &index : t.indexes) {
            QVERIFY(!index.name.isEmpty());
            const QString key = index.name.toLower();
            QVERIFY2(!names.contains(key), qPrintable("duplicate index " + index.name));
            names.insert(key);
            QVERIFY2(!index.fields.isEmpty(), qPrintable(index.name));
            // The message gives index and field, as one index may cover several fields.
            for (const QString &f : index.fields)
                QVERIFY2(t.field(f), qPrintable(index.name + ": " + f));
        }
    }

    void storedTypesRoundTrip_data() { everyTable(); }
    void storedTypesRoundTrip()
    {
        // Every field must come back with its type and size from the column type it is stored as.
        QFETCH(Db, db);
        QFETCH(QString, table);
        const TableDef &t = tableOrFail(db, table);
        for (const FieldDef &f : t.fields) {
            // The key flag is passed beside the type text, as the function needs to know whether
            // the column is a key. By the rule checked in primaryKey, that is the auto-increment
            // field.
            const bool key = t.primaryKey.contains(f.name);
            const FieldDef back =
                kestrel::engine::fieldFromSqlType(f.name, kestrel::engine::sqlTypeName(f), key);
            QVERIFY2(back.type == f.type, qPrintable(f.name));
            // The reading function gets only a name, a type text and the key flag, so the length
            // of a string has to be part of the type text.
            QCOMPARE(back.size, f.size);
        }
    }

    // Names must be unique within a database, not across them: BOX and Box live in two different
    // ones.
    void tableNamesUnique()
    {
        // The databases are listed by hand, so a new one has to be added here to be covered.
        for (Db db : {Db::Catalogue, Db::Vado, Db::Vespera, Db::BuhBRD, Db::Account}) {
            QSet<QString> seen;
            for (const TableDef &t : kestrel::data::tablesOf(db)) {
                QVERIFY2(!seen.contains(t.name.toLower()), qPrintable(rowName(db, t.name)));
                seen.insert(t.name.toLower());
            }
        }
    }

    // Each row names a table and the one database it has to be in.
    void placement_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Db>("db");
        QTest::newRow("BOX") << "BOX" << Db::Catalogue;
        QTest::newRow("Klient_") << "Klient_" << Db::Vado;
        // Differs from the first row only in case, yet it is a different table in a different
        // database.
        QTest::newRow("Box") << "Box" << Db::Vado;
        QTest::newRow("Gurnal") << "Gurnal" << Db::Vado;
        QTest::newRow("Naklad") << "Naklad" << Db::Vespera;
        QTest::newRow("ProdCust") << "ProdCust" << Db::Vespera;
        QTest::newRow("Karta") << "Karta" << Db::Vespera;
        QTest::newRow("Molekula") << "Molekula" << Db::Vespera;
        QTest::newRow("Zakaz") << "Zakaz" << Db::Vespera;
        QTest::newRow("ZDetail") << "ZDetail" << Db::Vespera;
        QTest::newRow("Dogovor") << "Dogovor" << Db::Vado;
        QTest::newRow("ZAKAZCAR") << "ZAKAZCAR" << Db::Vado;
        QTest::newRow("S_Garag") << "S_Garag" << Db::Vado;
        QTest::newRow("DataCar") << "DataCar" << Db::Vado;
        QTest::newRow("DokKassa") << "DokKassa" << Db::BuhBRD;
        QTest::newRow("SprCivil") << "SprCivil" << Db::BuhBRD;
        QTest::newRow("S_Locale") << "S_Locale" << Db::BuhBRD;
        QTest::newRow("FLOW") << "FLOW" << Db::Account;
        QTest::newRow("User") << "User" << Db::Account;
        QTest::newRow("PassMod") << "PassMod" << Db::Account;
    }
    // Searches all databases, not just the expected one. A second copy of a table elsewhere
    // therefore fails, as does a table that was moved.
    void placement()
    {
        QFETCH(QString, table);
        QFETCH(Db, db);
        int found = 0;
        for (const auto &[where, t] : kestrel::data::allTables()) {
            // Case is ignored, so a copy spelt differently is found too.
            if (t->name.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            // Box and BOX are one table name in two places: the catalogue and the references.
            if (table.compare(QLatin1String("box"), Qt::CaseInsensitive) == 0 && where != db)
                continue;
            // A table in the wrong database stops the test here; one that is nowhere leaves the
            // count at 0.
            QCOMPARE(where, db);
            ++found;
        }
        QCOMPARE(found, 1);
    }

    // Fixes the names of indexes together with the fields they cover. The names follow no single
    // pattern and often differ from the field, so they have to be copied exactly, including case
    // and a trailing underscore.
    void namedIndexes_data()
    {
        QTest::addColumn<Db>("db");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("fields");
        const Db V = Db::Vado, W = Db::Vespera, A = Db::Account;
        QTest::newRow("Tovar Name_") << V << "Tovar"
                                     << "Name_" << QStringList{"Name"};
        QTest::newRow("Tovar Kateg") << V << "Tovar"
                                     << "Kateg" << QStringList{"Kateg_Tovara"};
        QTest::newRow("system prodavec") << V << "system"
                                         << "prodavec" << QStringList{"KOdProdavca"};
        QTest::newRow("Pict P") << V << "Pict"
                                << "P" << QStringList{"Kod_Prodavca"};
        QTest::newRow("Sertif KodTovar") << V << "Sertif"
                                         << "KodTovar" << QStringList{"Kod_Tovar"};
        QTest::newRow("garant KodFirm_") << V << "garant"
                                         << "KodFirm_" << QStringList{"KodFirm"};
        QTest::newRow("Naklad KodKlient") << W << "Naklad"
                                          << "KodKlient" << QStringList{"Kod_Klienta"};
        QTest::newRow("Naklad KodProdavca") << W << "Naklad"
                                            << "KodProdavca" << QStringList{"Kod_Prodavca"};
        QTest::newRow("Naklad KPoruch") << W << "Naklad"
                                        << "KPoruch" << QStringList{"KodPoruch"};
        QTest::newRow("Rashod Kod_Naklad") << W << "Rashod"
                                           << "Kod_Naklad" << QStringList{"Kod_Nakladnoi"};
        QTest::newRow("Rashod KodPrihoda_") << W << "Rashod"
                                            << "KodPrihoda_" << QStringList{"KodPrihoda"};
        QTest::newRow("HistoryP KodSheta") << W << "HistoryP"
                                           << "KodSheta" << QStringList{"KOD_SHETA"};
        QTest::newRow("HistoryP KodPlat") << W << "HistoryP"
                                          << "KodPlat" << QStringList{"KOD_PLAT"};
        QTest::newRow("PS KodShet") << W << "PS"
                                    << "KodShet" << QStringList{"Kod_Shet"};
        // The index is spelt Kpd_Prihoda but covers KodPrihoda. Sklad below has the same pair,
        // while Rashod and Karta name theirs differently.
        QTest::newRow("Sklad_R Kpd_Prihoda") << W << "Sklad_R"
                                             << "Kpd_Prihoda" << QStringList{"KodPrihoda"};
        QTest::newRow("Poruch KodProdavca") << W << "Poruch"
                                            << "KodProdavca" << QStringList{"Kod_Prodavca"};
        // Naklad is the name of an index here, not the table of invoices, and the field it covers
        // is Nakladnaj.
        QTest::newRow("ProdCust Naklad") << W << "ProdCust"
                                         << "Naklad" << QStringList{"Nakladnaj"};
        QTest::newRow("Dok KodKlienta") << W << "Dok"
                                        << "KodKlienta" << QStringList{"Kod_Klienta"};
        QTest::newRow("Dok data_") << W << "Dok"
                                   << "data_" << QStringList{"Data"};
        // The field is Nakladnaj, as in ProdCust, whereas Rashod, DetZakaz and ZDetail use
        // Kod_Nakladnoi.
        QTest::newRow("Detail KodDok") << W << "Detail"
                                       << "KodDok" << QStringList{"Nakladnaj"};
        QTest::newRow("Sklad Kpd_Prihoda") << W << "Sklad"
                                           << "Kpd_Prihoda" << QStringList{"KodPrihoda"};
        QTest::newRow("Karta kodprihoda_") << W << "Karta"
                                           << "kodprihoda_" << QStringList{"KodPrihoda"};
        // Kod_ here and kod_ in the next row differ in case, though both cover KodKarta. In
        // KartaDay the name kod_ stands for the field Kod.
        QTest::newRow("Kplus Kod_") << W << "Kplus"
                                    << "Kod_" << QStringList{"KodKarta"};
        QTest::newRow("KMinus kod_") << W << "KMinus"
                                     << "kod_" << QStringList{"KodKarta"};
        QTest::newRow("History KodPlat") << W << "History"
                                         << "KodPlat" << QStringList{"KOD_PLAT"};
        QTest::newRow("PSDok KodShet") << W << "PSDok"
                                       << "KodShet" << QStringList{"Kod_Shet"};
        QTest::newRow("KartaDay kod_") << W << "KartaDay"
                                       << "kod_" << QStringList{"Kod"};
        QTest::newRow("Atom KodNewTovara_") << W << "Atom"
                                            << "KodNewTovara_" << QStringList{"KodNewTovara"};
        QTest::newRow("Molekula KodNewTovara_") << W << "Molekula"
                                                << "KodNewTovara_" << QStringList{"KodNewTovara"};
        QTest::newRow("Zakaz Kodklient") << W << "Zakaz"
                                         << "Kodklient" << QStringList{"Kod_Klienta"};
        QTest::newRow("DetZakaz kod_naklad") << W << "DetZakaz"
                                             << "kod_naklad" << QStringList{"Kod_Nakladnoi"};
        // Men covers the field Menedger, so the index name cannot be derived from the field.
        QTest::newRow("PokupSh Men") << W << "PokupSh"
                                     << "Men" << QStringList{"Menedger"};
        QTest::newRow("ZDetail Kod_Nakladnoi_") << W << "ZDetail"
                                                << "Kod_Nakladnoi_" << QStringList{"Kod_Nakladnoi"};
        QTest::newRow("Dogovor kodklienta_") << V << "Dogovor"
                                             << "kodklienta_" << QStringList{"KodKlienta"};
        QTest::newRow("ZAKAZCAR kodklienta_") << V << "ZAKAZCAR"
                                              << "kodklienta_" << QStringList{"KodKlienta"};
        QTest::newRow("RS KodKlienta") << A << "RS"
                                       << "KodKlienta" << QStringList{"Kod_Klienta"};
    }
    // Finds the index by its exact name and compares the fields it covers.
    void namedIndexes()
    {
        QFETCH(Db, db);
        QFETCH(QString, table);
        QFETCH(QString, index);
        QFETCH(QStringList, fields);
        const TableDef &t = tableOrFail(db, table);
        // Separates a missing table from a missing index; with the empty definition both would
        // fail at the index check.
        QVERIFY2(!t.name.isEmpty(), qPrintable(rowName(db, table)));
        const IndexDef *found = nullptr;
        for (const IndexDef &i : t.indexes) {
            // The comparison respects case, unlike the lookup of tables, so kod_ would not be
            // found as Kod_.
            if (i.name == index)
                found = &i;
        }
        QVERIFY2(found, qPrintable(index));
        // The whole list is compared, so an extra field or another order fails too.
        QCOMPARE(found->fields, fields);
    }

    // Samples fields of the five databases and of each kind of type used below. A size of 0 goes
    // with types other than strings.
    void fieldTypes_data()
    {
        QTest::addColumn<Db>("db");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<int>("size");
        const Db C = Db::Catalogue, V = Db::Vado, W = Db::Vespera, B = Db::BuhBRD, A = Db::Account;
        QTest::newRow("BOX.Dir") << C << "BOX"
                                 << "Dir" << FieldType::String << 255;
        QTest::newRow("Klient_.NAME") << V << "Klient_"
                                      << "NAME" << FieldType::String << 200;
        QTest::newRow("Klient_.Www") << V << "Klient_"
                                     << "Www" << FieldType::String << 155;
        QTest::newRow("Klient_.Tip") << V << "Klient_"
                                     << "Tip" << FieldType::SmallInt << 0;
        QTest::newRow("Klient_.PRICE") << V << "Klient_"
                                       << "PRICE" << FieldType::Memo << 0;
        QTest::newRow("Tovar.Check") << V << "Tovar"
                                     << "Check" << FieldType::Logical << 0;
        QTest::newRow("system.Sum_User") << V << "system"
                                         << "Sum_User" << FieldType::Money << 0;
        QTest::newRow("Pict.Pick") << V << "Pict"
                                   << "Pick" << FieldType::Graphic << 0;
        // The name speaks of date and time, but the type is a date alone.
        QTest::newRow("Gurnal.DateTimeOpen") << V << "Gurnal"
                                             << "DateTimeOpen" << FieldType::Date << 0;
        QTest::newRow("Naklad.SumSkid") << W << "Naklad"
                                        << "SumSkid" << FieldType::Float << 0;
        QTest::newRow("Naklad.Dohod") << W << "Naklad"
                                      << "Dohod" << FieldType::Money << 0;
        // This code is a SmallInt, while the auto-increment codes and Float codes in other rows
        // have other types.
        QTest::newRow("Naklad.Kod_GruzPol") << W << "Naklad"
                                            << "Kod_GruzPol" << FieldType::SmallInt << 0;
        QTest::newRow("Rashod.Time_") << W << "Rashod"
                                      << "Time_" << FieldType::Time << 0;
        QTest::newRow("Sklad.Kod") << W << "Sklad"
                                   << "Kod" << FieldType::AutoInc << 0;
        QTest::newRow("Karta.NAME") << W << "Karta"
                                    << "NAME" << FieldType::String << 255;
        // The same field name as in Karta, with 40 characters instead of 255, so a name read from
        // a card may not fit.
        QTest::newRow("KartaDay.NAME") << W << "KartaDay"
                                       << "NAME" << FieldType::String << 40;
        // In KartaDay the field Kod is a Float with an index of its own. As primaryKey asks for an
        // auto-increment key, the key of this table must be another field.
        QTest::newRow("KartaDay.Kod") << W << "KartaDay"
                                      << "Kod" << FieldType::Float << 0;
        QTest::newRow("Atom.KodInstrukz") << W << "Atom"
                                          << "KodInstrukz" << FieldType::Blob << 0;
        QTest::newRow("PokupSh.Menedger") << W << "PokupSh"
                                          << "Menedger" << FieldType::SmallInt << 0;
        QTest::newRow("Car.Numer") << V << "Car"
                                   << "Numer" << FieldType::String << 20;
        QTest::newRow("DokKassa.Chistovik") << B << "DokKassa"
                                            << "Chistovik" << FieldType::Logical << 0;
        QTest::newRow("SprCivil.Given_Dok") << B << "SprCivil"
                                            << "Given_Dok" << FieldType::String << 75;
        QTest::newRow("Bank.INN_BANK") << A << "Bank"
                                       << "INN_BANK" << FieldType::String << 20;
        QTest::newRow("User.KodModule") << A << "User"
                                        << "KodModule" << FieldType::Float << 0;
    }
    void fieldTypes()
    {
        QFETCH(Db, db);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(FieldType, type);
        QFETCH(int, size);
        // The pointer leads into the static definitions and so stays valid after this statement.
        const FieldDef *f = tableOrFail(db, table).field(field);
        QVERIFY2(f, qPrintable(rowName(db, table) + "." + field));
        // Compares the spelling in the definition itself, so a name that differs only in case
        // fails here whatever the lookup accepts.
        QCOMPARE(f->name, field);
        QCOMPARE(f->type, type);
        QCOMPARE(f->size, size);
    }

    // Pairs each password field with the field that holds its hash.
    void passwordHashFields_data()
    {
        QTest::addColumn<Db>("db");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("hash");
        QTest::newRow("users") << Db::Account << "User"
                               << "KodModule"
                               << "KodModuleHash";
        QTest::newRow("supervisor") << Db::Vado << "system"
                                    << "Parol"
                                    << "ParolHash";
    }
    // The hash field has to come directly after its password field, so the order of the
    // definitions matters: a field put between the two breaks this test.
    void passwordHashFields()
    {
        QFETCH(Db, db);
        QFETCH(QString, table);
        QFETCH(QString, password);
        QFETCH(QString, hash);
        const TableDef &t = tableOrFail(db, table);
        const int at = t.fieldIndex(password);
        QVERIFY(at >= 0);
        // The password field may be the last one, and reading the next would then run past the end
        // of the list.
        QVERIFY(at + 1 < t.fields.size());
        const FieldDef &h = t.fields[at + 1];
        QCOMPARE(h.name, hash);
        QCOMPARE(h.type, FieldType::String);
        // The field must hold a text of at least 128 characters. With the limit of 255 for strings
        // checked in fields, the size can lie between 128 and 255.
        QVERIFY(h.size >= 128);
    }

    // The last column is the name as the definition spells it, or an empty text where nothing may
    // be found.
    void findTable_data()
    {
        QTest::addColumn<Db>("db");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << Db::Vado << "Klient_"
                               << "Klient_";
        // Case does not matter in the search, but the result keeps the spelling of the definition.
        QTest::newRow("other case") << Db::Vado << "KLIENT_"
                                    << "Klient_";
        QTest::newRow("lower case") << Db::Vado << "zakazcar"
                                    << "ZAKAZCAR";
        // Naklad exists in Vespera. The search must stay within the database it is given.
        QTest::newRow("wrong database") << Db::Account << "Naklad"
                                        << "";
        // The extension is not cut off here: a caller that has Naklad.DB must remove it first.
        QTest::newRow("with extension") << Db::Vespera << "Naklad.DB"
                                        << "";
        QTest::newRow("empty") << Db::Vespera << ""
                               << "";
        // With case ignored, box fits two tables, and the database decides: BOX in the catalogue
        // here, Box in the references in the last row.
        QTest::newRow("catalogue") << Db::Catalogue << "box"
                                   << "BOX";
        QTest::newRow("references") << Db::Vado << "BOX"
                                    << "Box";
    }
    void findTable()
    {
        QFETCH(Db, db);
        QFETCH(QString, name);
        QFETCH(QString, found);
        const TableDef *t = kestrel::data::findTable(db, name);
        // A missing table is turned into a null QString, which Qt treats as equal to the empty
        // text in the data row.
        QCOMPARE(t ? t->name : QString(), found);
    }

    // Pins the name of each database, which also begins the row names above.
    void dbName_data()
    {
        QTest::addColumn<Db>("db");
        QTest::addColumn<QString>("name");
        // The catalogue is called BOX, like the table in it, so the row for that table reads
        // BOX/BOX.
        QTest::newRow("catalogue") << Db::Catalogue << "BOX";
        QTest::newRow("Vado") << Db::Vado << "Vado";
        QTest::newRow("Vespera") << Db::Vespera << "Vespera";
        QTest::newRow("BuhBRD") << Db::BuhBRD << "BuhBRD";
        QTest::newRow("Account") << Db::Account << "Account";
    }
    void dbName()
    {
        QFETCH(Db, db);
        QFETCH(QString, name);
        QCOMPARE(kestrel::data::dbName(db), name);
    }
};

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
