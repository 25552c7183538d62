#include "shell/programwindows.h"
#include "ui/commandregistry.h"

#include <QDialog>
#include <QTimer>
#include <QtTest>

using namespace kestrel;

class TestProgramWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensWhatAnAreaRegistered();
    void unknownWindowAnswersNotAccepted();
    void execShowsTheDialog();
    void startRefusesAnEmptyProgram();
};

void TestProgramWindows::opensWhatAnAreaRegistered()
{
    ui::CommandRegistry registry;
    ui::WindowRequest seen;
    registry.addWindow(QStringLiteral("TFTovar"), [&seen](const ui::WindowRequest &q) {
        seen = q;
        return ui::WindowResult{true, QStringLiteral("выбран")};
    });
    shell::ProgramWindows windows(registry);
    QVERIFY(windows.has(QStringLiteral("TFTovar")));
    QWidget parent;
    const ui::WindowResult r =
        windows.open({QStringLiteral("TFTovar"), &parent, nullptr, 2, QStringLiteral("арг")});
    QVERIFY(r.accepted);
    QCOMPARE(r.text, QStringLiteral("выбран"));
    QCOMPARE(seen.window, QStringLiteral("TFTovar"));
    QCOMPARE(seen.parent, &parent);
    QCOMPARE(seen.catalogueKod, 2);
    QCOMPARE(seen.argument.toString(), QStringLiteral("арг"));
}

void TestProgramWindows::unknownWindowAnswersNotAccepted()
{
    ui::CommandRegistry registry;
    shell::ProgramWindows windows(registry);
    QVERIFY(!windows.has(QStringLiteral("TQR")));
    const ui::WindowResult r = windows.open({QStringLiteral("TQR")});
    QVERIFY(!r.accepted);
    QVERIFY(r.text.isEmpty());
}

void TestProgramWindows::execShowsTheDialog()
{
    ui::CommandRegistry registry;
    shell::ProgramWindows windows(registry);
    QDialog dialog;
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    QCOMPARE(windows.exec(dialog), int(QDialog::Accepted));
}

void TestProgramWindows::startRefusesAnEmptyProgram()
{
    ui::CommandRegistry registry;
    shell::ProgramWindows windows(registry);
    const Status s = windows.start(QStringLiteral("  "), {}, {});
    QVERIFY(!s);
    QVERIFY(!s.error().isEmpty());
}

QTEST_MAIN(TestProgramWindows)
#include "tst_programwindows.moc"
