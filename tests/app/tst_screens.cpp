// Every top-level window of the program on the smallest screen it is laid out for, 1024×768
// (the offscreen platform's screen of screen-1024x768.json, with window frames): the
// catalogue, the login, the main window, every window the areas register by name and every
// window the menu commands open, each with its frame inside the screen's free area. The main
// window's pages and the first look at each window are saved as pictures.
#include "app/program.h"
#include "data/datamodule.h"
#include "shell/mainwindow.h"
#include "ui/commandregistry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "programoperator.h"

using namespace kestrel;
using test::Operator;
using test::press;

namespace {

const QString kPassword = QStringLiteral("4711");

/// The menu commands that open a window of their own (the others change data, print or close
/// the program): the directories, the documents' windows, the settings and the tools.
const QStringList kWindowCommands = {
    // A new invoice first, so that the papers below have one to show.
    QStringLiteral("NAddNaklad"), QStringLiteral("NAddTovar"),
    // The papers' previews.
    QStringLiteral("NNakladSvod"), QStringLiteral("NNakladTwoOut"), QStringLiteral("NNakladOneOut"),
    QStringLiteral("NNakladZakup"), QStringLiteral("NSFSimple"), QStringLiteral("NChekSimple"),
    QStringLiteral("NCennikBig"), QStringLiteral("NSertif"), QStringLiteral("NOstRezerv"),
    // The modes, the settings and the directories.
    QStringLiteral("NPrihodWindow"), QStringLiteral("NSkladWindow"), QStringLiteral("NSkid"),
    QStringLiteral("NPSSkid"), QStringLiteral("NStiker"), QStringLiteral("NNumFilter"),
    QStringLiteral("NSystemParams"), QStringLiteral("NRekviz"), QStringLiteral("NKlient"),
    QStringLiteral("NTovar"), QStringLiteral("NKateg"), QStringLiteral("NCI"),
    QStringLiteral("NNDS"), QStringLiteral("NCountry"), QStringLiteral("NMet"),
    QStringLiteral("NSprCivil"), QStringLiteral("NBank"), QStringLiteral("NTipOrder"),
    QStringLiteral("NTipShet"), QStringLiteral("NS_Sys"), QStringLiteral("NS_Status"),
    QStringLiteral("NFlow"), QStringLiteral("NS_Tip"), QStringLiteral("NCalendar"),
    QStringLiteral("NAbout"), QStringLiteral("NChangeUser"), QStringLiteral("NInfo")};

/// Every top-level window seen on the screen, by name, with the frame it had.
class Frames : public QObject
{
public:
    Frames()
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, &Frames::look);
        m_poll.start();
    }

    void look()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            see(w);
    }

    void see(QWidget *w)
    {
        if (!w->isVisible() || !w->isWindow() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            return;
        // The first look at each window is kept as a picture.
        if (!w->objectName().isEmpty() && !m_pictured.contains(w->objectName())) {
            m_pictured.insert(w->objectName());
            w->grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/program-window-%1-1024x768.png")
                               .arg(w->objectName()));
        }
        const QString name =
            (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                       : w->objectName()) +
            QStringLiteral(" \"") + w->windowTitle() + u'"';
        const QRect frame = w->frameGeometry();
        // Where the window stands once the window system has placed it: the last look counts.
        seen.insert(name, frame);
        if (w->screen()->availableGeometry().contains(frame))
            outside.remove(name);
        else
            outside.insert(name, frame);
    }

    /// Under a window manager, which frames and places a window after it is mapped, waits
    /// until it has, then looks; the offscreen platform places at once.
    void settle(QWidget *w = nullptr)
    {
        if (QGuiApplication::platformName() != u"offscreen")
            QTest::qWait(800);
        if (w)
            see(w);
        look();
    }

    QMap<QString, QRect> seen;
    QMap<QString, QRect> outside;

private:
    QTimer m_poll;
    QSet<QString> m_pictured;
};

QString describe(const QMap<QString, QRect> &frames)
{
    QStringList out;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        out << QStringLiteral("%1 at %2,%3 %4x%5")
                   .arg(it.key())
                   .arg(it.value().x())
                   .arg(it.value().y())
                   .arg(it.value().width())
                   .arg(it.value().height());
    return out.join(QStringLiteral("; "));
}

/// Closes every window over the main one, last shown first.
void closeAllBut(QWidget *main)
{
    for (int pass = 0; pass < 5; ++pass) {
        bool closed = false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != main && w->isVisible() && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip) {
                w->close();
                closed = true;
            }
        }
        QCoreApplication::processEvents();
        if (!closed)
            return;
    }
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyWindowOpensInsideTheScreen();
};

void TestScreens::initTestCase()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(screen->availableGeometry().size(), QSize(1024, 768));
    const QString failed = test::installDemo(kPassword);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestScreens::everyWindowOpensInsideTheScreen()
{
    Frames frames;
    Operator op(QStringLiteral("app_screens"));
    bool loggedIn = false;
    QStringList modals;
    op.onModal = [&](QWidget *w) {
        frames.settle(w);
        const QString name = w->objectName();
        if (name == QLatin1String("FormBD")) {
            press(w, "Button1"); // "В Ы Б О Р"
        } else if (name == QLatin1String("FormPassword") && !loggedIn) {
            loggedIn = true;
            shell::MainWindow *main = Operator::findMain();
            QVERIFY(main && main->dataModule());
            QVERIFY(main->dataModule()->table("User")->locate("Name", "Администратор"));
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(kPassword);
            press(w, "ButtonOK");
        } else if (name == QLatin1String("QuantityDialog")) {
            w->findChild<QLineEdit *>(QStringLiteral("EditKol"))->setText(QStringLiteral("1"));
            press(w, "ButtonSelect");
        } else {
            // Seen; the operator leaves it as it came.
            modals << name;
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
        }
    };

    QStringList opened;
    QStringList missing;
    op.whenLoggedIn = [&] {
        shell::MainWindow *main = Operator::findMain();
        frames.settle(main);
        // Every page of the main window, its picture saved at the screen's size.
        for (int i = 0; i < main->pages()->count(); ++i) {
            main->pages()->setCurrentIndex(i);
            QCoreApplication::processEvents();
            main->grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/program-%1-1024x768.png")
                                  .arg(main->pages()->widget(i)->objectName()));
        }
        main->pages()->setCurrentIndex(1);
        // The windows the areas registered by name.
        for (const QString &name : main->commands().windowNames()) {
            (void)main->commands().window(name)(
                {name, main, main->dataModule(), main->currentWarehouse(), {}});
            frames.settle();
            closeAllBut(main);
            opened << name;
        }
        // The windows of the menu commands.
        for (const QString &id : kWindowCommands) {
            auto *action = main->findChild<QAction *>(id);
            if (!action || !action->isEnabled()) {
                missing << id;
                continue;
            }
            action->trigger();
            QCoreApplication::processEvents();
            frames.settle();
            closeAllBut(main);
            opened << id;
        }
        frames.see(main);
        main->close(); // "Закрыть приложение?" is answered Yes
    };
    QTimer::singleShot(280000, qApp, [] { QApplication::exit(1); });

    const int code = app::runProgram(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QCOMPARE(code, 0);
    qInfo().noquote() << "windows seen:" << describe(frames.seen);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    QVERIFY2(frames.outside.isEmpty(), qPrintable(describe(frames.outside)));
    // The start-up windows, the main window and the windows opened by name and by command.
    QVERIFY(frames.seen.size() >= opened.size() / 2);
    const auto shown = frames.seen.keys();
    for (const char *window : {"FormBD", "FormPassword", "MainForm"})
        QVERIFY2(
            std::any_of(shown.cbegin(), shown.cend(),
                        [window](const QString &s) { return s.startsWith(QLatin1String(window)); }),
            window);
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
