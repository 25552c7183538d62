/*
 * Reads and switches the keyboard layout by running setxkbmap, and falls back on a remembered
 * choice where that cannot work. current() trusts the X server only when a single layout is
 * configured and otherwise returns the remembered code, which set() changes only after success.
 * toggle() combines the two, so it depends on that code staying in step.
 */
#include "platform/keyboardlayout.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace kestrel::platform {

namespace {

QString g_lastChoice = KeyboardLayout::english;

QString setxkbmap()
{
    return QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
}

bool runSetxkbmap(const QStringList &args, QString *output = nullptr)
{
    QProcess process;
    process.start(setxkbmap(), args);
    // Three seconds is the longest a stuck program can hold up the caller before it is killed. The
    // second wait lets the killed process end before the QProcess object is destroyed.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

struct XkbQuery
{
    QStringList layouts;
    QStringList variants;
};

bool query(XkbQuery *result)
{
    QString output;
    if (!runSetxkbmap({QStringLiteral("-query")}, &output))
        return false;
    // The lines look like "layout: us,ru" and "variant: ,phonetic". Splitting keeps empty parts,
    // so an index means the same group in both lists.
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        if (line.startsWith(QLatin1String("layout:")))
            result->layouts = value.split(QLatin1Char(','));
        else if (line.startsWith(QLatin1String("variant:")))
            result->variants = value.split(QLatin1Char(','));
    }
    return !result->layouts.isEmpty();
}

QString codeOfLayout(const QString &layout)
{
    // Any layout other than "ru" counts as English, since the program knows only two codes.
    return layout == QLatin1String("ru") ? KeyboardLayout::russian : KeyboardLayout::english;
}

// Puts `wanted` first in the layout list and keeps the others, so a user's group switching
// ("us,ru") survives; setxkbmap makes the first group active.
QStringList switchArguments(const XkbQuery &current, const QString &wanted)
{
    // With "us,ru" set and "ru" wanted, the result is "ru,us". Each variant moves with its layout,
    // and the wanted one is not listed twice.
    QStringList layouts{wanted};
    QStringList variants{QString()};
    for (qsizetype i = 0; i < current.layouts.size(); ++i) {
        if (current.layouts.at(i) == wanted) {
            // value() gives an empty string when the variant list is shorter than the layout list.
            variants.first() = current.variants.value(i);
            continue;
        }
        layouts << current.layouts.at(i);
        variants << current.variants.value(i);
    }
    QStringList args{QStringLiteral("-layout"), layouts.join(QLatin1Char(','))};
    if (!current.variants.isEmpty())
        args << QStringLiteral("-variant") << variants.join(QLatin1Char(','));
    return args;
}

} // namespace

bool KeyboardLayout::usesX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !setxkbmap().isEmpty();
}

QString KeyboardLayout::current()
{
    if (!usesX11())
        return g_lastChoice;
    XkbQuery xkb;
    // With several groups the active one is not visible through setxkbmap.
    if (!query(&xkb) || xkb.layouts.size() > 1)
        return g_lastChoice;
    return codeOfLayout(xkb.layouts.first());
}

bool KeyboardLayout::set(const QString &code)
{
    if (code != russian && code != english)
        return false;
    if (usesX11()) {
        const QString wanted = code == russian ? QStringLiteral("ru") : QStringLiteral("us");
        XkbQuery xkb;
        // With the present layouts unknown, the wanted one is set alone.
        if (!query(&xkb))
            xkb.layouts = QStringList{wanted};
        // Returning here leaves the remembered code as it was, matching a layout that did not
        // change.
        if (!runSetxkbmap(switchArguments(xkb, wanted)))
            return false;
    }
    // Recorded after a real switch too, because current() relies on it when several groups are
    // configured.
    g_lastChoice = code;
    return true;
}

bool KeyboardLayout::toggle()
{
    return set(current() == russian ? english : russian);
}

} // namespace kestrel::platform
