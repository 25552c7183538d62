// Pictures of the directory windows for the documentation, taken offscreen.
#include "shopfixture.h"

#include "../support/screenshots.h"
#include "directories/clientcard.h"
#include "directories/clientdirectory.h"
#include "directories/sellerdirectory.h"
#include "engine/table.h"
#include "stock/goodsdirectory.h"
#include "ui/russianlocale.h"

#include <QDir>
#include <QtTest>

using namespace kestrel;

// Renders each directory window from a ShopFixture's data and saves it as a picture; it checks
// only that the setup and the saves succeed, not what the pictures show.
class TestScreenshots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windows();
};

namespace {

void save(QWidget &w, const QString &name)
{
    w.show();
    // Handles the pending show and layout events, so that grab() takes the window as laid out.
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTREL_SCREENSHOT_DIR));
    QVERIFY(w.grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/") + name));
    w.hide();
}

} // namespace

void TestScreenshots::initTestCase()
{
    // Qt Test runs this once before windows(), so the locale is in place before a window is built.
    QVERIFY(ui::installRussianLocale(*QCoreApplication::instance()));
}

void TestScreenshots::windows()
{
    test::ShopFixture f;
    QVERIFY(f.isValid());
    {
        directories::ClientDirectory w(f.dm());
        save(w, QStringLiteral("directories_clients.png"));
    }
    // The card's constructor is given no client code, so the table's cursor is put on the
    // fixture's client beforehand.
    f.dm().table(QStringLiteral("Klient_"))->locate(QStringLiteral("Kod"), f.clientRomashka);
    {
        directories::ClientCard w(f.dm());
        save(w, QStringLiteral("directories_client_card.png"));
    }
    {
        directories::SellerDirectory w(f.dm());
        save(w, QStringLiteral("directories_sellers.png"));
    }
    {
        stock::GoodsDirectory w(f.dm(), 1, nullptr);
        w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
        // The same window is saved once per size, with stock_goods as the base name.
        for (const QSize &size : test::screenshotSizes())
            QVERIFY(test::saveScreenshot(w, QStringLiteral(KESTREL_SCREENSHOT_DIR),
                                         QStringLiteral("stock_goods"), size));
    }
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
