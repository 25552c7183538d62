#pragma once

#include "engine/waitobserver.h"

#include <QPointer>

class QLabel;

namespace kestrel::app {

/// What the program shows while the engine waits for another workstation: a busy cursor at
/// once, past two seconds a line saying how long it has waited and for whom, and after the
/// bound the question whether to try again. Installed for the whole run by main().
class BusyWaitIndicator : public engine::WaitObserver
{
public:
    static constexpr qint64 LineAfterMs = 2000;

    BusyWaitIndicator();
    ~BusyWaitIndicator() override;
    BusyWaitIndicator(const BusyWaitIndicator &) = delete;
    BusyWaitIndicator &operator=(const BusyWaitIndicator &) = delete;

    void waiting(qint64 elapsedMs, qint64 boundMs, const QString &holder) override;
    void waitEnded() override;
    bool tryAgain(const QString &message) override;

    /// The progress line's text after `elapsedMs` of `boundMs`.
    static QString lineText(qint64 elapsedMs, qint64 boundMs, const QString &holder);
    /// The question asked after the bound.
    static QString retryQuestion(const QString &message);

private:
    bool m_cursor = false;
    QPointer<QLabel> m_line;
};

} // namespace kestrel::app
