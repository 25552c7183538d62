#pragma once

#include <QString>
#include <QTest>

namespace kestrel::test {

/// Records a test failure naming `expr` and its error text when `outcome` (a Status or
/// Result) failed; returns whether it succeeded.
template<typename Outcome>
bool checkedOk(const Outcome &outcome, const char *expr, const char *file, int line)
{
    if (outcome.ok())
        return true;
    QTest::qFail(qPrintable(QString::fromUtf8(expr) + QStringLiteral(": ") + outcome.error()), file,
                 line);
    return false;
}

} // namespace kestrel::test

/// True when `expr` succeeded; otherwise records the failure with the error text, for helpers
/// that return a value: `if (!CHECKED_OK(view.post())) return {};`.
#define CHECKED_OK(expr) ::kestrel::test::checkedOk((expr), #expr, __FILE__, __LINE__)

/// Fails the running test when `expr` failed, printing its error text:
/// `VERIFY_OK(table.post());`. Like QVERIFY it returns from a function returning void.
#define VERIFY_OK(expr)                                                                            \
    do {                                                                                           \
        if (!CHECKED_OK(expr))                                                                     \
            return;                                                                                \
    } while (false)
