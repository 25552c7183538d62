#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kestrel::test {

/// Runs `work` on the modal window of type T as soon as it is up (the caller then opens it
/// with exec()). `work` must end the window; checks go into variables the test compares
/// afterwards, so that a failed check can never leave the window open.
template<class T> void whenModal(std::function<void(T *)> work)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, work] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        work(w);
    });
    poll->start();
}

} // namespace kestrel::test
