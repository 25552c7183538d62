#pragma once

// The operator of the tests that run the whole program: it answers the program's modal windows
// and message boxes from timers, as a person at the keyboard would.

#include "engine/connection.h"
#include "platform/paths.h"
#include "shell/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <utility>

namespace kestrel::test {

/// Plays the operator: answers every modal window of the running program by its object name
/// and records every message box. Each answer runs from its own zero timer, so an answer that
/// opens another modal window (and waits in its loop) never stops the operator.
class Operator : public QObject
{
public:
    /// Message boxes are saved as `<shotPrefix>_box<N>.png` in the screenshot folder.
    explicit Operator(QString shotPrefix)
        : m_shotPrefix(std::move(shotPrefix))
    {
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, &Operator::look);
        m_poll.start();
    }

    QStringList titles;
    QStringList texts;
    std::function<void(QWidget *)> onModal; ///< a modal window other than a message box
    std::function<void()> whenLoggedIn;     ///< once the main window is up and logged in

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal == m_answered)
            return;
        m_answered = modal;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            titles << box->windowTitle();
            texts << box->text();
            box->grab().save(QStringLiteral(KESTREL_SCREENSHOT_DIR "/%1_box%2.png")
                                 .arg(m_shotPrefix)
                                 .arg(texts.size()));
            QPointer<QMessageBox> b(box);
            QTimer::singleShot(0, box, [b] {
                if (!b)
                    return;
                for (QAbstractButton *button : b->buttons()) {
                    if (button->text() == QStringLiteral("Да") ||
                        button->text() == QStringLiteral("OK")) {
                        button->click();
                        return;
                    }
                }
                b->buttons().first()->click();
            });
            return;
        }
        if (modal) {
            if (onModal) {
                QPointer<QWidget> w(modal);
                QTimer::singleShot(0, modal, [this, w] {
                    if (w)
                        onModal(w);
                });
            }
            return;
        }
        auto *main = findMain();
        if (main && main->isVisible() && main->isLoggedIn() && whenLoggedIn) {
            auto work = std::move(whenLoggedIn);
            whenLoggedIn = nullptr;
            QTimer::singleShot(0, this, work);
        }
    }

public:
    /// Lets the operator look again at a modal window already answered once.
    void lookAgain() { m_answered = nullptr; }

    static shell::MainWindow *findMain()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *m = qobject_cast<shell::MainWindow *>(w))
                return m;
        }
        return nullptr;
    }

private:
    QString m_shotPrefix;
    QTimer m_poll;
    QPointer<QWidget> m_answered;
};

/// Empties the test's private data root and fills it with the demo installation, made by the
/// installation tool itself (`KESTREL_SETUP_TOOL`) as a firm would make it. Returns what went
/// wrong, or an empty text.
inline QString installDemo(const QString &adminPassword)
{
    const QString root = platform::Paths::dataRoot();
    if (root.isEmpty())
        return QStringLiteral("no data root");
    QDir(root).removeRecursively();
    if (!QDir().mkpath(root))
        return QStringLiteral("cannot make ") + root;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTREL_ROOT"), root);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KESTREL_SETUP_TOOL),
               {QStringLiteral("--demo"), QStringLiteral("--admin-password"), adminPassword});
    if (!tool.waitForFinished(120000))
        return QStringLiteral("the installation tool did not finish");
    if (tool.exitCode() != 0)
        return QString::fromLocal8Bit(tool.readAllStandardError());
    return {};
}

/// The payment rows of document `kod` and the sum they make, beside the document's `Payment`.
struct Paid
{
    int rows = -1;
    double sum = -1;
    double payment = -1;
};

/// What `history` (`HistoryP` or `History`) holds for document `kod` of `header` (`Naklad` or
/// `Dok`), read in one statement.
inline Paid paidOf(engine::Connection &c, const QString &header, const QString &history, qint64 kod)
{
    Paid p;
    auto r = c.select(QStringLiteral("SELECT (SELECT COUNT(*) FROM %2 WHERE KOD_SHETA = d.Kod), "
                                     "(SELECT TOTAL(SUM) FROM %2 WHERE KOD_SHETA = d.Kod), "
                                     "d.Payment FROM %1 d WHERE d.Kod = ?")
                          .arg(header, history),
                      {kod});
    if (r && !r->isEmpty()) {
        p.rows = r->first().value(0).toInt();
        p.sum = r->first().value(1).toDouble();
        p.payment = r->first().value(2).toDouble();
    }
    return p;
}

inline void press(QWidget *w, const char *name)
{
    auto *b = w->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

} // namespace kestrel::test
