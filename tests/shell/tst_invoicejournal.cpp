/*
 * Changes the number of one invoice through changeInvoice() and checks what that leaves behind:
 * the stored Naklad row, the Gurnal entry with the text before and after, the operation label and
 * the journal tag. Every test builds its own Journalled with the journal on or off, inserts an
 * invoice numbered 4 and passes an editor that sets 15. The stored values are then read by SQL, so
 * an edit that never left the table's buffer does not count as a change.
 */
#include "sales/salesfixture.h"
#include "support/verifyok.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "shell/mainwindow.h"

#include <QLabel>
#include <QtTest>

using namespace kestrel;

namespace {

// The fixture is declared before the form, so the form is destroyed first, while the data it was
// attached to still exists.
struct Journalled
{
    test::SalesFixture fx;
    shell::MainWindow form;
    std::shared_ptr<engine::Connection> working;

    explicit Journalled(bool journalOn)
    {
        // The switch is in the settings before the form is attached, under the key of the current
        // catalogue.
        auto key = platform::SettingsStore::instance().openKey(
            data::Options::keyFor(fx.dm().workSession().catalogueKod()), true);
        (void)key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), journalOn);
        // The warehouse number; it comes back as NumSklad in the journal entry.
        form.setTag(3);
        form.attach(fx.dm(), &fx.catalogue());
        working = fx.dm().table(QStringLiteral("Naklad"))->connection();
    }

    qint64 invoice(double kodPoruch)
    {
        auto kod = working->insert("INSERT INTO Naklad (N_SHET, KodPoruch, Met) VALUES (4, ?, 1)",
                                   {kodPoruch});
        // The row went in by SQL, past the open table, so the table has to be read again before it
        // can be located.
        engine::Table &naklad = *fx.dm().table(QStringLiteral("Naklad"));
        if (!CHECKED_OK(naklad.refresh()))
            return 0;
        (void)naklad.locate(QStringLiteral("Kod"), *kod); // compared by the caller
        return *kod;
    }

    QList<QVariantList> entries()
    {
        auto rows =
            fx.dm()
                .table(QStringLiteral("Gurnal"))
                ->connection()
                ->select(
                    "SELECT NumSklad, TipOper, InfoOld, InfoNew FROM Gurnal WHERE TipOper = 1");
        return rows ? *rows : QList<QVariantList>{};
    }
};

// Only sets the field. Opening the edit and posting it are the work of changeInvoice().
Status setNumber(engine::Table &t)
{
    return t.fieldByName(QStringLiteral("N_SHET")).setValue(15);
}

} // namespace

class TestInvoiceJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aHeaderChangeIsJournalledWithWarehouseAndLabel();
    void withTheJournalOffNothingIsWritten();
    void aLockedInvoiceIsNotChanged();
    void aFailedChangeLeavesTheRowAndClearsTheTag();
};

void TestInvoiceJournal::aHeaderChangeIsJournalledWithWarehouseAndLabel()
{
    Journalled j(true);
    const qint64 kod = j.invoice(0);
    QVERIFY(j.form.changeInvoice(QStringLiteral("Смена № с/ф"), setNumber));
    const auto rows = j.entries();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(0).toInt(), 3);
    const QString prefix = QStringLiteral("Смена № с/ф * Код док.расх.=%1 * №с/ф=").arg(kod);
    // The space after the number is compared too, so 4 cannot pass for the start of 40.
    QCOMPARE(rows.first().value(2).toString().left(prefix.size() + 2), prefix + "4 ");
    QVERIFY(rows.first().value(3).toString().startsWith(prefix + "15 "));
    QCOMPARE(j.fx.dm().workSession().operationLabel(), QStringLiteral("Смена № с/ф"));
    QCOMPARE(j.form.operationLabel(), QStringLiteral("Смена № с/ф"));
    QCOMPARE(j.fx.dm().journalTag(QStringLiteral("Naklad")), 0);
    QCOMPARE(j.working->scalar("SELECT N_SHET FROM Naklad WHERE Kod = ?", {kod})->toInt(), 15);
}

void TestInvoiceJournal::withTheJournalOffNothingIsWritten()
{
    Journalled j(false);
    const qint64 kod = j.invoice(0);
    QVERIFY(j.form.changeInvoice(QStringLiteral("Смена № с/ф"), setNumber));
    QCOMPARE(j.entries().size(), 0);
    QCOMPARE(j.working->scalar("SELECT N_SHET FROM Naklad WHERE Kod = ?", {kod})->toInt(), 15);
}

void TestInvoiceJournal::aLockedInvoiceIsNotChanged()
{
    Journalled j(true);
    const qint64 kod = j.invoice(7);
    QCOMPARE(j.form.findChild<QLabel *>(QStringLiteral("LabelLock"))->text(),
             QStringLiteral("Код поручения [7]"));
    const Status s = j.form.changeInvoice(QStringLiteral("Смена № с/ф"), setNumber);
    QCOMPARE(s.error(), QStringLiteral("Код поручения [7]"));
    QCOMPARE(j.working->scalar("SELECT N_SHET FROM Naklad WHERE Kod = ?", {kod})->toInt(), 4);
    QCOMPARE(j.entries().size(), 0);
    // An invoice with order code 0 is not locked, so moving to it clears the label.
    j.invoice(0);
    QCOMPARE(j.form.findChild<QLabel *>(QStringLiteral("LabelLock"))->text(), QString());
}

void TestInvoiceJournal::aFailedChangeLeavesTheRowAndClearsTheTag()
{
    Journalled j(true);
    const qint64 kod = j.invoice(0);
    // The field is changed before the failure, so there is an edit to undo: Browse state and a
    // stored 4 show that it was dropped.
    const Status s = j.form.changeInvoice(QStringLiteral("Смена № с/ф"), [](engine::Table &t) {
        (void)setNumber(t);
        return Status::failure(QStringLiteral("нет"));
    });
    QCOMPARE(s.error(), QStringLiteral("нет"));
    QCOMPARE(j.fx.dm().table(QStringLiteral("Naklad"))->state(), engine::Table::State::Browse);
    QCOMPARE(j.fx.dm().journalTag(QStringLiteral("Naklad")), 0);
    QCOMPARE(j.working->scalar("SELECT N_SHET FROM Naklad WHERE Kod = ?", {kod})->toInt(), 4);
    QCOMPARE(j.entries().size(), 0);
}

QTEST_MAIN(TestInvoiceJournal)
#include "tst_invoicejournal.moc"
