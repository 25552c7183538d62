#pragma once

#include <QtTest>

namespace kestrel::test {

/// Types text into a widget key by key, Cyrillic included (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace kestrel::test
