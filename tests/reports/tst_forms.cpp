/*
 * Checks how a form declared as plain data is verified, turned into a Report and kept in a
 * registry. The tests start from one sound definition and change a copy, so a refusal can be
 * traced to that one change. A definition goes through check() before the registry keeps it, and
 * createReport() then makes a new report with named elements from it.
 */
#include "reports/formdefinition.h"
#include "reports/formregistry.h"
#include "reports/memorysource.h"
#include "reports/report.h"

#include <QTest>

using namespace kestrel;
using namespace kestrel::reports;
using Kind = FormColumn::Kind;

namespace {

FormDefinition goodsList()
{
    FormDefinition f;
    f.id = QStringLiteral("TQRTest");
    f.title = QStringLiteral("Список товаров");
    f.area = QStringLiteral("stock");
    f.source =
        FormSource::rows(QStringLiteral("goods"), {QStringLiteral("Name"), QStringLiteral("Kol")});
    // The columns take 100 + 30 + 40 = 170 mm, which fits the 190 mm the paper holds.
    f.columns = {{QStringLiteral("Товар"), QStringLiteral("Name"), 100},
                 {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 30, Kind::Quantity, true},
                 {QStringLiteral("Сумма"), QStringLiteral("Sum"), 40, Kind::Money, true}};
    // The callback reads the title from the report it is given, so that title has to be set before
    // the callback runs.
    f.bands = [](Report &r) {
        r.titleBand().add(ReportElement::label({0, 0, 190, 8}, r.title()).setName("QRLabelTitle"));
    };
    return f;
}

} // namespace

class TestForms : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void buildDeclaresTheGrid();
    void registry();
};

void TestForms::check_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("error"); // empty: the form passes
    QTest::newRow("sound form") << ""
                                << "";
    QTest::newRow("no id") << "id"
                           << "needs an id";
    QTest::newRow("no title") << "title"
                              << "needs a title";
    QTest::newRow("query without a statement") << "query"
                                               << "reads a query without a statement";
    QTest::newRow("view without a name") << "view"
                                         << "reads a view without a name";
    QTest::newRow("column without width") << "width"
                                          << "needs a field and a width";
    QTest::newRow("total on text") << "total"
                                   << "cannot be totalled";
    // 140 + 30 + 40 = 210 mm. The message has to give both sizes, so that the author of a form
    // sees how much to cut.
    QTest::newRow("wider than the paper") << "wide"
                                          << "take 210.0 mm; the paper holds 190.0 mm";
    // Three across with 2 mm gaps leave (190 - 2 * 2) / 3 = 62 mm for each, far less than the 170
    // mm of the columns.
    QTest::newRow("too wide for three across") << "across"
                                               << "the paper holds 62.0 mm";
}

void TestForms::check()
{
    QFETCH(QString, what);
    QFETCH(QString, error);
    // A fresh definition for each row, so no change carries over to the next. The title and the
    // statement are set to blanks, not to nothing: blanks must count as missing too.
    FormDefinition f = goodsList();
    if (what == "id")
        f.id.clear();
    else if (what == "title")
        f.title = QStringLiteral("  ");
    else if (what == "query")
        f.source = FormSource::query(QStringLiteral("Vespera"), QStringLiteral(" "));
    else if (what == "view")
        f.source = FormSource::table(QString());
    else if (what == "width")
        f.columns[1].widthMm = 0;
    else if (what == "total")
        f.columns[0].total = true;
    else if (what == "wide")
        f.columns[0].widthMm = 140;
    else if (what == "across")
        f.detailColumns = {3, 0.0, 2.0, DetailColumns::Order::AcrossFirst};
    else if (what == "halves")
        f.sideBySideOffsetMm = 95;
    const Status s = f.check();
    QCOMPARE(s.ok(), error.isEmpty());
    // Any text contains the empty one, so for the sound form only the comparison above decides.
    QVERIFY2(s.error().contains(error), qPrintable(s.error()));
}

void TestForms::buildDeclaresTheGrid()
{
    const FormDefinition f = goodsList();
    std::unique_ptr<Report> report = f.createReport();
    QCOMPARE(report->title(), QStringLiteral("Список товаров"));
    QVERIFY(report->element("Caption_Name"));
    QCOMPARE(report->element("Caption_Kol")->text(), QStringLiteral("Кол-во"));
    // A column starts where the ones before it end: Kol at 100, Sum at 100 + 30 = 130. Element
    // names are built from the field, not from the caption.
    QCOMPARE(report->element("Caption_Kol")->rect(), QRectF(100, 0, 30, 6));
    QCOMPARE(report->element("Field_Sum")->rect(), QRectF(130, 0, 40, 5.5));
    // Money leaves zeros blank; a text column doesn't.
    QVERIFY(report->element("Field_Sum")->zeroBlank());
    QVERIFY(!report->element("Field_Name")->zeroBlank());
    QVERIFY(report->element("Total_Kol"));
    // The caption of the totals takes the width left of the first totalled column, here the 100 mm
    // of the goods name.
    QCOMPARE(report->element("TotalCaption")->rect(), QRectF(0, 1, 100, 6));
    QCOMPARE(report->element("QRLabelTitle")->text(), QStringLiteral("Список товаров"));
    QVERIFY(report->printIfEmpty());
    QCOMPARE(report->sideBySideOffset(), 0.0);

    MemorySource rows({{{"Name", "Гвозди"}, {"Kol", 2.5}, {"Sum", 25.0}},
                       {{"Name", "Клей"}, {"Kol", 1}, {"Sum", 0.0}}});
    report->setSource(&rows);
    const QStringList texts = report->layout().texts();
    // The zero sum of the second row gives no text, so "1,000" is followed directly by the totals:
    // 2.5 + 1 = 3.5 as a quantity with three decimals, and 25 as money with two.
    QCOMPARE(texts, (QStringList{"Список товаров", "Товар", "Кол-во", "Сумма", "Гвозди", "2,500",
                                 "25,00", "Клей", "1,000", "Итого:", "3,500", "25,00"}));

    // A form set not to print when empty gives no page for no rows.
    FormDefinition quiet = goodsList();
    quiet.printIfEmpty = false;
    quiet.sideBySideOffsetMm = 100;
    std::unique_ptr<Report> empty = quiet.createReport();
    QCOMPARE(empty->sideBySideOffset(), 100.0);
    MemorySource none;
    empty->setSource(&none);
    QVERIFY(empty->layout().isEmpty());
}

void TestForms::registry()
{
    FormRegistry registry;
    QVERIFY(registry.add(goodsList()).ok());
    FormDefinition other = goodsList();
    const Status twice = registry.add(other);
    QVERIFY(!twice.ok());
    // The refusal names the id, since two definitions with the same id may differ in everything
    // else.
    QCOMPARE(twice.error(), QStringLiteral("The printed form TQRTest is declared twice."));
    other.id = QStringLiteral("TQRAnother");
    other.area = QStringLiteral("sales");
    QVERIFY(registry.add(other).ok());
    FormDefinition broken = goodsList();
    // The id is new, so this refusal can only come from the column without a field.
    broken.id = QStringLiteral("TQRBroken");
    broken.columns[0].field.clear();
    QVERIFY(!registry.add(broken).ok());

    // Neither the repeated nor the broken definition was stored.
    QCOMPARE(registry.count(), 2);
    // The ids come sorted, not in the order of adding: TQRAnother was added second.
    QCOMPARE(registry.ids(), (QStringList{"TQRAnother", "TQRTest"}));
    QCOMPARE(registry.ids("stock"), QStringList{"TQRTest"});
    QVERIFY(registry.contains("TQRTest"));
    QCOMPARE(registry.find("TQRTest")->title, QStringLiteral("Список товаров"));
    // Unknown ids give null from both find() and create(), so callers have to test the result.
    QVERIFY(!registry.find("TQRBroken"));
    QVERIFY(!registry.create("TQRNone"));
    std::unique_ptr<Report> report = registry.create("TQRAnother");
    QVERIFY(report);
    QVERIFY(report->element("Caption_Kol"));
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
